// The progress store's memory side (an array indexed by interned key) and its
// SQLite file.
//
// File layout: one table, progress(key, kind, value), WITHOUT ROWID, marked with
// application_id 'Embr' and user_version 1. Ints are stored as INTEGER, floats
// as REAL (a float is exact as a double, so the bits come back unchanged);
// SQLite keeps no NaN, so a NaN float is stored as NULL and read back as NaN.
// The file runs in WAL mode with synchronous=FULL, so a committed flush survives
// a process kill and a power loss; the -wal belongs to the file and moves with it.
#include "platform/store/ProgressStore.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace es::platform {

namespace fs = std::filesystem;

namespace {

// ---- key interning ---------------------------------------------------------------

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct KeyTable {
    std::mutex mutex;
    std::unordered_map<std::string, uint32_t, NameHash, std::equal_to<>> ids;
    // Map nodes never move, so these stay valid for the life of the process.
    std::vector<const std::string*> names;
};

KeyTable& Keys() {
    static KeyTable table;
    return table;
}

const std::string& KeyName(uint32_t id) {
    KeyTable& t = Keys();
    std::lock_guard lock(t.mutex);
    return *t.names[id];
}

// ---- file format -----------------------------------------------------------------

constexpr int64_t kApplicationId = 0x456d6272;  // "Embr"
constexpr int64_t kSchemaVersion = 1;
// Only another running copy of the game can hold the file's lock; a flush must
// not freeze a frame for long waiting for it (it is retried a period later).
constexpr int kBusyTimeoutMs = 250;

constexpr const char* kCreateSchema = R"sql(
BEGIN IMMEDIATE;
CREATE TABLE progress (
    key   TEXT NOT NULL PRIMARY KEY,
    kind  TEXT NOT NULL CHECK (kind IN ('int', 'float')),
    value CHECK ((kind = 'int' AND typeof(value) = 'integer'
                  AND value BETWEEN -2147483648 AND 2147483647)
              OR (kind = 'float' AND typeof(value) IN ('real', 'null')))
) WITHOUT ROWID;
PRAGMA application_id = 1164796530;
PRAGMA user_version = 1;
COMMIT;
)sql";

constexpr const char* kUpsert =
    "INSERT INTO progress (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

std::string Quote(const fs::path& p) {
    return "\"" + p.string() + "\"";
}

fs::path WithSuffix(const fs::path& p, const char* suffix) {
    return fs::path(p.string() + suffix);
}

constexpr const char* kSidecars[] = {"-wal", "-shm"};

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string LocalStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// Renames `file` (when `withMain`) and its -wal/-shm to
// "<file>.<tag>-<timestamp>[-n]" plus the same suffixes, so that SQLite can
// still open the set-aside copy with its journal. Never replaces an existing file.
bool MoveAside(const fs::path& file, const char* tag, bool withMain, fs::path& movedTo, std::string& why,
               std::vector<fs::path>* journals = nullptr) {
    const std::string base = file.string() + "." + tag + "-" + LocalStamp();
    std::error_code ec;
    fs::path target;
    for (int n = 1;; ++n) {
        target = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        bool taken = fs::exists(target, ec);
        for (const char* s : kSidecars) taken = taken || fs::exists(WithSuffix(target, s), ec);
        if (!taken) break;
    }
    if (withMain) {
        fs::rename(file, target, ec);
        if (ec) {
            why = ec.message();
            return false;
        }
    }
    for (const char* s : kSidecars) {
        const fs::path from = WithSuffix(file, s);
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, WithSuffix(target, s), ec);
        if (!ec && journals) journals->push_back(WithSuffix(target, s));
        if (ec) {
            why = "could not move " + Quote(from) + ": " + ec.message();
            // Keep the database and its journal together: put the file back.
            if (withMain) fs::rename(target, file, ec);
            return false;
        }
    }
    movedTo = target;
    return true;
}

int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// The first column of the first row of `sql` as an integer.
int QueryInt(sqlite3* db, const char* sql, int64_t& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            out = sqlite3_column_int64(st, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    return rc;
}

}  // namespace

// ---- StoreKey ----------------------------------------------------------------------

StoreKey::StoreKey(std::string_view name) {
    KeyTable& t = Keys();
    std::lock_guard lock(t.mutex);
    auto it = t.ids.find(name);
    if (it == t.ids.end()) {
        it = t.ids.emplace(std::string(name), static_cast<uint32_t>(t.names.size())).first;
        t.names.push_back(&it->first);
    }
    id_ = it->second;
}

