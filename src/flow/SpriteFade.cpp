/*
 * Eases the opacity of a sprite, or of a world text when there is no sprite, toward the target,
 * leaving the resulting colour to the derived class.
 */
#include "flow/SpriteFade.h"

#include <algorithm>

#include "platform/scene/GameObject.h"

namespace es::game {

void SpriteFade::Start() {
    if (sprite) return;
    sprite = gameObject().GetComponent<platform::SpriteRenderer>();
    if (!sprite) text_ = gameObject().GetComponent<platform::WorldText>();
}

void SpriteFade::Update() {
    platform::Color* colour = nullptr;
    if (platform::SpriteRenderer* sr = sprite.get())
        colour = &sr->color;
    else if (platform::WorldText* wt = text_.get())
        colour = &wt->color;
    if (!colour) return;
    // A long frame closes the gap at most, never beyond it.
    const float share = std::min(speed * deltaTime(), 1.0f);
    // With speed 5, a frame of 0.02 s takes a tenth of the gap: 1.0 heading for 0 becomes 0.9,
    // then 0.81.
    const float alpha = colour->a + (Target() - colour->a) * share;
    *colour = Tint(alpha);
}

}  // namespace es::game
