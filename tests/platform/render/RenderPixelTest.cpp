// Drawing small fixtures in a hidden window (SDL_VIDEODRIVER=offscreen in CI) and checking
// pixel statistics: skies, a box in view, layer culling distances, camera switching, material
// instances, scrolling texture offsets, batching, overlays, blending and fog. The sun's shadow is
// in ShadowPixelTest.cpp, screenshots and frames read back in FrameReadBackTest.cpp.
#include <epoxy/gl.h>

#include <cmath>

#include "RenderFixture.h"

using namespace rw;
using namespace rw::test;

namespace {

// Adds up the differences of the three channels, so the result runs from 0 for equal colours to 3
// for black against white.
float diff(const Rgb& a, const Rgb& b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

class RenderPixelTest : public RenderFixture {};

}  // namespace

TEST_F(RenderPixelTest, TheSkyAtTheTopOfTheFrameFollowsTheSkyMaterial) {
    // Must come first in the test body itself: skipping returns from the function it stands in,
    // and opening the window needs the context.
    RW_REQUIRE_GL();
    openWindow();
    // A negative pitch turns the camera upwards, so the top band of the frame holds only sky.
    addCamera("Main Camera", {0, 1, 0}, {-30, 0, 0});  // looking up
    RenderSettings& settings = RenderSettings::current(engine);
    struct Case {
        const char* sky;
        // The lambdas in the table capture nothing, which is what lets them convert to this plain
        // function pointer.
        bool (*looks)(const Rgb&);
        const char* expect;
    };
    // Grey is judged by red and blue lying within 0.12 of each other. The brightness ranges of the
    // rainy and overcast skies overlap between 0.45 and 0.6, so telling those two apart is left to
    // the next test.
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
        // The settings belong to the engine and are held by reference, so the new sky is used by
        // the next frame.
        settings.skybox = resources().material(c.sky);
        ASSERT_TRUE(settings.skybox) << c.sky;
        draw();
        // The band is the top eighth of the frame, 15 of its 120 rows.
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
        // Averages the whole frame, so horizon and ground tint count as well as the sky overhead.
        looks.push_back(mean(0, 0, width, height));
    }
    // Starting the inner loop at i + 1 compares each pair once and no sky with itself: 28 pairs
    // for the eight skies.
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
    // A lit material, so the colour on screen depends on the sun's angle. That is why the limits
    // below are loose and not close to 0.9 and 0.05.
    auto red = makeBuiltInMaterial("Default");
    red->color = {0.9f, 0.05f, 0.05f, 1};
    addMesh("Box", "box", red, {0, 0, 6});
    draw();
    // With the default half size this is the 12 × 12 block in the middle of the frame.
    Rgb c = centre();
    EXPECT_GT(c.r, 0.35f);
    EXPECT_LT(c.g, 0.2f);
    EXPECT_LT(c.b, 0.2f);
    // The box is small at 6 m: the corners still show the sky.
    Rgb corner = mean(0, height - 10, 10, height);
    // Rows count from the bottom, so this corner is the top left one. More blue than red means
    // that the box does not reach it.
    EXPECT_GT(corner.b, corner.r);
    // The sky must not be counted as an instance.
    EXPECT_EQ(render().stats().instancesDrawn, 1);
}

TEST_F(RenderPixelTest, APerLayerCullingDistanceHidesObjectsBeyondItOnly) {
    RW_REQUIRE_GL();
    openWindow();
    Camera* cam = addCamera("Main Camera", {0, 0, 0});
    cam->clearFlags = CameraClear::SolidColor;
    cam->backgroundColor = {0, 0, 1, 1};
    // One entry for each of the 32 layers. A 0 sets no limit of its own and leaves the far plane
    // in charge, so only layer 13 is shortened.
    cam->layerCullDistances.assign(32, 0.0f);
    cam->layerCullDistances[13] = 50;
    // The lambda is called on the spot to build the size parameter. A face of 12 × 12 still covers
    // the centre of the frame from 60 m.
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
    // One box is moved and relayered for all cases, so nothing but layer and distance can change
    // the outcome.
    for (const Case& c : cases) {
        box->gameObject().setLayer(c.layer);
        box->transform().setPosition({0, 0, c.distance});
        draw();
        Rgb px = centre();
        // The box is pure red and the background pure blue, so one channel is enough to tell drawn
        // from culled.
        if (c.visible)
            EXPECT_GT(px.r, 0.9f) << "layer " << c.layer << " at " << c.distance << " m should be drawn";
        else
            EXPECT_GT(px.b, 0.9f) << "layer " << c.layer << " at " << c.distance << " m should be culled";
    }
    // The culling mask hides a layer at any distance.
    box->gameObject().setLayer(5);
    // At 20 m on a layer without a distance of its own the box would be drawn, so only the mask
    // can hide it.
    box->transform().setPosition({0, 0, 20});
    // Clears bit 5 and leaves the other 31 layers visible.
    cam->cullingMask = ~(1 << 5);
    draw();
    EXPECT_GT(centre().b, 0.9f);
}

