// How a blow of an enemy under the heroine's mind control lands on another
// enemy: the critical roll every enemy attack makes, then the victim's plain or
// critical hit entry point. What it took (and whether it was the last of the
// victim's health) goes to the tally the battle report reads, as the heroine's
// own "controlled" damage.
#pragma once

namespace es::platform {
class Behaviour;
}

namespace es::game {

class EnemyHealth;

/// Rolls against `critChancePer` and passes −damage (or the critical amount) to `victim`.
void HitAnotherEnemy(const platform::Behaviour& dealer, EnemyHealth& victim, float damage,
                     float critChancePer, float critDamagePer);

}  // namespace es::game