const std::string& StoreKey::name() const {
    return KeyName(id_);
}

// ---- the store ---------------------------------------------------------------------

struct ProgressStore::Impl {
    struct Slot {
        Kind kind = Kind::Absent;
        bool dirty = false;
        bool refusalReported = false;
        int32_t i = 0;
        float f = 0;
    };

    std::vector<Slot> slots;
    // Ids of the dirty slots, each once. Its capacity never falls below
    // slots.size(), so marking a key dirty never allocates.
    std::vector<uint32_t> dirtyIds;
    double pendingSeconds = 0;  // real time since the oldest unsaved change
    fs::path path;
    std::string error;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;

    ~Impl() { Close(); }

    void Close() {
        sqlite3_finalize(upsert);
        upsert = nullptr;
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    Slot& At(uint32_t id) {
        if (id >= slots.size()) {
            slots.resize(id + 64);
            dirtyIds.reserve(slots.size());
        }
        return slots[id];
    }

    void MarkDirty(uint32_t id, Slot& s) {
        if (!db || s.dirty) return;
        if (dirtyIds.empty()) pendingSeconds = 0;
        s.dirty = true;
        dirtyIds.push_back(id);
    }

    void Refuse(const StoreKey& key, Slot& s, Kind attempted) {
        if (s.refusalReported) return;
        s.refusalReported = true;
        const bool asInt = attempted == Kind::Int;
        std::fprintf(stderr, "progress store: refused to write %s to \"%s\", which holds %s\n",
                     asInt ? "an int" : "a float", key.name().c_str(), asInt ? "a float" : "an int");
    }

    // ---- opening ----

    enum class Verdict { Fresh, Valid, Damaged, Unusable };
    struct Inspection {
        Verdict verdict = Verdict::Valid;
        std::string what;       // for Damaged/Unusable: completes "progress store "<file>" ..."
        size_t readable = 0;    // values loaded
        size_t unreadable = 0;  // rows refused (Damaged with the rest loaded)
    };

    static Inspection Failure(sqlite3* db, int rc) {
        const std::string msg = sqlite3_errmsg(db);
        if ((rc & 0xff) == SQLITE_NOTADB) return {Verdict::Damaged, "is not an SQLite database"};
        if (IsDamage(rc)) return {Verdict::Damaged, "is damaged (" + msg + ")"};
        return {Verdict::Unusable, "could not be read (" + msg + ")"};
    }

    // Decides whether the open file is a progress store and loads its values.
    // Only reads: a file that is set aside keeps its bytes.
    Inspection Inspect() {
        int64_t objects = 0, appId = 0, version = 0;
        int rc = QueryInt(db, "SELECT count(*) FROM sqlite_schema", objects);
        if (rc == SQLITE_OK) rc = QueryInt(db, "PRAGMA application_id", appId);
        if (rc == SQLITE_OK) rc = QueryInt(db, "PRAGMA user_version", version);
        if (rc != SQLITE_OK) return Failure(db, rc);
        if (objects == 0 && (appId == 0 || appId == kApplicationId)) return {Verdict::Fresh, {}};
        if (appId == 0)
            return {Verdict::Damaged, "is an SQLite database but not a progress store (no marker)"};
        if (appId != kApplicationId) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "(application id 0x%08llx)",
                          static_cast<unsigned long long>(appId));
            return {Verdict::Damaged, std::string("belongs to another application ") + buf};
        }
        if (version > kSchemaVersion)
            // Not damaged: a newer build wrote it. Leave it for that build.
            return {Verdict::Unusable, "was written by a newer version of the game (schema version " +
                                           std::to_string(version) + ")"};
        if (version != kSchemaVersion)
            return {Verdict::Damaged, "has an unknown schema version (" + std::to_string(version) + ")"};

        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &st, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const char* first = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            std::string verdict = first ? first : "";
            sqlite3_finalize(st);
            for (char& ch : verdict)
                if (ch == '\n') ch = ' ';
            if (verdict != "ok") return {Verdict::Damaged, "failed the integrity check (" + verdict + ")"};
        } else {
            sqlite3_finalize(st);
            return Failure(db, rc);
        }

        rc = sqlite3_prepare_v2(db, kUpsert, -1, &upsert, nullptr);
        if (rc != SQLITE_OK) {
            if (IsDamage(rc)) return Failure(db, rc);
            return {Verdict::Damaged,
                    "has no usable progress table (" + std::string(sqlite3_errmsg(db)) + ")"};
        }
        rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM progress", -1, &st, nullptr);
        if (rc != SQLITE_OK) {
            if (IsDamage(rc)) return Failure(db, rc);
            return {Verdict::Damaged,
                    "has no usable progress table (" + std::string(sqlite3_errmsg(db)) + ")"};
        }
        Inspection result;
        std::string firstBad;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::string bad = LoadRow(st);
            if (bad.empty()) {
                ++result.readable;
            } else {
                if (result.unreadable++ == 0) firstBad = bad;
            }
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) {
            for (Slot& s : slots) s = Slot{};
            return Failure(db, rc);
        }
        if (result.unreadable > 0) {
            result.verdict = Verdict::Damaged;
            result.what = "has " + std::to_string(result.unreadable) + " unreadable value" +
                          (result.unreadable == 1 ? "" : "s") + " (" + firstBad + ")";
        }
        return result;
    }

    // Loads one row; returns what is wrong with it, or "" when it was loaded.
    std::string LoadRow(sqlite3_stmt* st) {
        if (sqlite3_column_type(st, 0) != SQLITE_TEXT) return "a key that is not text";
        const std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                              static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        const char* kindText = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        const std::string kind = kindText ? kindText : "";
        const int type = sqlite3_column_type(st, 2);
        const std::string where = "key \"" + key + "\"";
        if (kind == "int") {
            if (type != SQLITE_INTEGER) return where + ": an int that is not an integer";
            const int64_t v = sqlite3_column_int64(st, 2);
            if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
                return where + ": int " + std::to_string(v) + " out of range";
            Slot& s = At(StoreKey(key).id());
            s.kind = Kind::Int;
            s.i = static_cast<int32_t>(v);
            return {};
        }
        if (kind == "float") {
            float f = std::numeric_limits<float>::quiet_NaN();
            if (type == SQLITE_FLOAT) {
                const double d = sqlite3_column_double(st, 2);
                if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
                    return where + ": float out of range";
                f = static_cast<float>(d);
            } else if (type != SQLITE_NULL) {
                return where + ": a float that is not a real number";
            }
            Slot& s = At(StoreKey(key).id());
            s.kind = Kind::Float;
            s.f = f;
            return {};
        }
        return where + ": unknown kind '" + kind + "'";
    }

    bool Configure(std::string& why) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // Until the file is accepted, closing must not checkpoint into it.
        return SetCheckpointOnClose(false, why);
    }

    bool SetCheckpointOnClose(bool on, std::string& why) {
        if (sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, on ? 0 : 1, nullptr) != SQLITE_OK) {
            why = sqlite3_errmsg(db);
            return false;
        }
        return true;
    }

    // Turns an accepted (or empty) file into the live store.
    bool Prepare(bool fresh, std::string& why) {
        int rc = Exec(db, "PRAGMA journal_mode = WAL");
        if (rc == SQLITE_OK) rc = Exec(db, "PRAGMA synchronous = FULL");
        if (rc == SQLITE_OK && fresh) {
            rc = Exec(db, kCreateSchema);
            if (rc != SQLITE_OK) {
                why = sqlite3_errmsg(db);
                if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
                return false;
            }
        }
        if (rc == SQLITE_OK && !upsert) rc = sqlite3_prepare_v2(db, kUpsert, -1, &upsert, nullptr);
        if (rc != SQLITE_OK) {
            why = sqlite3_errmsg(db);
            return false;
        }
        return SetCheckpointOnClose(true, why);
    }

    bool OpenFile(bool create, std::string& why) {
        const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_EXRESCODE;
        const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
        if (rc != SQLITE_OK) {
            why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            Close();
            return false;
        }
        if (!Configure(why)) {
            Close();
            return false;
        }
        return true;
    }
};

