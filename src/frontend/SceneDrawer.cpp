/*
 * Paints one frame of a scene: background, backdrop layers, the world's sprites and texts in
 * sorting order, the level-up tint, then the UI on top. Draw sets up the viewport first, since the
 * methods that place things convert through it. A sprite with a look is drawn part by part from
 * its pose, and one without gets a plain shape with a few marks. Images collect in a batch that
 * shares one texture and blend mode; whatever draws straight to the renderer calls Flush first, so
 * that things land in the order they were asked for.
 */
#include "frontend/SceneDrawer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

#include "frontend/ArtCatalog.h"
#include "frontend/PoseTracker.h"
#include "frontend/SpriteAtlas.h"
#include "frontend/TextCache.h"
#include "platform/presentation/Rendering.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"

namespace es::frontend {

using platform::Color;
using platform::Vec2;

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// A turn worked out once and applied to many points.
struct Turn {
    float c = 1.0f;
    float s = 0.0f;
    explicit Turn(float radians) : c(std::cos(radians)), s(std::sin(radians)) {}
    Vec2 operator()(Vec2 v) const { return {v.x * c - v.y * s, v.x * s + v.y * c}; }
};

// Turns (1, 0) by 90 degrees into (0, 1): counterclockwise where y points up, clockwise in window
// pixels, where y points down.
Vec2 Rotate(Vec2 v, float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Tells which side of its anchor a text lies on: -1 starts at the anchor, 1 ends there, 0 is
// centred on it.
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

// The tests run in order and the first match wins: a name with both "mage" and "bat" in it gives
// Heroine. Case does not matter. The cast to unsigned char is needed because tolower is undefined
// for negative char values.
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

// A factor above 1 brightens, and a channel stops at full: 0.8 times 1.35 gives 1. Alpha is left
// alone, so a shaded mark is as see-through as its sprite.
Color Shade(Color c, float k) {
    return {std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f), std::clamp(c.b * k, 0.0f, 1.0f),
            c.a};
}

}  // namespace

