// Shared by the money counters and displays: a value shown as a whole number
// ("F0") on the labels that are set.
#pragma once

#include <initializer_list>

#include "platform/core/Format.h"
#include "platform/ui/Ui.h"

namespace es::game {

inline void ShowWhole(std::initializer_list<platform::Ref<platform::Text>> labels, float value) {
    const std::string shown = platform::FormatFixed(value, 0);
    for (const platform::Ref<platform::Text>& label : labels)
        if (platform::Text* text = label.get()) text->text = shown;
}

}  // namespace es::game
