// How many objects of a class are alive in the whole process, for readers that
// can skip a search outright when the answer is none: a class holds a
// Census<Itself> member, which counts itself in and out with every object made,
// copied, moved and destroyed. The count is process-wide (engines on other
// threads count too), so "none" is certain and "some" only says to look.
#pragma once

#include <atomic>

namespace es::platform {

template <class Owner>
class Census {
  public:
    Census() noexcept { Count(1); }
    Census(const Census&) noexcept { Count(1); }
    Census& operator=(const Census&) noexcept = default;
    ~Census() { Count(-1); }

    /// Whether no object of Owner is alive anywhere in the process.
    static bool None() { return living_.load(std::memory_order_relaxed) == 0; }
    static int Living() { return living_.load(std::memory_order_relaxed); }

  private:
    static void Count(int by) { living_.fetch_add(by, std::memory_order_relaxed); }
    static inline std::atomic<int> living_{0};
};

}  // namespace es::platform
