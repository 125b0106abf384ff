/*
 * Derives battle figures by watching the scene: each look compares enemies, spawner clocks and the
 * heroine with what the previous look remembered, and counts the changes. Kills and waves are
 * counted before the heroine is examined, so a death seen in the same look is recorded with both
 * up to date. Entering another scene drops whatever pointed into the old one but keeps the totals,
 * so they add up over several battles. Report takes a last look, then writes either a few progress
 * figures or the full `battle` object, adding what the store, the combat log and the autopilot
 * hold.
 */
#include "app/BattleReport.h"

#include <algorithm>
#include <cmath>

#include "app/Autopilot.h"
#include "combat/CombatLog.h"
#include "combat/Damage.h"
#include "combat/EnemyHealth.h"
#include "enemies/EnemyWalk.h"
#include "enemies/MobStatUpgrader.h"
#include "flow/RewardedVideoOLD.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "progress/StoreKeys.h"
#include "spawning/Spawner.h"

namespace es::app {

namespace {

/// The marker every living enemy carries; its owner holds the enemy's health.
const platform::KnownName kAliveTag("Alive");

// The scale sets the decimals kept: 12.34567 at scale 1000 becomes 12346 / 1000 = 12.346.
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

// Measures the first life only; a negative start or death time means it has not happened yet. A
// start at 2.0 and a first death at 65.5 give 63.5; without a death the time runs to the latest
// look.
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
    // Set before the counting below, because CountWaves stamps its timeline entries with it.
    lastSeen_ = engine.time().time;
    // Runs before FindNewEnemies so that the key of an enemy that is gone is released first; a new
    // enemy at the same address would otherwise pass for one already followed.
    CountKillsAndLosses();
    WatchSpellsOnEnemies();
    FindNewEnemies(*scene);
    CountWaves();
    WatchHeroine(engine);
    money_.Observe();
    if (const game::MobStatUpgrader* growth = growth_.get())
        lastScore_ = std::max(lastScore_, growth->NewScore);
}

void BattleReport::EnterScene(platform::Engine& engine, platform::Scene& scene) {
    scene_ = &scene;
    // Enemies still alive here stay in the created count but are not added to the killed count.
    tracked_.clear();
    trackedKeys_.clear();
    markers_ = {};
    ++dropped_;
    clocks_.clear();
    // The flags are cleared with the scene so that a death, revive or doubled reward in the new
    // one registers as a fresh change.
    heroineDown_ = false;
    money_.EnterScene(scene);
    revivedSeen_ = false;
    doubledSeen_ = false;
    doubling_ = scene.FindComponent<game::RewardedVideoOLD>("RewardHost");
    heroine_ = scene.FindComponent<game::Damage>("Character");
    growth_ = scene.FindComponent<game::MobStatUpgrader>("Canvas");
    // Only a scene with a heroine and spawn points counts as a battle.
    for (game::WaveSpawner* spawner : scene.FindObjectsOfType<game::WaveSpawner>()) {
        // Starts from the spawner's present clock and counts, so the first comparison sees only
        // what changes from here on.
        Clock clock{spawner, spawner->Timer};
        SeeCounts(clock, *spawner);
        clocks_.push_back(clock);
    }
    // Leaving here keeps the start time unset, so time spent in a scene without a heroine before
    // the first battle is not counted as survived.
    if (!heroine_) return;
    ++battles_;
    // Start time, level and difficulty are fixed by the first battle and stay put when later ones
    // begin.
    if (runStart_ < 0.0) {
        runStart_ = engine.time().time;
        startLevel_ = game::keys::lvl.Get(engine.store(), 0);
        // As the spawners and the growth read it: "Fatal" wins over "Painful".
        const platform::ProgressStore& store = engine.store();
        difficulty_ = game::keys::Fatal.Get(store, 0) == 1     ? "fatal"
                      : game::keys::Painful.Get(store, 0) == 1 ? "painful"
                                                               : "normal";
    }
}

void BattleReport::CountKillsAndLosses() {
    // An enemy counts as killed once its death sequence has run. One that leaves
    // the scene in another way (the scene ends) is simply no longer followed.
    std::erase_if(tracked_, [&](const Tracked& t) {
        const game::EnemyHealth* health = t.health.get();
        // False keeps the enemy on the list. A null health means its object has gone without a
        // death being seen, so it is dropped below with no kill credited.
        if (health && !health->dead) return false;
        if (health) {
            ++kinds_[t.kind].killed;
            if (t.boss) ++bossesKilled_;
            experience_ += health->exp;
        }
        // The key is stored apart from the reference because the reference may already be null at
        // this point.
        trackedKeys_.erase(t.key);
        // Outdates what every marker remembers, so that FindNewEnemies checks each one against the
        // key set again.
        ++dropped_;
        return true;
    });
}

void BattleReport::WatchSpellsOnEnemies() {
    for (Tracked& t : tracked_) {
        const game::EnemyHealth* health = t.health.get();
        const game::EnemyWalk* walk = health ? health->gameObject().GetComponent(t.walk) : nullptr;
        if (!walk) continue;
        // Counts the moment the flag turns on, not the looks it lasts: off, on, on, off, on adds
        // 2. The same enemy can therefore count more than once.
        if (walk->InControll && !t.controlled) ++enemiesControlled_;
        if (walk->Levitated && !t.lifted) ++enemiesLifted_;
        t.controlled = walk->InControll;
        t.lifted = walk->Levitated;
    }
}

void BattleReport::FindNewEnemies(platform::Scene& scene) {
    markers_.Follow(scene.FindGameObjectsWithTag(kAliveTag));
    for (auto* marker : markers_.entries()) {
        game::EnemyHealth* health = marker->object->GetComponentInParent(marker->memo.health);
        // An enemy already dead when its marker is first seen is counted neither as created nor as
        // killed.
        if (!health || health->dead) continue;
        // Followed when this marker was last asked, and no enemy has been let go since.
        if (health == marker->memo.followed && marker->memo.droppedAt == dropped_) continue;
        marker->memo.followed = health;
        marker->memo.droppedAt = dropped_;
        // Insertion fails for an enemy already followed, including one reached through a second
        // marker, so it is counted as created once.
        if (!trackedKeys_.insert(health).second) continue;
        const std::string& kind = health->gameObject().name();
        // Having a boss sound is what marks an enemy as a boss. The flag is copied here, as is the
        // name, so both are at hand when the kill is counted.
        tracked_.push_back({health, health, kind, health->BossSound, false, false, {}});
        ++kinds_[kind].created;
        if (health->BossSound) ++bossesMet_;
    }
}

void BattleReport::SeeCounts(Clock& clock, const game::WaveSpawner& spawner) {
    const int counts[5] = {spawner.Spawn1Times, spawner.Spawn2Times, spawner.Spawn3Times, spawner.Spawn4Times,
                           spawner.Spawn5Times};
    std::copy(std::begin(counts), std::end(counts), clock.counts);
}

void BattleReport::CountWaves() {
    // Releasing a wave sets a spawner's clock back by its interval; otherwise the
    // clock only ever runs forward.
    for (Clock& clock : clocks_) {
        const game::WaveSpawner* spawner = clock.spawner.get();
        if (!spawner) continue;
        // A clock going from 9.9 to 0.1 is one released wave. A spawner adds at most one wave per
        // look, however far its clock fell.
        if (spawner->Timer < clock.lastTimer) {
            ++waves_;
            // The kind whose count went down; the endless last kind counts nothing.
            int kind = 6;
            const int now[5] = {spawner->Spawn1Times, spawner->Spawn2Times, spawner->Spawn3Times,
                                spawner->Spawn4Times, spawner->Spawn5Times};
            for (int k = 0; k < 5; ++k) {
                // Counts going from 0, 2, 0, 0, 0 to 0, 1, 0, 0, 0 differ at index 1, so the kind
                // is 2; if none fell, the 6 stands.
                if (now[k] < clock.counts[k]) {
                    kind = k + 1;
                    break;
                }
            }
            timeline_.push_back({lastSeen_ - runStart_, spawner->gameObject().name(), kind});
        }
        // Refreshed whether or not a wave came, since the next look must compare with this one.
        clock.lastTimer = spawner->Timer;
        SeeCounts(clock, *spawner);
    }
}

void BattleReport::WatchHeroine(platform::Engine& engine) {
    const game::Damage* heroine = heroine_.get();
    if (!heroine) return;
    const bool down = heroine->killed;
    // Only the change from up to down counts, so lying dead over many looks is one death, and
    // dying again after a revive is another.
    if (down && !heroineDown_) {
        ++deaths_;
        deathTimes_.push_back(engine.time().time - runStart_);
        if (firstDeath_ < 0.0) {
            firstDeath_ = engine.time().time;
            // Waves and kills are copied at the first death because the running totals keep
            // growing after a revive or in a new battle.
            wavesAtFirstDeath_ = waves_;
            killsAtFirstDeath_ = killed();
        }
    }
    heroineDown_ = down;
    if (heroine->revived && !revivedSeen_) ++revives_;
    revivedSeen_ = heroine->revived;
    if (const game::RewardedVideoOLD* doubling = doubling_.get()) {
        if (doubling->reward && !doubledSeen_) ++doubledRewards_;
        doubledSeen_ = doubling->reward;
    }
}

void BattleReport::Report(platform::Engine& engine, nlohmann::ordered_json& summary, bool final) {
    // Brings the figures up to the present frame. If that frame was already observed, the enemies,
    // clocks and heroine show no change and nothing is counted twice.
    Observe(engine);
    if (battles_ == 0) return;  // not a battle: nothing to say
    const platform::ProgressStore& store = engine.store();
    const int level = game::keys::lvl.Get(store, 0);
    // Progress figures go straight into the summary, while the final ones are nested under
    // `battle`.
    if (!final) {
        summary["waves"] = waves_;
        summary["killed"] = killed();
        summary["level"] = level;
        summary["deaths"] = deaths_;
        summary["revives"] = revives_;
        return;
    }
    nlohmann::ordered_json battle;
    battle["survivedSeconds"] = Rounded(survivedSeconds(), 1000.0);
    battle["wavesSurvived"] = wavesSurvived();
    battle["killsBeforeFirstDeath"] = killsBeforeFirstDeath();
    battle["deaths"] = deaths_;
    battle["revives"] = revives_;
    battle["doubledRewards"] = doubledRewards_;
    battle["battles"] = battles_;
    battle["waves"] = waves_;
    battle["enemiesCreated"] = created();
    battle["enemiesKilled"] = killed();
    battle["bossesMet"] = bossesMet_;
    battle["bossesKilled"] = bossesKilled_;
    nlohmann::ordered_json byKind = nlohmann::ordered_json::object();
    for (const auto& [kind, count] : kinds_)
        byKind[kind] = {{"created", count.created}, {"killed", count.killed}};
    battle["byKind"] = std::move(byKind);
    battle["experience"] = Rounded(experience_, 100.0);
    battle["startLevel"] = startLevel_;
    // This is the level in the store now, whereas `startLevel` was read when the first battle
    // began.
    battle["level"] = level;
    battle["currentExp"] = Rounded(game::keys::currentExp.Get(store, 0.0f), 100.0);
    // What the level-ups left to spend on the attribute screen.
    battle["attributePoints"] = game::keys::lvlpoints.Get(store, 0);
    // The perks the battle was fought with, and the feature points left unspent.
    nlohmann::ordered_json perks = nlohmann::ordered_json::array();
    for (const game::IntKey* perk : game::PerkFlags())
        if (game::PerkOwned(perk->Get(store, 0))) perks.push_back(perk->name());
    battle["perks"] = std::move(perks);
    battle["featurePoints"] = game::keys::FeaturePoints.Get(store, 0);
    // The highest score observed during the run; `bestScore` is the one kept in the store.
    battle["score"] = Rounded(lastScore_, 100.0);
    battle["bestScore"] = Rounded(game::keys::Score.Get(store, 0.0f), 100.0);
    money_.AddTo(battle);
    battle["difficulty"] = difficulty_;
    nlohmann::ordered_json deaths = nlohmann::ordered_json::array();
    for (double t : deathTimes_) deaths.push_back(Rounded(t, 1000.0));
    battle["deathTimes"] = std::move(deaths);
    nlohmann::ordered_json timeline = nlohmann::ordered_json::array();
    for (const Wave& w : timeline_)
        timeline.push_back({{"at", Rounded(w.at, 1000.0)}, {"spawner", w.spawner}, {"kind", w.kind}});
    battle["waveTimeline"] = std::move(timeline);
    // What each kind of the heroine's damage did: spells cast, hits, health taken.
    const game::CombatLog& log = engine.Get<game::CombatLog>();
    nlohmann::ordered_json byDamage = nlohmann::ordered_json::object();
    // The index is cast to the enum, so the damage kinds must be numbered from 0 without gaps.
    for (size_t i = 0; i < game::CombatLog::kKinds; ++i) {
        const auto kind = static_cast<game::DamageKind>(i);
        const game::CombatLog::Tally& t = log.of(kind);
        // Strikes are listed even at zero, and without a casts figure; another kind appears only
        // after a cast or a hit.
        if (kind != game::DamageKind::Strike && t.casts == 0 && t.hits == 0) continue;
        nlohmann::ordered_json entry;
        if (kind != game::DamageKind::Strike) entry["casts"] = t.casts;
        entry["hits"] = t.hits;
        entry["kills"] = t.kills;
        entry["damage"] = Rounded(t.damage, 100.0);
        if (t.dodged > 0) entry["dodged"] = t.dodged;
        byDamage[game::CombatLog::Name(kind)] = std::move(entry);
    }
    battle["damage"] = std::move(byDamage);
    battle["spellDamage"] = Rounded(log.SpellDamage(), 100.0);
    // Mind control: the casts, the enemies it took, and what they did to the others.
    const game::CombatLog::Tally& controlled = log.of(game::DamageKind::Controlled);
    // The number of enemies taken comes from watching their flags, the other figures from the
    // combat log. This entry is written even when all of them are zero.
    battle["mindControl"] = {{"casts", controlled.casts},
                             {"enemiesControlled", enemiesControlled_},
                             {"hits", controlled.hits},
                             {"kills", controlled.kills},
                             {"damage", Rounded(controlled.damage, 100.0)}};
    battle["enemiesLifted"] = enemiesLifted_;
    nlohmann::ordered_json taken = nlohmann::ordered_json::object();
    for (const auto& [kind, t] : log.taken())
        taken[kind] = {{"hits", t.hits}, {"damage", Rounded(t.damage, 100.0)}};
    battle["damageTaken"] = std::move(taken);
    // Without a pilot attached the entry is left out entirely, which tells such a battle from one
    // where the pilot pressed nothing.
    if (pilot_) {
        const Autopilot::Presses& p = pilot_->presses();
        battle["autopilot"] = {{"strikes", p.strikes},
                               {"fireballs", p.fireballs},
                               {"rains", p.rains},
                               {"dives", p.dives},
                               {"mines", p.mines},
                               {"levitations", p.levitations},
                               {"controls", p.controls},
                               {"jumps", p.jumps},
                               {"walks", p.walks},
                               {"newBattles", p.newBattles},
                               {"potionsPanelOpened", pilot_->potions().opened},
                               {"revivePresses", p.revives},
                               {"doubleCrystalsPresses", p.doubleCrystals},
                               {"minesJumped", pilot_->hazards().minesJumped},
                               {"blastsFled", pilot_->hazards().blastsFled}};
    }
    summary["battle"] = std::move(battle);
}

}  // namespace es::app
