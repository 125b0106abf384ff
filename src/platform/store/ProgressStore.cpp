// The progress store's memory side (an array indexed by interned key) and its
// SQLite file.
//
// File layout: one table, progress(key, kind, value), WITHOUT ROWID, marked with
// application_id 'Embr' and user_version 1. Ints are stored as INTEGER, floats
// as REAL (a float is exact as a double, so the bits come back unchanged);
// SQLite keeps no NaN, so a NaN float is stored as NULL (and refused at load
// when the key has a rule). A later format raises user_version and also writes
// it to a one-row table store_format(version): a file claims to be newer only
// when both agree, so a damaged version field is not mistaken for a newer game.
// The file runs in WAL mode with synchronous=FULL, so a committed flush survives
// a process kill and a power loss; the -wal belongs to the file and moves with
// it. Freed pages are zeroed (secure_delete), so that reading a damaged file
// page by page never brings back a value from an old copy of a page.
#include "platform/store/ProgressStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/core/Portable.h"
#include "platform/store/DurableSync.h"
#include "platform/store/PageScan.h"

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
// Only an older build without the lock file can hold SQLite's lock; a flush
// must not freeze a frame for long waiting for it (it is retried a period later).
constexpr int kBusyTimeoutMs = 250;
// A real store is a few pages. Anything much larger is damage or hostile, and
// is not checked or read whole (its known keys are still looked up one by one).
constexpr uintmax_t kMaxFileBytes = 4u << 20;
// How much of a file the page reader looks at.
constexpr size_t kMaxScanBytes = 64u << 20;
// No value of ours is longer than a few bytes; SQLite refuses to hand over longer.
constexpr int kMaxValueBytes = 4096;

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
// Text and blob values are never read: only their type is.
constexpr const char* kSelectOne =
    "SELECT substr(kind, 1, 8), typeof(value), "
    "CASE WHEN typeof(value) IN ('integer', 'real') THEN value END FROM progress WHERE key = ?1";
constexpr const char* kSelectAll =
    "SELECT key, substr(kind, 1, 8), typeof(value), "
    "CASE WHEN typeof(value) IN ('integer', 'real') THEN value END FROM progress";

std::string Quote(const fs::path& p) {
    return "\"" + p.string() + "\"";
}

fs::path WithSuffix(const fs::path& p, const char* suffix) {
    return fs::path(p.string() + suffix);
}

constexpr const char* kSidecars[] = {"-wal", "-shm"};

// Failures of the machine rather than of the file's bytes: the file is left alone.
bool IsEnvironment(int rc) {
    if (rc == SQLITE_IOERR_SHORT_READ) return false;  // the file is shorter than it says
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_READONLY:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_INTERRUPT:
        case SQLITE_PROTOCOL:
            return true;
        default:
            return false;
    }
}

std::string LocalStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

