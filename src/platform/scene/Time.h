// Frame time as the behaviours see it. All durations are seconds of scaled game
// time unless named unscaled.
#pragma once

#include <cstdint>

namespace es::platform {

struct Time {
    static constexpr float kFixedDeltaTime = 0.02f;
    /// At most this many fixed steps run in one frame; a longer frame drops the rest.
    static constexpr int kMaxFixedStepsPerFrame = 8;

    /// Scaled length of this frame; inside FixedUpdate, the fixed step.
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = kFixedDeltaTime;
    /// Scaled seconds since the engine started, at the start of this frame.
    double time = 0.0;
    double unscaledTime = 0.0;
    /// The one global time scale (survives scene changes).
    float timeScale = 1.0f;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace es::platform
