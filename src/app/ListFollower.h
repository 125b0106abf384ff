// The pilot and the report look over the same lists of the scene every frame
// (its roots, the objects with a tag) and ask each object the same questions.
// A ListFollower keeps the list as it was last seen, each object beside what was
// remembered of it (component memos), so that the remembering outlives the frame.
// Scene lists only grow at the end and keep the order of the rest, so the objects
// followed so far are matched in order; whatever no longer matches (destroyed, or
// gone from the list) is dropped, and whatever follows is taken up afresh. After
// Follow the entries are exactly the list, object for object.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace es::app {

template <class Memo>
class ListFollower {
  public:
    struct Entry {
        platform::GameObject* object = nullptr;
        platform::Ref<platform::GameObject> life;  ///< tells a new object at a freed address apart
        Memo memo{};
    };

    /// Brings the entries in line with `now`, the list as it stands.
    void Follow(const std::vector<platform::GameObject*>& now) {
        if (now.size() == entries_.size()) {
            // The usual frame: the same objects as last time, all in their places.
            size_t same = 0;
            while (same < now.size() && entries_[same].life.get() == now[same]) ++same;
            if (same == now.size()) return;
        }
        size_t kept = 0;
        size_t next = 0;
        for (platform::GameObject* object : now) {
            while (next < entries_.size() && entries_[next].life.get() != object) ++next;
            if (next < entries_.size()) {
                if (kept != next) entries_[kept] = std::move(entries_[next]);
                ++next;
            } else if (kept < entries_.size()) {
                entries_[kept] = Entry{object, object, {}};
            } else {
                entries_.push_back(Entry{object, object, {}});
            }
            ++kept;
        }
        entries_.resize(kept);
    }

    std::vector<Entry>& entries() { return entries_; }
    const std::vector<Entry>& entries() const { return entries_; }

  private:
    std::vector<Entry> entries_;
};

}  // namespace es::app
