#include "app/BattleReport.h"

#include <algorithm>
#include <cmath>

#include "app/Autopilot.h"
#include "combat/Damage.h"
#include "combat/EnemyHealth.h"
#include "enemies/MobStatUpgrader.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "progress/StoreKeys.h"
#include "spawning/Spawner.h"

namespace es::app {

namespace {

/// The marker every living enemy carries; its owner holds the enemy's health.
constexpr const char* kAliveTag = "Alive";

double Rounded(double value, double scale) {
    // Dividing by a power of ten gives the double nearest the decimal, which prints short.
    return std::round(value * scale) / scale;
}

}  // namespace

int BattleReport::created() const {
    int n = 0;
    for (const auto& [kind, count] : kinds_) n += count.created;
    return n;
}

int BattleReport::killed() const {
    int n = 0;
    for (const auto& [kind, count] : kinds_) n += count.killed;
    return n;
}

double BattleReport::survivedSeconds() const {
    if (runStart_ < 0.0) return 0.0;
    return (firstDeath_ >= 0.0 ? firstDeath_ : lastSeen_) - runStart_;
}

int BattleReport::wavesSurvived() const {
    if (firstDeath_ < 0.0) return waves_;
    // The last wave before her death is the one that got her.
    return std::max(0, wavesAtFirstDeath_ - 1);
}

void BattleReport::Observe(platform::Engine& engine) {
    platform::Scene* scene = engine.scene();
    if (!scene) return;
    if (scene != scene_) EnterScene(engine, *scene);
    lastSeen_ = engine.time().time;
    CountKillsAndLosses();
    FindNewEnemies(*scene);
    CountWaves();
    WatchHeroine(engine);
    money_.Observe();
    if (const game::MobStatUpgrader* growth = growth_.get())
        lastScore_ = std::max(lastScore_, growth->NewScore);
}

void BattleReport::EnterScene(platform::Engine& engine, platform::Scene& scene) {
    scene_ = &scene;
    tracked_.clear();
    trackedKeys_.clear();
    clocks_.clear();
    heroineDown_ = false;
    money_.EnterScene(scene);
    heroine_ = scene.FindComponent<game::Damage>("Character");
    growth_ = scene.FindComponent<game::MobStatUpgrader>("Canvas");
    // Only a scene with a heroine and spawn points counts as a battle.
    for (game::WaveSpawner* spawner : scene.FindObjectsOfType<game::WaveSpawner>())
        clocks_.push_back({spawner, spawner->Timer});
    if (!heroine_) return;
    ++battles_;
    if (runStart_ < 0.0) {
        runStart_ = engine.time().time;
        startLevel_ = game::keys::lvl.Get(engine.store(), 0);
    }
}

void BattleReport::CountKillsAndLosses() {
    // An enemy counts as killed once its death sequence has run. One that leaves
    // the scene in another way (the scene ends) is simply no longer followed.
    std::erase_if(tracked_, [&](const Tracked& t) {
        const game::EnemyHealth* health = t.health.get();
        if (health && !health->dead) return false;
        if (health) {
            ++kinds_[t.kind].killed;
            experience_ += health->exp;
        }
        trackedKeys_.erase(t.key);
        return true;
    });
}

void BattleReport::FindNewEnemies(platform::Scene& scene) {
    for (const platform::GameObject* marker : scene.FindGameObjectsWithTag(kAliveTag)) {
        game::EnemyHealth* health = marker->GetComponentInParent<game::EnemyHealth>();
        if (!health || health->dead || trackedKeys_.contains(health)) continue;
        trackedKeys_.insert(health);
        const std::string& kind = health->gameObject().name();
        tracked_.push_back({health, health, kind});
        ++kinds_[kind].created;
    }
}

void BattleReport::CountWaves() {
    // Releasing a wave sets a spawner's clock back by its interval; otherwise the
    // clock only ever runs forward.
    for (Clock& clock : clocks_) {
        const game::WaveSpawner* spawner = clock.spawner.get();
        if (!spawner) continue;
        if (spawner->Timer < clock.lastTimer) ++waves_;
        clock.lastTimer = spawner->Timer;
    }
}

void BattleReport::WatchHeroine(platform::Engine& engine) {
    const game::Damage* heroine = heroine_.get();
    if (!heroine) return;
    const bool down = heroine->killed;
    if (down && !heroineDown_) {
        ++deaths_;
        if (firstDeath_ < 0.0) {
            firstDeath_ = engine.time().time;
            wavesAtFirstDeath_ = waves_;
            killsAtFirstDeath_ = killed();
        }
    }
    heroineDown_ = down;
}

void BattleReport::Report(platform::Engine& engine, nlohmann::ordered_json& summary, bool final) {
    Observe(engine);
    if (battles_ == 0) return;  // not a battle: nothing to say
    const platform::ProgressStore& store = engine.store();
    const int level = game::keys::lvl.Get(store, 0);
    if (!final) {
        summary["waves"] = waves_;
        summary["killed"] = killed();
        summary["level"] = level;
        summary["deaths"] = deaths_;
        return;
    }
    nlohmann::ordered_json battle;
    battle["survivedSeconds"] = Rounded(survivedSeconds(), 1000.0);
    battle["wavesSurvived"] = wavesSurvived();
    battle["killsBeforeFirstDeath"] = killsBeforeFirstDeath();
    battle["deaths"] = deaths_;
    battle["battles"] = battles_;
    battle["waves"] = waves_;
    battle["enemiesCreated"] = created();
    battle["enemiesKilled"] = killed();
    nlohmann::ordered_json byKind = nlohmann::ordered_json::object();
    for (const auto& [kind, count] : kinds_)
        byKind[kind] = {{"created", count.created}, {"killed", count.killed}};
    battle["byKind"] = std::move(byKind);
    battle["experience"] = Rounded(experience_, 100.0);
    battle["startLevel"] = startLevel_;
    battle["level"] = level;
    battle["currentExp"] = Rounded(game::keys::currentExp.Get(store, 0.0f), 100.0);
    // What the level-ups left to spend on the attribute screen.
    battle["attributePoints"] = game::keys::lvlpoints.Get(store, 0);
    battle["score"] = Rounded(lastScore_, 100.0);
    battle["bestScore"] = Rounded(game::keys::Score.Get(store, 0.0f), 100.0);
    money_.AddTo(battle);
    if (pilot_) {
        const Autopilot::Presses& p = pilot_->presses();
        battle["autopilot"] = {{"strikes", p.strikes},
                               {"jumps", p.jumps},
                               {"walks", p.walks},
                               {"newBattles", p.newBattles},
                               {"potionsPanelOpened", pilot_->potions().opened}};
    }
    summary["battle"] = std::move(battle);
}

}  // namespace es::app
