// The committed assets against the registry: every scene of assets/scenes and every prefab of
// assets/prefabs loads, every entry of the build list has its scene file, and every registered field
// of every component type reads back from scene data what was written into it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/DataValue.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"

using namespace rw;
namespace fs = std::filesystem;

namespace {

fs::path assets() {
    return fs::path(EngineConfig{}.assetsDir);
}

/// The names (file names without .json) of the JSON files in assets/<folder>, sorted.
std::vector<std::string> assetNames(const char* folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(assets() / folder))
        if (entry.path().extension() == ".json" && entry.path().stem() != "build")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

/// A test name from any text: letters and digits kept, everything else an underscore.
std::string testName(std::string text) {
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return text;
}

class SceneFile : public ::testing::TestWithParam<std::string> {};

TEST_P(SceneFile, Loads) {
    Engine engine;
    std::string error;
    ASSERT_TRUE(engine.scenes().loadBuildList(&error)) << error;
    EXPECT_TRUE(engine.scenes().loadSceneNow(GetParam(), &error)) << error;
    EXPECT_EQ(engine.scenes().activeSceneName(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Assets, SceneFile, ::testing::ValuesIn(assetNames("scenes")),
                         [](const auto& info) { return testName(info.param); });

class PrefabFile : public ::testing::TestWithParam<std::string> {};

TEST_P(PrefabFile, Instantiates) {
    Engine engine;
    GameObject* root = engine.resources().instantiate(GetParam());
    ASSERT_NE(root, nullptr) << "prefab " << GetParam() << " did not instantiate";
    EXPECT_FALSE(root->components().empty() && root->children().empty())
        << "prefab " << GetParam() << " is empty";
}

INSTANTIATE_TEST_SUITE_P(Assets, PrefabFile, ::testing::ValuesIn(assetNames("prefabs")),
                         [](const auto& info) { return testName(info.param); });

TEST(BuildList, EveryEntryHasItsSceneFile) {
    Engine engine;
    std::string error;
    ASSERT_TRUE(engine.scenes().loadBuildList(&error)) << error;
    ASSERT_FALSE(engine.scenes().buildList().empty());
    for (const std::string& name : engine.scenes().buildList())
        EXPECT_TRUE(fs::is_regular_file(assets() / "scenes" / (name + ".json")))
            << "the build list names \"" << name << "\", but assets/scenes/" << name
            << ".json does not exist";
}

// ---- field round trip -------------------------------------------------------------------------

constexpr const char* kHolder = "Holder";

/// A value of the field's type that differs from `current` where the type allows, so a field that
/// reads into one member and writes another, or converts on the way in only, shows.
DataValue changed(const FieldInfo& field, const std::string& typeName, const DataValue& current) {
    if (typeName == "int") return DataValue(static_cast<int>(current.isNull() ? 0 : current.asInt()) + 1);
    // Numbers of float fields are changed in float, so that they are what a float field holds.
    if (typeName == "float")
        return DataValue(static_cast<float>((current.isNull() ? 0.0 : current.asFloat()) + 0.5));
    if (typeName == "bool") return DataValue(!(current.isBool() && current.asBool()));
    if (typeName == "string") return DataValue((current.isString() ? current.asString() : "") + "X");
    if (typeName == "Vector2" || typeName == "Vector3" || typeName == "Color") {
        DataValue out = DataValue::array();
        size_t n = typeName == "Vector2" ? 2 : typeName == "Vector3" ? 3 : 4;
        for (size_t i = 0; i < n; ++i) {
            double was = current.isArray() && i < current.size() ? current[i].asFloat() : 0.0;
            // Colours stay within 0–1.
            double now = typeName == "Color" ? (was >= 0.5 ? was - 0.25 : was + 0.25) : was + 0.25;
            out.push(DataValue(static_cast<float>(now)));
        }
        return out;
    }
    if (typeName == "enum" && field.enumNames.size() > 1) {
        std::string now = current.isString() ? current.asString() : "";
        return DataValue(std::string(field.enumNames[field.enumNames.front() == now ? 1 : 0]));
    }
    if (typeName == "GameObject" || typeName == "Transform") return DataValue(std::string(kHolder));
    if (typeName.size() > 2 && typeName.ends_with("[]") && current.isArray() && current.size() == 0) {
        std::string element = typeName.substr(0, typeName.size() - 2);
        DataValue one = changed(field, element, DataValue());
        if (one.isNull()) return current;
        DataValue out = DataValue::array();
        out.push(one);
        return out;
    }
    return current;  // structured values (curves, materials, meshes …): their default goes round
}

/// The written value of every field of `c`, as the "type" entry of a scene's component.
DataValue writeFields(const TypeInfo& type, const Component& c) {
    DataValue out = DataValue::object();
    out.set("type", DataValue(type.name));
    for (const FieldInfo* f : type.allFields()) out.set(f->name, f->write(&c));
    return out;
}

class ComponentFields : public ::testing::TestWithParam<std::string> {};

TEST_P(ComponentFields, RoundTripThroughSceneData) {
    const TypeInfo* type = Registry::find(GetParam());
    ASSERT_NE(type, nullptr);
    Engine engine;

    // The defaults, from a component on an inactive object (no hook runs).
    GameObject* scratch = engine.createObject("Scratch");
    scratch->setActive(false);
    Component* fresh = scratch->addComponent(*type);
    ASSERT_NE(fresh, nullptr);
    DataValue defaults = writeFields(*type, *fresh);

    DataValue component = DataValue::object();
    component.set("type", DataValue(type->name));
    for (const FieldInfo* f : type->allFields())
        component.set(f->name, changed(*f, f->typeName, *defaults.find(f->name)));
    DataValue holder = DataValue::object();
    holder.set("name", DataValue(std::string(kHolder)));
    holder.set("active", DataValue(false));
    DataValue components = DataValue::array();
    components.push(component);
    holder.set("components", components);
    DataValue objects = DataValue::array();
    objects.push(holder);
    DataValue scene = DataValue::object();
    scene.set("objects", objects);

    // Through the text of a scene file and the scene builder.
    DataValue parsed;
    std::string error;
    ASSERT_TRUE(DataValue::parseJson(scene.toJson(1), parsed, error)) << error;
    ASSERT_TRUE(engine.scenes().loadSceneFromData("FieldRoundTrip", parsed, &error, "round trip"))
        << type->name << ": " << error;
    GameObject* loaded = engine.findIncludingInactive(kHolder);
    ASSERT_NE(loaded, nullptr);
    const Component* back = nullptr;
    const TypeInfo* transform = Registry::find(typeid(Transform));
    if (transform && type->isA(*transform))
        back = &loaded->transform();
    else
        for (const auto& c : loaded->components())
            if (c->typeInfo() == type) back = c.get();
    ASSERT_NE(back, nullptr) << "no " << type->name << " on the loaded object";
    DataValue written = writeFields(*type, *back);
    for (const FieldInfo* f : type->allFields())
        EXPECT_EQ(written.find(f->name)->toJson(), component.find(f->name)->toJson())
            << type->name << "." << f->name << " (" << f->typeName << ") does not read back what was written";
}

std::vector<std::string> componentTypes() {
    std::vector<std::string> names;
    for (const auto& t : Registry::types())
        if (!t->isRecord && t->create) names.push_back(t->name);
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Registry, ComponentFields, ::testing::ValuesIn(componentTypes()),
                         [](const auto& info) { return testName(info.param); });

TEST(ComponentFields, TheRegistryHoldsTheEngineAndTheGameTypes) {
    // The round trip above covers whatever is registered; it covers nothing if registration broke.
    for (const char* name : {"Rigidbody", "Camera", "MeshRenderer", "Button", "AudioSource", "RectTransform"})
        EXPECT_NE(Registry::find(name), nullptr) << name;
    EXPECT_GT(componentTypes().size(), 60u);
}

}  // namespace