ProgressStore::ProgressStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ProgressStore::~ProgressStore() {
    if (impl_) Flush();
}

std::unique_ptr<ProgressStore> ProgressStore::InMemory() {
    return std::unique_ptr<ProgressStore>(new ProgressStore(std::make_unique<Impl>()));
}

ProgressStore::OpenResult ProgressStore::Open(const fs::path& file) {
    auto impl = std::make_unique<Impl>();
    impl->path = file;
    OpenResult result;
    const std::string name = "progress store " + Quote(file);
    const char* const notSaved = "; progress will not be saved this session";

    // Play goes on from memory, keeping whatever was loaded.
    auto inMemory = [&](const std::string& error) {
        impl->Close();
        impl->path.clear();
        result.error = error;
        result.store.reset(new ProgressStore(std::move(impl)));
        return std::move(result);
    };

    if (file.empty()) return inMemory("progress store: no file named" + std::string(notSaved));
    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) return inMemory(name + ": could not create its directory (" + ec.message() + ")" + notSaved);
    }
    const fs::file_status status = fs::status(file, ec);
    const bool exists = fs::exists(status);
    if (exists && !fs::is_regular_file(status)) return inMemory(name + " is not a regular file" + notSaved);

    if (!exists) {
        // A journal without its database: SQLite would delete it, or replay it
        // into the new file. It may be all that is left of the progress, so keep it.
        bool orphans = false;
        for (const char* s : kSidecars) orphans = orphans || fs::exists(WithSuffix(file, s), ec);
        if (orphans) {
            fs::path movedTo;
            std::string why;
            std::vector<fs::path> journals;
            if (!MoveAside(file, "orphaned", false, movedTo, why, &journals))
                return inMemory(name +
                                " is missing but its journal is there, and it could not be moved aside (" +
                                why + ")" + notSaved);
            std::string list;
            for (const fs::path& j : journals) list += (list.empty() ? "" : " and ") + Quote(j);
            result.warning = name + " was missing but its journal was there; moved it aside to " + list +
                             " and started a fresh store";
        }
    }

    Impl::Inspection found;
    std::string why;
    const int readError = exists && ::access(file.c_str(), R_OK) != 0 ? errno : 0;
    if (readError != 0) {
        found = {Impl::Verdict::Damaged, std::string("cannot be read (") + std::strerror(readError) + ")"};
    } else if (!impl->OpenFile(!exists, why)) {
        return inMemory(name + (exists ? " could not be opened (" : " could not be created (") + why + ")" +
                        notSaved);
    } else if (sqlite3_db_readonly(impl->db, "main") == 1) {
        found = impl->Inspect();
        if (found.verdict == Impl::Verdict::Valid || found.verdict == Impl::Verdict::Fresh)
            return inMemory(name + " cannot be written (read-only); its values were loaded" + notSaved);
        return inMemory(name + " cannot be written (read-only) and " + found.what + notSaved);
    } else {
        found = impl->Inspect();
    }

    switch (found.verdict) {
        case Impl::Verdict::Fresh:
        case Impl::Verdict::Valid:
            if (!impl->Prepare(found.verdict == Impl::Verdict::Fresh, why))
                return inMemory(name + " could not be prepared (" + why + ")" + notSaved);
            result.store.reset(new ProgressStore(std::move(impl)));
            return result;
        case Impl::Verdict::Unusable:
            for (auto& s : impl->slots) s = Impl::Slot{};
            return inMemory(name + " " + found.what + notSaved);
        case Impl::Verdict::Damaged:
            break;
    }

    // Damaged: set it aside untouched and start a fresh file, keeping the values
    // that could still be read.
    impl->Close();
    fs::path movedTo;
    if (!MoveAside(file, "corrupt", true, movedTo, why))
        return inMemory(name + " " + found.what + "; it could not be moved aside (" + why +
                        ") so it was left as it is" + notSaved);
    std::string report =
        name + " " + found.what + "; moved it aside to " + Quote(movedTo) + " and started a fresh store";
    if (found.readable > 0)
        report += ", keeping the " + std::to_string(found.readable) + " value" +
                  (found.readable == 1 ? "" : "s") + " that could be read";
    result.warning = result.warning.empty() ? report : result.warning + "\n" + report;
    if (!impl->OpenFile(true, why) || !impl->Prepare(true, why))
        return inMemory(name + " could not be created after setting the old one aside (" + why + ")" +
                        notSaved);
    for (uint32_t id = 0; id < impl->slots.size(); ++id)
        if (impl->slots[id].kind != Kind::Absent) impl->MarkDirty(id, impl->slots[id]);
    result.store.reset(new ProgressStore(std::move(impl)));
    result.store->Flush();
    return result;
}

