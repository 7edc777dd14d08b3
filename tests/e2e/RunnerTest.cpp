// The rampway runner from outside: flags, exit codes, the store flags and the state dump.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/RunGame.h"
#include "platform/app/Application.h"
#include "platform/app/InputScriptParser.h"
#include "platform/core/DataValue.h"
#include "support/TempDir.h"

using rw::test::GameRun;
using rw::test::runGame;

// Each row is a launch that must be refused. Some values are malformed, others well formed but out
// of range: "100x50" has the right shape yet gets the same message as "wide", February 30th is not
// a date, and 4294967296 is 2^32, which would become 0 if cut to 32 bits.
TEST(RunnerTest, BadFlagsStopWithExitCodeTwoAndSayWhy) {
    struct Case {
        std::vector<std::string> args;
        // Looked for anywhere in the output, so a row may give only the telling part of a message.
        const char* says;
    } cases[] = {
        {{"--frames", "abc"}, "--frames needs a whole number"},
        {{"--no-such-flag"}, "unknown flag \"--no-such-flag\""},
        {{"--window", "wide"}, "--window needs WIDTHxHEIGHT"},
        {{"--window", "100x50"}, "--window needs WIDTHxHEIGHT"},
        {{"--store-set", "oops"}, "--store-set needs KEY=i:INT or KEY=s:TEXT"},
        {{"--log-level", "loud"}, "--log-level must be info, error or off"},
        {{"--scene", "NoSuchScene", "--frames", "1"}, "scene \"NoSuchScene\" not found"},
        {{"--screenshot", "x.png", "--frames", "1"}, "--screenshot needs a renderer"},
        {{"--level", "2", "--frames", "1"}, "--level and --car need --scene"},
        {{"--seconds", "nan"}, "--seconds needs a finite number > 0"},
        {{"--seconds", "0"}, "--seconds needs a finite number > 0"},
        {{"--frame-dt", "nan"}, "--frame-dt needs a number in (0, 1]"},
        {{"--frame-dt", "inf"}, "--frame-dt needs a number in (0, 1]"},
        {{"--build-budget", "-3"}, "--build-budget needs milliseconds in [0, 1000]"},
        {{"--frames", "4294967296"}, "--frames needs a whole number from 0 to 2147483647"},
        {{"--clock", "yesterday"}, "--clock needs a local date-time like 2026-12-17T09:30:00"},
        {{"--clock", "2026-02-30T10:00"}, "--clock needs a local date-time"},
        {{"--clock", "2026-12-24T24:00"}, "--clock needs a local date-time"},
        {{"--clock", "2026-12-24T10:60"}, "--clock needs a local date-time"},
        {{"--script", ".", "--frames", "1"}, ": cannot read the script: it is a directory"},
        {{"--script", "/dev/zero", "--frames", "1"}, "/dev/zero: cannot read the script: it is a device"},
        {{"--script", "no-such-script.txt", "--frames", "1"}, "cannot read the script (no such file)"},
        {{"--ad-faults", "no-fill,sometimes"}, "--ad-faults: unknown advert fault \"sometimes\""},
    };
    for (const Case& c : cases) {
        // A new directory per row keeps anything one launch saves away from the next.
        rw::test::TempDir dir;
        GameRun run = runGame(dir.path(), "", c.args);
        // Expectations rather than assertions, so one wrong row does not hide the results of those
        // after it. The row's message is printed to tell which one failed.
        EXPECT_EQ(run.exitCode, 2) << c.says;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}

// Covers both ways a value travels: from the flags into the dump of the same launch, and through
// the data directory into the dump of a second launch.
TEST(RunnerTest, StoreSetAndStateDumpRoundTrip) {
    rw::test::TempDir dir;
    std::string dump = dir.path() + "/state.json";
    GameRun run = runGame(dir.path(), "",
                          {"--frames", "30", "--store-set", "sv_iprefMoneyEarned=i:1234", "--store-set",
                           "isshareFB=s:false", "--dump-state", dump});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(dump);
    std::stringstream ss;
    ss << in.rdbuf();
    rw::DataValue state;
    std::string err;
    ASSERT_TRUE(rw::DataValue::parseJson(ss.str(), state, err)) << err;
    // No --scene was given, so this is the scene the game starts in by itself.
    EXPECT_EQ(state.find("scene")->asString(), "Splash");
    EXPECT_EQ(state.find("frame")->asInt(), 30);
    EXPECT_EQ(state.find("store")->find("sv_iprefMoneyEarned")->asInt(), 1234);
    // The s: prefix makes it text, so it comes back as the string "false" and not as a boolean.
    EXPECT_EQ(state.find("store")->find("isshareFB")->asString(), "false");
    EXPECT_EQ(state.find("store")->find("sessioncount")->asInt(), 1)
        << "the advert manager counts the launch";
    EXPECT_EQ(state.find("records")->find("StaticVariables")->find("enum_GameState")->asString(), "None");

    // A second launch sees what the first saved.
    run = runGame(dir.path(), "", {"--frames", "5", "--dump-state", dump});
    // The second launch writes to the same dump path. Were it to fail, the file of the first could
    // still be there and be read as if it were new, so the test stops here.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in2(dump);
    std::stringstream ss2;
    ss2 << in2.rdbuf();
    ASSERT_TRUE(rw::DataValue::parseJson(ss2.str(), state, err)) << err;
    EXPECT_EQ(state.find("store")->find("sessioncount")->asInt(), 2);
    // Only the first launch had --store-set, so this value can only come from what was saved.
    EXPECT_EQ(state.find("store")->find("sv_iprefMoneyEarned")->asInt(), 1234);
}

TEST(RunnerTest, ABrokenSceneFileIsRefusedWithItsFileObjectAndField) {
    rw::test::TempDir dir;
    // A build list of one scene, so the broken file is the one the game starts with.
    dir.write("assets/scenes/build.json", R"({"scenes": ["Splash"]})");
    dir.write("assets/scenes/Splash.json",
              R"({"objects": [{"name": "Logo", "components": [{"type": "Text", "fontSize": "big"}]}]})");
    GameRun run = runGame(dir.path(), "", {"--assets", dir.path() + "/assets", "--frames", "5"});
    EXPECT_EQ(run.exitCode, 2);
    // The path is matched from "assets/" on, which leaves out the temp directory in front of it.
    EXPECT_NE(run.output.find("assets/scenes/Splash.json: object 'Logo', component 'Text', field 'fontSize'"),
              std::string::npos)
        << run.output;
}

// The seconds may be left out, as in the first value. The second is a leap day, which exists in
// 2024.
TEST(RunnerTest, ADateTimeClockIsTaken) {
    for (const char* clock : {"2026-12-24T10:00", "2024-02-29T23:59:59"}) {
        rw::test::TempDir dir;
        GameRun run = runGame(dir.path(), "", {"--clock", clock, "--frames", "1"});
        EXPECT_EQ(run.exitCode, 0) << clock << "\n" << run.output;
    }
}

// The text grows by whole 25-byte lines until it is just over the limit. With 1024 KiB, or
// 1,048,576 bytes, that takes 41,944 lines, 1,048,600 bytes in all.
TEST(RunnerTest, AScriptLargerThanTheLimitIsRefused) {
    rw::test::TempDir dir;
    std::string line = "at 1 expect scene Splash\n";
    std::string text;
    while (text.size() <= rw::InputScript::kMaxScriptBytes) text += line;
    std::string path = dir.write("big.txt", text);
    GameRun run = runGame(dir.path(), "", {"--script", path, "--frames", "1"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("big.txt: the script is larger than 1024 KiB"), std::string::npos)
        << run.output;
}

// The car table is the game's own data: a car it cannot describe stops the game with the file and
// the field (as a broken scene does), rather than driving on defaults or crashing in its steps.
TEST(RunnerTest, ABrokenCarTableStopsTheGameWithTheFileAndField) {
    // The two rows fail at different stages. 1e400 is beyond the largest double, about 1.8e308, so
    // the file does not even parse. "idle" is valid JSON and is refused only when the field is
    // read, which is why that message can name the car and the field.
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        const char* says;
    } cases[] = {
        {"a number out of range", "\"idleRpm\": 900", "\"idleRpm\": 1e400",
         "vehicles/cars.json: number overflow parsing '1e400'"},
        {"a number of the wrong kind", "\"idleRpm\": 900", "\"idleRpm\": \"idle\"",
         "vehicles/cars.json, car 1, \"controller\": VehicleController.idleRpm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rw::test::TempDir dir;
        // The table is edited in a copy, so the committed assets stay as they are.
        std::filesystem::copy(RAMPWAY_ASSETS_DIR, dir.path() + "/assets",
                              std::filesystem::copy_options::recursive);
        std::string path = dir.path() + "/assets/vehicles/cars.json";
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        size_t at = text.find(c.from);
        // `from` must match the table's text to the letter, spacing included. If it did not, the
        // replace below would throw on npos.
        ASSERT_NE(at, std::string::npos) << "the table has changed: " << c.from;
        text.replace(at, std::string(c.from).size(), c.to);
        // The temporary stream closes at the end of this statement, so the whole table is on disk
        // before the game is launched.
        std::ofstream(path, std::ios::trunc) << text;
        GameRun run = runGame(dir.path(), "",
                              {"--assets", dir.path() + "/assets", "--scene", "Game_Theme_1", "--level", "1",
                               "--car", "1", "--frames", "120"});
        EXPECT_EQ(run.exitCode, 2) << run.output;
        // Finds the runner's own closing message at the start of a line. The search for c.says
        // begins there, so an earlier log line with the same words does not count.
        size_t said = run.output.find("\nrampway: ");
        ASSERT_NE(said, std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.says, said), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("VehicleController is disabled"), std::string::npos) << run.output;
    }
}

// The bytes FF and FE never occur in UTF-8. Each is replaced on its own by U+FFFD, which is EF BF
// BD, so the four stored bytes come back as eight.
TEST(RunnerTest, AStoredTextThatIsNotUtf8IsDumpedWithReplacementCharacters) {
    rw::test::TempDir dir;
    std::string dump = dir.path() + "/state.json";
    GameRun run =
        runGame(dir.path(), "", {"--frames", "2", "--store-set", "name=s:ok\xff\xfe", "--dump-state", dump});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(dump);
    std::stringstream ss;
    ss << in.rdbuf();
    rw::DataValue state;
    std::string err;
    ASSERT_TRUE(rw::DataValue::parseJson(ss.str(), state, err)) << err;
    EXPECT_EQ(state.find("store")->find("name")->asString(), "ok\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Run in a forked child that gives up root (permissions bind a superuser nowhere), so the store's
// directory and file really are read-only.
TEST(RunnerTest, AStoreSetThatCannotBeWrittenStopsWithExitCodeTwo) {
    rw::test::TempDir dir;
    // A normal launch first, so that progress.db exists and can be made read-only.
    ASSERT_EQ(runGame(dir.path(), "", {"--frames", "1"}).exitCode, 0);
    ::chmod((dir.path() + "/progress.db").c_str(), 0400);
    ::chmod(dir.path().c_str(), 0500);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The child leaves through _exit on each path, so it never returns into GoogleTest or runs the
    // destructors and exit handlers it shares with the parent.
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::dup2(fds[1], STDERR_FILENO);
        // The files are given to the new user first, since mode 0400 lets only their owner read
        // them. The user id is dropped last, because without root the groups could no longer be
        // changed. Status 99 keeps a failure here apart from the 2 the test expects.
        if (::geteuid() == 0 && (::chown(dir.path().c_str(), 65534, 65534) != 0 ||
                                 ::chown((dir.path() + "/progress.db").c_str(), 65534, 65534) != 0 ||
                                 ::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                                 ::setresuid(65534, 65534, 65534) != 0))
            ::_exit(99);
        // Ten entries, matching the count passed to runApplication. Entry 7 is the data directory,
        // filled in below from a string that lives until the child exits.
        const char* argv[] = {"rampway", "--headless", "--log-level", "off",         "--frames",
                              "1",       "--data-dir", nullptr,       "--store-set", "coins=i:5"};
        std::string data = dir.path();
        argv[7] = data.c_str();
        ::_exit(rw::runApplication(10, argv, {}));
    }
    ::close(fds[1]);
    // The parent has just closed its own write end; with it open, read would never report the end.
    // Reading before waitpid also keeps the child from blocking on a full pipe.
    std::string output;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) output.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::chmod(dir.path().c_str(), 0700);
    // Checked only after the directory is writable again, because a failed assertion returns at
    // once and the files in a read-only directory cannot be removed by an ordinary user.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2) << output;
    EXPECT_NE(output.find("--store-set coins: the saved progress"), std::string::npos) << output;
}
