#include "engine/prefs/Prefs.h"

#include <SDL.h>
#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <utility>
#include <variant>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using Value = std::variant<int, std::string>;

constexpr const char* kIntKind = "int";
constexpr const char* kStringKind = "string";

// How long a save waits for another process holding the file before giving up.
constexpr int kBusyTimeoutMs = 2000;

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// A failed SQLite call: its code and a message for the log.
struct DbError {
    int rc = SQLITE_OK;
    std::string message;
    bool damaged() const { return IsDamage(rc); }
};

// Owns one prepared statement.
class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { Reset(); }

    int Prepare(sqlite3* db, const char* sql) {
        Reset();
        return sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    }
    void Reset() {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    sqlite3_stmt* get() const { return stmt; }

private:
    sqlite3_stmt* stmt = nullptr;
};

}  // namespace

struct Prefs::Impl {
    std::string path;
    sqlite3* db = nullptr;
    Statement upsert;
    Statement erase;

    // What reads see: the stored values plus every change not yet saved.
    std::map<std::string, Value> values;
    // Changes since the last save, by key: a value to write, or nullopt to delete.
    std::map<std::string, std::optional<Value>> pending;
    // DeleteAll() was called since the last save: clear the table before writing `pending`.
    bool clearAllPending = false;

    ~Impl() { Close(); }

    void Close() {
        upsert.Reset();
        erase.Reset();
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    DbError Fail(int rc, const std::string& what) const {
        std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        return {rc, what + ": " + detail};
    }

    DbError Exec(const char* sql) {
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Fail(rc, sql);
        return {};
    }

    // Runs a statement that returns one text row and hands back that text.
    DbError QueryText(const char* sql, std::string& out) {
        Statement s;
        int rc = s.Prepare(db, sql);
        if (rc != SQLITE_OK) return Fail(rc, sql);
        rc = sqlite3_step(s.get());
        if (rc != SQLITE_ROW) return Fail(rc == SQLITE_DONE ? SQLITE_ERROR : rc, sql);
        const auto* text = sqlite3_column_text(s.get(), 0);
        out = text ? reinterpret_cast<const char*>(text) : "";
        return {};
    }

    // Opens the file, sets up durability, checks it and reads every stored value.
    DbError OpenAndLoad() {
        Close();
        values.clear();
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
        if (rc != SQLITE_OK) return Fail(rc, "open");
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        if (sqlite3_db_readonly(db, "main") == 1) return {SQLITE_READONLY, "open: the file is read-only"};

        // Check before anything writes to the file.
        std::string check;
        if (DbError e = QueryText("PRAGMA quick_check", check); e.rc) return e;
        if (check != "ok") return {SQLITE_CORRUPT, "quick_check: " + check};

        // The journal mode sticks to the file, but synchronous is per connection: set both on
        // every open, and read back what SQLite actually chose.
        std::string mode;
        if (DbError e = QueryText("PRAGMA journal_mode=WAL", mode); e.rc) return e;
        if (mode != "wal")
            Log::Warning("prefs: " + path + " runs in journal mode '" + mode +
                         "' (WAL unavailable); saves stay durable but slower");
        if (DbError e = Exec("PRAGMA synchronous=FULL"); e.rc) return e;
        if (DbError e = Exec("CREATE TABLE IF NOT EXISTS prefs ("
                             "key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL)");
            e.rc)
            return e;

        if (DbError e = LoadValues(); e.rc) return e;

        rc = upsert.Prepare(db,
                            "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                            "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, "
                            "value = excluded.value");
        if (rc != SQLITE_OK) return Fail(rc, "prepare upsert");
        rc = erase.Prepare(db, "DELETE FROM prefs WHERE key = ?1");
        if (rc != SQLITE_OK) return Fail(rc, "prepare delete");
        return {};
    }

    DbError LoadValues() {
        Statement s;
        int rc = s.Prepare(db, "SELECT key, kind, value FROM prefs");
        if (rc != SQLITE_OK) return Fail(rc, "read prefs");
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            const auto* keyText = sqlite3_column_text(s.get(), 0);
            const auto* kindText = sqlite3_column_text(s.get(), 1);
            std::string key(reinterpret_cast<const char*>(keyText),
                            static_cast<size_t>(sqlite3_column_bytes(s.get(), 0)));
            std::string kind = kindText ? reinterpret_cast<const char*>(kindText) : "";
            const int type = sqlite3_column_type(s.get(), 2);
            if (kind == kIntKind && type == SQLITE_INTEGER) {
                const sqlite3_int64 v = sqlite3_column_int64(s.get(), 2);
                if (v >= INT_MIN && v <= INT_MAX) {
                    values[key] = static_cast<int>(v);
                    continue;
                }
            } else if (kind == kStringKind && type == SQLITE_TEXT) {
                const auto* text = sqlite3_column_text(s.get(), 2);
                values[key] = std::string(reinterpret_cast<const char*>(text),
                                          static_cast<size_t>(sqlite3_column_bytes(s.get(), 2)));
                continue;
            }
            // A hand-edited or foreign row: skip it, the game falls back to its default.
            Log::Warning("prefs: " + path + ": key '" + key + "' has an unusable value (kind '" + kind + "'); ignored");
        }
        if (rc != SQLITE_DONE) return Fail(rc, "read prefs");
        return {};
    }

