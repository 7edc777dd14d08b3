// The saved-progress store when writes fail: read-only folders and files, a full disk, and a
// leftover log in a folder that cannot be written.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/SaveNotice.h"
#include "support/TempDir.h"

#include "StoreTestSupport.h"

using namespace rw;
namespace fs = std::filesystem;
using test::becomeUnprivileged;
using test::inChild;
using test::StoreFileTest;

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
