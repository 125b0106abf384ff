/*
 * Runs the tutorial as pairs of Guide and Close methods built on the shared Open and Close. Start
 * schedules the first panel, Update schedules two more when watched enemies die, and some Close
 * methods schedule the panel that follows; the remaining panels wait for a call from outside the
 * class. Open stops time and Close restarts it, so a step needs its Close before the game moves
 * on. The sequence ends in CongratzEnd, which has no Close, and the finished state is kept in the
 * store under Guided.
 */
#include "flow/GuideScript.h"

#include "combat/EnemyHealth.h"
#include "combat/ManaScript.h"
#include "platform/scene/Engine.h"
#include "progress/StoreKeys.h"

namespace es::game {

using platform::Show;

ES_REGISTER(GuideScript)

void GuideScript::Describe(platform::TypeBuilder& t) {
    t.Field("BlockingPanel", &GuideScript::BlockingPanel);
    t.Field("Left", &GuideScript::Left);
    t.Field("Right", &GuideScript::Right);
    t.Field("MeleeButton", &GuideScript::MeleeButton);
    t.Field("Melee", &GuideScript::Melee);
    t.Field("MeleeLines", &GuideScript::MeleeLines);
    t.Field("FirstMob", &GuideScript::FirstMob);
    t.Field("DropInfo", &GuideScript::DropInfo);
    t.Field("SecondMob1", &GuideScript::SecondMob1);
    t.Field("SecondMob2", &GuideScript::SecondMob2);
    t.Field("SecondMob3", &GuideScript::SecondMob3);
    t.Field("FireBallButton", &GuideScript::FireBallButton);
    t.Field("FireBall", &GuideScript::FireBall);
    t.Field("FireBallLines", &GuideScript::FireBallLines);
    t.Field("Mana", &GuideScript::Mana);
    t.Field("ManaLines", &GuideScript::ManaLines);
    t.Field("ManaBasement", &GuideScript::ManaBasement);
    t.Field("ManaBasementLines", &GuideScript::ManaBasementLines);
    t.Field("MineButton", &GuideScript::MineButton);
    t.Field("Mine", &GuideScript::Mine);
    t.Field("MineLines", &GuideScript::MineLines);
    t.Field("ThirdMob1", &GuideScript::ThirdMob1);
    t.Field("ThirdMob2", &GuideScript::ThirdMob2);
    t.Field("ThirdMob3", &GuideScript::ThirdMob3);
    t.Field("RainButton", &GuideScript::RainButton);
    t.Field("Rain", &GuideScript::Rain);
    t.Field("RainLines", &GuideScript::RainLines);
    t.Field("Block", &GuideScript::Block);
    t.Field("ForthMob1", &GuideScript::ForthMob1);
    t.Field("ForthMob2", &GuideScript::ForthMob2);
    t.Field("ForthMob3", &GuideScript::ForthMob3);
    t.Field("ForthMob4", &GuideScript::ForthMob4);
    t.Field("ForthMob5", &GuideScript::ForthMob5);
    t.Field("ForthMob6", &GuideScript::ForthMob6);
    t.Field("AirAttackButton", &GuideScript::AirAttackButton);
    t.Field("AirAttack", &GuideScript::AirAttack);
    t.Field("AirAttackLines", &GuideScript::AirAttackLines);
    t.Field("FifthMob1", &GuideScript::FifthMob1);
    t.Field("FifthMob2", &GuideScript::FifthMob2);
    t.Field("FifthMob3", &GuideScript::FifthMob3);
    t.Field("FifthMob4", &GuideScript::FifthMob4);
    t.Field("FifthMob5", &GuideScript::FifthMob5);
    t.Field("FifthMob6", &GuideScript::FifthMob6);
    t.Field("LevitationButton", &GuideScript::LevitationButton);
    t.Field("LevitationAndControl", &GuideScript::LevitationAndControl);
    t.Field("LevitationLines", &GuideScript::LevitationLines);
    t.Field("ControlButton", &GuideScript::ControlButton);
    t.Field("ControlLines", &GuideScript::ControlLines);
    t.Field("SixthMob1", &GuideScript::SixthMob1);
    t.Field("SixthMob2", &GuideScript::SixthMob2);
    t.Field("SixthMob3", &GuideScript::SixthMob3);
    t.Field("SixthMob4", &GuideScript::SixthMob4);
    t.Field("SixthMob5", &GuideScript::SixthMob5);
    t.Field("SixthMob6", &GuideScript::SixthMob6);
    t.Field("GoldMine", &GuideScript::GoldMine);
    t.Field("GoldMineLines", &GuideScript::GoldMineLines);
    t.Field("PotionsButton", &GuideScript::PotionsButton);
    t.Field("Potions", &GuideScript::Potions);
    t.Field("PotionsLines", &GuideScript::PotionsLines);
    t.Field("Congratz", &GuideScript::Congratz);

    // Six of these names also appear as strings in Invoke calls: GuideMelee, GuideDropInfo,
    // GuideFireBall, GuideMana, GuidePotions and CongratzEnd. Rename one and both places must
    // change together, since the compiler does not compare the strings.
    t.Op("GuideMelee", &GuideScript::GuideMelee);
    t.Op("GuideDropInfo", &GuideScript::GuideDropInfo);
    t.Op("GuideFireBall", &GuideScript::GuideFireBall);
    t.Op("GuideMana", &GuideScript::GuideMana);
    t.Op("GuideManaBasement", &GuideScript::GuideManaBasement);
    t.Op("GuideMine", &GuideScript::GuideMine);
    t.Op("GuideRain", &GuideScript::GuideRain);
    t.Op("GuideAirAttack", &GuideScript::GuideAirAttack);
    t.Op("GuideLevitationAndControl", &GuideScript::GuideLevitationAndControl);
    t.Op("GuideGoldMine", &GuideScript::GuideGoldMine);
    t.Op("GuidePotions", &GuideScript::GuidePotions);
    t.Op("CongratzEnd", &GuideScript::CongratzEnd);
    t.Op("CloseMelee", &GuideScript::CloseMelee);
    t.Op("CloseDropInfo", &GuideScript::CloseDropInfo);
    t.Op("CloseFireBall", &GuideScript::CloseFireBall);
    t.Op("CloseMana", &GuideScript::CloseMana);
    t.Op("CloseManaBasement", &GuideScript::CloseManaBasement);
    t.Op("CloseMine", &GuideScript::CloseMine);
    t.Op("CloseRain", &GuideScript::CloseRain);
    t.Op("CloseAirAttack", &GuideScript::CloseAirAttack);
    t.Op("CloseLevitationAndControl", &GuideScript::CloseLevitationAndControl);
    t.Op("CloseGoldMine", &GuideScript::CloseGoldMine);
    t.Op("ClosePotions", &GuideScript::ClosePotions);
    t.Op("Skip", &GuideScript::Skip);
}

void GuideScript::Start() {
    Invoke("GuideMelee", kFirstPanelDelay);
}

void GuideScript::Update() {
    // A dead enemy stays dead on later frames, so without the used1_ latch the drop panel would be
    // scheduled again on every Update.
    if (!used1_ && Dead(FirstMob)) {
        Invoke("GuideDropInfo", kDropInfoDelay);
        used1_ = true;
    }
    // Requiring used1_ keeps the order of the fights: the mana panel cannot be scheduled before
    // the first death has been seen. All three enemies must count as dead in the same check, so
    // two dead and one alive schedules nothing.
    if (used1_ && !used2_ && Dead(SecondMob1) && Dead(SecondMob2) && Dead(SecondMob3)) {
        Invoke("GuideMana", kManaDelay);
        used2_ = true;
    }
}

bool GuideScript::Dead(const Object& enemy) {
    if (enemy.gone()) return true;
    const EnemyHealth* health = platform::FindComponentOn<EnemyHealth>(enemy.get());
    // An enemy that is present but has no EnemyHealth counts as alive, so its step keeps waiting.
    // The comparison is exact: 0 is dead, while 0.5 is still alive.
    return health != nullptr && health->currenthealth == 0.0f;
}

// ---- the steps ----------------------------------------------------------------

void GuideScript::GuideMelee() {
    // MeleeButton is opened here but missing from CloseMelee's list, which is how the control
    // stays on screen after its explanation goes. The other steps that reveal a button follow the
    // same pattern.
    Open({&MeleeButton, &Melee, &MeleeLines});
}

void GuideScript::CloseMelee() {
    Close({&Melee, &MeleeLines});
}

void GuideScript::GuideDropInfo() {
    Open({&DropInfo});
}

void GuideScript::CloseDropInfo() {
    Close({&DropInfo});
    // The second fight's enemies appear when this panel closes, not when it opens, unlike the
    // third to sixth groups, which their own Guide methods show. The fireball panel then follows
    // 1.5 seconds later, with these enemies already in the scene.
    Show(SecondMob1, true);
    Show(SecondMob2, true);
    Show(SecondMob3, true);
    Invoke("GuideFireBall", kFireBallDelay);
}

void GuideScript::GuideFireBall() {
    Open({&FireBallButton, &FireBall, &FireBallLines});
}

void GuideScript::CloseFireBall() {
    Close({&FireBall, &FireBallLines});
}

void GuideScript::GuideMana() {
    Open({&Mana, &ManaLines});
}

void GuideScript::CloseMana() {
    Close({&Mana, &ManaLines});
}

void GuideScript::GuideManaBasement() {
    Open({&ManaBasement, &ManaBasementLines});
}

void GuideScript::CloseManaBasement() {
    Close({&ManaBasement, &ManaBasementLines});
}

void GuideScript::GuideMine() {
    // The enemies go into the same list as the panel, so they appear while time is stopped and can
    // only act after CloseMine.
    Open({&ThirdMob1, &ThirdMob2, &ThirdMob3, &MineButton, &Mine, &MineLines});
}

void GuideScript::CloseMine() {
    Close({&Mine, &MineLines});
    RegenerateMana();
}

void GuideScript::GuideRain() {
    Open({&ForthMob1, &ForthMob2, &ForthMob3, &ForthMob4, &ForthMob5, &ForthMob6, &RainButton, &Rain,
          &RainLines});
    // The test lets the step run when there is no Block to remove.
    if (Block) DestroyObject(Block.get());
}

void GuideScript::CloseRain() {
    Close({&Rain, &RainLines});
    RegenerateMana();
}

void GuideScript::GuideAirAttack() {
    Open({&FifthMob1, &FifthMob2, &FifthMob3, &FifthMob4, &FifthMob5, &FifthMob6, &AirAttackButton, &AirAttack,
          &AirAttackLines});
}

void GuideScript::CloseAirAttack() {
    Close({&AirAttack, &AirAttackLines});
    RegenerateMana();
}

void GuideScript::GuideLevitationAndControl() {
    Open({&SixthMob1, &SixthMob2, &SixthMob3, &SixthMob4, &SixthMob5, &SixthMob6, &LevitationButton,
          &LevitationAndControl, &LevitationLines, &ControlButton, &ControlLines});
}

void GuideScript::CloseLevitationAndControl() {
    // Two controls are taught on one panel, so one close hides both sets of lines;
    // LevitationButton and ControlButton are left out and remain visible.
    Close({&LevitationAndControl, &LevitationLines, &ControlLines});
    RegenerateMana();
}

void GuideScript::GuideGoldMine() {
    Open({&GoldMine, &GoldMineLines});
}

void GuideScript::CloseGoldMine() {
    Close({&GoldMine, &GoldMineLines});
    // From here the tutorial runs on delays alone: potions 10 seconds after this close, then the
    // last panel 5 seconds after ClosePotions.
    Invoke("GuidePotions", kPotionsDelay);
}

void GuideScript::GuidePotions() {
    Open({&PotionsButton, &Potions, &PotionsLines});
}

void GuideScript::ClosePotions() {
    Close({&Potions, &PotionsLines});
    Invoke("CongratzEnd", kCongratzDelay);
}

// Does not go through Open: it shows the blocking panel itself and leaves the walking buttons as
// they are. Time is set to 0 with no matching Close, so whatever leaves this panel has to set the
// time scale again.
void GuideScript::CongratzEnd() {
    Show(BlockingPanel, true);
    Show(Congratz, true);
    engine().SetTimeScale(0.0f);
    keys::Guided.Set(store(), 1);
}

void GuideScript::Skip() {
    // Writes the same value as CongratzEnd, so a reader of the store cannot tell a skipped
    // tutorial from a finished one.
    keys::Guided.Set(store(), 1);
    engine().SetTimeScale(1.0f);
}

// ---- what every step shares ---------------------------------------------------

void GuideScript::Open(Objects shown) {
    // The list holds pointers to the member references, and its backing array lasts only until the
    // calling expression ends. Use it within this call and do not store it for a later frame.
    for (const Object* object : shown) Show(*object, true);
    engine().SetTimeScale(0.0f);
    Show(BlockingPanel, true);
    ResetAxis();
}

void GuideScript::Close(Objects hidden) {
    for (const Object* object : hidden) Show(*object, false);
    // Sets a fixed 1 and does not restore the scale that was in force before Open, so any other
    // time scale is lost once a panel closes.
    engine().SetTimeScale(1.0f);
    Show(BlockingPanel, false);
    ResetAxis();
}

// The order matters: both buttons go off before either comes back on, and both end up shown even
// if they were hidden before. Open and Close each call this, so a hold is dropped on either side
// of the panel.
void GuideScript::ResetAxis() {
    // Switching a button off lets go of whatever holds it, and with it the axis.
    Show(Right, false);
    Show(Left, false);
    Show(Right, true);
    Show(Left, true);
}

void GuideScript::RegenerateMana() {
    // She is looked up by the object name "Character" at each call; if no ManaScript is found
    // there, the panel still closes and only the mana is skipped.
    if (ManaScript* mana = FindComponent<ManaScript>("Character")) mana->RegenerateOnCircle();
}

}  // namespace es::game
