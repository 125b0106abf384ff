#include "enemies/KillAfterDeath.h"

#include "combat/EnemyHealth.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"

namespace es::game {

void KillAfterDeath::OnTriggerEnter2D(platform::Collider2D& other) {
    // The enemy's own frame step sees its health at 0 and runs the death sequence.
    if (EnemyHealth* enemy = other.gameObject().GetComponent<EnemyHealth>()) enemy->currenthealth = 0.0f;
}

ES_REGISTER(KillAfterDeath)

}  // namespace es::game