void SyncPath(const fs::path& p) {
    const int fd = ::open(p.empty() ? "." : p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void SyncFolder(const fs::path& file) {
    SyncPath(file.parent_path());
}

void (*g_recoveryStep)(int) = nullptr;

void RecoveryStep(int n) {
    if (g_recoveryStep) g_recoveryStep(n);
}

// "<file>.<tag>-<timestamp>[-n]", free together with its -wal and -shm.
fs::path AsideName(const fs::path& file, const char* tag) {
    const std::string base = file.string() + "." + tag + "-" + LocalStamp();
    std::error_code ec;
    for (int n = 1;; ++n) {
        fs::path target = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        bool taken = fs::exists(target, ec);
        for (const char* s : kSidecars) taken = taken || fs::exists(WithSuffix(target, s), ec);
        if (!taken) return target;
    }
}

// A second name for `from` at `to` (a copy where the file system has no links).
bool KeepCopy(const fs::path& from, const fs::path& to, std::string& why) {
    if (::link(from.c_str(), to.c_str()) == 0) return true;
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::none, ec);
    if (ec) {
        why = "could not keep a copy of " + Quote(from) + ": " + ec.message();
        return false;
    }
    SyncPath(to);
    return true;
}

// Renames the journals of a missing database aside ("orphaned"), never replacing a file.
bool MoveJournalsAside(const fs::path& file, std::vector<fs::path>& moved, std::string& why) {
    const fs::path target = AsideName(file, "orphaned");
    std::error_code ec;
    for (const char* s : kSidecars) {
        const fs::path from = WithSuffix(file, s);
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, WithSuffix(target, s), ec);
        if (ec) {
            why = "could not move " + Quote(from) + ": " + ec.message();
            return false;
        }
        moved.push_back(WithSuffix(target, s));
    }
    SyncFolder(file);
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

uintmax_t SizeOf(const fs::path& p) {
    std::error_code ec;
    const uintmax_t n = fs::file_size(p, ec);
    return ec ? 0 : n;
}

// One row as read from a file, before it is checked.
struct Row {
    std::string key;
    std::string kind;  // "int", "float" or whatever the file holds
    char type = 'n';   // 'i' integer, 'r' real, 'n' null, 't' text, 'b' blob
    int64_t i = 0;
    double r = 0;
};

char TypeLetter(const unsigned char* text) {
    const std::string t = text ? reinterpret_cast<const char*>(text) : "";
    if (t == "integer") return 'i';
    if (t == "real") return 'r';
    if (t == "null") return 'n';
    if (t == "text") return 't';
    return 'b';
}

// The value as a person would write it, for reports.
std::string Shown(const Row& row) {
    switch (row.type) {
        case 'i':
            return std::to_string(row.i);
        case 'r': {
            if (std::isnan(row.r)) return "NaN";
            if (std::isinf(row.r)) return row.r > 0 ? "infinity" : "-infinity";
            char buf[48];
            std::snprintf(buf, sizeof buf, "%.9g", row.r);
            return buf;
        }
        case 'n':
            return row.kind == "float" ? "NaN" : "no value";
        case 't':
            return "text";
        default:
            return "a blob";
    }
}

std::string Bound(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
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
    using Slot = ProgressStore::Slot;

    std::vector<Slot> slots;
    // Ids of the dirty slots, each once. Its capacity never falls below
    // slots.size(), so marking a key dirty never allocates.
    std::vector<uint32_t> dirtyIds;
    double pendingSeconds = 0;  // real time since the oldest unsaved change
    fs::path path;
    std::string error;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    int lockFd = -1;
    std::vector<KeyRule> rules;
    // What the player is told, and which kinds of trouble were already said.
    std::string problem;
    int problemCount = 0;
    std::set<std::string> said;
    bool failing = false;

    ~Impl() {
        Close();
        if (lockFd >= 0) ::close(lockFd);
    }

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

    void Raise(std::string text) {
        problem = std::move(text);
        ++problemCount;
    }

    const KeyRule* RuleFor(std::string_view key) const {
        for (const KeyRule& r : rules)
            if (r.name == key) return &r;
        return nullptr;
    }

    // ---- reading a file ----

    enum class Verdict { Fresh, Valid, Damaged, Newer, Unusable };
    struct Inspection {
        Verdict verdict = Verdict::Valid;
        std::vector<std::string> damage;   // each completes "progress store "<file>" ..."
        std::string unusable;              // for Newer/Unusable, the same
        std::vector<std::string> refused;  // values refused, one line each
        size_t readable = 0;               // values loaded
    };

    // Checks one row against the limits and the key's rule and loads it;
    // returns what is wrong with it, or "" when it was loaded.
    std::string Accept(const Row& row) {
        const std::string where = "key \"" + row.key + "\"";
        if (row.key.empty() || row.key.size() > kMaxKeyBytes || row.key.find('\0') != std::string::npos)
            return "a key of " + std::to_string(row.key.size()) + " bytes";
        const KeyRule* rule = RuleFor(row.key);
        if (!rules.empty() && !rule) return {};  // counted with the unknown rows
        Kind kind;
        if (row.kind == "int")
            kind = Kind::Int;
        else if (row.kind == "float")
            kind = Kind::Float;
        else
            return where + ": unknown kind '" + row.kind + "'";
        if (rule && rule->kind != kind)
            return where + " holds " + (kind == Kind::Int ? "an int" : "a float") + " (" + Shown(row) +
                   ") but is " + (rule->kind == Kind::Int ? "an int key" : "a float key");
        Slot loaded;
        loaded.kind = kind;
        if (kind == Kind::Int) {
            if (row.type != 'i') return where + ": an int that is not an integer (" + Shown(row) + ")";
            if (row.i < std::numeric_limits<int32_t>::min() || row.i > std::numeric_limits<int32_t>::max())
                return where + ": int " + std::to_string(row.i) + " out of range";
            loaded.i = static_cast<int32_t>(row.i);
        } else {
            if (row.type == 'n') {
                loaded.f = std::numeric_limits<float>::quiet_NaN();
            } else if (row.type == 'r') {
                if (std::isfinite(row.r) && std::fabs(row.r) > std::numeric_limits<float>::max())
                    return where + ": float " + Shown(row) + " out of range";
                loaded.f = static_cast<float>(row.r);
            } else {
                return where + ": a float that is not a real number (" + Shown(row) + ")";
            }
        }
        if (rule) {
            const double v =
                kind == Kind::Int ? static_cast<double>(loaded.i) : static_cast<double>(loaded.f);
            if (!std::isfinite(v)) return where + " holds " + Shown(row);
            if (v < rule->min || v > rule->max)
                return where + " holds " + Shown(row) + ", outside " + Bound(rule->min) + " to " +
                       Bound(rule->max);
        }
        Slot& s = At(StoreKey(row.key).id());
        s = loaded;
        return {};
    }

    void Load(const Row& row, Inspection& out) {
        std::string bad = Accept(row);
        if (bad.empty()) {
            if (rules.empty() || RuleFor(row.key)) ++out.readable;
        } else {
            out.refused.push_back(std::move(bad));
        }
    }

    static Row Column(sqlite3_stmt* st, int first) {
        Row row;
        const unsigned char* kind = sqlite3_column_text(st, first);
        row.kind = kind ? reinterpret_cast<const char*>(kind) : "";
        row.type = TypeLetter(sqlite3_column_text(st, first + 1));
        if (row.type == 'i') row.i = sqlite3_column_int64(st, first + 2);
        if (row.type == 'r') row.r = sqlite3_column_double(st, first + 2);
        return row;
    }

    static std::string Failed(sqlite3* db, int rc, const char* doing) {
        return std::string(doing) + " (" + sqlite3_errmsg(db) + ", code " + std::to_string(rc) + ")";
    }

    // Reads the values through SQLite. Keys that could not be read (their page
    // is damaged, or the table cannot be read at all) go to `missed`, for the
    // page reader; `all` is set when nothing at all could be read this way.
    void ReadThroughSqlite(Inspection& out, std::vector<std::string>& missed, bool& all, bool bigFile) {
        sqlite3_stmt* st = nullptr;
        if (!rules.empty()) {
            int rc = sqlite3_prepare_v2(db, kSelectOne, -1, &st, nullptr);
            if (rc != SQLITE_OK) {
                out.damage.push_back(Failed(db, rc, "has no usable progress table"));
                all = true;
                return;
            }
            size_t found = 0;
            std::string firstFailure;
            for (const KeyRule& rule : rules) {
                sqlite3_bind_text(st, 1, rule.name.data(), static_cast<int>(rule.name.size()), SQLITE_STATIC);
                rc = sqlite3_step(st);
                if (rc == SQLITE_ROW) {
                    Row row = Column(st, 0);
                    row.key = std::string(rule.name);
                    Load(row, out);
                    ++found;
                } else if (rc != SQLITE_DONE) {
                    if (firstFailure.empty()) firstFailure = Failed(db, rc, "could not read every value");
                    missed.emplace_back(rule.name);
                }
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
            if (!firstFailure.empty()) out.damage.push_back(firstFailure);
            int64_t total = 0;
            rc = QueryInt(db, "SELECT count(*) FROM progress", total);
            if (rc != SQLITE_OK) {
                if (firstFailure.empty()) out.damage.push_back(Failed(db, rc, "could not count its rows"));
            } else if (static_cast<uint64_t>(total) > found + missed.size()) {
                const int64_t unknown = total - static_cast<int64_t>(found + missed.size());
                out.damage.push_back("holds " + std::to_string(unknown) + " row" + (unknown == 1 ? "" : "s") +
                                     " of keys the game does not know, which were not loaded");
            }
            return;
        }
        // No rules: every row, up to the limit.
        int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &st, nullptr);
        if (rc != SQLITE_OK) {
            out.damage.push_back(Failed(db, rc, "has no usable progress table"));
            all = true;
            return;
        }
        size_t rows = 0;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (++rows > kMaxRows) {
                out.damage.push_back("holds more than " + std::to_string(kMaxRows) +
                                     " rows; the rest were not loaded");
                rc = SQLITE_DONE;
                break;
            }
            const auto* key = static_cast<const char*>(sqlite3_column_blob(st, 0));
            Row row = Column(st, 1);
            row.key.assign(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
            if (sqlite3_column_type(st, 0) != SQLITE_TEXT) {
                out.refused.push_back("a key that is not text");
                continue;
            }
            Load(row, out);
        }
        if (rc != SQLITE_DONE) {
            out.damage.push_back(Failed(db, rc, "could not read every value"));
            all = true;  // the rest of the table: whatever the pages still hold
        }
        sqlite3_finalize(st);
        (void)bigFile;
    }

    // The page reader's rows for `keys` (every key when `all`), where SQLite had none.
    void ReadPages(Inspection& out, const std::vector<std::string>& keys, bool all) {
        const std::vector<ScannedRow> scanned = ScanStorePages(path, kMaxScanBytes);
        size_t taken = 0;
        for (const ScannedRow& s : scanned) {
            const bool wanted = all ? (rules.empty() || RuleFor(s.key))
                                    : std::find(keys.begin(), keys.end(), s.key) != keys.end();
            if (!wanted) continue;
            const StoreKey key(s.key);
            if (all && key.id() < slots.size() && slots[key.id()].kind != Kind::Absent) continue;
            if (rules.empty() && ++taken > kMaxRows) break;
            Row row;
            row.key = s.key;
            row.kind = s.isInt ? "int" : "float";
            row.type = s.type;
            row.i = s.i;
            row.r = s.r;
            Load(row, out);
        }
    }

    // Decides whether the open file is a progress store and loads what it can.
    // Only reads: a file that is set aside keeps its bytes.
    Inspection Inspect() {
        Inspection out;
        int64_t objects = 0, appId = 0, version = 0, pages = 0;
        int rc = QueryInt(db, "SELECT count(*) FROM sqlite_schema", objects);
        if (rc == SQLITE_OK) rc = QueryInt(db, "PRAGMA application_id", appId);
        if (rc == SQLITE_OK) rc = QueryInt(db, "PRAGMA user_version", version);
        if (rc == SQLITE_OK) rc = QueryInt(db, "PRAGMA page_count", pages);
        std::vector<std::string> missed;
        bool all = false;
        if (rc != SQLITE_OK) {
            if (IsEnvironment(rc)) {
                out.verdict = Verdict::Unusable;
                out.unusable = Failed(db, rc, "could not be read");
                return out;
            }
            const int primary = rc & 0xff;
            out.damage.push_back(primary == SQLITE_NOTADB ? "is not an SQLite database"
                                                          : Failed(db, rc, "is damaged"));
            all = true;
        } else if (objects == 0 && pages <= 1 && (appId == 0 || appId == kApplicationId)) {
            out.verdict = Verdict::Fresh;
            return out;
        } else if (appId == 0) {
            out.damage.push_back("is an SQLite database but not a progress store (no marker)");
            all = true;
        } else if (appId != kApplicationId) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "(application id 0x%08llx)",
                          static_cast<unsigned long long>(appId));
            out.damage.push_back(std::string("belongs to another application ") + buf);
            all = true;
        } else if (version != kSchemaVersion) {
            int64_t witness = 0;
            if (version > kSchemaVersion &&
                QueryInt(db, "SELECT version FROM store_format", witness) == SQLITE_OK &&
                witness == version) {
                // Not damaged: a newer build wrote it. Leave it for that build.
                out.verdict = Verdict::Newer;
                out.unusable = "was written by a newer version of the game (schema version " +
                               std::to_string(version) + ")";
                return out;
            }
            out.damage.push_back("has an unknown schema version (" + std::to_string(version) + ")");
        }
        if (!all) {
            const bool big = SizeOf(path) + SizeOf(WithSuffix(path, "-wal")) > kMaxFileBytes;
            if (big) {
                out.damage.push_back("is larger than a progress store can be (" +
                                     std::to_string(SizeOf(path) >> 10) + " KiB)");
            } else if (out.damage.empty()) {
                sqlite3_stmt* st = nullptr;
                rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &st, nullptr);
                if (rc == SQLITE_OK) rc = sqlite3_step(st);
                if (rc == SQLITE_ROW) {
                    const char* first = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                    std::string verdict = first ? first : "";
                    for (char& ch : verdict)
                        if (ch == '\n') ch = ' ';
                    if (verdict != "ok") out.damage.push_back("failed the integrity check (" + verdict + ")");
                } else if (IsEnvironment(rc)) {
                    sqlite3_finalize(st);
                    out.verdict = Verdict::Unusable;
                    out.unusable = Failed(db, rc, "could not be read");
                    return out;
                } else {
                    out.damage.push_back(Failed(db, rc, "failed the integrity check"));
                }
                sqlite3_finalize(st);
            }
            ReadThroughSqlite(out, missed, all, big);
        }
        if (all || !missed.empty()) ReadPages(out, missed, all);
        if (!out.refused.empty()) {
            const size_t n = out.refused.size();
            std::string list;
            for (size_t k = 0; k < n && k < 8; ++k) list += (k ? "; " : "") + out.refused[k];
            if (n > 8) list += "; and " + std::to_string(n - 8) + " more";
            out.damage.push_back("has " + std::to_string(n) + " value" + (n == 1 ? "" : "s") +
                                 " the game cannot use (" + list + "), which start from their defaults");
        }
        out.verdict = out.damage.empty() ? Verdict::Valid : Verdict::Damaged;
        return out;
    }

    static std::string Describe(const Inspection& found) {
        std::string what;
        for (const std::string& d : found.damage) what += (what.empty() ? "" : " and ") + d;
        return what;
    }

    bool Configure(std::string& why) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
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
        if (rc == SQLITE_OK) rc = Exec(db, "PRAGMA secure_delete = ON");
        // Backstops only: every flush checkpoints and truncates the journal itself.
        if (rc == SQLITE_OK) rc = Exec(db, "PRAGMA journal_size_limit = 262144");
        if (rc == SQLITE_OK) rc = sqlite3_wal_autocheckpoint(db, 64);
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

    // rc of sqlite3_open_v2 (the handle is closed again on failure).
    int OpenFile(const fs::path& file, int flags, std::string& why) {
        const int rc = sqlite3_open_v2(file.c_str(), &db, flags | SQLITE_OPEN_EXRESCODE, nullptr);
        if (rc != SQLITE_OK) {
            why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            const int sys = db ? sqlite3_system_errno(db) : 0;
            if (sys != 0) why += std::string(": ") + std::strerror(sys);
            Close();
            return rc;
        }
        if (!Configure(why)) {
            Close();
            return SQLITE_ERROR;
        }
        return SQLITE_OK;
    }

    // ---- replacing a damaged file ----

    // Writes every loaded value to a new file at `to` (rollback journal; the live
    // store turns it to WAL when it opens it) and forces it to the disk.
    bool BuildFile(const fs::path& to, std::string& why) {
        for (const char* s : {"", "-journal", "-wal", "-shm"}) ::unlink(WithSuffix(to, s).c_str());
        sqlite3* out = nullptr;
        int rc = sqlite3_open_v2(to.c_str(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) rc = Exec(out, "PRAGMA journal_mode = DELETE");
        if (rc == SQLITE_OK) rc = Exec(out, "PRAGMA synchronous = FULL");
        if (rc == SQLITE_OK) rc = Exec(out, kCreateSchema);
        sqlite3_stmt* st = nullptr;
        if (rc == SQLITE_OK) rc = Exec(out, "BEGIN IMMEDIATE");
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(out, kUpsert, -1, &st, nullptr);
        for (uint32_t id = 0; rc == SQLITE_OK && id < slots.size(); ++id) {
            const Slot& s = slots[id];
            if (s.kind == Kind::Absent) continue;
            Bind(st, KeyName(id), s);
            rc = sqlite3_step(st);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        if (rc == SQLITE_OK) rc = Exec(out, "COMMIT");
        if (rc != SQLITE_OK) why = out ? sqlite3_errmsg(out) : sqlite3_errstr(rc);
        sqlite3_close_v2(out);
        if (rc != SQLITE_OK) {
            for (const char* s : {"", "-journal"}) ::unlink(WithSuffix(to, s).c_str());
            return false;
        }
        SyncPath(to);
        return true;
    }

    static void Bind(sqlite3_stmt* st, const std::string& key, const Slot& s) {
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (s.kind == Kind::Int) {
            sqlite3_bind_text(st, 2, "int", -1, SQLITE_STATIC);
            sqlite3_bind_int(st, 3, s.i);
        } else {
            sqlite3_bind_text(st, 2, "float", -1, SQLITE_STATIC);
            if (std::isnan(s.f))
                sqlite3_bind_null(st, 3);
            else
                sqlite3_bind_double(st, 3, static_cast<double>(s.f));
        }
    }

    // Puts a fresh file holding every loaded value in place of the damaged one,
    // keeping the old file and its journal under `aside`. The order makes every
    // moment safe to die in: until the finished new file is renamed to
    // "<file>.salvaged" the old set is untouched; after that, the next start
    // finishes the job (see FinishInterruptedReplace).
    bool Replace(fs::path& aside, std::string& why) {
        const fs::path building = WithSuffix(path, ".salvage-tmp");
        const fs::path ready = WithSuffix(path, ".salvaged");
        if (!BuildFile(building, why)) return false;
        RecoveryStep(1);
        std::error_code ec;
        fs::rename(building, ready, ec);
        if (ec) {
            why = ec.message();
            ::unlink(building.c_str());
            return false;
        }
        SyncFolder(path);
        RecoveryStep(2);
        return PutInPlace(ready, aside, why);
    }

    // From "<file>.salvaged" onwards: keep the old set under a new name, drop its
    // journal from the live name, rename the new file over the old.
    bool PutInPlace(const fs::path& ready, fs::path& aside, std::string& why) {
        std::error_code ec;
        aside = AsideName(path, "corrupt");
        struct stat st {};
        const bool kept = ::stat(path.c_str(), &st) == 0 && st.st_nlink > 1;
        if (!kept && fs::exists(path, ec) && !KeepCopy(path, aside, why)) return false;
        RecoveryStep(3);
        const fs::path wal = WithSuffix(path, "-wal");
        if (fs::exists(wal, ec) && !KeepCopy(wal, WithSuffix(aside, "-wal"), why)) return false;
        // The -shm is only an index that SQLite rebuilds; kept beside the others for completeness.
        const fs::path shm = WithSuffix(path, "-shm");
        std::string ignored;
        if (fs::exists(shm, ec)) KeepCopy(shm, WithSuffix(aside, "-shm"), ignored);
        SyncFolder(path);
        RecoveryStep(4);
        ::unlink(wal.c_str());
        ::unlink(WithSuffix(path, "-shm").c_str());
        SyncFolder(path);
        RecoveryStep(5);
        fs::rename(ready, path, ec);
        if (ec) {
            why = ec.message();
            return false;
        }
        SyncFolder(path);
        RecoveryStep(6);
        return true;
    }

    // A previous run stopped while replacing a damaged file. While the old file
    // still has its journal it is whole: start again from it. Otherwise the new
    // file was complete and only needs putting in place.
    bool FinishInterruptedReplace(std::string& report) {
        std::error_code ec;
        ::unlink(WithSuffix(path, ".salvage-tmp").c_str());
        ::unlink(WithSuffix(path, ".salvage-tmp-journal").c_str());
        const fs::path ready = WithSuffix(path, ".salvaged");
        if (!fs::exists(ready, ec)) return true;
        if (fs::exists(WithSuffix(path, "-wal"), ec)) {
            DropExtraAsideNames();
            ::unlink(ready.c_str());
            return true;
        }
        fs::path aside;
        std::string why;
        if (!PutInPlace(ready, aside, why)) {
            report = "could not finish replacing a damaged file (" + why + ")";
            return false;
        }
        report = Quote(path) + " was being replaced when the game last stopped; the damaged file is in " +
                 Quote(aside) + " and the values read from it are in place";
        return true;
    }

    // Names that an interrupted replacement gave the still-live file.
    void DropExtraAsideNames() {
        struct stat live {};
        if (::stat(path.c_str(), &live) != 0 || live.st_nlink < 2) return;
        const std::string prefix = path.filename().string() + ".corrupt-";
        std::error_code ec;
        const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
        std::vector<fs::path> extra;
        for (const auto& e : fs::directory_iterator(folder, ec)) {
            const std::string name = e.path().filename().string();
            if (name.compare(0, prefix.size(), prefix) != 0) continue;
            struct stat other {};
            if (::stat(e.path().c_str(), &other) == 0 && other.st_ino == live.st_ino &&
                other.st_dev == live.st_dev)
                extra.push_back(e.path());
        }
        for (const fs::path& p : extra)
            for (const char* s : {"", "-wal", "-shm"}) ::unlink(WithSuffix(p, s).c_str());
    }

    // ---- the lock ----

    enum class Lock { Held, Busy, NoWrite, Failed };
    Lock TakeLock(std::string& why) {
        const fs::path lock = WithSuffix(path, ".lock");
        int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EACCES) fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            const int e = errno;
            why = std::strerror(e);
            return e == EACCES || e == EPERM || e == EROFS ? Lock::NoWrite : Lock::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            ::close(fd);
            why = std::strerror(e);
            return e == EWOULDBLOCK ? Lock::Busy : Lock::Failed;
        }
        lockFd = fd;
        return Lock::Held;
    }

    // Loads what can be read without writing anything (the file stays as it is).
    void LoadReadOnly() {
        std::string why;
        if (!fs::exists(path)) return;
        Inspection found;
        if (OpenFile(path, SQLITE_OPEN_READONLY, why) == SQLITE_OK) {
            found = Inspect();
            Close();
        } else {
            found.verdict = Verdict::Unusable;
        }
        if (found.verdict == Verdict::Newer) {
            for (Slot& s : slots) s = Slot{};
        } else if (found.verdict == Verdict::Unusable) {
            // SQLite could not even read it (no journal index can be made here):
            // the pages themselves still can be.
            for (Slot& s : slots) s = Slot{};
            Inspection pages;
            ReadPages(pages, {}, true);
        }
    }
};

