/*
 * Stepping the world and reporting a layer change both do nothing here.
 */
#include "platform/Physics.h"

namespace es::platform {

PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::Step(float) { (void)scene_; }
void PhysicsWorld::OnLayerChanged(GameObject&) {}

}  // namespace es::platform
