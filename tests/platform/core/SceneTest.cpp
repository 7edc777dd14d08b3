// Scene files, loading, surviving objects, background loads, prefabs and every class of data error.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "support/TempDir.h"

using namespace rw;

namespace {
enum class ScMood { Calm, Angry };

// Has a field for each kind of value the scene tests read. The defaults differ from what
// First.json gives "Holder", so a field that was skipped shows up as a wrong value.
class ScData : public Component {
public:
    int mi_count = 3;       ///< a whole number
    float mf_speed = 1.5f;  ///< m/s
    bool mb_on = false;
    std::string label;
    ScMood mood = ScMood::Calm;
    Vector3 mv_offset;
    Color color;
    GameObject* mg_target = nullptr;
    Transform* mt_point = nullptr;
    ScData* script_peer = nullptr;
    std::vector<GameObject*> mg_list;
    std::vector<float> mf_values;
    // Shared by all engines in the process and not reset between tests, so compare it with a count
    // taken earlier, never with a fixed number.
    static int s_creates;
    void onCreate() override {
        ++s_creates;
        createdWithTarget = mg_target != nullptr;
    }
    // Left out of the registered fields: it records what onCreate saw, not something from the
    // file.
    bool createdWithTarget = false;
};
int ScData::s_creates = 0;

// Its values are static and so outlive any one Engine, which is why a new engine has to put them
// back.
struct ScRecord {
    static int sv_level;
    static std::string sv_name;
    static ScMood sv_mood;
};
// These starting values are the ones a new engine must restore; the record test expects exactly 1,
// "start" and Calm.
int ScRecord::sv_level = 1;
std::string ScRecord::sv_name = "start";
ScMood ScRecord::sv_mood = ScMood::Calm;
}  // namespace

// The names are in the order of the enumerators and are the words used in scene files, so "Angry"
// is read as ScMood::Angry.
RW_ENUM_NAMES(ScMood, "Calm", "Angry");
// The strings are the keys a scene file uses. A key that is not listed here is refused, as the
// UnknownField case shows with "mf_sped".
RW_COMPONENT(ScData) {
    r.field("mi_count", &ScData::mi_count)
        .field("mf_speed", &ScData::mf_speed)
        .field("mb_on", &ScData::mb_on)
        .field("label", &ScData::label)
        .field("mood", &ScData::mood)
        .field("mv_offset", &ScData::mv_offset)
        .field("color", &ScData::color)
        .field("mg_target", &ScData::mg_target)
        .field("mt_point", &ScData::mt_point)
        .field("script_peer", &ScData::script_peer)
        .field("mg_list", &ScData::mg_list)
        .field("mf_values", &ScData::mf_values);
}
RW_RECORD(ScRecord) {
    r.field("sv_level", &ScRecord::sv_level)
        .field("sv_name", &ScRecord::sv_name)
        .field("sv_mood", &ScRecord::sv_mood);
}

class SceneTest : public ::testing::Test {
protected:
    // The order in build.json gives the build indexes: First is 0 and Second is 1. "Holder" is
    // listed before "Target", so its references all point to objects further down the file. In the
    // prefab, "Part" is a path from the prefab's own root, not from the scene's.
    void SetUp() override {
        dir.write("scenes/build.json", R"({"scenes": ["First", "Second"]})");
        dir.write("scenes/First.json", R"({"objects": [
            {"name": "Holder", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
             "components": [{"type": "ScData", "mi_count": 7, "mf_speed": 2, "mb_on": true, "label": "hi",
                             "mood": "Angry", "mv_offset": [1, 0, -1], "color": "#FF000080",
                             "mg_target": "Target/Inner", "mt_point": "Target", "script_peer": "Target",
                             "mg_list": ["Target", "Target/Inner"], "mf_values": [0.5, 1]}]},
            {"name": "Target", "tag": "Player", "layer": 8,
             "components": [{"type": "ScData", "enabled": false}],
             "children": [{"name": "Inner", "active": false}]}]})");
        dir.write("scenes/Second.json", R"({"objects": [{"name": "Only"}]})");
        dir.write("prefabs/Thing.json",
                  R"({"name": "Thing", "components": [{"type": "ScData", "mg_target": "Part"}],
            "children": [{"name": "Part", "components": [{"type": "ScData", "mi_count": 1}]}]})");
        config.assetsDir = dir.path();
    }
    test::TempDir dir;
    EngineConfig config;
};