ProgressStore::ProgressStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)), slots_(&impl_->slots) {}

ProgressStore::~ProgressStore() {
    if (impl_) Flush();
}

std::unique_ptr<ProgressStore> ProgressStore::InMemory() {
    return std::unique_ptr<ProgressStore>(new ProgressStore(std::make_unique<Impl>()));
}

void ProgressStore::SetRecoveryStepHook(void (*hook)(int step)) {
    g_recoveryStep = hook;
}

ProgressStore::OpenResult ProgressStore::Open(const fs::path& file, std::span<const KeyRule> rules) {
    auto impl = std::make_unique<Impl>();
    impl->path = file;
    impl->rules.assign(rules.begin(), rules.end());
    OpenResult result;
    const std::string name = "progress store " + Quote(file);
    const std::string notSaved(kNotSaved);
    auto warn = [&result](const std::string& w) {
        result.warning = result.warning.empty() ? w : result.warning + "\n" + w;
    };

    // Play goes on from memory, keeping whatever was loaded.
    auto inMemory = [&](const std::string& error) {
        impl->Close();
        if (impl->lockFd >= 0) ::close(impl->lockFd);
        impl->lockFd = -1;
        impl->path.clear();
        impl->dirtyIds.clear();
        for (Impl::Slot& s : impl->slots) s.dirty = false;
        result.error = error;
        impl->Raise(error);
        result.store.reset(new ProgressStore(std::move(impl)));
        return std::move(result);
    };
    // The same, with what can be read without writing to the file or its folder.
    auto readOnly = [&](const std::string& error) {
        impl->Close();
        impl->LoadReadOnly();
        return inMemory(error);
    };

    if (file.empty()) return inMemory("progress store: no file named" + notSaved);
    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) return inMemory(name + ": could not create its folder (" + ec.message() + ")" + notSaved);
    }
    const fs::file_status status = fs::status(file, ec);
    if (fs::exists(status) && !fs::is_regular_file(status))
        return inMemory(name + " is not a regular file" + notSaved);

    std::string why;
    switch (impl->TakeLock(why)) {
        case Impl::Lock::Held:
            break;
        case Impl::Lock::Busy:
            return readOnly(name +
                            " is in use by another running copy of the game; this copy plays on a "
                            "throw-away store with the values it could read" +
                            notSaved);
        case Impl::Lock::NoWrite:
            return readOnly(name + ": its folder cannot be written (" + why +
                            "); the file was left as it is" + notSaved);
        case Impl::Lock::Failed:
            // A file system without locks: better saving unguarded than not at all.
            warn(name + " could not be locked (" + why + "); a second running copy would not be noticed");
            break;
    }

    std::string finished;
    if (!impl->FinishInterruptedReplace(finished)) return readOnly(name + " " + finished + notSaved);
    if (!finished.empty()) warn("progress store: " + finished);

    const bool exists = fs::exists(file, ec);
    if (!exists) {
        // A journal without its database: SQLite would delete it, or replay it
        // into the new file. It may be all that is left of the progress, so keep it.
        bool orphans = false;
        for (const char* s : kSidecars) orphans = orphans || fs::exists(WithSuffix(file, s), ec);
        if (orphans) {
            std::vector<fs::path> journals;
            if (!MoveJournalsAside(file, journals, why))
                return inMemory(name +
                                " is missing but its journal is there, and it could not be moved aside (" +
                                why + ")" + notSaved);
            std::string list;
            for (const fs::path& j : journals) list += (list.empty() ? "" : " and ") + Quote(j);
            warn(name + " was missing but its journal was there; moved it aside to " + list +
                 " and started a fresh store");
        }
    }

    if (impl->OpenFile(file, SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE), why) != SQLITE_OK) {
        // Not damage: nothing of the file has been read yet.
        if (!exists) return inMemory(name + " could not be created (" + why + ")" + notSaved);
        return readOnly(name + " cannot be read (" + why + "); it was left where it is" + notSaved);
    }
    if (sqlite3_db_readonly(impl->db, "main") == 1) {
        Impl::Inspection found = impl->Inspect();
        if (found.verdict == Impl::Verdict::Newer || found.verdict == Impl::Verdict::Unusable)
            for (Impl::Slot& s : impl->slots) s = Impl::Slot{};
        const bool clean = found.verdict == Impl::Verdict::Valid || found.verdict == Impl::Verdict::Fresh;
        return inMemory(name + " cannot be written (read-only); " +
                        (clean ? std::string("its values were loaded")
                               : Impl::Describe(found) + found.unusable + "; what could be read was loaded") +
                        " and it was left as it is" + notSaved);
    }

    Impl::Inspection found = impl->Inspect();
    switch (found.verdict) {
        case Impl::Verdict::Fresh:
        case Impl::Verdict::Valid:
            if (!impl->Prepare(found.verdict == Impl::Verdict::Fresh, why))
                return readOnly(name + " could not be prepared for saving (" + why +
                                "); it was left as it is" + notSaved);
            result.store.reset(new ProgressStore(std::move(impl)));
            PersistStoreFiles();
            return result;
        case Impl::Verdict::Newer:
            for (Impl::Slot& s : impl->slots) s = Impl::Slot{};
            return inMemory(name + " " + found.unusable + "; it was left untouched" + notSaved);
        case Impl::Verdict::Unusable:
            return readOnly(name + " " + found.unusable + "; it was left where it is" + notSaved);
        case Impl::Verdict::Damaged:
            break;
    }

    // Damaged: keep it whole under another name and carry on with a fresh file
    // holding every value that could be read.
    impl->Close();
    const std::string what = Impl::Describe(found);
    fs::path aside;
    if (!impl->Replace(aside, why))
        return inMemory(name + " " + what + "; it could not be replaced (" + why +
                        ") so it was left as it is; what could be read was loaded" + notSaved);
    std::string report =
        name + " " + what + "; moved it aside to " + Quote(aside) + " and started a fresh store";
    if (found.readable > 0)
        report += ", keeping the " + std::to_string(found.readable) + " value" +
                  (found.readable == 1 ? "" : "s") + " that could be read";
    warn(report);
    for (Impl::Slot& s : impl->slots) s = Impl::Slot{};
    if (impl->OpenFile(file, SQLITE_OPEN_READWRITE, why) != SQLITE_OK)
        return readOnly(name + " could not be opened after replacing it (" + why + ")" + notSaved);
    const Impl::Inspection again = impl->Inspect();
    if (again.verdict != Impl::Verdict::Valid || !impl->Prepare(false, why))
        return readOnly(name + " could not be used after replacing it (" + Impl::Describe(again) +
                        again.unusable + why + ")" + notSaved);
    result.store.reset(new ProgressStore(std::move(impl)));
    PersistStoreFiles();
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

