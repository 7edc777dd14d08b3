#pragma once
// Runs the rampway executable headless with an input script, in a fresh data directory, and
// reports its exit code and output (for end-to-end tests that play the real scenes).

#include <string>
#include <vector>

namespace rw::test {

struct GameRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

/// `script` is a file name under tests/e2e/scripts; `args` are further flags.
GameRun runGame(const std::string& dataDir, const std::string& script, const std::vector<std::string>& args);

}  // namespace rw::test
