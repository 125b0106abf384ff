// Names kept once for the whole run: the names and tags of scene objects.
//
// A battle makes and unmakes objects all the time, and asks for them by name
// every frame ("Character", "Canvas", ...). Each distinct name is stored once,
// numbered in order of first use, and never freed (a game has a few hundred):
// an object holds its name as a pointer to the entry, so making one copies no
// text (and takes nothing from the heap however long the name), and a scene
// indexes its objects by the entry's number. Not thread-safe: the game and its
// tools run one engine per process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace es::platform {

/// One name of the table.
struct Name {
    std::string text;
    uint32_t id = 0;        ///< 0, 1, 2, ... in order of first use
    bool hasSlash = false;  ///< contains '/' (a look-up of that text is read as a path)
};

class Names {
  public:
    /// The entry for `text`, added on first use. It stays where it is for the whole run.
    static const Name& Intern(std::string_view text);
    /// The entry for `text`, or null when no name like it was ever interned (nothing is
    /// added). The same text asked from the same place again (a literal in a behaviour,
    /// say) is answered without hashing it.
    static const Name* Lookup(std::string_view text);
    /// How many names there are.
    static size_t Count();

  private:
    static const Name* LookupInTable(std::string_view text);
};

/// A name asked for by the same text again and again (a literal in a behaviour, asked
/// every frame): its entry, looked up until the table has it and kept from then on,
/// since entries stay for the whole run. Meant for constants of a source file
/// (`const KnownName kAlive("Alive");`), made before anything runs, with nothing looked up yet.
class KnownName {
  public:
    explicit constexpr KnownName(std::string_view text) : text_(text) {}
    /// The entry, or null while no name like it was ever interned.
    const Name* get() const;
    std::string_view text() const { return text_; }

  private:
    std::string_view text_;
    mutable const Name* name_ = nullptr;
};

namespace detail {

// Recent look-ups by where their text was: a behaviour asks with the same
// literal every frame. An entry answers only when the text there still reads
// the same, so a buffer reused for other text is looked up afresh. A text that
// names nothing (a tag no object has had yet, asked every frame) is remembered
// too, with a copy of it, for as long as no name has been added to the table.
inline constexpr size_t kMissedText = 40;  // longer texts that name nothing are hashed each time
struct RecentName {
    const char* where = nullptr;
    size_t size = 0;
    const Name* name = nullptr;         // null: the text named nothing ...
    size_t namesWhenMissed = SIZE_MAX;  // ... while the table had this many names
    char missed[kMissedText] = {};      // the text that named nothing
};
inline constexpr size_t kRecentNames = 512;
inline RecentName gRecentNames[kRecentNames];
inline size_t gNameCount = 0;  // entries in the table (Names::Count)

inline RecentName& RecentSlot(std::string_view text) {
    const auto at = reinterpret_cast<uintptr_t>(text.data());
    return gRecentNames[((at >> 3) ^ (at >> 12) ^ text.size()) % kRecentNames];
}

/// Whether n bytes at a and b are the same, by words (names are short).
inline bool SameBytes(const char* a, const char* b, size_t n) {
    auto word = [](const char* p) {
        uint64_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    auto half = [](const char* p) {
        uint32_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    if (n >= 8) {
        for (size_t i = 0; i + 8 < n; i += 8)
            if (word(a + i) != word(b + i)) return false;
        return word(a + n - 8) == word(b + n - 8);  // the last word, overlapping the one before
    }
    if (n >= 4) return half(a) == half(b) && half(a + n - 4) == half(b + n - 4);
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace detail

inline const Name* Names::Lookup(std::string_view text) {
    const detail::RecentName& r = detail::RecentSlot(text);
    if (r.where == text.data() && r.size == text.size()) {
        if (r.name) {
            if (detail::SameBytes(r.name->text.data(), text.data(), text.size())) return r.name;
        } else if (r.namesWhenMissed == detail::gNameCount &&
                   detail::SameBytes(r.missed, text.data(), text.size())) {
            return nullptr;
        }
    }
    return LookupInTable(text);
}

inline const Name* KnownName::get() const {
    if (!name_) name_ = Names::Lookup(text_);
    return name_;
}

inline size_t Names::Count() {
    return detail::gNameCount;
}

}  // namespace es::platform