// Called by SetInt and SetFloat only once they found the key holding something else.
void ProgressStore::ChangeInt(const StoreKey& key, int value) {
    Impl::Slot& s = impl_->At(key.id());
    s.kind = Kind::Int;
    s.i = value;
    impl_->MarkDirty(key.id(), s);
}

void ProgressStore::ChangeFloat(const StoreKey& key, float value) {
    Impl::Slot& s = impl_->At(key.id());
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
    int failed = SQLITE_OK;
    auto fail = [&](int rc) {
        failed = rc;
        failure = sqlite3_errmsg(m.db);
    };
    if (const int rc = Exec(m.db, "BEGIN IMMEDIATE"); rc != SQLITE_OK) {
        fail(rc);
    } else {
        for (uint32_t id : m.dirtyIds) {
            Impl::Bind(m.upsert, KeyName(id), m.slots[id]);
            const int rc = sqlite3_step(m.upsert);
            if (rc != SQLITE_DONE) fail(rc);
            sqlite3_reset(m.upsert);
            if (!failure.empty()) break;
        }
        if (failure.empty())
            if (const int rc = Exec(m.db, "COMMIT"); rc != SQLITE_OK) fail(rc);
        if (!sqlite3_get_autocommit(m.db)) Exec(m.db, "ROLLBACK");
    }
    sqlite3_clear_bindings(m.upsert);
    // The journal goes back to nothing after every flush, failed or not: it never
    // holds more than one flush, and a full disk gets its space back for the retry.
    sqlite3_wal_checkpoint_v2(m.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (!failure.empty()) {
        const bool full = (failed & 0xff) == SQLITE_FULL;
        const std::string reason = full ? "the disk is full" : failure;
        m.error = "progress store " + Quote(m.path) + ": could not save (" + reason + "); will retry";
        // Each kind of trouble is said once, however often the retries fail.
        if (m.said.insert(full ? std::string("full") : failure).second) {
            std::fprintf(stderr, "%s\n", m.error.c_str());
            m.Raise("progress is not being saved: " + reason + "; the game keeps trying");
        }
        m.failing = true;
        return false;
    }
    for (uint32_t id : m.dirtyIds) m.slots[id].dirty = false;
    m.dirtyIds.clear();
    m.error.clear();
    PersistStoreFiles();
    if (m.failing) {
        m.failing = false;
        m.problem.clear();
        if (m.said.insert("saving again").second)
            std::fprintf(stderr, "progress store %s: saving works again\n", Quote(m.path).c_str());
    }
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
const std::string& ProgressStore::problem() const {
    return impl_->problem;
}
int ProgressStore::problemCount() const {
    return impl_->problemCount;
}

}  // namespace es::platform
