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

namespace rw {

// One open connection with its prepared statements (prepared once, reset after every use).
struct SettingsStore::Database {
    sqlite3* handle = nullptr;
    sqlite3_stmt* get = nullptr;    // value of one key
    sqlite3_stmt* put = nullptr;    // insert or replace one key
    sqlite3_stmt* erase = nullptr;  // delete one key
    sqlite3_stmt* clear = nullptr;  // delete every key
    sqlite3_stmt* all = nullptr;    // every key and value, ordered by key
    bool readOnly = false;
    std::string name;         // for error lines: the file path or "memory"
    std::string privateCopy;  // a folder holding a copy of the file that is read instead, removed at close

    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database() {
        for (sqlite3_stmt* s : {get, put, erase, clear, all}) sqlite3_finalize(s);
        if (handle) sqlite3_close_v2(handle);  // checkpoints the WAL back into the file
        if (!privateCopy.empty()) {
            for (const char* suffix : {"", "-wal", "-shm"})
                ::unlink((privateCopy + "/" + kFileName + suffix).c_str());
            ::rmdir(privateCopy.c_str());
        }
    }
    const char* message() const { return handle ? sqlite3_errmsg(handle) : "out of memory"; }
};

namespace {

// The table of settings. `value` has no declared type, so each row keeps the storage class it was
// written with (INTEGER, REAL or TEXT), which is how a read tells an int from a string.
// Keys compare byte for byte (BINARY collation), so they are case-sensitive.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

enum class Mode { Memory, ReadWrite, ReadOnly, Immutable };
enum class Status { Ok, Corrupt, Unavailable };

// Resets a statement and drops its bindings when the scope ends, so no read transaction lingers
// and no bound view outlives the call.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* s) : m_s(s) {}
    ~StatementUse() {
        sqlite3_reset(m_s);
        sqlite3_clear_bindings(m_s);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* m_s;
};

// No room for the write: a full disk, a quota, or a file size limit.
bool isDiskFull(sqlite3* db, int rc) {
    if ((rc & 0xff) == SQLITE_FULL) return true;
    int error = db ? sqlite3_system_errno(db) : 0;
    return error == ENOSPC || error == EFBIG || error == EDQUOT;
}

bool isCorruption(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

// "file:" URI of a path; every byte outside the unreserved set and '/' is percent-encoded so that
// '?', '#' and '%' in folder names are not read as URI syntax.
std::string fileUri(const std::string& path, const char* query) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    uri += '?';
    uri += query;
    return uri;
}

bool bindKey(sqlite3_stmt* s, int index, std::string_view key) {
    return sqlite3_bind_text(s, index, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) == SQLITE_OK;
}

// Runs a pragma or statement without results; false with `rc` set on failure.
bool exec(sqlite3* db, const char* sql, int& rc) {
    rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK;
}

// Runs a single-row pragma and returns its first column as text.
bool pragmaText(sqlite3* db, const char* sql, std::string& out, int& rc) {
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return false;
    rc = sqlite3_step(s);
    bool ok = rc == SQLITE_ROW;
    if (ok) {
        const unsigned char* text = sqlite3_column_text(s, 0);
        out = text ? reinterpret_cast<const char*>(text) : "";
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return ok;
}

// Does the main database have the settings table?
bool hasSettingsTable(sqlite3* db, int& rc) {
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'settings'", -1,
                            &s, nullptr);
    if (rc != SQLITE_OK) return false;
    int step = sqlite3_step(s);
    sqlite3_finalize(s);
    rc = (step == SQLITE_ROW || step == SQLITE_DONE) ? SQLITE_OK : step;
    return step == SQLITE_ROW;
}

bool prepare(sqlite3* db, const char* sql, sqlite3_stmt*& out, int& rc) {
    rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &out, nullptr);
    return rc == SQLITE_OK;
}

// Opens `path` (ignored for Memory) in `mode`, checks it and prepares the statements.
// Corrupt: the file is not a valid settings database. Unavailable: it could not be opened or read
// in this mode (permissions, I/O); `reason` says why.
Status attach(const std::string& path, Mode mode, std::unique_ptr<SettingsStore::Database>& out,
              std::string& reason) {
    out.reset();
    auto d = std::make_unique<SettingsStore::Database>();
    d->name = mode == Mode::Memory ? "memory" : path;
    int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    std::string uri;
    switch (mode) {
        case Mode::Memory:
            uri = ":memory:";
            flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
            break;
        case Mode::ReadWrite:
            uri = fileUri(path, "mode=rwc");
            flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
            break;
        case Mode::ReadOnly:
            uri = fileUri(path, "mode=ro");
            flags |= SQLITE_OPEN_READONLY;
            break;
        case Mode::Immutable:
            uri = fileUri(path, "mode=ro&immutable=1");
            flags |= SQLITE_OPEN_READONLY;
            break;
    }
    int rc = sqlite3_open_v2(uri.c_str(), &d->handle, flags, nullptr);
    auto fail = [&](int code) {
        reason = isDiskFull(d->handle, code) ? "the disk is full"
                 : d->handle                 ? sqlite3_errmsg(d->handle)
                                             : sqlite3_errstr(code);
        return isCorruption(code) ? Status::Corrupt : Status::Unavailable;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(d->handle, 1);
    // Until the file has passed its checks, closing must neither fold the WAL into the file nor
    // delete it: when the file turns out corrupt, both go aside exactly as they were.
    int keep = 1;
    sqlite3_db_config(d->handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_file_control(d->handle, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
    // Another process of the game may hold the write lock for a moment.
    sqlite3_busy_timeout(d->handle, 2000);
    d->readOnly = sqlite3_db_readonly(d->handle, "main") == 1;

    if (mode != Mode::Memory && !d->readOnly) {
        std::string journal;
        if (!pragmaText(d->handle, "PRAGMA journal_mode = WAL", journal, rc)) return fail(rc);
        if (journal != "wal") {
            reason = "cannot switch the journal to WAL (it is " + journal + ")";
            return Status::Unavailable;
        }
        if (!exec(d->handle, "PRAGMA synchronous = NORMAL", rc)) return fail(rc);
    }
    if (mode != Mode::Memory) {
        std::string check;
        if (!pragmaText(d->handle, "PRAGMA quick_check", check, rc)) return fail(rc);
        if (check != "ok") {
            for (char& ch : check)
                if (ch == '\n') ch = ' ';
            reason = "integrity check failed: " + check;
            return Status::Corrupt;
        }
    }
    bool haveTable = hasSettingsTable(d->handle, rc);
    if (rc != SQLITE_OK) return fail(rc);
    if (!haveTable && !d->readOnly) {
        if (!exec(d->handle, kSchema, rc)) return fail(rc);
        haveTable = true;
    }
    if (haveTable) {
        // A table that does not take these statements is not our store.
        if (!prepare(d->handle, "SELECT value FROM settings WHERE key = ?1", d->get, rc) ||
            !prepare(d->handle, "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)", d->put, rc) ||
            !prepare(d->handle, "DELETE FROM settings WHERE key = ?1", d->erase, rc) ||
            !prepare(d->handle, "DELETE FROM settings", d->clear, rc) ||
            !prepare(d->handle, "SELECT key, value FROM settings ORDER BY key", d->all, rc)) {
            reason = std::string("not a settings table: ") + sqlite3_errmsg(d->handle);
            return Status::Corrupt;
        }
    }
    // A read-only file without the table (an empty file) holds no keys; its statements stay null.
    keep = 0;
    sqlite3_db_config(d->handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_file_control(d->handle, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
    out = std::move(d);
    return Status::Ok;
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Creates `dir` and any missing parents with user-only permissions.
bool makeDirectories(const std::string& dir, std::string& reason) {
    for (size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos != dir.size() && dir[pos] != '/') continue;
        std::string prefix = dir.substr(0, pos);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            int error = errno;
            struct stat st {};
            if (::stat(prefix.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                continue;  // exists (read-only place)
            reason = "cannot create " + prefix + ": " + std::strerror(error);
            return false;
        }
    }
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        reason = dir + " is not a directory";
        return false;
    }
    return true;
}

// Creates an empty database file readable and writable by the user only (an empty file is a valid
// empty database). An existing file is left as it is.
bool createFile(const std::string& path, std::string& reason) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno == EEXIST) return true;
    reason = "cannot create " + path + ": " +
             (errno == ENOSPC || errno == EDQUOT ? std::string("the disk is full") : std::strerror(errno));
    return false;
}

std::string localTimestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames a corrupt database (and its WAL, which belongs to it) to a free
// "<path>.corrupt-YYYYMMDD-HHMMSS" name; drops the shared-memory index. Returns the new name, or
// empty with `reason` set.
std::string moveAside(const std::string& path, std::string& reason) {
    std::string base = path + ".corrupt-" + localTimestamp();
    std::string target = base;
    for (int n = 2; fileExists(target) || fileExists(target + "-wal"); ++n)
        target = base + "-" + std::to_string(n);
    if (::rename(path.c_str(), target.c_str()) != 0) {
        reason = std::string("cannot rename it: ") + std::strerror(errno);
        return {};
    }
    // A WAL left next to the fresh file would be replayed into it, so a WAL holding anything goes
    // aside with the file it belongs to; an empty one is dropped.
    const std::string wal = path + "-wal";
    struct stat st {};
    if (::lstat(wal.c_str(), &st) == 0) {
        if (st.st_size == 0) {
            ::unlink(wal.c_str());
        } else if (::rename(wal.c_str(), (target + "-wal").c_str()) != 0) {
            reason = std::string("cannot rename its WAL file: ") + std::strerror(errno);
            return {};
        }
    }
    ::unlink((path + "-shm").c_str());
    return target;
}

// What stands at `path` when it is not a regular file (or a link to one): "a directory", "a named
// pipe", "a link to a missing file" …; empty when it is absent or usable.
std::string unusableKind(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};
    if (S_ISLNK(st.st_mode)) {
        struct stat target {};
        if (::stat(path.c_str(), &target) != 0) return "a link to a missing file";
        st = target;
    }
    if (S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return "a directory";
    if (S_ISFIFO(st.st_mode)) return "a named pipe";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    return "not a regular file";
}

// Renames whatever stands at `path` to a free "<path>.unusable-YYYYMMDD-HHMMSS" name (the rename
// never opens it, so a named pipe cannot block). Returns the new name, or empty with `reason` set.
std::string renameUnusable(const std::string& path, std::string& reason) {
    std::string base = path + ".unusable-" + localTimestamp();
    std::string target = base;
    for (int n = 2; fileExists(target); ++n) target = base + "-" + std::to_string(n);
    if (::rename(path.c_str(), target.c_str()) != 0) {
        reason = std::string("cannot rename it: ") + std::strerror(errno);
        return {};
    }
    return target;
}

// Copies `from` to `to` byte for byte (the new file user-only); false with `reason` on failure.
bool copyFile(const std::string& from, const std::string& to, std::string& reason) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        reason = "cannot read " + from + ": " + std::strerror(errno);
        return false;
    }
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = out >= 0;
    char buffer[65536];
    while (ok) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) break;
        ok = n > 0 && ::write(out, buffer, static_cast<size_t>(n)) == n;
    }
    if (!ok) reason = "cannot copy " + from + ": " + std::strerror(errno);
    ::close(in);
    if (out >= 0) ::close(out);
    return ok;
}

