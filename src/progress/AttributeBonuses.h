// What the four attributes are worth in combat: the twelve percentages the
// attribute screen derives from the points spent on Sta, Int, Str and Dex, and
// how three perks change them. One table for every screen that shows or writes
// them, so the attribute screen, the statistics panel and the feature shop can
// never disagree about a bonus.
#pragma once

namespace es::game {

/// Points spent on each attribute.
struct AttributeCounts {
    int Sta = 0;
    int Int = 0;
    int Str = 0;
    int Dex = 0;
    int Total() const { return Sta + Int + Str + Dex; }
};

/// The perks that shape the formulas (each owned only when its stored flag is exactly 1).
struct AttributePerks {
    bool SwiftMage = false;
    bool AbsoluteBlock = false;
    bool AbsoluteCrit = false;
};

/// The derived percentages, named like their store keys.
struct AttributeBonuses {
    float HealthPer = 0.0f;
    float ManaPer = 0.0f;
    float DamagePer = 0.0f;
    float SpeedPer = 0.0f;
    float HealthRegenPer = 0.0f;
    float ManaRegenPer = 0.0f;
    float DefensePer = 0.0f;
    float BlockChancePer = 0.0f;
    float BlockStrengthPer = 0.0f;
    float CritChancePer = 0.0f;
    float CritDamagePer = 0.0f;
    float EvadeChance = 0.0f;
};

/// Chances and strengths stop at 80, or 100 with the matching perk.
inline constexpr float kChanceCap = 80.0f;
inline constexpr float kPerkChanceCap = 100.0f;
/// Critical damage stops at 500.
inline constexpr float kCritDamageCap = 500.0f;

/// A value at or above its cap becomes the cap.
inline float CapAt(float value, float cap) {
    return value >= cap ? cap : value;
}

/// The percentages for `counts`. Evasion exists only with SwiftMage; without
/// it the result keeps `evadeChance` as it was (a screen leaves its own field alone).
AttributeBonuses DeriveBonuses(const AttributeCounts& counts, const AttributePerks& perks,
                               float evadeChance = 0.0f);

}  // namespace es::game
