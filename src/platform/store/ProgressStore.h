// The progress store: the game's only persistent record, a flat map of string
// keys to 32-bit ints and floats.
//
// Every read and write is an in-memory operation (the game writes about fifty
// keys every frame). Durability is the store's own business: a store opened on a
// file writes the changed keys to SQLite in one transaction per Flush(), and
// Tick() flushes every few seconds while there are unsaved changes. The engine
// also flushes on every scene change and on quit. Not thread-safe: the game
// touches it from the main loop only (StoreKey interning alone is locked).
//
// What a player can count on, whatever happens to the file:
// - A flush that fails (disk full, file locked) keeps the changes and is tried
//   again a period later; the journal is checkpointed after every flush, so it
//   never grows beyond one flush and saving resumes as soon as space returns.
//   The player is told once (problem()).
// - A damaged file keeps every value that can still be read: through SQLite
//   where it can, else straight from the file's pages. It is set aside under a
//   new name, never overwritten, and a fresh file holding what was read takes
//   its place in one rename, so a kill at any moment leaves the old file or the
//   new one with the salvage. Values that break the key rules (wrong kind, NaN,
//   infinity, out of range, unknown key, too large) are named once and start
//   from their defaults.
// - A file the game may not read or write, or whose folder it may not write, is
//   left where it is (a permission problem is not damage); play goes on in
//   memory with the values it could read. So does a file written by a newer game.
// - One running game per file: a lock file beside it ("<file>.lock"); a second
//   copy plays on a throw-away store holding the values it could read.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

    /// What a stored key may hold: its kind and the closed range of its values.
    /// A file value that breaks its rule is refused at load (reported, and the
    /// key starts from its default); with rules given, rows of other keys are
    /// refused too.
    struct KeyRule {
        std::string_view name;
        Kind kind = Kind::Int;
        double min = 0;
        double max = 0;
    };
    /// Limits on what a file may bring into memory, rules or not.
    static constexpr size_t kMaxKeyBytes = 256;
    static constexpr size_t kMaxRows = 4096;
    /// How every `error` of Open ends.
    static constexpr std::string_view kNotSaved = "; progress will not be saved this session";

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
    /// and loads every key, checking each against `rules` (none: any key of
    /// either kind, within the size limits). A damaged file is set aside under a
    /// timestamped name (with its -wal) and replaced by a fresh file holding
    /// every value that could be read; `warning` says so. Problems that are not
    /// damage (permissions, another running copy, a newer game's file) give
    /// `error` and a store in memory with the values that could be read.
    static OpenResult Open(const std::filesystem::path& file, std::span<const KeyRule> rules = {});
    /// $XDG_DATA_HOME/emberstaff/progress.sqlite, or ~/.local/share/... without it.
    static std::filesystem::path DefaultPath();

    /// Flushes what is still pending (a failure goes to stderr).
    ~ProgressStore();
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    /// The stored value, or `fallback` when the key is absent or holds the other kind.
    int GetInt(const StoreKey& key, int fallback) const;
    float GetFloat(const StoreKey& key, float fallback) const;
    /// Replaces the value, whatever kind the key held before. Inline: the game writes
    /// the same values every frame, and writing what a key already holds (the same
    /// kind, the same bits) is answered here as no change.
    void SetInt(const StoreKey& key, int value) {
        if (const Slot* s = Holding(key); s && s->kind == Kind::Int && s->i == value) return;
        ChangeInt(key, value);
    }
    void SetFloat(const StoreKey& key, float value) {
        if (const Slot* s = Holding(key); s && s->kind == Kind::Float && std::memcmp(&s->f, &value, sizeof value) == 0)
            return;
        ChangeFloat(key, value);
    }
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
    /// What the player should be told about saving: why progress is not being
    /// saved (a failing flush, or a file that could not be used), empty while
    /// saving works. problemCount() grows by one for each new problem, so that a
    /// front end shows each one once. Headless, the store says it on stderr.
    const std::string& problem() const;
    int problemCount() const;

    /// Tests only: called after each durable step of replacing a damaged file
    /// (step numbers from 1), so that a test can stop the process between any two.
    static void SetRecoveryStepHook(void (*hook)(int step));

    struct Impl;

  private:
    // One key's value in memory.
    struct Slot {
        Kind kind = Kind::Absent;
        bool dirty = false;
        int32_t i = 0;
        float f = 0;
    };
    explicit ProgressStore(std::unique_ptr<Impl> impl);
    const Slot* Holding(const StoreKey& key) const {
        return key.id() < slots_->size() ? &(*slots_)[key.id()] : nullptr;
    }
    void ChangeInt(const StoreKey& key, int value);
    void ChangeFloat(const StoreKey& key, float value);
    std::unique_ptr<Impl> impl_;
    const std::vector<Slot>* slots_;  // impl_'s, for the inline writes
};

}  // namespace es::platform
