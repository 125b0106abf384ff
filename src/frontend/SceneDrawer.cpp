#include "frontend/SceneDrawer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

#include "frontend/TextCache.h"
#include "platform/scene/GameObject.h"
#include "platform/presentation/Rendering.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"

namespace es::frontend {

using platform::Color;
using platform::Vec2;

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

Vec2 Rotate(Vec2 v, float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

int AlignmentSign(platform::TextAlignment a) {
    switch (a) {
        case platform::TextAlignment::Left:
            return -1;
        case platform::TextAlignment::Right:
            return 1;
        case platform::TextAlignment::Center:
            break;
    }
    return 0;
}

// The look a sprite's name asks for: a few marks that show which way it faces.
enum class Look { Plain, Heroine, Knight, Bat };

Look LookOf(const std::string& sprite) {
    if (sprite.empty()) return Look::Plain;
    std::string n(sprite);
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto has = [&n](const char* w) { return n.find(w) != std::string::npos; };
    if (has("hero") || has("mage") || has("character") || has("player")) return Look::Heroine;
    if (has("bat")) return Look::Bat;
    if (has("knight") || has("enemy") || has("boss")) return Look::Knight;
    return Look::Plain;
}

Color Shade(Color c, float k) {
    return {std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f), std::clamp(c.b * k, 0.0f, 1.0f),
            c.a};
}

}  // namespace

