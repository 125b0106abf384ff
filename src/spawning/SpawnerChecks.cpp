/*
 * Checks the spawners and boss templates of the game's assets and returns its findings as lines of
 * text. CheckSpawnerAssets goes through the asset roots and gives each a Checker, which tests a
 * template as a possible boss and walks a scene's root object by object. Whatever a Checker finds
 * goes through Problem into one list shared by the whole run. Nothing stops at the first finding,
 * so one object can add several lines.
 */
#include "spawning/SpawnerChecks.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "combat/EnemyHealth.h"
#include "enemies/BossAttackCastTrigger.h"
#include "flow/FadeIn.h"
#include "flow/FadeOut.h"
#include "platform/data/AssetDb.h"
#include "platform/data/AssetWalk.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "spawning/BossSpawner.h"
#include "spawning/LayerSpawner.h"
#include "spawning/TimeSpawner.h"

namespace es::game {

namespace fs = std::filesystem;
using platform::GameObject;

namespace {

bool AnyTagged(const GameObject& go, const char* tag) {
    return platform::AnyInTree(go, [&](const GameObject& g) { return g.CompareTag(tag); });
}

// Serves a single asset root. It keeps references to the scratch scene and to the result list, so
// both must outlive it.
class Checker {
  public:
    Checker(std::string file, platform::Scene& scratch, std::vector<std::string>& out)
        : file_(std::move(file)), scratch_(scratch), out_(out) {}

    void Walk(GameObject& go) {
        CheckObject(go);
        for (GameObject* child : go.children()) Walk(*child);
    }

    /// A boss template: what its fight and the lair's rolls rely on.
    void CheckBoss(GameObject& root) {
        const auto* health = root.GetComponent<EnemyHealth>();
        // A set BossSound is what marks a template as a boss here; an ordinary enemy, or a
        // template without EnemyHealth, passes without a word.
        if (!health || !health->BossSound) return;
        // The two marker tests form one chain: if no object has the tag, only that is reported,
        // and the reference is compared only when a tagged object exists.
        if (!AnyTagged(root, BossSpawner::kBossTag)) {
            Problem(root, "EnemyHealth",
                    "a boss with no object tagged \"BossMark\": a boss lair's rolls would bring more of them "
                    "however many live");
        } else if (const GameObject* mark = health->DarkKnightMark.get();
                   !mark || !mark->CompareTag(BossSpawner::kBossTag)) {
            Problem(
                root, "EnemyHealth",
                "DarkKnightMark is not its \"BossMark\" object: the marker would outlive the boss until its "
                "body is cleared away");
        }
        const GameObject* caster = root.FindChild("BossCast");
        const auto* cast = caster ? caster->GetComponent<BossAttackCastTrigger>() : nullptr;
        // The order of the branches guards the pointers: cast is set only if caster was found, so
        // the later branches may use both.
        if (!cast) {
            Problem(root, "EnemyHealth",
                    "a boss without a child \"BossCast\" carrying BossAttackCastTrigger");
        } else if (!cast->BossAttack) {
            Problem(*caster, "BossAttackCastTrigger", "BossAttack is not set: the cast shows no spell");
        } else if (cast->BossAttack->activeSelf()) {
            Problem(*caster, "BossAttackCastTrigger",
                    "its BossAttack is active from the start: the spell burns all the time");
        }
    }

  private:
    void Problem(const GameObject& go, const std::string& component, const std::string& what) {
        out_.push_back(file_ + ": object \"" + go.Path() + "\", component " + component + ": " + what);
    }

