/*
 * Collects input requests between frames and turns them into the state the game reads. Presses,
 * releases and axis values are only marked as pending; OnFrameStart then works out the axis and
 * each button's held, down and up flags, which stay fixed until the next frame start. Direct
 * requests are also reported to a log if one is set, while axis holds are not.
 */
#include "platform/ui/Input.h"

#include <algorithm>

#include "platform/ui/InputLog.h"

namespace es::platform {

// Creates the button on first use. The reference holds only until another new name is added, since
// the vector may then move its elements.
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
    // A button tapped between two frames has held already cleared, so down is what makes it count
    // here.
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
    if (log_) log_->OnDirect(InputEvent::Kind::Horizontal, {}, value);
    pendingHorizontal_ = std::clamp(value, -1.0f, 1.0f);
    horizontalPending_ = true;
}
void Input::HoldAxis(const void* source, float value) {
    for (auto& h : holds_) {
        if (h.source != source) continue;
        h.value = value;
        h.held = true;
        h.fresh = true;
        return;
    }
    holds_.push_back({source, value, true, true});
}

void Input::ReleaseAxis(const void* source) {
    for (auto& h : holds_)
        if (h.source == source) h.held = false;
}

void Input::Press(std::string_view name) {
    if (log_) log_->OnDirect(InputEvent::Kind::Press, name);
    ++Slot(name).pendingPresses;
}
void Input::Release(std::string_view name) {
    if (log_) log_->OnDirect(InputEvent::Kind::Release, name);
    Slot(name).pendingRelease = true;
}

void Input::OnFrameStart(Engine&) {
    if (horizontalPending_) {
        direct_ = pendingHorizontal_;
        horizontalPending_ = false;
    }
    float axis = direct_;
    for (auto& h : holds_) {
        // A hold released before this frame still adds its value once through fresh; the erase
        // below then drops it.
        if (h.held || h.fresh) axis += h.value;
        h.fresh = false;
    }
    std::erase_if(holds_, [](const AxisHold& h) { return !h.held; });
    horizontal_ = std::clamp(axis, -1.0f, 1.0f);
    for (auto& b : buttons_) {
        b.down = false;
        b.up = false;
        if (b.pendingPresses > 0) {
            // A repeated press of a held button is not a new down.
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
