/*
 * Implements the on-screen widgets, their layout and the way presses reach them. Each Describe
 * binds authored fields to members, with custom setters that return an error text, or an empty
 * string on success. HitTest finds the widget under a point, while KeyBindings finds a button by
 * object name. Button counts its pointers, holds its axis and virtual button in Input, and runs
 * its event calls. Each accepted PointerDown needs a matching PointerUp, or a Cancel, for those
 * inputs to be let go.
 */
#include "platform/ui/Ui.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/scene/Calls.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Input.h"
#include "platform/ui/InputLog.h"

namespace es::platform {

ES_REGISTER(Canvas)
ES_REGISTER(UiRect)
ES_REGISTER(Text)
ES_REGISTER(Slider)
ES_REGISTER(Image)
ES_REGISTER(Button)

namespace {

std::string ExpectString(const FieldValue& v, const std::string*& out) {
    out = std::get_if<std::string>(&v);
    return out ? std::string() : std::string("wrong value type");
}

// Authored numbers may be written as integers.
std::string ExpectNumber(const FieldValue& v, float& out) {
    if (const float* f = std::get_if<float>(&v))
        out = *f;
    else if (const int* i = std::get_if<int>(&v))
        out = static_cast<float>(*i);
    else
        return "wrong value type";
    return {};
}

}  // namespace

// ---- Canvas, UiRect ----------------------------------------------------------------

void Canvas::Describe(TypeBuilder& t) {
    t.Field("sortingOrder", &Canvas::sortingOrder);
}

void UiRect::Describe(TypeBuilder& t) {
    t.Field("anchorMin", &UiRect::anchorMin);
    t.Field("anchorMax", &UiRect::anchorMax);
    t.Field("pivot", &UiRect::pivot);
    t.Field("position", &UiRect::position);
    t.Field("size", &UiRect::size);
    // A shorthand for the common case of a widget pinned to one point of its parent.
    t.Custom("anchor", FieldKind::Vec3, [](Component& c, const FieldValue& v) -> std::string {
        const Vec3* p = std::get_if<Vec3>(&v);
        if (!p) return "wrong value type";
        auto& self = static_cast<UiRect&>(c);
        self.anchorMin = self.anchorMax = {p->x, p->y, 0.0f};
        return {};
    });
}

void UiRect::AnchorAt(float ax, float ay) {
    anchorMin = anchorMax = pivot = {ax, ay, 0.0f};
}

// Resolves against the nearest ancestor with a UiRect, or the whole canvas if there is none. The
// anchors pick a span of the parent, size is added to that span, and position shifts the pivot.
// With a parent at 0 and 800 wide, both anchors and the pivot at 0.5, size 100, position 10 and
// scale 1, the span is 400 to 400, the pivot lands on 410 and x is 360.
Rect UiRect::CanvasRect() const {
    Rect parent{0.0f, 0.0f, kCanvasWidth, kCanvasHeight};
    for (GameObject* up = gameObject().parent(); up; up = up->parent()) {
        if (const UiRect* r = up->GetComponent<UiRect>()) {
            parent = r->CanvasRect();
            break;
        }
    }
    float minX = parent.x + anchorMin.x * parent.w;
    float minY = parent.y + anchorMin.y * parent.h;
    float maxX = parent.x + anchorMax.x * parent.w;
    float maxY = parent.y + anchorMax.y * parent.h;
    Vec3 scale = gameObject().transform().localScale();
    // Equal anchors make size the whole extent; anchors at 0 and 1 make it an addition to the
    // parent's, so -20 leaves 20 less. Only this object's own scale is applied here.
    float w = (maxX - minX + size.x) * scale.x;
    float h = (maxY - minY + size.y) * scale.y;
    float pivotX = minX + (maxX - minX) * pivot.x + position.x;
    float pivotY = minY + (maxY - minY) * pivot.y + position.y;
    Rect out{pivotX - pivot.x * w, pivotY - pivot.y * h, w, h};
    // A mirrored widget still covers a proper rectangle.
    if (out.w < 0.0f) {
        out.x += out.w;
        out.w = -out.w;
    }
    if (out.h < 0.0f) {
        out.y += out.h;
        out.h = -out.h;
    }
    return out;
}

// ---- Text, Slider, Image -------------------------------------------------------------

void Text::Describe(TypeBuilder& t) {
    t.Field("text", &Text::text);
    t.Field("fontSize", &Text::fontSize);
    t.Field("color", &Text::color);
    t.Custom("alignment", FieldKind::String, [](Component& c, const FieldValue& v) -> std::string {
        const std::string* s = nullptr;
        if (auto err = ExpectString(v, s); !err.empty()) return err;
        if (!ParseTextAlignment(*s, static_cast<Text&>(c).alignment))
            return "unknown alignment \"" + *s + "\" (expected left, center or right)";
        return {};
    });
    t.Field("raycastTarget", &Text::raycastTarget);
}

// Keeps the old value on NaN. The limits are sorted first, so a slider with minValue above
// maxValue still has a valid range to clamp to.
void Slider::SetValue(float value) {
    if (std::isnan(value)) return;
    float lo = std::min(minValue, maxValue);
    float hi = std::max(minValue, maxValue);
    value_ = Clamp(value, lo, hi);
}

// Measures from minValue even when the range runs backwards: from 10 to 0, a value of 2.5 gives
// -7.5 / -10 = 0.75. The limits can be set without touching value_, hence the clamp. Equal limits
// give 0 instead of a division by zero.
float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    return Clamp01((value_ - minValue) / (maxValue - minValue));
}

