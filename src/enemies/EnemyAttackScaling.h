// What every enemy attack shares: its strength grows once, when it is created,
// with the level's growth factor, and its critical values are capped; a hit
// rolls for a critical and then goes through the victim's plain or critical
// entry point.
#pragma once

namespace es::platform {
class Behaviour;
class Random;
}  // namespace es::platform

namespace es::game {

struct EnemyAttackScaling {
    static constexpr float kCritChanceCap = 80.0f;
    /// The cap for attacks that may always strike critically.
    static constexpr float kAbsoluteCritChanceCap = 100.0f;
    static constexpr float kCritDamageCap = 500.0f;

    /// MobStatUpgrader.Coefficient on "Canvas"; 1 when there is none to read.
    static float ReadCoefficient(const platform::Behaviour& self);
    /// Multiplies the three values by `coefficient`, then caps the two critical ones.
    static void Scale(float coefficient, float& damage, float& critChancePer, float& critDamagePer,
                      bool absoluteCrit = false);
};

/// One enemy hit: the signed amount and whether it is critical.
struct EnemyHitRoll {
    bool critical = false;
    float amount = 0.0f;

    /// A critical hit when critChancePer > u × 100; it deals damage × (critDamagePer / 100 + 1).
    static EnemyHitRoll Roll(platform::Random& random, float damage, float critChancePer,
                             float critDamagePer);
};

}  // namespace es::game
