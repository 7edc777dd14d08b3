/*
 * Stores typed key/value progress in an SQLite file, with an in-memory database from db() when no
 * file is open. Setters and deletes build an Unsaved and go through change, which writes it at
 * once or, when the disk is full, holds it in m_unsaved and m_unsavedClear. Reads ask kept first,
 * so held changes hide what the file says. Later writes and close call retryUnsaved, which replays
 * the held changes in one transaction. open tries read-write access first and then weaker,
 * read-only forms.
 */
#include "platform/store/SettingsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

#include "platform/core/Log.h"
#include "platform/store/detail/StoreDatabase.h"
#include "platform/store/detail/StoreFiles.h"

namespace rw {

namespace {
using namespace store_files;
using namespace store_db;

std::string quoted(std::string_view key) {
    return "\"" + std::string(key) + "\"";
}

// Steps the get statement for `key`: SQLITE_ROW with the value in column 0, SQLITE_DONE when
// absent, anything else is a read error (logged).
int lookUp(SettingsStore::Database& d, std::string_view key) {
    // The caller must have checked d.get for null and must hold a StatementUse on it, since the
    // value is read from the same statement after this returns.
    if (!bindKey(d.get, 1, key)) {
        Log::error("saved progress: cannot read {}: {}", quoted(key), d.message());
        return SQLITE_ERROR;
    }
    int rc = sqlite3_step(d.get);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Log::error("saved progress: cannot read {} from {}: {}", quoted(key), d.name, d.message());
    return rc;
}

// What a failed change was, for its error line: "save \"coins\"", "delete every key".
struct Change {
    const char* verb;
    std::string_view key;
    bool everyKey = false;
};

std::string describe(const Change& c) {
    return c.everyKey ? std::string(c.verb) + " every key" : std::string(c.verb) + " " + quoted(c.key);
}

// Steps a statement that changes the store (already bound); logs and returns false on failure.
// Each statement is its own transaction: when it fails nothing of it is kept.
// `diskFull` tells whether it failed for want of space; `quiet` leaves the failure unlogged (a retry).
bool runWrite(SettingsStore::Database& d, sqlite3_stmt* s, const Change& what, bool& diskFull, bool quiet) {
    // A null statement stands for a store that can only be read; writeKept passes it on to get
    // this error line. diskFull stays untouched, so change does not hold such a write for later.
    if (!s) {
        if (!quiet) Log::error("saved progress: cannot {}: {} is read-only", describe(what), d.name);
        return false;
    }
    int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return true;
    diskFull = isDiskFull(d.handle, rc);
    if (quiet) return false;
    if (diskFull)
        Log::error(
            "saved progress: cannot {} in {}: the disk is full; the change is kept and saved as soon "
            "as there is room",
            describe(what), d.name);
    else
        Log::error("saved progress: cannot {} in {}: {}; the previous value is kept", describe(what), d.name,
                   d.message());
    return false;
}
}  // namespace

SettingsStore::SettingsStore(Engine& engine) : EngineSystem(engine) {}

SettingsStore::~SettingsStore() {
    close();
}

// Without an open file, reads and writes land in this in-memory database, whose content is gone
// after close. Callers get a valid reference or the process ends, so they do not test for failure.
SettingsStore::Database& SettingsStore::db() const {
    if (!m_db) {
        std::string reason;
        if (attach({}, Mode::Memory, m_db, reason) != Status::Ok) {
            Log::error("saved progress: cannot open an in-memory database: {}", reason);
            std::abort();  // only when memory is exhausted
        }
    }
    return *m_db;
}

// Order matters: the retry needs m_db and the held changes, so these are released only after it.
// open calls this first, so nothing held for one file is carried into the next.
void SettingsStore::close() {
    // The last chance for changes kept while the disk was full.
    if (m_db && !retryUnsaved())
        Log::error("saved progress: {} change(s) could not be saved to {}: the disk is full", unsavedCount(),
                   m_db->name);
    m_unsaved.clear();
    m_unsavedClear = false;
    m_saveProblem.clear();
    m_db.reset();
    m_filePath.clear();
}

// Gives one of three answers: a held change, a shared Erase marker when a held DeleteAll covers
// the key, or null when the database must be asked. With DeleteAll and then "gems" = 2 held,
// "gems" gives the Int and "coins" gives Erase, so GetInt("coins", 7) returns 7 whatever the file
// holds.
const SettingsStore::Unsaved* SettingsStore::kept(std::string_view key) const {
    static const Unsaved erased = Unsaved::of(Unsaved::Erase);
    if (auto it = m_unsaved.find(key); it != m_unsaved.end()) return &it->second;
    return m_unsavedClear ? &erased : nullptr;
}

// Returns true also for a store that can only be read. m_filePath is set just before that, so it
// stays empty after every false.
bool SettingsStore::open(const std::string& dataDir) {
    close();
    std::string reason;
    if (dataDir.empty()) {
        Log::error("saved progress: no data directory given; progress will not be saved");
        return false;
    }
    std::string dir = dataDir;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    std::string path = dir + "/" + kFileName;
    if (!makeDirectories(dir, reason)) {
        Log::error("saved progress: {}; progress will not be saved", reason);
        return false;
    }
    if (std::string kind = unusableKind(path); !kind.empty()) {
        // A directory may hold someone's files: it is named and left alone. Anything else that is not
        // a file (a named pipe would block the game forever, a dangling link fails with an I/O error)
        // is moved aside and a fresh store starts in its place.
        if (kind == "a directory") {
            Log::error("saved progress: {} is a directory, not a file; move it away to save progress", path);
            return false;
        }
        std::string aside = renameUnusable(path, reason);
        if (aside.empty()) {
            Log::error("saved progress: {} is {} and {}; progress will not be saved", path, kind, reason);
            return false;
        }
        Log::error("saved progress: {} was {}, not a file; moved it aside to {} and started afresh", path,
                   kind, aside);
    }
    if (!createFile(path, reason)) {
        Log::error("saved progress: {}; progress will not be saved", reason);
        return false;
    }

    Status status = attach(path, Mode::ReadWrite, m_db, reason);
    if (status == Status::Corrupt) {
        // moveAside is given the same reason string, so the database error is copied first for the
        // messages below.
        const std::string corruption = reason;
        std::string aside = moveAside(path, reason);
        if (aside.empty()) {
            Log::error("saved progress: {} is not a valid database ({}) and {}; progress will not be saved",
                       path, corruption, reason);
            return false;
        }
        Log::error(
            "saved progress: {} was not a valid database ({}); moved it aside to {} and started afresh", path,
            corruption, aside);
        if (!createFile(path, reason)) {
            Log::error("saved progress: {}; progress will not be saved", reason);
            return false;
        }
        // One more try, on the fresh file. A second Corrupt result is not moved aside again; it
        // ends in the general error below.
        status = attach(path, Mode::ReadWrite, m_db, reason);
    }
    if (status == Status::Unavailable) {
        // The file cannot be written (or its journal files cannot be made): keep what it holds readable.
        std::string writeReason = reason;
        // Each weaker attempt runs only when the one before reported Unavailable: first read-only,
        // then a private copy if the -wal file has content, otherwise immutable.
        status = attach(path, Mode::ReadOnly, m_db, reason);
        if (status == Status::Unavailable) {
            struct stat wal {};
            if (::stat((path + "-wal").c_str(), &wal) == 0 && wal.st_size > 0) {
                // Writes committed to the log would be missed by an immutable read, which would show
                // an older (or empty) store: read a private copy of both, or say plainly it cannot be read.
                status = attachPrivateCopy(path, m_db, reason);
                if (status != Status::Ok) {
                    Log::error(
                        "saved progress: {} cannot be read (its recent changes are in {}-wal, which "
                        "cannot be read here: {}); progress will not be saved",
                        path, path, reason);
                    return false;
                }
            } else {
                status = attach(path, Mode::Immutable, m_db, reason);
            }
        }
        // A fallback that worked must still explain why writing failed, so the first reason is put
        // back for the warning below.
        if (status == Status::Ok) reason = writeReason;
    }
    if (status != Status::Ok) {
        Log::error("saved progress: cannot open {}: {}; progress will not be saved", path, reason);
        return false;
    }
    if (m_db->readOnly)
        Log::error("saved progress: {} can only be read ({}); changes will not be saved", path,
                   reason.empty() ? "the file is write-protected" : reason);
    // Compared as text, so this depends on the exact wording of the reason for a full disk.
    if (m_db->readOnly && reason == "the disk is full") m_saveProblem = kDiskFullProblem;
    m_filePath = path;
    return true;
}

bool SettingsStore::isReadOnly() const {
    return m_db && m_db->readOnly;
}

// ---- reads -------------------------------------------------------------------------------------

int SettingsStore::GetInt(std::string_view key, int fallback) const {
    // A held value of another type gives the fallback, just as a stored one does below; nothing is
    // converted between Int, Float and String.
    if (const Unsaved* u = kept(key)) return u->kind == Unsaved::Int ? static_cast<int>(u->i) : fallback;
    Database& d = db();
    if (!d.get) return fallback;
    StatementUse use(d.get);
    if (lookUp(d, key) != SQLITE_ROW || sqlite3_column_type(d.get, 0) != SQLITE_INTEGER) return fallback;
    // Read in 64 bits so that the range can be tested before narrowing: a stored 3000000000 comes
    // back as 2147483647.
    int64_t v = sqlite3_column_int64(d.get, 0);
    // Written by SetInt, so always in range; a file edited by hand is clamped.
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

float SettingsStore::GetFloat(std::string_view key, float fallback) const {
    if (const Unsaved* u = kept(key)) return u->kind == Unsaved::Float ? static_cast<float>(u->f) : fallback;
    Database& d = db();
    if (!d.get) return fallback;
    StatementUse use(d.get);
    if (lookUp(d, key) != SQLITE_ROW || sqlite3_column_type(d.get, 0) != SQLITE_FLOAT) return fallback;
    return static_cast<float>(sqlite3_column_double(d.get, 0));
}

std::string SettingsStore::GetString(std::string_view key, std::string_view fallback) const {
    if (const Unsaved* u = kept(key)) return u->kind == Unsaved::String ? u->s : std::string(fallback);
    Database& d = db();
    if (!d.get) return std::string(fallback);
    StatementUse use(d.get);
    if (lookUp(d, key) != SQLITE_ROW || sqlite3_column_type(d.get, 0) != SQLITE_TEXT)
        return std::string(fallback);
    // sqlite3_column_text must come before sqlite3_column_bytes, so that the count belongs to the
    // UTF-8 text. Passing the length keeps zero bytes inside the string.
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(d.get, 0));
    return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(d.get, 0)));
}