TEST_F(SceneTest, FieldsOfEveryKindAreReadFromTheSceneFile) {
    Engine e(config);
    ASSERT_TRUE(e.scenes().loadBuildList());
    std::string err;
    ASSERT_TRUE(e.scenes().loadSceneNow("First", &err)) << err;
    EXPECT_EQ(e.scenes().activeSceneName(), "First");
    // "First" is the first entry of build.json.
    EXPECT_EQ(e.scenes().activeSceneBuildIndex(), 0);
    GameObject* holder = e.find("Holder");
    ASSERT_NE(holder, nullptr);
    auto* d = holder->getComponent<ScData>();
    GameObject* target = e.find("Target");
    EXPECT_EQ(d->mi_count, 7);
    EXPECT_FLOAT_EQ(d->mf_speed, 2.0f);
    EXPECT_TRUE(d->mb_on);
    EXPECT_EQ(d->label, "hi");
    EXPECT_EQ(d->mood, ScMood::Angry);
    EXPECT_EQ(d->mv_offset, (Vector3{1, 0, -1}));
    // The last two digits of "#FF000080" are the alpha: hex 80 is 128, and 128 / 255 is about
    // 0.502.
    EXPECT_NEAR(d->color.a, 128 / 255.0f, 1e-6);
    // "Inner" is inactive, so it is looked up with the call that includes inactive objects; the
    // reference must reach it all the same.
    EXPECT_EQ(d->mg_target, e.findIncludingInactive("Target/Inner"));
    EXPECT_TRUE(d->createdWithTarget) << "references are resolved before onCreate";
    // The type of the field decides what a path gives: "Target" becomes its transform here, its
    // ScData component for script_peer and the object itself in mg_list.
    EXPECT_EQ(d->mt_point, &target->transform());
    EXPECT_EQ(d->script_peer, target->getComponent<ScData>());
    ASSERT_EQ(d->mg_list.size(), 2u);
    EXPECT_EQ(d->mg_list[1], e.findIncludingInactive("Target/Inner"));
    EXPECT_EQ(d->mf_values, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_FALSE(target->getComponent<ScData>()->enabled());
    EXPECT_EQ(target->tag(), "Player");
    EXPECT_EQ(target->layer(), 8);
    EXPECT_NEAR(holder->transform().eulerAngles().y, 90, 1e-3);
    // A single number for the scale applies to all three axes.
    EXPECT_EQ(holder->transform().localScale(), (Vector3{2, 2, 2}));
    EXPECT_FALSE(e.findIncludingInactive("Target/Inner")->activeSelf());
}

// Covers a load by index and a reload, both asked for first and carried out by the next frame,
// with one object kept across them.
TEST_F(SceneTest, LoadsReplaceAtTheEndOfTheFrameAndSurvivorsKeepLiving) {
    Engine e(config);
    ASSERT_TRUE(e.scenes().loadBuildList());
    ASSERT_TRUE(e.scenes().loadSceneNow("First"));
    GameObject* keeper = e.createObject("Keeper");
    // Without this "Keeper" would go away with the scene, as "Holder" does.
    e.dontDestroyOnLoad(keeper);
    e.scenes().loadScene(1);
    EXPECT_EQ(e.scenes().activeSceneName(), "First") << "a load waits for the end of the frame";
    e.frame(1.0 / 60);
    EXPECT_EQ(e.scenes().activeSceneName(), "Second");
    EXPECT_EQ(e.scenes().activeSceneBuildIndex(), 1);
    EXPECT_EQ(e.find("Holder"), nullptr);
    EXPECT_EQ(e.find("Keeper"), keeper);
    // The new name exists only in memory, so finding "Only" again after the reload proves the
    // object was made anew from the file.
    e.find("Only")->setName("Renamed");
    e.scenes().reloadScene();
    e.frame(1.0 / 60);
    EXPECT_NE(e.find("Only"), nullptr) << "a reload builds the scene afresh";
    // One each for loadSceneNow, loadScene and reloadScene.
    EXPECT_EQ(e.scenes().loadCount(), 3);
}

// A load held back climbs to 0.9 and stays there; the last tenth comes with activation.
TEST_F(SceneTest, BackgroundLoadReportsProgressAndWaitsForActivation) {
    Engine e(config);
    ASSERT_TRUE(e.scenes().loadBuildList());
    ASSERT_TRUE(e.scenes().loadSceneNow("First"));
    auto op = e.scenes().loadSceneAsync("Second");
    // Set before any frame runs, so the scene cannot activate during the six frames below.
    op->allowSceneActivation = false;
    std::vector<float> seen;
    // Six frames are enough for this small scene to be ready. The first must already show some
    // progress without reaching 0.9, and the last must sit exactly at 0.9.
    for (int i = 0; i < 6; ++i) {
        e.frame(1.0 / 60);
        seen.push_back(op->progress());
    }
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
    EXPECT_GT(seen[0], 0.0f);
    EXPECT_LT(seen[0], 0.9f);
    EXPECT_FLOAT_EQ(seen.back(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(e.scenes().activeSceneName(), "First");
    op->allowSceneActivation = true;
    e.frame(1.0 / 60);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(e.scenes().activeSceneName(), "Second");
}

// Makes the same prefab twice, from a scene file with overrides and from code without them, to
// show that neither instance affects the other. An override's path starts at the prefab's root,
// and an empty path means the root itself.
TEST_F(SceneTest, PrefabsInstantiateWithOverridesAndInternalReferences) {
    dir.write("scenes/WithPrefab.json", R"({"objects": [
        {"prefab": "Thing", "name": "Thing A", "position": [5, 0, 0],
         "overrides": [{"path": "Part", "type": "ScData", "fields": {"mi_count": 42}},
                       {"path": "", "type": "ScData", "fields": {"label": "root"}}]}]})");
    Engine e(config);
    std::string err;
    ASSERT_TRUE(e.scenes().loadSceneNow("WithPrefab", &err)) << err;
    GameObject* a = e.find("Thing A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->transform().position(), (Vector3{5, 0, 0}));
    EXPECT_EQ(a->findChild("Part")->getComponent<ScData>()->mi_count, 42);
    EXPECT_EQ(a->getComponent<ScData>()->label, "root");
    // The root was renamed to "Thing A", yet "Part" still resolves, because the path is taken from
    // the instance's root and does not contain its name.
    EXPECT_EQ(a->getComponent<ScData>()->mg_target, a->findChild("Part"));

    GameObject* b = e.resources().instantiate("Thing", Vector3{0, 3, 0}, Quaternion::identity());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getComponent<ScData>()->mg_target, b->findChild("Part"))
        << "each instance refers to its own parts";
    // 1 is the prefab file's value; 42 here would mean that the override on "Thing A" had changed
    // the prefab itself.
    EXPECT_EQ(b->findChild("Part")->getComponent<ScData>()->mi_count, 1);
    EXPECT_EQ(b->transform().position(), (Vector3{0, 3, 0}));

    // Has to exist before the call below, whose message it must catch.
    LogCapture log;
    EXPECT_EQ(e.resources().instantiate("PlayerCar_99"), nullptr);
    EXPECT_TRUE(log.contains("PlayerCar_99"));
}

// Each case starts a new engine with "Second" running, tries to load one broken file, and checks
// that the error is precise and that the running scene is untouched.
TEST_F(SceneTest, EveryClassOfDataErrorRefusesTheSceneAndNamesWhere) {
    // The name is also the file name of the scene, which lets the loop check that the error names
    // the file. Of the number cases, 4294967296 is 2^32 and would wrap to 0 in 32 bits, 2.4e108
    // does not fit a 64-bit integer either, and 1e39 is above the largest float, about 3.4e38.
    struct Case {
        const char* name;
        const char* text;
        const char* mustMention;
    } cases[] = {
        {"Malformed", R"({"objects": [ {"name": "A",, } ]})", "line 1, column"},
        {"UnknownType", R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})",
         "NoSuchThing"},
        {"UnknownField", R"({"objects": [{"name": "A", "components": [{"type": "ScData", "mf_sped": 1}]}]})",
         "object 'A', component 'ScData': unknown field 'mf_sped'"},
        {"WrongType", R"({"objects": [{"name": "A", "components": [{"type": "ScData", "mi_count": "x"}]}]})",
         "field 'mi_count': expected a whole number"},
        {"IntOutOfRange",
         R"({"objects": [{"name": "A", "components": [{"type": "ScData", "mi_count": 4294967296}]}]})",
         "field 'mi_count': expected a whole number from -2147483648 to 2147483647"},
        {"HugeWholeNumber",
         R"({"objects": [{"name": "A", "components": [{"type": "ScData", "mi_count": 2.4e108}]}]})",
         "field 'mi_count': expected a whole number from"},
        {"FloatOutOfRange",
         R"({"objects": [{"name": "A", "components": [{"type": "ScData", "mf_speed": 1e39}]}]})",
         "field 'mf_speed': expected a number within a float's range"},
        {"BadEnum", R"({"objects": [{"name": "A", "components": [{"type": "ScData", "mood": "Happy"}]}]})",
         "unknown value \"Happy\""},
        {"Unresolved",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "ScData", "mg_target": "A/Nope"}]}]}]})",
         "object 'A/B', component 'ScData', field 'mg_target': no object at path 'A/Nope'"},
        {"WrongComponentRef",
         R"({"objects": [{"name": "A", "components": [{"type": "ScData", "script_peer": "B"}]}, {"name": "B"}]})",
         "has no ScData component"},
        {"UnknownKey", R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})", "unknown key \"positon\""},
        {"MissingPrefab", R"({"objects": [{"prefab": "Nope"}]})", "no prefab named \"Nope\""},
        {"BadOverride",
         R"({"objects": [{"prefab": "Thing", "overrides": [{"path": "Zzz", "type": "ScData"}]}]})",
         "override path 'Zzz'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write(std::string("scenes/") + c.name + ".json", c.text);
        Engine e(config);
        ASSERT_TRUE(e.scenes().loadSceneNow("Second"));
        // Taken after "Second" is loaded, so that any later rise can only come from the refused
        // scene.
        int createsBefore = ScData::s_creates;
        std::string err;
        // The error must hold both the words of the case and the scene's name, so a failure for
        // some other reason does not pass.
        EXPECT_FALSE(e.scenes().loadSceneNow(c.name, &err));
        EXPECT_NE(err.find(c.mustMention), std::string::npos) << err;
        EXPECT_NE(err.find(c.name), std::string::npos) << "the error names the file: " << err;
        EXPECT_EQ(e.scenes().activeSceneName(), "Second") << "the current scene stays";
        EXPECT_NE(e.find("Only"), nullptr);
        EXPECT_EQ(ScData::s_creates, createsBefore) << "nothing of a refused scene runs";
        EXPECT_TRUE(e.scenes().hadLoadError());
        e.frame(1.0 / 60);  // nothing of the half-built scene may be left for the frame to touch
        EXPECT_NE(e.find("Only"), nullptr);
    }
}

