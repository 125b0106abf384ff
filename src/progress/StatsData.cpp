/*
 * Keeps the statistics panel in step with the store. ReadCounts copies the four counts and three
 * perk flags into members; Update then passes them to DeriveBonuses and writes the seven resulting
 * percentages to their labels. Nothing goes back to the store, so recalculating on every update
 * leaves the saved progress alone.
 */
#include "progress/StatsData.h"

#include "platform/core/Format.h"
#include "progress/AttributeBonuses.h"
#include "progress/StoreKeys.h"

namespace es::game {

void StatsData::Describe(platform::TypeBuilder& t) {
    t.Field("Sta", &StatsData::Sta)
        .Field("Int", &StatsData::Int)
        .Field("Str", &StatsData::Str)
        .Field("Dex", &StatsData::Dex)
        .Field("HealthPer", &StatsData::HealthPer)
        .Field("ManaPer", &StatsData::ManaPer)
        .Field("DamagePer", &StatsData::DamagePer)
        .Field("SpeedPer", &StatsData::SpeedPer)
        .Field("DefensePer", &StatsData::DefensePer)
        .Field("CritChancePer", &StatsData::CritChancePer)
        .Field("CritDamagePer", &StatsData::CritDamagePer)
        .Field("HealthPer1", &StatsData::HealthPer1)
        .Field("ManaPer1", &StatsData::ManaPer1)
        .Field("DamagePer1", &StatsData::DamagePer1)
        .Field("SpeedPer1", &StatsData::SpeedPer1)
        .Field("DefensePer1", &StatsData::DefensePer1)
        .Field("CritChancePer1", &StatsData::CritChancePer1)
        .Field("CritDamagePer1", &StatsData::CritDamagePer1);
}

// Each count falls back to its own member, so a key absent from the store leaves the last value
// standing, while an absent perk reads 0, not owned.
void StatsData::ReadCounts() {
    auto& s = store();
    Sta = keys::Sta.Get(s, Sta);
    Int = keys::Int.Get(s, Int);
    Str = keys::Str.Get(s, Str);
    Dex = keys::Dex.Get(s, Dex);
    // Perks bought in the feature shop beside it show at once, as on the attribute screen.
    SwiftMage_ = keys::SwiftMage.Get(s, 0);
    AbsoluteBlock_ = keys::AbsoluteBlock.Get(s, 0);
    AbsoluteCrit_ = keys::AbsoluteCrit.Get(s, 0);
}

void StatsData::Start() {
    ReadCounts();
}

void StatsData::Update() {
    ReadCounts();
    // Both brace lists here are filled by position, so their order must match the fields of the
    // two structs. PerkOwned accepts exactly 1.
    const AttributePerks perks{PerkOwned(SwiftMage_), PerkOwned(AbsoluteBlock_), PerkOwned(AbsoluteCrit_)};
    const AttributeBonuses b = DeriveBonuses({Sta, Int, Str, Dex}, perks);
    HealthPer = b.HealthPer;
    ManaPer = b.ManaPer;
    DamagePer = b.DamagePer;
    SpeedPer = b.SpeedPer;
    DefensePer = b.DefensePer;
    CritChancePer = b.CritChancePer;
    CritDamagePer = b.CritDamagePer;
    // The pairs copy the percentages, so this table must come after the assignments above. A null
    // label is skipped.
    const std::pair<platform::Text*, float> shown[] = {
        {HealthPer1.get(), HealthPer},        {ManaPer1.get(), ManaPer},
        {DamagePer1.get(), DamagePer},        {SpeedPer1.get(), SpeedPer},
        {DefensePer1.get(), DefensePer},      {CritChancePer1.get(), CritChancePer},
        {CritDamagePer1.get(), CritDamagePer}};
    for (const auto& [label, value] : shown)
        if (label) label->text = platform::FormatFixed(value, 0);
}

ES_REGISTER(StatsData)

}  // namespace es::game