// Looks for a row and not at its type, so it can be true for a key whose getter still returns the
// fallback.
bool SettingsStore::HasKey(std::string_view key) const {
    if (const Unsaved* u = kept(key)) return u->kind != Unsaved::Erase;
    Database& d = db();
    if (!d.get) return false;
    StatementUse use(d.get);
    return lookUp(d, key) == SQLITE_ROW;
}

std::vector<std::pair<std::string, DataValue>> SettingsStore::entries() const {
    std::vector<std::pair<std::string, DataValue>> out = storedEntries();
    if (unsavedCount() == 0) return out;
    // The kept changes over what the file holds (both ordered by key, byte for byte).
    std::map<std::string, DataValue, std::less<>> merged;
    // A held DeleteAll hides all stored rows; otherwise they are the base that the held changes go
    // over. Stored coins=5 and gems=2, with a held Erase of coins and a held gems=3, give just
    // gems=3.
    if (!m_unsavedClear)
        for (auto& [k, v] : out) merged.emplace(std::move(k), std::move(v));
    for (const auto& [k, u] : m_unsaved) {
        if (u.kind == Unsaved::Erase)
            merged.erase(k);
        else
            merged[k] = u.kind == Unsaved::Int     ? DataValue(u.i)
                        : u.kind == Unsaved::Float ? DataValue(u.f)
                                                   : DataValue(u.s);
    }
    out.clear();
    for (auto& [k, v] : merged) out.emplace_back(k, std::move(v));
    return out;
}

