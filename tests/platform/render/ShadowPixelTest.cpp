// The sun's shadow drawn in a hidden window: under a box, from every kind of caster, as long as a
// slanted sun makes it, and as far as the shadow distance reaches.
#include <gtest/gtest.h>

#include <cmath>

#include "RenderFixture.h"

using namespace rw;
using namespace rw::test;

namespace {

class ShadowPixelTest : public RenderFixture {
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

TEST_F(ShadowPixelTest, TheSunCastsAShadowUnderABox) {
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
TEST_F(ShadowPixelTest, EveryCasterShadowsAFloorThatTakesShadows) {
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

TEST_F(ShadowPixelTest, ASlantedSunCastsAShadowAsLongAsTheGeometrySays) {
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

// Where the sun's shadow must reach: the shadow map is drawn only under the part of the view that
// gets shadows, casters outside it are left out, and surfaces wholly beyond the shadow distance are
// drawn without looking the map up. Each case is a floor seen straight down from 20 m (the view
// spans about ±15 m across, ±11.5 m up and down) or along the ground, a box casting onto it under
// a sun 45° high shining towards +X, and a point that must be in shadow or lit like the floor
// beside it.
TEST_F(ShadowPixelTest, TheSunsShadowReachesEverySurfaceWithinTheShadowDistance) {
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
