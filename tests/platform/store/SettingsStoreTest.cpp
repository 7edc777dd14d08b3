// The saved-progress store: value semantics, persistence, durability when the process is killed,
// recovery from corrupt files and writes that fail.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <regex>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/SaveNotice.h"
#include "support/TempDir.h"

using namespace rw;
namespace fs = std::filesystem;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

unsigned permissionBits(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0xffff;
    return st.st_mode & 0777;
}

// Files in `dir` whose names start with "progress.db.corrupt-".
std::vector<std::string> corruptCopies(const std::string& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.rfind("progress.db.corrupt-", 0) == 0) out.push_back(name);
    }
    return out;
}

// A fresh engine with its store opened on a data directory inside a temporary directory.
class StoreFileTest : public ::testing::Test {
protected:
    test::TempDir tmp;
    std::string dataDir = tmp.path() + "/data";
    std::string dbPath = dataDir + "/progress.db";
    std::unique_ptr<Engine> engine;

    SettingsStore& reopen(bool expectOpened = true) {
        engine.reset();
        engine = std::make_unique<Engine>();
        SettingsStore& s = engine->system<SettingsStore>();
        EXPECT_EQ(s.open(dataDir), expectOpened);
        return s;
    }
    void closeStore() { engine.reset(); }
};

// Runs `body` in a forked child and returns what it sent back (a plain struct), or nullopt when the
// child died before reporting.
template <class Report>
std::optional<Report> inChild(const std::function<Report()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        Report r = body();
        ssize_t n = ::write(fds[1], &r, sizeof r);
        ::_exit(n == static_cast<ssize_t>(sizeof r) ? 0 : 1);
    }
    ::close(fds[1]);
    Report r{};
    ssize_t got = 0;
    while (got < static_cast<ssize_t>(sizeof r)) {
        ssize_t n = ::read(fds[0], reinterpret_cast<char*>(&r) + got, sizeof r - static_cast<size_t>(got));
        if (n <= 0) break;
        got += n;
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (got != static_cast<ssize_t>(sizeof r) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return r;
}

// Permissions bind a superuser nowhere: a child running as root gives itself up to the unprivileged
// "nobody" account (after handing it the test's folders) so that a read-only folder really is one.
bool becomeUnprivileged(const std::vector<std::string>& paths) {
    if (::geteuid() != 0) return true;
    const uid_t nobody = 65534;
    for (const auto& p : paths)
        if (::chown(p.c_str(), nobody, nobody) != 0) return false;
    return ::setgroups(0, nullptr) == 0 && ::setresgid(nobody, nobody, nobody) == 0 &&
           ::setresuid(nobody, nobody, nobody) == 0;
}

}  // namespace

// ---- semantics ---------------------------------------------------------------------------------

