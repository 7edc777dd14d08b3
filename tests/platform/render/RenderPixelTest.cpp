// Drawing small fixtures in a hidden window (SDL_VIDEODRIVER=offscreen in CI) and checking
// pixel statistics: skies, a box in view, layer culling distances, camera switching, material
// instances, scrolling texture offsets, batching, overlays and screenshots.
#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "RenderFixture.h"
#include "support/TempDir.h"

using namespace rw;
using namespace rw::test;

namespace {

float luma(const Rgb& c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}
float diff(const Rgb& a, const Rgb& b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

class RenderPixelTest : public RenderFixture {
protected:
    /// A camera looking straight down from 12 m on a 30 m floor of `material`, under a sun shining
    /// straight down with full-strength shadows.
    MeshRenderer* sunlitFloorSeenFromAbove(const MaterialPtr& material, Light** sunLight = nullptr) {
        addCamera("Main Camera", {0, 12, -0.01f}, {90, 0, 0});
        GameObject* sun = engine.createObject("Sun");
        sun->transform().setEulerAngles({90, 0, 0});
        Light* light = sun->addComponent<Light>();
        light->shadowStrength = 1;
        if (sunLight) *sunLight = light;
        DataValue p = DataValue::object();
        DataValue size = DataValue::array();
        size.push(30.0f);
        size.push(30.0f);
        p.set("size", size);
        return addMesh("Floor", "plane", material, {0, 0, 0}, p);
    }
};

}  // namespace

TEST_F(RenderPixelTest, TheSkyAtTheTopOfTheFrameFollowsTheSkyMaterial) {
    RW_REQUIRE_GL();
    openWindow();
    addCamera("Main Camera", {0, 1, 0}, {-30, 0, 0});  // looking up
    RenderSettings& settings = RenderSettings::current(engine);
    struct Case {
        const char* sky;
        bool (*looks)(const Rgb&);
        const char* expect;
    };
    const Case cases[] = {
        {"Sky_Sunny", [](const Rgb& c) { return c.b > c.r + 0.2f && c.b > 0.5f; }, "a clear blue"},
        {"Sky_Sunny2", [](const Rgb& c) { return c.b > c.r + 0.2f; }, "a deep blue"},
        {"Sky_Night", [](const Rgb& c) { return luma(c) < 0.1f; }, "nearly black"},
        {"Sky_Rainy", [](const Rgb& c) { return std::fabs(c.r - c.b) < 0.12f && luma(c) < 0.6f; }, "a grey"},
        {"Sky_Overcast", [](const Rgb& c) { return std::fabs(c.r - c.b) < 0.12f && luma(c) > 0.45f; },
         "a pale grey"},
        {"Sky_Dusk", [](const Rgb& c) { return c.b > c.g && luma(c) < 0.45f; }, "a dark violet-blue"},
        {"Sky_Dawn", [](const Rgb& c) { return c.b > c.r && luma(c) > 0.35f; }, "a light blue"},
        {"Sky_Desert", [](const Rgb& c) { return c.b > c.r && c.r > 0.35f; }, "a hazy blue"},
    };
    for (const Case& c : cases) {
        settings.skybox = resources().material(c.sky);
        ASSERT_TRUE(settings.skybox) << c.sky;
        draw();
        Rgb top = topBand();
        EXPECT_TRUE(c.looks(top)) << c.sky << " should show " << c.expect << " at the top, got " << top.r
                                  << " " << top.g << " " << top.b;
    }
}

TEST_F(RenderPixelTest, EverySkyGivesADistinctFrame) {
    RW_REQUIRE_GL();
    openWindow();
    addCamera("Main Camera", {0, 1, 0}, {-10, 0, 0});
    RenderSettings& settings = RenderSettings::current(engine);
    const char* skies[] = {"Sky_Sunny", "Sky_Sunny2", "Sky_Rainy",    "Sky_Night",
                           "Sky_Dusk",  "Sky_Dawn",   "Sky_Overcast", "Sky_Desert"};
    std::vector<Rgb> looks;
    for (const char* s : skies) {
        settings.skybox = resources().material(s);
        draw();
        looks.push_back(mean(0, 0, width, height));
    }
    for (size_t i = 0; i < looks.size(); ++i)
        for (size_t j = i + 1; j < looks.size(); ++j)
            EXPECT_GT(diff(looks[i], looks[j]), 0.04f) << skies[i] << " and " << skies[j] << " look the same";
}

TEST_F(RenderPixelTest, ARedBoxInFrontOfTheCameraCoversTheCentre) {
    RW_REQUIRE_GL();
    openWindow();
    addCamera("Main Camera", {0, 0, 0});
    GameObject* sun = engine.createObject("Sun");
    sun->transform().setEulerAngles({50, 30, 0});
    sun->addComponent<Light>();
    auto red = makeBuiltInMaterial("Default");
    red->color = {0.9f, 0.05f, 0.05f, 1};
    addMesh("Box", "box", red, {0, 0, 6});
    draw();
    Rgb c = centre();
    EXPECT_GT(c.r, 0.35f);
    EXPECT_LT(c.g, 0.2f);
    EXPECT_LT(c.b, 0.2f);
    // The box is small at 6 m: the corners still show the sky.
    Rgb corner = mean(0, height - 10, 10, height);
    EXPECT_GT(corner.b, corner.r);
    EXPECT_EQ(render().stats().instancesDrawn, 1);
}

TEST_F(RenderPixelTest, APerLayerCullingDistanceHidesObjectsBeyondItOnly) {
    RW_REQUIRE_GL();
    openWindow();
    Camera* cam = addCamera("Main Camera", {0, 0, 0});
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = {0, 0, 1, 1};
    cam->layerCullDistances.assign(32, 0.0f);
    cam->layerCullDistances[13] = 50;
    MeshRenderer* box = addMesh("Box", "box", unlit({1, 0, 0, 1}), {0, 0, 40}, [] {
        DataValue p = DataValue::object();
        DataValue s = DataValue::array();
        for (float v : {12.0f, 12.0f, 1.0f}) s.push(v);
        p.set("size", s);
        return p;
    }());
    struct Case {
        int layer;
        float distance;
        bool visible;
    };
    const Case cases[] = {
        {13, 40, true},   // inside the layer's 50 m
        {13, 60, false},  // beyond it
        {0, 60, true},    // layer 0 keeps the far plane
        {19, 60, true},   // a layer with distance 0 also keeps the far plane
        {13, 49, true},
    };
    for (const Case& c : cases) {
        box->gameObject().setLayer(c.layer);
        box->transform().setPosition({0, 0, c.distance});
        draw();
        Rgb px = centre();
        if (c.visible)
            EXPECT_GT(px.r, 0.9f) << "layer " << c.layer << " at " << c.distance << " m should be drawn";
        else
            EXPECT_GT(px.b, 0.9f) << "layer " << c.layer << " at " << c.distance << " m should be culled";
    }
    // The culling mask hides a layer at any distance.
    box->gameObject().setLayer(5);
    box->transform().setPosition({0, 0, 20});
    cam->cullingMask = ~(1 << 5);
    draw();
    EXPECT_GT(centre().b, 0.9f);
}

TEST_F(RenderPixelTest, DeactivatingTheTopCameraShowsTheNextOne) {
    RW_REQUIRE_GL();
    openWindow();
    Camera* low = addCamera("Low", {0, 0, 0}, {}, false);
    low->depth = 0;
    low->clearFlags = CameraClear::SolidColor;
    low->backgroundColor = {0, 0, 1, 1};
    Camera* high = addCamera("High", {0, 0, 0}, {}, false);
    high->depth = 5;
    high->clearFlags = CameraClear::SolidColor;
    high->backgroundColor = {1, 0, 0, 1};
    draw();
    EXPECT_GT(centre().r, 0.95f);
    EXPECT_EQ(render().stats().cameras, 2);
    high->gameObject().setActive(false);
    draw();
    EXPECT_GT(centre().b, 0.95f);
    EXPECT_LT(centre().r, 0.05f);
    // Disabling the component works as well as deactivating the object.
    high->gameObject().setActive(true);
    low->setEnabled(false);
    high->setEnabled(false);
    draw();
    EXPECT_EQ(render().stats().cameras, 0);
    high->setEnabled(true);
    draw();
    EXPECT_GT(centre().r, 0.95f);
}

TEST_F(RenderPixelTest, ADepthOnlyCameraDrawsOverTheOneBelow) {
    RW_REQUIRE_GL();
    openWindow();
    Camera* back = addCamera("Back", {0, 0, 0}, {}, false);
    back->clearFlags = CameraClear::SolidColor;
    back->backgroundColor = {0, 0, 1, 1};
    Camera* front = addCamera("Front", {0, 0, 0}, {}, false);
    front->depth = 1;
    front->clearFlags = CameraClear::DepthOnly;
    front->cullingMask = 1 << 8;
    MeshRenderer* box = addMesh("Box", "box", unlit({0, 1, 0, 1}), {0, 0, 3});
    box->gameObject().setLayer(8);
    back->cullingMask = 1;  // the back camera does not see layer 8
    draw();
    EXPECT_GT(centre().g, 0.9f);
    EXPECT_GT(mean(0, 0, 8, 8).b, 0.9f);
}

TEST_F(RenderPixelTest, ChangingOneRenderersColourLeavesTheOtherWithTheSameMaterial) {
    RW_REQUIRE_GL();
    openWindow();
    Camera* cam = addCamera("Main Camera", {0, 0, -4});
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = Color::black();
    auto shared = unlit({1, 1, 1, 1});
    MeshRenderer* left = addMesh("Left", "box", shared, {-1, 0, 0});
    MeshRenderer* right = addMesh("Right", "box", shared, {1, 0, 0});
    draw();
    int lx = width / 2 - width / 6, rx = width / 2 + width / 6, cy = height / 2;
    EXPECT_GT(mean(lx - 2, cy - 2, lx + 2, cy + 2).g, 0.95f);
    left->material().setColor("_Color", {0, 1, 0, 1});
    draw();
    Rgb l = mean(lx - 2, cy - 2, lx + 2, cy + 2), r = mean(rx - 2, cy - 2, rx + 2, cy + 2);
    EXPECT_GT(l.g, 0.95f);
    EXPECT_LT(l.r, 0.05f);
    EXPECT_GT(r.r, 0.95f) << "the other renderer keeps the shared white";
    EXPECT_EQ(right->sharedMaterial().get(), shared.get());
    EXPECT_EQ(shared->color, Color(1, 1, 1, 1));
}

TEST_F(RenderPixelTest, AScrolledTextureOffsetMovesThePattern) {
    RW_REQUIRE_GL();
    openWindow();
    Camera* cam = addCamera("Main Camera", {0, 5, 0}, {90, 0, 0});  // looking straight down
    cam->clearFlags = CameraClear::SolidColor;
    auto checker = unlit(Color::white());
    checker->mainTexture = "checker";  // 8 × 8 cells a repeat
    DataValue p = DataValue::object();
    DataValue size = DataValue::array();
    size.push(8.0f);
    size.push(8.0f);
    p.set("size", size);
    MeshRenderer* plane = addMesh("Plane", "plane", checker, {0, 0, 0}, p);
    // One row of pixels across the middle, as light or dark.
    auto row = [&] {
        std::vector<int> out;
        for (int x = width / 4; x < width * 3 / 4; ++x)
            out.push_back(pixels[(static_cast<size_t>(height / 2) * width + x) * 4] > 127 ? 1 : 0);
        return out;
    };
    auto agreement = [](const std::vector<int>& a, const std::vector<int>& b) {
        int same = 0;
        for (size_t i = 0; i < a.size(); ++i) same += a[i] == b[i];
        return static_cast<float>(same) / static_cast<float>(a.size());
    };
    draw();
    std::vector<int> base = row();
    struct Case {
        float offset;
        float minAgree, maxAgree;
    };
    const Case cases[] = {
        {1.0f / 8, 0.0f, 0.1f},   // one cell: light and dark swap
        {2.0f / 8, 0.9f, 1.0f},   // two cells: the same pattern again
        {1.0f / 16, 0.3f, 0.7f},  // half a cell: half the row changes
        {0.0f, 0.99f, 1.0f},
    };
    for (const Case& c : cases) {
        plane->material().setTextureOffset("_MainTex", {c.offset, 0});
        draw();
        float a = agreement(base, row());
        EXPECT_GE(a, c.minAgree) << "offset " << c.offset;
        EXPECT_LE(a, c.maxAgree) << "offset " << c.offset;
    }
}

TEST_F(RenderPixelTest, RepeatedMeshesShareOneInstancedDrawCall) {
    RW_REQUIRE_GL();
    openWindow();
    Camera* cam = addCamera("Main Camera", {0, 10, -30}, {15, 0, 0});
    cam->clearFlags = CameraClear::SolidColor;
    auto mat = makeBuiltInMaterial("Default");
    for (int i = 0; i < 50; ++i)
        addMesh("Box" + std::to_string(i), "box", mat, {(i % 10 - 5) * 2.0f, 0, (i / 10) * 2.0f});
    draw();
    EXPECT_EQ(render().stats().instancesDrawn, 50);
    EXPECT_EQ(render().stats().drawCalls, 1);
    EXPECT_EQ(render().stats().triangles, 50 * 12);
    // A second material splits the batch in two; the rest stay together.
    MeshRenderer* odd = engine.find("Box7")->getComponent<MeshRenderer>();
    odd->material().color = Color::red();
    draw();
    EXPECT_EQ(render().stats().drawCalls, 2);
    // Objects behind the camera are culled.
    odd->transform().setPosition({0, 0, -100});
    draw();
    EXPECT_EQ(render().stats().instancesDrawn, 49);
    EXPECT_EQ(render().stats().instancesCulled, 1);
}

TEST_F(RenderPixelTest, OverlaysDrawAfterTheSceneInTheirOrder) {
    RW_REQUIRE_GL();
    openWindow();
    Camera* cam = addCamera("Main Camera", {0, 0, 0});
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = {0, 0, 1, 1};
    std::vector<int> calls;
    int sizeW = 0, sizeH = 0;
    auto fill = [](float r, float g, float b) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 40, 40);
        glClearColor(r, g, b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    };
    render().addOverlay(20, [&](int w, int h) {
        calls.push_back(20);
        fill(0, 1, 0);
        sizeW = w;
        sizeH = h;
    });
    int first = render().addOverlay(10, [&](int, int) {
        calls.push_back(10);
        fill(1, 0, 0);
    });
    draw();
    EXPECT_EQ(calls, (std::vector<int>{10, 20}));
    EXPECT_EQ(sizeW, width);
    EXPECT_EQ(sizeH, height);
    EXPECT_GT(mean(0, 0, 20, 20).g, 0.95f) << "the later overlay is on top";
    EXPECT_GT(centre().b, 0.95f) << "the scene outside the overlay stays";
    render().removeOverlay(first);
    calls.clear();
    draw();
    EXPECT_EQ(calls, (std::vector<int>{20}));
}

