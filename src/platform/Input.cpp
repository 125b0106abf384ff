/*
 * Buffers button and axis changes until OnFrameStart turns them into the state that the getters
 * report for that frame. The setters touch pending fields alone, so code polling within a frame
 * sees no change midway. The down and up flags last one frame, while held persists until a
 * release.
 */
#include "platform/Input.h"

#include <algorithm>

namespace es::platform {

Input::Button& Input::Slot(std::string_view name) {
    for (auto& b : buttons_)
        if (b.name == name) return b;
    buttons_.push_back({std::string(name)});
    return buttons_.back();
}

const Input::Button* Input::Find(std::string_view name) const {
    for (const auto& b : buttons_)
        if (b.name == name) return &b;
    return nullptr;
}

bool Input::GetButton(std::string_view name) const {
    const Button* b = Find(name);
    // A tap pressed and released before one frame start leaves held false, so down has to count as
    // well.
    return b && (b->held || b->down);
}
bool Input::GetButtonDown(std::string_view name) const {
    const Button* b = Find(name);
    return b && b->down;
}
bool Input::GetButtonUp(std::string_view name) const {
    const Button* b = Find(name);
    return b && b->up;
}

void Input::SetHorizontal(float value) {
    pendingHorizontal_ = std::clamp(value, -1.0f, 1.0f);
    horizontalPending_ = true;
}
void Input::Press(std::string_view name) {
    ++Slot(name).pendingPresses;
}
void Input::Release(std::string_view name) {
    Slot(name).pendingRelease = true;
}

void Input::OnFrameStart(Engine&) {
    if (horizontalPending_) {
        horizontal_ = pendingHorizontal_;
        horizontalPending_ = false;
    }
    for (auto& b : buttons_) {
        b.down = false;
        b.up = false;
        if (b.pendingPresses > 0) {
            // A press on a button already held gives no new down, and three presses in one frame
            // count as one.
            b.down = !b.held;
            b.held = true;
        }
        if (b.pendingRelease) {
            // Released in the same frame it was pressed: it stays down for this frame only.
            b.up = b.held && !b.down;
            b.held = false;
            if (b.down) b.up = false;
        }
        b.pendingPresses = 0;
        b.pendingRelease = false;
    }
}

}  // namespace es::platform
