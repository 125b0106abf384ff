// What the attacks of an enemy under the heroine's mind control share: the
// enemy they go for, and how a blow lands on it (the critical roll every enemy
// attack makes, then the victim's plain or critical hit entry point). What a
// blow took, and whether it was the last of the victim's health, goes to the
// tally the battle report reads, as the heroine's own "controlled" damage.
#pragma once

namespace es::platform {
class Behaviour;
class GameObject;
}  // namespace es::platform

namespace es::game {

class EnemyHealth;

/// The living enemy a controlled one goes for: of the objects tagged "Alive" (the
/// markers of living enemies; a controlled enemy hides its own), the one nearest to
/// `self`, the first found of equally near ones; none when there is none. The search
/// of the scene goes nearest first: a controlled knight sent after whichever enemy
/// came into the level first would walk off to its far end and never strike.
platform::GameObject* FindPrey(const platform::Behaviour& self);

/// Rolls against `critChancePer` and passes −damage (or the critical amount) to `victim`.
void HitAnotherEnemy(const platform::Behaviour& dealer, EnemyHealth& victim, float damage,
                     float critChancePer, float critDamagePer);

}  // namespace es::game
