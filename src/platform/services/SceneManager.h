// Scenes by build index: the app or a test supplies the factory that builds a
// scene for an index (from assets/scenes/build.json in the game), and the
// scene loader asks for a scene asynchronously so that it can show progress.
//
// Timeline of LoadSceneAsync(i) asked during frame F (any step of it):
//   at the call      progress 0,    isDone false
//   end of frame F   progress 0.45  (the scene file is being read)
//   end of F+1       progress 0.9   (the scene is built, dormant, and waits to activate)
//   end of F+2       still 0.9: frame F+2 is the first to see it, and its picture
//                    (a full bar, 100%) must reach the screen before the scene goes
//   end of F+3       activation, when allowSceneActivation: progress 1, isDone true,
//                    and Engine::SetScene replaces the scene (the old one's OnDisable
//                    and OnDestroy run, the store is flushed, every Awake/OnEnable of
//                    the new one runs; its Starts run at step 1 of frame F+4).
// A stepwise routine polling the handle in step 5 therefore sees 0, 0.45, 0.9, 0.9
// in frames F to F+3, and is gone with its scene in F+4; the window draws each of
// those frames. While activation is held back, progress stays at 0.9 (and the scene
// activates at the first frame end after it is allowed). The time scale is the
// engine's and survives.
//
// LoadScene(i) replaces the scene at the end of the current frame. At most one
// scene activates per frame; several loads in flight activate in the order asked.
// A scene that cannot be built is reported to the DebugLog; its handle reports
// failed() and never becomes done, and the current scene stays.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"

namespace es::platform {

class Scene;

/// The handle of an asynchronous scene load.
class AsyncOperation {
  public:
    /// 0 .. 0.9 while loading; 0.9 while waiting to activate; 1 once done.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    int buildIndex() const { return buildIndex_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    /// When false, a loaded scene waits at progress 0.9 until it is set again.
    bool allowSceneActivation = true;

  private:
    friend class SceneManager;
    int buildIndex_ = -1;
    int stage_ = 0;             // 0 asked, 1 reading, 2 built, 3 done
    bool shownLoaded_ = false;  // a whole frame has run (and been drawn) at 0.9
    bool immediate_ = false;
    float progress_ = 0.0f;
    bool done_ = false;
    std::string error_;
    std::unique_ptr<Scene> built_;
};

class SceneManager : public EngineService {
  public:
    using SceneFactory = std::function<std::unique_ptr<Scene>(Engine&, int buildIndex)>;

    static constexpr float kReadingProgress = 0.45f;
    static constexpr float kLoadedProgress = 0.9f;

    explicit SceneManager(Engine& engine);
    ~SceneManager() override;

    /// How scenes are built. The factory returns null (or throws) for an index it does not know.
    void SetFactory(SceneFactory factory) { factory_ = std::move(factory); }
    bool hasFactory() const { return static_cast<bool>(factory_); }

    /// Starts loading the scene `buildIndex` (see the timeline above).
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    /// Replaces the scene with `buildIndex` at the end of this frame.
    void LoadScene(int buildIndex);
    /// Builds and switches to the scene now (start-up and tools, outside a frame).
    /// Returns what went wrong, or empty.
    std::string OpenScene(int buildIndex);

    /// Build index of the current scene; -1 with no scene.
    int activeSceneIndex() const;
    /// Loads asked for and not yet done or failed.
    size_t pendingLoads() const { return loads_.size(); }

    void OnFrameEnd(Engine& engine) override;

  private:
    std::unique_ptr<Scene> Build(int buildIndex, std::string& error);
    void Fail(AsyncOperation& op, std::string error);

    Engine& engine_;
    SceneFactory factory_;
    std::vector<std::shared_ptr<AsyncOperation>> loads_;
};

}  // namespace es::platform