// After a read error the rows gathered so far are still returned, so a short list can mean a
// failure, which is then in the log.
std::vector<std::pair<std::string, DataValue>> SettingsStore::storedEntries() const {
    std::vector<std::pair<std::string, DataValue>> out;
    Database& d = db();
    if (!d.all) return out;
    StatementUse use(d.all);
    int rc;
    while ((rc = sqlite3_step(d.all)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(d.all, 0));
        std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(d.all, 0)));
        DataValue value;
        switch (sqlite3_column_type(d.all, 1)) {
            case SQLITE_INTEGER:
                value = DataValue(static_cast<int64_t>(sqlite3_column_int64(d.all, 1)));
                break;
            case SQLITE_FLOAT:
                value = DataValue(sqlite3_column_double(d.all, 1));
                break;
            case SQLITE_TEXT: {
                const char* t = reinterpret_cast<const char*>(sqlite3_column_text(d.all, 1));
                value =
                    DataValue(std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(d.all, 1))));
                break;
            }
            default:
                break;  // a value the game never writes (null, blob): shown as null
        }
        out.emplace_back(std::move(key), std::move(value));
    }
    if (rc != SQLITE_DONE)
        Log::error("saved progress: cannot list the stored keys of {}: {}", d.name, d.message());
    return out;
}

