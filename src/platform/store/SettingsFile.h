// Small settings files that live beside the progress store (the on-screen
// controls' layout): written so that a kill or a power cut at any moment leaves
// either the old file or the new one whole, and set aside rather than
// overwritten when they turn out to be damaged, as the store's own file is.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace es::platform {

/// What reading a settings file gave.
struct SettingsFileText {
    enum class Status { Ok, Missing, Unreadable };
    Status status = Status::Missing;
    std::string text;
    std::string error;  ///< for Unreadable: what went wrong, naming the file
};

/// Larger files are not read: no settings file of the game comes near this.
inline constexpr size_t kMaxSettingsFileBytes = 1u << 20;

SettingsFileText ReadSettingsFile(const std::filesystem::path& file);

/// Writes `bytes` to "<file>.tmp", flushes it to the disk, renames it over
/// `file` and flushes the folder. Returns what went wrong (naming the file), or
/// empty; on failure the old file is untouched and the temporary is removed.
std::string WriteSettingsFile(const std::filesystem::path& file, std::string_view bytes);

/// Renames a damaged `file` to "<file>.corrupt-YYYYMMDD-HHMMSS[-n]" (never over
/// another file) and returns the new name; empty with `why` set when it cannot.
std::filesystem::path SetSettingsFileAside(const std::filesystem::path& file, std::string& why);

}  // namespace es::platform
