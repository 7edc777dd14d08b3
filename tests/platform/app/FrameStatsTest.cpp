// The frame-stats summary: percentiles of the recorded frame times, the longest frame, and each
// scene change with the longest frame of those that follow it.
#include <gtest/gtest.h>

#include "platform/app/FrameStats.h"
#include "platform/core/Engine.h"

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