    // "<path>.damaged", or "<path>.damaged-2", -3... when taken.
    std::string FreeDamagedName() const {
        std::error_code ec;
        for (int n = 1;; ++n) {
            std::string candidate = path + ".damaged";
            if (n > 1) candidate += "-" + std::to_string(n);
            if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
        }
    }

    // Moves the damaged file (and its write-ahead log) out of the way. Returns where it went,
    // or an empty string when it could not be moved.
    std::string MoveAside(std::string& failure) {
        Close();
        const std::string target = FreeDamagedName();
        std::error_code ec;
        fs::rename(path, target, ec);
        if (ec) {
            failure = ec.message();
            return {};
        }
        // The log belongs to the damaged file: replaying it into a new file would be wrong.
        for (const char* suffix : {"-wal", "-shm"}) {
            std::error_code sideEc;
            if (fs::exists(path + suffix, sideEc)) fs::rename(path + suffix, target + suffix, sideEc);
        }
        return target;
    }

    // Opens the file; a damaged one is moved aside once and replaced by an empty store.
    void Open() {
        std::error_code ec;
        const fs::path parent = fs::path(path).parent_path();
        if (!parent.empty() && !fs::is_directory(parent, ec)) {
            fs::create_directories(parent, ec);
            if (ec) {
                Log::Error("prefs: cannot create folder " + parent.string() + " for " + path + ": " + ec.message() +
                           "; preferences stay in memory and are not saved");
                return;
            }
        }
        DbError e = OpenAndLoad();
        if (e.damaged()) {
            std::string failure;
            const std::string target = MoveAside(failure);
            if (target.empty()) {
                Log::Error("prefs: " + path + " is damaged (" + e.message + ") and could not be moved aside: " +
                           failure + "; preferences stay in memory and are not saved");
                values.clear();
                return;
            }
            Log::Error("prefs: " + path + " is damaged (" + e.message + "); moved it to " + target +
                       " and started with empty preferences");
            e = OpenAndLoad();
        }
        if (e.rc) {
            Log::Error("prefs: cannot open " + path + " (" + e.message +
                       "); preferences stay in memory and are not saved");
            Close();
            values.clear();
        }
    }

    DbError BindText(sqlite3_stmt* s, int index, const std::string& text) {
        int rc = sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return rc == SQLITE_OK ? DbError{} : Fail(rc, "bind");
    }

    DbError Step(sqlite3_stmt* s, const char* what) {
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc == SQLITE_DONE ? DbError{} : Fail(rc, what);
    }

