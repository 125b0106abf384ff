// The built-in level table: for each level 1..190 the experience that completes
// it and the growth unit u from which the level's seven base values follow
// (health and mana 5u, strike and fireball 2u, rain u, dive and mine 4u), plus
// the attribute points granted on reaching a level.
#pragma once

namespace es::game {

struct LevelRow {
    int level = 0;
    /// Held as a 32-bit float, as the store keeps it (so level 120 holds 427,698,016).
    float requiredExp = 0.0f;
    int u = 0;
    float baseHealth = 0.0f;
    float baseMana = 0.0f;
    float baseAttack = 0.0f;
    float baseFireball = 0.0f;
    float baseRain = 0.0f;
    float baseAir = 0.0f;
    float baseMine = 0.0f;
};

class LevelTable {
  public:
    static constexpr int kMinLevel = 1;
    static constexpr int kMaxLevel = 190;

    static bool HasRow(int level) { return level >= kMinLevel && level <= kMaxLevel; }
    /// The row of `level`; callers check HasRow first (other levels give an empty row).
    static const LevelRow& Row(int level);
    /// Attribute points granted on reaching `level` by a level-up (0 outside 2..190).
    static int AttributePointsFor(int level);
};

}  // namespace es::game
