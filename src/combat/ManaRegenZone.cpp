#include "combat/ManaRegenZone.h"

#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"

namespace es::game {

using namespace es::platform;

void ManaRegenZone::Describe(TypeBuilder& t) {
    t.Field("manaRegen", &ManaRegenZone::manaRegen);
}

void ManaRegenZone::OnTriggerEnter2D(Collider2D& other) {
    if (other.gameObject().CompareTag(kPlayerTag)) manaRegen = true;
}

void ManaRegenZone::OnTriggerExit2D(Collider2D& other) {
    // Any one of her colliders leaving ends it, as the zone keeps no count of them.
    if (other.gameObject().CompareTag(kPlayerTag)) manaRegen = false;
}

ES_REGISTER(ManaRegenZone)

}  // namespace es::game