    DbError WriteOne(const std::string& key, const std::optional<Value>& value) {
        if (!value) {
            if (DbError e = BindText(erase.get(), 1, key); e.rc) return e;
            return Step(erase.get(), "delete");
        }
        sqlite3_stmt* s = upsert.get();
        if (DbError e = BindText(s, 1, key); e.rc) return e;
        int rc = SQLITE_OK;
        if (const int* i = std::get_if<int>(&*value)) {
            rc = sqlite3_bind_text(s, 2, kIntKind, -1, SQLITE_STATIC);
            if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 3, *i);
        } else {
            rc = sqlite3_bind_text(s, 2, kStringKind, -1, SQLITE_STATIC);
            if (rc == SQLITE_OK) {
                if (DbError e = BindText(s, 3, std::get<std::string>(*value)); e.rc) return e;
            }
        }
        if (rc != SQLITE_OK) return Fail(rc, "bind");
        return Step(s, "upsert");
    }

    // Moves the write-ahead log into the file and empties it. Left alone, the log grows by a page
    // or so per save until SQLite's automatic merge at ~4 MB, and on a nearly full disk saves then
    // fail long before the tiny store itself would. The commit is already durable: a failed merge
    // only means the log is merged on a later save or open.
    void Checkpoint() {
        int logFrames = 0, merged = 0;
        const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &merged);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            Log::Warning("prefs: could not merge the write-ahead log of " + path + ": " + sqlite3_errmsg(db));
    }

    // One transaction with every pending change; rolled back on any failure.
    DbError WritePending() {
        if (DbError e = Exec("BEGIN IMMEDIATE"); e.rc) return e;
        DbError e;
        if (clearAllPending) e = Exec("DELETE FROM prefs");
        for (auto it = pending.begin(); !e.rc && it != pending.end(); ++it) e = WriteOne(it->first, it->second);
        if (!e.rc) e = Exec("COMMIT");
        if (e.rc && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return e;
    }

    bool Save() {
        if (pending.empty() && !clearAllPending) return true;
        if (!db) {
            Log::Error("prefs: not saved: " + path + " is not open");
            return false;
        }
        DbError e = WritePending();
        if (e.damaged()) {
            // The file broke under us. Memory holds the whole state, so move the file aside and
            // write all of it to a fresh one: nothing the game stored is lost.
            std::string failure;
            const std::string target = MoveAside(failure);
            if (target.empty()) {
                Log::Error("prefs: not saved: " + path + " is damaged (" + e.message +
                           ") and could not be moved aside: " + failure);
                return false;
            }
            Log::Error("prefs: " + path + " is damaged (" + e.message + "); moved it to " + target +
                       " and wrote the current preferences to a new file");
            std::map<std::string, Value> current = std::move(values);
            e = OpenAndLoad();
            values = std::move(current);
            if (e.rc) {
                Close();
                Log::Error("prefs: not saved: cannot reopen " + path + " (" + e.message + ")");
                return false;
            }
            pending.clear();
            for (const auto& [key, value] : values) pending[key] = value;
            clearAllPending = true;
            e = WritePending();
        }
        if (e.rc) {
            Log::Error("prefs: not saved to " + path + ": " + e.message);
            return false;
        }
        pending.clear();
        clearAllPending = false;
        Checkpoint();
        return true;
    }

    void Set(const std::string& key, Value value) {
        auto it = values.find(key);
        // An identical value changes nothing, so a save after it has nothing to sync.
        if (it != values.end() && it->second == value) return;
        pending[key] = value;
        values[key] = std::move(value);
    }
};

Prefs::Prefs(std::string path) : impl(std::make_unique<Impl>()) {
    impl->path = std::move(path);
    impl->Open();
}

Prefs::~Prefs() = default;
Prefs::Prefs(Prefs&&) noexcept = default;
Prefs& Prefs::operator=(Prefs&&) noexcept = default;

std::string Prefs::DefaultPath() {
    if (char* dir = SDL_GetPrefPath("Quillary", "Quillary")) {
        std::string result = std::string(dir) + "prefs.db";
        SDL_free(dir);
        return result;
    }
    std::error_code ec;
    std::string fallback = (fs::current_path(ec) / "prefs.db").string();
    if (ec) fallback = "prefs.db";
    Log::Warning(std::string("prefs: no per-user data folder (") + SDL_GetError() + "); using " + fallback);
    return fallback;
}

void Prefs::SetInt(const std::string& key, int value) {
    impl->Set(key, value);
}

int Prefs::GetInt(const std::string& key, int fallback) const {
    auto it = impl->values.find(key);
    if (it == impl->values.end()) return fallback;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

void Prefs::SetString(const std::string& key, std::string value) {
    impl->Set(key, std::move(value));
}

std::string Prefs::GetString(const std::string& key, std::string fallback) const {
    auto it = impl->values.find(key);
    if (it == impl->values.end()) return fallback;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : fallback;
}

bool Prefs::HasKey(const std::string& key) const {
    return impl->values.count(key) != 0;
}

void Prefs::DeleteKey(const std::string& key) {
    if (impl->values.erase(key) == 0) return;
    impl->pending[key] = std::nullopt;
}

void Prefs::DeleteAll() {
    impl->values.clear();
    impl->pending.clear();
    impl->clearAllPending = true;
}

bool Prefs::Save() {
    return impl->Save();
}

const std::string& Prefs::path() const {
    return impl->path;
}

bool Prefs::isOpen() const {
    return impl->db != nullptr;
}

}  // namespace engine
