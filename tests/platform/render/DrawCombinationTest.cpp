// The combinations of program and state that make the GL driver compile (DrawCombination): what a
// material draws with, what a live scene needs, the warm-up that draws a list of them ahead, and
// the counter of draws that meet one for the first time.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "RenderFixture.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/TrailRenderer.h"

using namespace rw;
using namespace rw::test;

namespace {

using C = DrawCombination;

// Builds a material in memory, outside the library of named ones. The defaults describe the plain
// case (no reflection, fogged, no texture), so a table row below spells out only what it is about.
MaterialPtr material(ShaderKind shader, BlendMode blend, float reflectivity = 0, bool fog = true,
                     const char* texture = "") {
    auto m = std::make_shared<Material>();
    m->shader = shader;
    m->blend = blend;
    m->reflectivity = reflectivity;
    m->fog = fog;
    m->mainTexture = texture;
    return m;
}

class DrawCombinationTest : public RenderFixture {
protected:
    /// Draws frames until the warm-up of `list` is through.
    void warmUp(std::vector<DrawCombination> list) {
        render().setWarmUpCombinations(std::move(list));
        ASSERT_NE(resources().texture(textureNames().back()), nullptr);  // the painter is through
        // The limit of 600 frames is ten seconds of engine time; a warm-up that never ends then
        // fails at the assertion below instead of hanging the run. The ASSERT macros return from
        // the function, which is why this helper has to be void.
        for (int i = 0; i < 600 && !render().warmedUp(); ++i) engine.frame(1.0 / 60.0);
        ASSERT_TRUE(render().warmedUp());
    }
};

}  // namespace

TEST(DrawCombination, AMaterialDrawsWithTheCombinationOfItsVariantAndBlend) {
    const int sunlit = C::Lit | C::Shadows;
    struct Case {
        const char* name;
        MaterialPtr material;
        int sceneFog;
        bool shadows;
        bool trail;
        DrawCombination expect;
    };
    // Each row gives the material, the scene's fog mode, whether shadows are on and whether a
    // ribbon is drawn, then the expected result as flags, fog mode and blending. The reflecting
    // row, for instance, has reflectivity 0.4, fog 1 and no shadows, which makes Lit | Reflect, 1,
    // false.
    const Case cases[] = {
        {"lit opaque in fog and sun", material(ShaderKind::Lit, BlendMode::Opaque), 3, true, false,
         C::surface(sunlit, 3, false)},
        {"a texture changes nothing", material(ShaderKind::Lit, BlendMode::Opaque, 0, true, "asphalt"), 3,
         true, false, C::surface(sunlit, 3, false)},
        {"transparent", material(ShaderKind::Lit, BlendMode::Transparent), 3, true, false,
         C::surface(sunlit, 3, true)},
        {"additive blends as transparent does", material(ShaderKind::Lit, BlendMode::Additive), 3, true,
         false, C::surface(sunlit, 3, true)},
        {"reflecting", material(ShaderKind::Lit, BlendMode::Opaque, 0.4f), 1, false, false,
         C::surface(C::Lit | C::Reflect, 1, false)},
        {"unlit has neither shadows nor reflection", material(ShaderKind::Unlit, BlendMode::Opaque, 0.4f), 2,
         true, false, C::surface(0, 2, false)},
        {"a material out of the fog", material(ShaderKind::Lit, BlendMode::Opaque, 0, false), 3, true, false,
         C::surface(sunlit, 0, false)},
        {"a scene without fog", material(ShaderKind::Lit, BlendMode::Opaque), 0, false, false,
         C::surface(C::Lit, 0, false)},
        {"a ribbon always blends", material(ShaderKind::Lit, BlendMode::Opaque), 3, true, true,
         C::trail(sunlit, 3, true)},
    };
    for (const Case& c : cases) {
        // The scene only offers fog and shadows; the material decides what it takes. With scene
        // fog 3, a material whose fog is off still ends up with fog 0, and an unlit one drops both
        // Shadows and Reflect.
        DrawCombination got = surfaceCombination(*c.material, c.sceneFog, c.shadows, c.trail);
        EXPECT_EQ(got, c.expect) << c.name << ": " << got.name() << " instead of " << c.expect.name();
    }
}

TEST(DrawCombination, EveryCombinationHasItsOwnIndexAndName) {
    std::vector<DrawCombination> all;
    // Lists the whole space: 32 variants, blended or not, in two passes make 128, and the shadow
    // pass, four skies and the particles bring it to 134.
    for (int v = 0; v < 32; ++v)
        for (bool blended : {false, true})
            for (C::Pass pass : {C::Pass::Surface, C::Pass::Trail})
                all.push_back({pass, static_cast<uint8_t>(v), blended});
    all.push_back(C::shadow());
    // The two low bits of s serve as two switches, so 0 to 3 runs through the four pairs; s & 2
    // yields 2, which converts to true.
    for (int s = 0; s < 4; ++s) all.push_back(C::sky(s & 1, s & 2));
    all.push_back(C::particles());
    std::set<int> indices;
    std::set<std::string> names;
    for (const DrawCombination& c : all) {
        EXPECT_GE(c.index(), 0);
        EXPECT_LT(c.index(), C::kCount);
        indices.insert(c.index());
        names.insert(c.name());
    }
    // A set drops duplicates, so equal sizes mean that no two combinations share an index or a
    // name. A shared index would let one combination pass for another that had already been drawn.
    EXPECT_EQ(indices.size(), all.size());
    EXPECT_EQ(names.size(), all.size());
}