// One write under "k" into a fresh store, then what each typed read gives. A read of another type
// gives its default and leaves the stored value as it was.
TEST(SettingsStore, ValueSemanticsAndTypeMismatch) {
    struct Case {
        const char* name;
        std::function<bool(SettingsStore&)> write;
        bool present;
        int asInt;
        float asFloat;
        std::string asString;
    };
    const float tenth = 0.1f;
    const Case cases[] = {
        {"absent", [](SettingsStore&) { return true; }, false, 0, 0, ""},
        {"int", [](SettingsStore& s) { return s.SetInt("k", 42); }, true, 42, 0, ""},
        {"int zero is present", [](SettingsStore& s) { return s.SetInt("k", 0); }, true, 0, 0, ""},
        {"int min", [](SettingsStore& s) { return s.SetInt("k", std::numeric_limits<int>::min()); }, true,
         std::numeric_limits<int>::min(), 0, ""},
        {"int max", [](SettingsStore& s) { return s.SetInt("k", std::numeric_limits<int>::max()); }, true,
         std::numeric_limits<int>::max(), 0, ""},
        {"float", [&](SettingsStore& s) { return s.SetFloat("k", tenth); }, true, 0, tenth, ""},
        {"float infinity", [](SettingsStore& s) { return s.SetFloat("k", INFINITY); }, true, 0, INFINITY, ""},
        {"string", [](SettingsStore& s) { return s.SetString("k", "1000000000000000000000000"); }, true, 0, 0,
         "1000000000000000000000000"},
        {"string of digits is no int", [](SettingsStore& s) { return s.SetString("k", "7"); }, true, 0, 0,
         "7"},
        {"empty string is present", [](SettingsStore& s) { return s.SetString("k", ""); }, true, 0, 0, ""},
        {"string with quotes and a NUL",
         [](SettingsStore& s) { return s.SetString("k", std::string("a'\"\0b", 5)); }, true, 0, 0,
         std::string("a'\"\0b", 5)},
        {"string replaces int", [](SettingsStore& s) { return s.SetInt("k", 5) && s.SetString("k", "five"); },
         true, 0, 0, "five"},
        {"int replaces string", [](SettingsStore& s) { return s.SetString("k", "five") && s.SetInt("k", 5); },
         true, 5, 0, ""},
        {"deleted", [](SettingsStore& s) { return s.SetInt("k", 5) && s.DeleteKey("k"); }, false, 0, 0, ""},
        {"deleting an absent key", [](SettingsStore& s) { return s.DeleteKey("k"); }, false, 0, 0, ""},
        {"delete all", [](SettingsStore& s) { return s.SetString("k", "x") && s.DeleteAll(); }, false, 0, 0,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        SettingsStore& s = e.system<SettingsStore>();
        ASSERT_TRUE(c.write(s));
        auto before = s.entries();
        EXPECT_EQ(s.HasKey("k"), c.present);
        EXPECT_EQ(s.GetInt("k"), c.asInt);
        EXPECT_EQ(s.GetFloat("k"), c.asFloat);
        EXPECT_EQ(s.GetString("k"), c.asString);
        // The mismatched reads changed nothing.
        EXPECT_EQ(s.entries(), before);
        EXPECT_EQ(before.size(), c.present ? 1u : 0u);
    }
}

TEST(SettingsStore, FallbacksApplyToAbsentAndMismatchedKeysOnly) {
    Engine e;
    SettingsStore& s = e.system<SettingsStore>();
    ASSERT_TRUE(s.SetString("name", "car"));
    ASSERT_TRUE(s.SetInt("coins", 0));
    EXPECT_EQ(s.GetInt("missing", -1), -1);
    EXPECT_EQ(s.GetInt("name", -1), -1);
    EXPECT_EQ(s.GetInt("coins", -1), 0);
    EXPECT_EQ(s.GetFloat("coins", 2.5f), 2.5f);
    EXPECT_EQ(s.GetString("coins", "none"), "none");
    EXPECT_EQ(s.GetString("name", "none"), "car");
}

TEST(SettingsStore, KeysAreCaseSensitiveAndTakenLiterally) {
    Engine e;
    SettingsStore& s = e.system<SettingsStore>();
    ASSERT_TRUE(s.SetInt("sessioncount", 1));
    ASSERT_TRUE(s.SetInt("SessionCount", 2));
    ASSERT_TRUE(s.SetString("SESSIONCOUNT", "three"));
    EXPECT_EQ(s.GetInt("sessioncount"), 1);
    EXPECT_EQ(s.GetInt("SessionCount"), 2);
    EXPECT_EQ(s.GetString("SESSIONCOUNT"), "three");
    EXPECT_FALSE(s.HasKey("sessionCount"));

    // Keys that look like SQL or patterns are just keys.
    const std::string nasty[] = {"x'); DROP TABLE settings; --", "%", "_", "k\"ey", "",
                                 "Game_LevelStars_1 OR 1=1"};
    for (size_t i = 0; i < std::size(nasty); ++i) ASSERT_TRUE(s.SetInt(nasty[i], 100 + static_cast<int>(i)));
    for (size_t i = 0; i < std::size(nasty); ++i)
        EXPECT_EQ(s.GetInt(nasty[i]), 100 + static_cast<int>(i)) << nasty[i];
    EXPECT_FALSE(s.HasKey("x"));
    EXPECT_EQ(s.entries().size(), 3 + std::size(nasty));
    ASSERT_TRUE(s.DeleteKey("%"));
    EXPECT_EQ(s.GetInt("sessioncount"), 1);
    EXPECT_EQ(s.entries().size(), 2 + std::size(nasty));
}

TEST(SettingsStore, EntriesListEveryKeyWithItsTypedValue) {
    Engine e;
    SettingsStore& s = e.system<SettingsStore>();
    ASSERT_TRUE(s.SetInt("b_int", -3));
    ASSERT_TRUE(s.SetFloat("c_float", 1.5f));
    ASSERT_TRUE(s.SetString("a_string", "false"));
    auto list = s.entries();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].first, "a_string");
    EXPECT_EQ(list[0].second, DataValue("false"));
    EXPECT_EQ(list[1].first, "b_int");
    EXPECT_TRUE(list[1].second.isInt());
    EXPECT_EQ(list[1].second.asInt(), -3);
    EXPECT_EQ(list[2].first, "c_float");
    EXPECT_EQ(list[2].second.type(), DataValue::Type::Float);
    EXPECT_EQ(list[2].second.asFloat(), 1.5);
}