SDL_Color ToSdl(Color c) {
    // Clamped before the conversion, since a value such as 1.2 would otherwise wrap round in the
    // byte. 0.5 becomes 128.
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

SceneDrawer::SceneDrawer(SDL_Renderer* renderer, TextCache& text) : renderer_(renderer), text_(text) {}

// Only the pointers are kept, so the three objects must outlive the drawing. Without a catalogue
// or atlas, sprites become plain shapes; without a tracker, looks stay in their first pose at time
// 0 and the camera does not shake.
void SceneDrawer::SetArt(const ArtCatalog* catalog, SpriteAtlas* atlas, PoseTracker* poses) {
    catalog_ = catalog;
    atlas_ = atlas;
    poses_ = poses;
}

void SceneDrawer::Draw(const platform::Scene& scene, int width, int height) {
    const PixelRect area = Viewport::Letterbox(width, height);
    Vec2 cameraCenter;
    // These values serve a scene that has no main camera.
    float orthographicSize = 5.0f;
    Color background{0.1f, 0.1f, 0.15f, 1.0f};
    if (const platform::Camera* camera = platform::Camera::Main(scene)) {
        const platform::Vec3 p = camera->transform().position();
        cameraCenter = {p.x, p.y};
        orthographicSize = camera->orthographicSize;
        background = camera->backgroundColor;
    }
    drawCalls_ = 0;
    if (poses_) {
        // Observe runs before anything reads the tracker. The shake moves the camera's centre
        // before the viewport is built, so world drawing and the backdrop shake together while the
        // UI, placed on the canvas, does not depend on that centre.
        poses_->Observe(scene);
        const Vec2 shake = poses_->CameraShake();
        cameraCenter = {cameraCenter.x + shake.x, cameraCenter.y + shake.y};
    }
    viewport_ = Viewport(area, cameraCenter, orthographicSize);

    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // The whole window is cleared to black, and drawing is then clipped to the letterboxed area;
    // what lies outside it stays as black bars.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect clip{static_cast<int>(area.x), static_cast<int>(area.y), static_cast<int>(area.w),
                        static_cast<int>(area.h)};
    SDL_RenderSetClipRect(renderer_, &clip);
    // A camera colour with low alpha would let the black show through, and FillRect skips alpha 0
    // altogether.
    background.a = 1.0f;
    FillRect(area, background);

    hiddenRoots_.clear();
    placedTexts_.clear();
    // Must come before the roots are collected, because it fills hiddenRoots_.
    DrawBackdrop(scene, cameraCenter, orthographicSize);

    items_.clear();
    for (const platform::GameObject* root : scene.roots())
        if (std::find(hiddenRoots_.begin(), hiddenRoots_.end(), root) == hiddenRoots_.end())
            CollectWorld(*root, false);
    // Items of equal order keep the order they were collected in, so a parent lies beneath its
    // children and an earlier root beneath a later one.
    std::stable_sort(items_.begin(), items_.end(), [](const WorldItem& a, const WorldItem& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
    for (const WorldItem& item : items_) {
        if (item.sprite) DrawSprite(*item.sprite);
        if (item.text) DrawWorldText(*item.text);
    }
    Flush();

    // Drawn between the world and the UI, so the golden tint, at most 0.45 opaque, leaves buttons
    // and labels untouched.
    if (poses_ && poses_->LevelUpFlash() > 0.0f)
        FillRect(area, Color{1.0f, 0.85f, 0.4f, 0.45f * poses_->LevelUpFlash()});

    DrawUi(scene);
    // Images queued by the last UI objects are still waiting and have to go out while the clip
    // rectangle is in force.
    Flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
    text_.EndFrame();
}

// Gathers what is to be drawn from one branch of the scene. `piecesReplaced` says that the
// parent's look already shows its pieces; it reaches direct children only, since each object works
// it out afresh for its own.
void SceneDrawer::CollectWorld(const platform::GameObject& object, bool piecesReplaced) {
    if (!object.activeInHierarchy()) return;
    // The coloured stand-in pieces of a character (helmet, visor, sword: children
    // holding only a sprite) are part of its art and not drawn again.
    if (piecesReplaced && object.children().empty() && object.components().size() == 1 &&
        dynamic_cast<const platform::SpriteRenderer*>(object.components()[0].get()))
        return;
    bool hasArt = false;
    for (const auto& component : object.components()) {
        // A component that is switched off is skipped by itself; the object's other components and
        // its children still count.
        if (!component->IsLive()) continue;
        if (auto* sprite = dynamic_cast<const platform::SpriteRenderer*>(component.get())) {
            // The list's size before the push is the item's sequence number, which the sort uses
            // to break ties. The item holds a bare pointer into the scene, so the list is emptied
            // and refilled on every Draw.
            items_.push_back({sprite->sortingOrder, items_.size(), sprite, nullptr});
            if (catalog_ && atlas_)
                if (const ArtLook* look = catalog_->FindLook(sprite->sprite); look && look->replacesPieces)
                    hasArt = true;
        } else if (auto* text = dynamic_cast<const platform::WorldText*>(component.get())) {
            items_.push_back({text->sortingOrder, items_.size(), nullptr, text});
        }
    }
    for (const platform::GameObject* child : object.children()) CollectWorld(*child, hasArt);
}

// Draws the sprite's look if there is one and it yields at least one image, otherwise an ellipse
// or a box with marks chosen from its name.
void SceneDrawer::DrawSprite(const platform::SpriteRenderer& sprite) {
    const platform::Transform& t = sprite.gameObject().transform();
    const platform::Vec3 position = t.position();
    const platform::Vec3 scale = t.lossyScale();
    const float radians = t.rotation().z * kDegToRad;
    const Vec2 center{position.x, position.y};
    // The sizes use the scale without its sign; a negative scale shows up in `facing` and
    // `upright` instead.
    const float w = sprite.size.x * std::abs(scale.x);
    const float h = sprite.size.y * std::abs(scale.y);
    if (w <= 0.0f || h <= 0.0f || sprite.color.a <= 0.0f) return;
    // Facing right unless mirrored by the flag or by a negative x scale (both: right again).
    const float facing = (sprite.flipX != (scale.x < 0.0f)) ? -1.0f : 1.0f;
    const float upright = (sprite.flipY != (scale.y < 0.0f)) ? -1.0f : 1.0f;

    if (catalog_ && atlas_) {
        PoseView view;
        if (poses_)
            view = poses_->View(sprite);
        else
            view.look = catalog_->FindLook(sprite.sprite);
        // When DrawLook can draw nothing, the sprite goes on to the plain shape below, so a
        // missing image does not make a character vanish.
        if (view.look && DrawLook(sprite, view)) return;
    }
    Flush();

    if (sprite.shape == platform::SpriteShape::Circle)
        FillWorldEllipse(center, {w * 0.5f, h * 0.5f}, radians, sprite.color);
    else
        FillWorldBox(center, {w * 0.5f, h * 0.5f}, radians, sprite.color);

    // A mark at (fx, fy) in fractions of the sprite's size, mirrored with its facing.
    auto mark = [&](float fx, float fy, float fw, float fh, Color color, bool round) {
        // The offset is mirrored first and turned afterwards, so the marks stay fixed to a tilted
        // sprite. On a sprite of 10 by 16, a mark at (0.22, 0.3) sits 2.2 units ahead and 4.8 up;
        // facing left, it is 2.2 to the left.
        const Vec2 offset = Rotate({fx * w * facing, fy * h * upright}, radians);
        const Vec2 c{center.x + offset.x, center.y + offset.y};
        if (round)
            FillWorldEllipse(c, {fw * w * 0.5f, fh * h * 0.5f}, radians, color);
        else
            FillWorldBox(c, {fw * w * 0.5f, fh * h * 0.5f}, radians, color);
    };
    // The marks take the sprite's alpha so that they fade together with its body.
    const Color white{1.0f, 1.0f, 1.0f, sprite.color.a};
    const Color dark = Shade(sprite.color, 0.35f);
    // The body reaches from -0.5 to 0.5, so a mark at 0.62 stands beside it. Later marks cover
    // earlier ones, which is why the eye follows the hood and the visor slit follows the helmet.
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

// Sends each part's corners through three nested steps: the part's key, the root key, then the
// object's own scale, turn and position. Returns whether any image was accepted. A missing image
// ends the drawing there, and only when nothing came before it does DrawSprite fall back to a
// shape.
bool SceneDrawer::DrawLook(const platform::SpriteRenderer& sprite, const PoseView& view) {
    const ArtLook& look = *view.look;
    const platform::Transform& t = sprite.gameObject().transform();
    const platform::Vec3 position = t.position();
    const platform::Vec3 scale = t.lossyScale();
    const float radians = t.rotation().z * kDegToRad;
    // A look drawn for one sprite size fits a sprite of another (the demo's small knight).
    const float fitX = look.size.x > 0.0f ? sprite.size.x / look.size.x : 1.0f;
    // A look made for 10 by 16 on a sprite of 5 by 8 is drawn at half size both ways. A look
    // without a size is not fitted.
    const float fitY = look.size.y > 0.0f ? sprite.size.y / look.size.y : 1.0f;
    const float sx = std::abs(scale.x) * fitX;
    const float sy = std::abs(scale.y) * fitY;
    const float facing =
        ((sprite.flipX != (scale.x < 0.0f)) ? -1.0f : 1.0f) * (look.facesMotion ? view.heading : 1.0f);
    const float upright = (sprite.flipY != (scale.y < 0.0f)) ? -1.0f : 1.0f;
    const float ppu = viewport_.pixelsPerUnit();
    // A pose index outside the look's list is pulled to the nearest end.
    const ArtPose& pose = look.poses[static_cast<size_t>(
        std::clamp<int>(view.pose, 0, static_cast<int>(look.poses.size()) - 1))];

    Color tint{1.0f, 1.0f, 1.0f, std::clamp(sprite.color.a, 0.0f, 1.0f)};
    if (view.enraged > 0.0f) {
        // An enraged enemy pulses red.
        const float pulse = 0.5f + 0.5f * std::sin(view.time * 12.0f);
        // Green and blue swing between 1 and 0.55 while red stays full, a little under two beats
        // for each second of pose time.
        tint.g = tint.b = 1.0f - 0.45f * pulse * view.enraged;
    }
    // Object space (y up, facing right) to window pixels.
    const Turn objectTurn(radians);
    auto toScreen = [&](Vec2 p) {
        // Scaled and mirrored before the turn; the other way round, a mirrored and tilted object
        // would be flipped along the window's axis instead of its own.
        const Vec2 local = objectTurn({p.x * sx * facing, p.y * sy * upright});
        return viewport_.WorldToScreen({position.x + local.x, position.y + local.y});
    };
    const PartKey root = SampleRoot(pose, view.time);
    const Turn rootTurn(root.angle * kDegToRad);
    // The root's alpha goes into the shared tint, so it fades all the parts, in the flash pass as
    // well.
    tint.a *= root.alpha;
    auto placeRoot = [&](Vec2 p) {
        // Scales and turns about the root pivot, then shifts. With the pivot at (0, -8) and a
        // vertical scale of 0.5, a point at height 8 comes down to 0 while the pivot itself stays
        // put.
        Vec2 d{p.x - look.rootPivot.x, p.y - look.rootPivot.y};
        d = rootTurn({d.x * root.sx, d.y * root.sy});
        return toScreen({look.rootPivot.x + d.x + root.x, look.rootPivot.y + d.y + root.y});
    };
    bool drewAny = false;
    // While a hit flash lasts, the parts are drawn a second time with additive blending, which
    // brightens the picture towards white. This pass comes after all the normal parts, so none of
    // them covers it.
    for (int pass = 0; pass < (view.flash > 0.0f ? 2 : 1); ++pass) {
        for (size_t i = 0; i < look.parts.size(); ++i) {
            const ArtPart& part = look.parts[i];
            // A hidden part shows only in poses that have keys for it.
            if (part.hidden && (i >= pose.keys.size() || pose.keys[i].empty())) continue;
            const PartKey key = SamplePose(pose, i, view.time);
            if (key.alpha <= 0.0f) continue;
            float bx = part.x, by = part.y, bw = part.w, bh = part.h;
            Vec2 pivot = part.pivot;
            // A filling part ignores its own box and covers the sprite's. Dividing by the fit
            // cancels the same factor in sx and sy, so before any key moves it, it comes out at
            // exactly the sprite's size.
            if (part.fill) {
                bw = sprite.size.x / fitX;
                bh = sprite.size.y / fitY;
                bx = -bw * 0.5f;
                by = -bh * 0.5f;
                pivot = {0.0f, 0.0f};
            }
            if (bw <= 0.0f || bh <= 0.0f) continue;
            const Turn partTurn(key.angle * kDegToRad);
            auto place = [&](float x, float y) {
                // The same scheme as for the root, about the part's own pivot; the result is then
                // handed to placeRoot, so parts follow the whole look's motion.
                Vec2 d{(x - pivot.x) * key.sx, (y - pivot.y) * key.sy};
                d = partTurn(d);
                return placeRoot({pivot.x + d.x + key.x, pivot.y + d.y + key.y});
            };
            // As many copies as come closest to the image's own proportions, then stretched to fit
            // exactly: a part 30 wide and 4 high with an aspect of 2 wants 3.75 copies and gets 4,
            // each 7.5 wide.
            const int copies =
                part.tile ? std::max(1, static_cast<int>(std::lround(bw / (bh * part.tileAspect)))) : 1;
            const float cw = bw / static_cast<float>(copies);
            Color c = tint;
            c.a *= key.alpha;
            // The flash pass replaces the colour with a grey as bright as the flash, so what it
            // adds fades out along with it.
            if (pass == 1) c = {view.flash, view.flash, view.flash, tint.a};
            for (int k = 0; k < copies; ++k) {
                const float x0 = bx + cw * static_cast<float>(k);
                // Copies overlap by a pixel so that no seam shows between them.
                const float x1 = x0 + cw + (k + 1 < copies ? 1.0f / std::max(ppu * sx, 0.01f) : 0.0f);
                // Top left, top right, bottom right, bottom left: QueueImage pairs the corners
                // with texture coordinates in this order, so another order would turn or twist the
                // image.
                const Vec2 corners[4] = {place(x0, by + bh), place(x1, by + bh), place(x1, by),
                                         place(x0, by)};
                // A key scale above 1 asks for a larger image, but one below 1 does not ask for a
                // smaller one, so a part that shrinks during a pose keeps requesting the same
                // size.
                if (!QueueImage(part.image, corners, cw * sx * ppu * std::max(key.sx, 1.0f),
                                bh * sy * ppu * std::max(key.sy, 1.0f), c, pass == 1))
                    return drewAny;
                drewAny = true;
            }
        }
    }
    return drewAny;
}

void SceneDrawer::DrawBackdrop(const platform::Scene& scene, Vec2 cameraCenter, float orthographicSize) {
    if (!catalog_ || !atlas_) return;
    const Backdrop* backdrop = catalog_->FindBackdrop(scene.name());
    if (!backdrop) return;
    // Only root objects are compared by name. Hiding a root leaves out its whole branch, because
    // CollectWorld is never called on it.
    for (const std::string& name : backdrop->hides)
        for (const platform::GameObject* root : scene.roots())
            if (root->name() == name) hiddenRoots_.push_back(root);
    const float ppu = viewport_.pixelsPerUnit();
    const float halfW = orthographicSize * Viewport::kAspect;
    for (const BackdropLayer& layer : backdrop->layers) {
        // A far layer moves a fraction of the camera's way: its own centre lags behind.
        const float tileW = layer.height * layer.tileAspect;
        if (tileW <= 0.0f) continue;
        // With a factor of 0.2 and the camera at 100, the origin is at 80, so the layer has slid
        // only 20 units back across the view. Factor 1 pins a layer to the world, and factor 0
        // makes it travel with the camera.
        const Vec2 origin{cameraCenter.x * (1.0f - layer.factor), cameraCenter.y * (1.0f - layer.factor)};
        const float left = cameraCenter.x - halfW;
        const float right = cameraCenter.x + halfW;
        // Starts at the last tile edge at or before the left side of the view. With the origin at
        // 80, tiles 30 wide and the left side at 10, floor(-70 / 30) is -3 and x is -10, so that
        // tile reaches to 20 and leaves no gap.
        float x = origin.x + std::floor((left - origin.x) / tileW) * tileW;
        for (; x < right; x += tileW) {
            const float y0 = origin.y + layer.y;
            const float x1 = x + tileW + 1.0f / std::max(ppu, 0.01f);  // a pixel of overlap: no seams
            const Vec2 corners[4] = {viewport_.WorldToScreen({x, y0 + layer.height}),
                                     viewport_.WorldToScreen({x1, y0 + layer.height}),
                                     viewport_.WorldToScreen({x1, y0}), viewport_.WorldToScreen({x, y0})};
            // A layer whose image is unavailable is given up; the loop goes on with the next
            // layer.
            if (!QueueImage(layer.image, corners, tileW * ppu, layer.height * ppu, Color{1, 1, 1, 1}, false))
                break;
        }
    }
    Flush();
}

// Adds one textured quad to the batch, its corners given in window pixels. `pixelW` and `pixelH`
// only tell the atlas how large an image to provide. False means that there is no texture for it.
bool SceneDrawer::QueueImage(const std::string& image, const Vec2 corners[4], float pixelW, float pixelH,
                             Color color, bool additive) {
    const SpriteAtlas::Region region =
        atlas_->Get(image, static_cast<int>(std::ceil(pixelW)), static_cast<int>(std::ceil(pixelH)));
    if (!region.texture) return false;
    // Nothing of it on screen: not sent (a crowd beyond the camera costs nothing to draw).
    const PixelRect& area = viewport_.area();
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, corners[i].x);
        maxX = std::max(maxX, corners[i].x);
        minY = std::min(minY, corners[i].y);
        maxY = std::max(maxY, corners[i].y);
    }
    // Reported as success, because false would make DrawLook stop and DrawBackdrop give up the
    // layer. The test uses the box around the corners, so a turned quad just off screen may still
    // be sent.
    if (maxX < area.x || minX > area.x + area.w || maxY < area.y || minY > area.y + area.h) return true;
    // A batch has one texture and one blend mode. The waiting quads must go out before the two
    // fields are overwritten, or they would be drawn with the new settings.
    if (region.texture != batchTexture_ || additive != batchAdditive_) Flush();
    batchTexture_ = region.texture;
    batchAdditive_ = additive;
    int tw = 0, th = 0;
    SDL_QueryTexture(region.texture, nullptr, nullptr, &tw, &th);
    // SDL_RenderGeometry wants texture coordinates from 0 to 1: a region starting at pixel 256 of
    // a texture 1024 wide gives 0.25.
    const float u0 = static_cast<float>(region.rect.x) / static_cast<float>(tw);
    const float v0 = static_cast<float>(region.rect.y) / static_cast<float>(th);
    const float u1 = static_cast<float>(region.rect.x + region.rect.w) / static_cast<float>(tw);
    const float v1 = static_cast<float>(region.rect.y + region.rect.h) / static_cast<float>(th);
    const SDL_Color c = ToSdl(color);
    const int base = static_cast<int>(batch_.size());
    const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    for (int i = 0; i < 4; ++i)
        batch_.push_back(SDL_Vertex{SDL_FPoint{corners[i].x, corners[i].y}, c, uv[i]});
    // Two triangles share the corners 0 and 2. The second quad of a batch has base 4 and adds 4,
    // 5, 6, 4, 6, 7.
    for (int i : {0, 1, 2, 0, 2, 3}) batchIndices_.push_back(base + i);
    return true;
}

// Sends the waiting quads in one call. Code that draws directly has to call this first, otherwise
// images asked for earlier would appear on top of it.
void SceneDrawer::Flush() {
    if (batch_.empty()) return;
    SDL_SetTextureBlendMode(batchTexture_, batchAdditive_ ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, batchTexture_, batch_.data(), static_cast<int>(batch_.size()),
                       batchIndices_.data(), static_cast<int>(batchIndices_.size()));
    // Normal and flash quads can come from the same texture, so it is left in its usual mode.
    if (batchAdditive_) SDL_SetTextureBlendMode(batchTexture_, SDL_BLENDMODE_BLEND);
    // Counts batches only; shapes and texts sent directly to the renderer are not included.
    ++drawCalls_;
    batch_.clear();
    batchIndices_.clear();
}

// Places a text at its object's position, moves it up past texts already placed this frame, and
// draws it over a dark copy of itself.
void SceneDrawer::DrawWorldText(const platform::WorldText& text) {
    if (text.text.empty()) return;
    Flush();
    const platform::Transform& t = text.gameObject().transform();
    const platform::Vec3 position = t.position();
    // A font size in world units becomes pixels: 4 units at 7.5 pixels each are 30. Anything under
    // one pixel is skipped.
    const float pixels = text.fontSize * std::abs(t.lossyScale().y) * viewport_.pixelsPerUnit();
    if (pixels < 1.0f) return;
    const int align = AlignmentSign(text.alignment);
    Vec2 anchor = viewport_.WorldToScreen({position.x, position.y});
    const int size =
        std::clamp(static_cast<int>(std::lround(pixels)), TextCache::kMinPixelSize, TextCache::kMaxPixelSize);
    if (const TextCache::Entry* entry = text_.Get(text.text, size, 0, align)) {
        // Numbers that land on the same spot (a crowd hit at once) stack upwards
        // instead of printing over each other.
        const float k = pixels / static_cast<float>(size);
        const float w = static_cast<float>(entry->width) * k;
        // Only 80 percent of the line's height counts, so stacked numbers sit closer than full
        // lines would.
        const float h = static_cast<float>(entry->height) * k * 0.8f;
        auto box = [&](Vec2 a) {
            const float left = align < 0 ? a.x : (align > 0 ? a.x - w : a.x - w * 0.5f);
            return PixelRect{left, a.y - h * 0.5f, w, h};
        };
        PixelRect mine = box(anchor);
        // Each step lifts the text one pixel clear of the box it hit, then checks them all again,
        // as the new place may be taken too. Over a box starting at y = 100, a text 20 high is
        // centred at 89 and ends at 99. After 16 moves it stays where it is, which bounds the work
        // in a dense crowd.
        for (int tries = 0; tries < 16; ++tries) {
            const PixelRect* hit = nullptr;
            for (const PixelRect& other : placedTexts_)
                if (mine.x < other.x + other.w && other.x < mine.x + mine.w && mine.y < other.y + other.h &&
                    other.y < mine.y + mine.h) {
                    hit = &other;
                    break;
                }
            if (!hit) break;
            anchor.y = hit->y - h * 0.5f - 1.0f;
            mine = box(anchor);
        }
        placedTexts_.push_back(mine);
    }
    // A dark edge keeps the number readable over the art.
    const float edge = std::max(1.0f, pixels * 0.06f);
    DrawText(text.text, pixels, {anchor.x + edge, anchor.y + edge}, align,
             Color{0.08f, 0.1f, 0.15f, text.color.a * 0.85f}, 0.0f, 0.0f);
    DrawText(text.text, pixels, anchor, align, text.color, 0.0f, 0.0f);
}

void SceneDrawer::DrawUi(const platform::Scene& scene) {
    platform::ForEachUiObject(scene, [this](platform::GameObject& object, const platform::Rect& rect) {
        DrawUiObject(object, rect.x, rect.y, rect.w, rect.h);
    });
}

// Draws one object's components from bottom to top: image or plain button face, slider, label, key
// hint. The rectangle is in canvas units with y pointing up.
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
        bool drawn = false;
        // An image the catalogue lacks, or one that QueueImage refuses, ends up as a plain
        // rectangle in the same colour.
        if (filled.w > 0.0f && filled.h > 0.0f && catalog_ && atlas_ && !image->sprite.empty() &&
            catalog_->HasImage(image->sprite)) {
            // An icon from the art, turned with its object (the crystal's diamond).
            const PixelRect r = viewport_.CanvasRectToScreen(filled.x, filled.y, filled.w, filled.h);
            const Vec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
            // Negated because the corners below are in window pixels, where y points down and the
            // same angle would turn the other way.
            const float a = -object.transform().rotation().z * kDegToRad;
            Vec2 corners[4] = {{-r.w * 0.5f, -r.h * 0.5f},
                               {r.w * 0.5f, -r.h * 0.5f},
                               {r.w * 0.5f, r.h * 0.5f},
                               {-r.w * 0.5f, r.h * 0.5f}};
            for (Vec2& p : corners) {
                const Vec2 q = Rotate(p, a);
                p = {c.x + q.x, c.y + q.y};
            }
            drawn = QueueImage(image->sprite, corners, r.w, r.h, Multiply(image->color, tint), false);
        }
        if (!drawn && filled.w > 0.0f && filled.h > 0.0f)
            FillRect(viewport_.CanvasRectToScreen(filled.x, filled.y, filled.w, filled.h),
                     Multiply(image->color, tint));
    } else if (button && button->IsLive()) {
        // A button authored without an image still needs a face to press.
        const PixelRect face = viewport_.CanvasRectToScreen(x, y, w, h);
        FillRect(face, Multiply(Color{0.82f, 0.82f, 0.86f, 1.0f}, tint));
        OutlineRect(face, Color{0.2f, 0.2f, 0.25f, tint.a}, 2.0f);
    }

    if (auto* slider = object.GetComponent<platform::Slider>(); slider && slider->IsLive()) {
        // Clamped, so neither the fill nor the handle can run past the slider's ends.
        const float v = platform::Clamp01(slider->normalizedValue());
        if (!slider->interactable) {
            FillRect(viewport_.CanvasRectToScreen(x, y, w, h), slider->backgroundColor);
            if (v > 0.0f) FillRect(viewport_.CanvasRectToScreen(x, y, w * v, h), slider->fillColor);
        } else {
            // A slider to drag is a finger-high target with a thinner track and a full-height handle.
            const float track = std::min(h, std::max(12.0f, h * 0.4f));
            // Centres the track in the height. A slider 40 high gets a track of 16 starting 12
            // above its lower edge, and a handle 20 wide centred on the value, which therefore
            // sticks out by 10 at either end.
            const float ty = y + (h - track) * 0.5f;
            FillRect(viewport_.CanvasRectToScreen(x, ty, w, track), slider->backgroundColor);
            if (v > 0.0f) FillRect(viewport_.CanvasRectToScreen(x, ty, w * v, track), slider->fillColor);
            const float handle = std::max(8.0f, h * 0.5f);
            FillRect(viewport_.CanvasRectToScreen(x + w * v - handle * 0.5f, y, handle, h),
                     Color{0.95f, 0.95f, 0.95f, 1.0f});
        }
    }

    if (auto* label = object.GetComponent<platform::Text>();
        label && label->IsLive() && !label->text.empty()) {
        const float s = viewport_.pixelsPerCanvasUnit();
        const int align = AlignmentSign(label->alignment);
        // The anchor is the edge of the rectangle that matches the alignment, or its middle.
        const float anchorX = align < 0 ? x : (align > 0 ? x + w : x + w * 0.5f);
        const Vec2 anchor = viewport_.CanvasToScreen({anchorX, y + h * 0.5f});
        Color color = label->color;
        // On an unusable button the label takes over only the alpha of the disabled colour and
        // keeps its own hue.
        if (unusable) color.a *= tint.a;
        // Passing the rectangle's size makes a long label wrap or shrink to stay inside its
        // object.
        DrawText(label->text, label->fontSize * s, anchor, align, color, w * s, h * s);
    }

    // The hint appears only when a lookup has been set, and not on a button that is switched off
    // or not interactable.
    if (keyHints_ && button && button->IsLive() && button->interactable) {
        std::string key = keyHints_(object);
        if (key == "Escape") key = "Esc";  // short names fit a key cap
        if (key == "Return") key = "Enter";
        if (!key.empty()) {
            // A small key cap in the button's top right corner.
            const float s = viewport_.pixelsPerCanvasUnit();
            // A button 100 high gets letters of 20 units. One letter uses the smallest cap, 26
            // wide, while "Enter" needs 72.
            const float size = std::clamp(h * 0.2f, 18.0f, 30.0f);
            const float capW =
                std::max(size * 1.3f, size * 0.62f * static_cast<float>(key.size()) + size * 0.5f);
            const float capH = size * 1.3f;
            const PixelRect cap =
                viewport_.CanvasRectToScreen(x + w - capW - 4.0f, y + h - capH - 4.0f, capW, capH);
            FillRect(cap, Color{0.08f, 0.1f, 0.15f, 0.75f});
            DrawText(key, size * s, {cap.x + cap.w * 0.5f, cap.y + cap.h * 0.5f}, 0,
                     Color{0.95f, 0.92f, 0.83f, 1.0f}, cap.w, cap.h);
        }
    }
}