// ---- writes ------------------------------------------------------------------------------------

bool SettingsStore::writeKept(std::string_view key, const Unsaved& u, bool& diskFull, bool quiet) {
    // Writes one change and never queues it; change and retryUnsaved decide what a failure means.
    // diskFull is assigned only after a failed step, so the caller must start it as false.
    Database& d = db();
    if (u.kind == Unsaved::EraseAll) {
        const Change what{"delete", {}, true};
        if (!d.clear) return runWrite(d, nullptr, what, diskFull, quiet);
        StatementUse use(d.clear);
        return runWrite(d, d.clear, what, diskFull, quiet);
    }
    if (u.kind == Unsaved::Erase) {
        const Change what{"delete", key};
        if (!d.erase) return runWrite(d, nullptr, what, diskFull, quiet);
        StatementUse use(d.erase);
        if (!bindKey(d.erase, 1, key)) {
            if (!quiet) Log::error("saved progress: cannot {}: {}", describe(what), d.message());
            return false;
        }
        return runWrite(d, d.erase, what, diskFull, quiet);
    }
    const Change what{"save", key};
    if (!d.put) return runWrite(d, nullptr, what, diskFull, quiet);
    StatementUse use(d.put);
    int rc = bindKey(d.put, 1, key) ? SQLITE_OK : SQLITE_ERROR;
    if (rc == SQLITE_OK) {
        switch (u.kind) {
            case Unsaved::Int:
                rc = sqlite3_bind_int64(d.put, 2, u.i);
                break;
            case Unsaved::Float:
                rc = sqlite3_bind_double(d.put, 2, u.f);
                break;
            default:
                // SQLITE_STATIC makes SQLite use the bytes of u.s without copying them, so u must
                // stay alive and unchanged until the step in runWrite is done.
                rc = sqlite3_bind_text(d.put, 2, u.s.data(), static_cast<int>(u.s.size()), SQLITE_STATIC);
                break;
        }
    }
    if (rc != SQLITE_OK) {
        if (!quiet) Log::error("saved progress: cannot {}: {}", describe(what), d.message());
        return false;
    }
    return runWrite(d, d.put, what, diskFull, quiet);
}

// m_unsaved holds at most one change per key, the newest, and only what came after a held
// DeleteAll. While changes are held, SetInt coins=5, DeleteAll, SetInt gems=2 leaves the clear
// flag and gems=2.
void SettingsStore::keep(std::string_view key, Unsaved u) {
    if (u.kind == Unsaved::EraseAll) {
        m_unsaved.clear();
        m_unsavedClear = true;
        return;
    }
    auto it = m_unsaved.find(key);
    if (it == m_unsaved.end())
        m_unsaved.emplace(std::string(key), std::move(u));
    else
        it->second = std::move(u);
}

