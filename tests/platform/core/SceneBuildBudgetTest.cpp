// Scenes built across frames within a per-frame budget: the current scene keeps running while the
// next one is made, the new one activates only when whole and is the same as one built at once, a
// background load's progress follows the work, a newer direct load takes the place of one being
// built, and a broken file found half-way is refused without leaving anything behind.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

using namespace rw;

namespace {
std::vector<std::string>* g_notes = nullptr;

// Notes its hooks (with its object's path) and counts the frames it sees.
class BbNote : public Component {
public:
    int mi_value = 0;
    GameObject* mg_other = nullptr;
    int frames = 0;
    void onCreate() override { note("create"); }
    void onStart() override { note("start"); }
    void onFrame() override { ++frames; }
    void onDestroy() override { note("destroy"); }
    void note(const char* hook) {
        if (g_notes) g_notes->push_back(gameObject().path() + "." + hook);
    }
};
}  // namespace

RW_COMPONENT(BbNote) {
    r.field("mi_value", &BbNote::mi_value).field("mg_other", &BbNote::mg_other);
}

namespace {

// A scene of three roots with children, a reference and an inactive part.
const char* kBigScene = R"({"objects": [
    {"name": "A", "components": [{"type": "BbNote", "mi_value": 1, "mg_other": "C/C2"}],
     "children": [{"name": "A1", "components": [{"type": "BbNote", "mi_value": 2}]},
                  {"name": "A2", "children": [{"name": "A21", "components": [{"type": "BbNote"}]}]}]},
    {"name": "B", "active": false, "components": [{"type": "BbNote", "mi_value": 3}]},
    {"name": "C", "children": [{"name": "C1"}, {"name": "C2", "components": [{"type": "BbNote", "mi_value": 4}]},
                               {"name": "C3"}]}]})";

class SceneBuildBudgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("scenes/build.json", R"({"scenes": ["First", "Big", "Second"]})");
        dir.write("scenes/First.json",
                  R"({"objects": [{"name": "Old", "components": [{"type": "BbNote"}]}]})");
        dir.write("scenes/Big.json", kBigScene);
        dir.write("scenes/Second.json",
                  R"({"objects": [{"name": "Only", "components": [{"type": "BbNote"}]}]})");
        dir.write("scenes/Broken.json", R"({"objects": [{"name": "A", "children": [{"name": "A1"}]},
            {"name": "B", "children": [{"name": "B1", "components": [{"type": "BbNote", "mi_nope": 1}]}]}]})");
        config.assetsDir = dir.path();
        g_notes = &notes;
    }
    void TearDown() override { g_notes = nullptr; }

    // An engine at "First", building the next scene one step a frame (a budget too small for more).
    std::unique_ptr<Engine> budgeted() {
        EngineConfig c = config;
        c.sceneBuildBudgetMs = 1e-9;
        auto e = std::make_unique<Engine>(c);
        EXPECT_TRUE(e->scenes().loadBuildList());
        EXPECT_TRUE(e->scenes().loadSceneNow("First"));
        e->frame(1.0 / 60);
        notes.clear();
        return e;
    }
    // Every object of the active scene with its components' values, in hierarchy order.
    static std::vector<std::string> describe(Engine& e) {
        std::vector<std::string> out;
        std::function<void(GameObject&)> walk = [&](GameObject& o) {
            std::string line = o.path() + (o.activeSelf() ? "" : " (inactive)");
            if (auto* n = o.getComponent<BbNote>())
                line += " value " + std::to_string(n->mi_value) +
                        (n->mg_other ? " -> " + n->mg_other->path() : "");
            out.push_back(line);
            for (auto& child : o.children()) walk(*child);
        };
        for (auto& r : e.activeScene().roots()) walk(*r);
        return out;
    }

    test::TempDir dir;
    EngineConfig config;
    std::vector<std::string> notes;
};

TEST_F(SceneBuildBudgetTest, BackgroundLoadBuildsAcrossFramesWhileTheSceneRunsAndActivatesTheSameScene) {
    // The same scene built at once, for comparison.
    std::vector<std::string> atOnce, atOnceHooks;
    {
        Engine e(config);
        ASSERT_TRUE(e.scenes().loadSceneNow("Big"));
        e.frame(1.0 / 60);
        atOnce = describe(e);
        atOnceHooks = notes;
    }
    notes.clear();

    auto e = budgeted();
    auto* old = e->find("Old")->getComponent<BbNote>();
    auto op = e->scenes().loadSceneAsync("Big");
    std::vector<float> progress;
    int frames = 0;
    for (; frames < 100 && e->scenes().activeSceneName() == "First"; ++frames) {
        int oldFrames = old->frames;
        e->frame(1.0 / 60);
        if (e->scenes().activeSceneName() != "First") break;
        EXPECT_EQ(old->frames, oldFrames + 1) << "the current scene goes on while the next is built";
        EXPECT_TRUE(notes.empty()) << "no hook of the scene being built runs before it activates";
        EXPECT_EQ(e->findObjectOfType<BbNote>(true), old) << "objects being built are not found";
        progress.push_back(op->progress());
    }
    EXPECT_EQ(e->scenes().activeSceneName(), "Big");
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    // Read, parse, nine objects one a frame, the references: a frame each, then it activates.
    EXPECT_GE(frames, 11);
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]) << "frame " << i;
    ASSERT_FALSE(progress.empty());
    EXPECT_LT(progress.front(), 0.2f);
    EXPECT_LE(progress.back(), 0.9f);

    e->frame(1.0 / 60);
    EXPECT_EQ(describe(*e), atOnce);
    std::erase(notes, "Old.destroy");
    EXPECT_EQ(notes, atOnceHooks) << "the same hooks in the same order as a scene built at once";
}