TEST_F(RenderPixelTest, AScreenshotIsAPngOfTheWindowSize) {
    RW_REQUIRE_GL();
    openWindow(4);
    TempDir dir;
    std::string path = dir.path() + "/shot.png";
    {
        LogCapture log;
        EXPECT_FALSE(render().saveScreenshot(path)) << "nothing was drawn yet";
        EXPECT_TRUE(log.contains("nothing was drawn"));
    }
    addCamera("Main Camera", {0, 1, 0});
    draw();
    ASSERT_TRUE(render().saveScreenshot(path));
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 33u);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(signature, signature + 8, bytes.begin()));
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    auto be32 = [&](size_t at) {
        return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) |
               (uint32_t(bytes[at + 2]) << 8) | uint32_t(bytes[at + 3]);
    };
    EXPECT_EQ(be32(16), static_cast<uint32_t>(kWidth));
    EXPECT_EQ(be32(20), static_cast<uint32_t>(kHeight));
    EXPECT_EQ(bytes[24], 8) << "8 bits a channel";
    // It decodes, and its top-left pixel is the frame's top-left pixel (PNG rows run top-down).
    int w = 0, h = 0, n = 0;
    unsigned char* img = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(img, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    const uint8_t* topLeft = &pixels[static_cast<size_t>(height - 1) * width * 4];
    for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(img[ch], topLeft[ch]);
    stbi_image_free(img);
    EXPECT_EQ(render().window()->drawableWidth(), kWidth);
    EXPECT_FALSE(render().saveScreenshot(dir.path() + "/no/such/folder/shot.png"));
}