// Changes the record in one engine, one value through its field and one directly, then checks that
// a second engine starts from the original values.
TEST_F(SceneTest, RecordsAreReadAndWrittenByNameAndResetByANewEngine) {
    {
        Engine e(config);
        const TypeInfo* rec = Registry::find("ScRecord");
        ASSERT_NE(rec, nullptr);
        ASSERT_TRUE(rec->isRecord);
        const FieldInfo* f = rec->findField("sv_mood");
        ASSERT_NE(f, nullptr);
        // Reading a field needs a context for looking up objects. sv_mood is an enum and refers to
        // none, so the lookup does nothing.
        struct NoRefs : FieldContext {
            void resolveObject(const std::string&, std::function<std::string(GameObject*)>) override {}
        } ctx;
        // The object is null because a record's fields are static and belong to no instance. An
        // empty string returned means the value was accepted.
        EXPECT_EQ(f->read(nullptr, DataValue("Angry"), ctx), "");
        EXPECT_EQ(ScRecord::sv_mood, ScMood::Angry);
        // Set directly and not through the field, so the dump has to take the current value of the
        // static.
        ScRecord::sv_level = 9;
        DataValue dump = Registry::dumpRecords();
        EXPECT_EQ(dump.find("ScRecord")->find("sv_mood")->asString(), "Angry");
        EXPECT_EQ(dump.find("ScRecord")->find("sv_level")->asInt(), 9);
    }
    // The first engine is gone by now, but the statics still hold 9 and Angry until this one is
    // made.
    Engine fresh(config);
    EXPECT_EQ(ScRecord::sv_level, 1);
    EXPECT_EQ(ScRecord::sv_mood, ScMood::Calm);
    EXPECT_EQ(ScRecord::sv_name, "start");
}
