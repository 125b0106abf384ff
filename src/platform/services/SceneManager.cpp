/*
 * Builds scenes by index through the supplied factory and hands them to the engine. A load request
 * only queues a handle shared with the caller; OnFrameEnd then moves each queued handle through
 * its stages, so progress shows between frames. OpenScene skips the queue and switches at once.
 * The factory must be set before a scene is built, or the load fails.
 */
#include "platform/services/SceneManager.h"

#include <exception>

#include "platform/scene/Scene.h"
#include "platform/services/Services.h"

namespace es::platform {

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}
SceneManager::~SceneManager() = default;

int SceneManager::activeSceneIndex() const {
    Scene* s = engine_.scene();
    return s ? s->buildIndex() : -1;
}

std::unique_ptr<Scene> SceneManager::Build(int buildIndex, std::string& error) {
    if (!factory_) {
        error = "no scene factory is set";
        return nullptr;
    }
    if (buildIndex < 0) {
        error = "build index " + std::to_string(buildIndex) + " is negative";
        return nullptr;
    }
    // A null result and a std::exception both end as a null scene with `error` filled, so callers
    // need to test only the pointer.
    try {
        std::unique_ptr<Scene> scene = factory_(engine_, buildIndex);
        if (!scene) error = "there is no scene with build index " + std::to_string(buildIndex);
        return scene;
    } catch (const std::exception& e) {
        error = "scene " + std::to_string(buildIndex) + " failed to load: " + e.what();
    }
    return nullptr;
}

void SceneManager::Fail(AsyncOperation& op, std::string error) {
    op.error_ = std::move(error);
    op.built_.reset();
    engine_.Get<DebugLog>().Error(op.error_);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex_ = buildIndex;
    loads_.push_back(op);
    return op;
}

void SceneManager::LoadScene(int buildIndex) {
    // The queue keeps the handle alive after this temporary goes. With immediate_ set, the stages
    // fall through in one OnFrameEnd.
    LoadSceneAsync(buildIndex)->immediate_ = true;
}

std::string SceneManager::OpenScene(int buildIndex) {
    std::string error;
    std::unique_ptr<Scene> scene = Build(buildIndex, error);
    if (!scene) {
        engine_.Get<DebugLog>().Error(error);
        return error;
    }
    engine_.SetScene(std::move(scene));
    return {};
}

void SceneManager::OnFrameEnd(Engine& engine) {
    if (loads_.empty()) return;
    // With LoadScene(2) and LoadScene(3) in one frame, 2 activates at this frame end; 3 is built
    // too but stops at stage 2 until the next one.
    bool activated = false;
    // SetScene may start new loads (an Awake that loads at once): walk by index.
    for (size_t i = 0; i < loads_.size(); ++i) {
        // A copy of the pointer, since a load queued during SetScene can reallocate loads_ and a
        // reference into it would dangle.
        std::shared_ptr<AsyncOperation> op = loads_[i];
        if (op->failed() || op->done_) continue;
        switch (op->stage_) {
            case 0:
                op->stage_ = 1;
                op->progress_ = kReadingProgress;
                if (!op->immediate_) break;
                [[fallthrough]];
            case 1: {
                std::string error;
                op->built_ = Build(op->buildIndex_, error);
                if (!op->built_) {
                    Fail(*op, std::move(error));
                    break;
                }
                op->stage_ = 2;
                op->progress_ = kLoadedProgress;
                if (!op->immediate_) break;
                [[fallthrough]];
            }
            case 2:
                // The frame that first reads 0.9 shows the full bar; it is drawn
                // after this frame end, so the new scene waits for the next one.
                if (!op->immediate_ && !op->shownLoaded_) {
                    op->shownLoaded_ = true;
                    break;
                }
                if (!op->allowSceneActivation || activated) break;
                // The handle reads done before SetScene runs, so code of the new scene that looks
                // at it sees the finished state.
                activated = true;
                op->stage_ = 3;
                op->progress_ = 1.0f;
                op->done_ = true;
                engine.SetScene(std::move(op->built_));
                break;
            default:
                break;
        }
    }
    // Finished handles go only after the walk, which keeps its indices steady.
    std::erase_if(loads_,
                  [](const std::shared_ptr<AsyncOperation>& op) { return op->done_ || op->failed(); });
}

}  // namespace es::platform
