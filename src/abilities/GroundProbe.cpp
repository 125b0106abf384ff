#include "abilities/GroundProbe.h"

#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace es::game {

bool ProbeGround(const platform::GameObject& self, const platform::GameObject* check, float radius, int mask) {
    if (!check) return false;
    // One list for every probe on this thread: it keeps the room of the largest
    // look, so a battle loaded again takes nothing from the heap for it.
    thread_local std::vector<platform::Collider2D*> hits;
    self.scene().physics().OverlapCircle(check->transform().position().xy(), radius, mask, true, hits);
    for (const platform::Collider2D* hit : hits)
        if (&hit->gameObject() != &self) return true;
    return false;
}

std::string LayerMaskFromNames(const platform::FieldValue& value, int& mask) {
    const auto* names = std::get_if<std::vector<std::string>>(&value);
    if (!names) return "expected a list of layer names";
    int bits = 0;
    for (const std::string& name : *names) {
        const int layer = platform::PhysicsLayers::NameToLayer(name);
        if (layer < 0) return "unknown layer \"" + name + "\"";
        bits |= 1 << layer;
    }
    mask = bits;
    return {};
}

}  // namespace es::game
