// A bar in the world, such as the health and mana bars over a hurt enemy: the
// enemy's health sets the value of the Slider on the bar's object, and this
// stretches the bar's fill sprite to match. The fill stays anchored at the
// bar's left end even when the enemy turns round and mirrors its children.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/presentation/Rendering.h"

namespace es::platform {
class Slider;
}  // namespace es::platform

namespace es::game {

class WorldBar : public platform::Behaviour {
    ES_COMPONENT(WorldBar)

    /// The fill, a sprite on a child of the bar; its height is left as authored.
    platform::Ref<platform::SpriteRenderer> fill;
    /// Width of a full bar in the bar's own units.
    float width = 10.0f;

    void LateUpdate() override;

    static void Describe(platform::TypeBuilder& t);

  private:
    platform::ComponentMemo<platform::Slider> slider_;
};

}  // namespace es::game