TEST_F(RenderPixelTest, TheSunCastsAShadowUnderABox) {
    RW_REQUIRE_GL();
    openWindow();
    auto white = makeBuiltInMaterial("Default");
    Light* light = nullptr;
    sunlitFloorSeenFromAbove(white, &light);
    // A small box high above the floor, drawn only into the shadow map (its layer is not seen).
    MeshRenderer* box = addMesh("Box", "box", white, {0, 4, 0});
    box->gameObject().setLayer(9);
    engine.find("Main Camera")->getComponent<Camera>()->cullingMask = ~(1 << 9);
    draw();
    Rgb under = centre(3), aside = mean(5, 5, 15, 15);
    EXPECT_LT(luma(under), luma(aside) * 0.6f) << "the floor under the box is in shadow";
    EXPECT_GT(render().stats().shadowDrawCalls, 0);
    // Without shadows the floor is evenly lit.
    light->shadows = false;
    draw();
    EXPECT_NEAR(luma(centre(3)), luma(mean(5, 5, 15, 15)), 0.05f);
}

// Every kind of caster darkens a floor that takes shadows, whichever way it faces the sun: the
// shadow pass culls the back faces of closed meshes only, so an open sheet turned away from the sun
// still casts. A floor that takes no shadow stays lit under any caster.
TEST_F(RenderPixelTest, EveryCasterShadowsAFloorThatTakesShadows) {
    RW_REQUIRE_GL();
    struct Case {
        const char* name;
        const char* generator;
        Vector3 casterTurn;
        bool floorReceives;
        bool shadowed;
    };
    const Case cases[] = {
        {"a closed box", "box", {0, 0, 0}, true, true},
        {"an open sheet facing the sun", "plane", {0, 0, 0}, true, true},
        {"an open sheet turned away from the sun", "plane", {180, 0, 0}, true, true},
        {"a closed box over a floor that takes no shadow", "box", {0, 0, 0}, false, false},
    };
    openWindow();
    auto white = makeBuiltInMaterial("Default");
    MeshRenderer* floor = sunlitFloorSeenFromAbove(white);
    engine.find("Main Camera")->getComponent<Camera>()->cullingMask = ~(1 << 9);
    floor->castShadows = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        floor->receiveShadows = c.floorReceives;
        DataValue cp = DataValue::object();
        DataValue cs = DataValue::array();
        cs.push(2.0f);
        cs.push(2.0f);
        if (std::string(c.generator) == "box") cs.push(2.0f);
        cp.set("size", cs);
        MeshRenderer* caster = addMesh("Caster", c.generator, white, {0, 4, 0}, cp);
        caster->gameObject().transform().setEulerAngles(c.casterTurn);
        caster->gameObject().setLayer(9);  // drawn only into the shadow map
        draw();
        const float under = luma(centre(3)), aside = luma(mean(5, 5, 15, 15));
        if (c.shadowed)
            EXPECT_LT(under, aside * 0.6f) << "the floor under the caster is in shadow";
        else
            EXPECT_NEAR(under, aside, 0.05f) << "the floor is evenly lit";
        engine.destroy(&caster->gameObject());
        engine.frame(1.0 / 60.0);
    }
}

