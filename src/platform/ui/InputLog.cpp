/*
 * Records input reports as events stamped with the frame count, and feeds such events back into
 * the game. Recording also hooks this log into Input, so direct requests arrive through OnDirect
 * and button actions through OnButton. Both drop a report while a ButtonScope is open, as playing
 * the outer button event repeats whatever it set off. Apply sends direct events to Input or the
 * engine, and button events to the Button found by its path.
 */
#include "platform/ui/InputLog.h"

#include <array>
#include <utility>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Input.h"
#include "platform/ui/Ui.h"

namespace es::platform {

namespace {

using Kind = InputEvent::Kind;

// Used in both directions. A new kind needs an entry here and a larger array size, or it is named
// "?" and cannot be read back.
constexpr std::array<std::pair<Kind, const char*>, 9> kKindNames = {{
    {Kind::ButtonDown, "down"},
    {Kind::ButtonUp, "up"},
    {Kind::ButtonUpNoClick, "cancel"},
    {Kind::ButtonClick, "click"},
    {Kind::Press, "press"},
    {Kind::Release, "release"},
    {Kind::Horizontal, "axis"},
    {Kind::AppPaused, "away"},
    {Kind::AppResumed, "back"},
}};

}  // namespace

const char* InputEventKindName(InputEvent::Kind kind) {
    for (const auto& [k, name] : kKindNames)
        if (k == kind) return name;
    return "?";
}

// On an unknown name, kind keeps the value it had.
bool InputEventKindFromName(std::string_view name, InputEvent::Kind& kind) {
    for (const auto& [k, n] : kKindNames) {
        if (name == n) {
            kind = k;
            return true;
        }
    }
    return false;
}

void InputLog::StartRecording() {
    recording_ = true;
    engine_.Get<Input>().SetLog(this);
}

void InputLog::StopRecording() {
    recording_ = false;
    engine_.Get<Input>().SetLog(nullptr);
}

std::vector<InputEvent> InputLog::Drain() {
    std::vector<InputEvent> out = std::move(events_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly for the next
    // batch.
    events_.clear();
    return out;
}

// Button calls this before opening its own ButtonScope, so the outermost action is taken at depth
// 0 and a click's inner down and up are dropped.
void InputLog::OnButton(InputEvent::Kind kind, const Button& button) {
    // What a button's own calls do to other buttons follows from the recorded press.
    if (!recording_ || buttonDepth_ > 0) return;
    events_.push_back({engine_.time().frameCount, kind, button.gameObject().Path(), 0.0f});
}

void InputLog::OnDirect(InputEvent::Kind kind, std::string_view name, float value) {
    if (!recording_ || buttonDepth_ > 0) return;
    events_.push_back({engine_.time().frameCount, kind, std::string(name), value});
}

bool InputLog::Apply(const InputEvent& event) {
    Input& input = engine_.Get<Input>();
    switch (event.kind) {
        case Kind::Press:
            input.Press(event.target);
            return true;
        case Kind::Release:
            input.Release(event.target);
            return true;
        case Kind::Horizontal:
            input.SetHorizontal(event.value);
            return true;
        case Kind::AppPaused:
        case Kind::AppResumed:
            engine_.SetApplicationPaused(event.kind == Kind::AppPaused);
            return true;
        default:
            break;
    }
    Scene* scene = engine_.scene();
    GameObject* object = scene ? scene->FindAnyByPath(event.target) : nullptr;
    Button* button = object ? object->GetComponent<Button>() : nullptr;
    if (!button) return false;
    // The outcome (usable or not, clicked or not) follows from the game's state,
    // which is the same as when it was recorded.
    switch (event.kind) {
        case Kind::ButtonDown:
            button->PointerDown();
            break;
        case Kind::ButtonUp:
            button->PointerUp(true);
            break;
        case Kind::ButtonUpNoClick:
            button->PointerUp(false);
            break;
        case Kind::ButtonClick:
            button->Click();
            break;
        default:
            break;
    }
    // The button's own answer is ignored: a refused press was recorded as well, so refusing it
    // again is no drift.
    return true;
}

}  // namespace es::platform
