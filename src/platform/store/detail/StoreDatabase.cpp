#include "platform/store/detail/StoreDatabase.h"

#include <cctype>
#include <cerrno>

#include "platform/store/detail/StoreFiles.h"

namespace rw {

SettingsStore::Database::~Database() {
    for (sqlite3_stmt* s : {get, put, erase, clear, all}) sqlite3_finalize(s);
    if (handle) sqlite3_close_v2(handle);  // checkpoints the WAL back into the file
    if (!privateCopy.empty()) store_files::removePrivateCopy(privateCopy, SettingsStore::kFileName);
}

namespace store_db {

// The table of settings. `value` has no declared type, so each row keeps the storage class it was
// written with (INTEGER, REAL or TEXT), which is how a read tells an int from a string.
// Keys compare byte for byte (BINARY collation), so they are case-sensitive.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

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

// A read-only folder holding the file and a write-ahead log but no shared-memory index (a writer
// was killed, then the folder made read-only): the log's committed writes can only be read where
// the index can be made, so the file and its log are read from a private copy in the temporary
// folder. The store stays read-only.
Status attachPrivateCopy(const std::string& path, std::unique_ptr<SettingsStore::Database>& out,
                         std::string& reason) {
    std::string dir = store_files::makePrivateCopy(path, SettingsStore::kFileName, reason);
    if (dir.empty()) return Status::Unavailable;
    Status status = attach(dir + "/" + SettingsStore::kFileName, Mode::ReadOnly, out, reason);
    if (status != Status::Ok) {
        out.reset();
        store_files::removePrivateCopy(dir, SettingsStore::kFileName);
        return status;
    }
    out->name = path;
    out->readOnly = true;
    out->privateCopy = dir;
    return Status::Ok;
}
}  // namespace store_db
}  // namespace rw
