// The headless heroine: plays a battle through the on-screen buttons a player
// touches (left, right, jump, strike, the revive offer's video, and "Double
// crystals" and "New battle" on the game-over panel),
// pressing and releasing them exactly as a finger would. It reads the scene to
// decide (where she and the enemies are, her health bar, what is in her way)
// and never changes game state itself, so a battle it plays is a battle a
// player could have played. It has no random source of its own: the same scene
// gives the same presses, which keeps a seeded run repeatable.
//
// Each frame, before the engine runs it, the pilot picks one of these modes:
//   - Revive: the revive offer is up; press its video button until a video plays;
//   - GameOver: the game-over panel is up; double the crystals when the offer is
//     usable, wait a moment, then press "New battle";
//   - Dodge: a boss is casting its spell over her, or it burns where she stands;
//     walk out of its reach, away from the boss, and come back when it is over;
//   - Retreat: health is low and an enemy is close; walk away while there is room;
//     or an enemy blast goes off beside her: walk out of its way;
//   - Fight: an enemy is within reach; face it and strike;
//   - Approach: walk toward the nearest enemy, jumping over what blocks the way
//     and hopping at an enemy that hovers or stands above her;
//   - Idle: nobody to fight, or nobody near enough to be worth the walk: pick up
//     the gold lying about, strike the gold mine, or else walk to the destination
//     it was given (the tutorial's next zone) or wait at the mana zone for them
//     to come.
// Before all of these, when a potion would help, it buys and drinks one on the
// potions panel (PotionPilot).
// Walking, she jumps over an enemy mine in her way rather than set it off.
// Whatever the mode, while her mana covers a spell she casts: mind control when
// enemies crowd around her, so that they fight each other; levitation when a
// crowd closes in while control is locked, or when she is hurt and beset; fire
// rain on a crowd standing where the rain falls, a fireball at an enemy in front
// and out of reach, a mine in the path of an enemy coming at her, and, with a
// crowd around her, a jump and the dive from the air onto it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/HazardWatch.h"
#include "app/ListFollower.h"
#include "app/PotionPilot.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace es::platform {
class Engine;
class Scene;
class Slider;
class PlatformerController;
}  // namespace es::platform

namespace es::game {
class ManaScript;
class Controll;
class Levitate;
class StaffScript;
class StaffScriptBall;
class AttackButton;
class MineScript;
class Gold;
class Crystalgiver;
class GoldSpawnerHealth;
}  // namespace es::game

