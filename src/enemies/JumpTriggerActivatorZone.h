// Wakes a pair of jump zones while the heroine is near them, so enemies are
// flung over an obstacle only when they have a reason to cross it.
#pragma once

#include "platform/scene/Component.h"

namespace es::game {

class JumpTriggerActivatorZone : public platform::Behaviour {
    ES_COMPONENT(JumpTriggerActivatorZone)

    platform::Ref<platform::GameObject> JumpZone1;
    platform::Ref<platform::GameObject> JumpZone2;

    void OnTriggerEnter2D(platform::Collider2D& other) override;
    void OnTriggerExit2D(platform::Collider2D& other) override;

    static void Describe(platform::TypeBuilder& t);

  private:
    void SetZonesActive(bool on) const;
};

}  // namespace es::game
