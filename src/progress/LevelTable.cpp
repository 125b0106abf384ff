/*
 * Builds the per-level rows once at program start and answers lookups from them. Each row joins
 * two independent rules, the experience requirement and the growth unit, and its seven base values
 * are multiples of that unit. Attribute points are worked out on request without the rows.
 */
#include "progress/LevelTable.h"

#include <array>
#include <cmath>

namespace es::game {

namespace {

// The first match wins, so the tests must stay in rising order. Level 1 gives 10, level 140
// reaches 1000, and the unit stays there.
int GrowthUnit(int L) {
    if (L <= 9) return L + 9;
    if (L <= 20) return 2 * L;
    if (L <= 30) return 3 * L - 20;
    if (L <= 40) return 4 * L - 50;
    if (L <= 50) return 5 * L - 90;
    if (L <= 54) return 6 * L - 140;
    if (L <= 60) return 6 * L - 150;  // the rise breaks at 55: u drops from 184 to 180
    if (L <= 70) return 7 * L - 210;
    if (L <= 80) return 8 * L - 280;
    if (L <= 90) return 9 * L - 360;
    if (L <= 100) return 10 * L - 450;
    if (L <= 110) return 11 * L - 550;
    if (L <= 119) return 12 * L - 660;
    if (L <= 130) return 13 * L - 790;  // and again at 120: only 2 above level 119
    if (L <= 140) return 10 * L - 400;
    return 1000;
}

float RequiredExpAbove110(int L) {
    if (L <= 119) return 42769800.0f;
    if (L == 120) return 427698020.0f;  // ten times its neighbours, as the game has always had it
    if (L <= 129) return 42769800.0f;
    if (L <= 139) return 50000000.0f;
    if (L <= 149) return 60000000.0f;
    if (L <= 159) return 70000000.0f;
    if (L <= 169) return 80000000.0f;
    if (L <= 174) return 100000000.0f;
    if (L <= 179) return 1000000000.0f;
    if (L <= 189) return 2000000000.0f;
    return 9e15f;
}

std::array<LevelRow, LevelTable::kMaxLevel + 1> Build() {
    std::array<LevelRow, LevelTable::kMaxLevel + 1> rows{};
    // Levels 1..110 follow the classic curve: floor(sum of floor(l + 300 * 2^(l/7)) / 4),
    // summed exactly in integers and then held in a float.
    long long sum = 0;
    for (int L = 1; L <= LevelTable::kMaxLevel; ++L) {
        // Level 1 adds floor(332.2) = 332 and level 2 adds 367, so they require 332 / 4 = 83 and
        // 699 / 4 = 174. The undivided sum is carried on, so no remainder is lost between levels.
        sum += static_cast<long long>(std::floor(L + 300.0 * std::pow(2.0, L / 7.0)));
        LevelRow& r = rows[static_cast<size_t>(L)];
        r.level = L;
        r.requiredExp = L <= 110 ? static_cast<float>(sum / 4) : RequiredExpAbove110(L);
        r.u = GrowthUnit(L);
        float u = static_cast<float>(r.u);
        r.baseHealth = 5 * u;
        r.baseMana = 5 * u;
        r.baseAttack = 2 * u;
        r.baseFireball = 2 * u;
        r.baseRain = u;
        r.baseAir = 4 * u;
        r.baseMine = 4 * u;
    }
    return rows;
}

// Filled during static initialisation, so initialisers in other source files must not rely on it.
// Index 0 stays blank so that a level is its own index.
const std::array<LevelRow, LevelTable::kMaxLevel + 1> kRows = Build();
const LevelRow kNoRow{};

}  // namespace

const LevelRow& LevelTable::Row(int level) {
    return HasRow(level) ? kRows[static_cast<size_t>(level)] : kNoRow;
}

int LevelTable::AttributePointsFor(int level) {
    if (level < 2 || level > kMaxLevel) return 0;
    // Tested before the ranges, which would grant 2 and 3 points here.
    if (level == 44 || level == 49) return 1;
    if (level <= 48) return 2;
    if (level <= 79) return 3;
    if (level <= 99) return 4;
    if (level <= 129) return 5;
    if (level <= 174) return 10;
    if (level <= 189) return 20;
    return 100;
}

}  // namespace es::game