TEST_F(DrawCombinationTest, ALiveSceneNeedsTheCombinationsOfItsMaterialsSkyShadowsTrailsAndParticles) {
    // Headless: the components alone say what drawing them takes.
    RenderSettings& settings = RenderSettings::current(engine);
    settings.fog = true;
    settings.fogMode = FogMode::Exponential;  // FOG_MODE 2
    settings.skybox = resources().material("Sky_Night");
    Camera* cam = addCamera("Main Camera", {0, 0, -5});
    cam->clearFlags = CameraClear::Skybox;
    Light* sun = engine.createObject("Sun")->addComponent<Light>();
    // The light has to ask for shadows; together with a quality that allows them this brings in
    // the shadow pass and the Shadows variants expected below.
    sun->shadows = true;
    addMesh("Metal", "box", resources().material("Metal"), {0, 0, 0});
    addMesh("Glow", "box", resources().material("Glow"), {2, 0, 0});
    addMesh("Marker", "box", resources().material("Marker"), {4, 0, 0});
    // The trail gets no material of its own, yet it is expected as a lit, fogged, blended ribbon.
    // Unlike the lit surfaces it appears once, without a second entry lacking Shadows.
    engine.createObject("Skid")->addComponent<TrailRenderer>();
    engine.createObject("Rain")->addComponent<ParticleSystem>();
    engine.frame(1.0 / 60.0);
    const int sunlit = C::Lit | C::Shadows;
    // A lit surface may also be drawn without the shadow lookup (beyond the shadow's reach).
    std::vector<DrawCombination> expect = {C::surface(sunlit | C::Reflect, 2, false),  // metal
                                           C::surface(C::Lit | C::Reflect, 2, false),
                                           C::surface(0, 0, true),       // glow: no fog
                                           C::surface(sunlit, 2, true),  // marker
                                           C::surface(C::Lit, 2, true),
                                           C::trail(sunlit, 2, true),  // skid mark
                                           C::shadow(),
                                           C::sky(true, true),
                                           C::particles()};
    // The vectors are compared element by element, so the expected list is put into the order
    // combinationsInUse returns. A missing, extra or repeated entry fails the test.
    std::sort(expect.begin(), expect.end());
    EXPECT_EQ(render().combinationsInUse(), expect);

    // Without shadows (the quality or the light), the variants that sample none and no shadow pass.
    RenderQuality low;
    // A limit of 0 turns shadows off through the quality while the light still asks for them, so
    // the scene itself stays unchanged between the two checks.
    low.shadowMapLimit = 0;
    render().setQuality(low);
    std::vector<DrawCombination> used = render().combinationsInUse();
    EXPECT_EQ(std::count(used.begin(), used.end(), C::shadow()), 0);
    // Exactly one is expected: with shadows off, the shadowed and unshadowed forms of the metal
    // surface come down to the same combination, which must not be listed twice.
    EXPECT_EQ(std::count(used.begin(), used.end(), C::surface(C::Lit | C::Reflect, 2, false)), 1);
}

TEST_F(DrawCombinationTest, AfterTheWarmUpOfItsCombinationsASceneDrawsNoNewOne) {
    RW_REQUIRE_GL();
    openWindow();
    // What the scene below draws: warmed while nothing is in view.
    const int sunlit = C::Lit | C::Shadows;
    // Each entry has its user below: the first is for the road and tyre, the second for the
    // marker, the third for the glow, and the last two for the sun's shadows and the sky. Fog mode
    // 3 is what ExponentialSquared gives.
    warmUp({C::surface(sunlit, 3, false), C::surface(sunlit, 3, true), C::surface(0, 0, true), C::shadow(),
            C::sky(false, true)});
    RenderSettings& settings = RenderSettings::current(engine);
    settings.fog = true;
    settings.fogMode = FogMode::ExponentialSquared;
    settings.skybox = resources().material("Sky_Sunny");
    Camera* cam = addCamera("Main Camera", {0, 0, -5});
    cam->clearFlags = CameraClear::Skybox;
    engine.createObject("Sun")->addComponent<Light>()->shadows = true;
    addMesh("Road", "box", resources().material("Road"), {0, -1, 0});      // textured
    addMesh("Tyre", "box", resources().material("Tyre"), {-1, 0, 0});      // plain: shares the code
    addMesh("Marker", "box", resources().material("Marker"), {1, 0, 0});   // transparent
    addMesh("Glow", "box", resources().material("LightPool"), {0, 1, 0});  // additive, textured
    draw();
    // Guards the next check, since a frame that drew nothing would also report no new combination.
    EXPECT_GT(render().stats().drawCalls, 4);
    EXPECT_EQ(render().stats().newCombinations, 0) << "a combination the warm-up had not drawn";

    // One the list left out: its first draw is new, and only that one.
    addMesh("Chrome", "box", resources().material("Chrome"), {0, 0, 1});
    draw();
    EXPECT_EQ(render().stats().newCombinations, 1);
    draw();
    // The counter is per frame: the chrome surface counted in the frame before is known by now, so
    // the same scene reports 0 again.
    EXPECT_EQ(render().stats().newCombinations, 0);
}

