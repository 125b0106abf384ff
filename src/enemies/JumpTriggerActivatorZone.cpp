/*
 * Passes the heroine's entering and leaving on to two zone objects as active and inactive. The
 * initial state is not set here: until she first enters or leaves, the zones stay as the level has
 * them.
 */
#include "enemies/JumpTriggerActivatorZone.h"

#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"

namespace es::game {

void JumpTriggerActivatorZone::Describe(platform::TypeBuilder& t) {
    t.Field("JumpZone1", &JumpTriggerActivatorZone::JumpZone1)
        .Field("JumpZone2", &JumpTriggerActivatorZone::JumpZone2);
}

void JumpTriggerActivatorZone::OnTriggerEnter2D(platform::Collider2D& other) {
    if (other.gameObject().CompareTag("Player")) SetZonesActive(true);
}

void JumpTriggerActivatorZone::OnTriggerExit2D(platform::Collider2D& other) {
    if (other.gameObject().CompareTag("Player")) SetZonesActive(false);
}

// Either reference may be empty; the other zone is still switched.
void JumpTriggerActivatorZone::SetZonesActive(bool on) const {
    for (const auto& zone : {JumpZone1, JumpZone2})
        if (platform::GameObject* go = zone.get()) go->SetActive(on);
}

ES_REGISTER(JumpTriggerActivatorZone)

}  // namespace es::game