TEST_F(RenderPixelTest, ASlantedSunCastsAShadowAsLongAsTheGeometrySays) {
    RW_REQUIRE_GL();
    openWindow();
    // Looking straight down at the floor from 20 m; the view spans about ±11.5 m vertically.
    Camera* cam = addCamera("Main Camera", {0, 20, 0}, {90, 0, 0});
    GameObject* sun = engine.createObject("Sun");
    sun->transform().setEulerAngles({45, 90, 0});  // 45° high, shining towards +X
    Light* light = sun->addComponent<Light>();
    light->shadowStrength = 1;
    DataValue fp = DataValue::object();
    DataValue fs = DataValue::array();
    fs.push(60.0f);
    fs.push(60.0f);
    fp.set("size", fs);
    auto white = makeBuiltInMaterial("Default");
    auto floor = addMesh("Floor", "plane", white, {0, 0, 0}, fp);
    floor->castShadows = false;
    DataValue pp = DataValue::object();
    DataValue ps = DataValue::array();
    for (float v : {1.5f, 4.0f, 1.5f}) ps.push(v);
    pp.set("size", ps);
    MeshRenderer* pole = addMesh("Pole", "box", white, {0, 2, 0}, pp);
    pole->gameObject().setLayer(9);
    cam->cullingMask = ~(1 << 9);
    draw();
    // World x → pixel column: the camera's right is +X; 20 m away with a 60° vertical view.
    auto column = [&](float x) {
        Vector3 s = cam->worldToScreenPoint({x, 0, 0});
        return static_cast<int>(s.x);
    };
    int row = height / 2;
    auto at = [&](float x) { return luma(mean(column(x) - 1, row - 1, column(x) + 2, row + 2)); };
    float lit = at(-3);
    EXPECT_LT(at(1.5f), lit * 0.6f) << "near the pole's foot";

    EXPECT_LT(at(3.8f), lit * 0.6f) << "near the end of the shadow (the top's edge lands at 4.75 m)";
    EXPECT_GT(at(6.0f), lit * 0.9f) << "beyond the shadow";
}

