/*
 * Pins the level table by exact values: the experience a level requires, the unit u with the seven
 * base values that scale with it, and the attribute points granted for reaching a level. The cases
 * sit on both sides of the levels where the progression changes, so an edit to the table fails on
 * a named row.
 */
#include <gtest/gtest.h>

#include "progress/LevelTable.h"

using es::game::LevelTable;

TEST(LevelTable, RequiredExperienceMatchesTheCurve) {
    struct Case {
        int level;
        float required;
    };
    // A whole number in these braces must be exactly representable as float, otherwise the
    // initialiser is a narrowing error.
    const Case cases[] = {{1, 83},         {2, 174},        {3, 276},        {4, 388},
                          {5, 512},        {10, 1358},      {50, 111945},    {100, 15889109},
                          {110, 42769800}, {111, 42769800}, {119, 42769800}, {120, 427698016.0f},
                          {121, 42769800}, {130, 50000000}, {175, 1e9f},     {190, 9e15f}};
    for (const Case& c : cases)
        EXPECT_EQ(LevelTable::Row(c.level).requiredExp, c.required) << "level " << c.level;
}

TEST(LevelTable, GrowthUnitBreaksAt55And120) {
    // Health is five times u, so u drops from 184 to 180 here.
    EXPECT_EQ(LevelTable::Row(54).baseHealth, 920.0f);
    EXPECT_EQ(LevelTable::Row(55).baseHealth, 900.0f);
    EXPECT_EQ(LevelTable::Row(119).u, 768);
    EXPECT_EQ(LevelTable::Row(120).u, 770);
    EXPECT_EQ(LevelTable::Row(1).u, 10);
    EXPECT_EQ(LevelTable::Row(140).u, 1000);
}

TEST(LevelTable, RowsCarryTheSevenBaseValues) {
    // With u = 98: health and mana 5u, attack and fireball 2u, rain u, air and mine 4u.
    const auto& r37 = LevelTable::Row(37);
    EXPECT_EQ(r37.u, 98);
    EXPECT_EQ(r37.baseHealth, 490.0f);
    EXPECT_EQ(r37.baseMana, 490.0f);
    EXPECT_EQ(r37.baseAttack, 196.0f);
    EXPECT_EQ(r37.baseFireball, 196.0f);
    EXPECT_EQ(r37.baseRain, 98.0f);
    EXPECT_EQ(r37.baseAir, 392.0f);
    EXPECT_EQ(r37.baseMine, 392.0f);
    for (int level : {141, 160, 190}) {
        const auto& r = LevelTable::Row(level);
        EXPECT_EQ(r.baseHealth, 5000.0f);
        EXPECT_EQ(r.baseAttack, 2000.0f);
        EXPECT_EQ(r.baseRain, 1000.0f);
        EXPECT_EQ(r.baseMine, 4000.0f);
    }
    const auto& r1 = LevelTable::Row(1);
    EXPECT_EQ(r1.baseHealth, 50.0f);
    EXPECT_EQ(r1.baseAir, 40.0f);
}

TEST(LevelTable, AttributePointsByLevelReached) {
    // Level 1 is the starting level, so reaching it grants nothing.
    const std::pair<int, int> cases[] = {{1, 0},   {2, 2},    {43, 2},   {44, 1},    {45, 2},
                                         {48, 2},  {49, 1},   {50, 3},   {79, 3},    {80, 4},
                                         {100, 5}, {130, 10}, {175, 20}, {190, 100}, {191, 0}};
    for (auto [level, points] : cases)
        EXPECT_EQ(LevelTable::AttributePointsFor(level), points) << "level " << level;
}
