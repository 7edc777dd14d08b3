// Objects whose content comes from another scene file: built with the scene when active, otherwise on
// first activation (a theme's scene builds only the level played), and refused clearly when wrong.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "support/TempDir.h"

using namespace rw;

namespace {
// Sits on the level object itself, with one reference into the level and one out to the including
// scene, so a test can tell whether both directions resolve.
class IncData : public Component {
public:
    GameObject* mg_target = nullptr;
    GameObject* mg_outside = nullptr;
    // Not registered as a field, so a scene file cannot set it; it changes only in onCreate.
    bool createdWithTarget = false;
    // Notes whether the reference was already there at this moment. Looking at mg_target after the
    // load could not tell a reference set before onCreate from one set after it.
    void onCreate() override { createdWithTarget = mg_target != nullptr; }
};
}  // namespace

RW_COMPONENT(IncData) {
    r.field("mg_target", &IncData::mg_target).field("mg_outside", &IncData::mg_outside);
}

namespace {
// The top level of an included file has components and children but no name: they go onto the
// object that includes it. Paths start at the root of the including scene, hence "Levels/L2/Start"
// and not "Start". The same text serves L1 and L2, but its reference only fits L2, so a test that
// builds L1 has to give it other content.
constexpr const char* kLevel = R"({"comment": "generated",
    "components": [{"type": "IncData", "mg_target": "Levels/L2/Start", "mg_outside": "Managers"}],
    "children": [{"name": "Start", "position": [0, 5, 0]}]})";

class SceneIncludeTest : public ::testing::Test {
protected:
    // Theme.json is not written here, so each test must write it before it loads "Theme".
    void SetUp() override {
        dir.write("scenes/build.json", R"({"scenes": ["Theme"]})");
        dir.write("scenes/Theme/L1.json", kLevel);
        dir.write("scenes/Theme/L2.json", kLevel);
        config.assetsDir = dir.path();
    }
    // Takes the inside of the children array: objects separated by commas, without the brackets.
    // "Managers" is put in each time as the object outside the levels that kLevel refers to.
    void writeTheme(const std::string& levels) {
        dir.write("scenes/Theme.json",
                  R"({"objects": [{"name": "Managers"}, {"name": "Levels", "children": [)" + levels + "]}]}");
    }
    test::TempDir dir;
    EngineConfig config;
};
}  // namespace

// Activates one of two inactive includes and checks that its content appears, complete with
// references, while the other stays empty.
TEST_F(SceneIncludeTest, AnInactiveIncludeIsBuiltOnlyWhenFirstActivated) {
    writeTheme(R"({"name": "L1", "active": false, "include": "Theme/L1"},
                  {"name": "L2", "active": false, "include": "Theme/L2"})");
    Engine e(config);
    std::string err;
    ASSERT_TRUE(e.scenes().loadSceneNow("Theme", &err)) << err;
    GameObject* l2 = e.findIncludingInactive("Levels/L2");
    ASSERT_NE(l2, nullptr);
    EXPECT_TRUE(l2->children().empty()) << "nothing of a level is built before it is played";
    EXPECT_EQ(l2->getComponent<IncData>(), nullptr);
    EXPECT_EQ(l2->pendingInclude(), "Theme/L2");

    // The content is made inside this call: the lines below look at it without running a frame.
    l2->setActive(true);
    auto* data = l2->getComponent<IncData>();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->mg_target, e.findIncludingInactive("Levels/L2/Start"));
    EXPECT_TRUE(data->createdWithTarget) << "references resolve before the content starts";
    EXPECT_EQ(data->mg_outside, e.find("Managers")) << "paths reach the including scene";
    EXPECT_TRUE(e.findIncludingInactive("Levels/L2/Start")->activeInHierarchy());
    EXPECT_EQ(l2->pendingInclude(), "");
    EXPECT_TRUE(e.findIncludingInactive("Levels/L1")->children().empty()) << "the other level stays unbuilt";

    // Switched off and on again, the content is not built twice.
    l2->setActive(false);
    // A second build would add another "Start" and give two children instead of one.
    l2->setActive(true);
    EXPECT_EQ(l2->children().size(), 1u);
}