// Draws text centred vertically on the anchor. A maximum width or height of 0 means no limit;
// otherwise the text is wrapped if there is room for it and then shrunk until it fits.
void SceneDrawer::DrawText(std::string_view text, float pixelSize, Vec2 anchor, int alignment, Color color,
                           float maxWidth, float maxHeight) {
    const int size = std::clamp(static_cast<int>(std::lround(pixelSize)), TextCache::kMinPixelSize,
                                TextCache::kMaxPixelSize);
    const TextCache::Entry* entry = text_.Get(text, size, 0, alignment);
    if (!entry) return;
    Flush();
    // The font renders at whole pixel sizes within limits: scale to the size asked for.
    const float k = std::clamp(pixelSize, 1.0f, 4096.0f) / static_cast<float>(size);
    // Wraps only when the box could hold two lines at this size. A text of 320 by 20 in a box of
    // 200 by 50 is wrapped at 200; in a box 30 high it stays on one line and shrinks to 0.625.
    if (maxWidth > 0.0f && static_cast<float>(entry->width) * k > maxWidth &&
        (maxHeight <= 0.0f || maxHeight >= 2.0f * static_cast<float>(entry->height) * k)) {
        // The cache wraps at its own font size, so the limit is converted back by dividing by the
        // scale.
        const int wrap = static_cast<int>(maxWidth / k);
        if (const TextCache::Entry* wrapped = text_.Get(text, size, std::max(wrap, 1), alignment))
            entry = wrapped;
    }
    float w = static_cast<float>(entry->width) * k;
    float h = static_cast<float>(entry->height) * k;
    float shrink = 1.0f;
    // One factor serves both directions, so letters keep their proportions. The height is tested
    // after the width's shrinking, which may already have been enough.
    if (maxWidth > 0.0f && w > maxWidth) shrink = maxWidth / w;
    if (maxHeight > 0.0f && h * shrink > maxHeight) shrink = maxHeight / h;
    w *= shrink;
    h *= shrink;
    const float left = alignment < 0 ? anchor.x : (alignment > 0 ? anchor.x - w : anchor.x - w * 0.5f);
    const SDL_FRect dst{left, anchor.y - h * 0.5f, w, h};
    const SDL_Color c = ToSdl(color);
    // The cache is not told a colour, so the same texture can serve texts of different colours;
    // the tint has to be set before every copy.
    SDL_SetTextureColorMod(entry->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(entry->texture, c.a);
    SDL_RenderCopyF(renderer_, entry->texture, nullptr, &dst);
}

// ---- shapes ------------------------------------------------------------------------

void SceneDrawer::FillPolygon(const Vec2* points, int count, Color color) {
    if (count < 3 || color.a <= 0.0f) return;
    Flush();
    const SDL_Color c = ToSdl(color);
    vertices_.clear();
    // Fans out triangles from the first point, which fills convex shapes only. Four points give
    // two triangles, and n points give n - 2.
    for (int i = 1; i + 1 < count; ++i) {
        for (const Vec2& p : {points[0], points[i], points[i + 1]})
            vertices_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, c, SDL_FPoint{0.0f, 0.0f}});
    }
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
}

// Takes window pixels. An empty or fully transparent rectangle returns before the Flush, so it
// does not break up a batch.
void SceneDrawer::FillRect(const PixelRect& rect, Color color) {
    if (rect.w <= 0.0f || rect.h <= 0.0f || color.a <= 0.0f) return;
    Flush();
    const SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    const SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRectF(renderer_, &r);
}

// The border lies inside the rectangle, so the outline does not make it any larger.
void SceneDrawer::OutlineRect(const PixelRect& rect, Color color, float thickness) {
    FillRect({rect.x, rect.y, rect.w, thickness}, color);
    FillRect({rect.x, rect.y + rect.h - thickness, rect.w, thickness}, color);
    FillRect({rect.x, rect.y, thickness, rect.h}, color);
    FillRect({rect.x + rect.w - thickness, rect.y, thickness, rect.h}, color);
}

// `half` holds half the width and height in world units. The corners are turned about the centre
// in world space and only then converted to pixels.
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
    // One segment for every two pixels of the larger radius, so 100 pixels give 50. The upper
    // limit of 64 is also the size of the array below, and the two must change together.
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