TEST(SettingsStore, NaNIsRefusedAndKeepsTheOldValue) {
    Engine e;
    SettingsStore& s = e.system<SettingsStore>();
    ASSERT_TRUE(s.SetFloat("f", 2));
    LogCapture log;
    EXPECT_FALSE(s.SetFloat("f", std::nanf("")));
    EXPECT_TRUE(log.contains("not a number"));
    EXPECT_EQ(s.GetFloat("f"), 2);
}

TEST(SettingsStore, DefaultDataDirFollowsXdgThenHome) {
    struct Env {
        const char* name;
        std::optional<std::string> saved;
        explicit Env(const char* n) : name(n) {
            if (const char* v = std::getenv(n)) saved = v;
        }
        ~Env() { saved ? ::setenv(name, saved->c_str(), 1) : ::unsetenv(name); }
        void set(const char* v) { v ? ::setenv(name, v, 1) : ::unsetenv(name); }
    } xdg("XDG_DATA_HOME"), home("HOME");
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"/data/xdg", "/home/p", "/data/xdg/rampway"},
        {nullptr, "/home/p", "/home/p/.local/share/rampway"},
        {"", "/home/p/", "/home/p/.local/share/rampway"},
        {"relative/xdg", "/home/p", "/home/p/.local/share/rampway"},  // a relative XDG path is invalid
    };
    for (const Case& c : cases) {
        xdg.set(c.xdg);
        home.set(c.home);
        EXPECT_EQ(SettingsStore::defaultDataDir(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

// ---- files -------------------------------------------------------------------------------------

TEST_F(StoreFileTest, ValuesSurviveReopeningAndTheFilesAreTheUsersOnly) {
    dataDir = tmp.path() + "/nested/deeper/data";
    dbPath = dataDir + "/progress.db";
    {
        SettingsStore& s = reopen();
        EXPECT_EQ(s.filePath(), dbPath);
        EXPECT_FALSE(s.isReadOnly());
        ASSERT_TRUE(s.SetInt("sv_iprefLevels", 4));
        ASSERT_TRUE(s.SetFloat("volume", 0.25f));
        ASSERT_TRUE(s.SetString("sv_prefVehiclesBought", "1010000000000000000000000"));
        ASSERT_TRUE(s.SetInt("gone", 1));
        ASSERT_TRUE(s.DeleteKey("gone"));
    }
    closeStore();
    EXPECT_EQ(permissionBits(dataDir), 0700u);
    EXPECT_EQ(permissionBits(tmp.path() + "/nested"), 0700u);
    EXPECT_EQ(permissionBits(dbPath), 0600u);

    SettingsStore& s = reopen();
    EXPECT_EQ(s.GetInt("sv_iprefLevels"), 4);
    EXPECT_EQ(s.GetFloat("volume"), 0.25f);
    EXPECT_EQ(s.GetString("sv_prefVehiclesBought"), "1010000000000000000000000");
    EXPECT_FALSE(s.HasKey("gone"));
    EXPECT_EQ(s.entries().size(), 3u);
    // While open, the journal files carry the same user-only permissions.
    ASSERT_TRUE(s.SetInt("sv_iprefLevels", 5));
    EXPECT_EQ(permissionBits(dbPath + "-wal"), 0600u);
}

TEST_F(StoreFileTest, OpeningAnotherDirectorySwitchesStores) {
    SettingsStore& s = reopen();
    ASSERT_TRUE(s.SetInt("a", 1));
    std::string other = tmp.path() + "/other";
    ASSERT_TRUE(s.open(other));
    EXPECT_FALSE(s.HasKey("a"));
    ASSERT_TRUE(s.SetInt("b", 2));
    ASSERT_TRUE(s.open(dataDir));
    EXPECT_EQ(s.GetInt("a"), 1);
    EXPECT_FALSE(s.HasKey("b"));
}

TEST_F(StoreFileTest, UnusableDataDirectoryFailsToOpenButTheStoreStillWorks) {
    writeFile(tmp.path() + "/data", "a file where the folder should be");
    LogCapture log;
    SettingsStore& s = reopen(false);
    EXPECT_TRUE(log.contains("progress will not be saved"));
    EXPECT_TRUE(s.filePath().empty());
    EXPECT_TRUE(s.SetInt("k", 3));
    EXPECT_EQ(s.GetInt("k"), 3);
}

// A child process writes keys one by one and reports each completed write through a pipe; it is
// killed with SIGKILL in the middle. Every reported write must be in the file.
TEST_F(StoreFileTest, EveryCompletedWriteSurvivesSigkill) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        Log::setLevel(LogLevel::Off);
        Engine e;
        SettingsStore& s = e.system<SettingsStore>();
        if (!s.open(dataDir)) ::_exit(2);
        for (int32_t i = 0; i < 10'000'000; ++i) {
            if (!s.SetInt("key" + std::to_string(i), i * 7)) ::_exit(3);
            if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(4);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    int32_t last = -1, value = 0;
    // Let the child get well under way, then kill it between two writes (or in the middle of one).
    while (last < 300 && ::read(fds[0], &value, sizeof value) == sizeof value) last = value;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    while (::read(fds[0], &value, sizeof value) == sizeof value) last = value;  // reports still in the pipe
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child ended on its own: " << status;
    ASSERT_GE(last, 300);
    // The killed process never closed the database: its writes are only in the WAL.
    EXPECT_TRUE(fs::exists(dbPath + "-wal"));

    SettingsStore& s = reopen();
    int missing = 0;
    for (int32_t i = 0; i <= last; ++i)
        if (s.GetInt("key" + std::to_string(i), -1) != i * 7) ++missing;
    EXPECT_EQ(missing, 0) << "of " << last + 1 << " completed writes";
    // At most the one write in progress at the kill can be there beyond the last report.
    size_t count = s.entries().size();
    EXPECT_GE(count, static_cast<size_t>(last) + 1);
    EXPECT_LE(count, static_cast<size_t>(last) + 2);
}

// ---- corrupt files -----------------------------------------------------------------------------

// A real store with enough keys to span many pages, closed cleanly (everything checkpointed).
void fillStore(const std::string& dataDir) {
    Engine e;
    SettingsStore& s = e.system<SettingsStore>();
    ASSERT_TRUE(s.open(dataDir));
    for (int i = 0; i < 400; ++i)
        ASSERT_TRUE(s.SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26)));
}

TEST_F(StoreFileTest, CorruptFilesAreMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> damage;
    };
    const Case cases[] = {
        {"garbage", [](const std::string& p) { writeFile(p, std::string(9000, '\x5a') + "not a database"); }},
        {"truncated to half",
         [](const std::string& p) {
             std::string bytes = readFile(p);
             writeFile(p, bytes.substr(0, bytes.size() / 2));
         }},
        {"truncated inside the header",
         [](const std::string& p) { writeFile(p, readFile(p).substr(0, 60)); }},
        {"a damaged page (fails the quick check)",
         [](const std::string& p) {
             std::string bytes = readFile(p);
             // Overwrite the b-tree page headers of the pages after the first with nonsense.
             for (size_t page = 4096; page + 4096 <= bytes.size(); page += 4096)
                 for (size_t i = 0; i < 12; ++i) bytes[page + i] = static_cast<char>(0x0d + i * 37);
             writeFile(p, bytes);
         }},
    };
    const std::regex asideName(R"(progress\.db\.corrupt-\d{8}-\d{6}(-\d+)?)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closeStore();
        fs::remove_all(dataDir);
        fillStore(dataDir);
        ASSERT_FALSE(fs::exists(dbPath + "-wal"));
        c.damage(dbPath);
        const std::string damaged = readFile(dbPath);

        LogCapture log;
        SettingsStore& s = reopen();
        EXPECT_EQ(log.count("was not a valid database"), 1);
        EXPECT_EQ(s.entries().size(), 0u);
        EXPECT_FALSE(s.isReadOnly());

        auto copies = corruptCopies(dataDir);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_TRUE(std::regex_match(copies[0], asideName)) << copies[0];
        EXPECT_EQ(readFile(dataDir + "/" + copies[0]), damaged) << "the moved-aside file keeps the old bytes";
        EXPECT_TRUE(log.contains(copies[0]));

        // The fresh store works and persists.
        ASSERT_TRUE(s.SetInt("sessioncount", 1));
        SettingsStore& again = reopen();
        EXPECT_EQ(again.GetInt("sessioncount"), 1);
        EXPECT_EQ(corruptCopies(dataDir).size(), 1u);
    }
}

