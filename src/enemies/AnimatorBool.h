// A boolean animation parameter that a behaviour sets every frame ("Walk",
// "Idle", "Ground" on every enemy). The animator is told only when the value
// differs from what it was last told, or when it is another animator than the
// last one: it holds the value until then, so what it shows is the same, and a
// crowd that keeps walking no longer rewrites its parameters a thousand times a
// frame. For parameters nothing else sets on that animator.
#pragma once

#include "platform/presentation/Animator.h"
#include "platform/scene/Ref.h"

namespace es::game {

/// One per parameter and behaviour; always given the same parameter.
class AnimatorBool {
  public:
    void Set(platform::Animator& animator, const platform::AnimatorParam& param, bool value) {
        if (told_.get() == &animator && value == value_) return;
        animator.SetBool(param, value);
        if (told_.get() != &animator) told_ = &animator;
        value_ = value;
    }

  private:
    platform::Ref<platform::Animator> told_;  ///< the animator last told; none once it is gone
    bool value_ = false;
};

}  // namespace es::game
