#pragma once
// The saved-progress database connection: opening a file (or memory) in a mode, checking it,
// preparing the statements, and reading a read-only folder's log through a private copy. Used by
// SettingsStore only.

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/store/SettingsStore.h"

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
    ~Database();
    const char* message() const { return handle ? sqlite3_errmsg(handle) : "out of memory"; }
};

namespace store_db {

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

/// No room for the write: a full disk, a quota, or a file size limit.
bool isDiskFull(sqlite3* db, int rc);
bool bindKey(sqlite3_stmt* s, int index, std::string_view key);
/// Runs a pragma or statement without results; false with `rc` set on failure.
bool exec(sqlite3* db, const char* sql, int& rc);
/// Opens `path` (ignored for Memory) in `mode`, checks it and prepares the statements.
/// Corrupt: the file is not a valid settings database. Unavailable: it could not be opened or read
/// in this mode (permissions, I/O); `reason` says why.
Status attach(const std::string& path, Mode mode, std::unique_ptr<SettingsStore::Database>& out,
              std::string& reason);
/// A read-only folder holding the file and a write-ahead log but no shared-memory index (a writer
/// was killed, then the folder made read-only): the log's committed writes can only be read where
/// the index can be made, so the file and its log are read from a private copy in the temporary
/// folder. The store stays read-only.
Status attachPrivateCopy(const std::string& path, std::unique_ptr<SettingsStore::Database>& out,
                         std::string& reason);

}  // namespace store_db
}  // namespace rw
