// Where the game's picture goes in the window, and the two mappings into it:
// world units through the camera, and the 1920 x 1080 canvas of the interface.
//
// The picture keeps the 16:9 landscape shape of a phone held sideways; a window
// of another shape gets black bars (letterbox or pillarbox). Screen pixels have
// y down; world and canvas have y up.
#pragma once

#include "platform/core/Math.h"

namespace es::frontend {

/// A rectangle in window pixels (x, y is the top-left corner).
struct PixelRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    bool operator==(const PixelRect&) const = default;
};

class Viewport {
  public:
    static constexpr float kAspect = 16.0f / 9.0f;

    /// The largest 16:9 rectangle centred in a window of `width` x `height` pixels.
    static PixelRect Letterbox(int width, int height);

    Viewport() = default;
    /// `orthographicSize` is half the view's height in world units, centred on `cameraCenter`.
    Viewport(PixelRect area, platform::Vec2 cameraCenter, float orthographicSize);

    const PixelRect& area() const { return area_; }
    /// Window pixels per world unit.
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    /// Window pixels per canvas unit.
    float pixelsPerCanvasUnit() const { return area_.w / kCanvasWidth; }

    platform::Vec2 WorldToScreen(platform::Vec2 world) const;
    platform::Vec2 ScreenToWorld(platform::Vec2 screen) const;
    platform::Vec2 CanvasToScreen(platform::Vec2 canvas) const;
    platform::Vec2 ScreenToCanvas(platform::Vec2 screen) const;
    /// A canvas rectangle (bottom-left origin) as window pixels.
    PixelRect CanvasRectToScreen(float x, float y, float w, float h) const;
    bool Contains(platform::Vec2 screen) const;

    static constexpr float kCanvasWidth = 1920.0f;
    static constexpr float kCanvasHeight = 1080.0f;

  private:
    PixelRect area_;
    platform::Vec2 cameraCenter_;
    float pixelsPerUnit_ = 1.0f;
};

}  // namespace es::frontend
