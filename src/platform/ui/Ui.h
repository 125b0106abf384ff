// On-screen interface: labels, sliders, filled images and buttons laid out in
// canvas space, and the on-screen controls that steer the heroine.
//
// Canvas space is a reference screen of 1920 x 1080 units, origin at the bottom
// left, y up; the front end scales it to the window. Every widget sits on an
// object with a UiRect. Widgets are drawn, and hit by the pointer, in scene
// order: canvases by sortingOrder, then depth first through the hierarchy, a
// later object on top of an earlier one.
//
// Buttons are what every kind of input ends in: the front end's mouse, touch and
// keyboard, and the headless autopilot, press and release the same Button
// objects. A Button runs its onClick calls on release; one whose component is
// switched off, whose object is inactive, or that is not interactable ignores
// presses. A Button can also drive Input while held: a contribution to the
// horizontal axis (-1 left, +1 right) and/or a virtual button ("Jump").
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Names.h"
#include "platform/presentation/Rendering.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"

namespace es::platform {

class Scene;

inline constexpr float kCanvasWidth = 1920.0f;
inline constexpr float kCanvasHeight = 1080.0f;

/// An axis-aligned rectangle in canvas units (x, y is the bottom-left corner).
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    bool operator==(const Rect&) const = default;
};

/// Marks the root of a user-interface tree.
class Canvas : public Component {
    ES_COMPONENT(Canvas)
    /// Canvases with a higher order are drawn (and hit) on top.
    int sortingOrder = 0;
    static void Describe(TypeBuilder& t);
};

/// Where a widget sits, relative to the nearest ancestor with a UiRect (or the
/// whole canvas). Anchors and pivot are fractions (x, y; z unused) of the parent
/// rectangle; `position` is the pivot's offset from the anchor point and `size`
/// the widget's size in canvas units, grown by the anchors' spread when
/// anchorMin and anchorMax differ. The object's own scale scales it about the pivot.
class UiRect : public Component {
    ES_COMPONENT(UiRect)
    Vec3 anchorMin{0.5f, 0.5f, 0.0f};
    Vec3 anchorMax{0.5f, 0.5f, 0.0f};
    Vec3 pivot{0.5f, 0.5f, 0.0f};
    Vec3 position;
    Vec3 size{100.0f, 100.0f, 0.0f};

    /// The widget's rectangle in canvas space.
    Rect CanvasRect() const;
    /// Sets anchors and pivot to one point: `position` is then relative to that point.
    void AnchorAt(float ax, float ay);

    static void Describe(TypeBuilder& t);
};

/// A text label.
class Text : public Component {
    ES_COMPONENT(Text)
    std::string text;
    float fontSize = 36.0f;
    Color color;
    TextAlignment alignment = TextAlignment::Center;
    /// Labels let the pointer through unless this is set.
    bool raycastTarget = false;
    static void Describe(TypeBuilder& t);
};

/// Makes a label's `text` read `shown`, writing it only when it reads otherwise. For
/// labels kept up to date every frame, which mostly read what they should already:
/// the short texts are compared in place, without a library call.
inline void KeepText(std::string& text, const std::string& shown) {
    if (text.size() != shown.size() || !detail::SameBytes(text.data(), shown.data(), shown.size()))
        text = shown;
}

/// A value between minValue and maxValue; the player may drag it when interactable.
class Slider : public Component {
    ES_COMPONENT(Slider)
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool interactable = true;
    Color backgroundColor{0.15f, 0.15f, 0.15f, 1.0f};
    Color fillColor{0.25f, 0.75f, 0.35f, 1.0f};

    float value() const { return value_; }
    /// Clamped to [minValue, maxValue]; NaN is ignored.
    void SetValue(float value);
    /// 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    /// The value under a canvas point across the slider's rectangle (a drag).
    void SetFromCanvasPoint(Vec2 point);

    static void Describe(TypeBuilder& t);

  private:
    float value_ = 0.0f;
};

/// Which part of an image is shown for its fillAmount.
enum class ImageFill { None, LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A coloured panel; as a filled image it shows fillAmount of its area (bars).
class Image : public Component {
    ES_COMPONENT(Image)
    Color color;
    ImageFill fill = ImageFill::None;
    /// Stops the pointer (panels cover what is behind them).
    bool raycastTarget = true;
    /// The authored sprite's name, for the front end's choice of a look.
    std::string sprite;

    float fillAmount() const { return fillAmount_; }
    /// Clamped to 0..1; NaN counts as 0.
    void SetFillAmount(float amount);
    /// The part of `full` that is drawn.
    Rect FilledRect(const Rect& full) const;

    static void Describe(TypeBuilder& t);

