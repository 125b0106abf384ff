// Which pose each drawn character is in, and for how long: the front end's
// reading of the animation parameters the behaviours set. Triggers are seen by
// their counts rising (the tracker never consumes one), booleans by their value,
// a hit by the object's health dropping, walking by its sideways motion. Poses
// advance on scaled game time times the animator's speed, so a paused battle
// stands still and an enraged enemy moves twice as fast.
//
// It also keeps the camera's shake (the camera's "shake" trigger) and the
// heroine's level-up flash. It reads the scene and changes nothing in it.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "frontend/ArtCatalog.h"
#include "platform/core/Math.h"

namespace es::platform {
class Scene;
class GameObject;
class SpriteRenderer;
}  // namespace es::platform

namespace es::frontend {

/// A part's place in a pose at a moment (interpolated keys).
PartKey SamplePose(const ArtPose& pose, size_t part, float time);
/// The whole look's place ("root" keys).
PartKey SampleRoot(const ArtPose& pose, float time);

struct PoseView {
    const ArtLook* look = nullptr;
    int pose = 0;        ///< index into look->poses
    float time = 0.0f;   ///< seconds into the pose
    float flash = 0.0f;  ///< 1 at a hit, fading to 0
    /// 0..1: the red pulse of an enemy whose animation runs faster than authored.
    float enraged = 0.0f;
    /// -1 once the object last moved left, +1 once it moved right (and at first).
    float heading = 1.0f;
};

class PoseTracker {
  public:
    static constexpr float kFlashSeconds = 0.1f;
    static constexpr float kShakeSeconds = 0.3f;
    static constexpr float kShakeAmplitude = 1.2f;  ///< world units at the start of a shake
    static constexpr float kLevelFlashSeconds = 0.6f;
    /// Sideways speed (world units a second) above which an object counts as moving.
    static constexpr float kMovingSpeed = 4.0f;

    explicit PoseTracker(const ArtCatalog& catalog) : catalog_(catalog) {}

    /// Reads the scene once per game frame (more calls in the same frame change nothing).
    void Observe(const platform::Scene& scene);

    /// The pose of a sprite with a look (look null when it has none or was not observed).
    PoseView View(const platform::SpriteRenderer& sprite) const;
    /// The camera's offset from its shake, in world units.
    platform::Vec2 CameraShake() const;
    /// 1 at a level-up, fading to 0.
    float LevelUpFlash() const;

    size_t tracked() const { return tracks_.size(); }

    /// Holds a sprite in one pose at one moment, whatever the scene does (pose sheets).
    void Pin(const platform::SpriteRenderer& sprite, const ArtLook& look, int pose, float time);

  private:
    struct Track {
        const ArtLook* look = nullptr;
        std::vector<int> triggerCounts;  ///< per rule (triggers only)
        float health = -1.0f;
        float lastX = 0.0f;
        float speedX = 0.0f;
        float heading = 1.0f;
        int shot = -1;  ///< the one-shot rule playing, or -1
        float shotTime = 0.0f;
        int held = -1;  ///< the held rule, or -1 (idle)
        float heldTime = 0.0f;
        float flash = 0.0f;
        float enraged = 0.0f;
        uint64_t seen = 0;
        bool pinned = false;
    };
    void Visit(const platform::GameObject& object, float dt);
    void Step(Track& track, const platform::GameObject& object, float dt, bool fresh);

    const ArtCatalog& catalog_;
    std::unordered_map<const platform::SpriteRenderer*, Track> tracks_;
    std::unordered_map<const platform::SpriteRenderer*, int> pinnedPose_;
    uint64_t pass_ = 0;
    double lastTime_ = -1.0;
    uint64_t lastFrame_ = UINT64_MAX;
    const platform::Scene* scene_ = nullptr;
    int shakeCount_ = -1;
    float shake_ = 0.0f;
    float shakePhase_ = 0.0f;
    int level_ = -1;
    float levelFlash_ = 0.0f;
};

}  // namespace es::frontend