// Only x matters. With a rectangle starting at 100 and 200 wide, x 150 gives t = 0.25, which on a
// range of 0 to 10 sets 2.5. Points outside set the nearer end.
void Slider::SetFromCanvasPoint(Vec2 point) {
    const UiRect* r = GetComponent<UiRect>();
    if (!r) return;
    Rect rect = r->CanvasRect();
    if (rect.w <= 0.0f) return;
    float t = Clamp01((point.x - rect.x) / rect.w);
    SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::Describe(TypeBuilder& t) {
    t.Field("minValue", &Slider::minValue);
    t.Field("maxValue", &Slider::maxValue);
    t.Custom("value", FieldKind::Float, [](Component& c, const FieldValue& v) -> std::string {
        float f = 0.0f;
        if (std::string e = ExpectNumber(v, f); !e.empty()) return e;
        // Clamped to the limits in force at this moment, so a value set before its limits is cut
        // to the old ones.
        static_cast<Slider&>(c).SetValue(f);
        return {};
    });
    t.Field("interactable", &Slider::interactable);
    t.Field("backgroundColor", &Slider::backgroundColor);
    t.Field("fillColor", &Slider::fillColor);
    t.Op("SetValue", &Slider::SetValue);
}

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.0f : Clamp01(amount);
}

// Shrinks the rectangle along one axis and keeps the edge the fill starts from. RightToLeft at
// 0.25 on x 0 and width 200 gives width 50 at x 150. Since y grows upwards, TopToBottom is the
// vertical case that moves y.
Rect Image::FilledRect(const Rect& full) const {
    Rect r = full;
    switch (fill) {
        case ImageFill::None:
            break;
        case ImageFill::LeftToRight:
            r.w = full.w * fillAmount_;
            break;
        case ImageFill::RightToLeft:
            r.w = full.w * fillAmount_;
            r.x = full.x + full.w - r.w;
            break;
        case ImageFill::BottomToTop:
            r.h = full.h * fillAmount_;
            break;
        case ImageFill::TopToBottom:
            r.h = full.h * fillAmount_;
            r.y = full.y + full.h - r.h;
            break;
    }
    return r;
}

