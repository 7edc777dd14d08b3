// The rampway runner from outside: flags, exit codes, the store flags and the state dump.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "e2e/RunGame.h"
#include "platform/core/DataValue.h"
#include "support/TempDir.h"

using rw::test::GameRun;
using rw::test::runGame;

TEST(RunnerTest, BadFlagsStopWithExitCodeTwoAndSayWhy) {
    struct Case {
        std::vector<std::string> args;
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
    };
    for (const Case& c : cases) {
        rw::test::TempDir dir;
        GameRun run = runGame(dir.path(), "", c.args);
        EXPECT_EQ(run.exitCode, 2) << c.says;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}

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
    EXPECT_EQ(state.find("scene")->asString(), "Splash");
    EXPECT_EQ(state.find("frame")->asInt(), 30);
    EXPECT_EQ(state.find("store")->find("sv_iprefMoneyEarned")->asInt(), 1234);
    EXPECT_EQ(state.find("store")->find("isshareFB")->asString(), "false");
    EXPECT_EQ(state.find("store")->find("sessioncount")->asInt(), 1)
        << "the advert manager counts the launch";
    EXPECT_EQ(state.find("records")->find("StaticVariables")->find("enum_GameState")->asString(), "None");

    // A second launch sees what the first saved.
    run = runGame(dir.path(), "", {"--frames", "5", "--dump-state", dump});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in2(dump);
    std::stringstream ss2;
    ss2 << in2.rdbuf();
    ASSERT_TRUE(rw::DataValue::parseJson(ss2.str(), state, err)) << err;
    EXPECT_EQ(state.find("store")->find("sessioncount")->asInt(), 2);
    EXPECT_EQ(state.find("store")->find("sv_iprefMoneyEarned")->asInt(), 1234);
}

TEST(RunnerTest, ABrokenSceneFileIsRefusedWithItsFileObjectAndField) {
    rw::test::TempDir dir;
    dir.write("assets/scenes/build.json", R"({"scenes": ["Splash"]})");
    dir.write("assets/scenes/Splash.json",
              R"({"objects": [{"name": "Logo", "components": [{"type": "Text", "fontSize": "big"}]}]})");
    GameRun run = runGame(dir.path(), "", {"--assets", dir.path() + "/assets", "--frames", "5"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("assets/scenes/Splash.json: object 'Logo', component 'Text', field 'fontSize'"),
              std::string::npos)
        << run.output;
}
