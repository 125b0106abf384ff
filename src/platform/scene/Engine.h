// The engine: the services every scene shares (store, random source, input,
// audio, scene manager, ...), the one global time scale, and the current scene.
//
// Services are looked up by type: engine.Get<Input>() returns the engine's Input,
// creating a default one on first use, so that each platform service lives in
// its own header and the engine does not have to know them all. Services that
// derive from EngineService also hear about frame starts, frame ends and scene
// changes.
#pragma once

#include <functional>
#include <memory>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/scene/Time.h"
#include "platform/services/Random.h"
#include "platform/store/ProgressStore.h"

namespace es::platform {

class Engine;
class Scene;

namespace detail {
/// A number for each service type, given on its first use (0, 1, 2, ...): an engine
/// keeps its services in a table by these numbers, so Get<T> is one indexed read
/// instead of a walk over the services comparing type names.
size_t NextServiceNumber();
template <class T>
size_t ServiceNumber() {
    static const size_t number = NextServiceNumber();
    return number;
}
}  // namespace detail

class EngineService {
  public:
    virtual ~EngineService() = default;
    /// Before step 1 of every frame (inputs are applied here).
    virtual void OnFrameStart(Engine&) {}
    /// After step 7 of every frame (a finished scene load replaces the scene here).
    virtual void OnFrameEnd(Engine&) {}
    /// Just before the current scene is torn down for another.
    virtual void OnSceneChanging(Engine&) {}
};

class Engine {
  public:
    Engine(std::unique_ptr<ProgressStore> store, std::unique_ptr<Random> random);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    ProgressStore& store() { return *store_; }
    Random& random() { return *random_; }
    void SetRandom(std::unique_ptr<Random> random) { random_ = std::move(random); }
    void SetStore(std::unique_ptr<ProgressStore> store) { store_ = std::move(store); }

    const Time& time() const { return time_; }
    float timeScale() const { return time_.timeScale; }
    void SetTimeScale(float scale) { time_.timeScale = scale < 0.0f ? 0.0f : scale; }

    /// The service of type T, created on first use: with T(Engine&) when T has that
    /// constructor (services that need the engine), else with T's default constructor.
    template <class T>
    T& Get();
    /// Installs (or replaces) the service of type T.
    template <class T>
    T& Set(std::unique_ptr<T> service);

    Scene* scene() { return scene_.get(); }
    /// Replaces the current scene: the old one is torn down (its callbacks run), the
    /// store is flushed, and the new one is spawned (every Awake before any Start).
    void SetScene(std::unique_ptr<Scene> scene);
    /// Tears the current scene down and flushes the store (quit).
    void Shutdown();

    /// Runs one frame of `unscaledDeltaTime` real seconds.
    void RunFrame(float unscaledDeltaTime);

    /// The window reports that the player has looked away (true) or is back (false).
    /// Every report of a loss reaches the scene's behaviours (OnApplicationPause(true)),
    /// since the player may have resumed by hand since the last one, and then flushes the
    /// store: a phone may end a backgrounded app without another word. A return is
    /// passed on only when it changes the state; nothing resumes by itself.
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return applicationPaused_; }

  private:
    struct ServiceSlot {
        size_t number;  // detail::ServiceNumber of its type
        std::shared_ptr<void> object;
        EngineService* hooks;
    };
    void* FindService(size_t number) const {
        return number < serviceByNumber_.size() ? serviceByNumber_[number] : nullptr;
    }
    void AddService(size_t number, std::shared_ptr<void> object, EngineService* hooks);

    std::unique_ptr<ProgressStore> store_;
    bool applicationPaused_ = false;
    std::unique_ptr<Random> random_;
    Time time_;
    std::vector<ServiceSlot> services_;  // in order of creation (hooks run in this order)
    std::vector<void*> serviceByNumber_;  // each service's object by its type's number; null: none
    std::unique_ptr<Scene> scene_;
    std::vector<std::unique_ptr<Scene>> retired_;
};

template <class T>
T& Engine::Get() {
    if (void* p = FindService(detail::ServiceNumber<T>())) return *static_cast<T*>(p);
    if constexpr (std::is_constructible_v<T, Engine&>)
        return Set(std::make_unique<T>(*this));
    else
        return Set(std::make_unique<T>());
}

template <class T>
T& Engine::Set(std::unique_ptr<T> service) {
    T* raw = service.get();
    EngineService* hooks = nullptr;
    if constexpr (std::is_base_of_v<EngineService, T>) hooks = raw;
    AddService(detail::ServiceNumber<T>(), std::shared_ptr<void>(std::move(service)), hooks);
    return *raw;
}

}  // namespace es::platform
