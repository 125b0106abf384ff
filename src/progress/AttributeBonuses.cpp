/*
 * Turns attribute points and perk flags into percentages and keeps no state of its own, so equal
 * inputs give equal results.
 */
#include "progress/AttributeBonuses.h"

namespace es::game {

AttributeBonuses DeriveBonuses(const AttributeCounts& counts, const AttributePerks& perks,
                               float evadeChance) {
    const float s = static_cast<float>(counts.Sta);
    const float i = static_cast<float>(counts.Int);
    const float r = static_cast<float>(counts.Str);
    const float d = static_cast<float>(counts.Dex);
    AttributeBonuses b;
    b.HealthPer = 2.0f * s;
    b.ManaPer = 4.0f * i;
    b.DamagePer = perks.SwiftMage ? 3.0f * r + 1.5f * d : 3.0f * r;
    b.SpeedPer = 0.5f * d;
    b.HealthRegenPer = 2.0f * i;
    b.ManaRegenPer = 2.0f * i;
    // Half a percent per Dex: 170 Dex gives 85, cut to 80, or kept with AbsoluteCrit, whose cap of
    // 100 is met at 200 Dex.
    b.CritChancePer = CapAt(0.5f * d, perks.AbsoluteCrit ? kPerkChanceCap : kChanceCap);
    b.CritDamagePer = CapAt(2.0f * r + 0.5f * d, kCritDamageCap);
    b.DefensePer = CapAt(0.5f * s, kChanceCap);
    b.BlockChancePer = CapAt(0.5f * d + 0.2f * s, perks.AbsoluteBlock ? kPerkChanceCap : kChanceCap);
    b.BlockStrengthPer = CapAt(0.2f * d + 0.5f * s, kChanceCap);
    // SwiftMage replaces the caller's value; otherwise that value passes through uncapped.
    b.EvadeChance = perks.SwiftMage ? CapAt(0.2f * d, kChanceCap) : evadeChance;
    return b;
}

}  // namespace es::game