void Image::Describe(TypeBuilder& t) {
    t.Field("color", &Image::color);
    t.Custom("fill", FieldKind::String, [](Component& c, const FieldValue& v) -> std::string {
        const std::string* s = nullptr;
        if (auto err = ExpectString(v, s); !err.empty()) return err;
        auto& self = static_cast<Image&>(c);
        if (*s == "none")
            self.fill = ImageFill::None;
        else if (*s == "leftToRight")
            self.fill = ImageFill::LeftToRight;
        else if (*s == "rightToLeft")
            self.fill = ImageFill::RightToLeft;
        else if (*s == "bottomToTop")
            self.fill = ImageFill::BottomToTop;
        else if (*s == "topToBottom")
            self.fill = ImageFill::TopToBottom;
        else
            return "unknown fill \"" + *s +
                   "\" (expected none, leftToRight, rightToLeft, bottomToTop or topToBottom)";
        return {};
    });
    t.Custom("fillAmount", FieldKind::Float, [](Component& c, const FieldValue& v) -> std::string {
        float f = 0.0f;
        if (std::string e = ExpectNumber(v, f); !e.empty()) return e;
        static_cast<Image&>(c).SetFillAmount(f);
        return {};
    });
    t.Field("raycastTarget", &Image::raycastTarget);
    t.Field("sprite", &Image::sprite);
}

// ---- event calls ----------------------------------------------------------------------

std::string CheckEventCall(const EventCall& call) {
    GameObject* target = call.target.get();
    if (!target) return "the target object is missing";
    ResolvedCall resolved;
    return ResolveCall(*target, call.component, call.op, call.arg, resolved);
}

// Resolves afresh on each run, since the target may have gone in the meantime; a call that does
// not resolve is skipped.
bool InvokeEventCall(const EventCall& call) {
    GameObject* target = call.target.get();
    if (!target) return false;
    ResolvedCall resolved;
    if (!ResolveCall(*target, call.component, call.op, call.arg, resolved).empty()) return false;
    RunCall(resolved, call.arg);
    return true;
}

// ---- Button ---------------------------------------------------------------------------

void Button::Describe(TypeBuilder& t) {
    t.Field("interactable", &Button::interactable);
    t.Field("onClick", &Button::onClick);
    t.Field("onPointerDown", &Button::onPointerDown);
    t.Field("onPointerUp", &Button::onPointerUp);
    t.Field("horizontal", &Button::horizontal);
    t.Field("inputButton", &Button::inputButton);
    t.Field("disabledColor", &Button::disabledColor);
}

void Button::RunCalls(const std::vector<EventCall>& calls) {
    if (calls.empty()) return;
    // A call may edit the list it came from (or switch the button off): run a copy.
    std::vector<EventCall> copy = calls;
    for (const EventCall& call : copy) InvokeEventCall(call);
}

// The flag keeps a second call from queuing another press. The button's own address identifies its
// hold, so ReleaseInputs ends just this button's share of the axis.
void Button::HoldInputs() {
    if (holdingInputs_) return;
    Input& input = engine().Get<Input>();
    if (horizontal != 0.0f) input.HoldAxis(this, horizontal);
    if (!inputButton.empty()) input.Press(inputButton);
    holdingInputs_ = true;
}

void Button::ReleaseInputs() {
    if (!holdingInputs_) return;
    holdingInputs_ = false;
    Input& input = engine().Get<Input>();
    input.ReleaseAxis(this);
    if (!inputButton.empty()) input.Release(inputButton);
}

// Returns whether the button took the press. It is logged before the usability check, so refused
// presses are recorded too. Only the first of several pointers holds the inputs and runs
// onPointerDown; the others are just counted.
bool Button::PointerDown() {
    InputLog& log = engine().Get<InputLog>();
    log.OnButton(InputEvent::Kind::ButtonDown, *this);
    InputLog::ButtonScope scope(log);
    if (!IsUsable()) return false;
    if (++pointers_ > 1) return true;
    HoldInputs();
    RunCalls(onPointerDown);
    return true;
}