TEST_F(RenderPixelTest, BlendedSurfacesAreDrawnFarthestFirst) {
    RW_REQUIRE_GL();
    openWindow();
    Camera* cam = addCamera("Main Camera", {0, 0, 0});
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = Color::black();
    auto glass = [](Color c) {
        auto m = unlit(c);
        m->blend = BlendMode::Transparent;
        return m;
    };
    // Created near first, so only sorting by distance puts the far one underneath.
    addMesh("Near", "box", glass({0, 1, 0, 0.6f}), {0, 0, 4});
    addMesh("Far", "box", glass({1, 0, 0, 0.6f}), {0, 0, 8}, [] {
        DataValue p = DataValue::object();
        DataValue s = DataValue::array();
        for (float v : {6.0f, 6.0f, 0.5f}) s.push(v);
        p.set("size", s);
        return p;
    }());
    draw();
    Rgb c = centre(2);
    // Far red under near green: green 0.6, red 0.6 × 0.4 = 0.24. The other order gives red 0.6, green 0.24.
    EXPECT_NEAR(c.g, 0.6f, 0.05f);
    EXPECT_NEAR(c.r, 0.24f, 0.05f);
}

TEST_F(RenderPixelTest, FogHidesDistantThingsInItsColour) {
    RW_REQUIRE_GL();
    openWindow();
    Camera* cam = addCamera("Main Camera", {0, 0, 0});
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = Color::black();
    RenderSettings& rs = RenderSettings::current(engine);
    rs.fog = true;
    rs.fogMode = FogMode::Linear;
    rs.fogStartDistance = 10;
    rs.fogEndDistance = 20;
    rs.fogColor = {0, 0, 1, 1};
    DataValue p = DataValue::object();
    DataValue s = DataValue::array();
    for (float v : {30.0f, 30.0f, 1.0f}) s.push(v);
    p.set("size", s);
    MeshRenderer* wall = addMesh("Wall", "box", unlit({1, 0, 0, 1}), {0, 0, 5.5f}, p);
    struct Case {
        float z;
        float red, blue;
    };
    const Case cases[] = {{5.5f, 1, 0}, {15.5f, 0.5f, 0.5f}, {25.5f, 0, 1}};
    for (const Case& c : cases) {
        wall->transform().setPosition({0, 0, c.z});  // the near face is 0.5 m in front of the centre
        draw();
        Rgb px = centre(2);
        EXPECT_NEAR(px.r, c.red, 0.05f) << c.z;
        EXPECT_NEAR(px.b, c.blue, 0.05f) << c.z;
    }
    // Materials can opt out.
    wall->material().fog = false;
    draw();
    EXPECT_GT(centre(2).r, 0.95f);
}

