/*
 * Start finds the rigid body on its own object and schedules False, which removes that body and
 * the collider in col but keeps the object.
 */
#include "flow/FleshStable.h"

#include "platform/scene/GameObject.h"

namespace es::game {

void FleshStable::Start() {
    rb_ = gameObject().GetComponent<platform::Rigidbody2D>();
    Invoke("False", kSettleTime);
}

void FleshStable::False() {
    DestroyComponent(rb_.get());
    DestroyComponent(col.get());
}

void FleshStable::Describe(platform::TypeBuilder& t) {
    t.Field("col", &FleshStable::col);
    t.Op("False", &FleshStable::False);
}

ES_REGISTER(FleshStable)

}  // namespace es::game
