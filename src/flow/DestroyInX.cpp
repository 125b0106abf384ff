/*
 * Start queues Destroy by name, the one Describe gives the op, and Destroy then removes the whole
 * game object.
 */
#include "flow/DestroyInX.h"

#include "platform/scene/GameObject.h"

namespace es::game {

void DestroyInX::Start() {
    Invoke("Destroy", DestroyIn);
}

void DestroyInX::Destroy() {
    DestroyObject(&gameObject());
}

void DestroyInX::Describe(platform::TypeBuilder& t) {
    t.Field("DestroyIn", &DestroyInX::DestroyIn);
    t.Op("Destroy", &DestroyInX::Destroy);
}

ES_REGISTER(DestroyInX)

}  // namespace es::game
