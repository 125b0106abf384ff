// A headless engine for tests: in-memory store, scripted random values, a scene
// to build in code, and frames of a chosen length.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/store/ProgressStore.h"
#include "platform/services/Random.h"
#include "platform/scene/Scene.h"

namespace es::test {

class TestWorld {
  public:
    static constexpr float kFrame = 1.0f / 60.0f;

    TestWorld() : TestWorld(platform::ProgressStore::InMemory()) {}
    explicit TestWorld(std::unique_ptr<platform::ProgressStore> store) {
        auto random = std::make_unique<platform::ScriptedRandom>();
        random_ = random.get();
        engine_ = std::make_unique<platform::Engine>(std::move(store), std::move(random));
        engine_->SetScene(std::make_unique<platform::Scene>(*engine_, "test"));
    }

    platform::Engine& engine() { return *engine_; }
    platform::Scene& scene() { return *engine_->scene(); }
    platform::ProgressStore& store() { return engine_->store(); }
    /// The scripted random source: values are handed out in order.
    platform::ScriptedRandom& random() { return *random_; }
    void Script(std::vector<float> values) { random_->Set(std::move(values)); }

    /// A dormant object; it comes to life at the next Step (or with Spawn).
    platform::GameObject* Create(std::string name, platform::GameObject* parent = nullptr) {
        return scene().CreateObject(std::move(name), parent);
    }
    void Spawn(platform::GameObject* root) { scene().Spawn(root); }

    /// Runs `frames` frames of `dt` real seconds each.
    void Step(int frames = 1, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) engine_->RunFrame(dt);
    }
    /// Runs frames of `dt` until `seconds` of real time have passed.
    void StepSeconds(float seconds, float dt = kFrame) {
        int frames = static_cast<int>(seconds / dt + 0.5f);
        Step(frames, dt);
    }

  private:
    std::unique_ptr<platform::Engine> engine_;
    platform::ScriptedRandom* random_ = nullptr;
};

}  // namespace es::test
