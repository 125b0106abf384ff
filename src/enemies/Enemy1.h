// A simple stand-alone enemy that needs none of the knights' machinery: it
// drifts straight at its target once that comes within range, raises a shield
// up close, regenerates steadily and shows a health bar while hurt. Beaten, it
// is only switched off with its health restored, so switching it on again
// brings it back fresh (a sparring dummy that can be reset).
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace es::platform {
class Slider;
}

namespace es::game {

class Enemy1 : public platform::Behaviour {
    ES_COMPONENT(Enemy1)

    static constexpr float kRegenEvery = 0.1f;
    /// How long the shield stays up after the target was last close.
    static constexpr float kShieldLength = 1.0f;

    /// What it approaches.
    platform::Ref<platform::GameObject> target;
    /// Units per second.
    float speed = 3.0f;
    /// It approaches only within this distance.
    float distance = 30.0f;
    /// Within this distance it raises its shield.
    float distanceshield = 2.0f;
    /// Shown while hurt.
    platform::Ref<platform::GameObject> healthBar1;
    platform::Ref<platform::Slider> healthFill;
    /// Seconds since the last regeneration step.
    float timer = 0.0f;
    /// Health regained per regeneration step.
    float regenRate = 0.33f;
    float currenthealth = 0.0f;
    float maxhealth = 0.0f;
    /// The shield.
    platform::Ref<platform::GameObject> Activator;
    /// Switched off together with the enemy when it is beaten.
    platform::Ref<platform::GameObject> lol;

    void Update() override;

    /// The hit entry point: negative amounts hurt, positive ones heal; clamped to [0, maxhealth].
    void ChangeHealth(float amount);

    // ---- delayed calls ----
    void ActivateOff();

    static void Describe(platform::TypeBuilder& t);

  private:
    void Approach(platform::Vec3 goal, float dt);
    void ShowFraction() const;
};

}  // namespace es::game
