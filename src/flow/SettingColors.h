// Highlight colours shared by the settings screens: the chosen button of a
// group is tinted, the others go back to white. The tint goes on the image of
// the button's object, which is what the player sees.
#pragma once

#include <initializer_list>

#include "platform/scene/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/Ui.h"

namespace es::game {

/// Every language button and the Normal difficulty when chosen.
inline constexpr platform::Color kLanguageSelected{0.062f, 1.0f, 0.909f, 1.0f};
inline constexpr platform::Color kNormalSelected = kLanguageSelected;
inline constexpr platform::Color kPainfulSelected{1.0f, 1.0f, 0.0f, 1.0f};
inline constexpr platform::Color kFatalSelected{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr platform::Color kNotSelected{1.0f, 1.0f, 1.0f, 1.0f};

/// Sets the image colour of `button`'s object; a missing button or image is skipped.
inline void PaintButton(const platform::Ref<platform::Button>& button, platform::Color color) {
    if (!button) return;
    if (auto* image = button->gameObject().GetComponent<platform::Image>()) image->color = color;
}

/// Tints `chosen` and turns every button of `others` white.
inline void PaintChoice(const platform::Ref<platform::Button>& chosen,
                        std::initializer_list<platform::Ref<platform::Button>> others, platform::Color tint) {
    PaintButton(chosen, tint);
    for (const auto& other : others) PaintButton(other, kNotSelected);
}

}  // namespace es::game
