// The battle as the benchmarks run it: the battle scene loaded from its files,
// its wave spawners stopped, and a chosen number of knights and bats from the
// enemy templates placed around the heroine, far enough away that every one of
// them is still chasing her when the measured frames end. Nothing is born and
// nothing dies in that window, so every frame does the same kind of work.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/AssetDb.h"
#include "platform/data/SceneLoader.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/services/Random.h"
#include "platform/store/ProgressStore.h"
#include "progress/StoreKeys.h"
#include "spawning/Spawner.h"

namespace es::bench {

using namespace es::platform;

inline constexpr float kFrameSeconds = 1.0f / 60.0f;
/// The battle's place in the build table.
inline constexpr int kBattleBuildIndex = 1;

/// The melee knight and the bat of the battle's waves (the first of each list
/// that exists is used).
inline std::vector<std::string> EnemyTemplateNames(AssetDb& db) {
    const std::vector<std::vector<std::string>> wanted = {
        {"enemies/SimpleKnight"},
        {"enemies/BatSimple", "enemies/SimpleBat"},
    };
    std::vector<std::string> names;
    for (const auto& choices : wanted) {
        for (const std::string& name : choices) {
            if (std::filesystem::exists(db.TemplateFile(name))) {
                names.push_back(name);
                break;
            }
        }
    }
    return names;
}

/// Fails the program loudly: a benchmark of a scene that did not load measures nothing.
[[noreturn]] inline void Fail(const std::string& what, const std::vector<std::string>& problems = {}) {
    std::fprintf(stderr, "bench: %s\n", what.c_str());
    for (const std::string& p : problems) std::fprintf(stderr, "  %s\n", p.c_str());
    std::exit(2);
}

struct BattleSetup {
    int enemies = 1000;
    /// No enemy starts nearer the heroine than this. The knights walk at 15
    /// units/s and the bats fly at 20, and both stop about 20 short of her: from
    /// 140 on, every one is still on its way after the 5.5 s of warm-up and
    /// measured frames, so none of them strikes her.
    float clearance = 140.0f;
    /// Bats fly between these heights above the heroine's feet level.
    float batLow = 12.0f;
    float batHigh = 92.0f;
    uint64_t seed = 1;
    /// The floor between the walls is made this many times as wide (the walls
    /// moved out, the ground widened), so that more enemies can be placed at the
    /// same density as fewer on the authored floor.
    float floorScale = 1.0f;
    /// Keeps the battle's wave spawners running (real play); off, the enemy
    /// count stays what the bench placed.
    bool waves = false;
    /// Plays on "Fatal", the hardest difficulty (the most enemies).
    bool fatal = false;
};

class Battle {
  public:
    explicit Battle(const BattleSetup& setup) {
        engine_ =
            std::make_unique<Engine>(ProgressStore::InMemory(), std::make_unique<SeededRandom>(setup.seed));
        if (setup.fatal) game::keys::Fatal.Set(engine_->store(), 1);
        SceneLoader loader(*engine_);
        SceneLoadResult loaded = loader.LoadBuildIndex(kBattleBuildIndex);
        if (!loaded.ok()) Fail("the battle scene does not load", loaded.errors);
        engine_->SetScene(std::move(loaded.scene));
        Scene& scene = *engine_->scene();
        // The waves would change the enemy count under the measurement.
        if (!setup.waves)
            for (auto* spawner : scene.FindObjectsOfType<game::WaveSpawner>()) spawner->SetEnabled(false);
        heroine_ = scene.Find("Character");
        if (!heroine_) Fail("the battle scene has no \"Character\"");
        if (setup.floorScale > 1.0f) WidenFloor(scene, setup.floorScale);

        AssetDb& db = engine_->Get<AssetDb>();
        templateNames_ = EnemyTemplateNames(db);
        if (templateNames_.empty()) Fail("no enemy template found under " + db.templatesDir().string());
        std::vector<TemplateRef> templates;
        for (const std::string& name : templateNames_) {
            auto result = db.LoadTemplate(name);
            if (!result.templ) Fail("template " + name + " does not load", result.errors);
            templates.push_back(result.templ);
        }

        // Spread as evenly as the level allows, so that they overlap as little
        // as it can hold them: over the floor between the walls on both sides of
        // the heroine (a low-discrepancy walk, the same for every count),
        // knights on the ground, bats through the air above it.
        const Vec3 at = heroine_->transform().position();
        const float left = InnerEdge(scene, "Level/WallLeft", +1.0f, at.x - 450.0f);
        const float right = InnerEdge(scene, "Level/WallRight", -1.0f, at.x + 450.0f);
        const float gapLeft = at.x - setup.clearance, gapRight = at.x + setup.clearance;
        const float spanLeft = std::max(0.0f, gapLeft - left), spanRight = std::max(0.0f, right - gapRight);
        if (spanLeft + spanRight <= 0.0f) Fail("the level has no floor far enough from the heroine");
        for (int i = 0; i < setup.enemies; ++i) {
            size_t kind = static_cast<size_t>(i) % templates.size();
            // The R2 sequence: evenly spread in two dimensions.
            float u = static_cast<float>(std::fmod(0.5 + 0.7548776662466927 * i, 1.0));
            float v = static_cast<float>(std::fmod(0.5 + 0.5698402909980532 * i, 1.0));
            float along = u * (spanLeft + spanRight);
            float x = along < spanLeft ? left + along : gapRight + (along - spanLeft);
            float y = at.y + (kind == 0 ? 0.0f : setup.batLow + v * (setup.batHigh - setup.batLow));
            GameObject* e = scene.Instantiate(templates[kind], {x, y, 0.0f}, {});
            if (!e) Fail("template " + templateNames_[kind] + " built nothing");
            enemies_.push_back(e);
        }
    }