// A process that died with writes only in the WAL, then the main file got damaged: the WAL belongs
// to the damaged file and goes aside with it, or it would be replayed into the fresh store.
TEST_F(StoreFileTest, CorruptFileTakesItsWalAside) {
    closeStore();
    fillStore(dataDir);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Log::setLevel(LogLevel::Off);
        auto* e = new Engine;  // never destroyed: the process ends without closing the database
        SettingsStore& s = e->system<SettingsStore>();
        bool ok = s.open(dataDir);
        for (int i = 0; ok && i < 5; ++i) ok = s.SetInt("key" + std::to_string(i), i);
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_GT(fs::file_size(dbPath + "-wal"), 0u);
    const std::string wal = readFile(dbPath + "-wal");
    writeFile(dbPath, std::string(fs::file_size(dbPath), '\x01'));

    SettingsStore& s = reopen();
    EXPECT_EQ(s.entries().size(), 0u);
    auto copies = corruptCopies(dataDir);
    std::sort(copies.begin(), copies.end());
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[1], copies[0] + "-wal");
    EXPECT_EQ(readFile(dataDir + "/" + copies[1]), wal);
    ASSERT_TRUE(s.SetInt("new", 1));
    EXPECT_EQ(reopen().entries().size(), 1u);
}

TEST_F(StoreFileTest, SecondCorruptionInOneSecondGetsItsOwnName) {
    closeStore();
    fs::create_directories(dataDir);
    writeFile(dbPath, std::string(5000, 'x'));
    reopen();
    closeStore();
    writeFile(dbPath, std::string(5000, 'y'));
    reopen();
    auto copies = corruptCopies(dataDir);
    ASSERT_EQ(copies.size(), 2u);
    std::string contents = readFile(dataDir + "/" + copies[0]) + readFile(dataDir + "/" + copies[1]);
    EXPECT_EQ(std::count(contents.begin(), contents.end(), 'x'), 5000);
    EXPECT_EQ(std::count(contents.begin(), contents.end(), 'y'), 5000);
}

