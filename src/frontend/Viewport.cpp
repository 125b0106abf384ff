/*
 * Converts points between window pixels, world units and canvas units. Letterbox picks the
 * picture's rectangle, the constructor turns an area and the camera size into a scale, and the
 * mappings come in pairs that undo each other, flipping y on the way.
 */
#include "frontend/Viewport.h"

#include <cmath>

namespace es::frontend {

using platform::Vec2;

PixelRect Viewport::Letterbox(int width, int height) {
    // An empty window counts as 1 pixel, which keeps the divisions defined.
    const float w = static_cast<float>(width > 0 ? width : 1);
    const float h = static_cast<float>(height > 0 ? height : 1);
    if (w / h > kAspect) {
        const float vw = std::round(h * kAspect);
        return {std::floor((w - vw) * 0.5f), 0.0f, vw, h};
    }
    // 1600 x 1200 gives a picture 900 high, starting at y = 150.
    const float vh = std::round(w / kAspect);
    return {0.0f, std::floor((h - vh) * 0.5f), w, vh};
}

Viewport::Viewport(PixelRect area, Vec2 cameraCenter, float orthographicSize)
    : area_(area), cameraCenter_(cameraCenter) {
    // A camera authored with no size would divide by zero; show one unit instead.
    const float halfHeight = orthographicSize > 1e-4f ? orthographicSize : 1.0f;
    // A size of 5 on an area 1080 high gives 108 pixels per unit.
    pixelsPerUnit_ = area_.h / (2.0f * halfHeight);
}

Vec2 Viewport::WorldToScreen(Vec2 world) const {
    return {area_.x + area_.w * 0.5f + (world.x - cameraCenter_.x) * pixelsPerUnit_,
            area_.y + area_.h * 0.5f - (world.y - cameraCenter_.y) * pixelsPerUnit_};
}

Vec2 Viewport::ScreenToWorld(Vec2 screen) const {
    return {cameraCenter_.x + (screen.x - area_.x - area_.w * 0.5f) / pixelsPerUnit_,
            cameraCenter_.y - (screen.y - area_.y - area_.h * 0.5f) / pixelsPerUnit_};
}

Vec2 Viewport::CanvasToScreen(Vec2 canvas) const {
    const float s = pixelsPerCanvasUnit();
    return {area_.x + canvas.x * s, area_.y + area_.h - canvas.y * s};
}

Vec2 Viewport::ScreenToCanvas(Vec2 screen) const {
    // The scale comes from the area's width and is divided by, so the area must not be empty.
    const float s = pixelsPerCanvasUnit();
    return {(screen.x - area_.x) / s, (area_.y + area_.h - screen.y) / s};
}

PixelRect Viewport::CanvasRectToScreen(float x, float y, float w, float h) const {
    const float s = pixelsPerCanvasUnit();
    // Canvas y points up, so the upper edge on screen is y + h.
    const Vec2 topLeft = CanvasToScreen({x, y + h});
    return {topLeft.x, topLeft.y, w * s, h * s};
}

bool Viewport::Contains(Vec2 screen) const {
    // The right and bottom edges count as outside.
    return screen.x >= area_.x && screen.x < area_.x + area_.w && screen.y >= area_.y &&
           screen.y < area_.y + area_.h;
}

}  // namespace es::frontend
