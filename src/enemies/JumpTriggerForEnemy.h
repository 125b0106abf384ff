// The region in front of an enemy that makes it hop over an obstacle: when it
// touches something untagged (the level's ground and walls), the enemy's body
// holds its height for a moment and is then pushed up.
#pragma once

#include <string_view>

#include "platform/scene/Component.h"

namespace es::platform {
class AudioSource;
class Rigidbody2D;
}  // namespace es::platform

namespace es::game {

/// What the obstacle hop and the hop at the heroine share; they differ in the tag that sets them off.
class EnemyHopTrigger : public platform::Behaviour {
  public:
    /// Seconds the body holds its height before the push.
    static constexpr float kHoldTime = 0.01f;

    /// The enemy's body.
    platform::Ref<platform::Rigidbody2D> rb;
    float force = 350.0f;
    platform::Ref<platform::AudioSource> KnightJump;

    void Start() override;
    void OnTriggerEnter2D(platform::Collider2D& other) override;

    /// Delayed call: the push up, and the body free again but for its rotation.
    void UnFreeze();

  protected:
    static void DescribeHop(platform::TypeBuilder& t);

  private:
    virtual std::string_view HopTag() const = 0;
};

class JumpTriggerForEnemy : public EnemyHopTrigger {
    ES_COMPONENT(JumpTriggerForEnemy)
    static void Describe(platform::TypeBuilder& t) { DescribeHop(t); }

  private:
    std::string_view HopTag() const override { return "Untagged"; }
};

}  // namespace es::game
