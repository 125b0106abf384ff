/*
 * Each frame turns the heroine's x into the enabled state of the CameraBounds on "Main Camera"; at
 * exactly -90 or 785 the hold is off, and without either object nothing changes.
 */
#include "flow/CameraShift.h"

#include "flow/CameraBounds.h"
#include "flow/NamedComponent.h"

namespace es::game {

void CameraShift::Update() {
    const platform::GameObject* heroine = target.get();
    if (!heroine) return;
    CameraBounds* bounds = NamedComponent(*this, "Main Camera", boundsMemo_);
    if (!bounds) return;
    const float x = heroine->transform().position().x;
    bounds->SetEnabled(x < kMinX || x > kMaxX);
}

void CameraShift::Describe(platform::TypeBuilder& t) {
    t.Field("target", &CameraShift::target);
}

ES_REGISTER(CameraShift)

}  // namespace es::game
