// What the three fades share: every frame while enabled, a sprite's opacity moves
// a share of the way toward its target (the maximum when `faded` is set, else the
// minimum), so it eases in or out and never overshoots. A corpse, a floating
// number or a scenery layer carries one; other behaviours switch it on and off.
#pragma once

#include "platform/presentation/Rendering.h"
#include "platform/scene/Component.h"

namespace es::game {

class SpriteFade : public platform::Behaviour {
  public:
    float minimum = 0.0f;
    float maximum = 1.0f;
    /// Share of the remaining distance covered per second (5: about 5/60 a frame at 60 fps).
    float speed = 5.0f;
    /// Authored beside the others; the fade does not read it.
    float threshold = 1.401298464e-45f;
    /// Which target: the maximum when set, else the minimum.
    bool faded = false;
    /// The sprite to fade. When unset, the sprite on the fade's own object, or
    /// else its world text (a floating number fades the same way as a body).
    platform::Ref<platform::SpriteRenderer> sprite;

    void Start() override;
    void Update() override;

    /// The opacity the fade is heading for.
    float Target() const { return faded ? maximum : minimum; }

  protected:
    /// The colour that goes with the new opacity.
    virtual platform::Color Tint(float alpha) const = 0;
    template <class C>
    static void DescribeCommon(platform::TypeBuilder& t);

  private:
    platform::Ref<platform::WorldText> text_;
};

template <class C>
void SpriteFade::DescribeCommon(platform::TypeBuilder& t) {
    t.Field("minimum", &C::minimum);
    t.Field("maximum", &C::maximum);
    t.Field("speed", &C::speed);
    t.Field("threshold", &C::threshold);
    t.Field("faded", &C::faded);
}

}  // namespace es::game
