// The one source of uniform random values. Every roll in the game draws a fresh
// u in [0, 1); tests replace the source with a scripted sequence.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace es::platform {

class Random {
  public:
    virtual ~Random() = default;
    /// A uniform value in [0, 1).
    virtual float Value() = 0;

    /// Uniform in [lo, hi] for floats, drawn from one Value().
    float Range(float lo, float hi) { return lo + (hi - lo) * Value(); }
    /// Uniform integer in [lo, hi) (hi exclusive, like the engine the game was designed on).
    int RangeInt(int lo, int hi);
    /// One roll against a chance in percent, drawn from one Value(): true when
    /// `chancePercent` > u * 100, so 0 never happens and 100 always does.
    bool Chance(float chancePercent) { return chancePercent > Value() * 100.0f; }
};

/// Seeded pseudo-random values; the same seed gives the same game.
class SeededRandom final : public Random {
  public:
    explicit SeededRandom(uint64_t seed = 1) : engine_(seed) {}
    float Value() override;
    void Reseed(uint64_t seed) { engine_.seed(seed); }

  private:
    std::mt19937_64 engine_;
};

/// Returns the given values in order, then `fallback` forever. Tests check
/// `Remaining()` / `Overdrawn()` to see that exactly the expected rolls happened.
class ScriptedRandom final : public Random {
  public:
    explicit ScriptedRandom(std::vector<float> values = {}, float fallback = 0.999f)
        : values_(std::move(values)), fallback_(fallback) {}
    float Value() override;
    void Push(float v) { values_.push_back(v); }
    void Set(std::vector<float> values) {
        values_ = std::move(values);
        next_ = 0;
        overdrawn_ = 0;
    }
    void SetFallback(float v) { fallback_ = v; }
    size_t Remaining() const { return values_.size() - next_; }
    size_t Drawn() const { return next_ + overdrawn_; }
    size_t Overdrawn() const { return overdrawn_; }

  private:
    std::vector<float> values_;
    size_t next_ = 0;
    size_t overdrawn_ = 0;
    float fallback_;
};

}  // namespace es::platform
