/*
 * Builds a shell command for the game binary, with every variable part quoted, runs it through
 * popen and reads its merged stdout and stderr to the end before taking the exit status.
 */
#include "e2e/RunGame.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace rw::test {

namespace {
std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        // A quote cannot be escaped inside single quotes, so it closes them, adds \' and reopens:
        // it's becomes 'it'\''s'.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}
}  // namespace

GameRun runGame(const std::string& dataDir, const std::string& script, const std::vector<std::string>& args) {
    std::string cmd = quote(RAMPWAY_BINARY) + " --headless --log-level info --data-dir " + quote(dataDir);
    if (!script.empty()) cmd += " --script " + quote(std::string(RAMPWAY_E2E_SCRIPTS) + "/" + script);
    for (const auto& a : args) cmd += " " + quote(a);
    cmd += " 2>&1";
    GameRun run;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) run.output.append(buf.data(), n);
    int status = pclose(pipe);
    // Stays -1, as after a failed popen, if the shell was ended by a signal.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace rw::test
