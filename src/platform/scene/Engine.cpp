#include "platform/scene/Engine.h"

#include "platform/scene/Scene.h"

namespace es::platform {

Engine::Engine(std::unique_ptr<ProgressStore> store, std::unique_ptr<Random> random)
    : store_(store ? std::move(store) : ProgressStore::InMemory()),
      random_(random ? std::move(random) : std::make_unique<SeededRandom>(1)) {}

size_t detail::NextServiceNumber() {
    static size_t next = 0;
    return next++;
}

Engine::~Engine() {
    Shutdown();
    // Services go before the store, in reverse order of creation; one that is going
    // is no longer found (a Get from its destructor would make a new one, as before).
    while (!services_.empty()) {
        ServiceSlot last = std::move(services_.back());
        services_.pop_back();
        serviceByNumber_[last.number] = nullptr;
    }
}

void Engine::AddService(size_t number, std::shared_ptr<void> object, EngineService* hooks) {
    if (number >= serviceByNumber_.size()) serviceByNumber_.resize(number + 1, nullptr);
    serviceByNumber_[number] = object.get();
    for (auto& s : services_) {
        if (s.number == number) {
            std::shared_ptr<void> old = std::move(s.object);
            s.object = std::move(object);
            s.hooks = hooks;
            return;  // the replaced service goes here, after the new one is in place
        }
    }
    services_.push_back({number, std::move(object), hooks});
}

void Engine::SetScene(std::unique_ptr<Scene> scene) {
    for (size_t i = 0; i < services_.size(); ++i)
        if (services_[i].hooks) services_[i].hooks->OnSceneChanging(*this);
    if (scene_) {
        scene_->Clear();
        // The old scene may still be on the call stack (a change asked for from
        // inside its frame): keep it alive until the frame is over.
        retired_.push_back(std::move(scene_));
    }
    store_->Flush();
    scene_ = std::move(scene);
    if (scene_) scene_->SpawnAll();
}

void Engine::Shutdown() {
    if (scene_) {
        scene_->Clear();
        scene_.reset();
    }
    retired_.clear();
    if (store_) store_->Flush();
}

void Engine::SetApplicationPaused(bool paused) {
    const bool changed = paused != applicationPaused_;
    applicationPaused_ = paused;
    if ((paused || changed) && scene_) scene_->BroadcastApplicationPause(paused);
    if (paused && store_) store_->Flush();
}

void Engine::RunFrame(float unscaledDeltaTime) {
    if (unscaledDeltaTime < 0.0f) unscaledDeltaTime = 0.0f;
    time_.unscaledDeltaTime = unscaledDeltaTime;
    time_.deltaTime = unscaledDeltaTime * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += unscaledDeltaTime;
    ++time_.frameCount;
    for (size_t i = 0; i < services_.size(); ++i)
        if (services_[i].hooks) services_[i].hooks->OnFrameStart(*this);
    if (scene_) scene_->RunFrame(time_);
    for (size_t i = 0; i < services_.size(); ++i)
        if (services_[i].hooks) services_[i].hooks->OnFrameEnd(*this);
    retired_.clear();
    store_->Tick(unscaledDeltaTime);
}

}  // namespace es::platform