TEST_F(RenderPixelTest, EachFogModeFadesByItsOwnCurve) {
    RW_REQUIRE_GL();
    openWindow();
    Camera* cam = addCamera("Main Camera", {0, 0, 0});
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = Color::black();
    RenderSettings& rs = RenderSettings::current(engine);
    rs.fog = true;
    rs.fogColor = {0, 0, 1, 1};
    rs.fogDensity = 0.05f;
    DataValue p = DataValue::object();
    DataValue s = DataValue::array();
    for (float v : {60.0f, 60.0f, 1.0f}) s.push(v);
    p.set("size", s);
    addMesh("Wall", "box", unlit({1, 0, 0, 1}), {0, 0, 20.5f}, p);  // its near face 20 m away
    struct Case {
        const char* name;
        FogMode mode;
        float kept;  // the share of the wall's own colour left at 20 m
    };
    const Case cases[] = {
        {"exponential", FogMode::Exponential, std::exp(-0.05f * 20)},
        {"exponential squared", FogMode::ExponentialSquared, std::exp(-(0.05f * 20) * (0.05f * 20))},
    };
    for (const Case& c : cases) {
        rs.fogMode = c.mode;
        draw();
        Rgb px = centre(2);
        EXPECT_NEAR(px.r, c.kept, 0.03f) << c.name;
        EXPECT_NEAR(px.b, 1 - c.kept, 0.03f) << c.name;
    }
}