// A read-only folder holding the file and a write-ahead log but no shared-memory index (a writer
// was killed, then the folder made read-only): the log's committed writes can only be read where
// the index can be made, so the file and its log are read from a private copy in the temporary
// folder. The store stays read-only.
Status attachPrivateCopy(const std::string& path, std::unique_ptr<SettingsStore::Database>& out,
                         std::string& reason) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/rampway-progress-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) {
        reason = std::string("cannot make a private copy to read its log: ") + std::strerror(errno);
        return Status::Unavailable;
    }
    std::string dir = buffer.data();
    std::string copy = dir + "/" + SettingsStore::kFileName;
    auto cleanUp = [&] {
        for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((copy + suffix).c_str());
        ::rmdir(dir.c_str());
    };
    if (!copyFile(path, copy, reason) || !copyFile(path + "-wal", copy + "-wal", reason)) {
        cleanUp();
        return Status::Unavailable;
    }
    Status status = attach(copy, Mode::ReadOnly, out, reason);
    if (status != Status::Ok) {
        out.reset();
        cleanUp();
        return status;
    }
    out->name = path;
    out->readOnly = true;
    out->privateCopy = dir;
    return Status::Ok;
}

std::string quoted(std::string_view key) {
    return "\"" + std::string(key) + "\"";
}

