// The battle's figures for the player, beside the bars and the score: the
// heroine's health and mana as numbers on their bars, and the run so far —
// enemies slain, time survived, waves released and the best score. It reads
// the battle and writes only its own labels; the score itself stays the enemy
// growth's (MobStatUpgrader).
#pragma once

#include <unordered_set>
#include <vector>

#include "platform/core/BlockPool.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

namespace es::game {

class Damage;
class ManaScript;
class EnemyHealth;
class WaveSpawner;
class MobStatUpgrader;

class BattleHud : public platform::Behaviour {
    ES_COMPONENT(BattleHud)

    platform::Ref<Damage> health;
    platform::Ref<ManaScript> mana;
    platform::Ref<MobStatUpgrader> growth;
    platform::Ref<platform::Text> HealthFigure;
    platform::Ref<platform::Text> ManaFigure;
    platform::Ref<platform::Text> KillsText;
    platform::Ref<platform::Text> TimeText;
    platform::Ref<platform::Text> WavesText;
    platform::Ref<platform::Text> BestText;

    // ---- the figures shown ----------------------------------------------------------
    int kills = 0;
    /// Scaled seconds the heroine has been alive in this battle.
    float survived = 0.0f;
    int waves = 0;
    float best = 0.0f;

    void Start() override;
    void Update() override;

    static void Describe(platform::TypeBuilder& t);

    /// "m:ss" (and "h:mm:ss" from an hour on).
    static std::string FormatClock(float seconds);

  private:
    void WatchSpawners(const platform::GameObject& object);
    void CountKills();
    void CountWaves();
    void Show();

    struct Clock {
        platform::Ref<WaveSpawner> spawner;
        float lastTimer = 0.0f;
    };
    // The lists too are pooled: a battle loaded again grows its HUD's lists in
    // the blocks the last battle's HUD gave back.
    std::vector<Clock, platform::PoolAllocator<Clock>> clocks_;
    struct Tracked {
        platform::Ref<EnemyHealth> health;
        const EnemyHealth* key = nullptr;
    };
    std::vector<Tracked, platform::PoolAllocator<Tracked>> tracked_;
    // In pooled memory: an enemy born or killed takes nothing from the heap.
    std::unordered_set<const EnemyHealth*, std::hash<const EnemyHealth*>, std::equal_to<const EnemyHealth*>,
                       platform::PoolAllocator<const EnemyHealth*>>
        trackedKeys_;
    size_t lastAlive_ = SIZE_MAX;
    int shownKills_ = -1;
    int shownSeconds_ = -1;
    int shownWaves_ = -1;
    int shownBest_ = -1;
    int shownHealth_[2] = {-1, -1};
    int shownMana_[2] = {-1, -1};
};

}  // namespace es::game
