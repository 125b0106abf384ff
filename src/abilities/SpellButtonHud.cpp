/*
 * Each LateUpdate turns the state of the linked caster into a cost, a wait share and an
 * affordability flag, then paints them on whichever widgets are set. The caster is read first, the
 * mana comparison follows because it needs the cost, and the widgets come last. Between frames it
 * carries the ball's cooldown clock, the text caches and the mana memo.
 */
#include "abilities/SpellButtonHud.h"

#include <cmath>
#include <string>

#include "abilities/AttackButton.h"
#include "abilities/CasterMana.h"
#include "abilities/Controll.h"
#include "abilities/Levitate.h"
#include "abilities/MineScript.h"
#include "abilities/StaffScript.h"
#include "abilities/StaffScriptBall.h"
#include "abilities/StaffScriptSimpleFireBall.h"
#include "combat/ManaScript.h"
#include "platform/core/Format.h"
#include "platform/core/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

namespace es::game {

namespace {
// Gives the part still left, so 1 of 4 seconds is 0.25. A total of zero or less gives 0 instead of
// a division, and the clamp turns an overrun timer into 0.
float Share(float left, float total) {
    return total > 0.0f ? platform::Clamp01(left / total) : 0.0f;
}
}  // namespace

// Run once or twice per button and frame from LateUpdate only: kept in line with it.
[[gnu::always_inline]] inline void SpellButtonHud::ShowWhole(platform::Text& label, float value,
                                                             Shown& shown) {
    // The cost and the seconds change seldom: the figure is written out again only
    // when it does.
    if (!shown.written || !(value == shown.value)) {
        shown.text = platform::FormatFixed(value, 0);
        shown.value = value;
        shown.written = true;
    }
    // Done on every call, not just after a change, because LateUpdate may have cleared the label
    // while the cached figure stayed the same.
    platform::KeepText(label.text, shown.text);
}

void SpellButtonHud::LateUpdate() {
    const platform::Button* b = button.get();
    const bool locked = b && !b->interactable;
    // Reset each frame so that a button with no caster shows no wait; cost is not reset and keeps
    // its last value.
    waitShare = 0.0f;
    if (const StaffScript* s = staff.get()) {
        cost = s->manaToWaste;
        waitShare = s->cast ? 1.0f : Share(s->timeBtwShots, s->startTimeBtwShots);
    } else if (const StaffScriptBall* s = ball.get()) {
        cost = s->manaToWaste;
        // After the release the lock is a delayed call: follow it by the clock.
        if (s->cast || s->SkillSpawn || !locked) {
            // The clock stays at zero until the button is locked with both cast flags down, so it
            // counts only the time after the release.
            ballCooldownElapsed_ = 0.0f;
            waitShare = s->cast ? 1.0f : 0.0f;
        } else {
            ballCooldownElapsed_ += deltaTime();
            // Elapsed time grows, so the share is inverted: 0.5 s into a cdDuration of 2 leaves
            // 0.75. With a cdDuration of 0 the shade stays full until the button unlocks.
            waitShare = 1.0f - Share(ballCooldownElapsed_, s->cdDuration);
        }
    } else if (const StaffScriptSimpleFireBall* s = simple.get()) {
        cost = simpleRain ? s->manaToWasteForRain : s->manaToWasteForFireBall;
        waitShare = s->cast ? 1.0f : Share(s->timeBtwShots, s->startTimeBtwShots);
    } else if (const MineScript* s = mine.get()) {
        cost = s->manaToWaste;
        waitShare = s->cast ? 1.0f : Share(s->timeBtwShots, s->startTimeBtwShots);
    } else if (const AttackButton* s = dive.get()) {
        cost = s->manaToWaste;
        // The dive has no timer to read, so its shade is either full or absent.
        waitShare = s->AllowUse ? 0.0f : 1.0f;
    }
    float secondsLeft = 0.0f;
    // An area spell is looked up apart from the chain above and overrides its result; levitate
    // wins if both are set.
    const AreaSpell* area = levitate ? static_cast<const AreaSpell*>(levitate.get()) : controll.get();
    if (area) {
        cost = area->manaToWaste;
        waitShare = AreaSpellWait(*area, locked, secondsLeft);
    }
    // A locked button counts as waiting even when its share has already reached zero.
    waiting = locked || waitShare > 0.0f;

    const ManaScript* mana = HeroineMana(*this, manaMemo_);
    // If no mana component is found the spell counts as unaffordable, whatever it costs.
    enoughMana = mana && mana->currentmana >= cost;

    if (platform::Text* t = costText.get()) {
        ShowWhole(*t, cost, costShown_);
        t->color = enoughMana ? costColor : noManaColor;
    }
    if (platform::Text* t = lockText.get()) {
        // Rounding up keeps the last moments visible: 0.3 s left shows 1, and the label empties
        // only at zero.
        if (secondsLeft > 0.0f)
            ShowWhole(*t, std::ceil(secondsLeft), lockShown_);
        else
            t->text.clear();
    }
    if (platform::Image* img = shade.get()) {
        // Lack of mana takes precedence over the cooldown: the shade is full even if the wait is
        // over.
        img->SetFillAmount(enoughMana ? waitShare : 1.0f);
        img->color = enoughMana ? waitShadeColor : noManaShadeColor;
    }
}

// Writes secondsLeft only while counting down from a release; on the other paths the caller's 0
// stands and the label remains empty.
float SpellButtonHud::AreaSpellWait(const AreaSpell& spell, bool locked, float& secondsLeft) const {
    // Pressed and not yet gone off (the cast, or an armed spell waiting for mana): all to go.
    // A release less than the lock ago is this press's: the lock counts down from it.
    const double released = spell.releasedAt();
    const double since = time().time - released;
    // A negative release time means there is no release to count from, and one older than the lock
    // belongs to an earlier press.
    const bool afterRelease = released >= 0.0 && since < AreaSpell::kButtonLock;
    if (!locked) return 0.0f;
    if (spell.LetAttack || !afterRelease) return 1.0f;
    // With a ten-second lock released 4 s ago, 6 s are left and the share is 0.6. The subtraction
    // is done in double first, so a long-running clock loses no precision.
    secondsLeft = AreaSpell::kButtonLock - static_cast<float>(since);
    return Share(secondsLeft, AreaSpell::kButtonLock);
}

void SpellButtonHud::Describe(platform::TypeBuilder& t) {
    t.Field("staff", &SpellButtonHud::staff);
    t.Field("ball", &SpellButtonHud::ball);
    t.Field("simple", &SpellButtonHud::simple);
    t.Field("simpleRain", &SpellButtonHud::simpleRain);
    t.Field("dive", &SpellButtonHud::dive);
    t.Field("mine", &SpellButtonHud::mine);
    t.Field("levitate", &SpellButtonHud::levitate);
    t.Field("controll", &SpellButtonHud::controll);
    t.Field("lockText", &SpellButtonHud::lockText);
    t.Field("button", &SpellButtonHud::button);
    t.Field("costText", &SpellButtonHud::costText);
    t.Field("shade", &SpellButtonHud::shade);
    t.Field("costColor", &SpellButtonHud::costColor);
    t.Field("noManaColor", &SpellButtonHud::noManaColor);
    t.Field("waitShadeColor", &SpellButtonHud::waitShadeColor);
    t.Field("noManaShadeColor", &SpellButtonHud::noManaShadeColor);
}

ES_REGISTER(SpellButtonHud)

}  // namespace es::game
