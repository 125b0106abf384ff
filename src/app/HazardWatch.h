// What the headless heroine keeps an eye on besides the enemies: the mines they
// lay, which she jumps over rather than walks into, and the blasts that go off
// near her, which she backs away from rather than walk into. It only reads the
// scene, like the rest of the pilot.
#pragma once

#include <cstdint>
#include <vector>

#include "app/ListFollower.h"
#include "platform/core/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace es::platform {
class Scene;
}

namespace es::game {
class MobExplosionDmg;
class MobMineExplosionSpawn;
}  // namespace es::game

namespace es::app {

class HazardWatch {
  public:
    struct Counts {
        int minesJumped = 0;  ///< jumps taken over an enemy mine in her way
        int blastsFled = 0;   ///< enemy blasts she backed away from
    };

    /// -1 or +1: the way out of an enemy blast that is going off within `margin` of
    /// its reach from her; 0 when there is none.
    int WayOutOfBlast(platform::Scene& scene, platform::Vec3 at, float margin);
    /// Whether an enemy mine lies on the ground at her feet's height, between her front
    /// and `look` units beyond it, in direction `dir`.
    bool MineAhead(platform::Scene& scene, platform::Vec3 feet, int dir, float halfWidth, float look);
    /// She jumps because of a mine (counted once per jump).
    void JumpedOverMine() { ++counts_.minesJumped; }
    /// Game code has run since the last question (a button was pressed): the next
    /// one looks over the roots again even within the same frame.
    void Forget() { followedFrame_ = kNever; }

    const Counts& counts() const { return counts_; }

    /// The scene's roots as last followed, in the scene's order; none while no blast
    /// or mine is alive, since then they are not looked at (for tests).
    size_t followedRoots() const { return roots_.entries().size(); }

  private:
    // Blasts and mines are looked for among the roots every frame. Each root is
    // followed with what its components were last seen to hold, so that a root
    // whose components have not changed is not searched again.
    struct Seen {
        platform::ComponentMemo<game::MobExplosionDmg> blast;
        platform::ComponentMemo<game::MobMineExplosionSpawn> mine;
    };

    /// Brings the followed roots in line with the scene's, and picks out the blasts and
    /// the mines among them, once a frame: both questions of a frame are asked with
    /// no game code run in between, so they find the roots as they were.
    void FollowRoots(platform::Scene& scene);

    static constexpr uint64_t kNever = UINT64_MAX;

    Counts counts_;
    platform::Ref<platform::GameObject> lastBlast_;
    ListFollower<Seen> roots_;
    // The active roots holding a live blast or mine, in the scene's order.
    std::vector<platform::GameObject*> blasts_;
    std::vector<platform::GameObject*> mines_;
    // The scene and frame the roots were last followed in: a second question in the
    // same frame, with nothing run in between, finds them as they were.
    const platform::Scene* followedScene_ = nullptr;
    uint64_t followedFrame_ = kNever;
};

}  // namespace es::app