// ---- failing writes ----------------------------------------------------------------------------

struct WriteFailureReport {
    bool setUp;          // the first, writable session worked
    bool opened;         // open() of the protected store
    bool readOnly;       // isReadOnly() after it
    bool openLogged;     // an error line said changes will not be saved
    int valueAfterOpen;  // "coins" as read from the protected store
    bool setSucceeded;   // SetInt("coins", 2) on the protected store
    bool setStringSucceeded;
    bool failureLogged;     // an error line named the key
    int valueAfterFailure;  // "coins" after the failed write
    char nameAfterFailure[16];
};

// The store was written, closed, and then its directory and/or file made read-only. It opens with
// the old values readable; writes fail with an error line and change nothing.
TEST_F(StoreFileTest, ReadOnlyDirectoryOrFileFailsWritesAndKeepsOldValues) {
    struct Case {
        const char* name;
        bool protectDirectory;
        bool protectFile;
    };
    const Case cases[] = {
        {"read-only directory", true, false}, {"read-only file", false, true}, {"both", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closeStore();
        fs::remove_all(dataDir);
        auto report = inChild<WriteFailureReport>([&] {
            WriteFailureReport r{};
            Log::setLevel(LogLevel::Off);
            if (!becomeUnprivileged({tmp.path()})) return r;
            {
                Engine e;
                SettingsStore& s = e.system<SettingsStore>();
                r.setUp = s.open(dataDir) && s.SetInt("coins", 1) && s.SetString("name", "first");
            }
            if (c.protectFile) ::chmod(dbPath.c_str(), 0400);
            if (c.protectDirectory) ::chmod(dataDir.c_str(), 0500);
            LogCapture log;
            Engine e;
            SettingsStore& s = e.system<SettingsStore>();
            r.opened = s.open(dataDir);
            r.readOnly = s.isReadOnly();
            r.openLogged = log.contains("changes will not be saved");
            r.valueAfterOpen = s.GetInt("coins");
            r.setSucceeded = s.SetInt("coins", 2);
            r.setStringSucceeded = s.SetString("name", "second");
            r.failureLogged = log.contains("cannot save \"coins\"");
            r.valueAfterFailure = s.GetInt("coins");
            std::snprintf(r.nameAfterFailure, sizeof r.nameAfterFailure, "%s", s.GetString("name").c_str());
            ::chmod(dataDir.c_str(), 0700);
            return r;
        });
        ASSERT_TRUE(report.has_value()) << "the child process failed";
        ASSERT_TRUE(report->setUp);
        EXPECT_TRUE(report->opened);
        EXPECT_TRUE(report->readOnly);
        EXPECT_TRUE(report->openLogged);
        EXPECT_EQ(report->valueAfterOpen, 1);
        EXPECT_FALSE(report->setSucceeded);
        EXPECT_FALSE(report->setStringSucceeded);
        EXPECT_TRUE(report->failureLogged);
        EXPECT_EQ(report->valueAfterFailure, 1);
        EXPECT_STREQ(report->nameAfterFailure, "first");
        ::chmod(dataDir.c_str(), 0700);
    }
}

struct DiskFullReport {
    bool setUp;
    bool bigWriteSucceeded;   // a new key too large for the space left
    bool overwriteSucceeded;  // the old key overwritten with the large value
    bool failureLogged;
    bool loggedOnce;         // the later failures while still full are not logged again
    bool readsSeeTheChange;  // the store reads what could not be written
    int fileValueWhileFull;  // what another reader of the file sees meanwhile
    bool fileHasBigWhileFull;
    bool noticeShownWhileFull;
    char problem[64];
    bool writeAfterSpaceFreed;  // a write once there is room again (the kept ones go with it)
    int valueAfterSpaceFreed;
    bool problemClearedAfterRetry;
    bool noticeHiddenAfterRetry;
    bool keptUntilExitSaved;  // a change kept at the end is written when the store closes
};

// Sets a file size limit just above what the store's files hold now: it stands in for a full disk
// (writes hit EFBIG part-way through the WAL). Returns the limit to restore.
rlimit fillTheDisk(const std::string& dbPath) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit tight = old;
    tight.rlim_cur =
        static_cast<rlim_t>(std::max(fs::file_size(dbPath), fs::file_size(dbPath + "-wal")) + 64 * 1024);
    ::setrlimit(RLIMIT_FSIZE, &tight);
    return old;
}

