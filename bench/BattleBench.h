// The battle as the benchmarks run it: the battle scene loaded from its files,
// its wave spawners stopped, and a chosen number of knights and bats from the
// enemy templates placed around the heroine, far enough away that every one of
// them is still chasing her when the measured frames end. Nothing is born and
// nothing dies in that window, so every frame does the same kind of work.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/AssetDb.h"
#include "platform/Collider2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/PhysicsLayers.h"
#include "platform/ProgressStore.h"
#include "platform/Random.h"
#include "platform/Rigidbody2D.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "spawning/Spawner.h"

namespace es::bench {

using namespace es::platform;

inline constexpr float kFrameSeconds = 1.0f / 60.0f;
/// The battle's place in the build table.
inline constexpr int kBattleBuildIndex = 1;

/// The melee knight and the bat the battle's waves are made of; the first of
/// each list that exists is used, so the benchmarks run on whatever the
/// assets hold.
inline std::vector<std::string> EnemyTemplateNames(AssetDb& db) {
    const std::vector<std::vector<std::string>> wanted = {
        {"enemies/SimpleKnight", "enemies/Knight"},
        {"enemies/BatSimple", "enemies/Bat"},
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
    /// Nearest and farthest horizontal start distance from the heroine. Enemies
    /// give chase from 150 and stop at 20; at 15 units/s one that starts at 100
    /// is still walking after 5 s.
    float nearest = 100.0f;
    float farthest = 145.0f;
    uint64_t seed = 1;
};

class Battle {
  public:
    explicit Battle(const BattleSetup& setup) {
        engine_ =
            std::make_unique<Engine>(ProgressStore::InMemory(), std::make_unique<SeededRandom>(setup.seed));
        SceneLoader loader(*engine_);
        SceneLoadResult loaded = loader.LoadBuildIndex(kBattleBuildIndex);
        if (!loaded.ok()) Fail("the battle scene does not load", loaded.errors);
        engine_->SetScene(std::move(loaded.scene));
        Scene& scene = *engine_->scene();
        if (!scene.Find("Character")) BuildArena(scene);
        // The waves would change the enemy count under the measurement.
        for (auto* spawner : scene.FindObjectsOfType<game::WaveSpawner>()) spawner->SetEnabled(false);
        heroine_ = scene.Find("Character");
        if (!heroine_) Fail("the battle scene has no \"Character\"");

        AssetDb& db = engine_->Get<AssetDb>();
        templateNames_ = EnemyTemplateNames(db);
        if (templateNames_.empty()) Fail("no enemy template found under " + db.templatesDir().string());
        std::vector<TemplateRef> templates;
        for (const std::string& name : templateNames_) {
            auto result = db.LoadTemplate(name);
            if (!result.templ) Fail("template " + name + " does not load", result.errors);
            templates.push_back(result.templ);
        }

        // Spread evenly over the band on both sides (a low-discrepancy walk, the
        // same for every count), knights on the ground, bats in the air.
        const Vec3 at = heroine_->transform().position();
        const double golden = 0.6180339887498949;
        for (int i = 0; i < setup.enemies; ++i) {
            size_t kind = static_cast<size_t>(i) % templates.size();
            double u = std::fmod(0.5 + golden * i, 1.0);
            float dx = setup.nearest + static_cast<float>(u) * (setup.farthest - setup.nearest);
            float side = (i / static_cast<int>(templates.size())) % 2 == 0 ? 1.0f : -1.0f;
            float dy = kind == 0 ? 0.0f : 12.0f + 20.0f * static_cast<float>(std::fmod(u * 7.0, 1.0));
            GameObject* e = scene.Instantiate(templates[kind], {at.x + side * dx, at.y + dy, 0.0f}, {});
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

    /// Enemies still alive (not destroyed) and within `reach` of the heroine.
    int CountWithin(float reach) const {
        Vec3 at = heroine_->transform().position();
        int n = 0;
        for (GameObject* e : enemies_)
            if (Distance(e->transform().position(), at) <= reach) ++n;
        return n;
    }

  private:
    // Until the battle scene holds its level: a floor and a heroine body built in code.
    static void BuildArena(Scene& scene) {
        std::fprintf(stderr,
                     "bench: the battle scene has no heroine yet; using a floor and a body built in code\n");
        GameObject* ground = scene.CreateObject("Ground");
        ground->SetLayer(PhysicsLayers::NameToLayer("Ground"));
        ground->transform().SetPosition({342.0f, -10.0f, 0.0f});
        ground->AddComponent<BoxCollider2D>()->size = {1100.0f, 20.0f, 0.0f};
        GameObject* hero = scene.CreateObject("Character");
        hero->SetTag("Player");
        hero->SetLayer(PhysicsLayers::NameToLayer("Player"));
        hero->transform().SetPosition({300.0f, 9.0f, 0.0f});
        auto* rb = hero->AddComponent<Rigidbody2D>();
        rb->gravityScale = 30.0f;
        rb->constraints = RigidbodyConstraints2D::FreezeRotation;
        hero->AddComponent<BoxCollider2D>()->size = {10.0f, 16.0f, 0.0f};
        scene.SpawnAll();
    }

    std::unique_ptr<Engine> engine_;
    GameObject* heroine_ = nullptr;
    std::vector<GameObject*> enemies_;
    std::vector<std::string> templateNames_;
};

}  // namespace es::bench