TEST_F(RenderPixelTest, DeactivatingTheTopCameraShowsTheNextOne) {
    RW_REQUIRE_GL();
    openWindow();
    // Neither camera gets the main camera tag; the depth alone decides which one ends up on top.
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
    // The lower camera is still drawn and counted, although the upper one paints over all of it.
    EXPECT_EQ(render().stats().cameras, 2);
    high->gameObject().setActive(false);
    draw();
    EXPECT_GT(centre().b, 0.95f);
    EXPECT_LT(centre().r, 0.05f);
    // Disabling the component works as well as deactivating the object.
    high->gameObject().setActive(true);
    // Both components are switched off while their objects stay active, which leaves no camera to
    // draw.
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
    // Layer 8 only. With the back camera limited to layer 0, a green pixel can only have come from
    // the front one.
    front->cullingMask = 1 << 8;
    MeshRenderer* box = addMesh("Box", "box", unlit({0, 1, 0, 1}), {0, 0, 3});
    box->gameObject().setLayer(8);
    back->cullingMask = 1;  // the back camera does not see layer 8
    draw();
    EXPECT_GT(centre().g, 0.9f);
    // The corner keeps the back camera's blue, which shows that the front camera cleared depth but
    // not colour.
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
    // In a frame of 160 × 120 these are x = 54 and x = 106 at y = 60, one point on each box.
    int lx = width / 2 - width / 6, rx = width / 2 + width / 6, cy = height / 2;
    EXPECT_GT(mean(lx - 2, cy - 2, lx + 2, cy + 2).g, 0.95f);
    // Asking a renderer for its material gives it an instance of its own, so the change must not
    // reach the shared one. The checks below confirm this on screen and in the shared object.
    left->material().setColor("_Color", {0, 1, 0, 1});
    draw();
    Rgb l = mean(lx - 2, cy - 2, lx + 2, cy + 2), r = mean(rx - 2, cy - 2, rx + 2, cy + 2);
    EXPECT_GT(l.g, 0.95f);
    EXPECT_LT(l.r, 0.05f);
    EXPECT_GT(r.r, 0.95f) << "the other renderer keeps the shared white";
    // Drawing and changing the left box must not have given the right one a copy: it still points
    // to the same object.
    EXPECT_EQ(right->sharedMaterial().get(), shared.get());
    EXPECT_EQ(shared->color, Color(1, 1, 1, 1));
}