  private:
    float fillAmount_ = 1.0f;
};

/// Calls `call.op` with its argument on the component named `call.component` of
/// the target object, through the one resolver (platform/scene/Calls.h). The
/// component name "GameObject" addresses the object itself (op "SetActive" with a
/// bool). False when the target, component or operation is missing or the argument
/// is not of the kind the operation takes (the call is skipped).
bool InvokeEventCall(const EventCall& call);
/// What is wrong with the call on its current target, or empty when it can run.
std::string CheckEventCall(const EventCall& call);

class Button : public Component {
    ES_COMPONENT(Button)
    bool interactable = true;
    /// Run on release over the button.
    std::vector<EventCall> onClick;
    /// Run when the press starts and when it ends (whether or not it clicks).
    std::vector<EventCall> onPointerDown;
    std::vector<EventCall> onPointerUp;
    /// While held, adds this to Input's horizontal axis (0: none).
    float horizontal = 0.0f;
    /// While held, holds this virtual button of Input ("Jump"; empty: none).
    std::string inputButton;
    /// How the front end shows a non-interactable button (multiplies the image colour).
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};

    /// Live (component enabled, object active) and interactable.
    bool IsUsable() const { return IsLive() && interactable; }
    /// Held by at least one pointer, key or script.
    bool pressed() const { return pointers_ > 0; }

    /// A pointer goes down on the button. False (and nothing happens) when not usable.
    bool PointerDown();
    /// A pointer that went down here comes up; it clicks when `click` and the button
    /// is still usable. Returns whether onClick ran.
    bool PointerUp(bool click = true);
    /// Down and up at once.
    bool Click();
    /// Lets go of every pointer without a click (the button was switched off).
    void Cancel();

    static void Describe(TypeBuilder& t);

  protected:
    void OnLiveChanged(bool live) override;
    void OnRemoved() override;

  private:
    void HoldInputs();
    void ReleaseInputs();
    static void RunCalls(const std::vector<EventCall>& calls);
    int pointers_ = 0;
    bool holdingInputs_ = false;
};

// ---- the pointer, scripted presses and keys -------------------------------------

/// Visits every live widget object of the scene, back to front (the draw order).
void ForEachUiObject(const Scene& scene, const std::function<void(GameObject&, const Rect&)>& visit);

/// A component that follows pointers itself instead of being pressed: the
/// controls' layout mode, where a finger drags a control, two fingers pinch it
/// and the mouse wheel resizes it. A pointer that goes down on it (or on an
/// object below it that no button or slider takes) reports to it until it
/// lifts. Points are in canvas units; pointer ids are the front end's.
class PointerSurface {
  public:
    virtual ~PointerSurface() = default;
    virtual void SurfaceDown(int64_t pointer, Vec2 canvasPoint) = 0;
    virtual void SurfaceMove(int64_t pointer, Vec2 canvasPoint) = 0;
    /// Also when the pointer is lost (the window lost focus): no gesture stays open.
    virtual void SurfaceUp(int64_t pointer, Vec2 canvasPoint) = 0;
    /// The mouse wheel over the surface: `steps` up (positive) or down.
    virtual void SurfaceScroll(Vec2 /*canvasPoint*/, float /*steps*/) {}
};

/// What the pointer hits at a canvas point: the topmost object that is a pointer
/// target (a Button, a Slider, an Image or a Text marked as a raycast target), and
/// the Button or Slider on it or on its nearest ancestor that would take the press
/// (or else the live PointerSurface there).
struct PointerHit {
    GameObject* object = nullptr;
    Button* button = nullptr;           ///< usable buttons only
    Slider* slider = nullptr;           ///< interactable sliders only
    PointerSurface* surface = nullptr;  ///< live surfaces only, when no button or slider is there
};
PointerHit HitTest(const Scene& scene, Vec2 canvasPoint);
/// The usable button that a press at the point would go to, or null (nothing
/// there, or covered by a panel, or the button there is not usable).
Button* FindButtonAt(const Scene& scene, Vec2 canvasPoint);

/// Presses the Button on `object` as a pointer would. False when it has none or it is not usable.
bool PressButton(GameObject* object);
/// Releases a press made with PressButton; clicks when `click` (and still usable).
bool ReleaseButton(GameObject* object, bool click = true);
/// Press and release: the autopilot's and a test's tap.
bool ClickButton(GameObject* object);

/// Keyboard keys mapped to button objects by name (or "Canvas/Path"). A key that
/// goes down presses the button found then; its release lets go of that same one.
class KeyBindings {
  public:
    void Bind(std::string key, std::string objectName);
    void Unbind(std::string_view key);
    /// The object name bound to `key`, or empty.
    std::string_view BoundTo(std::string_view key) const;
    /// The first key bound to `objectName`, or empty (the hint shown on its button).
    std::string_view KeyFor(std::string_view objectName) const;
    /// Reads {"key": "object name", ...}; returns what is wrong (file and entry) or empty.
    std::string LoadFile(const std::string& path);

    /// True when the key is bound and its button took the press. Repeats are ignored.
    bool KeyDown(Scene& scene, std::string_view key);
    void KeyUp(std::string_view key);
    /// Lets go of every held key (window lost focus, scene change).
    void ReleaseAll();

  private:
    struct Held {
        std::string key;
        Ref<GameObject> object;
    };
    std::vector<std::pair<std::string, std::string>> bindings_;
    std::vector<Held> held_;
};

/// Sets the slider a field refers to; nothing when it is unset or gone.
inline void SetFill(const Ref<Slider>& fill, float value) {
    if (Slider* s = fill.get()) s->SetValue(value);
}

}  // namespace es::platform
