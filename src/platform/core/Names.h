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

#include <cstdint>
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
};

}  // namespace es::platform
