// Player input as the game reads it: a virtual horizontal axis and named
// virtual buttons ("Jump", ...). Keyboard, mouse, touch and the headless
// autopilot all end up here, usually through the on-screen buttons.
//
// Requests are queued and applied at the start of the next frame, so a press
// that is released again before that frame still shows as "down" for exactly
// one frame: no press goes unseen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Engine.h"

namespace es::platform {

class InputLog;

class Input : public EngineService {
  public:
    /// The virtual horizontal axis, -1 (left) .. 1 (right).
    float horizontal() const { return horizontal_; }
    bool GetButton(std::string_view name) const;
    /// True during the one frame in which the button went down.
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;

    // ---- requests (applied at the next frame start) ------------------------------
    void SetHorizontal(float value);
    /// A held contribution to the axis from `source` (an on-screen button): the axis
    /// is the SetHorizontal value plus every held contribution, clamped to -1..1. A
    /// contribution held and released between two frames still counts for one frame.
    void HoldAxis(const void* source, float value);
    void ReleaseAxis(const void* source);
    void Press(std::string_view name);
    void Release(std::string_view name);

    void OnFrameStart(Engine&) override;

    /// Where the direct requests (Press, Release, SetHorizontal) are reported
    /// while a replay is being recorded; none otherwise.
    void SetLog(InputLog* log) { log_ = log; }

  private:
    struct Button {
        std::string name;
        bool held = false;
        bool down = false;
        bool up = false;
        int pendingPresses = 0;
        bool pendingRelease = false;
    };
    Button& Slot(std::string_view name);
    const Button* Find(std::string_view name) const;

    struct AxisHold {
        const void* source;
        float value;
        bool held;
        bool fresh;  // pressed since the last frame start
    };

    float horizontal_ = 0.0f;
    float direct_ = 0.0f;
    std::vector<AxisHold> holds_;
    float pendingHorizontal_ = 0.0f;
    bool horizontalPending_ = false;
    std::vector<Button> buttons_;
    InputLog* log_ = nullptr;
};

}  // namespace es::platform