namespace es::app {

/// Where the pilot finds what it looks at and presses, as scene paths.
struct AutopilotLayout {
    std::string heroine = "Character";
    std::string left = "Canvas/Controls/Left";
    std::string right = "Canvas/Controls/Right";
    std::string jump = "Canvas/Controls/Jump";
    std::string strike = "Canvas/Controls/Attack";
    std::string fireball = "Canvas/Controls/FireBallButton";
    std::string rain = "Canvas/Controls/RainButton";
    std::string dive = "Canvas/Controls/AirAttackButton";
    std::string mine = "Canvas/Controls/MineButton";
    std::string levitation = "Canvas/Controls/LevitationButton";
    std::string control = "Canvas/Controls/ControlButton";
    std::string healthBar = "Canvas/HUD/HealthBar";
    std::string gameOverPanel = "Canvas/GameOverPanel";
    std::string newBattle = "Canvas/GameOverPanel/NewBattleButton";
    std::string revivePanel = "Canvas/RevivePanel";
    std::string reviveButton = "Canvas/RevivePanel/ReviveButton";
    std::string doubleCrystals = "Canvas/GameOverPanel/DoubleCrystals/DoubleCrystalsButton";
    /// Where to wait when no enemy is about (absent: wait where she stands).
    std::string restingPlace = "ManaRegenZone";
    /// The marker every living enemy carries.
    std::string enemyTag = "Alive";
    /// Physics layer of what she can bump into and jump over.
    std::string groundLayer = "Ground";
};

/// How the pilot plays. Distances are in world units, times in frames.
struct AutopilotTuning {
    /// How far in front of her centre the staff strike lands.
    float reach = 26.0f;
    /// How far above or below her centre an enemy can be and still be struck.
    float verticalReach = 14.0f;
    /// Health share below which she backs away from a close enemy, and the share
    /// at which she stops backing away.
    float lowHealth = 0.3f;
    float safeHealth = 0.5f;
    /// An enemy this close counts as a threat when her health is low.
    float dangerDistance = 45.0f;
    /// She stops backing away when a wall is this close behind her, or an enemy
    /// is within `clearBehind` on the side she would back into.
    float roomNeeded = 30.0f;
    float clearBehind = 80.0f;
    /// How far ahead of her feet she looks for something to jump over.
    float obstacleLook = 10.0f;
    /// An enemy this much higher than her, and within reach sideways, is hopped at.
    float hopHeight = 10.0f;
    /// A fireball is cast at an enemy in front farther than `reach` and nearer than
    /// this, no more than `fireballHeight` above or below the line it flies on.
    float fireballRange = 160.0f;
    float fireballHeight = 8.0f;
    /// The rain falls this far in front of her, this wide; it is worth its cost when
    /// at least `rainCrowd` enemies stand under it.
    float rainAhead = 34.0f;
    float rainHalfWidth = 20.0f;
    int rainCrowd = 3;
    /// A crowd of `diveCrowd` enemies within `diveHalfWidth` of her is worth a jump
    /// and the dive; she dives once the crowd is under her (within `diveHeight` below).
    int diveCrowd = 2;
    float diveHalfWidth = 22.0f;
    float diveHeight = 40.0f;
    /// A mine is laid for an enemy coming at her on her level from `mineNear` to
    /// `mineFar` in front, unless one of hers already lies within `mineSpacing` of
    /// where it would fall; at most `mineLimit` of them lie about at once.
    float mineNear = 24.0f;
    float mineFar = 90.0f;
    float mineSpacing = 24.0f;
    int mineLimit = 3;
    /// Mana kept back for fireballs when she spends on a dive or a mine.
    float manaReserve = 6.0f;
    /// The area spells take the enemies within this distance of her (their area is a
    /// little wider). Mind control is worth it for `controlCrowd` enemies there,
    /// levitation for `levitationCrowd`, or for one when her health is low.
    float areaReach = 34.0f;
    int controlCrowd = 2;
    /// Control waits for other enemies within this distance for the controlled to fight.
    float controlFoesReach = 140.0f;
    int levitationCrowd = 3;
    /// Frames between two presses of the same spell button.
    int castEvery = 6;
    /// Frames between two strike presses and between two jump presses.
    int strikeEvery = 4;
    int jumpEvery = 30;
    /// Walking this many frames without getting anywhere means she is stuck: jump.
    int stuckFrames = 20;
    /// Frames between two presses of a video button that showed nothing (no video loaded yet).
    int videoRetryEvery = 30;
    /// Frames to look at the game-over panel before pressing "New battle".
    int gameOverWait = 90;
    /// Distance from the resting place that counts as being there.
    float restRadius = 12.0f;
    /// Enemies farther than this are left to come to her; she waits at the resting
    /// place rather than run to a far end of the level after each new arrival.
    float engageDistance = 300.0f;
    /// Loot lying within this distance is worth the walk while nobody is about, and so
    /// is the gold mine, when her health is at least `mineHealth`.
    float lootDistance = 250.0f;
    float mineHealth = 0.6f;
    /// She backs away from an enemy blast going off within this much of its reach,
    /// and jumps over an enemy mine lying this far ahead of her.
    float blastMargin = 10.0f;
    float mineLook = 14.0f;
    /// How far outside a boss spell's edge she steps; her own half height, for its reach upward.
    float spellMargin = 6.0f;
    float halfHeight = 8.0f;
};

class Autopilot {
  public:
    enum class Mode { None, Idle, Approach, Fight, Retreat, Revive, GameOver, Dodge };

    /// What the pilot has pressed so far (over every battle it played).
    struct Presses {
        int strikes = 0;
        int jumps = 0;
        int walks = 0;  ///< presses of left or right
        int fireballs = 0;
        int rains = 0;
        int dives = 0;
        int mines = 0;
        int levitations = 0;
        int controls = 0;
        int newBattles = 0;
        int revives = 0;         ///< presses of the revive offer's video button
        int doubleCrystals = 0;  ///< presses of the double-crystals video button
    };

    Autopilot() = default;
    explicit Autopilot(AutopilotLayout layout, AutopilotTuning tuning = {});
    ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    /// Looks at the current scene and presses or lets go of buttons; call it
    /// before every frame. A new scene is picked up by itself.
    void Step(platform::Engine& engine);

    Mode mode() const { return mode_; }
    const Presses& presses() const { return presses_; }
    /// What it did on the potions panel.
    const PotionPilot::Counts& potions() const { return potions_.counts(); }
    /// What it did about the enemies' mines and blasts.
    const HazardWatch::Counts& hazards() const { return hazards_.counts(); }
    /// Direction she is being walked: -1, 0 or +1.
    int walking() const { return heldDir_; }

    /// Where to walk when nobody is about and no loot is near (the tutorial's next
    /// zone), in place of the resting place; none: the resting place.
    void SetDestination(std::optional<float> x) { destination_ = x; }
    /// Lets go of the walking buttons (something else has the game for now).
    void LetGoOfEverything();

  private:
    struct Target {
        bool found = false;
        platform::Vec3 position;
        float distance = 0.0f;
        bool mine = false;  ///< the gold mine rather than a pickup
    };