// Steps the get statement for `key`: SQLITE_ROW with the value in column 0, SQLITE_DONE when
// absent, anything else is a read error (logged).
int lookUp(SettingsStore::Database& d, std::string_view key) {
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

const SettingsStore::Unsaved* SettingsStore::kept(std::string_view key) const {
    static const Unsaved erased = Unsaved::of(Unsaved::Erase);
    if (auto it = m_unsaved.find(key); it != m_unsaved.end()) return &it->second;
    return m_unsavedClear ? &erased : nullptr;
}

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
        status = attach(path, Mode::ReadWrite, m_db, reason);
    }
    if (status == Status::Unavailable) {
        // The file cannot be written (or its journal files cannot be made): keep what it holds readable.
        std::string writeReason = reason;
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
        if (status == Status::Ok) reason = writeReason;
    }
    if (status != Status::Ok) {
        Log::error("saved progress: cannot open {}: {}; progress will not be saved", path, reason);
        return false;
    }
    if (m_db->readOnly)
        Log::error("saved progress: {} can only be read ({}); changes will not be saved", path,
                   reason.empty() ? "the file is write-protected" : reason);
    if (m_db->readOnly && reason == "the disk is full") m_saveProblem = kDiskFullProblem;
    m_filePath = path;
    return true;
}

