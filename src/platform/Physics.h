// 2D physics (Box2D underneath). Placeholder world: the physics module replaces
// this header and its source with rigid bodies, colliders, contacts and queries.
#pragma once

namespace es::platform {

class Scene;
class GameObject;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Scene& scene) : scene_(scene) {}
    ~PhysicsWorld();
    /// One fixed step of `dt` seconds, then the step's contact callbacks.
    void Step(float dt);
    /// An object moved to another layer: its colliders are filtered again.
    void OnLayerChanged(GameObject& object);

private:
    Scene& scene_;
};

}  // namespace es::platform
