// The pilot and the report look over the same lists of the scene every frame
// (its roots, the objects with a tag) and ask each object the same questions.
// A ListFollower keeps the list as it was last seen, each object beside what was
// remembered of it (component memos), so that the remembering outlives the frame.
// Scene lists only grow at the end and keep the order of the rest, so the objects
// followed so far are matched in order; whatever no longer matches (destroyed, or
// gone from the list) is dropped, and whatever follows is taken up afresh. After
// Follow the entries are exactly the list, object for object.
//
// The entries stay where they were first made; the list holds pointers to them.
// An object leaving the middle of a long list (an enemy killed, a pickup taken)
// then moves a pointer for each object behind it, not the entries' references, and
// an entry let go is made ready for the next object to come.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace es::app {

template <class Memo>
class ListFollower {
  public:
    struct Entry {
        platform::GameObject* object = nullptr;
        /// Keeps the object's life token from being freed while the entry follows it, so
        /// that no other object can have a token at `token`: an object at a freed
        /// address is told apart by its token.
        platform::Ref<platform::GameObject> life;
        const platform::LifeToken* token = nullptr;
        Memo memo{};
    };

    ListFollower() = default;
    // The list points into the follower's own entries.
    ListFollower(const ListFollower&) = delete;
    ListFollower& operator=(const ListFollower&) = delete;
    ListFollower(ListFollower&&) = default;
    ListFollower& operator=(ListFollower&&) = default;

    /// Brings the entries in line with `now`, the list as it stands.
    void Follow(const std::vector<platform::GameObject*>& now) {
        if (now.size() == list_.size()) {
            // The usual frame: the same objects as last time, all in their places.
            size_t same = 0;
            while (same < now.size() && Same(list_[same], now[same])) ++same;
            if (same == now.size()) return;
        }
        // Entries before `kept` are the new list so far; those from `next` to `before`
        // are not looked at yet; those between have moved forward or been let go.
        const size_t before = list_.size();
        size_t kept = 0;
        size_t next = 0;
        for (platform::GameObject* object : now) {
            while (next < before && !Same(list_[next], object)) LetGo(list_[next++]);
            Entry* entry = nullptr;
            if (next < before) {
                entry = list_[next++];
            } else {
                entry = Fresh();
                entry->object = object;
                entry->life = object;
                entry->token = object->Life().get();
            }
            if (kept < list_.size())
                list_[kept] = entry;
            else
                list_.push_back(entry);
            ++kept;
        }
        while (next < before) LetGo(list_[next++]);
        list_.resize(kept);
    }

    /// Lets every entry go, as Follow of an empty list would.
    void Clear() {
        if (list_.empty()) return;
        for (Entry* entry : list_) LetGo(entry);
        list_.clear();
    }

    /// The entries in the list's order.
    const std::vector<Entry*>& entries() const { return list_; }

  private:
    // `object` is in the scene's list, so its token is its own and alive.
    static bool Same(const Entry* entry, const platform::GameObject* object) {
        return object->Life().get() == entry->token;
    }
    void LetGo(Entry* entry) {
        *entry = Entry{};
        spare_.push_back(entry);
    }
    Entry* Fresh() {
        if (spare_.empty()) return &store_.emplace_back();
        Entry* entry = spare_.back();
        spare_.pop_back();
        return entry;
    }

    std::deque<Entry> store_;    // every entry made so far, never moved
    std::vector<Entry*> list_;   // the followed list, in order
    std::vector<Entry*> spare_;  // entries let go, ready for new objects
};

}  // namespace es::app