bool SettingsStore::isReadOnly() const {
    return m_db && m_db->readOnly;
}

// ---- reads -------------------------------------------------------------------------------------

int SettingsStore::GetInt(std::string_view key, int fallback) const {
    if (const Unsaved* u = kept(key)) return u->kind == Unsaved::Int ? static_cast<int>(u->i) : fallback;
    Database& d = db();
    if (!d.get) return fallback;
    StatementUse use(d.get);
    if (lookUp(d, key) != SQLITE_ROW || sqlite3_column_type(d.get, 0) != SQLITE_INTEGER) return fallback;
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
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(d.get, 0));
    return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(d.get, 0)));
}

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

bool SettingsStore::retryUnsaved() {
    if (unsavedCount() == 0) return true;
    Database& d = db();
    int rc = SQLITE_OK;
    bool diskFull = false;
    bool ok = exec(d.handle, "BEGIN IMMEDIATE", rc);
    if (ok && m_unsavedClear) ok = writeKept({}, Unsaved::of(Unsaved::EraseAll), diskFull, true);
    for (auto it = m_unsaved.begin(); ok && it != m_unsaved.end(); ++it)
        ok = writeKept(it->first, it->second, diskFull, true);
    if (ok) ok = exec(d.handle, "COMMIT", rc);
    if (!ok) {
        int ignored = SQLITE_OK;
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
        struct passwd pw {};
        struct passwd* found = nullptr;
        char buffer[4096];
        if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
            home = found->pw_dir;
    }
    if (home.empty()) return "rampway-data";  // no home folder at all: beside the working directory
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    return home + "/.local/share/rampway";
}

}  // namespace rw
