// The progress store: the game's only persistent record, a flat map of string
// keys to 32-bit ints and floats.
//
// Every read and write is an in-memory operation (the game writes about fifty
// keys every frame). Durability is the store's own business: a store opened on a
// file writes its changes to SQLite in one transaction per Flush(), and Tick()
// flushes every few seconds while there are unsaved changes. The engine also
// flushes on every scene change and on quit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace es::platform {

/// A key name interned once (process-wide) so that hot reads and writes skip hashing.
class StoreKey {
public:
    explicit StoreKey(std::string_view name);
    uint32_t id() const { return id_; }
    const std::string& name() const;

private:
    uint32_t id_;
};

class ProgressStore {
public:
    enum class Kind : uint8_t { Absent, Int, Float };

    struct OpenResult {
        std::unique_ptr<ProgressStore> store;
        /// Non-empty when the file could not be used as it was (for example it was
        /// corrupt and has been moved aside); the store is still usable.
        std::string warning;
        /// Non-empty when no durable store could be opened at all; `store` is then
        /// an in-memory store so that play can go on.
        std::string error;
    };

    /// A store that lives only as long as the process (tests, throw-away runs).
    static std::unique_ptr<ProgressStore> InMemory();
    /// Opens (or creates) the SQLite file at `file`.
    static OpenResult Open(const std::filesystem::path& file);
    /// The default file in the user's data directory.
    static std::filesystem::path DefaultPath();

    ~ProgressStore();
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    /// The stored value, or `fallback` when the key is absent or holds the other kind.
    int GetInt(const StoreKey& key, int fallback) const;
    float GetFloat(const StoreKey& key, float fallback) const;
    /// Replaces the value. A key keeps the kind it was first written with: a write
    /// of the other kind is refused (and reported once in the debug log).
    void SetInt(const StoreKey& key, int value);
    void SetFloat(const StoreKey& key, float value);
    Kind KindOf(const StoreKey& key) const;
    bool HasKey(const StoreKey& key) const { return KindOf(key) != Kind::Absent; }

    // String forms, for tools and tests; the game uses StoreKey constants.
    int GetInt(std::string_view key, int fallback) const { return GetInt(StoreKey(key), fallback); }
    float GetFloat(std::string_view key, float fallback) const { return GetFloat(StoreKey(key), fallback); }
    void SetInt(std::string_view key, int value) { SetInt(StoreKey(key), value); }
    void SetFloat(std::string_view key, float value) { SetFloat(StoreKey(key), value); }
    bool HasKey(std::string_view key) const { return HasKey(StoreKey(key)); }

    /// True when some change has not been made durable yet.
    bool dirty() const;
    /// Makes every change durable now (one transaction). No-op in memory.
    /// Returns false (and keeps the changes pending) when the write failed.
    bool Flush();
    /// Flushes when dirty and at least `kAutoFlushSeconds` of real time have passed.
    void Tick(double unscaledSeconds);
    static constexpr double kAutoFlushSeconds = 3.0;

    /// Where the store lives; empty in memory.
    const std::filesystem::path& path() const;
    /// The last durability problem, empty if none.
    const std::string& lastError() const;

    struct Impl;

private:
    explicit ProgressStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace es::platform
