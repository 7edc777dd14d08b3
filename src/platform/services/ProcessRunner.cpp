/*
 * Starts programs with posix_spawnp and collects them with waitpid. run captures the output
 * through a pipe and blocks until the child is gone, while spawn discards the output, stores the
 * pid in m_children and leaves the wait to later reapFinished calls. Without those calls, finished
 * children would stay behind as zombies. Both build their argument array and file redirections
 * with the same two helpers.
 */
#include "platform/services/ProcessRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace rw {
namespace {

// The pointers borrow from argv, which must outlive the spawn call unchanged. The extra slot holds
// the null pointer that ends the array.
std::vector<char*> argvPointers(const std::vector<std::string>& argv) {
    std::vector<char*> out;
    out.reserve(argv.size() + 1);
    for (const std::string& a : argv) out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

// Standard input from /dev/null; standard output and error to `outFd` (or /dev/null when -1).
bool fileActions(posix_spawn_file_actions_t& fa, int outFd) {
    if (posix_spawn_file_actions_init(&fa) != 0) return false;
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (outFd >= 0) {
        posix_spawn_file_actions_adddup2(&fa, outFd, 1);
        posix_spawn_file_actions_adddup2(&fa, outFd, 2);
    } else {
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    }
    return true;
}

}  // namespace

CommandResult ProcessRunner::run(const std::vector<std::string>& argv) {
    CommandResult result;
    if (argv.empty()) return result;
    int pipeFds[2];
    // O_CLOEXEC keeps the two original pipe ends out of the child; the copies dup2 makes on 1 and
    // 2 do not carry the flag and stay open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        result.output = std::strerror(errno);
        return result;
    }
    posix_spawn_file_actions_t fa;
    if (!fileActions(fa, pipeFds[1])) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return result;
    }
    std::vector<char*> args = argvPointers(argv);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The parent's write end has to go before reading: while it is open, read would never report
    // end of file.
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        result.output = argv[0] + ": " + std::strerror(rc);
        return result;
    }
    // Read until the program closes its output, or stop it when it takes too long (a hung bus).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kRunTimeoutSeconds);
    bool timedOut = false;
    char buf[4096];
    for (;;) {
        // Recomputed each round, so steady output or interrupted calls cannot stretch this loop
        // past the deadline.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        ssize_t n = read(pipeFds[0], buf, sizeof buf);
        if (n > 0) {
            // Output past the cap is still read and thrown away, or the child could block on a
            // full pipe.
            if (result.output.size() < 65536) result.output.append(buf, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(pipeFds[0]);
    // Killing comes before waitpid, which would otherwise wait for the hung program itself.
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitCode = !timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (timedOut)
        result.output = argv[0] + " did not finish within " + std::to_string(kRunTimeoutSeconds) + " s";
    return result;
}

bool ProcessRunner::spawn(const std::vector<std::string>& argv, std::string& error) {
    if (argv.empty()) return error = "nothing to start", false;
    posix_spawn_file_actions_t fa;
    if (!fileActions(fa, -1)) return error = "cannot prepare the child's files", false;
    std::vector<char*> args = argvPointers(argv);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return error = argv[0] + ": " + std::strerror(rc), false;
    m_children.push_back(pid);
    return true;
}

void ProcessRunner::reapFinished() {
    for (size_t i = 0; i < m_children.size();) {
        int status = 0;
        pid_t r = waitpid(m_children[i], &status, WNOHANG);
        // ECHILD means there is no such child left to wait for, so the pid is dropped too instead
        // of being tried forever.
        if (r == m_children[i] || (r < 0 && errno == ECHILD)) {
            // The last pid fills the gap and i stays put, so the moved pid is checked next; the
            // order of m_children does not matter.
            m_children[i] = m_children.back();
            m_children.pop_back();
        } else {
            ++i;
        }
    }
}

std::string ProcessRunner::locate(const std::string& program) const {
    if (program.empty()) return {};
    if (program.find('/') != std::string::npos)
        return access(program.c_str(), X_OK) == 0 ? program : std::string();
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The <= lets a trailing colon count: for PATH "/usr/bin:" the size is 9, start becomes 9, and
    // the empty last entry is tried as ".".
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (dir.empty()) dir = ".";
        std::string candidate = dir + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

}  // namespace rw
