#include "flow/BattleHud.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "combat/Damage.h"
#include "combat/EnemyHealth.h"
#include "combat/ManaScript.h"
#include "economy/CounterLabels.h"
#include "enemies/MobStatUpgrader.h"
#include "platform/scene/Scene.h"
#include "progress/StoreKeys.h"
#include "spawning/Spawner.h"

namespace es::game {

ES_REGISTER(BattleHud)

namespace {

const platform::KnownName kAliveTag("Alive");

int Whole(float v) {
    return RoundedWhole(std::max(v, 0.0f));
}

}  // namespace

void BattleHud::Describe(platform::TypeBuilder& t) {
    t.Field("health", &BattleHud::health)
        .Field("mana", &BattleHud::mana)
        .Field("growth", &BattleHud::growth)
        .Field("HealthFigure", &BattleHud::HealthFigure)
        .Field("ManaFigure", &BattleHud::ManaFigure)
        .Field("KillsText", &BattleHud::KillsText)
        .Field("TimeText", &BattleHud::TimeText)
        .Field("WavesText", &BattleHud::WavesText)
        .Field("BestText", &BattleHud::BestText);
}

std::string BattleHud::FormatClock(float seconds) {
    const int s = static_cast<int>(std::floor(std::max(seconds, 0.0f)));
    auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    if (s >= 3600) return std::to_string(s / 3600) + ":" + two(s / 60 % 60) + ":" + two(s % 60);
    return std::to_string(s / 60) + ":" + two(s % 60);
}

void BattleHud::Start() {
    // A walk of the scene's trees rather than a search by type, whose list would
    // come fresh from the heap in the first frame of every battle.
    for (const platform::GameObject* root : scene().roots()) WatchSpawners(*root);
    best = keys::Score.Get(store(), 0.0f);
    Show();
}

void BattleHud::WatchSpawners(const platform::GameObject& object) {
    for (const auto& c : object.components())
        if (auto* spawner = platform::ComponentAs<WaveSpawner>(c.get()); spawner && spawner->IsLive())
            clocks_.push_back({spawner, spawner->Timer});
    for (const platform::GameObject* child : object.children()) WatchSpawners(*child);
}

void BattleHud::Update() {
    const Damage* heroine = health.get();
    if (heroine && !heroine->killed) survived += time().deltaTime;
    CountKills();
    CountWaves();
    if (const MobStatUpgrader* g = growth.get()) best = std::max(best, g->NewScore);
    best = std::max(best, keys::Score.Get(store(), 0.0f));
    Show();
}

void BattleHud::CountKills() {
    // New enemies are looked for only when the number of live markers changed.
    const std::vector<platform::GameObject*>& alive = scene().FindGameObjectsWithTag(kAliveTag);
    if (alive.size() != lastAlive_) {
        lastAlive_ = alive.size();
        for (const platform::GameObject* marker : alive) {
            EnemyHealth* enemy = marker->GetComponentInParent<EnemyHealth>();
            if (!enemy || enemy->dead || !trackedKeys_.insert(enemy).second) continue;
            tracked_.push_back({enemy, enemy});
        }
    }
    // An enemy counts once its death has begun; one that leaves otherwise is dropped.
    std::erase_if(tracked_, [&](const Tracked& t) {
        const EnemyHealth* enemy = t.health.get();
        if (enemy && !enemy->dead) return false;
        if (enemy) ++kills;
        trackedKeys_.erase(t.key);
        return true;
    });
}

void BattleHud::CountWaves() {
    // Releasing a wave sets a spawner's clock back by its interval; otherwise it only runs forward.
    for (Clock& clock : clocks_) {
        const WaveSpawner* spawner = clock.spawner.get();
        if (!spawner) continue;
        if (spawner->Timer < clock.lastTimer) ++waves;
        clock.lastTimer = spawner->Timer;
    }
}

void BattleHud::Show() {
    // Labels change only when their figure does: the text cache renders each once,
    // and the text itself is written only then.
    auto set = [](const platform::Ref<platform::Text>& label, int value, int& shown, auto text) {
        if (value == shown) return;
        shown = value;
        if (platform::Text* t = label.get()) t->text = text();
    };
    set(KillsText, kills, shownKills_, [&] { return std::to_string(kills); });
    const int seconds = static_cast<int>(std::floor(survived));
    set(TimeText, seconds, shownSeconds_, [&] { return FormatClock(survived); });
    set(WavesText, waves, shownWaves_, [&] { return std::to_string(waves); });
    const int wholeBest = Whole(best);
    set(BestText, wholeBest, shownBest_, [&] { return std::to_string(wholeBest); });
    if (const Damage* d = health.get()) {
        const int now = Whole(d->currenthealth);
        const int max = Whole(d->maxhealth);
        if (now != shownHealth_[0] || max != shownHealth_[1]) {
            shownHealth_[0] = now;
            shownHealth_[1] = max;
            if (platform::Text* t = HealthFigure.get())
                t->text = std::to_string(now) + " / " + std::to_string(max);
        }
    }
    if (const ManaScript* m = mana.get()) {
        const int now = Whole(m->currentmana);
        const int max = Whole(m->maxmana);
        if (now != shownMana_[0] || max != shownMana_[1]) {
            shownMana_[0] = now;
            shownMana_[1] = max;
            if (platform::Text* t = ManaFigure.get())
                t->text = std::to_string(now) + " / " + std::to_string(max);
        }
    }
}

}  // namespace es::game
