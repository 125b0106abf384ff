/*
 * Ends an explosion in two steps with authored delays, first disabling its collider and then
 * removing the whole object.
 */
#include "abilities/FireeExplode.h"

#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"

namespace es::game {

void FireeExplode::Start() {
    Invoke("DestroyCol", destroyCol);
    // Both delays count from Start, not from each other: 0.3 and 1.0 leave 0.7 s without a region.
    Invoke("Destroy", destroyObj);
}

void FireeExplode::DestroyCol() {
    if (platform::Collider2D* c = col.get()) c->SetEnabled(false);
}

void FireeExplode::Destroy() {
    DestroyObject(&gameObject());
}

void FireeExplode::Describe(platform::TypeBuilder& t) {
    t.Field("col", &FireeExplode::col);
    t.Field("destroyCol", &FireeExplode::destroyCol);
    t.Field("destroyObj", &FireeExplode::destroyObj);
    t.Op("DestroyCol", &FireeExplode::DestroyCol);
    t.Op("Destroy", &FireeExplode::Destroy);
}

ES_REGISTER(FireeExplode)

}  // namespace es::game
