#include "app/HazardWatch.h"

#include <cmath>

#include "enemies/MobExplosionDmg.h"
#include "enemies/MobMineExplosionSpawn.h"
#include "platform/physics/Collider2D.h"
#include "platform/scene/Scene.h"

namespace es::app {

using platform::GameObject;
using platform::Vec3;

namespace {

/// How far a blast reaches from its centre: its region's radius, or half its box.
float Reach(const GameObject& blast) {
    const Vec3 scale = blast.transform().localScale();
    const float s = std::fmax(std::fabs(scale.x), std::fabs(scale.y));
    if (const auto* circle = blast.GetComponent<platform::CircleCollider2D>()) return circle->radius * s;
    if (const auto* box = blast.GetComponent<platform::BoxCollider2D>())
        return 0.5f * std::fmax(box->size.x, box->size.y) * s;
    return 0.0f;
}

}  // namespace

void HazardWatch::FollowRoots(platform::Scene& scene) {
    const uint64_t frame = scene.time().frameCount;
    if (&scene == followedScene_ && frame == followedFrame_) return;
    followedScene_ = &scene;
    followedFrame_ = frame;
    blasts_.clear();
    mines_.clear();
    // Most of a battle has no blast or mine anywhere: then there is nothing to pick
    // out, and nothing worth remembering of the roots either.
    if (game::MobExplosionDmg::NoneAlive() && game::MobMineExplosionSpawn::NoneAlive()) {
        roots_.Clear();
        return;
    }
    roots_.Follow(scene.roots());
    for (auto* followed : roots_.entries()) {
        GameObject* root = followed->object;
        if (!root->activeInHierarchy()) continue;
        const bool blast = root->GetComponent(followed->memo.blast) != nullptr;
        const bool mine = root->GetComponent(followed->memo.mine) != nullptr;
        if ((!blast && !mine) || root->IsDestroying()) continue;
        if (blast) blasts_.push_back(root);
        if (mine) mines_.push_back(root);
    }
}

int HazardWatch::WayOutOfBlast(platform::Scene& scene, Vec3 at, float margin) {
    // Blasts and mines are made at the top of the scene, never as children.
    FollowRoots(scene);
    for (GameObject* blast : blasts_) {
        const Vec3 p = blast->transform().position();
        if (std::hypot(p.x - at.x, p.y - at.y) > Reach(*blast) + margin) continue;
        if (lastBlast_.get() != blast) {
            lastBlast_ = blast;
            ++counts_.blastsFled;
        }
        return at.x >= p.x ? 1 : -1;
    }
    return 0;
}

bool HazardWatch::MineAhead(platform::Scene& scene, Vec3 feet, int dir, float halfWidth, float look) {
    if (dir == 0) return false;
    const float front = feet.x + static_cast<float>(dir) * halfWidth;
    FollowRoots(scene);
    for (const GameObject* mine : mines_) {
        const Vec3 p = mine->transform().position();
        const float ahead = (p.x - front) * static_cast<float>(dir);
        if (ahead >= -halfWidth && ahead <= look && std::fabs(p.y - feet.y) <= 6.0f) return true;
    }
    return false;
}

}  // namespace es::app