TEST_F(RenderPixelTest, AScrolledTextureOffsetMovesThePattern) {
    RW_REQUIRE_GL();
    openWindow();
    // A pitch of 90 degrees, so the pattern is seen flat and its cells are equally wide across the
    // row.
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
        // Takes the middle half of the row, columns 40 to 119, and reads only the red channel,
        // which is enough for a black and white pattern.
        std::vector<int> out;
        for (int x = width / 4; x < width * 3 / 4; ++x)
            out.push_back(pixels[(static_cast<size_t>(height / 2) * width + x) * 4] > 127 ? 1 : 0);
        return out;
    };
    // The share of equal entries: 72 matches among the 80 samples give 0.9. Both rows must have
    // the same length, which holds while the window keeps its size.
    auto agreement = [](const std::vector<int>& a, const std::vector<int>& b) {
        int same = 0;
        for (size_t i = 0; i < a.size(); ++i) same += a[i] == b[i];
        return static_cast<float>(same) / static_cast<float>(a.size());
    };
    draw();
    // The reference is taken before any offset is set; the last case returns to offset 0 and must
    // match it again.
    std::vector<int> base = row();
    struct Case {
        float offset;
        float minAgree, maxAgree;
    };
    // Offsets are in repeats of the texture, so with 8 cells a repeat one cell is 1/8. Ranges are
    // used because pixels on cell borders may fall either way.
    const Case cases[] = {
        {1.0f / 8, 0.0f, 0.1f},   // one cell: light and dark swap
        {2.0f / 8, 0.9f, 1.0f},   // two cells: the same pattern again
        {1.0f / 16, 0.3f, 0.7f},  // half a cell: half the row changes
        {0.0f, 0.99f, 1.0f},
    };
    for (const Case& c : cases) {
        // Sets the offset outright and does not add to it, so the cases do not depend on each
        // other.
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
    // Lays the boxes out in five rows of ten, 2 m apart. Number 37 lands at x = (7 - 5) × 2 = 4
    // and z = 3 × 2 = 6.
    for (int i = 0; i < 50; ++i)
        addMesh("Box" + std::to_string(i), "box", mat, {(i % 10 - 5) * 2.0f, 0, (i / 10) * 2.0f});
    draw();
    EXPECT_EQ(render().stats().instancesDrawn, 50);
    // Same mesh and same material throughout, which is what allows a single call. The meshes are
    // shared because each request has equal parameters.
    EXPECT_EQ(render().stats().drawCalls, 1);
    EXPECT_EQ(render().stats().triangles, 50 * 12);
    // A second material splits the batch in two; the rest stay together.
    MeshRenderer* odd = engine.find("Box7")->getComponent<MeshRenderer>();
    // Taking the material gives this box its own instance, so it can no longer share the batch
    // with the other 49.
    odd->material().color = Color::red();
    draw();
    EXPECT_EQ(render().stats().drawCalls, 2);
    // Objects behind the camera are culled.
    odd->transform().setPosition({0, 0, -100});
    // The camera stands at z = -30 and looks towards +Z, so z = -100 is well behind it. The
    // statistics describe the latest frame only.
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
        // A clear respects the scissor rectangle, so only the 40 × 40 pixels at the bottom left
        // are painted. The test is switched off again so that it does not clip later drawing.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 40, 40);
        glClearColor(r, g, b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    };
    // Registered before the overlay with order 10, so the expected sequence can only come from the
    // numbers. The callbacks refer to locals of this test and must not run after it has returned.
    render().addOverlay(20, [&](int w, int h) {
        calls.push_back(20);
        fill(0, 1, 0);
        sizeW = w;
        sizeH = h;
    });
    // The returned handle is what removes this overlay further down.
    int first = render().addOverlay(10, [&](int, int) {
        calls.push_back(10);
        fill(1, 0, 0);
    });
    draw();
    EXPECT_EQ(calls, (std::vector<int>{10, 20}));
    // The overlay is given the size of the frame in pixels, the same as the one read back.
    EXPECT_EQ(sizeW, width);
    EXPECT_EQ(sizeH, height);
    EXPECT_GT(mean(0, 0, 20, 20).g, 0.95f) << "the later overlay is on top";
    EXPECT_GT(centre().b, 0.95f) << "the scene outside the overlay stays";
    render().removeOverlay(first);
    // Forgets the calls of the first frame, so that the list shows only what the second one ran.
    calls.clear();
    draw();
    EXPECT_EQ(calls, (std::vector<int>{20}));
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
    // Larger than the near box, so it lies behind all of the centre sample although it is twice as
    // far away.
    addMesh("Far", "box", glass({1, 0, 0, 0.6f}), {0, 0, 8}, [] {
        DataValue p = DataValue::object();
        DataValue s = DataValue::array();
        for (float v : {6.0f, 6.0f, 0.5f}) s.push(v);
        p.set("size", s);
        return p;
    }());
    draw();
    // A small sample of 4 × 4 pixels stays well inside both boxes.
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
    // Big enough to fill the centre at the farthest position, and 1 m thick, which accounts for
    // the half metre in the distances below.
    for (float v : {30.0f, 30.0f, 1.0f}) s.push(v);
    p.set("size", s);
    MeshRenderer* wall = addMesh("Wall", "box", unlit({1, 0, 0, 1}), {0, 0, 5.5f}, p);
    struct Case {
        float z;
        float red, blue;
    };
    // The near faces are at 5, 15 and 25 m. Linear fog from 10 to 20 m gives nothing at 5, (15 -
    // 10) / (20 - 10) = 0.5 at 15, and full cover at 25.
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
    // The wall still stands where the fog covered it completely, so red here means that its
    // material was left out of the fog.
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
    // Density times distance is 0.05 × 20 = 1, so both formulas leave e⁻¹ ≈ 0.37 of the wall's
    // colour.
    const Case cases[] = {
        {"exponential", FogMode::Exponential, std::exp(-0.05f * 20)},
        {"exponential squared", FogMode::ExponentialSquared, std::exp(-(0.05f * 20) * (0.05f * 20))},
    };
    for (const Case& c : cases) {
        rs.fogMode = c.mode;
        draw();
        Rgb px = centre(2);
        EXPECT_NEAR(px.r, c.kept, 0.03f) << c.name;
        // The wall has no blue and the fog nothing else, so the blue channel is the fog's share,
        // about 0.63.
        EXPECT_NEAR(px.b, 1 - c.kept, 0.03f) << c.name;
    }
}