TEST_F(DrawCombinationTest, AProgramBuiltAfterTheWarmUpLetTheCompilerGoStillDraws) {
    RW_REQUIRE_GL();
    openWindow();
    // Warms only the unlit surface without fog, so that the fogged one drawn later is certain to
    // need another program.
    warmUp({C::surface(0, 0, false)});
    Camera* cam = addCamera("Main Camera", {0, 0, -5});
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = {0, 1, 0, 1};
    draw();  // the frame after the warm-up lets the driver's compiler go
    // A fogged unlit surface is a program the warm-up did not build: the driver compiles it anew.
    RenderSettings::current(engine).fog = true;
    auto red = material(ShaderKind::Unlit, BlendMode::Opaque);
    red->color = {1, 0, 0, 1};
    // Scaled to 4 × 4 the box covers the middle of the picture, which is where the colour is read.
    addMesh("Box", "box", red, {0, 0, 0})->transform().setLocalScale({4, 4, 1});
    draw();
    EXPECT_EQ(render().stats().newCombinations, 1);
    Rgb got = centre(4);
    // Counting a new combination does not show that its program works. Red in place of the green
    // background does; the wide limits leave room for a little fog over the surface.
    EXPECT_GT(got.r, 0.8f);
    EXPECT_LT(got.g, 0.2f);
}

TEST_F(DrawCombinationTest, TheWarmUpAsDrawnWithoutShadowsWarmsTheVariantsThatSampleNone) {
    RW_REQUIRE_GL();
    openWindow();
    RenderQuality low;
    low.shadowMapLimit = 0;
    // The quality has to be lowered before the warm-up, because the warm-up draws under the
    // quality in force at that time.
    render().setQuality(low);
    warmUp({C::surface(C::Lit | C::Shadows, 3, false), C::shadow()});
    RenderSettings& settings = RenderSettings::current(engine);
    settings.fog = true;
    settings.fogMode = FogMode::ExponentialSquared;
    addCamera("Main Camera", {0, 0, -5})->clearFlags = CameraClear::SolidColor;
    engine.createObject("Sun")->addComponent<Light>()->shadows = true;
    addMesh("Box", "box", resources().material("Default"), {0, 0, 0});
    draw();
    EXPECT_EQ(render().stats().shadowDrawCalls, 0);
    // The list named only the shadowed surface, while this scene draws the lit one without
    // Shadows. Zero new combinations therefore means the warm-up had drawn the unshadowed variant
    // in its place.
    EXPECT_EQ(render().stats().newCombinations, 0);
}

TEST_F(DrawCombinationTest, TransparentAndAdditiveSurfacesKeepTheirLookWithOneBlend) {
    RW_REQUIRE_GL();
    openWindow();
    struct Case {
        const char* name;
        BlendMode blend;
        Color color;
        Rgb expect;  // over the camera's green background
    };
    // Transparent mixes by alpha: red 1 × 0.5 and green 1 × (1 - 0.5) give 0.5, 0.5. Additive
    // scales only the source and keeps the background whole, so green stays 1, and the faint
    // colour adds 0.4 × 0.5 = 0.2 red and 0.8 × 0.5 = 0.4 blue. Opaque ignores its alpha of 0.5.
    const Case cases[] = {
        {"opaque", BlendMode::Opaque, {1, 0, 0, 0.5f}, {1, 0, 0}},
        {"transparent", BlendMode::Transparent, {1, 0, 0, 0.5f}, {0.5f, 0.5f, 0}},
        {"additive", BlendMode::Additive, {1, 0, 0, 0.5f}, {0.5f, 1, 0}},
        {"additive, faint", BlendMode::Additive, {0.4f, 0, 0.8f, 0.5f}, {0.2f, 1, 0.4f}},
    };
    Camera* cam = addCamera("Main Camera", {0, 0, -5});
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = {0, 1, 0, 1};
    // No material yet: every case below puts its own on this one box, so only the blend and colour
    // differ between the pictures.
    MeshRenderer* box = addMesh("Box", "box", nullptr, {0, 0, 0});
    box->transform().setLocalScale({4, 4, 1});
    for (const Case& c : cases) {
        auto m = material(ShaderKind::Unlit, c.blend);
        m->color = c.color;
        box->materials = {m};
        draw();
        Rgb got = centre(4);
        // A tolerance of 0.02 is about five steps of an 8-bit channel, enough for the rounding of
        // 0.5 but far less than the gap between two blend modes.
        EXPECT_NEAR(got.r, c.expect.r, 0.02f) << c.name;
        EXPECT_NEAR(got.g, c.expect.g, 0.02f) << c.name;
        EXPECT_NEAR(got.b, c.expect.b, 0.02f) << c.name;
    }
}
