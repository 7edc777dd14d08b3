#pragma once
// The persistent key-value store of saved progress: ints, floats and strings under case-sensitive
// string keys, kept in an SQLite database `<dataDir>/progress.db`.
//
// Every write is its own committed transaction (WAL journal, synchronous NORMAL): once SetX has
// returned true, a process killed right afterwards loses nothing. Reading an absent key gives 0 (or
// the empty string); reading a key that holds another type gives the same default and leaves the
// stored value alone. A file that is not a valid database is renamed aside
// (`progress.db.corrupt-YYYYMMDD-HHMMSS`) with an error line and a fresh store starts; a write that
// fails on a read-only file or directory logs an error, returns false and leaves the previous value
// readable. A write that fails because the disk is full also returns false, but the change is kept
// in memory (reads see it) and written with the next write, or when the store closes; until then
// saveProblem() says so, for a notice on the screen.
//
// Game code reaches it as `engine.system<rw::SettingsStore>()`. Until open() is called it works on
// an in-memory database, so tests that do not care about files need no set-up.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/DataValue.h"
#include "platform/core/EngineSystem.h"

namespace rw {

class SettingsStore : public EngineSystem {
public:
    /// The database file's name inside the data directory.
    static constexpr const char* kFileName = "progress.db";

    explicit SettingsStore(Engine& engine);
    ~SettingsStore() override;

    /// Opens (or creates) `<dataDir>/progress.db`, creating the directory with user-only permissions
    /// (0700) and the file with 0600. A corrupt file is moved aside and a fresh store started. A file
    /// that can only be read is opened read-only (an error line says changes will not be saved).
    /// Returns false, with an error line, when no file could be opened; the store then keeps working
    /// on an in-memory database.
    bool open(const std::string& dataDir);
    /// Closes the file (every write is already committed) and returns to an empty in-memory store.
    void close();

    /// The database file in use, or empty while the store is in memory.
    const std::string& filePath() const { return m_filePath; }
    /// True when the file was opened read-only: every write fails.
    bool isReadOnly() const;
    /// What keeps progress from being saved, in the player's words ("Progress can't be saved: the
    /// disk is full"), or "" while every change is on disk.
    const std::string& saveProblem() const { return m_saveProblem; }
    /// Changes kept in memory because the disk was full, waiting to be written.
    size_t unsavedCount() const { return m_unsaved.size() + (m_unsavedClear ? 1 : 0); }
    /// Writes the kept changes now (one transaction); true when none are left.
    bool retryUnsaved();

    /// The int under `key`; `fallback` (0) when the key is absent or holds another type.
    int GetInt(std::string_view key, int fallback = 0) const;
    /// The float under `key`; `fallback` (0) when the key is absent or holds another type.
    float GetFloat(std::string_view key, float fallback = 0) const;
    /// The string under `key`; `fallback` ("") when the key is absent or holds another type.
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    /// True when a value of any type is stored under `key`.
    bool HasKey(std::string_view key) const;

    /// Stores the value under `key`, replacing whatever was there (of any type), and commits.
    /// False (with an error line) when the write failed; the previous value is then still stored.
    bool SetInt(std::string_view key, int value);
    /// As SetInt. A NaN is refused (it cannot be stored as a number).
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    /// Removes `key` (nothing happens when it is absent). False when the write failed.
    bool DeleteKey(std::string_view key);
    /// Removes every key. False when the write failed.
    bool DeleteAll();

    /// Every stored key with its value (int, float or string), ordered by key.
    std::vector<std::pair<std::string, DataValue>> entries() const;

    /// `$XDG_DATA_HOME/rampway`, else `$HOME/.local/share/rampway` (the home folder of the user
    /// account when HOME is unset).
    static std::string defaultDataDir();

    /// The notice while changes wait for room on the disk.
    static constexpr const char* kDiskFullProblem = "Progress can't be saved: the disk is full";

    // The open connection (defined in the .cpp).
    struct Database;

private:
    // A change kept in memory while the disk is full (a value, or the key's removal).
    struct Unsaved {
        enum Kind { Int, Float, String, Erase, EraseAll } kind = Int;
        int64_t i = 0;
        double f = 0;
        std::string s;
        static Unsaved of(Kind kind) {
            Unsaved u;
            u.kind = kind;
            return u;
        }
    };

    // The database in use, opening the in-memory one on first use.
    Database& db() const;
    // Makes one change: with changes already kept it joins them and all are retried together; a
    // change that fails for want of space is kept.
    bool change(std::string_view key, Unsaved u);
    void keep(std::string_view key, Unsaved u);
    // Writes one change to the database; `diskFull` tells why it failed, `quiet` leaves it unlogged.
    bool writeKept(std::string_view key, const Unsaved& u, bool& diskFull, bool quiet);
    // The kept change of `key` (an Erase for every key after a kept DeleteAll), or nullptr.
    const Unsaved* kept(std::string_view key) const;
    std::vector<std::pair<std::string, DataValue>> storedEntries() const;

    mutable std::unique_ptr<Database> m_db;
    std::string m_filePath;
    std::map<std::string, Unsaved, std::less<>> m_unsaved;
    bool m_unsavedClear = false;  // every key was deleted before the kept changes
    std::string m_saveProblem;
};

}  // namespace rw
