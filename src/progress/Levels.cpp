/*
 * Loads the heroine's level state from the store, raises the level as experience arrives and
 * stores the result. Awake settles the level and writes the base values; each Update then shows
 * the state, tries one level-up and stores the outcome. A level-up must store the new base values
 * before it asks the combat components to refresh. BaseStatsSetter only fills a store that holds
 * no level yet.
 */
#include "progress/Levels.h"

#include <string>

#include "combat/AttackTrigger.h"
#include "combat/Damage.h"
#include "combat/ManaScript.h"
#include "progress/LevelTable.h"
#include "progress/StoreKeys.h"

namespace es::game {

namespace {

// Levels and BaseStatsSetter both carry a level's seven base values under the
// same names and write them to the same keys.
template <class C>
void DescribeBaseFields(platform::TypeBuilder& t) {
    t.Field("BaseHealth", &C::BaseHealth)
        .Field("BaseMana", &C::BaseMana)
        .Field("BaseAttack", &C::BaseAttack)
        .Field("BaseFireball", &C::BaseFireball)
        .Field("BaseRain", &C::BaseRain)
        .Field("BaseAir", &C::BaseAir)
        .Field("BaseMine", &C::BaseMine);
}

template <class C>
void WriteBaseValues(platform::ProgressStore& s, const C& c) {
    keys::BaseHealth.Set(s, c.BaseHealth);
    keys::BaseMana.Set(s, c.BaseMana);
    keys::BaseAttack.Set(s, c.BaseAttack);
    keys::BaseFireball.Set(s, c.BaseFireball);
    keys::BaseRain.Set(s, c.BaseRain);
    keys::BaseAir.Set(s, c.BaseAir);
    keys::BaseMine.Set(s, c.BaseMine);
}

}  // namespace

void Levels::Describe(platform::TypeBuilder& t) {
    t.Field("lvl", &Levels::lvl)
        .Field("currentExp", &Levels::currentExp)
        .Field("requiredExp", &Levels::requiredExp)
        .Field("ExtraExp", &Levels::ExtraExp)
        .Field("lvlpoints", &Levels::lvlpoints)
        .Field("FeaturePoints", &Levels::FeaturePoints)
        .Field("FeatureReset", &Levels::FeatureReset)
        .Field("LvlShow", &Levels::LvlShow)
        .Field("expFill", &Levels::expFill)
        .Field("IncreaseIn", &Levels::IncreaseIn)
        .Op("Exp", &Levels::Exp)
        .Op("LevelUp", &Levels::LevelUp);
    DescribeBaseFields<Levels>(t);
}

void Levels::Awake() {
    auto& s = store();
    lvl = keys::lvl.Get(s, lvl);
    currentExp = keys::currentExp.Get(s, currentExp);
    requiredExp = keys::requiredExp.Get(s, requiredExp);
    lvlpoints = keys::lvlpoints.Get(s, lvlpoints);
    FeatureReset = keys::FeatureReset3d.Get(s, 0);
    if (lvl == 0) {
        keys::lvl.Set(s, 1);
        lvl = keys::lvl.Get(s, lvl);
        requiredExp = 83.0f;
    }
    // Runs after the level-0 case so that a new game counts 0 feature points and not -1. It grants
    // one point per level gained: level 12 gives 11.
    if (FeatureReset == 0) {
        RunFeatureResetOnce(s, lvl);
        FeaturePoints = lvl - 1;
        FeatureReset = 1;
    }
    // The table overrides the stored requirement, which survives only for a level without a row.
    if (LevelTable::HasRow(lvl)) LoadRow(lvl);
    keys::currentExp.Set(s, currentExp);
    WriteBaseKeys();
}

void Levels::Start() {
    FeaturePoints = keys::FeaturePoints.Get(store(), FeaturePoints);
}

void Levels::Update() {
    // The bar and the label show the state before this frame's level-up and catch up on the next
    // frame.
    if (expFill) expFill->SetValue(currentExp / requiredExp);
    if (platform::Text* label = LvlShow.get()) lvlShown_.Show(*label, lvl, "Lvl ");
    Exp();
    WriteFrameKeys();
}

void Levels::Exp() {
    if (currentExp >= requiredExp) {
        // Taken before LevelUp, which zeroes currentExp and replaces requiredExp. With 300 at
        // level 1 the surplus is 300 - 83 = 217; level 2 needs 174, so the next frame levels up
        // again and carries 43.
        ExtraExp = currentExp - requiredExp;
        LevelUp();
        currentExp += ExtraExp;
    }
}

// Called on its own, this discards the experience gathered so far, since only Exp adds the surplus
// back.
void Levels::LevelUp() {
    ++lvl;
    currentExp = 0.0f;
    // Past the last row the level number still rises, but the old row stays and no points are
    // granted.
    if (lvl >= 2 && lvl <= LevelTable::kMaxLevel) {
        LoadRow(lvl);
        lvlpoints += LevelTable::AttributePointsFor(lvl);
        FeaturePoints += 1;
    }
    keys::lvlpoints.Set(store(), lvlpoints);
    keys::FeaturePoints.Set(store(), FeaturePoints);
    WriteBaseKeys();
    RefreshCombat();
}

// Callers check the range first: the blank row would set requiredExp to 0, and Exp would then
// level up on every frame.
void Levels::LoadRow(int level) {
    const LevelRow& row = LevelTable::Row(level);
    requiredExp = row.requiredExp;
    BaseHealth = row.baseHealth;
    BaseMana = row.baseMana;
    BaseAttack = row.baseAttack;
    BaseFireball = row.baseFireball;
    BaseRain = row.baseRain;
    BaseAir = row.baseAir;
    BaseMine = row.baseMine;
    if (level >= 31) IncreaseIn = row.u;
}

void Levels::WriteBaseKeys() {
    WriteBaseValues(store(), *this);
}

// The point totals are left to LevelUp. LvlPointShower stores lvlpoints too, and writing this copy
// every frame would overwrite points spent there.
void Levels::WriteFrameKeys() {
    auto& s = store();
    keys::lvl.Set(s, lvl);
    keys::currentExp.Set(s, currentExp);
    keys::requiredExp.Set(s, requiredExp);
    WriteBaseKeys();
}

void Levels::RefreshCombat() {
    // Health, mana and the strike re-read the new row, in this order; the
    // strike passes the refresh on to the dive.
    if (platform::GameObject* character = Find("Character")) {
        if (auto* damage = character->GetComponent<Damage>()) damage->UpdateHealth();
        if (auto* mana = character->GetComponent<ManaScript>()) mana->UpdateMana();
    }
    if (platform::GameObject* strike = Find("CharactersAttack"))
        if (auto* attack = strike->GetComponent<AttackTrigger>()) attack->UpdateAttack();
}

void BaseStatsSetter::Describe(platform::TypeBuilder& t) {
    t.Field("lvl", &BaseStatsSetter::lvl).Field("requiredExp", &BaseStatsSetter::requiredExp);
    DescribeBaseFields<BaseStatsSetter>(t);
}

// The field defaults equal row 1 of the level table, where u = 10 gives 50, 50, 20, 20, 10, 40 and
// 40.
void BaseStatsSetter::Start() {
    auto& s = store();
    lvl = keys::lvl.Get(s, 0);
    if (lvl != 0) return;
    keys::lvl.Set(s, 1);
    requiredExp = 83.0f;
    keys::requiredExp.Set(s, requiredExp);
    WriteBaseValues(s, *this);
}

ES_REGISTER(Levels)
ES_REGISTER(BaseStatsSetter)

}  // namespace es::game
