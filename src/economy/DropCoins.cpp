/*
 * Both classes share SprayFor and differ only in the tag they pass. The gotHit flag closes the
 * gate on a spray, and a delayed call opens it again.
 */
#include "economy/DropCoins.h"

#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"

namespace es::game {

void DropCoins::OnTriggerEnter2D(platform::Collider2D& other) {
    SprayFor(other, "Player");
}

void DropCoins::SprayFor(platform::Collider2D& other, const char* tag) {
    // An entry during the pause is dropped, not saved for later.
    if (!other.gameObject().CompareTag(tag) || gotHit) return;
    gotHit = true;
    // The pause runs even when no template is set.
    if (coinSprayerPf) Instantiate(coinSprayerPf, transform().position(), platform::Rotation::Identity());
    Invoke("gotHitFalse", 1.0f);
}

void DropCoins::gotHitFalse() {
    gotHit = false;
}

void DropCoins::Describe(platform::TypeBuilder& t) {
    t.Field("coinSprayerPf", &DropCoins::coinSprayerPf);
    t.Field("gotHit", &DropCoins::gotHit);
    t.Op("gotHitFalse", &DropCoins::gotHitFalse);
}

ES_REGISTER(DropCoins)

void DropCoinsControlled::OnTriggerEnter2D(platform::Collider2D& other) {
    SprayFor(other, "Enemy");
}

void DropCoinsControlled::Describe(platform::TypeBuilder& t) {
    // Reuses the base description, so the twin also has the "gotHitFalse" operation that
    // SprayFor's delayed call names.
    DropCoins::Describe(t);
}

ES_REGISTER(DropCoinsControlled)

}  // namespace es::game