// Where the sun's shadow must reach: the shadow map is drawn only under the part of the view that
// gets shadows, casters outside it are left out, and surfaces wholly beyond the shadow distance are
// drawn without looking the map up. Each case is a floor seen straight down from 20 m (the view
// spans about ±15 m across, ±11.5 m up and down) or along the ground, a box casting onto it under
// a sun 45° high shining towards +X, and a point that must be in shadow or lit like the floor
// beside it.
TEST_F(RenderPixelTest, TheSunsShadowReachesEverySurfaceWithinTheShadowDistance) {
    RW_REQUIRE_GL();
    openWindow();
    struct Case {
        const char* name;
        Vector3 cameraAt, cameraEuler;
        Vector3 floorCenter;
        float floorWidth, floorLength;
        Vector3 casterCenter, casterSize;
        float shadowDistance;
        Vector3 probe, litReference;
        bool shaded;
    };
    const Vector3 down{90, 0, 0};
    // clang-format off
    const Case cases[] = {
        // name; camera at, turned; floor centre, width, length; caster centre, size; shadow
        // distance; the probe, the lit point beside it; whether the probe is in shadow
        {"a caster outside the view casts into it",
         {0, 20, 0}, down, {0, 0, 0}, 80, 80, {-20, 12, 0}, {1.5f, 24, 1.5f}, 70, {-6, 0, 0}, {8, 0, 0}, true},
        {"a floor whose middle is beyond the shadow distance keeps its near shadow",
         {0, 20, 0}, down, {0, 0, 95}, 40, 200, {0, 4, 0}, {2, 2, 2}, 40, {4, 0, 0}, {-8, 0, 0}, true},
        {"a shadow far along the view, inside the shadow distance",
         {0, 5, 0}, {15, 0, 0}, {0, 0, 30}, 40, 80, {-1, 1.5f, 20}, {1, 1, 6}, 30, {0.5f, 0, 20}, {-3, 0, 20}, true},
        {"a floor wholly beyond the shadow distance takes no shadow",
         {0, 20, 0}, down, {0, 0, 0}, 80, 80, {0, 4, 0}, {2, 2, 2}, 15, {4, 0, 0}, {-8, 0, 0}, false},
    };
    // clang-format on
    auto white = makeBuiltInMaterial("Default");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera* cam = addCamera("Main Camera", c.cameraAt, c.cameraEuler);
        GameObject* sun = engine.createObject("Sun");
        sun->transform().setEulerAngles({45, 90, 0});
        Light* light = sun->addComponent<Light>();
        light->shadowStrength = 1;
        light->shadowDistance = c.shadowDistance;
        DataValue fp = DataValue::object(), fs = DataValue::array();
        fs.push(c.floorWidth);
        fs.push(c.floorLength);
        fp.set("size", fs);
        MeshRenderer* floor = addMesh("Floor", "plane", white, c.floorCenter, fp);
        floor->castShadows = false;
        DataValue bp = DataValue::object(), bs = DataValue::array();
        for (float v : {c.casterSize.x, c.casterSize.y, c.casterSize.z}) bs.push(v);
        bp.set("size", bs);
        MeshRenderer* caster = addMesh("Caster", "box", white, c.casterCenter, bp);
        caster->gameObject().setLayer(9);  // seen only by the sun
        cam->cullingMask = ~(1 << 9);
        draw();
        auto at = [&](const Vector3& world) {
            Vector3 s = cam->worldToScreenPoint(world);
            int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
            EXPECT_TRUE(x >= 2 && x < width - 2 && y >= 2 && y < height - 2) << "probe off screen";
            return luma(mean(x - 1, y - 1, x + 2, y + 2));
        };
        float probe = at(c.probe), lit = at(c.litReference);
        if (c.shaded)
            EXPECT_LT(probe, lit * 0.6f);
        else
            EXPECT_NEAR(probe, lit, 0.05f);
        for (GameObject* o : {&cam->gameObject(), sun, &floor->gameObject(), &caster->gameObject()})
            engine.destroyImmediate(o);
    }
}