    void CheckObject(GameObject& go) {
        if (const auto* s = go.GetComponent<BossSpawner>()) CheckLair(go, *s);
        if (const auto* s = go.GetComponent<TimeSpawner>()) {
            // Written as a negated comparison so that a NaN period is reported as well as zero and
            // negative ones.
            if (!(s->mobSpawnTime > 0.0f))
                Problem(go, "TimeSpawner",
                        "mobSpawnTime is not above 0: it would create its template every frame");
            // With a period of 0 only the spawner's fixed 0.1 s gap would be left between two
            // bosses.
            if (!(s->bossSpawnTime > 0.0f))
                Problem(go, "TimeSpawner",
                        "bossSpawnTime is not above 0: it would create a boss every 0.1 s");
            if (!s->coinSprayerPf)
                Problem(go, "TimeSpawner", "coinSprayerPf is not set: its short cycle creates nothing");
            // The template is dereferenced only in the else branch, after it is known to be set.
            if (!s->Boss)
                Problem(go, "TimeSpawner", "Boss is not set: its long cycle creates nothing");
            else
                CheckBossTemplate(go, "TimeSpawner", *s->Boss);
        }
        if (const auto* s = go.GetComponent<LayerSpawner>()) {
            Region(go, "LayerSpawner", go.GetComponent<platform::Collider2D>());
            if (const GameObject* layer = s->LayerToSpawn.get()) {
                // One missing fade is enough for a report, because leaving and entering the zone
                // need different components.
                if (!layer->GetComponent<FadeIn>() || !layer->GetComponent<FadeOut>())
                    Problem(go, "LayerSpawner",
                            "LayerToSpawn \"" + layer->Path() +
                                "\" needs both a FadeIn and a FadeOut to fade out and back in");
            } else {
                Problem(go, "LayerSpawner", "LayerToSpawn is not set: the zone fades nothing");
            }
        }
    }

    void CheckLair(GameObject& go, const BossSpawner& s) {
        if (!s.Boss)
            Problem(go, "BossSpawner", "Boss is not set: the lair opens on nothing");
        else
            CheckBossTemplate(go, "BossSpawner", *s.Boss);
        if (!s.SpawnPoint) Problem(go, "BossSpawner", "SpawnPoint is not set: no boss can be created");
        const platform::Collider2D* col = s.col.get();
        if (!col) {
            Problem(go, "BossSpawner", "col is not set: the entry region is never removed");
        } else if (&col->gameObject() != &go) {
            // Compares the owning objects by address, so a collider on a child or a parent counts
            // as foreign too.
            Problem(go, "BossSpawner",
                    "col is not the spawner's own collider: the heroine's entry is never heard");
        }
        // Looks at the collider found on the object itself, not at the col field, so a lair with a
        // wrong col still has its real entry region tested.
        Region(go, "BossSpawner", go.GetComponent<platform::Collider2D>());
    }

    void Region(const GameObject& go, const char* component, const platform::Collider2D* collider) {
        if (!collider)
            Problem(go, component, "no collider on the object: the heroine never enters it");
        else if (!collider->isTrigger)
            Problem(go, component, "its collider is not a trigger: it stops her instead");
    }

    void CheckBossTemplate(const GameObject& go, const char* component, const platform::Template& boss) {
        // A template's tags can only be read from built objects, so it is built into the scratch
        // scene first. If the build yields nothing, no problem is added here.
        GameObject* root = boss.Build(scratch_);
        if (!root) return;
        // The finding is filed under the spawner that refers to the boss, so one unmarked boss
        // used by three spawners gives three lines.
        if (!AnyTagged(*root, BossSpawner::kBossTag))
            Problem(go, component,
                    "its boss \"" + boss.name() +
                        "\" carries no object tagged \"BossMark\": the rolls never see it alive");
    }

    std::string file_;
    platform::Scene& scratch_;
    std::vector<std::string>& out_;
};

}  // namespace

std::vector<std::string> CheckSpawnerAssets(const fs::path& assetsDir) {
    std::vector<std::string> problems;
    platform::ForEachAssetRoot(assetsDir, [&](const platform::AssetRoot& a) {
        // A new Checker per root keeps the file name and scratch scene matched to the object under
        // test, while problems gathers the lines of all roots.
        Checker checker(a.file, a.scratch, problems);
        // A template may be a boss; what a scene holds is walked whole.
        if (a.fromTemplate)
            checker.CheckBoss(a.root);
        else
            checker.Walk(a.root);
    });
    return problems;
}

}  // namespace es::game
