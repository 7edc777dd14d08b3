// Transform conventions: Euler angles, hierarchy, look-at, translate and rotate.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "support/ExpectVec.h"

using namespace rw;

using rwtest::expectVec;

// Pins down the signs, axis order and spaces that code using Quaternion and Transform relies on.
// The Euler tests work on bare quaternions, while the transform tests build objects in an Engine
// and read poses back without running a frame, so changes must show at once. Later checks in a
// test build on the pose left by earlier ones.
TEST(EulerTest, AnglesAreReportedIn0To360AndRoundTrip) {
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{-10, 0, 0}, {350, 0, 0}}, {{0, -90, 0}, {0, 270, 0}},  {{30, 45, 60}, {30, 45, 60}},
        {{0, 0, -30}, {0, 0, 330}}, {{10, 370, 0}, {10, 10, 0}}, {{80, 200, 300}, {80, 200, 300}},
    };
    for (const Case& c : cases) {
        Vector3 got = Quaternion::euler(c.in).eulerAngles();
        SCOPED_TRACE(::testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        expectVec(got, c.out, 1e-2f);
    }
}

TEST(EulerTest, ConventionZThenXThenYLeftHanded) {
    // Yaw 90 turns forward to the right; pitch 90 turns forward down; roll 90 turns right to up.
    expectVec(Quaternion::euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    expectVec(Quaternion::euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    expectVec(Quaternion::euler(0, 0, 90) * Vector3::right(), Vector3::up());
    // Z is applied first, then X, then Y.
    Quaternion composed =
        Quaternion::euler(0, 30, 0) * Quaternion::euler(20, 0, 0) * Quaternion::euler(0, 0, 10);
    // Three unequal, non-zero components, so a wrong order of rotations cannot give the same
    // vector.
    Vector3 v{0.3f, -0.5f, 0.8f};
    expectVec(Quaternion::euler(20, 30, 10) * v, composed * v);
}

TEST(TransformTest, WorldAndLocalPoseThroughTheHierarchy) {
    Engine e;
    GameObject* p = e.createObject("P");
    GameObject* c = e.createObject("C", p);
    p->transform().setPosition({10, 0, 0});
    p->transform().setEulerAngles({0, 90, 0});
    p->transform().setLocalScale({2, 2, 2});
    c->transform().setLocalPosition({0, 0, 1});
    // The parent's scale makes the offset (0, 0, 2), its yaw turns that to (2, 0, 0), and its
    // position adds 10.
    expectVec(c->transform().position(), {12, 0, 0});
    expectVec(c->transform().forward(), Vector3::right());
    c->transform().setPosition({10, 5, 0});
    // The reverse path: 5 above the parent, divided by its scale of 2.
    expectVec(c->transform().localPosition(), {0, 2.5f, 0});

    // Re-parenting keeps the world pose.
    c->transform().setParent(nullptr);
    expectVec(c->transform().position(), {10, 5, 0});
    // The child takes over the former parent's scale of 2, so its world size stays the same.
    expectVec(c->transform().lossyScale(), {2, 2, 2});
    EXPECT_EQ(c->parent(), nullptr);
    EXPECT_EQ(e.find("C"), c);
}

TEST(TransformTest, LookAtTranslateAndRotate) {
    Engine e;
    Transform& t = e.createObject("T")->transform();
    t.setPosition({0, 0, 0});
    t.lookAt({0, 0, -5});
    expectVec(t.forward(), Vector3::back());
    expectVec(t.up(), Vector3::up());
    t.lookAt({0, -5, 5});
    // 5 down over 5 ahead is 45 degrees, and looking down is positive pitch.
    EXPECT_NEAR(t.eulerAngles().x, 45.0f, 1e-3f);

    Transform& u = e.createObject("U")->transform();
    u.setEulerAngles({0, 90, 0});
    u.translate({0, 0, 2});  // own forward is world +X
    expectVec(u.position(), {2, 0, 0});
    u.translate({0, 0, 2}, Space::World);
    expectVec(u.position(), {2, 0, 2});
    u.rotate({0, 90, 0});
    EXPECT_NEAR(u.eulerAngles().y, 180.0f, 1e-3f);
    u.rotate(Vector3::right(), 90, Space::World);  // forward was world -Z
    expectVec(u.forward(), Vector3::up());
    uint64_t before = u.changeCount();
    // Only growth is required; how much the count rises per change is left open.
    u.setLocalPosition({1, 1, 1});
    EXPECT_GT(u.changeCount(), before);
}
