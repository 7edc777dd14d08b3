// Content included ahead: a scene made across frames makes the content of the object one of its
// components will switch on (a theme's chosen level) before the scene activates. It is the same as
// content made on first activation, with the same hooks in the same order; a choice changed during the
// load makes the new choice and puts the old one back as it was; what cannot be made ahead is left to
// the first activation, which behaves as it always has.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "support/TempDir.h"

using namespace rw;

namespace {
std::vector<std::string>* g_hooks = nullptr;
int g_choice = 1;

// Notes its hooks with its object's path.
class AhNote : public Component {
public:
    GameObject* mg_ref = nullptr;
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void note(const char* hook) {
        if (g_hooks) g_hooks->push_back(gameObject().path() + "." + hook);
    }
};

// Switches on the level of g_choice when enabled, as a theme's level manager does.
class AhChooser : public Component {
public:
    std::vector<GameObject*> mg_levels;
    bool mb_spawnMarker = false;  ///< makes "Marker" at the scene root before switching the level on
    GameObject* chosen() const {
        int i = g_choice - 1;
        return i >= 0 && i < static_cast<int>(mg_levels.size()) ? mg_levels[static_cast<size_t>(i)] : nullptr;
    }
    GameObject* includeToBuildAhead() override { return chosen(); }
    void onEnable() override {
        if (mb_spawnMarker) engine().createObject("Marker");
        if (GameObject* level = chosen()) level->setActive(true);
    }
};

// In the scene being left: sets the choice in its onFrame when asked to (after the loader's step of
// the frame, before the frame's end activates the next scene).
int g_switchTo = 0;
class AhSwitcher : public Component {
public:
    void onFrame() override {
        if (g_switchTo) g_choice = std::exchange(g_switchTo, 0);
    }
};
}  // namespace

RW_COMPONENT(AhSwitcher) {}
RW_COMPONENT(AhNote) {
    r.field("mg_ref", &AhNote::mg_ref);
}
RW_COMPONENT(AhChooser) {
    r.field("mg_levels", &AhChooser::mg_levels).field("mb_spawnMarker", &AhChooser::mb_spawnMarker);
}

namespace {

// A level: a component on the level object referring into the level and out of it, and enough
// objects that making it takes several frames one step a frame.
std::string levelFile(const std::string& level, const std::string& outside = "Managers") {
    return R"({"comment": "generated",
        "components": [{"type": "AhNote", "mg_ref": ")" +
           outside + R"("}],
        "children": [{"name": "Start", "position": [0, 5, 0],
                      "components": [{"type": "AhNote", "mg_ref": "Levels/)" +
           level + R"(/Goal"}]},
                     {"name": "Road", "children": [{"name": "Piece1"}, {"name": "Piece2",
                        "components": [{"type": "AhNote"}]}]},
                     {"name": "Goal", "position": [0, 0, 100], "components": [{"type": "AhNote"}]}]})";
}

class SceneIncludeAheadTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("scenes/build.json", R"({"scenes": ["First", "Theme"]})");
        dir.write("scenes/First.json",
                  R"({"objects": [{"name": "Old", "components": [{"type": "AhSwitcher"}]}]})");
        writeTheme(false);
        dir.write("scenes/Theme/L1.json", levelFile("L1"));
        dir.write("scenes/Theme/L2.json", levelFile("L2"));
        dir.write("scenes/Theme/L3.json", levelFile("L3"));
        config.assetsDir = dir.path();
        g_hooks = &hooks;
        g_choice = 1;
        g_switchTo = 0;
    }
    void TearDown() override { g_hooks = nullptr; }
    void writeTheme(bool spawnMarker) {
        dir.write("scenes/Theme.json", std::string(R"({"objects": [
            {"name": "Levels", "children": [
                {"name": "L1", "active": false, "include": "Theme/L1"},
                {"name": "L2", "active": false, "include": "Theme/L2"},
                {"name": "L3", "active": false, "include": "Theme/L3"}]},
            {"name": "Managers", "components": [{"type": "AhChooser", "mb_spawnMarker": )") +
                                           (spawnMarker ? "true" : "false") + R"(,
                "mg_levels": ["Levels/L1", "Levels/L2", "Levels/L3"]}]}]})");
    }

    // The scene made at once (no budget) for the current choice: its objects, the hooks up to its
    // first frame and its components.
    struct Made {
        std::vector<std::string> objects, hooks;
        size_t components = 0;
    };
    Made madeOnActivation() {
        hooks.clear();
        Engine e(config);
        EXPECT_TRUE(e.scenes().loadSceneNow("Theme"));
        e.frame(1.0 / 60);
        Made made{describe(e), hooks, e.allComponents().size()};
        hooks.clear();
        return made;
    }
    // An engine at "First", making the next scene one step a frame.
    std::unique_ptr<Engine> budgeted(bool worker = false) {
        EngineConfig c = config;
        c.sceneBuildBudgetMs = 1e-9;
        c.parseScenesOnWorker = worker;
        auto e = std::make_unique<Engine>(c);
        EXPECT_TRUE(e->scenes().loadBuildList());
        EXPECT_TRUE(e->scenes().loadSceneNow("First"));
        e->frame(1.0 / 60);
        hooks.clear();
        return e;
    }
    // Frames until the load is ready (waiting at 0.9 with activation held back) or done.
    static void runUntilReady(Engine& e, const AsyncSceneLoad& op) {
        for (int i = 0; i < 1000000 && !op.isDone() && op.progress() < 0.9f; ++i) e.frame(1.0 / 60);
    }
    // Every object of the active scene: path, active flag, position, pending include, references.
    static std::vector<std::string> describe(Engine& e) {
        std::vector<std::string> out;
        std::function<void(GameObject&)> walk = [&](GameObject& o) {
            std::string line = o.path() + (o.activeSelf() ? "" : " (inactive)") + " z " +
                               std::to_string(o.transform().position().z) + " components " +
                               std::to_string(o.components().size());
            if (!o.pendingInclude().empty()) line += " includes " + o.pendingInclude();
            if (auto* n = o.getComponent<AhNote>())
                line += n->mg_ref ? " -> " + n->mg_ref->path() : " -> none";
            out.push_back(line);
            for (auto& child : o.children()) walk(*child);
        };
        for (auto& r : e.activeScene().roots()) walk(*r);
        return out;
    }

    test::TempDir dir;
    EngineConfig config;
    std::vector<std::string> hooks;
};

