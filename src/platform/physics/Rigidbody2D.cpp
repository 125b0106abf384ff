/*
 * Holds the game-side state of a physics body and turns authored text into its settings. The
 * parsers write their result only on success, which lets the Describe setters pass the live fields
 * straight in. Forces are gathered until a physics step takes them, while impulses change
 * `velocity` on the spot. The body joins or leaves the scene's physics world as its component goes
 * live or stops being live.
 */
#include "platform/physics/Rigidbody2D.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace es::platform {

namespace {

// Strips spaces and tabs only; the result is a view into the caller's text and must not outlive
// it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Adds the named bits to `bits` instead of replacing them, so successive tokens combine. Matching
// is exact, including case, and an unknown name leaves `bits` as it was.
bool ConstraintBits(std::string_view name, int& bits) {
    using namespace RigidbodyConstraints2D;
    struct Named {
        std::string_view name;
        int bits;
    };
    static constexpr Named kNames[] = {
        {"None", None},
        {"FreezePositionX", FreezePositionX},
        {"FreezePositionY", FreezePositionY},
        {"FreezePosition", FreezePosition},
        {"FreezeRotation", FreezeRotation},
        {"FreezeAll", FreezeAll},
        {"FreezePositionXAndRotation", FreezePositionX | FreezeRotation},
        {"FreezePositionYAndRotation", FreezePositionY | FreezeRotation},
        {"FreezePositionAndRotation", FreezeAll},
    };
    for (const Named& n : kNames) {
        if (n.name == name) {
            bits |= n.bits;
            return true;
        }
    }
    return false;
}

}  // namespace

Rigidbody2D::Rigidbody2D() = default;
Rigidbody2D::~Rigidbody2D() = default;

// Splits at each '|' or ',' and merges the tokens: "FreezePositionX | FreezeRotation" gives 1 | 4
// = 5. Because "None" adds no bits, "None|FreezeRotation" is simply 4.
bool Rigidbody2D::ParseConstraints(std::string_view text, int& out) {
    int bits = 0;
    bool any = false;
    while (true) {
        size_t cut = text.find_first_of("|,");
        std::string_view token = Trim(text.substr(0, cut));
        // An empty token fails the whole text, so "", "FreezeRotation|" and "FreezeRotation,,None"
        // are all refused.
        if (token.empty() || !ConstraintBits(token, bits)) return false;
        any = true;
        if (cut == std::string_view::npos) break;
        text.remove_prefix(cut + 1);
    }
    if (!any) return false;
    // Bits gathered before a bad token never reach the caller, as `out` is written only here.
    out = bits;
    return true;
}

// Ignores case but does not trim, so "KINEMATIC" is accepted and " kinematic" is not. On failure
// `out` keeps its value.
bool Rigidbody2D::ParseBodyType(std::string_view text, BodyType2D& out) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (lower == "dynamic")
        out = BodyType2D::Dynamic;
    else if (lower == "kinematic")
        out = BodyType2D::Kinematic;
    else if (lower == "static")
        out = BodyType2D::Static;
    else
        return false;
    return true;
}

void Rigidbody2D::Describe(TypeBuilder& t) {
    t.Custom("bodyType", FieldKind::String, [](Component& c, const FieldValue& v) -> std::string {
        const std::string* s = std::get_if<std::string>(&v);
        if (!s) return "expected \"Dynamic\", \"Kinematic\" or \"Static\"";
        if (!ParseBodyType(*s, static_cast<Rigidbody2D&>(c).bodyType))
            return "unknown body type \"" + *s + "\" (expected \"Dynamic\", \"Kinematic\" or \"Static\")";
        return {};
    });
    t.Field("gravityScale", &Rigidbody2D::gravityScale);
    t.Field("mass", &Rigidbody2D::mass);
    t.Custom("constraints", FieldKind::String, [](Component& c, const FieldValue& v) -> std::string {
        const std::string* s = std::get_if<std::string>(&v);
        if (!s) return "expected a constraints name such as \"FreezeRotation\"";
        if (!ParseConstraints(*s, static_cast<Rigidbody2D&>(c).constraints))
            return "unknown constraints \"" + *s +
                   "\" (expected None, FreezePositionX, FreezePositionY, FreezePosition, FreezeRotation or "
                   "FreezeAll, joined by '|')";
        return {};
    });
    t.Custom("velocity", FieldKind::Vec3, [](Component& c, const FieldValue& v) -> std::string {
        const Vec3* p = std::get_if<Vec3>(&v);
        if (!p) return "expected a vector [x, y]";
        // The authored vector's z is dropped, since the body moves in the plane.
        static_cast<Rigidbody2D&>(c).velocity = p->xy();
        return {};
    });
    t.Field("angularVelocity", &Rigidbody2D::angularVelocity);
    t.Field("linearDrag", &Rigidbody2D::linearDrag);
    t.Field("angularDrag", &Rigidbody2D::angularDrag);
}

void Rigidbody2D::AddForce(Vec2 force) {
    if (bodyType != BodyType2D::Dynamic) return;
    // Calls add up: (0, 5) followed by (3, 0) leaves (3, 5) pending. Mass plays no part until the
    // step applies the sum.
    pendingForce_ = pendingForce_ + force;
}

void Rigidbody2D::AddImpulse(Vec2 impulse) {
    if (bodyType != BodyType2D::Dynamic) return;
    // The floor prevents division by a zero or negative mass. An impulse of 10 on mass 4 adds 2.5
    // to the velocity; on mass 0 it adds 100000.
    float m = mass > 1.0e-4f ? mass : 1.0e-4f;
    velocity = {velocity.x + impulse.x / m, velocity.y + impulse.y / m};
}

Vec2 Rigidbody2D::position() const {
    // Reads the transform, so a move made by game code shows here immediately.
    return gameObject().transform().position().xy();
}

void Rigidbody2D::OnLiveChanged(bool live) {
    if (live)
        scene().physics().AddBody(*this);
    else
        scene().physics().RemoveBody(*this);
}

ES_REGISTER(Rigidbody2D)

}  // namespace es::platform