// A write that finds the disk full fails, but what it would have written is kept: the game reads it
// on, the player sees a notice, and the next write once there is room saves it (or the close, at
// exit). The file meanwhile holds the last good values.
TEST_F(StoreFileTest, FullDiskKeepsTheChangeAndSavesItWhenThereIsRoom) {
    auto report = inChild<DiskFullReport>([&] {
        DiskFullReport r{};
        Log::setLevel(LogLevel::Off);
        Engine e;
        SettingsStore& s = e.system<SettingsStore>();
        SaveNotice& notice = e.system<SaveNotice>();
        r.setUp = s.open(dataDir) && s.SetInt("coins", 1);
        rlimit old = fillTheDisk(dbPath);
        const std::string big(2 * 1024 * 1024, 'b');
        {
            LogCapture log;
            r.bigWriteSucceeded = s.SetString("big", big);
            r.overwriteSucceeded = s.SetString("coins", big);
            r.failureLogged = log.contains("cannot save \"big\"") && log.contains("the disk is full");
            r.loggedOnce = log.count("cannot save") == 1;
        }
        r.readsSeeTheChange = s.GetString("coins") == big && s.GetString("big") == big && s.HasKey("big");
        {
            Engine other;
            SettingsStore& o = other.system<SettingsStore>();
            if (o.open(dataDir)) {
                r.fileValueWhileFull = o.GetInt("coins");
                r.fileHasBigWhileFull = o.HasKey("big");
            }
        }
        e.frame(1.0 / 60);
        r.noticeShownWhileFull = notice.showing();
        std::snprintf(r.problem, sizeof r.problem, "%s", s.saveProblem().c_str());
        ::setrlimit(RLIMIT_FSIZE, &old);
        r.writeAfterSpaceFreed = s.SetInt("coins", 3);
        r.valueAfterSpaceFreed = s.GetInt("coins");
        r.problemClearedAfterRetry = s.saveProblem().empty() && s.unsavedCount() == 0;
        e.frame(1.0 / 60);
        r.noticeHiddenAfterRetry = !notice.showing();

        // Full again, and the game ends before any further write.
        old = fillTheDisk(dbPath);
        s.SetString("late", big);
        bool kept = s.unsavedCount() == 1;
        ::setrlimit(RLIMIT_FSIZE, &old);
        s.close();
        r.keptUntilExitSaved = kept;
        return r;
    });
    ASSERT_TRUE(report.has_value()) << "the child process failed";
    ASSERT_TRUE(report->setUp);
    EXPECT_FALSE(report->bigWriteSucceeded);
    EXPECT_FALSE(report->overwriteSucceeded);
    EXPECT_TRUE(report->failureLogged);
    EXPECT_TRUE(report->loggedOnce);
    EXPECT_TRUE(report->readsSeeTheChange);
    EXPECT_EQ(report->fileValueWhileFull, 1) << "the file keeps the last good value";
    EXPECT_FALSE(report->fileHasBigWhileFull);
    EXPECT_TRUE(report->noticeShownWhileFull);
    EXPECT_STREQ(report->problem, "Progress can't be saved: the disk is full");
    EXPECT_TRUE(report->writeAfterSpaceFreed);
    EXPECT_EQ(report->valueAfterSpaceFreed, 3);
    EXPECT_TRUE(report->problemClearedAfterRetry);
    EXPECT_TRUE(report->noticeHiddenAfterRetry);
    EXPECT_TRUE(report->keptUntilExitSaved);

    // The file holds every change, in the order made.
    SettingsStore& s = reopen();
    EXPECT_EQ(s.GetInt("coins"), 3);
    EXPECT_EQ(s.GetString("big").size(), 2u * 1024 * 1024);
    EXPECT_EQ(s.GetString("late").size(), 2u * 1024 * 1024) << "saved when the store closed";
}