    void Bind(platform::Scene& scene);
    /// Presses a button (a click runs whatever game code it calls).
    bool Click(platform::GameObject* button);
    void Walk(int dir);
    void PressJump();
    void PressStrike();
    /// Presses a spell button when the caster behind it has the mana and is free.
    void Cast(platform::Scene& scene, const platform::GameObject& heroine, int facing, float health);
    /// Presses mind control or levitation when the crowd around her is worth it.
    bool CastAreaSpell(platform::Scene& scene, platform::Vec3 at, float mana, float health);
    /// The dive: pressed in the air over a crowd. Whether a crowd around her is worth the jump.
    bool Dive(platform::Scene& scene, platform::Vec3 at);
    bool WorthADive(platform::Scene& scene, platform::Vec3 at) const;
    /// A mine in the path of the nearest enemy in front (`nearest`: see NearestAhead).
    bool LayMine(platform::Scene& scene, platform::Vec3 at, int facing, std::optional<Target>& nearest);
    /// Enemies whose markers stand within `halfWidth` of x and `height` of y.
    int EnemiesAround(platform::Scene& scene, platform::Vec3 at, float halfWidth, float height) const;
    float Mana() const;
    /// Where the enemies' markers stand, in the tag index's order. Read once a frame and
    /// shared by every question the pilot asks about the enemies, until it presses
    /// something: a press runs game code, which may move or remove them.
    const std::vector<platform::Vec3>& EnemyMarkers(platform::Scene& scene) const;
    void ForgetMarkers() { markersFrame_ = kLongAgo; }
    /// The nearest enemy; with `side` -1 or +1, the nearest on that side of `from` only.
    Target NearestEnemy(platform::Scene& scene, platform::Vec3 from, int side = 0) const;
    /// NearestEnemy on one side, kept in `found` for the next question asked with nothing
    /// pressed in between.
    const Target& NearestAhead(platform::Scene& scene, platform::Vec3 from, int side,
                               std::optional<Target>& found) const;
    /// The nearest resting pickup, else the gold mine (when `mine`), within lootDistance.
    Target NearestLoot(platform::Scene& scene, platform::Vec3 from, bool mine) const;
    float HealthShare() const;
    bool FacingRight(const platform::GameObject& heroine) const;
    bool Grounded() const;
    /// A solid thing of the ground layer within `distance` of `from` toward `dir`.
    bool Blocked(platform::Scene& scene, platform::Vec3 from, int dir, float distance) const;
    platform::Vec3 Feet(const platform::GameObject& heroine) const;

    AutopilotLayout layout_;
    AutopilotTuning tuning_;

    const platform::Scene* scene_ = nullptr;
    platform::Ref<platform::GameObject> heroine_;
    platform::Ref<platform::PlatformerController> controller_;
    platform::Ref<platform::GameObject> feet_;
    platform::Ref<platform::GameObject> left_, right_, jump_, strike_, fireball_, rain_, dive_, mine_,
        levitation_, control_;
    platform::Ref<game::ManaScript> mana_;
    platform::Ref<game::StaffScriptBall> fireballCaster_;
    platform::Ref<game::StaffScript> rainCaster_;
    platform::Ref<game::AttackButton> diveCaster_;
    platform::Ref<game::MineScript> mineCaster_;
    platform::Ref<game::Levitate> levitationCaster_;
    platform::Ref<game::Controll> controlCaster_;
    platform::Ref<platform::Slider> healthBar_;
    platform::Ref<platform::GameObject> gameOver_, newBattle_;
    platform::Ref<platform::GameObject> revivePanel_, reviveButton_, doubleCrystals_;
    platform::Ref<platform::GameObject> restingPlace_;
    int groundMask_ = 0;

    Mode mode_ = Mode::None;
    std::optional<float> destination_;
    int heldDir_ = 0;
    int64_t lastStrike_ = kLongAgo;
    int64_t lastJump_ = kLongAgo;
    int64_t lastCast_ = kLongAgo;
    int gameOverFrames_ = 0;
    bool newBattlePressed_ = false;
    int64_t lastVideoPress_ = kLongAgo;
    float lastX_ = 0.0f;
    int stillFrames_ = 0;
    int64_t frame_ = 0;
    Presses presses_;
    // The money lying about, each with where its kind of pickup (or the gold mine) was
    // found on it: asked every frame nobody is about.
    struct LootSeen {
        platform::ComponentMemo<game::Gold> gold;
        platform::ComponentMemo<game::Crystalgiver> crystals;
        platform::ComponentMemo<game::GoldSpawnerHealth> goldMine;
    };
    mutable ListFollower<LootSeen> loot_;
    mutable std::vector<platform::Vec3> markers_;
    mutable int64_t markersFrame_ = kLongAgo;
    mutable const platform::Scene* markersScene_ = nullptr;
    PotionPilot potions_;
    HazardWatch hazards_;

    static constexpr int64_t kLongAgo = -1000000;
};

const char* ModeName(Autopilot::Mode mode);

}  // namespace es::app
