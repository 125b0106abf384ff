/*
 * Each late update sizes the fill sprite from the slider's normalised value, then moves its centre
 * so that one end stays put.
 */
#include "flow/WorldBar.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Ui.h"

namespace es::game {

ES_REGISTER(WorldBar)

void WorldBar::Describe(platform::TypeBuilder& t) {
    t.Field("fill", &WorldBar::fill);
    t.Field("width", &WorldBar::width);
}

void WorldBar::LateUpdate() {
    platform::SpriteRenderer* sprite = fill.get();
    const platform::Slider* slider = gameObject().GetComponent(slider_);
    if (!sprite || !slider) return;
    float value = slider->normalizedValue();
    sprite->size.x = width * value;
    // Left-anchored in the world: undo a mirror between the bar and the fill.
    platform::Transform& fillTransform = sprite->gameObject().transform();
    float mirrored = transform().lossyScale().x < 0.0f ? -1.0f : 1.0f;
    platform::Vec3 p = fillTransform.localPosition();
    // With width 10 and value 0.4 the fill is 4 wide and centred on -3, so it spans -5 to -1;
    // under a mirror the centre is +3.
    p.x = -0.5f * width * (1.0f - value) * mirrored;
    fillTransform.SetLocalPosition(p);
}

}  // namespace es::game
