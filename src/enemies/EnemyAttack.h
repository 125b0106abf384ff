// A plain melee pulse for enemies that need no tuning: the strike region is
// dead for a second and live for a tenth of a second, over and over.
#pragma once

#include "platform/scene/Component.h"

namespace es::platform {
class Collider2D;
}

namespace es::game {

class EnemyAttack : public platform::Behaviour {
    ES_COMPONENT(EnemyAttack)

    static constexpr float kDeadTime = 1.0f;
    static constexpr float kLiveTime = 0.1f;

    platform::Ref<platform::Collider2D> attackTrigger;
    // Kept for the templates that set them; the pulse does not read them.
    bool attacking = false;
    float attackTimer = 0.0f;
    float attackCd = 1.0f;

    void Start() override;

    // ---- delayed calls ----
    void ColliderFalse();
    void ColliderTrue();

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
