// The frame-stats summary: percentiles of the recorded frame times, the longest frame, and each
// scene change with the longest frame of those that follow it and of those from the request on.
#include <gtest/gtest.h>

#include "platform/app/FrameStats.h"
#include "platform/core/Engine.h"
#include "support/TempDir.h"

using namespace rw;

namespace {

DataValue emptyScene() {
    DataValue scene = DataValue::object();
    scene.set("objects", DataValue::array());
    return scene;
}

DataValue summaryOf(const FrameStats& stats) {
    DataValue out;
    std::string error;
    EXPECT_TRUE(DataValue::parseJson(stats.toJson(), out, error)) << error;
    return out;
}

double number(const DataValue& v, const char* key) {
    const DataValue* f = v.find(key);
    EXPECT_NE(f, nullptr) << key;
    return f ? f->asFloat() : -1;
}

}  // namespace

TEST(FrameStats, PercentilesMeanAndLongestFrameOfHundredFrames) {
    Engine engine;
    ASSERT_TRUE(engine.scenes().loadSceneFromData("First", emptyScene()));
    FrameStats stats;
    // 1 … 100 ms: nearest-rank p50 is 50, p95 95, p99 99, max 100.
    for (int i = 1; i <= 100; ++i) stats.record(i, engine);
    DataValue s = summaryOf(stats);
    EXPECT_EQ(number(s, "frames"), 100);
    const DataValue& ms = *s.find("frameMs");
    EXPECT_DOUBLE_EQ(number(ms, "p50"), 50);
    EXPECT_DOUBLE_EQ(number(ms, "p95"), 95);
    EXPECT_DOUBLE_EQ(number(ms, "p99"), 99);
    EXPECT_DOUBLE_EQ(number(ms, "max"), 100);
    EXPECT_NEAR(number(s, "meanFps"), 1000.0 / 50.5, 1e-3);
    EXPECT_EQ(number(*s.find("longestFrame"), "frame"), 99);
    EXPECT_EQ(s.find("sceneChanges")->items().size(), 0u);
}

TEST(FrameStats, SceneChangeKeepsTheLongestFrameOfTheFramesThatFollowIt) {
    Engine engine;
    ASSERT_TRUE(engine.scenes().loadSceneFromData("First", emptyScene()));
    FrameStats stats;
    stats.record(500, engine);  // before any change: not part of one
    stats.record(10, engine);
    ASSERT_TRUE(engine.scenes().loadSceneFromData("Second", emptyScene()));
    stats.record(40, engine);  // the frame that activated Second
    stats.record(70, engine);  // its first draw
    for (int i = 0; i < FrameStats::kFramesAfterChange - 1; ++i) stats.record(5, engine);
    stats.record(90, engine);  // too late to belong to the change
    DataValue s = summaryOf(stats);
    const auto& changes = s.find("sceneChanges")->items();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].find("from")->asString(), "First");
    EXPECT_EQ(changes[0].find("to")->asString(), "Second");
    EXPECT_EQ(number(changes[0], "frame"), 2);
    EXPECT_DOUBLE_EQ(number(changes[0], "longestMs"), 70);
    EXPECT_EQ(number(changes[0], "longestFrame"), 3);
    EXPECT_DOUBLE_EQ(number(*s.find("frameMs"), "max"), 500);
}

TEST(FrameStats, SceneChangeKeepsTheLongestFrameFromTheRequestToTheFirstFrameOfTheNewScene) {
    test::TempDir dir;
    dir.write("scenes/First.json", R"({"objects": []})");
    EngineConfig config;
    config.assetsDir = dir.path();
    config.sceneBuildBudgetMs = 1e-9;  // built a step a frame: activation comes frames after the request
    Engine engine(config);
    ASSERT_TRUE(engine.scenes().loadSceneNow("First"));
    FrameStats stats;
    engine.frame(1.0 / 60);
    stats.record(300, engine);  // before the request: not part of the change
    engine.scenes().loadScene("First");
    engine.frame(1.0 / 60);
    stats.record(20, engine);  // the frame that asked
    int frames = 0;
    for (; frames < 20 && engine.scenes().loadCount() == 1; ++frames) {
        engine.frame(1.0 / 60);
        stats.record(frames == 1 ? 60 : 10, engine);  // the first frame of building is the longest
    }
    ASSERT_EQ(engine.scenes().loadCount(), 2);
    ASSERT_GE(frames, 2);
    engine.frame(1.0 / 60);
    stats.record(40, engine);  // the first frame of the new scene
    engine.frame(1.0 / 60);
    stats.record(50, engine);  // after it: only in the 30-frame window
    DataValue s = summaryOf(stats);
    const auto& changes = s.find("sceneChanges")->items();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(number(changes[0], "requestFrame"), 1);
    const DataValue& until = *changes[0].find("untilFirstFrame");
    EXPECT_DOUBLE_EQ(number(until, "ms"), 60);
    EXPECT_EQ(number(until, "frame"), 3);
    EXPECT_DOUBLE_EQ(number(changes[0], "longestMs"), 50);
}