class SceneIncludeAheadWorkerTest : public SceneIncludeAheadTest,
                                    public ::testing::WithParamInterface<bool> {};

TEST_P(SceneIncludeAheadWorkerTest, TheChosenContentIsMadeBeforeActivationAndMatchesContentMadeThen) {
    g_choice = 2;
    const Made reference = madeOnActivation();

    auto e = budgeted(GetParam());
    size_t componentsBefore = e->allComponents().size();
    auto op = e->scenes().loadSceneAsync("Theme");
    op->allowSceneActivation = false;
    runUntilReady(*e, *op);
    ASSERT_FALSE(op->isDone());
    EXPECT_EQ(e->scenes().activeSceneName(), "First");
    EXPECT_TRUE(hooks.empty()) << "no hook of the scene being made runs before it activates";
    EXPECT_EQ(e->allComponents().size() - componentsBefore, reference.components)
        << "the scene and level 2's content are made";

    // Broken now, the level's file is no longer read: its content was made ahead.
    dir.write("scenes/Theme/L2.json", R"({"children": [ oops ]})");
    LogCapture log;
    op->allowSceneActivation = true;
    e->frame(1.0 / 60);
    ASSERT_EQ(e->scenes().activeSceneName(), "Theme");
    e->frame(1.0 / 60);
    EXPECT_FALSE(log.contains("refused")) << "nothing was read on activation";
    EXPECT_EQ(describe(*e), reference.objects);
    EXPECT_EQ(hooks, reference.hooks) << "the same hooks in the same order as content made on activation";
    EXPECT_TRUE(e->findIncludingInactive("Levels/L2/Start")->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Parsing, SceneIncludeAheadWorkerTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("OnAWorker") : std::string("InTheFrame");
                         });

// When the choice changes from 1 to 3: while the first choice's content is being made, once it is
// made and the load waits for activation, or in the frame that activates the scene, after the
// loader's step (level 3 is then made on activation).
enum class ChangeAt { WhileMaking, WhileWaiting, JustBeforeActivation };
struct ChangeCase {
    const char* name;
    ChangeAt when;
};

