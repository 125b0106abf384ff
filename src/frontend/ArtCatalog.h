// What the art looks like, as data read from assets/art/: the vector images
// (sprites/*.svg), the looks that put them together for a sprite name
// (looks/<sprite>.json: cut-out parts with pivots, poses keyed over time, and the
// rules that pick a pose from the object's animation parameters), and the
// parallax backdrops of scenes (backdrops/<scene>.json).
//
// Nothing here needs a window: the catalogue is plain data, so `emberstaff check`
// validates it and the tests read it without SDL. A sprite name with no look is
// drawn as its coloured shape, as before the art existed.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace es::frontend {

/// One key of a part's motion: offsets in world units, degrees about the pivot,
/// scale about the pivot and an opacity factor, at `t` seconds into the pose.
struct PartKey {
    float t = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float angle = 0.0f;
    float sx = 1.0f;
    float sy = 1.0f;
    float alpha = 1.0f;
};

/// A cut-out piece of a look, drawn from one image.
struct ArtPart {
    std::string name;
    std::string image;
    /// Box in world units relative to the object's centre (x, y bottom-left; y up),
    /// for a look facing right. `fill` parts take the sprite's own size instead.
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    bool fill = false;
    /// Repeats the image along x, each copy as wide as the image's shape at the box's height.
    bool tile = false;
    /// Width over height of one copy (tiled parts; read from the SVG's size).
    float tileAspect = 1.0f;
    platform::Vec2 pivot;
    /// Drawn only in poses that key it (a cast's flare).
    bool hidden = false;
};

struct ArtPose {
    std::string name;
    float length = 1.0f;
    /// Loops while it is chosen; otherwise it plays once and stays on its last key.
    bool loop = true;
    /// One list of keys per part (empty: the part rests), in time order.
    std::vector<std::vector<PartKey>> keys;
    /// Keys of the whole look about ArtLook::rootPivot (a fall), written as the part "root".
    std::vector<PartKey> rootKeys;
};

/// What starts or holds a pose.
enum class PoseCause {
    Bool,     ///< held while the animator's boolean is true
    Trigger,  ///< plays once each time the trigger is fired
    Hurt,     ///< plays once when the object's health drops
    Moving,   ///< held while the object moves sideways
};

struct PoseRule {
    PoseCause cause = PoseCause::Bool;
    std::string param;  ///< the boolean or trigger (empty for Hurt and Moving)
    std::string pose;   ///< as written
    int poseIndex = 0;  ///< into ArtLook::poses; the idle pose when `pose` does not exist
};

struct ArtLook {
    std::string name;
    std::vector<ArtPart> parts;
    std::vector<ArtPose> poses;  ///< poses[0] is "idle"
    /// Earlier rules win over later ones; the idle pose plays when none applies.
    std::vector<PoseRule> rules;
    /// Hides the object's direct children that only hold a sprite (the coloured
    /// stand-in pieces the art replaces).
    bool replacesPieces = true;
    /// Turns the look the way the object last moved sideways (a fireball flies left
    /// without a mirrored transform), not only by its sprite's flip and scale.
    bool facesMotion = false;
    /// The sprite size the boxes were drawn for: a sprite of another size scales the
    /// look to match (0: boxes are world units whatever the sprite's size).
    platform::Vec2 size;
    /// Where the whole look turns in "root" keys (the feet, for a fall).
    platform::Vec2 rootPivot;

    int PoseIndex(std::string_view pose) const;  ///< -1 when missing
    /// Whether the look changes over time or with the object (rules, a moving idle
    /// pose, facing its motion): such looks are followed frame by frame.
    bool Lives() const;
};

/// A picture layer behind a scene's world that scrolls at `factor` of the camera.
struct BackdropLayer {
    std::string image;
    float factor = 0.5f;
    /// Bottom and height in world units, at the camera's rest height.
    float y = 0.0f;
    float height = 10.0f;
    float tileAspect = 1.0f;
};

struct Backdrop {
    std::vector<BackdropLayer> layers;  ///< far to near
    /// Root objects of the scene that the backdrop paints over (drawn stand-ins).
    std::vector<std::string> hides;
};

class ArtCatalog {
  public:
    /// Reads assets/art under `assetsDir`. What cannot be read is left out and told in problems().
    static ArtCatalog Load(const std::filesystem::path& assetsDir);

    const ArtLook* FindLook(std::string_view sprite) const;
    const Backdrop* FindBackdrop(std::string_view scene) const;
    /// The SVG file of an image name (sprites/<name>.svg).
    std::filesystem::path ImageFile(std::string_view image) const;
    bool HasImage(std::string_view image) const;
    /// Every image some look or backdrop names.
    std::vector<std::string> UsedImages() const;

    const std::vector<std::string>& problems() const { return problems_; }
    bool empty() const { return looks_.empty() && backdrops_.empty(); }
    const std::map<std::string, ArtLook, std::less<>>& looks() const { return looks_; }

    /// A look read from JSON text (tests and the loader); problems name `where`.
    static bool ParseLook(std::string_view json, const std::string& name, const std::string& where,
                          ArtLook& out, std::vector<std::string>& problems);
    void AddLook(ArtLook look) { looks_[look.name] = std::move(look); }

  private:
    std::filesystem::path artDir_;
    std::map<std::string, ArtLook, std::less<>> looks_;
    std::map<std::string, Backdrop, std::less<>> backdrops_;
    std::map<std::string, float, std::less<>> imageAspects_;  ///< width / height of each SVG found
    std::vector<std::string> problems_;
};

/// Width over height read from an SVG's viewBox (or width/height); 0 when neither is readable.
float SvgAspect(std::string_view svgText);

/// The problems `emberstaff check` reports for assets/art: unreadable files, images
/// a look names that do not exist, and poses a rule or a character needs that are
/// missing (those fall back to idle).
std::vector<std::string> CheckArt(const std::filesystem::path& assetsDir);

/// The poses every moving character's look should have.
inline constexpr const char* kCharacterPoses[] = {"idle", "walk", "strike", "hit", "death"};

}  // namespace es::frontend
