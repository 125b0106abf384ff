// Shared by the money counters and displays: a value shown as a whole number
// ("F0") on the labels that are set, and, for labels set every frame, the same
// and a count written only when what they should read changes.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/core/Format.h"
#include "platform/ui/Ui.h"

namespace es::game {

/// std::lround(x) as an int, for an `x` that is not negative (the HUD's figures, five
/// a frame). Below 2^30 a float and a half add exactly in double (a tiny value's sum
/// stays below 1), so the whole part of the sum is lround's answer, halves away from
/// zero, without the library call; larger values and NaN are left to lround.
inline int RoundedWhole(float x) {
    if (x < 1073741824.0f) return static_cast<int>(static_cast<double>(x) + 0.5);
    return static_cast<int>(std::lround(x));
}

inline void ShowWhole(std::initializer_list<platform::Ref<platform::Text>> labels, float value) {
    const std::string shown = platform::FormatFixed(value, 0);
    for (const platform::Ref<platform::Text>& label : labels)
        if (platform::Text* text = label.get()) text->text = shown;
}

/// A value shown as a whole number on labels that are set every frame (the money
/// counters, the score). The digits are made again only when the whole number they
/// show changes, and a label's text is replaced only when it reads otherwise. One
/// per set of labels.
class WholeLabels {
  public:
    void Show(std::initializer_list<const platform::Ref<platform::Text>*> labels, float value) {
        // No decimals: the text is that of the value rounded half away from zero,
        // which the score, rising a little every frame, keeps for many frames. A value
        // that is not a number compares unequal to itself and is written out each time.
        const double whole = std::round(static_cast<double>(value));
        if (!made_ || !(whole == whole_)) {
            text_ = platform::FormatFixed(value, 0);
            whole_ = whole;
            made_ = true;
        }
        for (const platform::Ref<platform::Text>* label : labels)
            if (platform::Text* text = label->get()) platform::KeepText(text->text, text_);
    }

  private:
    std::string text_;
    double whole_ = 0.0;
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
        platform::KeepText(label.text, text_);
    }

  private:
    std::string text_;
    int count_ = 0;
    bool made_ = false;
};

}  // namespace es::game
