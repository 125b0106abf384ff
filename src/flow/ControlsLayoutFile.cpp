/*
 * Keeps the controls' places in memory and in step with a file beside the store. Both getters and
 * Save first run LoadIfNeeded, which fills the places and the problems together, once for each
 * path it meets. Save changes the places in memory before it writes, so a failed write still
 * leaves the new layout in use.
 */
#include "flow/ControlsLayoutFile.h"

#include <iostream>

#include "platform/scene/Engine.h"
#include "platform/store/SettingsFile.h"

namespace es::game {

namespace fs = std::filesystem;

fs::path ControlsLayoutFile::FileFor(const fs::path& storeFile) {
    fs::path file = storeFile;
    file.replace_extension(".layout.json");
    return file;
}

fs::path ControlsLayoutFile::path() const {
    const fs::path& store = engine_.store().path();
    return store.empty() ? fs::path() : FileFor(store);
}

const ControlPlaces& ControlsLayoutFile::places() {
    LoadIfNeeded();
    return places_;
}

const std::vector<std::string>& ControlsLayoutFile::problems() {
    LoadIfNeeded();
    return problems_;
}

void ControlsLayoutFile::LoadIfNeeded() {
    const fs::path file = path();
    // A failed read counts as loaded too, so it is not tried again until the path changes.
    if (loaded_ && file == loadedFrom_) return;
    loaded_ = true;
    loadedFrom_ = file;
    places_ = {};
    problems_.clear();
    if (file.empty()) return;
    const platform::SettingsFileText read = platform::ReadSettingsFile(file);
    // Any status other than Unreadable or Ok leaves the default places and reports no problem.
    if (read.status == platform::SettingsFileText::Status::Unreadable) {
        problems_.push_back(read.error + "; the controls keep their default places");
    } else if (read.status == platform::SettingsFileText::Status::Ok) {
        ControlPlacesRead parsed = ReadControlPlaces(read.text, file.string());
        places_ = std::move(parsed.places);
        problems_ = std::move(parsed.errors);
        // A file that is no layout at all keeps its bytes under another name, so
        // that the next save does not wipe what someone may want to look at.
        if (parsed.unusable) {
            std::string why;
            const fs::path aside = platform::SetSettingsFileAside(file, why);
            problems_.push_back(aside.empty() ? why
                                              : "the damaged file is kept as \"" + aside.string() + "\"");
        }
    }
    for (const std::string& p : problems_) std::cerr << p << "\n";
}

std::string ControlsLayoutFile::Save(const ControlPlaces& places) {
    // Loading first marks this path as read; otherwise the next places() would load the file and
    // replace the layout kept here, even after a failed write.
    LoadIfNeeded();
    places_ = places;
    const fs::path file = path();
    if (file.empty()) return {};
    std::string error = platform::WriteSettingsFile(file, WriteControlPlaces(places));
    if (!error.empty())
        std::cerr << error << "; the layout is kept for this session only\n";
    else
        problems_.clear();  // the file is whole again
    return error;
}

}  // namespace es::game
