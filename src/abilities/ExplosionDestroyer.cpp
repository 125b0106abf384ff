/*
 * Ends an explosion in two steps, both timed from Start: the collider goes off at 0.1 s and the
 * object at 1 s, leaving 0.9 s of harmless blast.
 */
#include "abilities/ExplosionDestroyer.h"

#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"

namespace es::game {

void ExplosionDestroyer::Start() {
    Invoke("DestroyCol", kColliderTime);
    Invoke("Destroy", kLifeTime);
}

void ExplosionDestroyer::DestroyCol() {
    if (platform::Collider2D* c = col.get()) c->SetEnabled(false);
}

void ExplosionDestroyer::Destroy() {
    DestroyObject(&gameObject());
}

void ExplosionDestroyer::Describe(platform::TypeBuilder& t) {
    t.Field("col", &ExplosionDestroyer::col);
    // Same name as the string Start gives Invoke; change both together.
    t.Op("DestroyCol", &ExplosionDestroyer::DestroyCol);
    t.Op("Destroy", &ExplosionDestroyer::Destroy);
}

ES_REGISTER(ExplosionDestroyer)

}  // namespace es::game
