/*
 * Turns contact with an object tagged Player into a gold pickup: both kinds check the tag, then
 * hand their gold and their own taken_ flag to TakePickup.
 */
#include "economy/Gold.h"

#include "economy/Pickup.h"
#include "platform/physics/Collider2D.h"

namespace es::game {

void Gold::OnCollisionEnter2D(const platform::Collision2D& collision) {
    if (collision.gameObject && collision.gameObject->CompareTag("Player"))
        TakePickup(*this, PickupKind::Gold, gold, taken_);
}

void Gold::Describe(platform::TypeBuilder& t) {
    t.Field("gold", &Gold::gold);
}

ES_REGISTER(Gold)

void FlyingGold::Start() {
    target = Find("Character");
}

void FlyingGold::Update() {
    // Speed times frame time gives the step, so 30 units per second over 0.02 s is 0.6 units;
    // without a target nothing moves.
    if (const platform::GameObject* heroine = target.get()) HomeIn(*this, *heroine, moveSpeed * deltaTime());
}

void FlyingGold::OnTriggerEnter2D(platform::Collider2D& other) {
    if (other.gameObject().CompareTag("Player")) TakePickup(*this, PickupKind::Gold, gold, taken_);
}

void FlyingGold::Describe(platform::TypeBuilder& t) {
    t.Field("target", &FlyingGold::target);
    t.Field("moveSpeed", &FlyingGold::moveSpeed);
    t.Field("gold", &FlyingGold::gold);
}

ES_REGISTER(FlyingGold)

}  // namespace es::game
