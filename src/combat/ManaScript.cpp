/*
 * Keeps the heroine's mana pool, refills it on timers and shows it on the bar. Start derives the
 * maximum and the tick sizes from stored progress, and UpdateMana derives them again later. Each
 * frame Update refreshes the zone and potion flags, trims any excess, and then runs the perk,
 * ordinary, potion and zone ticks in that order. Spending goes through ChangeMana, which also
 * resets the pause timer that the faster perk regeneration depends on.
 */
#include "combat/ManaScript.h"

#include <string>

#include "combat/ManaRegenZone.h"
#include "economy/Inventory.h"
#include "flow/NamedComponent.h"
#include "platform/core/Format.h"
#include "platform/presentation/Rendering.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"
#include "progress/StoreKeys.h"

namespace es::game {

using namespace es::platform;

namespace {
constexpr const char* kCanvas = "Canvas";
constexpr float kRegenEvery = 5.0f;
constexpr float kConcentrationAfter = 10.0f;
constexpr float kConcentrationEvery = 1.0f;
constexpr float kPotionEvery = 1.0f;
constexpr float kZoneEvery = 1.0f;
// Shares of the maximum given by one tick. ManaRegenPer raises the first two in ComputeMaximum,
// while the zone share is used as it stands.
constexpr float kRegenShare = 0.0125f;
constexpr float kPotionShare = 0.03f;
constexpr float kZoneShare = 0.25f;
}  // namespace

void ManaScript::Describe(TypeBuilder& t) {
    t.Field("manaBar", &ManaScript::manaBar);
    t.Field("manaBar1", &ManaScript::manaBar1);
    t.Field("manaFill", &ManaScript::manaFill);
    t.Field("timer", &ManaScript::timer);
    t.Field("timerBetterRegen", &ManaScript::timerBetterRegen);
    t.Field("potionTimer", &ManaScript::potionTimer);
    t.Field("circleTimer", &ManaScript::circleTimer);
    t.Field("maxmana", &ManaScript::maxmana);
    t.Field("currentmana", &ManaScript::currentmana);
    t.Field("regenManaRate", &ManaScript::regenManaRate);
    t.Field("potionRegenManaRate", &ManaScript::potionRegenManaRate);
    t.Field("heathBarYoffset", &ManaScript::heathBarYoffset);
    t.Field("BaseMana", &ManaScript::BaseMana);
    t.Field("BoughtMana", &ManaScript::BoughtMana);
    t.Field("ManaPer", &ManaScript::ManaPer);
    t.Field("ManaRegenPer", &ManaScript::ManaRegenPer);
    t.Field("manaRegen", &ManaScript::manaRegen);
    t.Field("manaPotionRegen", &ManaScript::manaPotionRegen);
    t.Field("FloatingManaRegen", &ManaScript::FloatingManaRegen);
    t.Field("BetterManaRegenEffect", &ManaScript::BetterManaRegenEffect);
    t.Field("ManaRegenOnCircle", &ManaScript::ManaRegenOnCircle);
    t.Field("ManaDrainEffect", &ManaScript::ManaDrainEffect);
    t.Field("Concentration", &ManaScript::Concentration);
    t.Op("ChangeMana", &ManaScript::ChangeMana);
    t.Op("UpdateMana", &ManaScript::UpdateMana);
    t.Op("UpdateManaBar", &ManaScript::UpdateManaBar);
    t.Op("RegenerateOnCircle", &ManaScript::RegenerateOnCircle);
}

void ManaScript::Start() {
    const ProgressStore& s = store();
    BaseMana = keys::BaseMana.Get(s, BaseMana);
    BoughtMana = keys::BoughtMana.Get(s, BoughtMana);
    ManaPer = keys::ManaPer.Get(s, ManaPer);
    ManaRegenPer = keys::ManaRegenPer.Get(s, ManaRegenPer);
    Concentration = keys::Concentration.Get(s, Concentration);
    // Must follow the reads above, and the fill below must follow it, since each step uses the
    // result of the one before.
    ComputeMaximum();
    // Mana is not persisted: every scene starts full. The bar waits for the first change.
    currentmana = maxmana;
}

void ManaScript::ComputeMaximum() {
    // With 50 bought and ManaPer 20 the maximum is 150 * 1.2 = 180. With ManaRegenPer 0 an
    // ordinary tick is then 180 * 0.0125 = 2.25 and a potion tick 180 * 0.03 = 5.4.
    maxmana = (kManaBase + BoughtMana) * (1.0f + ManaPer / 100.0f);
    regenManaRate = maxmana * kRegenShare * (1.0f + ManaRegenPer / 100.0f);
    potionRegenManaRate = maxmana * kPotionShare * (1.0f + ManaRegenPer / 100.0f);
}

void ManaScript::Update() {
    // Both flags are refreshed before the ticks below, so entering the zone or starting a potion
    // counts in the same frame.
    manaRegen = StandsInManaZone();
    RefreshManaPotionFlag();

    // Ticks add without clamping; the excess is taken back here, a frame later.
    if (currentmana > maxmana) currentmana = maxmana;

    const float dt = deltaTime();
    // At full mana both timers stand still but keep their values.
    if (currentmana < maxmana) {
        timer += dt;
        timerBetterRegen += dt;
    }

    // After 10 seconds without a ChangeMana call, the ordinary tick comes every second instead of
    // every fifth. The ticks do not reset timerBetterRegen, so the faster pace lasts until the
    // next ChangeMana. Zeroing timer here also keeps the 5 second check below from ticking in the
    // same frame.
    if (PerkOwned(Concentration) && timerBetterRegen >= kConcentrationAfter && timer >= kConcentrationEvery) {
        RegenerationTick();
        timer = 0.0f;
        ShowBetterRegenEffect();
    }

    if (timer >= kRegenEvery) {
        RegenerationTick();
        // RegenerationTick returns early at full mana without touching the timer, so it is cleared
        // here as well.
        timer = 0.0f;
    }

    // Potion ticks have their own timer and leave the ordinary one alone, so the two kinds of
    // regeneration add up.
    if (manaPotionRegen) {
        potionTimer += dt;
        if (potionTimer >= kPotionEvery) {
            PotionTick();
            potionTimer = 0.0f;
        }
    }

    if (manaRegen) {
        circleTimer += dt;
        if (circleTimer >= kZoneEvery) {
            RegenerateOnCircle();
            circleTimer = 0.0f;
        }
    }
}

void ManaScript::ChangeMana(float amount) {
    // Any change, spend or gain, restarts the pause that "Concentration" waits for.
    timerBetterRegen = 0.0f;
    // A cost larger than what is left empties the pool rather than going negative: 20 with an
    // amount of -30 becomes 0.
    currentmana = Clamp(currentmana + amount, 0.0f, maxmana);
    SetBar(currentmana / maxmana);
    if (ManaDrainEffect) Instantiate(ManaDrainEffect, transform().position(), Rotation::Identity());
}

void ManaScript::UpdateMana() {
    // Only the level's values change at a level-up; the percentages stay as read at creation.
    const ProgressStore& s = store();
    BaseMana = keys::BaseMana.Get(s, BaseMana);
    BoughtMana = keys::BoughtMana.Get(s, BoughtMana);
    ComputeMaximum();
    currentmana = maxmana;
    SetBar(1.0f);
}

void ManaScript::UpdateManaBar() {
    SetBar(currentmana / maxmana);
}

void ManaScript::RegenerateOnCircle() {
    if (!(currentmana < maxmana)) return;
    // With a maximum of 180 this is 45. At 170 the pool stands at 215 until the next Update trims
    // it to 180, and the floating number still shows the full 45.
    ManaRegenOnCircle = kZoneShare * maxmana;
    currentmana += ManaRegenOnCircle;
    // Pushes the ordinary tick back, so while the zone ticks every second the 5 second wait does
    // not complete.
    timer = 0.0f;
    SetBar(currentmana / maxmana);
    ShowGain(ManaRegenOnCircle);
    ShowBetterRegenEffect();
}

void ManaScript::RegenerationTick() {
    if (!(currentmana < maxmana)) return;
    timer = 0.0f;
    currentmana += regenManaRate;
    SetBar(currentmana / maxmana);
    ShowGain(regenManaRate);
}

void ManaScript::PotionTick() {
    if (!(currentmana < maxmana)) return;
    currentmana += potionRegenManaRate;
    potionTimer = 0.0f;
    SetBar(currentmana / maxmana);
    ShowGain(potionRegenManaRate);
    ShowBetterRegenEffect();
}

// Ticks can pass a ratio slightly above 1, because they set the bar before the excess is trimmed.
// With no fill assigned, the mana itself still changes.
void ManaScript::SetBar(float ratio) {
    if (Slider* fill = manaFill.get()) fill->SetValue(ratio);
}

void ManaScript::ShowGain(float amount) {
    if (!FloatingManaRegen) return;
    GameObject* shown = Instantiate(FloatingManaRegen, transform().position(), Rotation::Identity());
    if (!shown) return;
    // The number is rounded to a whole for display only; the pool keeps the fraction.
    if (WorldText* label = shown->GetComponentInChildren<WorldText>())
        label->text = "+" + FormatFixed(amount, 0);
}

void ManaScript::ShowBetterRegenEffect() {
    if (BetterManaRegenEffect)
        Instantiate(BetterManaRegenEffect, transform().position(), Rotation::Identity(), &gameObject());
}

bool ManaScript::StandsInManaZone() const {
    // No zone in the scene counts as standing outside one.
    const ManaRegenZone* zone = NamedComponent(*this, ManaRegenZone::kObjectName, zoneMemo_);
    return zone && zone->manaRegen;
}

void ManaScript::RefreshManaPotionFlag() {
    // Without an inventory on the canvas the flag keeps its last value, unlike the zone flag,
    // which falls to false.
    if (const Inventory* inventory = NamedComponent(*this, kCanvas, inventoryMemo_))
        manaPotionRegen = inventory->ManaPotionInUse;
}

ES_REGISTER(ManaScript)

}  // namespace es::game
