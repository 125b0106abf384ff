/*
 * Answers whether ground lies under a marker, and builds the layer mask such a probe needs from
 * authored layer names.
 */
#include "abilities/GroundProbe.h"

#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace es::game {

bool ProbeGround(const platform::GameObject& self, const platform::GameObject* check, float radius,
                 int mask) {
    if (!check) return false;
    return self.scene().physics().AnyOverlapCircle(check->transform().position().xy(), radius, mask, true,
                                                   &self);
}

std::string LayerMaskFromNames(const platform::FieldValue& value, int& mask) {
    const auto* names = std::get_if<std::vector<std::string>>(&value);
    if (!names) return "expected a list of layer names";
    int bits = 0;
    for (const std::string& name : *names) {
        const int layer = platform::PhysicsLayers::NameToLayer(name);
        if (layer < 0) return "unknown layer \"" + name + "\"";
        // Layers 3 and 8 give 8 + 256 = 264; a name listed twice changes nothing.
        bits |= 1 << layer;
    }
    // Written only once every name is known, so an error leaves the caller's mask untouched.
    mask = bits;
    return {};
}

}  // namespace es::game
