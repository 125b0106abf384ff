// Keeps an enemy's swing animation going while the heroine stands in its
// attack region, for enemies whose hits come from elsewhere.
#pragma once

#include "platform/scene/Component.h"

namespace es::platform {
class Animator;
}

namespace es::game {

class MobAttack : public platform::Behaviour {
    ES_COMPONENT(MobAttack)

    platform::Ref<platform::Animator> anim;
    bool attacking = false;

    void Update() override;
    void OnTriggerEnter2D(platform::Collider2D& other) override;
    void OnTriggerExit2D(platform::Collider2D& other) override;

    static void Describe(platform::TypeBuilder& t);
};

}  // namespace es::game
