// Where the player has put the battle's on-screen controls: the places chosen in
// the layout mode (centre and size of each control, by its object name), the
// left-handed mirror, and the rules every arrangement keeps (no control under
// 8 % of the screen's height, none off the screen). The battle and the layout
// mode arrange the controls through the same functions, so what the player
// sees while placing them is what the battle shows.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Ui.h"

namespace es::game {

/// The smallest and the largest side of a control: 8 % and 30 % of the screen's height.
inline constexpr float kMinControlSide = 0.08f * platform::kCanvasHeight;
inline constexpr float kMaxControlSide = 0.3f * platform::kCanvasHeight;

/// One control as its scene authors it: the object's name, its rectangle and,
/// for a movement button, the way it walks (-1 left, +1 right; 0 for the rest).
struct ControlSlot {
    std::string name;
    platform::Rect authored;
    float horizontal = 0.0f;
};

/// A control the player has placed: its centre and its height in canvas units
/// (the width follows the control's authored shape).
struct ControlPlace {
    float x = 0.0f;
    float y = 0.0f;
    float size = 0.0f;
    bool operator==(const ControlPlace&) const = default;
};

struct ControlPlaces {
    /// The controls were mirrored for a left hand: controls without a place of
    /// their own (a button the player has not moved, or one added later) take
    /// their authored place mirrored.
    bool leftHanded = false;
    /// By control name. Names no scene has now are kept (another screen's controls).
    std::map<std::string, ControlPlace> places;
    bool operator==(const ControlPlaces&) const = default;
};

/// The direct children of `controls` that have a UiRect, in scene order: the controls.
std::vector<ControlSlot> ControlSlotsOf(const platform::GameObject& controls);
/// Sets `rect` so that it covers `target` (canvas units) under its parent, keeping
/// a point anchor and the pivot (stretched anchors are pinned to their minimum).
void PlaceControl(platform::UiRect& rect, const platform::Rect& target);

/// `r` resized about its centre, keeping its shape, so that no side is under
/// kMinControlSide and the shorter one is not over kMaxControlSide, then moved
/// inside `bounds`.
platform::Rect FitControl(platform::Rect r, const platform::Rect& bounds);
platform::Rect RectOf(const ControlSlot& slot, const ControlPlace& place);
ControlPlace PlaceOf(const platform::Rect& r);
/// Reflects every rectangle about the vertical centre line of `bounds`, except
/// that the movement buttons move as one group and keep their order, so left
/// still walks left from the left of the two.
void MirrorControls(const std::vector<ControlSlot>& slots, std::vector<platform::Rect>& rects,
                    const platform::Rect& bounds);
/// Where each slot's control goes: its own place, else its authored rectangle
/// (mirrored for a left hand); every one fitted inside `bounds`.
std::vector<platform::Rect> ArrangeControls(const std::vector<ControlSlot>& slots,
                                            const ControlPlaces& places, const platform::Rect& bounds);

/// The layout file's text (JSON, format 1).
std::string WriteControlPlaces(const ControlPlaces& places);

struct ControlPlacesRead {
    ControlPlaces places;
    /// Each problem, naming the file and the field, and what happens instead.
    std::vector<std::string> errors;
    /// The text is no layout file at all (not JSON, another format): nothing was taken from it.
    bool unusable = false;
};
/// Reads a layout file's text; `fileName` names it in the messages. A control
/// whose entry is wrong keeps its default place; everything else is taken.
ControlPlacesRead ReadControlPlaces(std::string_view text, const std::string& fileName);

}  // namespace es::game