    ~Battle() {
        // Last-made first: each object then leaves the end of the scene's name and
        // tag lists, which keeps tearing down 100 000 objects from taking seconds.
        for (auto it = enemies_.rbegin(); it != enemies_.rend(); ++it) engine_->scene()->Destroy(*it);
        Frame();
    }
    Battle(const Battle&) = delete;
    Battle& operator=(const Battle&) = delete;

    Engine& engine() { return *engine_; }
    Scene& scene() { return *engine_->scene(); }
    GameObject& heroine() { return *heroine_; }
    const std::vector<GameObject*>& enemies() const { return enemies_; }
    const std::vector<std::string>& templateNames() const { return templateNames_; }

    void Frame() { engine_->RunFrame(kFrameSeconds); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    /// Enemies farther than `reach` from the heroine.
    int CountBeyond(float reach) const {
        Vec3 at = heroine_->transform().position();
        int n = 0;
        for (GameObject* e : enemies_)
            if (Distance(e->transform().position(), at) > reach) ++n;
        return n;
    }

  private:
    /// Moves the walls out and widens the ground under them by the colliders'
    /// offsets and sizes (moving their transforms would make them moving bodies).
    static void WidenFloor(Scene& scene, float factor) {
        GameObject* left = scene.Find("Level/WallLeft");
        GameObject* right = scene.Find("Level/WallRight");
        GameObject* ground = scene.Find("Level/Ground");
        auto* leftBox = left ? left->GetComponent<BoxCollider2D>() : nullptr;
        auto* rightBox = right ? right->GetComponent<BoxCollider2D>() : nullptr;
        auto* groundBox = ground ? ground->GetComponent<BoxCollider2D>() : nullptr;
        if (!leftBox || !rightBox || !groundBox) Fail("the level has no walls and ground to widen");
        const float span = right->transform().position().x - left->transform().position().x;
        const float extra = 0.5f * span * (factor - 1.0f);  // each side moves out this far
        leftBox->offset.x -= extra / left->transform().lossyScale().x;
        rightBox->offset.x += extra / right->transform().lossyScale().x;
        groundBox->size.x += 2.0f * extra / ground->transform().lossyScale().x;
    }

    /// The x of a wall's face towards the heroine (`towards` +1: its right face),
    /// with room for an enemy's half width; `fallback` when the level has no such wall.
    static float InnerEdge(Scene& scene, const char* path, float towards, float fallback) {
        GameObject* wall = scene.Find(path);
        auto* box = wall ? wall->GetComponent<BoxCollider2D>() : nullptr;
        if (!box) return fallback;
        const float scale = wall->transform().lossyScale().x;
        return wall->transform().position().x + box->offset.x * scale +
               towards * (0.5f * box->size.x * scale + 6.0f);
    }

    std::unique_ptr<Engine> engine_;
    GameObject* heroine_ = nullptr;
    std::vector<GameObject*> enemies_;
    std::vector<std::string> templateNames_;
};

}  // namespace es::bench
