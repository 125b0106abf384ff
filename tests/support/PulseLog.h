// Watches colliders that are switched on and off by delayed calls and writes
// down when each went live and dead, in game time, while the test steps frames.
#pragma once

#include <vector>

#include "platform/physics/Collider2D.h"
#include "support/TestWorld.h"

namespace es::test {

class PulseLog {
  public:
    struct Spell {
        double on = -1.0;   ///< game time of the frame that found it live
        double off = -1.0;  ///< game time of the frame that found it dead again; -1 while live
    };

    explicit PulseLog(const platform::Collider2D& collider) : collider_(collider) {}

    /// Looks at the collider after a frame.
    void Sample(double now) {
        const bool live = collider_.enabled();
        if (live && !wasLive_) spells_.push_back({now, -1.0});
        if (!live && wasLive_ && !spells_.empty()) spells_.back().off = now;
        wasLive_ = live;
    }

    const std::vector<Spell>& spells() const { return spells_; }

  private:
    const platform::Collider2D& collider_;
    bool wasLive_ = true;  // colliders start enabled; the first switch-off is not a spell
    std::vector<Spell> spells_;
};

/// Steps `seconds` of frames of `dt`, sampling every log after each frame.
inline void StepAndSample(TestWorld& world, float seconds, float dt, std::vector<PulseLog*> logs) {
    const int frames = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 0; i < frames; ++i) {
        world.Step(1, dt);
        for (PulseLog* log : logs) log->Sample(world.engine().time().time);
    }
}

}  // namespace es::test
