// The countdown shown while a potion works: a number of seconds and a bar that
// empties. It starts at ten whenever its object is shown and hides its buff
// object once the time is up.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace es::game {

class PotionBuff : public platform::Behaviour {
    ES_COMPONENT(PotionBuff)

    /// Hidden when the time is up.
    platform::Ref<platform::GameObject> Buff;
    /// An object with a filled image: the bar.
    platform::Ref<platform::GameObject> LoadingBar;
    /// An object with a text label: the seconds left.
    platform::Ref<platform::GameObject> TextIndicator;
    /// Seconds left.
    float currentAmount = 0.0f;
    /// Seconds counted per second of game time.
    float speed = 1.0f;

    void OnEnable() override;
    void Update() override;

    static void Describe(platform::TypeBuilder& t);
};

/// Writes to the debug log when its object is shown and hidden.
class PotionScript : public platform::Behaviour {
    ES_COMPONENT(PotionScript)

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
