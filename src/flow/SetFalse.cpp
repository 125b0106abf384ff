/*
 * Restores a body's mass and gravity scale and switches a target object off in every frame it
 * runs, skipping whichever reference is missing.
 */
#include "flow/SetFalse.h"

#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/GameObject.h"

namespace es::game {

void SetFalse::Update() {
    if (platform::Rigidbody2D* body = rb.get()) {
        body->mass = mass;
        body->gravityScale = gravity;
    }
    // Comes last, so the body is already restored when the target goes inactive.
    if (platform::GameObject* target = setFalse.get()) target->SetActive(false);
}

void SetFalse::Describe(platform::TypeBuilder& t) {
    t.Field("setFalse", &SetFalse::setFalse);
    t.Field("mass", &SetFalse::mass);
    t.Field("gravity", &SetFalse::gravity);
    t.Field("rb", &SetFalse::rb);
}

ES_REGISTER(SetFalse)

}  // namespace es::game