// The frame is drawn in the window's own buffer, which the driver may throw away once it shows
// it: a frame is read back (pixels, screenshots) only while frames are kept readable, and then it
// holds the overlays over the 3D view, scaled or not.
TEST_F(RenderPixelTest, AScreenshotHoldsTheOverlaysOverTheViewAtEveryRenderScale) {
    RW_REQUIRE_GL();
    openWindow();
    TempDir dir;
    Camera* cam = addCamera("Main Camera", {0, 0, 0});
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = {0, 1, 0, 1};
    render().addOverlay(0, [](int, int) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 30, 20);  // the bottom-left corner
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    });
    for (float scale : {1.0f, 0.5f, 0.3f}) {
        SCOPED_TRACE("render scale " + std::to_string(scale));
        render().setRenderScale(scale);
        std::string path = dir.path() + "/shot.png";
        draw();
        ASSERT_TRUE(render().saveScreenshot(path));
        int w = 0, h = 0, n = 0;
        unsigned char* img = stbi_load(path.c_str(), &w, &h, &n, 3);
        ASSERT_NE(img, nullptr) << stbi_failure_reason();
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
        auto px = [&](int x, int yFromTop) { return &img[(static_cast<size_t>(yFromTop) * w + x) * 3]; };
        const unsigned char* overlay = px(5, h - 5);  // PNG rows run top-down
        const unsigned char* view = px(w / 2, h / 2);
        EXPECT_GT(overlay[0], 240);
        EXPECT_LT(overlay[1], 15);
        EXPECT_LT(view[0], 15);
        EXPECT_GT(view[1], 240);
        // The overlay's edge is sharp at full resolution whatever the view's scale.
        EXPECT_GT(px(29, h - 5)[0], 240);
        EXPECT_LT(px(30, h - 5)[0], 15);
        stbi_image_free(img);
    }
}

TEST_F(RenderPixelTest, AFrameShownAtOnceIsNotReadBack) {
    RW_REQUIRE_GL();
    openWindow();
    TempDir dir;
    Camera* cam = addCamera("Main Camera", {0, 0, 0});
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = {1, 0, 0, 1};
    EXPECT_TRUE(render().framesReadable()) << "kept readable unless a run asks otherwise";
    render().setFramesReadable(false);
    engine.frame(1.0 / 60.0);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_FALSE(render().readFramePixels(px, w, h)) << "the window may have discarded it";
    {
        LogCapture log;
        EXPECT_FALSE(render().saveScreenshot(dir.path() + "/shown.png"));
        EXPECT_TRUE(log.contains("not kept readable"));
    }
    render().setFramesReadable(true);
    draw();
    EXPECT_GT(centre().r, 0.95f);
    // Turning it off shows the held frame: it cannot be read any more.
    render().setFramesReadable(false);
    EXPECT_FALSE(render().readFramePixels(px, w, h));
}