SDL_Color ToSdl(Color c) {
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

SceneDrawer::SceneDrawer(SDL_Renderer* renderer, TextCache& text) : renderer_(renderer), text_(text) {}

void SceneDrawer::Draw(const platform::Scene& scene, int width, int height) {
    const PixelRect area = Viewport::Letterbox(width, height);
    Vec2 cameraCenter;
    float orthographicSize = 5.0f;
    Color background{0.1f, 0.1f, 0.15f, 1.0f};
    if (const platform::Camera* camera = platform::Camera::Main(scene)) {
        const platform::Vec3 p = camera->transform().position();
        cameraCenter = {p.x, p.y};
        orthographicSize = camera->orthographicSize;
        background = camera->backgroundColor;
    }
    viewport_ = Viewport(area, cameraCenter, orthographicSize);

    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect clip{static_cast<int>(area.x), static_cast<int>(area.y), static_cast<int>(area.w),
                        static_cast<int>(area.h)};
    SDL_RenderSetClipRect(renderer_, &clip);
    background.a = 1.0f;
    FillRect(area, background);

    items_.clear();
    for (const platform::GameObject* root : scene.roots()) CollectWorld(*root);
    std::stable_sort(items_.begin(), items_.end(), [](const WorldItem& a, const WorldItem& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
    for (const WorldItem& item : items_) {
        if (item.sprite) DrawSprite(*item.sprite);
        if (item.text) DrawWorldText(*item.text);
    }

    DrawUi(scene);
    SDL_RenderSetClipRect(renderer_, nullptr);
    text_.EndFrame();
}

void SceneDrawer::CollectWorld(const platform::GameObject& object) {
    if (!object.activeInHierarchy()) return;
    for (const auto& component : object.components()) {
        if (!component->IsLive()) continue;
        if (auto* sprite = dynamic_cast<const platform::SpriteRenderer*>(component.get()))
            items_.push_back({sprite->sortingOrder, items_.size(), sprite, nullptr});
        else if (auto* text = dynamic_cast<const platform::WorldText*>(component.get()))
            items_.push_back({text->sortingOrder, items_.size(), nullptr, text});
    }
    for (const platform::GameObject* child : object.children()) CollectWorld(*child);
}

void SceneDrawer::DrawSprite(const platform::SpriteRenderer& sprite) {
    const platform::Transform& t = sprite.gameObject().transform();
    const platform::Vec3 position = t.position();
    const platform::Vec3 scale = t.lossyScale();
    const float radians = t.rotation().z * kDegToRad;
    const Vec2 center{position.x, position.y};
    const float w = sprite.size.x * std::abs(scale.x);
    const float h = sprite.size.y * std::abs(scale.y);
    if (w <= 0.0f || h <= 0.0f || sprite.color.a <= 0.0f) return;
    // Facing right unless mirrored by the flag or by a negative x scale (both: right again).
    const float facing = (sprite.flipX != (scale.x < 0.0f)) ? -1.0f : 1.0f;
    const float upright = (sprite.flipY != (scale.y < 0.0f)) ? -1.0f : 1.0f;

    if (sprite.shape == platform::SpriteShape::Circle)
        FillWorldEllipse(center, {w * 0.5f, h * 0.5f}, radians, sprite.color);
    else
        FillWorldBox(center, {w * 0.5f, h * 0.5f}, radians, sprite.color);

    // A mark at (fx, fy) in fractions of the sprite's size, mirrored with its facing.
    auto mark = [&](float fx, float fy, float fw, float fh, Color color, bool round) {
        const Vec2 offset = Rotate({fx * w * facing, fy * h * upright}, radians);
        const Vec2 c{center.x + offset.x, center.y + offset.y};
        if (round)
            FillWorldEllipse(c, {fw * w * 0.5f, fh * h * 0.5f}, radians, color);
        else
            FillWorldBox(c, {fw * w * 0.5f, fh * h * 0.5f}, radians, color);
    };
    const Color white{1.0f, 1.0f, 1.0f, sprite.color.a};
    const Color dark = Shade(sprite.color, 0.35f);
    switch (LookOf(sprite.sprite)) {
        case Look::Heroine:
            mark(0.0f, 0.32f, 1.0f, 0.36f, Shade(sprite.color, 1.35f), false);                  // hood
            mark(0.22f, 0.3f, 0.16f, 0.1f, white, true);                                        // eye
            mark(0.62f, 0.0f, 0.1f, 1.15f, Color{0.55f, 0.35f, 0.15f, sprite.color.a}, false);  // staff
            mark(0.62f, 0.6f, 0.24f, 0.14f, Color{1.0f, 0.55f, 0.1f, sprite.color.a}, true);    // ember
            break;
        case Look::Knight:
            mark(0.0f, 0.3f, 1.0f, 0.3f, Shade(sprite.color, 0.7f), false);                     // helmet
            mark(0.25f, 0.3f, 0.45f, 0.08f, dark, false);                                       // visor slit
            mark(0.62f, -0.05f, 0.12f, 0.9f, Color{0.8f, 0.8f, 0.85f, sprite.color.a}, false);  // blade
            break;
        case Look::Bat:
            mark(-0.7f, 0.15f, 0.7f, 0.35f, dark, true);  // wings
            mark(0.7f, 0.15f, 0.7f, 0.35f, dark, true);
            mark(0.2f, 0.15f, 0.18f, 0.18f, Color{1.0f, 0.2f, 0.2f, sprite.color.a}, true);  // eye
            break;
        case Look::Plain:
            break;
    }
}

void SceneDrawer::DrawWorldText(const platform::WorldText& text) {
    if (text.text.empty()) return;
    const platform::Transform& t = text.gameObject().transform();
    const platform::Vec3 position = t.position();
    const float pixels = text.fontSize * std::abs(t.lossyScale().y) * viewport_.pixelsPerUnit();
    if (pixels < 1.0f) return;
    DrawText(text.text, pixels, viewport_.WorldToScreen({position.x, position.y}),
             AlignmentSign(text.alignment), text.color, 0.0f, 0.0f);
}

void SceneDrawer::DrawUi(const platform::Scene& scene) {
    platform::ForEachUiObject(scene, [this](platform::GameObject& object, const platform::Rect& rect) {
        DrawUiObject(object, rect.x, rect.y, rect.w, rect.h);
    });
}

void SceneDrawer::DrawUiObject(platform::GameObject& object, float x, float y, float w, float h) {
    const platform::Rect rect{x, y, w, h};
    auto* button = object.GetComponent<platform::Button>();
    // A button shows whether it can be pressed, and that it is being pressed.
    Color tint{1.0f, 1.0f, 1.0f, 1.0f};
    // A button whose component is switched off ignores presses just as one that
    // is not interactable does, and must look it.
    const bool unusable = button && object.activeInHierarchy() && !button->IsUsable();
    if (unusable)
        tint = button->disabledColor;
    else if (button && button->pressed())
        tint = {0.75f, 0.75f, 0.75f, 1.0f};

    auto* image = object.GetComponent<platform::Image>();
    if (image && image->IsLive()) {
        const platform::Rect filled = image->FilledRect(rect);
        if (filled.w > 0.0f && filled.h > 0.0f)
            FillRect(viewport_.CanvasRectToScreen(filled.x, filled.y, filled.w, filled.h),
                     Multiply(image->color, tint));
    } else if (button && button->IsLive()) {
        // A button authored without an image still needs a face to press.
        const PixelRect face = viewport_.CanvasRectToScreen(x, y, w, h);
        FillRect(face, Multiply(Color{0.82f, 0.82f, 0.86f, 1.0f}, tint));
        OutlineRect(face, Color{0.2f, 0.2f, 0.25f, tint.a}, 2.0f);
    }

    if (auto* slider = object.GetComponent<platform::Slider>(); slider && slider->IsLive()) {
        FillRect(viewport_.CanvasRectToScreen(x, y, w, h), slider->backgroundColor);
        const float v = platform::Clamp01(slider->normalizedValue());
        if (v > 0.0f) FillRect(viewport_.CanvasRectToScreen(x, y, w * v, h), slider->fillColor);
        if (slider->interactable) {
            const float handle = std::max(8.0f, h * 0.5f);
            FillRect(viewport_.CanvasRectToScreen(x + w * v - handle * 0.5f, y - h * 0.15f, handle, h * 1.3f),
                     Color{0.95f, 0.95f, 0.95f, 1.0f});
        }
    }

    if (auto* label = object.GetComponent<platform::Text>();
        label && label->IsLive() && !label->text.empty()) {
        const float s = viewport_.pixelsPerCanvasUnit();
        const int align = AlignmentSign(label->alignment);
        const float anchorX = align < 0 ? x : (align > 0 ? x + w : x + w * 0.5f);
        const Vec2 anchor = viewport_.CanvasToScreen({anchorX, y + h * 0.5f});
        Color color = label->color;
        if (unusable) color.a *= tint.a;
        DrawText(label->text, label->fontSize * s, anchor, align, color, w * s, h * s);
    }
}

void SceneDrawer::DrawText(std::string_view text, float pixelSize, Vec2 anchor, int alignment, Color color,
                           float maxWidth, float maxHeight) {
    const int size = std::clamp(static_cast<int>(std::lround(pixelSize)), TextCache::kMinPixelSize,
                                TextCache::kMaxPixelSize);
    const TextCache::Entry* entry = text_.Get(text, size, 0, alignment);
    if (!entry) return;
    // The font renders at whole pixel sizes within limits: scale to the size asked for.
    const float k = std::clamp(pixelSize, 1.0f, 4096.0f) / static_cast<float>(size);
    if (maxWidth > 0.0f && static_cast<float>(entry->width) * k > maxWidth &&
        (maxHeight <= 0.0f || maxHeight >= 2.0f * static_cast<float>(entry->height) * k)) {
        const int wrap = static_cast<int>(maxWidth / k);
        if (const TextCache::Entry* wrapped = text_.Get(text, size, std::max(wrap, 1), alignment))
            entry = wrapped;
    }
    float w = static_cast<float>(entry->width) * k;
    float h = static_cast<float>(entry->height) * k;
    float shrink = 1.0f;
    if (maxWidth > 0.0f && w > maxWidth) shrink = maxWidth / w;
    if (maxHeight > 0.0f && h * shrink > maxHeight) shrink = maxHeight / h;
    w *= shrink;
    h *= shrink;
    const float left = alignment < 0 ? anchor.x : (alignment > 0 ? anchor.x - w : anchor.x - w * 0.5f);
    const SDL_FRect dst{left, anchor.y - h * 0.5f, w, h};
    const SDL_Color c = ToSdl(color);
    SDL_SetTextureColorMod(entry->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(entry->texture, c.a);
    SDL_RenderCopyF(renderer_, entry->texture, nullptr, &dst);
}

// ---- shapes ------------------------------------------------------------------------

void SceneDrawer::FillPolygon(const Vec2* points, int count, Color color) {
    if (count < 3 || color.a <= 0.0f) return;
    const SDL_Color c = ToSdl(color);
    vertices_.clear();
    for (int i = 1; i + 1 < count; ++i) {
        for (const Vec2& p : {points[0], points[i], points[i + 1]})
            vertices_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, c, SDL_FPoint{0.0f, 0.0f}});
    }
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
}

void SceneDrawer::FillRect(const PixelRect& rect, Color color) {
    if (rect.w <= 0.0f || rect.h <= 0.0f || color.a <= 0.0f) return;
    const SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    const SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRectF(renderer_, &r);
}

void SceneDrawer::OutlineRect(const PixelRect& rect, Color color, float thickness) {
    FillRect({rect.x, rect.y, rect.w, thickness}, color);
    FillRect({rect.x, rect.y + rect.h - thickness, rect.w, thickness}, color);
    FillRect({rect.x, rect.y, thickness, rect.h}, color);
    FillRect({rect.x + rect.w - thickness, rect.y, thickness, rect.h}, color);
}

void SceneDrawer::FillWorldBox(Vec2 center, Vec2 half, float radians, Color color) {
    Vec2 corners[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    for (Vec2& p : corners) {
        const Vec2 r = Rotate(p, radians);
        p = viewport_.WorldToScreen({center.x + r.x, center.y + r.y});
    }
    FillPolygon(corners, 4, color);
}

void SceneDrawer::FillWorldEllipse(Vec2 center, Vec2 half, float radians, Color color) {
    const float radiusPixels = std::max(half.x, half.y) * viewport_.pixelsPerUnit();
    const int segments = std::clamp(static_cast<int>(radiusPixels * 0.5f), 12, 64);
    Vec2 points[64];
    for (int i = 0; i < segments; ++i) {
        const float a =
            2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        const Vec2 r = Rotate({std::cos(a) * half.x, std::sin(a) * half.y}, radians);
        points[i] = viewport_.WorldToScreen({center.x + r.x, center.y + r.y});
    }
    FillPolygon(points, segments, color);
}

}  // namespace es::frontend
