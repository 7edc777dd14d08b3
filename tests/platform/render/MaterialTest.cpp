// Materials by name and in scene data, per-renderer instances on write, sub-mesh defaults and the
// render settings — all without a GPU.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderResources.h"
#include "platform/render/RenderSettings.h"

using namespace rw;

namespace {

// The reader needs a context, but the material data here refers to no scene objects, so a request
// to resolve one is simply dropped and its callback never runs.
struct NoRefs : FieldContext {
    void resolveObject(const std::string&, std::function<std::string(GameObject*)>) override {}
};

// Uses EXPECT rather than ASSERT because ASSERT can only return from a void function. Text that
// does not parse marks the test as failed, and the value is still returned.
DataValue json(const std::string& text) {
    DataValue v;
    std::string error;
    EXPECT_TRUE(DataValue::parseJson(text, v, error)) << error;
    return v;
}

// Passes on the reader's own result: an empty string on success, otherwise the message. No engine
// is handed in, so which library a name is looked up in depends on the engines alive at the time
// of the call.
std::string readMaterial(const std::string& text, MaterialPtr& out) {
    NoRefs ctx;
    return FieldTraits<MaterialPtr>::read(json(text), out, ctx);
}

}  // namespace

TEST(MaterialTest, PropertiesByName) {
    Material m;
    // Known names write through to the typed fields, which the checks below read directly: _Color
    // lands in color, _EmissionColor in emissionColor and _Glossiness in glossiness.
    m.setColor("_Color", {0, 1, 0, 1});
    m.setColor("_SpecColor", {1, 0, 0, 1});
    m.setColor("_EmissionColor", {0.2f, 0.2f, 0.2f, 1});
    m.setColor("_RimColor", {0.1f, 0.2f, 0.3f, 1});  // not drawn, but kept
    m.setFloat("_Glossiness", 0.9f);
    m.setTextureOffset("_MainTex", {0.25f, -1});
    EXPECT_EQ(m.color, Color(0, 1, 0, 1));
    EXPECT_EQ(m.getColor("_SpecColor"), Color(1, 0, 0, 1));
    EXPECT_EQ(m.emissionColor, Color(0.2f, 0.2f, 0.2f, 1));
    EXPECT_EQ(m.getColor("_RimColor"), Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_TRUE(m.hasProperty("_RimColor"));
    EXPECT_FALSE(m.hasProperty("_Nothing"));
    EXPECT_FLOAT_EQ(m.glossiness, 0.9f);
    EXPECT_EQ(m.mainTextureOffset, Vector2(0.25f, -1));
    EXPECT_EQ(m.getTextureOffset(), Vector2(0.25f, -1));
    auto copy = m.clone();
    // Writing to the copy tests independence in one direction, and reading _RimColor from it shows
    // that properties without a field of their own are cloned too.
    copy->setColor("_Color", Color::red());
    EXPECT_EQ(m.color, Color(0, 1, 0, 1)) << "a clone is independent";
    EXPECT_EQ(copy->getColor("_RimColor"), Color(0.1f, 0.2f, 0.3f, 1));
}

TEST(MaterialTest, NamesInDataShareOneMaterialPerEngine) {
    Engine engine;
    MaterialPtr a, b, c;
    EXPECT_EQ(readMaterial(R"("Glass")", a), "");
    EXPECT_EQ(readMaterial(R"("Glass")", b), "");
    ASSERT_TRUE(a);
    // Compares pointers: both reads have to yield the very same material, not two equal ones.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->name, "Glass");
    // A definition with a name makes the name usable later; "base" starts from another material.
    EXPECT_EQ(
        readMaterial(R"({"base": "CarPaint", "name": "Blue", "_Color": "#1030f0", "texture": "checker"})", c),
        "");
    MaterialPtr again;
    EXPECT_EQ(readMaterial(R"("Blue")", again), "");
    EXPECT_EQ(again, c);
    // The last two hex digits, f0, are 240, so blue is 240 / 255, about 0.94. The specular colour
    // checked next was not given in the data and so has to come from the base.
    EXPECT_NEAR(c->color.b, 0xf0 / 255.0f, 1e-4f);
    EXPECT_EQ(c->specColor, engine.system<RenderResources>().material("CarPaint")->specColor);
    EXPECT_EQ(c->mainTexture, "checker");
    // Another engine has its own library.
    Engine other;
    MaterialPtr fromOther;
    EXPECT_NE(readMaterial(R"("Blue")", fromOther), "");
    // A material with a name is written back as just that name, even though this one was read from
    // a full object.
    EXPECT_EQ(FieldTraits<MaterialPtr>::write(c), DataValue("Blue"));
}

TEST(MaterialTest, BadMaterialDataIsReported) {
    Engine engine;
    struct Case {
        const char* data;
        const char* mentions;
    };
    // Each row holds a single mistake, paired with a piece of text its message has to contain, so
    // that whoever wrote the data can find the key or name at fault.
    const Case cases[] = {
        {R"("Plaid")", "unknown material 'Plaid'"},
        {R"({"base": "Nope"})", "base: unknown material 'Nope'"},
        {R"({"shader": "Toon"})", "shader"},
        {R"({"_Color": "green"})", "_Color"},
        {R"({"texture": "plaid"})", "unknown texture 'plaid'"},
        {R"({"colour": [1, 0, 0]})", "unknown material key 'colour'"},
        {R"({"textureOffset": [1]})", "textureOffset"},
        {R"(12)", "a material name or object"},
    };
    for (const Case& c : cases) {
        MaterialPtr m;
        std::string e = readMaterial(c.data, m);
        EXPECT_NE(e.find(c.mentions), std::string::npos) << c.data << " → " << e;
    }
}

TEST(MaterialTest, WritingThroughARendererGivesItItsOwnCopy) {
    Engine engine;
    MaterialPtr shared = engine.system<RenderResources>().material("Marker");
    auto make = [&](const char* name) {
        auto* r = engine.createObject(name)->addComponent<MeshRenderer>();
        r->mesh = engine.system<RenderResources>().mesh("box");
        r->materials = {shared};
        return r;
    };
    MeshRenderer* first = make("First");
    MeshRenderer* second = make("Second");
    // material() is the access for writing and makes the renderer's own copy on first use;
    // sharedMaterial() only looks and copies nothing. The reference belongs to that copy, so it
    // must not be used once setSharedMaterial has replaced it below.
    Material& own = first->material();
    own.setColor("_SpecColor", Color::red());
    EXPECT_NE(&own, shared.get());
    EXPECT_EQ(&first->material(), &own) << "the copy is made once";
    EXPECT_EQ(first->sharedMaterial().get(), &own) << "and it is what the renderer draws";
    EXPECT_EQ(second->sharedMaterial(), shared);
    EXPECT_NE(shared->specColor, Color::red());
    // Giving it a shared material again drops the copy.
    first->setSharedMaterial(0, shared);
    EXPECT_EQ(first->sharedMaterial(), shared);
    // With the shared material back in the slot, the next write access has to copy again;
    // returning the shared one would let a change reach every renderer using it.
    EXPECT_NE(&first->material(), shared.get());
}

TEST(MaterialTest, SubMeshesWithoutAMaterialDrawTheMeshDefaults) {
    Engine engine;
    RenderResources& res = engine.system<RenderResources>();
    auto* car = engine.createObject("Car")->addComponent<MeshRenderer>();
    car->mesh = res.mesh("car", json(R"({"style": "muscle"})"));
    car->materials = {res.material("Chrome")};
    // The count comes from the mesh's eight sub-meshes, not from the list, which holds one entry.
    // Slot 0 takes that entry and the others fall back to what the mesh names for them.
    EXPECT_EQ(car->materialCount(), 8);
    EXPECT_EQ(car->sharedMaterial(0), res.material("Chrome"));
    EXPECT_EQ(car->sharedMaterial(1), res.material("Glass"));
    EXPECT_EQ(car->sharedMaterial(6), res.material("Tyre"));
    // Writing sub-mesh 5 copies the taillight material, not the first one.
    Material& tail = car->material(5);
    // Copying slot 5 makes the list longer than its one entry, so the slots skipped on the way
    // must still resolve to the mesh's defaults and not to nothing or to Chrome.
    EXPECT_EQ(tail.emissionColor, res.material("Taillight")->emissionColor);
    EXPECT_EQ(car->sharedMaterial(1), res.material("Glass")) << "the slots between keep their defaults";
}

TEST(MaterialTest, SceneDataBuildsRenderersAndSettings) {
    Engine engine;
    std::string error;
    // The order of the objects matters: A defines Crate on the basis of Wood, and B then uses it
    // by name alone. B's mesh has the same parameters as A's with the keys swapped, so sharing
    // must not depend on key order.
    DataValue scene = json(R"({"objects": [
        {"name": "A", "components": [{"type": "MeshRenderer", "mesh": {"generator": "box", "size": [2, 1, 2]},
                                      "materials": [{"base": "Wood", "name": "Crate"}], "castShadows": false}]},
        {"name": "B", "components": [{"type": "MeshRenderer", "mesh": {"size": [2, 1, 2], "generator": "box"},
                                      "materials": ["Crate"]}]},
        {"name": "Sky", "components": [{"type": "RenderSettings", "skybox": "Sky_Night",
                                        "ambientSkyColor": [0, 0.2, 0.3, 0], "fog": true, "fogMode": "Linear"}]}
    ]})");
    ASSERT_TRUE(engine.scenes().loadSceneFromData("Materials", scene, &error)) << error;
    auto* a = engine.find("A")->getComponent<MeshRenderer>();
    auto* b = engine.find("B")->getComponent<MeshRenderer>();
    EXPECT_EQ(a->mesh, b->mesh) << "equal generator parameters share one mesh (one instanced batch)";
    EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
    EXPECT_FALSE(a->castShadows);
    RenderSettings& rs = RenderSettings::current(engine);
    // The scene brings its own settings, so current() has to return that component and not make a
    // default one.
    EXPECT_EQ(&rs, engine.find("Sky")->getComponent<RenderSettings>());
    EXPECT_EQ(rs.skybox->name, "Sky_Night");
    EXPECT_EQ(rs.ambientSkyColor, Color(0, 0.2f, 0.3f, 0));
    EXPECT_EQ(rs.fogMode, FogMode::Linear);

    // The key is misspelt on purpose. An unknown generator parameter has to make the load fail and
    // be named in the error, since silently ignoring it would leave a road of the default width.
    DataValue bad = json(R"({"objects": [{"name": "C", "components": [
        {"type": "MeshRenderer", "mesh": {"generator": "road", "widht": 3}}]}]})");
    EXPECT_FALSE(engine.scenes().loadSceneFromData("Bad", bad, &error));
    EXPECT_NE(error.find("widht"), std::string::npos) << error;
    EXPECT_NE(error.find("C"), std::string::npos) << error;
}

TEST(MaterialTest, TheSceneGetsDefaultSettingsWhenItHasNone) {
    Engine engine;
    EXPECT_EQ(RenderSettings::find(engine), nullptr);
    // find() only looks and may return null, whereas current() creates settings when there are
    // none, so the null check above has to come first.
    RenderSettings& rs = RenderSettings::current(engine);
    ASSERT_TRUE(rs.skybox);
    EXPECT_EQ(rs.skybox->name, "Sky_Sunny");
    EXPECT_EQ(&RenderSettings::current(engine), &rs) << "made once";
    // Settings on an inactive object no longer count: find() returns null although the component
    // still exists.
    rs.gameObject().setActive(false);
    EXPECT_EQ(RenderSettings::find(engine), nullptr);
}