// Returns true only when it gets as far as running onClick. With two pointers down, the first to
// lift brings the count from 2 to 1 and does nothing else; the last one releases. An up with no
// counted press, as after Cancel, is ignored.
bool Button::PointerUp(bool click) {
    InputLog& log = engine().Get<InputLog>();
    log.OnButton(click ? InputEvent::Kind::ButtonUp : InputEvent::Kind::ButtonUpNoClick, *this);
    InputLog::ButtonScope scope(log);
    if (pointers_ <= 0) return false;
    if (--pointers_ > 0) return false;
    // Comes before the usability check: a button disabled while held must still let go of its axis
    // and virtual button.
    ReleaseInputs();
    if (!IsUsable()) return false;
    RunCalls(onPointerUp);
    // The onPointerUp calls may have disabled the button, so it is checked again.
    if (!click || !IsUsable()) return false;
    RunCalls(onClick);
    return true;
}

bool Button::Click() {
    InputLog& log = engine().Get<InputLog>();
    log.OnButton(InputEvent::Kind::ButtonClick, *this);
    InputLog::ButtonScope scope(log);
    if (!PointerDown()) return false;
    // Already held by another pointer: a tap still clicks.
    if (pointers_ > 1) {
        // Takes back just this tap's count; the other pointer keeps the inputs held, so
        // onPointerUp does not run yet.
        --pointers_;
        if (!IsUsable()) return false;
        RunCalls(onClick);
        return true;
    }
    return PointerUp(true);
}

// Forgets all pointers and frees the inputs without running any event calls. A later PointerUp
// finds the count at 0 and returns false.
void Button::Cancel() {
    pointers_ = 0;
    ReleaseInputs();
}

void Button::OnLiveChanged(bool live) {
    if (!live) Cancel();
}

void Button::OnRemoved() {
    Cancel();
}

// ---- the pointer ----------------------------------------------------------------------

namespace {

// Visits parents before their children and skips a whole inactive branch. An object without a live
// UiRect is not passed to visit, but its children still are.
void VisitTree(GameObject& go, const std::function<void(GameObject&, const Rect&)>& visit) {
    if (!go.activeInHierarchy()) return;
    if (const UiRect* r = go.GetComponent<UiRect>(); r && r->IsLive()) visit(go, r->CanvasRect());
    for (GameObject* child : go.children()) VisitTree(*child, visit);
}

int CanvasOrder(const GameObject& root) {
    const Canvas* c = root.GetComponentInChildren<Canvas>();
    return c ? c->sortingOrder : 0;
}

// A button or slider that is live but not usable is still a target, so it covers what lies behind
// it.
bool IsPointerTarget(const GameObject& go) {
    if (const Image* i = go.GetComponent<Image>(); i && i->IsLive() && i->raycastTarget) return true;
    if (const Text* t = go.GetComponent<Text>(); t && t->IsLive() && t->raycastTarget) return true;
    if (const Button* b = go.GetComponent<Button>(); b && b->IsLive()) return true;
    if (const Slider* s = go.GetComponent<Slider>(); s && s->IsLive()) return true;
    return false;
}

}  // namespace

void ForEachUiObject(const Scene& scene, const std::function<void(GameObject&, const Rect&)>& visit) {
    std::vector<std::pair<int, GameObject*>> roots;
    roots.reserve(scene.roots().size());
    for (GameObject* root : scene.roots())
        if (root->activeInHierarchy()) roots.emplace_back(CanvasOrder(*root), root);
    // Stable, so roots with equal sorting orders keep their scene order.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, root] : roots) VisitTree(*root, visit);
}

PointerHit HitTest(const Scene& scene, Vec2 canvasPoint) {
    GameObject* top = nullptr;
    ForEachUiObject(scene, [&](GameObject& go, const Rect& rect) {
        // No early exit: objects visited later count as lying above earlier ones, so the last
        // match wins.
        if (rect.Contains(canvasPoint) && IsPointerTarget(go)) top = &go;
    });
    PointerHit hit;
    hit.object = top;
    // The press goes to the nearest Button or Slider at or above what was hit, or
    // else to the nearest surface that follows pointers itself.
    for (GameObject* go = top; go; go = go->parent()) {
        Button* b = go->GetComponent<Button>();
        Slider* s = go->GetComponent<Slider>();
        if (b && b->IsLive()) {
            if (b->IsUsable()) hit.button = b;
            // Stops even if the button is not usable, so the press is not passed on to a button or
            // slider further up.
            break;
        }
        if (s && s->IsLive()) {
            if (s->interactable) hit.slider = s;
            break;
        }
        // Only the nearest surface is kept, and the walk goes on, as a button or slider higher up
        // still takes precedence.
        if (!hit.surface)
            for (const auto& c : go->components())
                if (auto* surface = dynamic_cast<PointerSurface*>(c.get()); surface && c->IsLive()) {
                    hit.surface = surface;
                    break;
                }
    }
    if (hit.button || hit.slider) hit.surface = nullptr;
    return hit;
}

