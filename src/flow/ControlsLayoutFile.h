// The layout file: where the controls' places live between runs. It sits beside
// the progress store ("progress.sqlite" -> "progress.layout.json") rather than in
// it, because the store holds the game's fixed set of number keys and a layout
// is a list of named places that grows with every new button. Writing it never
// touches the store, and a damaged layout file is set aside and reported, and the
// controls keep their default places; the store is never at stake. With a store
// that lives in memory (tests, headless runs) the layout lives in memory too.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "flow/ControlPlaces.h"

namespace es::platform {
class Engine;
}

namespace es::game {

class ControlsLayoutFile {
  public:
    explicit ControlsLayoutFile(platform::Engine& engine) : engine_(engine) {}

    /// The layout file that belongs with a store file.
    static std::filesystem::path FileFor(const std::filesystem::path& storeFile);
    /// This engine's layout file; empty while its store lives in memory.
    std::filesystem::path path() const;

    /// The places as saved, read from the file the first time (and again if the
    /// store has moved to another file). Problems go to stderr once and stay in problems().
    const ControlPlaces& places();
    /// What was wrong with the file when it was read, each naming the file and the field.
    const std::vector<std::string>& problems();

    /// Keeps `places` for this run and writes them to the file (atomically).
    /// Returns what went wrong, naming the file, or empty.
    std::string Save(const ControlPlaces& places);

  private:
    void LoadIfNeeded();

    platform::Engine& engine_;
    bool loaded_ = false;
    std::filesystem::path loadedFrom_;
    ControlPlaces places_;
    std::vector<std::string> problems_;
};

}  // namespace es::game
