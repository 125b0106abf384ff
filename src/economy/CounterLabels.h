// Shared by the money counters and displays: a value shown as a whole number
// ("F0") on the labels that are set, and, for labels set every frame, the same
// and a count written only when what they should read changes.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/core/Format.h"
#include "platform/ui/Ui.h"

namespace es::game {

inline void ShowWhole(std::initializer_list<platform::Ref<platform::Text>> labels, float value) {
    const std::string shown = platform::FormatFixed(value, 0);
    for (const platform::Ref<platform::Text>& label : labels)
        if (platform::Text* text = label.get()) text->text = shown;
}

/// A value shown as a whole number on labels that are set every frame (the money
/// counters). The digits are made again only when the value changes (to the bit: -0
/// and 0 read differently), and a label's text is replaced only when it reads
/// otherwise. One per set of labels.
class WholeLabels {
  public:
    void Show(std::initializer_list<const platform::Ref<platform::Text>*> labels, float value) {
        const uint32_t bits = std::bit_cast<uint32_t>(value);
        if (!made_ || bits != bits_) {
            text_ = platform::FormatFixed(value, 0);
            bits_ = bits;
            made_ = true;
        }
        for (const platform::Ref<platform::Text>* label : labels)
            if (platform::Text* text = label->get(); text && text->text != text_) text->text = text_;
    }

  private:
    std::string text_;
    uint32_t bits_ = 0;
    bool made_ = false;
};

/// A count on a label that is set every frame. Most frames the count is the same: the
/// digits are made again only when it changes, and the label's text is replaced only
/// when it reads otherwise (whoever changed it since). One per label and prefix.
class CountLabel {
  public:
    /// Makes `label` read `prefix` and then `count` in std::to_string's digits.
    void Show(platform::Text& label, int count, std::string_view prefix = {}) {
        if (!made_ || count != count_) {
            text_.assign(prefix);
            text_ += std::to_string(count);
            count_ = count;
            made_ = true;
        }
        if (label.text != text_) label.text = text_;
    }

  private:
    std::string text_;
    int count_ = 0;
    bool made_ = false;
};

}  // namespace es::game