Button* FindButtonAt(const Scene& scene, Vec2 canvasPoint) {
    return HitTest(scene, canvasPoint).button;
}

bool PressButton(GameObject* object) {
    Button* b = object ? object->GetComponent<Button>() : nullptr;
    return b && b->PointerDown();
}

bool ReleaseButton(GameObject* object, bool click) {
    Button* b = object ? object->GetComponent<Button>() : nullptr;
    return b && b->PointerUp(click);
}

bool ClickButton(GameObject* object) {
    Button* b = object ? object->GetComponent<Button>() : nullptr;
    return b && b->Click();
}

// ---- KeyBindings ----------------------------------------------------------------------

void KeyBindings::Bind(std::string key, std::string objectName) {
    for (auto& [k, name] : bindings_) {
        if (k == key) {
            name = std::move(objectName);
            return;
        }
    }
    bindings_.emplace_back(std::move(key), std::move(objectName));
}

void KeyBindings::Unbind(std::string_view key) {
    std::erase_if(bindings_, [&](const auto& b) { return b.first == key; });
}

// With several keys on one object, the earliest in the list is returned. The view points into the
// bindings, so do not keep it across Bind or Unbind.
std::string_view KeyBindings::KeyFor(std::string_view objectName) const {
    for (const auto& [key, object] : bindings_)
        if (object == objectName) return key;
    return {};
}

std::string_view KeyBindings::BoundTo(std::string_view key) const {
    for (const auto& [k, name] : bindings_)
        if (k == key) return name;
    return {};
}

std::string KeyBindings::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return path + ": cannot be read";
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded()) return path + ": not valid JSON";
    if (!doc.is_object()) return path + ": expected an object of \"key\": \"object name\" entries";
    // Collected first, so a bad entry leaves the current bindings as they were. A good file adds
    // or replaces bindings key by key; the others remain.
    std::vector<std::pair<std::string, std::string>> loaded;
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_string() || value.get<std::string>().empty())
            return path + ": key \"" + key + "\" must name a button object";
        loaded.emplace_back(key, value.get<std::string>());
    }
    for (auto& [key, name] : loaded) Bind(std::move(key), std::move(name));
    return {};
}

bool KeyBindings::KeyDown(Scene& scene, std::string_view key) {
    // A key that is already down may be reported again; without this check each report would add a
    // pointer that one KeyUp could not give back.
    for (const Held& h : held_)
        if (h.key == key) return false;
    std::string_view name = BoundTo(key);
    if (name.empty()) return false;
    GameObject* object = scene.Find(name);
    if (!PressButton(object)) return false;
    // The object is kept rather than its name, so KeyUp releases what was pressed even if the key
    // is bound elsewhere by then.
    held_.push_back({std::string(key), object});
    return true;
}

void KeyBindings::KeyUp(std::string_view key) {
    for (size_t i = 0; i < held_.size(); ++i) {
        if (held_[i].key != key) continue;
        GameObject* object = held_[i].object.get();
        // The entry goes first, so event calls run by the release find the key already up.
        held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
        ReleaseButton(object, true);
        return;
    }
}

// Moves the list out before releasing, so event calls run on the way cannot disturb the loop.
// onPointerUp can still run, but nothing is clicked.
void KeyBindings::ReleaseAll() {
    std::vector<Held> held = std::move(held_);
    held_.clear();
    for (Held& h : held) ReleaseButton(h.object.get(), false);
}

}  // namespace es::platform