struct LaunchFullReport {
    bool opened;
    bool saysDiskFull;
    bool saysIoError;
    int coins;
    char problem[64];
};

// No room at all at launch: the store opens read-only on what it holds, and says the disk is full.
TEST_F(StoreFileTest, AFullDiskAtLaunchSaysDiskFull) {
    {
        SettingsStore& s = reopen();
        ASSERT_TRUE(s.SetInt("coins", 7));
        closeStore();
    }
    auto report = inChild<LaunchFullReport>([&] {
        LaunchFullReport r{};
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit none{};
        ::getrlimit(RLIMIT_FSIZE, &none);
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
        LogCapture log;
        Engine e;
        SettingsStore& s = e.system<SettingsStore>();
        r.opened = s.open(dataDir);
        r.saysDiskFull = log.contains("the disk is full");
        r.saysIoError = log.contains("disk I/O error");
        r.coins = s.GetInt("coins");
        std::snprintf(r.problem, sizeof r.problem, "%s", s.saveProblem().c_str());
        return r;
    });
    ASSERT_TRUE(report.has_value()) << "the child process failed";
    EXPECT_TRUE(report->opened);
    EXPECT_TRUE(report->saysDiskFull);
    EXPECT_FALSE(report->saysIoError);
    EXPECT_EQ(report->coins, 7);
    EXPECT_STREQ(report->problem, "Progress can't be saved: the disk is full");
}

