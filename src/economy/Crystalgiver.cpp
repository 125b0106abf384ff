/*
 * Two crystal pickups that end in the same TakePickup call: one waits to be bumped into, the other
 * flies to the heroine and is taken through a trigger contact. Each passes its own taken_ flag
 * along with its crystal amount.
 */
#include "economy/Crystalgiver.h"

#include "economy/Pickup.h"
#include "platform/physics/Collider2D.h"

namespace es::game {

void Crystalgiver::OnCollisionEnter2D(const platform::Collision2D& collision) {
    if (collision.gameObject && collision.gameObject->CompareTag("Player"))
        TakePickup(*this, PickupKind::Crystal, crystal, taken_);
}

void Crystalgiver::Describe(platform::TypeBuilder& t) {
    t.Field("crystal", &Crystalgiver::crystal);
}

ES_REGISTER(Crystalgiver)

void FlyingCrystal::Start() {
    target = Find("Character");
}

void FlyingCrystal::Update() {
    // Speed times frame time makes the step a distance, so the flight is equally fast at any frame
    // rate. Without a target the crystal stays where it is.
    if (const platform::GameObject* heroine = target.get()) HomeIn(*this, *heroine, moveSpeed * deltaTime());
}

void FlyingCrystal::OnTriggerEnter2D(platform::Collider2D& other) {
    if (other.gameObject().CompareTag("Player")) TakePickup(*this, PickupKind::Crystal, crystal, taken_);
}

void FlyingCrystal::Describe(platform::TypeBuilder& t) {
    t.Field("target", &FlyingCrystal::target);
    t.Field("moveSpeed", &FlyingCrystal::moveSpeed);
    t.Field("crystal", &FlyingCrystal::crystal);
}

ES_REGISTER(FlyingCrystal)

}  // namespace es::game