TEST_F(SceneBuildBudgetTest, DirectLoadIsBuiltAcrossFramesAndANewerOneTakesItsPlace) {
    auto e = budgeted();
    auto* old = e->find("Old")->getComponent<BbNote>();
    size_t componentsBefore = e->allComponents().size();
    e->scenes().loadScene("Big");
    e->frame(1.0 / 60);
    EXPECT_EQ(e->scenes().activeSceneName(), "First") << "the scene is built first";
    for (int i = 0; i < 5; ++i) e->frame(1.0 / 60);
    EXPECT_EQ(e->scenes().activeSceneName(), "First");
    EXPECT_GT(e->allComponents().size(), componentsBefore) << "part of Big is built";
    EXPECT_GE(old->frames, 6);

    e->scenes().loadScene("Second");  // asked for while Big is being built: Big is dropped
    for (int i = 0; i < 20 && e->scenes().activeSceneName() != "Second"; ++i) e->frame(1.0 / 60);
    EXPECT_EQ(e->scenes().activeSceneName(), "Second");
    e->frame(1.0 / 60);
    EXPECT_EQ(e->findIncludingInactive("A"), nullptr);
    EXPECT_EQ(e->allComponents().size(), componentsBefore) << "nothing of the dropped build is left";
    EXPECT_EQ(notes, (std::vector<std::string>{"Old.destroy", "Only.create", "Only.start"}));
    EXPECT_EQ(e->scenes().loadCount(), 2);
}

TEST_F(SceneBuildBudgetTest, ABrokenObjectFoundHalfWayRefusesTheSceneAndLeavesNothing) {
    auto e = budgeted();
    size_t componentsBefore = e->allComponents().size();
    LogCapture log;
    auto op = e->scenes().loadSceneAsync("Broken");
    for (int i = 0; i < 20 && !op->isDone(); ++i) e->frame(1.0 / 60);
    EXPECT_TRUE(op->isDone());
    EXPECT_LT(op->progress(), 0.9f) << "a refused scene never reads as ready";
    EXPECT_EQ(e->scenes().activeSceneName(), "First");
    EXPECT_NE(e->scenes().lastError().find("assets/scenes/Broken.json"), std::string::npos)
        << e->scenes().lastError();
    EXPECT_NE(e->scenes().lastError().find("B/B1"), std::string::npos) << e->scenes().lastError();
    EXPECT_NE(e->scenes().lastError().find("mi_nope"), std::string::npos) << e->scenes().lastError();
    EXPECT_TRUE(log.contains("refused"));
    e->frame(1.0 / 60);
    EXPECT_EQ(e->allComponents().size(), componentsBefore);
    EXPECT_TRUE(notes.empty());
}

TEST_F(SceneBuildBudgetTest, FilesParsedOnAWorkerGiveTheSameSceneAndTheSameErrors) {
    std::vector<std::string> atOnce;
    {
        Engine e(config);
        ASSERT_TRUE(e.scenes().loadSceneNow("Big"));
        atOnce = describe(e);
    }
    config.parseScenesOnWorker = true;
    auto e = budgeted();
    auto run = [&](std::shared_ptr<AsyncSceneLoad> op) {
        // How many frames the worker takes depends on the machine: frames go on until it is done.
        for (int i = 0; i < 1000000 && !op->isDone(); ++i) e->frame(1.0 / 60);
        return op->isDone();
    };
    ASSERT_TRUE(run(e->scenes().loadSceneAsync("Big")));
    EXPECT_EQ(describe(*e), atOnce);

    dir.write("scenes/Malformed.json", R"({"objects": [ {"name": "A",, } ]})");
    auto bad = e->scenes().loadSceneAsync("Malformed");
    ASSERT_TRUE(run(bad));
    EXPECT_LT(bad->progress(), 0.9f);
    EXPECT_NE(e->scenes().lastError().find("assets/scenes/Malformed.json: line 1, column"), std::string::npos)
        << e->scenes().lastError();
    ASSERT_TRUE(run(e->scenes().loadSceneAsync("Missing")));
    EXPECT_NE(e->scenes().lastError().find("scene \"Missing\" not found"), std::string::npos)
        << e->scenes().lastError();
    EXPECT_EQ(e->scenes().activeSceneName(), "Big");
}

TEST_F(SceneBuildBudgetTest, AnEngineEndingMidBuildThrowsTheHalfBuiltSceneAway) {
    auto e = budgeted();
    auto op = e->scenes().loadSceneAsync("Big");
    for (int i = 0; i < 6; ++i) e->frame(1.0 / 60);
    ASSERT_FALSE(op->isDone());
    e.reset();  // the sanitizers see any dangling component
    EXPECT_EQ(notes, (std::vector<std::string>{"Old.destroy"})) << "no hook runs on the half-built scene";
}

}  // namespace