struct LeftoverWalReport {
    bool writerDone;
    bool walLeft;
    bool opened;
    bool readOnly;
    int coins;
    char name[16];
    bool saidReadOnly;
    bool copyRemoved;  // nothing of the private copy is left once the store closes
};

// A writer killed with its changes still in the write-ahead log, then the folder made read-only and
// the shared-memory index gone: the store still shows what was committed (read from a private copy).
TEST_F(StoreFileTest, AReadOnlyFolderWithALeftoverLogShowsTheCommittedChanges) {
    closeStore();
    test::TempDir scratch;  // the private copy's place (TMPDIR)
    auto report = inChild<LeftoverWalReport>([&] {
        LeftoverWalReport r{};
        Log::setLevel(LogLevel::Off);
        if (!becomeUnprivileged({tmp.path(), scratch.path()})) return r;
        pid_t writer = ::fork();
        if (writer == 0) {
            Engine e;
            SettingsStore& s = e.system<SettingsStore>();
            bool ok = s.open(dataDir) && s.SetInt("coins", 42) && s.SetString("name", "kept");
            ::_exit(ok ? 0 : 1);  // killed: no close, so no checkpoint
        }
        int status = 0;
        ::waitpid(writer, &status, 0);
        r.writerDone = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        ::unlink((dbPath + "-shm").c_str());
        r.walLeft = fs::exists(dbPath + "-wal") && fs::file_size(dbPath + "-wal") > 0;
        ::chmod(dataDir.c_str(), 0500);
        ::setenv("TMPDIR", scratch.path().c_str(), 1);
        {
            LogCapture log;
            Engine e;
            SettingsStore& s = e.system<SettingsStore>();
            r.opened = s.open(dataDir);
            r.readOnly = s.isReadOnly();
            r.coins = s.GetInt("coins");
            std::snprintf(r.name, sizeof r.name, "%s", s.GetString("name").c_str());
            r.saidReadOnly = log.contains("changes will not be saved");
        }
        r.copyRemoved = fs::is_empty(scratch.path());
        ::chmod(dataDir.c_str(), 0700);
        return r;
    });
    ASSERT_TRUE(report.has_value()) << "the child process failed";
    ASSERT_TRUE(report->writerDone);
    ASSERT_TRUE(report->walLeft) << "the writer's changes should still be in the log";
    EXPECT_TRUE(report->opened);
    EXPECT_TRUE(report->readOnly);
    EXPECT_EQ(report->coins, 42);
    EXPECT_STREQ(report->name, "kept");
    EXPECT_TRUE(report->saidReadOnly);
    EXPECT_TRUE(report->copyRemoved);
}

// Something other than a file where the store should be: a named pipe (opening it would block the
// game forever) or a link to nothing is moved aside and a fresh store starts; a directory is named
// and left alone, and the store does not open.
TEST_F(StoreFileTest, WhatIsNotAFileIsMovedAsideOrRefusedByName) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        bool opens;
        const char* says;
    } cases[] = {
        {"named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, true,
         "was a named pipe, not a file; moved it aside"},
        {"dangling link",
         [](const std::string& p) { ASSERT_EQ(::symlink((p + "-missing-target").c_str(), p.c_str()), 0); },
         true, "was a link to a missing file, not a file; moved it aside"},
        {"directory", [](const std::string& p) { fs::create_directories(p + "/keep-me"); }, false,
         "is a directory, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        c.make(dbPath);
        LogCapture log;
        SettingsStore& s = reopen(c.opens);
        EXPECT_TRUE(log.contains(c.says)) << c.says;
        if (c.opens) {
            EXPECT_TRUE(s.SetInt("coins", 7));
            EXPECT_EQ(reopen().GetInt("coins"), 7);
            struct stat st {};
            ASSERT_EQ(::lstat(dbPath.c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
        } else {
            EXPECT_TRUE(fs::exists(dbPath + "/keep-me")) << "the directory is left as it was";
        }
    }
}