fs::path ProgressStore::DefaultPath() {
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid by the XDG rules and are ignored.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        base = home && *home ? fs::path(home) / ".local" / "share" : fs::path(".");
    }
    return base / "emberstaff" / "progress.sqlite";
}

int ProgressStore::GetInt(const StoreKey& key, int fallback) const {
    if (key.id() >= impl_->slots.size()) return fallback;
    const auto& s = impl_->slots[key.id()];
    return s.kind == Kind::Int ? s.i : fallback;
}

float ProgressStore::GetFloat(const StoreKey& key, float fallback) const {
    if (key.id() >= impl_->slots.size()) return fallback;
    const auto& s = impl_->slots[key.id()];
    return s.kind == Kind::Float ? s.f : fallback;
}

void ProgressStore::SetInt(const StoreKey& key, int value) {
    Impl::Slot& s = impl_->At(key.id());
    if (s.kind == Kind::Float) return impl_->Refuse(key, s, Kind::Int);
    if (s.kind == Kind::Int && s.i == value) return;
    s.kind = Kind::Int;
    s.i = value;
    impl_->MarkDirty(key.id(), s);
}

void ProgressStore::SetFloat(const StoreKey& key, float value) {
    Impl::Slot& s = impl_->At(key.id());
    if (s.kind == Kind::Int) return impl_->Refuse(key, s, Kind::Float);
    if (s.kind == Kind::Float && std::bit_cast<uint32_t>(s.f) == std::bit_cast<uint32_t>(value)) return;
    s.kind = Kind::Float;
    s.f = value;
    impl_->MarkDirty(key.id(), s);
}

