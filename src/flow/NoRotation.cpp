/*
 * Sets the same rotation again on every Update, replacing any turn made in between.
 */
#include "flow/NoRotation.h"

#include "platform/scene/GameObject.h"

namespace es::game {

void NoRotation::Update() {
    transform().SetRotation({0.0f, 0.0f, kAngle});
}

void NoRotation::Describe(platform::TypeBuilder&) {}

ES_REGISTER(NoRotation)

}  // namespace es::game
