#pragma once
// Starts helper programs of the desktop (the URL opener, the user's service manager) with an
// argument vector: no shell ever reads a command line, so no text from data (a link, a reminder's
// words) can change what runs. Tests replace it with a fake that records the vectors.

#include <string>
#include <vector>

namespace rw {

struct CommandResult {
    /// The program's exit status; -1 when it could not be started or did not exit normally.
    int exitCode = -1;
    /// What it wrote to its standard output and error (the first 64 KiB).
    std::string output;
    bool ok() const { return exitCode == 0; }
};

class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    /// Most seconds run() waits for a program before it stops it (exit code -1).
    static constexpr int kRunTimeoutSeconds = 10;

    /// Runs argv[0] (looked up on PATH) with the rest as its arguments and waits for it to exit.
    virtual CommandResult run(const std::vector<std::string>& argv);
    /// Starts argv[0] and returns at once; the finished child is collected by reapFinished().
    /// False, with a message, when it could not be started.
    virtual bool spawn(const std::vector<std::string>& argv, std::string& error);
    /// Collects children started by spawn that have exited (never waits).
    virtual void reapFinished();
    /// The full path of `program` (an executable file on PATH, or a path given as is); "" when absent.
    virtual std::string locate(const std::string& program) const;

private:
    std::vector<int> m_children;
};

}  // namespace rw
