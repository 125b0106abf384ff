#include "app/Autopilot.h"

#include <cmath>

#include "abilities/AttackButton.h"
#include "abilities/Controll.h"
#include "abilities/Levitate.h"
#include "abilities/MineExplosionSpawn.h"
#include "abilities/MineFly.h"
#include "abilities/MineScript.h"
#include "abilities/StaffScript.h"
#include "abilities/StaffScriptBall.h"
#include "app/BossSpells.h"
#include "combat/ManaScript.h"
#include "economy/Crystalgiver.h"
#include "economy/Gold.h"
#include "economy/GoldSpawnerHealth.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PlatformerController.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"

namespace es::app {

using platform::GameObject;
using platform::Scene;
using platform::Vec3;

namespace {
// Tags looked over every frame.
const platform::KnownName kMineTag("Mine");
const platform::KnownName kMoneyTag("Money");
}  // namespace

const char* ModeName(Autopilot::Mode mode) {
    switch (mode) {
        case Autopilot::Mode::None:
            return "none";
        case Autopilot::Mode::Idle:
            return "idle";
        case Autopilot::Mode::Approach:
            return "approach";
        case Autopilot::Mode::Fight:
            return "fight";
        case Autopilot::Mode::Retreat:
            return "retreat";
        case Autopilot::Mode::Revive:
            return "revive";
        case Autopilot::Mode::GameOver:
            return "game over";
        case Autopilot::Mode::Dodge:
            return "dodge";
    }
    return "?";
}

Autopilot::Autopilot(AutopilotLayout layout, AutopilotTuning tuning)
    : layout_(std::move(layout)), tuning_(tuning) {}

Autopilot::~Autopilot() {
    LetGoOfEverything();
}

void Autopilot::Bind(Scene& scene) {
    scene_ = &scene;
    // Panels start hidden, so look them up whether or not they are shown.
    auto find = [&](const std::string& path) { return scene.FindAnyByPath(path); };
    heroine_ = find(layout_.heroine);
    controller_ = platform::FindComponentOn<platform::PlatformerController>(heroine_.get());
    feet_ = heroine_ ? heroine_->FindChild("GroundCheck") : nullptr;
    left_ = find(layout_.left);
    right_ = find(layout_.right);
    jump_ = find(layout_.jump);
    strike_ = find(layout_.strike);
    fireball_ = find(layout_.fireball);
    rain_ = find(layout_.rain);
    dive_ = find(layout_.dive);
    mine_ = find(layout_.mine);
    levitation_ = find(layout_.levitation);
    control_ = find(layout_.control);
    mana_ = platform::FindComponentOn<game::ManaScript>(heroine_.get());
    fireballCaster_ = platform::FindComponentOn<game::StaffScriptBall>(heroine_.get());
    rainCaster_ = platform::FindComponentOn<game::StaffScript>(heroine_.get());
    diveCaster_ = platform::FindComponentOn<game::AttackButton>(heroine_.get());
    mineCaster_ = platform::FindComponentOn<game::MineScript>(heroine_.get());
    levitationCaster_ = platform::FindComponentOn<game::Levitate>(heroine_.get());
    controlCaster_ = platform::FindComponentOn<game::Controll>(heroine_.get());
    healthBar_ = platform::FindComponentOn<platform::Slider>(find(layout_.healthBar));
    gameOver_ = find(layout_.gameOverPanel);
    newBattle_ = find(layout_.newBattle);
    revivePanel_ = find(layout_.revivePanel);
    reviveButton_ = find(layout_.reviveButton);
    doubleCrystals_ = find(layout_.doubleCrystals);
    restingPlace_ = nullptr;
    loot_ = {};
    groundMask_ = platform::PhysicsLayers::GetMask({layout_.groundLayer});

    // Whatever was held belonged to the old scene's buttons.
    heldDir_ = 0;
    mode_ = Mode::None;
    lastStrike_ = kLongAgo;
    lastJump_ = kLongAgo;
    lastCast_ = kLongAgo;
    gameOverFrames_ = 0;
    newBattlePressed_ = false;
    lastVideoPress_ = kLongAgo;
    stillFrames_ = 0;
    lastX_ = heroine_ ? heroine_->transform().position().x : 0.0f;
    potions_.Bind(scene);
}

void Autopilot::LetGoOfEverything() {
    Walk(0);
}

bool Autopilot::Click(GameObject* button) {
    ForgetMarkers();
    hazards_.Forget();
    return platform::ClickButton(button);
}

void Autopilot::Walk(int dir) {
    if (dir == heldDir_) return;
    ForgetMarkers();
    hazards_.Forget();
    if (heldDir_ < 0) platform::ReleaseButton(left_.get(), false);
    if (heldDir_ > 0) platform::ReleaseButton(right_.get(), false);
    heldDir_ = 0;
    if (dir == 0) return;
    // A button that is not there or not usable takes no press; try again next frame.
    if (platform::PressButton(dir < 0 ? left_.get() : right_.get())) {
        heldDir_ = dir;
        ++presses_.walks;
    }
}

void Autopilot::PressJump() {
    if (frame_ - lastJump_ < tuning_.jumpEvery) return;
    if (Click(jump_.get())) {
        lastJump_ = frame_;
        ++presses_.jumps;
    }
}

void Autopilot::PressStrike() {
    if (frame_ - lastStrike_ < tuning_.strikeEvery) return;
    if (Click(strike_.get())) {
        lastStrike_ = frame_;
        ++presses_.strikes;
    }
}

float Autopilot::Mana() const {
    const game::ManaScript* mana = mana_.get();
    return mana ? mana->currentmana : 0.0f;
}

const std::vector<Vec3>& Autopilot::EnemyMarkers(Scene& scene) const {
    if (markersFrame_ != frame_ || markersScene_ != &scene) {
        markers_.clear();
        for (const GameObject* marker : scene.FindGameObjectsWithTag(layout_.enemyTag))
            markers_.push_back(marker->transform().position());
        markersFrame_ = frame_;
        markersScene_ = &scene;
    }
    return markers_;
}

int Autopilot::EnemiesAround(Scene& scene, Vec3 at, float halfWidth, float height) const {
    int n = 0;
    for (const Vec3& p : EnemyMarkers(scene))
        if (std::fabs(p.x - at.x) <= halfWidth && std::fabs(p.y - at.y) <= height) ++n;
    return n;
}

bool Autopilot::CastAreaSpell(Scene& scene, Vec3 at, float mana, float health) {
    const int around = EnemiesAround(scene, at, tuning_.areaReach, tuning_.areaReach);
    if (around == 0) return false;
    // Control first: it is cheaper, and the enemies it takes fight the others for her,
    // so it waits until there are others near enough to fight (counted only when the
    // rest allows a cast).
    auto othersToFight = [&] {
        return EnemiesAround(scene, at, tuning_.controlFoesReach, tuning_.controlFoesReach) > around;
    };
    if (const game::Controll* control = controlCaster_.get();
        control && !control->cast && !control->LetAttack && mana >= control->manaToWaste &&
        around >= tuning_.controlCrowd && othersToFight() && Click(control_.get())) {
        ++presses_.controls;
        return true;
    }
    const game::Levitate* lift = levitationCaster_.get();
    if (!lift || lift->cast || lift->LetAttack || mana < lift->manaToWaste) return false;
    const platform::Button* controlButton = platform::FindComponentOn<platform::Button>(control_.get());
    const bool controlLocked = !controlButton || !controlButton->IsUsable();
    const bool beset = health < tuning_.lowHealth;
    if ((beset || (controlLocked && around >= tuning_.levitationCrowd)) && Click(levitation_.get())) {
        ++presses_.levitations;
        return true;
    }
    return false;
}

void Autopilot::Cast(Scene& scene, const GameObject& heroine, int facing, float health) {
    if (frame_ - lastCast_ < tuning_.castEvery) return;
    const Vec3 at = heroine.transform().position();
    const float mana = Mana();
    // The nearest enemy ahead, asked by the mine and the fireball: found once, as
    // nothing is pressed between the two questions.
    std::optional<Target> ahead;
    if (CastAreaSpell(scene, at, mana, health) || Dive(scene, at) || LayMine(scene, at, facing, ahead)) {
        lastCast_ = frame_;
        return;
    }
    // The rain first: it is dear, so it waits for a crowd under it.
    if (const game::StaffScript* rain = rainCaster_.get(); rain && !rain->cast && mana >= rain->manaToWaste) {
        const Vec3 under{at.x + static_cast<float>(facing) * tuning_.rainAhead, at.y, at.z};
        if (EnemiesAround(scene, under, tuning_.rainHalfWidth, 24.0f) >= tuning_.rainCrowd &&
            Click(rain_.get())) {
            lastCast_ = frame_;
            ++presses_.rains;
            return;
        }
    }
    const game::StaffScriptBall* ball = fireballCaster_.get();
    if (!ball || ball->cast || mana < ball->manaToWaste) return;
    const Target& target = NearestAhead(scene, at, facing, ahead);
    if (!target.found) return;
    const float dx = std::fabs(target.position.x - at.x);
    if (dx <= tuning_.reach || dx > tuning_.fireballRange) return;
    if (std::fabs(target.position.y - at.y) > tuning_.fireballHeight) return;
    if (Click(fireball_.get())) {
        lastCast_ = frame_;
        ++presses_.fireballs;
    }
}

bool Autopilot::WorthADive(Scene& scene, Vec3 at) const {
    const game::AttackButton* dive = diveCaster_.get();
    if (!dive || Mana() < dive->manaToWaste + tuning_.manaReserve) return false;
    return EnemiesAround(scene, at, tuning_.diveHalfWidth, tuning_.diveHeight) >= tuning_.diveCrowd;
}

bool Autopilot::Dive(Scene& scene, Vec3 at) {
    const game::AttackButton* dive = diveCaster_.get();
    if (!dive || Grounded() || !dive->AllowUse || Mana() < dive->manaToWaste) return false;
    // Counted below her only: the crowd she lands on.
    const Vec3 below{at.x, at.y - 0.5f * tuning_.diveHeight, at.z};
    if (EnemiesAround(scene, below, tuning_.diveHalfWidth, 0.5f * tuning_.diveHeight) < tuning_.diveCrowd)
        return false;
    if (!Click(dive_.get())) return false;
    ++presses_.dives;
    return true;
}

bool Autopilot::LayMine(Scene& scene, Vec3 at, int facing, std::optional<Target>& nearest) {
    const game::MineScript* mine = mineCaster_.get();
    if (!mine || mine->cast || mine->timeBtwShots > 0.0f || !Grounded()) return false;
    if (Mana() < mine->manaToWaste + tuning_.manaReserve) return false;
    const Target& ahead = NearestAhead(scene, at, facing, nearest);
    if (!ahead.found || std::fabs(ahead.position.y - at.y) > tuning_.fireballHeight) return false;
    const float dx = std::fabs(ahead.position.x - at.x);
    if (dx < tuning_.mineNear || dx > tuning_.mineFar) return false;
    // Where it would fall, and the mines of hers already lying about.
    const GameObject* point = mine->shotPoint.get();
    const float fallsAt = point ? point->transform().position().x : at.x;
    int lying = 0;
    for (const GameObject* m : scene.FindGameObjectsWithTag(kMineTag)) {
        if (!m->GetComponent<game::MineExplosionSpawn>() && !m->GetComponent<game::MineFly>()) continue;
        if (std::fabs(m->transform().position().x - fallsAt) < tuning_.mineSpacing) return false;
        if (++lying >= tuning_.mineLimit) return false;
    }
    if (!Click(mine_.get())) return false;
    ++presses_.mines;
    return true;
}

Autopilot::Target Autopilot::NearestEnemy(Scene& scene, Vec3 from, int side) const {
    Target best;
    for (const Vec3& p : EnemyMarkers(scene)) {
        float dx = p.x - from.x;
        if ((side > 0 && dx <= 0.0f) || (side < 0 && dx >= 0.0f)) continue;
        float dy = p.y - from.y;
        float d = std::sqrt(dx * dx + dy * dy);
        // The first of equally near enemies wins: the tag index keeps a stable order.
        if (!best.found || d < best.distance) {
            best.found = true;
            best.position = p;
            best.distance = d;
        }
    }
    return best;
}

const Autopilot::Target& Autopilot::NearestAhead(Scene& scene, Vec3 from, int side,
                                                 std::optional<Target>& found) const {
    if (!found) found = NearestEnemy(scene, from, side);
    return *found;
}

Autopilot::Target Autopilot::NearestLoot(Scene& scene, Vec3 from, bool mine) const {
    Target pickup, goldMine;
    loot_.Follow(scene.FindGameObjectsWithTag(kMoneyTag));
    for (auto* seen : loot_.entries()) {
        const GameObject* money = seen->object;
        // Flying pickups come to her by themselves.
        const bool resting = money->GetComponent(seen->memo.gold) || money->GetComponent(seen->memo.crystals);
        Target& slot = resting ? pickup : goldMine;
        if (!resting && !money->GetComponent(seen->memo.goldMine)) continue;
        Vec3 p = money->transform().position();
        float d = std::hypot(p.x - from.x, p.y - from.y);
        if (d > tuning_.lootDistance || (slot.found && d >= slot.distance)) continue;
        slot = {true, p, d, !resting};
    }
    if (pickup.found) return pickup;
    return mine ? goldMine : Target{};
}

float Autopilot::HealthShare() const {
    const platform::Slider* bar = healthBar_.get();
    return bar ? bar->normalizedValue() : 1.0f;
}

bool Autopilot::FacingRight(const GameObject& heroine) const {
    if (const platform::PlatformerController* c = controller_.get()) return c->facingRight;
    return heroine.transform().localScale().x >= 0.0f;
}

bool Autopilot::Grounded() const {
    const platform::PlatformerController* c = controller_.get();
    return !c || c->grounded;
}

Vec3 Autopilot::Feet(const GameObject& heroine) const {
    if (const GameObject* f = feet_.get()) return f->transform().position();
    return heroine.transform().position();
}

bool Autopilot::Blocked(Scene& scene, Vec3 from, int dir, float distance) const {
    if (dir == 0 || groundMask_ == 0) return false;
    platform::RaycastHit2D hit =
        scene.physics().Raycast(from.xy(), {static_cast<float>(dir), 0.0f}, distance, groundMask_, false);
    return static_cast<bool>(hit);
}

void Autopilot::Step(platform::Engine& engine) {
    Scene* scene = engine.scene();
    if (!scene) return;
    if (scene != scene_) Bind(*scene);
    ++frame_;

    // A video button that showed nothing stays usable: press again a little later.
    auto pressVideo = [&](GameObject* button, int& count) {
        if (frame_ - lastVideoPress_ < tuning_.videoRetryEvery) return;
        if (Click(button)) {
            lastVideoPress_ = frame_;
            ++count;
        }
    };

    // She has fallen and may come back: take the revive.
    if (GameObject* offer = revivePanel_.get(); offer && offer->activeInHierarchy()) {
        mode_ = Mode::Revive;
        LetGoOfEverything();
        pressVideo(reviveButton_.get(), presses_.revives);
        return;
    }

    // The run is over: double the crystals if that is offered, take in the panel
    // for a moment, then start a new battle.
    if (GameObject* panel = gameOver_.get(); panel && panel->activeInHierarchy()) {
        mode_ = Mode::GameOver;
        LetGoOfEverything();
        pressVideo(doubleCrystals_.get(), presses_.doubleCrystals);
        if (++gameOverFrames_ >= tuning_.gameOverWait && !newBattlePressed_ && Click(newBattle_.get())) {
            newBattlePressed_ = true;
            ++presses_.newBattles;
        }
        return;
    }
    gameOverFrames_ = 0;

    GameObject* heroine = heroine_.get();
    if (!heroine || !heroine->activeInHierarchy()) {
        mode_ = Mode::None;
        LetGoOfEverything();
        return;
    }

    const Vec3 at = heroine->transform().position();
    const bool facingRight = FacingRight(*heroine);
    const int facing = facingRight ? 1 : -1;
    const float health = HealthShare();
    const Target enemy = NearestEnemy(*scene, at);

    // The potions panel pauses the game: while it is open nothing else is pressed.
    const int potionPresses = potions_.presses();
    const bool onPotions = potions_.Step(at, health, EnemyMarkers(*scene));
    if (potions_.presses() != potionPresses) {  // a press runs game code
        ForgetMarkers();
        hazards_.Forget();
    }
    if (onPotions) {
        LetGoOfEverything();
        return;
    }

    int dir = 0;
    bool jump = false;
    bool strike = false;
    // Where her feet are, read once: nothing is pressed until she walks.
    std::optional<Vec3> feetAt;
    auto feet = [&] {
        if (!feetAt) feetAt = Feet(*heroine);
        return *feetAt;
    };

    if (!enemy.found || enemy.distance > tuning_.engageDistance) {
        mode_ = Mode::Idle;
        if (!restingPlace_ && !layout_.restingPlace.empty())
            restingPlace_ = scene->Find(layout_.restingPlace);
        if (const Target loot = NearestLoot(*scene, at, health >= tuning_.mineHealth); loot.found) {
            // Walk onto a pickup; stop short of the mine, face it and strike.
            const float dx = loot.position.x - at.x;
            const int toward = dx >= 0.0f ? 1 : -1;
            const float stopAt = loot.mine ? 0.6f * tuning_.reach : 1.0f;
            if (std::fabs(dx) > stopAt || (loot.mine && toward != facing && std::fabs(dx) > 3.0f))
                dir = toward;
            else if (loot.mine && std::fabs(loot.position.y - at.y) <= tuning_.verticalReach)
                strike = true;
        } else if (destination_) {
            const float dx = *destination_ - at.x;
            if (std::fabs(dx) > 1.0f) dir = dx > 0.0f ? 1 : -1;
        } else if (GameObject* rest = restingPlace_.get()) {
            float dx = rest->transform().position().x - at.x;
            if (std::fabs(dx) > tuning_.restRadius) dir = dx > 0.0f ? 1 : -1;
        }
    } else {
        const float dx = enemy.position.x - at.x;
        const float dy = enemy.position.y - at.y;
        const int toward = dx >= 0.0f ? 1 : -1;
        const bool inReachSideways = std::fabs(dx) <= tuning_.reach;
        const bool inReach = inReachSideways && std::fabs(dy) <= tuning_.verticalReach;
        // Asked only when she would back away (a ray and a search, answered from what they read).
        auto roomBehind = [&] {
            // Looked for at head height, so that a crate behind her does not count as a wall.
            const Vec3 head{at.x, feet().y + 16.0f, at.z};
            if (Blocked(*scene, head, -toward, tuning_.roomNeeded)) return false;
            const Target behind = NearestEnemy(*scene, at, -toward);
            return !(behind.found && std::fabs(behind.position.x - at.x) < tuning_.clearBehind);
        };

        // Backing away starts at low health with an enemy close, and goes on until
        // she has recovered, has shaken it off or has run out of room.
        const bool keepRetreating = mode_ == Mode::Retreat && health < tuning_.safeHealth &&
                                    enemy.distance < 2.0f * tuning_.dangerDistance;
        const bool startRetreating = health < tuning_.lowHealth && enemy.distance < tuning_.dangerDistance;
        // A boss's spell being cast over her, or burning where she stands: out of its reach first.
        const int escape = BossSpellEscape(*scene, at, tuning_.halfHeight, tuning_.spellMargin);
        if (escape != 0) {
            mode_ = Mode::Dodge;
            dir = escape;
        } else if ((keepRetreating || startRetreating) && roomBehind()) {
            mode_ = Mode::Retreat;
            dir = -toward;
        } else if (inReach) {
            mode_ = Mode::Fight;
            // The strike lands in front of her: turn first when the enemy is behind.
            // An enemy right on top of her is struck whichever way she faces.
            if (toward != facing && std::fabs(dx) > 3.0f)
                dir = toward;
            else
                strike = true;
        } else {
            mode_ = Mode::Approach;
            if (inReachSideways && dy > tuning_.hopHeight) {
                // It hovers or stands above her: hop at it and strike on the way up.
                jump = true;
                if (toward != facing && std::fabs(dx) > 3.0f) dir = toward;
            } else if (inReachSideways && dy < -tuning_.verticalReach) {
                // She stands above it: walk on, off the platform's edge.
                dir = facing;
            } else {
                dir = toward;
            }
        }
        // Whatever she is doing, an enemy in front and in reach gets the staff.
        if (inReach && (toward == facing || std::fabs(dx) <= 3.0f)) strike = true;
        // A crowd around her: up, and the dive comes down on it.
        if (mode_ != Mode::Retreat && WorthADive(*scene, at)) jump = true;
    }

    // An enemy blast going off beside her: out of its way, whatever else she meant to do.
    if (const int away = hazards_.WayOutOfBlast(*scene, at, tuning_.blastMargin); away != 0) {
        mode_ = Mode::Retreat;
        dir = away;
        jump = false;
    }
    // An enemy mine in her way: over it.
    const bool mineAhead =
        dir != 0 && Grounded() && hazards_.MineAhead(*scene, feet(), dir, 4.0f, tuning_.mineLook);
    if (mineAhead) jump = true;

    // Walking into something low: jump over it. Something as tall as she is
    // (a wall) is not worth a jump.
    if (dir != 0 && Grounded()) {
        const float feetY = feet().y;
        Vec3 knee{at.x, feetY + 3.0f, at.z};
        Vec3 head{at.x, feetY + 16.0f, at.z};
        float look = tuning_.obstacleLook + 4.0f;
        if (Blocked(*scene, knee, dir, look) && !Blocked(*scene, head, dir, look)) jump = true;
    }
    // Pressing on without getting anywhere: jump.
    if (dir != 0 && std::fabs(at.x - lastX_) < 0.01f) {
        if (++stillFrames_ >= tuning_.stuckFrames) {
            jump = true;
            stillFrames_ = 0;
        }
    } else {
        stillFrames_ = 0;
    }
    lastX_ = at.x;

    Walk(dir);
    if (jump && Grounded()) {
        PressJump();
        if (mineAhead && lastJump_ == frame_) hazards_.JumpedOverMine();
    }
    if (strike) PressStrike();
    Cast(*scene, *heroine, dir != 0 ? dir : facing, health);
}

}  // namespace es::app
