/*
 * Two delayed calls keep scheduling each other: TakeDamage raises the zone and enables its
 * collider, TakeDamageTwo lowers it and disables the collider. Until the first switch, TakeEvery
 * seconds after Start, the collider keeps its authored state.
 */
#include "enemies/TakeDamageZone.h"

#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"

namespace es::game {

void TakeDamageZone::Describe(platform::TypeBuilder& t) {
    t.Field("TakeEvery", &TakeDamageZone::TakeEvery)
        .Field("col", &TakeDamageZone::col)
        .Op("UpdateSpeed", &TakeDamageZone::UpdateSpeed)
        .Op("TakeDamage", &TakeDamageZone::TakeDamage)
        .Op("TakeDamageTwo", &TakeDamageZone::TakeDamageTwo);
}

void TakeDamageZone::Start() {
    Invoke("TakeDamage", TakeEvery);
    col = GetComponent<platform::Collider2D>();
}

void TakeDamageZone::UpdateSpeed() {
    // Each call halves the interval again, 1 to 0.5 to 0.25; a switch already scheduled keeps its
    // delay.
    TakeEvery /= 2.0f;
}

void TakeDamageZone::TakeDamage() {
    transform().Translate({0.0f, kBob, 0.0f});
    Invoke("TakeDamageTwo", TakeEvery);
    if (platform::Collider2D* c = col.get()) c->SetEnabled(true);
}

void TakeDamageZone::TakeDamageTwo() {
    transform().Translate({0.0f, -kBob, 0.0f});
    Invoke("TakeDamage", TakeEvery);
    if (platform::Collider2D* c = col.get()) c->SetEnabled(false);
}

ES_REGISTER(TakeDamageZone)

}  // namespace es::game
