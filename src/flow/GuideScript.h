// The tutorial's guide, on the object "GuideStaff" of the tutorial scene. It
// walks a new player through the controls one panel at a time: a panel opens
// (by a delay, by the death of the enemies it watches, or when she walks into
// one of the level's guide zones), freezes the game behind a blocking panel and
// reveals the control it explains and the enemies of the next fight; its close
// button lets time run again. Until the tutorial is finished or skipped the start
// button keeps sending the player here; the last panel and the skip button both
// mark it done ("Guided" = 1), so the next start goes to the battle.
#pragma once

#include <initializer_list>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace es::game {

class GuideScript : public platform::Behaviour {
    ES_COMPONENT(GuideScript)

    using Object = platform::Ref<platform::GameObject>;

    /// Full-screen panel under every open explanation panel.
    Object BlockingPanel;
    /// The on-screen walking buttons, let go of at every panel.
    Object Left, Right;

    Object MeleeButton, Melee, MeleeLines, FirstMob;
    Object DropInfo;
    Object SecondMob1, SecondMob2, SecondMob3, FireBallButton, FireBall, FireBallLines;
    Object Mana, ManaLines;
    Object ManaBasement, ManaBasementLines;
    Object MineButton, Mine, MineLines, ThirdMob1, ThirdMob2, ThirdMob3;
    Object RainButton, Rain, RainLines, Block;
    Object ForthMob1, ForthMob2, ForthMob3, ForthMob4, ForthMob5, ForthMob6;
    Object AirAttackButton, AirAttack, AirAttackLines;
    Object FifthMob1, FifthMob2, FifthMob3, FifthMob4, FifthMob5, FifthMob6;
    Object LevitationButton, LevitationAndControl, LevitationLines, ControlButton, ControlLines;
    Object SixthMob1, SixthMob2, SixthMob3, SixthMob4, SixthMob5, SixthMob6;
    Object GoldMine, GoldMineLines;
    Object PotionsButton, Potions, PotionsLines;
    Object Congratz;

    /// Seconds from the scene's start to the first panel, and the waits after the
    /// fights and panels that lead to the next one.
    static constexpr float kFirstPanelDelay = 1.5f;
    static constexpr float kDropInfoDelay = 0.5f;
    static constexpr float kFireBallDelay = 1.5f;
    static constexpr float kManaDelay = 1.0f;
    static constexpr float kPotionsDelay = 10.0f;
    static constexpr float kCongratzDelay = 5.0f;

    void Start() override;
    /// Watches the first enemy, then the three of the second fight.
    void Update() override;

    // Panels opened by delays, deaths and zones.
    void GuideMelee();
    void GuideDropInfo();
    void GuideFireBall();
    void GuideMana();
    void GuideManaBasement();
    void GuideMine();
    void GuideRain();
    void GuideAirAttack();
    void GuideLevitationAndControl();
    void GuideGoldMine();
    void GuidePotions();
    /// The last panel: the game stays frozen and the tutorial is marked done.
    void CongratzEnd();

    // The panels' close buttons.
    void CloseMelee();
    void CloseDropInfo();
    void CloseFireBall();
    void CloseMana();
    void CloseManaBasement();
    void CloseMine();
    void CloseRain();
    void CloseAirAttack();
    void CloseLevitationAndControl();
    void CloseGoldMine();
    void ClosePotions();

    /// The skip button: marks the tutorial as done ("Guided" = 1) and lets time
    /// run again (a panel may have frozen it). The button itself leaves the scene
    /// through the scene loader.
    void Skip();

    /// The first enemy's death, and the second fight's end, have been seen.
    bool used1() const { return used1_; }
    bool used2() const { return used2_; }

    static void Describe(platform::TypeBuilder& t);

  private:
    using Objects = std::initializer_list<const Object*>;
    /// Shows the step's objects, freezes the game under the blocking panel.
    void Open(Objects shown);
    /// Hides the step's panel and pointers (revealed controls and enemies stay)
    /// and lets time run again.
    void Close(Objects hidden);
    /// Lets go of a walking button held through the panel.
    void ResetAxis();
    /// A quarter of her maximum mana back, for the fight the panel announced.
    void RegenerateMana();
    /// Health 0, or gone altogether: an enemy's body is removed some seconds after
    /// its death, and one removed before the watch looked still died.
    static bool Dead(const Object& enemy);

    bool used1_ = false;
    bool used2_ = false;
};

}  // namespace es::game
