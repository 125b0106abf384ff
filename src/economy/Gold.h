// Gold pickups. The resting one lies where it was dropped and is taken when
// the heroine bumps into it; the flying one homes in on "Character" and is
// taken when she enters its region. Both add to the battle's gold on
// "RewardHost".
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace es::game {

class Gold : public platform::Behaviour {
    ES_COMPONENT(Gold)

    float gold = 1.0f;

    void OnCollisionEnter2D(const platform::Collision2D& collision) override;

    static void Describe(platform::TypeBuilder& t);

  private:
    bool taken_ = false;
};

class FlyingGold : public platform::Behaviour {
    ES_COMPONENT(FlyingGold)

    /// The heroine, found when created.
    platform::Ref<platform::GameObject> target;
    /// Units per second.
    float moveSpeed = 30.0f;
    float gold = 1.0f;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(platform::Collider2D& other) override;

    static void Describe(platform::TypeBuilder& t);

  private:
    bool taken_ = false;
};

}  // namespace es::game
