/*
 * Places a floating text once at its start and schedules its removal; nothing here moves it
 * afterwards.
 */
#include "combat/FloatingText.h"

#include "platform/scene/GameObject.h"
#include "platform/services/Random.h"

namespace es::game {

void FloatingText::Start() {
    DestroyObject(&gameObject(), DestroyTime);
    platform::Transform& t = transform();
    // The shift is in local space and comes before the jitter, which is centred on the shifted
    // place. With the default values the text ends 20 higher and between 5 left and 5 right of
    // where it was created.
    t.SetLocalPosition(t.localPosition() + Offset);
    platform::Random& rnd = random();
    // One draw per axis, x then y then z, even where the intensity is 0.
    const float rx = rnd.Range(-RandomizeIntensity.x, RandomizeIntensity.x);
    const float ry = rnd.Range(-RandomizeIntensity.y, RandomizeIntensity.y);
    const float rz = rnd.Range(-RandomizeIntensity.z, RandomizeIntensity.z);
    t.SetLocalPosition(t.localPosition() + platform::Vec3{rx, ry, rz});
}

void FloatingText::Describe(platform::TypeBuilder& t) {
    t.Field("DestroyTime", &FloatingText::DestroyTime);
    t.Field("Offset", &FloatingText::Offset);
    t.Field("RandomizeIntensity", &FloatingText::RandomizeIntensity);
}

ES_REGISTER(FloatingText)

}  // namespace es::game
