/*
 * Decides by component and tag what happens to each object that enters: removal, or a move to
 * tpPlayerHere.
 */
#include "enemies/KillAll.h"

#include "combat/EnemyHealth.h"
#include "platform/physics/Collider2D.h"

namespace es::game {

using platform::GameObject;

void KillAll::Describe(platform::TypeBuilder& t) {
    t.Field("tpPlayerHere", &KillAll::tpPlayerHere);
}

void KillAll::OnTriggerEnter2D(platform::Collider2D& other) {
    GameObject& go = other.gameObject();
    // The tests are not exclusive, and go is still read after DestroyObject, so this relies on the
    // object outlasting the call.
    if (go.GetComponent<EnemyHealth>()) DestroyObject(&go);
    if (go.CompareTag("Money")) DestroyObject(&go);
    if (go.CompareTag("Player")) {
        if (const GameObject* safe = tpPlayerHere.get())
            go.transform().SetPosition(safe->transform().position());
    }
    if (go.CompareTag("Untagged")) DestroyObject(&go);
}

ES_REGISTER(KillAll)

}  // namespace es::game
