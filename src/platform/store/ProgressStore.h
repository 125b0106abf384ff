// The progress store: the game's only persistent record, a flat map of string
// keys to 32-bit ints and floats.
//
// Every read and write is an in-memory operation (the game writes about fifty
// keys every frame). Durability is the store's own business: a store opened on a
// file writes the changed keys to SQLite in one transaction per Flush(), and
// Tick() flushes every few seconds while there are unsaved changes. The engine
// also flushes on every scene change and on quit. Not thread-safe: the game
// touches it from the main loop only (StoreKey interning alone is locked).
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
    /// Opens (or creates, with its parent directories) the SQLite file at `file`
    /// and loads every key. A file that is not a readable progress store is moved
    /// aside under a timestamped name (with its -wal and -shm) and reported in
    /// `warning`; it is never overwritten.
    static OpenResult Open(const std::filesystem::path& file);
    /// $XDG_DATA_HOME/emberstaff/progress.sqlite, or ~/.local/share/... without it.
    static std::filesystem::path DefaultPath();

    /// Flushes what is still pending (a failure goes to stderr).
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

    /// True when some change has not been made durable yet (never in memory).
    /// Writing the value a key already holds is not a change.
    bool dirty() const;
    /// Makes every change durable now: one transaction writing the changed keys
    /// only. No-op in memory. Returns false (and keeps the changes pending) when
    /// the write failed; lastError() then says why.
    bool Flush();
    /// Advances the real-time clock by `unscaledSeconds` (one frame's worth) and
    /// flushes once the oldest unsaved change is `kAutoFlushSeconds` old; after a
    /// failed flush the next attempt waits another period.
    void Tick(double unscaledSeconds);
    static constexpr double kAutoFlushSeconds = 3.0;

    /// Where the store lives; empty in memory.
    const std::filesystem::path& path() const;
    /// The problem of the last failed flush, empty if none or once a flush succeeds.
    const std::string& lastError() const;

    struct Impl;

  private:
    explicit ProgressStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace es::platform
