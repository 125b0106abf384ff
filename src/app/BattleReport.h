// What a headless battle came to: how long the heroine lasted, the waves that
// came, the enemies of each kind that entered and fell, the experience and
// levels she gained, the score, her deaths, her revives and the battles whose
// crystals a video doubled. It watches the scene between
// frames (reading, never changing anything) and carries on across the new
// battles started from the game-over panel, so that one run of `emberstaff sim`
// sums up everything that happened in it.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/ListFollower.h"
#include "app/MoneyWatch.h"
#include "platform/core/BlockPool.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace es::platform {
class Engine;
class Scene;
}  // namespace es::platform

namespace es::game {
class EnemyHealth;
class EnemyWalk;
class Damage;
class MobStatUpgrader;
class RewardedVideoOLD;
class WaveSpawner;
}  // namespace es::game

namespace es::app {

class Autopilot;

class BattleReport {
  public:
    struct KindCount {
        int created = 0;
        int killed = 0;
    };

    /// Looks at the scene as the last frame left it; call it between frames
    /// (before each one, and once more at the end).
    void Observe(platform::Engine& engine);
    /// Adds the battle's figures to `summary`: short ones for a progress line,
    /// the whole report (under "battle") for the final summary.
    void Report(platform::Engine& engine, nlohmann::ordered_json& summary, bool final);
    /// The pilot whose presses the final summary lists (optional, not owned).
    void SetPilot(const Autopilot* pilot) { pilot_ = pilot; }

    /// Battle scenes seen (the first one and every new battle after a death).
    int battles() const { return battles_; }
    int waves() const { return waves_; }
    int deaths() const { return deaths_; }
    /// Deaths she came back from by the revive offer.
    int revives() const { return revives_; }
    /// Battles whose crystals the double-crystals video doubled.
    int doubledRewards() const { return doubledRewards_; }
    int created() const;
    int killed() const;
    /// Per enemy kind (the name of the enemy's object), in name order.
    const std::map<std::string, KindCount>& kinds() const { return kinds_; }
    /// Experience the kills gave the heroine.
    double experience() const { return experience_; }
    /// Game seconds from the start of the run to the heroine's first death; the
    /// whole run while she has not died.
    double survivedSeconds() const;
    int startLevel() const { return startLevel_; }
    /// Waves she outlived in her first life: every wave that came before the next
    /// one arrived with her still standing (all of them while she has not died).
    int wavesSurvived() const;
    /// Kills before her first death (all of them while she has not died).
    int killsBeforeFirstDeath() const { return firstDeath_ >= 0.0 ? killsAtFirstDeath_ : killed(); }
    /// Bosses that came into the battle, and those she felled (over the run).
    int bossesMet() const { return bossesMet_; }
    int bossesKilled() const { return bossesKilled_; }
    /// Enemies that came under the heroine's mind control (each time it took them),
    /// and that her levitation lifted.
    int enemiesControlled() const { return enemiesControlled_; }
    int enemiesLifted() const { return enemiesLifted_; }
    /// Gold, crystals and potions over the run.
    const MoneyWatch& money() const { return money_; }

  private:
    struct Tracked {
        platform::Ref<game::EnemyHealth> health;
        const game::EnemyHealth* key = nullptr;
        std::string kind;
        bool boss = false;
        bool controlled = false;  ///< under mind control when last seen
        bool lifted = false;      ///< levitated when last seen
        /// Where its EnemyWalk was found: the spells are read off it every frame.
        platform::ComponentMemo<game::EnemyWalk> walk;
    };
    struct Clock {
        platform::Ref<game::WaveSpawner> spawner;
        float lastTimer = 0.0f;
        int counts[5] = {};  ///< the kinds' remaining waves as last seen
    };
    struct Wave {
        double at;  ///< game seconds from the start of the run
        std::string spawner;
        int kind;  ///< 1 to 6
    };

    void EnterScene(platform::Engine& engine, platform::Scene& scene);
    void CountKillsAndLosses();
    /// Control and levitation taking hold of the followed enemies.
    void WatchSpellsOnEnemies();
    void FindNewEnemies(platform::Scene& scene);
    void CountWaves();
    static void SeeCounts(Clock& clock, const game::WaveSpawner& spawner);
    void WatchHeroine(platform::Engine& engine);

    const platform::Scene* scene_ = nullptr;
    std::vector<Tracked> tracked_;
    // In pooled memory: an enemy born or killed takes nothing from the heap.
    std::unordered_set<const game::EnemyHealth*, std::hash<const game::EnemyHealth*>,
                       std::equal_to<const game::EnemyHealth*>,
                       platform::PoolAllocator<const game::EnemyHealth*>>
        trackedKeys_;
    std::vector<Clock> clocks_;
    // The enemies' markers as last looked over, each with where its enemy's health
    // was found above it (a marker whose chain has not changed is not searched
    // again), and the followed enemy it led to then, with the count of enemies let
    // go at that time: while none has been let go since, that one is still followed.
    struct MarkerSeen {
        platform::InParentMemo<game::EnemyHealth> health;
        const game::EnemyHealth* followed = nullptr;
        uint64_t droppedAt = 0;
    };
    ListFollower<MarkerSeen> markers_;
    uint64_t dropped_ = 0;  ///< enemies no longer followed, over the run
    platform::Ref<game::Damage> heroine_;
    platform::Ref<game::MobStatUpgrader> growth_;
    bool heroineDown_ = false;
    bool revivedSeen_ = false;
    platform::Ref<game::RewardedVideoOLD> doubling_;
    bool doubledSeen_ = false;

    std::map<std::string, KindCount> kinds_;
    int battles_ = 0;
    int waves_ = 0;
    int deaths_ = 0;
    int revives_ = 0;
    int doubledRewards_ = 0;
    int bossesMet_ = 0;
    int bossesKilled_ = 0;
    int enemiesControlled_ = 0;
    int enemiesLifted_ = 0;
    double experience_ = 0.0;
    double runStart_ = -1.0;
    double lastSeen_ = 0.0;
    double firstDeath_ = -1.0;
    int wavesAtFirstDeath_ = 0;
    int killsAtFirstDeath_ = 0;
    int startLevel_ = 0;
    std::string difficulty_ = "normal";
    std::vector<double> deathTimes_;
    std::vector<Wave> timeline_;
    float lastScore_ = 0.0f;
    const Autopilot* pilot_ = nullptr;
    MoneyWatch money_;
};

}  // namespace es::app
