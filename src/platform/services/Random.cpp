#include "platform/services/Random.h"

#include <cmath>

namespace es::platform {

int Random::RangeInt(int lo, int hi) {
    if (hi <= lo) return lo;
    int v = lo + static_cast<int>(std::floor(Value() * static_cast<float>(hi - lo)));
    return v >= hi ? hi - 1 : v;
}

float SeededRandom::Value() {
    // 24 random bits give every float in [0, 1) on a uniform grid, never 1.
    return static_cast<float>(engine_() >> 40) * (1.0f / 16777216.0f);
}

float ScriptedRandom::Value() {
    if (next_ < values_.size()) return values_[next_++];
    ++overdrawn_;
    return fallback_;
}

}  // namespace es::platform
