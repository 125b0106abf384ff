/*
 * Entering the trigger as the heroine turns the solid collider off, and a trigger exit schedules
 * the call that turns it on again. That call goes by name, so it must match the operation
 * registered in Describe.
 */
#include "enemies/PassThrought.h"

#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"

namespace es::game {

void PassThrought::Describe(platform::TypeBuilder& t) {
    t.Field("col", &PassThrought::col).Op("EnableCollider", &PassThrought::EnableCollider);
}

void PassThrought::OnTriggerEnter2D(platform::Collider2D& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    if (platform::Collider2D* c = col.get()) c->SetEnabled(false);
}

void PassThrought::OnTriggerExit2D(platform::Collider2D& /*other*/) {
    Invoke("EnableCollider", kReenableDelay);
}

void PassThrought::EnableCollider() {
    if (platform::Collider2D* c = col.get()) c->SetEnabled(true);
}

ES_REGISTER(PassThrought)

}  // namespace es::game
