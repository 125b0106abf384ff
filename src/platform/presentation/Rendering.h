// What the window draws of the world: sprites as coloured shapes, the camera,
// and texts placed in the world (floating damage numbers, labels).
//
// These components only hold what the behaviours and the scene files set; the
// front end reads them each frame. A renderer that is not live (disabled, or
// its object inactive) is not drawn.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace es::platform {

class Scene;

enum class SpriteShape { Box, Circle };
enum class TextAlignment { Left, Center, Right };

/// Reads "left" / "center" / "right" (also "centre"); false for anything else.
bool ParseTextAlignment(const std::string& text, TextAlignment& out);
const char* TextAlignmentName(TextAlignment alignment);

/// A sprite drawn as a coloured shape centred on its object.
class SpriteRenderer : public Component {
    ES_COMPONENT(SpriteRenderer)

    Color color;
    /// Width and height in world units before the object's scale (z unused).
    Vec3 size{1.0f, 1.0f, 0.0f};
    /// Higher draws on top; ties keep scene order.
    int sortingOrder = 0;
    SpriteShape shape = SpriteShape::Box;
    /// Mirrors the sprite (a negative x scale mirrors it as well).
    bool flipX = false;
    bool flipY = false;
    /// The authored sprite's name, for the front end's choice of a look.
    std::string sprite;

    static void Describe(TypeBuilder& t);
};

/// The orthographic camera. The scene's view is the object "Main Camera".
class Camera : public Component {
    ES_COMPONENT(Camera)

    /// Half the view's height in world units.
    float orthographicSize = 5.0f;
    Color backgroundColor{0.1f, 0.1f, 0.15f, 1.0f};

    /// The Camera on "Main Camera", else the first live camera, else null.
    static Camera* Main(const Scene& scene);

    static void Describe(TypeBuilder& t);
};

/// Text placed in the world at its object's position.
class WorldText : public Component {
    ES_COMPONENT(WorldText)

    std::string text;
    Color color;
    /// Height of a line in world units (before the object's scale).
    float fontSize = 1.0f;
    TextAlignment alignment = TextAlignment::Center;
    int sortingOrder = 100;

    static void Describe(TypeBuilder& t);
};

}  // namespace es::platform