ProgressStore::Kind ProgressStore::KindOf(const StoreKey& key) const {
    return key.id() < impl_->slots.size() ? impl_->slots[key.id()].kind : Kind::Absent;
}

bool ProgressStore::dirty() const {
    return !impl_->dirtyIds.empty();
}

bool ProgressStore::Flush() {
    Impl& m = *impl_;
    if (!m.db || m.dirtyIds.empty()) return true;
    m.pendingSeconds = 0;
    std::string failure;
    if (Exec(m.db, "BEGIN IMMEDIATE") != SQLITE_OK) {
        failure = sqlite3_errmsg(m.db);
    } else {
        for (uint32_t id : m.dirtyIds) {
            const Impl::Slot& s = m.slots[id];
            const std::string& key = KeyName(id);
            sqlite3_bind_text(m.upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (s.kind == Kind::Int) {
                sqlite3_bind_text(m.upsert, 2, "int", -1, SQLITE_STATIC);
                sqlite3_bind_int(m.upsert, 3, s.i);
            } else {
                sqlite3_bind_text(m.upsert, 2, "float", -1, SQLITE_STATIC);
                if (std::isnan(s.f))
                    sqlite3_bind_null(m.upsert, 3);
                else
                    sqlite3_bind_double(m.upsert, 3, static_cast<double>(s.f));
            }
            const int rc = sqlite3_step(m.upsert);
            if (rc != SQLITE_DONE) failure = sqlite3_errmsg(m.db);
            sqlite3_reset(m.upsert);
            if (!failure.empty()) break;
        }
        if (failure.empty() && Exec(m.db, "COMMIT") != SQLITE_OK) failure = sqlite3_errmsg(m.db);
        if (!sqlite3_get_autocommit(m.db)) Exec(m.db, "ROLLBACK");
    }
    sqlite3_clear_bindings(m.upsert);
    if (!failure.empty()) {
        std::string error =
            "progress store " + Quote(m.path) + ": could not save (" + failure + "); will retry";
        if (error != m.error) std::fprintf(stderr, "%s\n", error.c_str());
        m.error = std::move(error);
        return false;
    }
    for (uint32_t id : m.dirtyIds) m.slots[id].dirty = false;
    m.dirtyIds.clear();
    m.error.clear();
    return true;
}

void ProgressStore::Tick(double unscaledSeconds) {
    Impl& m = *impl_;
    if (!m.db || m.dirtyIds.empty() || !(unscaledSeconds > 0)) return;
    m.pendingSeconds += unscaledSeconds;
    if (m.pendingSeconds >= kAutoFlushSeconds) Flush();
}

const fs::path& ProgressStore::path() const {
    return impl_->path;
}
const std::string& ProgressStore::lastError() const {
    return impl_->error;
}

}  // namespace es::platform
