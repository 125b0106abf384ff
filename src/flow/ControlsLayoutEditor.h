// The controls' layout mode, opened from the settings: the battle's on-screen
// controls stand on the screen as the battle shows them, and the player drags
// them where the thumbs want them, makes them bigger or smaller (the gold corner
// handle, two fingers, the mouse wheel or the buttons), mirrors the whole set
// for a left hand, or puts everything back. Saving writes the layout file that
// the battle reads when it loads. Whatever buttons the battle's controls hold
// appear here, each by its object: nothing lists them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "flow/ControlPlaces.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

namespace es::game {

class ControlsLayoutEditor : public platform::Behaviour, public platform::PointerSurface {
    ES_COMPONENT(ControlsLayoutEditor)

    /// Where the battle's controls come from: the scene's build index and the controls' object.
    int battleScene = 1;
    std::string controlsPath = "Canvas/Controls";
    /// The object that holds the stand-ins for the controls (spanning the screen).
    platform::Ref<platform::GameObject> controls;
    /// Where a control may go (below the layout mode's own buttons); the whole screen when unset.
    platform::Ref<platform::UiRect> area;
    /// Drawn behind the chosen control, and the handle at its corner that resizes it.
    platform::Ref<platform::UiRect> selection;
    platform::Ref<platform::UiRect> handle;
    /// The chosen control's height as a share of the screen ("14 %").
    platform::Ref<platform::Text> sizeText;
    /// Lit while the controls are mirrored for a left hand.
    platform::Ref<platform::Button> leftHandedButton;
    /// Shown when the saved layout could not be read, and when saving failed.
    platform::Ref<platform::GameObject> damagedNotice;
    platform::Ref<platform::GameObject> saveFailedNotice;
    /// The screen the layout mode goes back to (the settings).
    platform::Ref<platform::GameObject> closeTo;
    /// Held down, these keep moving or resizing the chosen control.
    platform::Ref<platform::Button> moveLeftButton;
    platform::Ref<platform::Button> moveRightButton;
    platform::Ref<platform::Button> moveUpButton;
    platform::Ref<platform::Button> moveDownButton;
    platform::Ref<platform::Button> growButton;
    platform::Ref<platform::Button> shrinkButton;

    /// A press moves by this much (canvas units); held, the control keeps moving at `moveSpeed` per second.
    float moveStep = 10.0f;
    float moveSpeed = 420.0f;
    /// A press resizes by this factor; held, by `resizeRate` of the size per second.
    float resizeStep = 1.06f;
    float resizeRate = 0.9f;
    /// How long a button is held before it repeats.
    float holdDelay = 0.35f;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void NextControl();
    void ToggleLeftHanded();
    void ResetLayout();
    void MoveLeft();
    void MoveRight();
    void MoveUp();
    void MoveDown();
    void Grow();
    void Shrink();
    /// Writes the layout to the layout file (the battle reads it when it loads).
    void Save();
    /// Saves, and when that worked closes the layout mode for `closeTo`; a failed
    /// save keeps it open with its notice (the layout still holds for this run).
    void Done();

    void SurfaceDown(int64_t pointer, platform::Vec2 canvasPoint) override;
    void SurfaceMove(int64_t pointer, platform::Vec2 canvasPoint) override;
    void SurfaceUp(int64_t pointer, platform::Vec2 canvasPoint) override;
    void SurfaceScroll(platform::Vec2 canvasPoint, float steps) override;

    // ---- for tests and the screenshots ---------------------------------------------
    /// The controls shown, in the battle's order.
    const std::vector<ControlSlot>& slots() const { return slots_; }
    /// Where the control named `name` stands now (empty when there is none).
    platform::Rect RectOf(const std::string& name) const;
    /// The chosen control's index, or -1.
    int selected() const { return selected_; }
    void Select(int index);
    /// The layout as edited (not yet saved).
    const ControlPlaces& edited() const { return edited_; }

    static void Describe(platform::TypeBuilder& t);

  private:
    enum class Gesture { Move, Resize, Pinch };
    struct Drag {
        int64_t pointer = 0;
        Gesture kind = Gesture::Move;
        int control = -1;
        platform::Vec2 point;   // where the pointer is
        platform::Vec2 offset;  // the control's centre from the pointer (moving)
        int64_t partner = -1;   // the second finger of a pinch
        platform::Vec2 partnerPoint;
        float startDistance = 1.0f;
        float startHeight = 0.0f;
    };

    void BuildStandIns();
    bool SaveNow();
    void Rearrange();
    platform::Rect Bounds() const;
    int ControlAt(platform::Vec2 point) const;
    /// Puts control `index` at `rect` (fitted to the rules) and records its place.
    void SetRect(int index, platform::Rect rect);
    void Resize(int index, float height);
    void MoveBy(float dx, float dy);
    void ResizeBy(float factor);
    void ShowSelection();
    Drag* DragOf(int64_t pointer);

    bool built_ = false;
    std::vector<ControlSlot> slots_;
    std::vector<platform::Ref<platform::GameObject>> standIns_;
    std::vector<platform::Rect> rects_;
    ControlPlaces edited_;
    int selected_ = -1;
    std::vector<Drag> drags_;
    std::array<float, 6> held_{};  // seconds each hold button has been down
};

}  // namespace es::game