class SceneIncludeAheadChangeTest : public SceneIncludeAheadTest,
                                    public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(SceneIncludeAheadChangeTest, AChoiceChangedDuringTheLoadShowsTheNewChoiceAndLeavesTheOldUnmade) {
    g_choice = 3;
    const Made reference = madeOnActivation();

    g_choice = 1;
    auto e = budgeted();
    auto op = e->scenes().loadSceneAsync("Theme");
    op->allowSceneActivation = false;
    if (GetParam().when == ChangeAt::WhileMaking) {
        // Into the part of the bar kept for the level's content, not at its end.
        for (int i = 0; i < 1000 && op->progress() < 0.9f * 0.85f; ++i) e->frame(1.0 / 60);
        ASSERT_LT(op->progress(), 0.9f);
        g_choice = 3;
        runUntilReady(*e, *op);
    } else if (GetParam().when == ChangeAt::WhileWaiting) {
        runUntilReady(*e, *op);
        g_choice = 3;
        e->frame(1.0 / 60);  // the load sees the change and makes level 3 instead
        EXPECT_LT(op->progress(), 0.9f);
        runUntilReady(*e, *op);
    } else {
        runUntilReady(*e, *op);
        g_switchTo = 3;  // in the frame that activates the scene, after the loader's step
    }
    EXPECT_EQ(e->scenes().activeSceneName(), "First");
    op->allowSceneActivation = true;
    for (int i = 0; i < 100 && e->scenes().activeSceneName() != "Theme"; ++i) e->frame(1.0 / 60);
    ASSERT_EQ(e->scenes().activeSceneName(), "Theme");
    e->frame(1.0 / 60);
    EXPECT_EQ(describe(*e), reference.objects) << "level 3 shown, level 1 with its include still to make";
    EXPECT_EQ(hooks, reference.hooks);
    EXPECT_EQ(e->findIncludingInactive("Levels/L1")->pendingInclude(), "Theme/L1");
    EXPECT_EQ(e->allComponents().size(), reference.components) << "nothing made for level 1 is left";
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneIncludeAheadChangeTest,
                         ::testing::Values(ChangeCase{"WhileMaking", ChangeAt::WhileMaking},
                                           ChangeCase{"WhileWaiting", ChangeAt::WhileWaiting},
                                           ChangeCase{"JustBeforeActivation",
                                                      ChangeAt::JustBeforeActivation}),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

// A load dropped while the level's content is being made leaves nothing behind, and runs no hook of
// it: a newer load taking its place, or the engine going away.
TEST_F(SceneIncludeAheadTest, ALoadDroppedWhileMakingContentAheadLeavesNothing) {
    for (bool engineEnds : {false, true}) {
        SCOPED_TRACE(engineEnds ? "the engine ends" : "a newer load");
        auto e = budgeted();
        size_t componentsBefore = e->allComponents().size();
        e->scenes().loadScene("Theme");
        for (int i = 0; i < 1000 && e->allComponents().size() < componentsBefore + 9; ++i) e->frame(1.0 / 60);
        ASSERT_EQ(e->scenes().activeSceneName(), "First");
        ASSERT_GE(e->allComponents().size(), componentsBefore + 9) << "part of level 1 is made";
        if (engineEnds) {
            e.reset();  // the sanitizers see any dangling object or component
        } else {
            e->scenes().loadScene("First");
            for (int i = 0; i < 10; ++i) e->frame(1.0 / 60);
            EXPECT_EQ(e->allComponents().size(), componentsBefore);
        }
        EXPECT_TRUE(hooks.empty());
    }
}

// Content that cannot be made ahead: its first activation makes it (or reports it) as it always has.
struct FallbackCase {
    const char* name;
    bool spawnMarker;
    std::string level2;  // the file of level 2 ("" for none)
    const char* logged;  // what the activation logs ("" for nothing)
};

class SceneIncludeAheadFallbackTest : public SceneIncludeAheadTest,
                                      public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(SceneIncludeAheadFallbackTest, IsLeftToTheFirstActivation) {
    const FallbackCase& c = GetParam();
    writeTheme(c.spawnMarker);
    if (c.level2.empty())
        std::remove((dir.path() + "/scenes/Theme/L2.json").c_str());
    else
        dir.write("scenes/Theme/L2.json", c.level2);
    g_choice = 2;
    auto expectLogged = [&](const LogCapture& log) {
        if (*c.logged)
            EXPECT_TRUE(log.contains(c.logged));
        else
            EXPECT_FALSE(log.contains("refused"));
    };
    Made reference;
    {
        LogCapture log;
        reference = madeOnActivation();
        expectLogged(log);
    }

    auto e = budgeted();
    LogCapture log;
    auto op = e->scenes().loadSceneAsync("Theme");
    for (int i = 0; i < 1000 && e->scenes().activeSceneName() != "Theme"; ++i) e->frame(1.0 / 60);
    ASSERT_EQ(e->scenes().activeSceneName(), "Theme");
    EXPECT_FALSE(e->scenes().hadLoadError()) << "the scene itself loads";
    e->frame(1.0 / 60);
    expectLogged(log);
    EXPECT_EQ(describe(*e), reference.objects);
    EXPECT_EQ(hooks, reference.hooks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneIncludeAheadFallbackTest,
    ::testing::Values(
        FallbackCase{"MissingFile", false, "", "include refused"},
        FallbackCase{"BrokenObject", false,
                     R"({"children": [{"name": "A", "components": [{"type": "AhNote", "mi_nope": 1}]}]})",
                     "mi_nope"},
        // "Marker" only exists once the scene runs (made by a hook): resolved then.
        FallbackCase{"PathMadeAtStart", true, levelFile("L2", "Marker"), ""}),
    [](const ::testing::TestParamInfo<FallbackCase>& info) { return info.param.name; });

}  // namespace
