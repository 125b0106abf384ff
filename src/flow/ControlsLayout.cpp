/*
 * Awake reads the authored rectangles of the child controls, arranges them inside its own
 * rectangle, or the canvas if it has none, and writes back those that changed.
 */
#include "flow/ControlsLayout.h"

#include "flow/ControlPlaces.h"
#include "flow/ControlsLayoutFile.h"
#include "platform/scene/Engine.h"

namespace es::game {

ES_REGISTER(ControlsLayout)

void ControlsLayout::Describe(platform::TypeBuilder&) {}

// Once, as the scene is created: the authored places are what a left hand mirrors.
void ControlsLayout::Awake() {
    const auto* own = GetComponent<platform::UiRect>();
    const platform::Rect bounds =
        own ? own->CanvasRect() : platform::Rect{0.0f, 0.0f, platform::kCanvasWidth, platform::kCanvasHeight};
    const ControlPlaces& places = engine().Get<ControlsLayoutFile>().places();
    const std::vector<ControlSlot> slots = ControlSlotsOf(gameObject());
    const std::vector<platform::Rect> rects = ArrangeControls(slots, places, bounds);
    size_t i = 0;
    for (platform::GameObject* child : gameObject().children()) {
        auto* rect = child->GetComponent<platform::UiRect>();
        if (!rect) continue;
        // Slot i belongs to the i-th child with a UiRect, as in ControlSlotsOf. A control whose
        // rectangle is unchanged keeps its authored anchors, which PlaceControl would pin.
        if (i < rects.size() && !(rects[i] == slots[i].authored)) PlaceControl(*rect, rects[i]);
        ++i;
    }
}

}  // namespace es::game
