/*
 * Registers the sprite, camera and world text components, binds their fields to names, and picks
 * the camera to view the scene through. Most fields are bound directly; shape and alignment arrive
 * as strings and go through custom setters that turn them into enum values or return an error
 * text, with an empty text meaning success.
 */
#include "platform/presentation/Rendering.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace es::platform {

ES_REGISTER(SpriteRenderer)
ES_REGISTER(Camera)
ES_REGISTER(WorldText)

bool ParseTextAlignment(const std::string& text, TextAlignment& out) {
    // The match is exact, so "Left" is refused, and a refused word leaves out as it was.
    if (text == "left")
        out = TextAlignment::Left;
    else if (text == "center" || text == "centre")
        out = TextAlignment::Center;
    else if (text == "right")
        out = TextAlignment::Right;
    else
        return false;
    return true;
}

const char* TextAlignmentName(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Left:
            return "left";
        case TextAlignment::Center:
            return "center";
        case TextAlignment::Right:
            return "right";
    }
    // Reached only by a value outside the enum, such as one made by a cast.
    return "center";
}

namespace {

template <class C>
void AlignmentField(TypeBuilder& t, TextAlignment C::*member) {
    // The member pointer is captured by value so the setter does not depend on this call's locals.
    // Its cast to C is unchecked: the setter must be given a component of type C.
    t.Custom("alignment", FieldKind::String, [member](Component& c, const FieldValue& v) -> std::string {
        const std::string* s = std::get_if<std::string>(&v);
        if (!s) return "wrong value type";
        if (!ParseTextAlignment(*s, static_cast<C&>(c).*member))
            return "unknown alignment \"" + *s + "\" (expected left, center or right)";
        return {};
    });
}

}  // namespace

void SpriteRenderer::Describe(TypeBuilder& t) {
    t.Field("color", &SpriteRenderer::color);
    t.Field("size", &SpriteRenderer::size);
    t.Field("sortingOrder", &SpriteRenderer::sortingOrder);
    t.Custom("shape", FieldKind::String, [](Component& c, const FieldValue& v) -> std::string {
        const std::string* s = std::get_if<std::string>(&v);
        if (!s) return "wrong value type";
        auto& self = static_cast<SpriteRenderer&>(c);
        if (*s == "box")
            self.shape = SpriteShape::Box;
        else if (*s == "circle")
            self.shape = SpriteShape::Circle;
        else
            return "unknown shape \"" + *s + "\" (expected box or circle)";
        return {};
    });
    t.Field("flipX", &SpriteRenderer::flipX);
    t.Field("flipY", &SpriteRenderer::flipY);
    t.Field("sprite", &SpriteRenderer::sprite);
}

Camera* Camera::Main(const Scene& scene) {
    // A "Main Camera" object whose camera is missing or not live does not end the search; it falls
    // through to the lookup by type.
    if (GameObject* go = scene.Find("Main Camera"))
        if (Camera* c = go->GetComponent<Camera>(); c && c->IsLive()) return c;
    return scene.FindObjectOfType<Camera>();
}

void Camera::Describe(TypeBuilder& t) {
    t.Field("orthographicSize", &Camera::orthographicSize);
    t.Field("backgroundColor", &Camera::backgroundColor);
}

void WorldText::Describe(TypeBuilder& t) {
    t.Field("text", &WorldText::text);
    t.Field("color", &WorldText::color);
    t.Field("fontSize", &WorldText::fontSize);
    AlignmentField(t, &WorldText::alignment);
    t.Field("sortingOrder", &WorldText::sortingOrder);
}

}  // namespace es::platform
