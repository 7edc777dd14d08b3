// The saved-progress store's files: persistence and permissions, durability when the process is
// killed, recovery from corrupt files, and things other than a file where the store should be.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

#include "StoreTestSupport.h"

using namespace rw;
namespace fs = std::filesystem;
using test::corruptCopies;
using test::permissionBits;
using test::readFile;
using test::StoreFileTest;
using test::writeFile;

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

namespace {

// A real store with enough keys to span many pages, closed cleanly (everything checkpointed).
void fillStore(const std::string& dataDir) {
    Engine e;
    SettingsStore& s = e.system<SettingsStore>();
    ASSERT_TRUE(s.open(dataDir));
    for (int i = 0; i < 400; ++i)
        ASSERT_TRUE(s.SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26)));
}

}  // namespace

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

// ---- odd files ---------------------------------------------------------------------------------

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
