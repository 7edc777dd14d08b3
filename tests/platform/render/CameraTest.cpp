// Cameras without a GPU: which one is the main camera, drawing order, and the screen mapping the
// screen widgets use for pointer picking.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

using namespace rw;

namespace {
// Puts a Camera on a new object of its own. A null tag skips setTag, so the object keeps the tag
// it was created with; that is how the first test gets a camera Camera::main has to pass over.
Camera* camera(Engine& e, const char* name, const char* tag, float depth = 0) {
    GameObject* o = e.createObject(name);
    if (tag) o->setTag(tag);
    auto* c = o->addComponent<Camera>();
    c->depth = depth;
    return c;
}
}  // namespace

TEST(CameraTest, TheMainCameraIsTheActiveOneTaggedMainCamera) {
    Engine engine;
    EXPECT_EQ(Camera::main(engine), nullptr);
    Camera* jump = camera(engine, "Jump", nullptr, 5);
    Camera* first = camera(engine, "Main Camera", "MainCamera");
    Camera* second = camera(engine, "Spare", "MainCamera");
    EXPECT_EQ(Camera::main(engine), first);
    // A camera drops out in two ways, both tried here: its object is made inactive, or the
    // component itself is disabled. While both tagged cameras are active, the one created first is
    // chosen.
    first->gameObject().setActive(false);
    EXPECT_EQ(Camera::main(engine), second);
    second->setEnabled(false);
    EXPECT_EQ(Camera::main(engine), nullptr) << "an untagged camera is never the main one";
    first->gameObject().setActive(true);
    EXPECT_EQ(Camera::main(engine), first);
    std::vector<Camera*> all;
    Camera::allCameras(engine, all);
    // Order follows depth, not creation: first has depth 0 and jump depth 5, so first leads
    // although jump was made before it. The spare camera is still disabled from above.
    EXPECT_EQ(all, (std::vector<Camera*>{first, jump})) << "in drawing order, disabled ones left out";
    engine.destroyImmediate(&first->gameObject());
    EXPECT_EQ(Camera::main(engine), nullptr);
}

TEST(CameraTest, ScreenPointsAndRaysAgree) {
    Engine engine;
    engine.screen().width = 800;
    engine.screen().height = 400;
    Camera* cam = camera(engine, "Main Camera", "MainCamera");
    cam->transform().setPosition({3, 4, -10});
    cam->transform().setEulerAngles({15, 30, 0});
    cam->fieldOfView = 50;
    // The centre of the screen looks straight ahead.
    Ray centre = cam->screenPointToRay({400, 200});
    EXPECT_NEAR(Vector3::dot(centre.direction, cam->transform().forward()), 1, 1e-5f);
    // A point 25 units along the view axis has to land on the centre pixel of the 800 × 400
    // screen, with its distance of 25 as z.
    Vector3 ahead = cam->transform().position() + cam->transform().forward() * 25;
    Vector3 s = cam->worldToScreenPoint(ahead);
    EXPECT_NEAR(s.x, 400, 1e-2f);
    EXPECT_NEAR(s.y, 200, 1e-2f);
    EXPECT_NEAR(s.z, 25, 1e-3f);
    // Any world point in view maps to a pixel whose ray passes through it, also in a viewport.
    const Vector3 points[] = {{0, 0, 0}, {5, 1, 8}, {-4, 6, 3}, {10, -2, 20}};
    for (Vector2 vpPos : {Vector2{0, 0}, Vector2{0.5f, 0.25f}}) {
        cam->viewportPosition = vpPos;
        cam->viewportSize = {0.5f, 0.75f};
        for (const Vector3& p : points) {
            Vector3 px = cam->worldToScreenPoint(p);
            ASSERT_GT(px.z, 0);
            Ray r = cam->screenPointToRay({px.x, px.y});
            Vector3 toP = p - r.origin;
            // Taking the part along the ray out of toP leaves the perpendicular miss distance,
            // which holds only for a direction of unit length. The tolerance below grows with the
            // distance, as a pixel's rounding does.
            Vector3 off = toP - r.direction * Vector3::dot(toP, r.direction);
            EXPECT_LT(off.magnitude(), 1e-3f * toP.magnitude()) << p.x << " " << p.y << " " << p.z;
            // The ray took only x and y; here the z from worldToScreenPoint goes in too, which is
            // what picks the one point on that ray.
            Vector3 back = cam->screenToWorldPoint(px);
            EXPECT_LT((back - p).magnitude(), 1e-3f);
        }
    }
    // Up on the screen is up in the world; a point behind the camera has a negative z.
    cam->viewportPosition = {0, 0};
    // The full viewport has to be back before the checks below, since they take 400 and 200 as the
    // middle of the view.
    cam->viewportSize = {1, 1};
    cam->transform().setEulerAngles({0, 0, 0});
    EXPECT_GT(cam->worldToScreenPoint(cam->transform().position() + Vector3{0, 1, 10}).y, 200);
    EXPECT_GT(cam->worldToScreenPoint(cam->transform().position() + Vector3{1, 0, 10}).x, 400);
    EXPECT_LT(cam->worldToScreenPoint(cam->transform().position() + Vector3{0, 0, -5}).z, 0);
}

TEST(CameraTest, MissingLayerDistancesMeanTheFarPlane) {
    Engine engine;
    Camera* cam = camera(engine, "Main Camera", "MainCamera");
    EXPECT_EQ(cam->layerCullDistance(13), 0);
    // Three entries cover layers 0 to 2, so layer 3 is the first past the end. Negative and far
    // too large indices have to give 0 as well instead of reading outside the list.
    cam->layerCullDistances = {0, 0, 7};
    EXPECT_EQ(cam->layerCullDistance(2), 7);
    EXPECT_EQ(cam->layerCullDistance(3), 0);
    EXPECT_EQ(cam->layerCullDistance(-1), 0);
    EXPECT_EQ(cam->layerCullDistance(40), 0);
}
