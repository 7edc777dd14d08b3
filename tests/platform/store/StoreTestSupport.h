// What the store tests share: a fixture with the store opened on a temporary data directory, and
// helpers for reading and writing files, forking a child and giving up root.
#pragma once

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"
#include "support/TempDir.h"

namespace rw::test {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline unsigned permissionBits(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0xffff;
    return st.st_mode & 0777;
}

// Files in `dir` whose names start with "progress.db.corrupt-".
inline std::vector<std::string> corruptCopies(const std::string& dir) {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(dir)) {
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
inline bool becomeUnprivileged(const std::vector<std::string>& paths) {
    if (::geteuid() != 0) return true;
    const uid_t nobody = 65534;
    for (const auto& p : paths)
        if (::chown(p.c_str(), nobody, nobody) != 0) return false;
    return ::setgroups(0, nullptr) == 0 && ::setresgid(nobody, nobody, nobody) == 0 &&
           ::setresuid(nobody, nobody, nobody) == 0;
}

}  // namespace rw::test