// "Managers" comes before "Levels" in the file, so its reference names an object that is listed
// later and lives in another file. It can only resolve once the include has been built. L2 gets
// content without IncData here, leaving the one on "Managers" as the only one.
TEST_F(SceneIncludeTest, AnActiveIncludeIsBuiltWithTheScene) {
    dir.write("scenes/Theme/L2.json", R"({"children": [{"name": "Start"}]})");
    dir.write("scenes/Theme.json", R"({"objects": [{"name": "Managers", "components": [
        {"type": "IncData", "mg_target": "Levels/L2/Start"}]},
        {"name": "Levels", "children": [{"name": "L2", "include": "Theme/L2"}]}]})");
    Engine e(config);
    std::string err;
    ASSERT_TRUE(e.scenes().loadSceneNow("Theme", &err)) << err;
    auto* data = e.find("Managers")->getComponent<IncData>();
    EXPECT_EQ(data->mg_target, e.find("Levels/L2/Start")) << "the scene may refer into an active include";
}

// One bad include and the point at which it is refused. With sceneRefused false no error text is
// checked, so errorWords stays empty in those cases.
struct BadInclude {
    const char* name;
    const char* levels;      // the Levels children of the theme
    const char* l1;          // content of Theme/L1.json ("" keeps the good one)
    bool sceneRefused;       // refused at load; otherwise on activation (the object stays empty)
    const char* errorWords;  // in the error
};

class SceneIncludeErrorTest : public SceneIncludeTest, public ::testing::WithParamInterface<BadInclude> {};

// A bad include that is active fails the whole load with an error; an inactive one lets the scene
// load and fails when switched on.
TEST_P(SceneIncludeErrorTest, IsRefusedNamingWhatAndWhere) {
    const BadInclude& c = GetParam();
    if (*c.l1) dir.write("scenes/Theme/L1.json", c.l1);
    writeTheme(c.levels);
    Engine e(config);
    std::string err;
    bool loaded = e.scenes().loadSceneNow("Theme", &err);
    if (c.sceneRefused) {
        EXPECT_FALSE(loaded);
        EXPECT_NE(err.find(c.errorWords), std::string::npos) << err;
        EXPECT_NE(err.find("Levels/L1"), std::string::npos) << "names the object: " << err;
        // The scene was refused, so there is no "Levels/L1" to switch on.
        return;
    }
    ASSERT_TRUE(loaded) << err;
    GameObject* l1 = e.findIncludingInactive("Levels/L1");
    // Activation hands back no error here, so the refusal is judged by what is left on the object,
    // which itself still becomes active.
    l1->setActive(true);
    EXPECT_TRUE(l1->activeInHierarchy());
    // This matters most for BadReferenceOnActivation: its file is well formed and lists a
    // component and a child, and only the path "Levels/L1/Gone" fails, so neither of the two may
    // remain.
    EXPECT_TRUE(l1->children().empty()) << "a refused include leaves nothing half-built";
    EXPECT_EQ(l1->getComponent<IncData>(), nullptr);
}

// The first four cases are active includes refused at load, the last two inactive ones refused on
// activation. In IncludesItself, L1 includes Theme/L1, whose child "Again" includes Theme/L1 once
// more, which would never end if built. In UnknownKey, "position" is a key for objects, not for
// the top level of an included file.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneIncludeErrorTest,
    ::testing::Values(
        BadInclude{"PathOutsideTheScenes", R"({"name": "L1", "include": "../../secret"})", "", true,
                   "must name a scene file"},
        BadInclude{"MissingFileWhenActive", R"({"name": "L1", "include": "Theme/Nowhere"})", "", true,
                   "not found"},
        BadInclude{"IncludesItself", R"({"name": "L1", "include": "Theme/L1"})",
                   R"({"children": [{"name": "Again", "include": "Theme/L1"}]})", true, "includes itself"},
        BadInclude{"UnknownKey", R"({"name": "L1", "include": "Theme/L1"})", R"({"position": [0, 1, 0]})",
                   true, "unknown key"},
        BadInclude{"MissingFileOnActivation",
                   R"({"name": "L1", "active": false, "include": "Theme/Nowhere"})", "", false, ""},
        BadInclude{"BadReferenceOnActivation", R"({"name": "L1", "active": false, "include": "Theme/L1"})",
                   R"({"components": [{"type": "IncData", "mg_target": "Levels/L1/Gone"}],
                       "children": [{"name": "Start"}]})",
                   false, ""}),
    [](const ::testing::TestParamInfo<BadInclude>& info) { return std::string(info.param.name); });
