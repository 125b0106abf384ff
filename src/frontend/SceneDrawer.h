// Draws one frame of a scene: the world through "Main Camera" (sprites from the
// art's atlas in the pose their animation asks for, or as coloured shapes where
// a sprite has no art; world texts), a parallax backdrop behind it, and, over
// it, the interface laid out on the 1920 x 1080 canvas. Art quads that follow
// each other are sent to the renderer in one batch. It only reads the scene;
// nothing here changes game state.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/Viewport.h"
#include "platform/core/Math.h"

namespace es::platform {
class Scene;
class GameObject;
class SpriteRenderer;
class WorldText;
}  // namespace es::platform

namespace es::frontend {

class TextCache;
class ArtCatalog;
class SpriteAtlas;
class PoseTracker;
struct ArtLook;
struct PoseView;

class SceneDrawer {
  public:
    SceneDrawer(SDL_Renderer* renderer, TextCache& text);

    /// Clears the window, draws the scene into the 16:9 area of a window of
    /// `width` x `height` pixels, and leaves black bars around it.
    void Draw(const platform::Scene& scene, int width, int height);

    /// Draws sprites that have a look from `atlas` in the pose `poses` tracks (which
    /// Draw brings up to date each frame). Null pointers: coloured shapes only.
    void SetArt(const ArtCatalog* catalog, SpriteAtlas* atlas, PoseTracker* poses);

    /// On a desktop, the key that presses a button (empty: no hint), shown in its corner.
    void SetKeyHints(std::function<std::string(const platform::GameObject&)> hints) { keyHints_ = std::move(hints); }

    /// Draw calls sent to the renderer by the last Draw (batches of art count once).
    int drawCalls() const { return drawCalls_; }

    /// The mapping of the last Draw (the pointer uses it to find the canvas point).
    const Viewport& viewport() const { return viewport_; }

  private:
    struct WorldItem {
        int order;
        size_t sequence;  // walk order: ties keep scene order
        const platform::SpriteRenderer* sprite;
        const platform::WorldText* text;
    };
    void CollectWorld(const platform::GameObject& object, bool piecesReplaced);
    void DrawSprite(const platform::SpriteRenderer& sprite);
    /// Draws the sprite's look; false when its images are not available (the shape is drawn then).
    bool DrawLook(const platform::SpriteRenderer& sprite, const PoseView& view);
    void DrawBackdrop(const platform::Scene& scene, platform::Vec2 cameraCenter, float orthographicSize);
    /// Queues an image of the atlas on the four screen corners (top-left, top-right,
    /// bottom-right, bottom-left of the image) for the batch.
    bool QueueImage(const std::string& image, const platform::Vec2 corners[4], float pixelW, float pixelH,
                    platform::Color color, bool additive);
    void Flush();
    void DrawWorldText(const platform::WorldText& text);
    void DrawUi(const platform::Scene& scene);
    void DrawUiObject(platform::GameObject& object, float x, float y, float w, float h);

    // ---- shapes in window pixels ---------------------------------------------------
    void FillPolygon(const platform::Vec2* points, int count, platform::Color color);
    void FillRect(const PixelRect& rect, platform::Color color);
    void OutlineRect(const PixelRect& rect, platform::Color color, float thickness);
    /// A quad of world space given by its centre, half extents and rotation.
    void FillWorldBox(platform::Vec2 center, platform::Vec2 half, float radians, platform::Color color);
    void FillWorldEllipse(platform::Vec2 center, platform::Vec2 half, float radians, platform::Color color);
    /// Draws a cached text with its box placed by `alignment` (-1 left, 0 centre, 1 right)
    /// around `anchor` (pixels), vertically centred. A text wider than `maxWidth`
    /// breaks into lines when `maxHeight` has room for them, and is shrunk to fit
    /// what is left (0: no limit).
    void DrawText(std::string_view text, float pixelSize, platform::Vec2 anchor, int alignment,
                  platform::Color color, float maxWidth, float maxHeight);

    SDL_Renderer* renderer_;
    TextCache& text_;
    Viewport viewport_;
    std::vector<WorldItem> items_;
    std::vector<SDL_Vertex> vertices_;

    const ArtCatalog* catalog_ = nullptr;
    SpriteAtlas* atlas_ = nullptr;
    PoseTracker* poses_ = nullptr;
    // The batch: quads of one texture and blend mode, sent together.
    std::vector<SDL_Vertex> batch_;
    std::vector<int> batchIndices_;
    SDL_Texture* batchTexture_ = nullptr;
    bool batchAdditive_ = false;
    int drawCalls_ = 0;
    std::vector<const platform::GameObject*> hiddenRoots_;
    std::vector<PixelRect> placedTexts_;
    std::function<std::string(const platform::GameObject&)> keyHints_;  // world texts drawn this frame, in window pixels
};

/// 0..1 float colour to SDL's bytes.
SDL_Color ToSdl(platform::Color color);
/// Component-wise product (a tint).
platform::Color Multiply(platform::Color a, platform::Color b);

}  // namespace es::frontend
