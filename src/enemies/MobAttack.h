// Keeps an enemy's swing animation going while its foe stands in its attack
// region, for enemies whose hits come from elsewhere: the heroine for the
// ordinary behaviour, another enemy for the twin that works while the heroine
// holds the enemy under mind control.
#pragma once

#include "platform/scene/Component.h"

namespace es::platform {
class Animator;
}

namespace es::game {

/// What both share: "Attacking" follows whether an object with the foe's tag is inside.
class SwingWhileFoeInside : public platform::Behaviour {
  public:
    platform::Ref<platform::Animator> anim;
    bool attacking = false;

    void Update() override;
    void OnTriggerEnter2D(platform::Collider2D& other) override;
    void OnTriggerExit2D(platform::Collider2D& other) override;

  protected:
    explicit SwingWhileFoeInside(const char* foeTag) : foeTag_(foeTag) {}
    static void DescribeSwing(platform::TypeBuilder& t);

  private:
    const char* foeTag_;
};

class MobAttack : public SwingWhileFoeInside {
    ES_COMPONENT(MobAttack)
    MobAttack() : SwingWhileFoeInside("Player") {}
    static void Describe(platform::TypeBuilder& t) { DescribeSwing(t); }
};

class MobAttackWhenControlled : public SwingWhileFoeInside {
    ES_COMPONENT(MobAttackWhenControlled)
    MobAttackWhenControlled() : SwingWhileFoeInside("Enemy") {}
    static void Describe(platform::TypeBuilder& t) { DescribeSwing(t); }
};

}  // namespace es::game