// Returns whether the change reached the database, so false can also mean that it is held and
// already visible to reads. When nothing was held before, a failure other than a full disk drops
// the change.
bool SettingsStore::change(std::string_view key, Unsaved u) {
    if (unsavedCount() > 0) {
        // Earlier changes wait for room: this one joins them, so that they reach the file in order.
        keep(key, std::move(u));
        return retryUnsaved();
    }
    bool diskFull = false;
    if (writeKept(key, u, diskFull, false)) return true;
    if (diskFull) {
        keep(key, std::move(u));
        m_saveProblem = kDiskFullProblem;
    }
    return false;
}

// The held changes go in together or not at all: after a failure part way the transaction is
// rolled back and the whole set stays held, so the next try can start from the beginning.
bool SettingsStore::retryUnsaved() {
    if (unsavedCount() == 0) return true;
    Database& d = db();
    int rc = SQLITE_OK;
    bool diskFull = false;
    bool ok = exec(d.handle, "BEGIN IMMEDIATE", rc);
    // The clear must run before the single keys: with DeleteAll and then gems=2 held, the reverse
    // order would delete gems again.
    if (ok && m_unsavedClear) ok = writeKept({}, Unsaved::of(Unsaved::EraseAll), diskFull, true);
    for (auto it = m_unsaved.begin(); ok && it != m_unsaved.end(); ++it)
        ok = writeKept(it->first, it->second, diskFull, true);
    if (ok) ok = exec(d.handle, "COMMIT", rc);
    if (!ok) {
        int ignored = SQLITE_OK;
        // Also runs when BEGIN failed or SQLite has already rolled back by itself; the result is
        // ignored because there may be nothing left to undo.
        exec(d.handle, "ROLLBACK", ignored);
        return false;  // still no room: kept for the next write
    }
    Log::info("saved progress: {} kept change(s) saved to {}", unsavedCount(), d.name);
    m_unsaved.clear();
    m_unsavedClear = false;
    m_saveProblem.clear();
    return true;
}

bool SettingsStore::SetInt(std::string_view key, int value) {
    Unsaved u;
    u.kind = Unsaved::Int;
    u.i = value;
    return change(key, std::move(u));
}

bool SettingsStore::SetFloat(std::string_view key, float value) {
    // SQLite binds NaN as NULL, and GetFloat would then answer with the fallback, so the earlier
    // value is left in place instead. Infinities pass this test.
    if (std::isnan(value)) {
        Log::error("saved progress: cannot save {}: the value is not a number", quoted(key));
        return false;
    }
    Unsaved u;
    u.kind = Unsaved::Float;
    u.f = value;
    return change(key, std::move(u));
}

bool SettingsStore::SetString(std::string_view key, std::string_view value) {
    Unsaved u;
    u.kind = Unsaved::String;
    u.s = std::string(value);
    return change(key, std::move(u));
}

bool SettingsStore::DeleteKey(std::string_view key) {
    return change(key, Unsaved::of(Unsaved::Erase));
}

bool SettingsStore::DeleteAll() {
    // The key is empty because keep and writeKept do not look at it for EraseAll.
    return change({}, Unsaved::of(Unsaved::EraseAll));
}

// ---- where the data lives ----------------------------------------------------------------------

std::string SettingsStore::defaultDataDir() {
    // XDG: a relative XDG_DATA_HOME is invalid and ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/rampway";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0]) {
        home = h;
    } else {
        // Without a usable HOME the user database is asked. pw_dir points into buffer, so it is
        // copied into home before buffer goes out of scope.
        struct passwd pw {};
        struct passwd* found = nullptr;
        char buffer[4096];
        if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
            home = found->pw_dir;
    }
    if (home.empty()) return "rampway-data";  // no home folder at all: beside the working directory
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    // Nothing here checks that the folder exists; open calls makeDirectories on the directory it
    // is given before using it.
    return home + "/.local/share/rampway";
}

}  // namespace rw
