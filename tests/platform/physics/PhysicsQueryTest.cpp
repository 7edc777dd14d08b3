// Raycasts, sphere casts and overlap queries; mesh and capsule colliders; the debug draw.
#include <cmath>

#include "PhysicsTestKit.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"

using namespace rw;
using namespace rw::test;

namespace {

// Adds nothing to the kit's fixture except a name to group the tests under. Many tests here query
// without running a step, so the query itself has to bring the world up to date with new, moved or
// disabled colliders.
class PhysicsQueryTest : public PhysicsTest {};

TEST_F(PhysicsQueryTest, RaycastReportsTheNearestColliderWithPointNormalAndDistance) {
    GameObject* near = staticBox("Near", {0, 0, 5}, {1, 1, 1});
    staticBox("Far", {0, 0, 10}, {1, 1, 1});
    GameObject* crate = dynamicBox("Crate", {3, 0, 5});
    // Kinematic is enough for the second ray to find a body behind the collider, while the static
    // boxes have none.
    body(crate).isKinematic = true;
    RaycastHit hit;
    ASSERT_TRUE(world().raycast({{0, 0, 0}, {0, 0, 1}}, 100, hit));
    EXPECT_EQ(hit.collider, near->getComponent<Collider>());
    // The box is centred at z = 5 and 1 m deep, so its front face is at 4.5 and the normal points
    // back along the ray.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_EQ(hit.rigidbody(), nullptr);
    ASSERT_TRUE(world().raycast({{3, 5, 5}, {0, -1, 0}}, 100, hit));
    EXPECT_EQ(hit.rigidbody(), crate->getComponent<Rigidbody>());
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
    // 4.4 ends just short of the face at 4.5.
    EXPECT_FALSE(world().raycast({{0, 0, 0}, {0, 0, 1}}, 4.4f, hit)) << "beyond maxDistance";
    EXPECT_FALSE(world().raycast({{0, 0, 5}, {0, 1, 0}}, 100, hit))
        << "a ray starting inside a shape does not hit it";
}

TEST_F(PhysicsQueryTest, LayerMaskAndTriggersChooseWhatARayMeets) {
    GameObject* zone = trigger("Zone", {0, 0, 3}, {1, 1, 1});
    // Zone and Wall get layers of their own and Back keeps the default one, so a mask can drop any
    // one of the three.
    zone->setLayer(2);
    GameObject* wall = staticBox("Wall", {0, 0, 6}, {1, 1, 1});
    wall->setLayer(5);
    staticBox("Back", {0, 0, 9}, {1, 1, 1});
    struct Case {
        uint32_t mask;
        bool triggers;
        const char* expected;
    };
    // Both filters must let a collider through. Clearing bit 5 makes the ray pass Wall and meet
    // Back; the mask 1 << 2 selects Zone, yet finds nothing while triggers are off.
    const Case cases[] = {
        {0xFFFFFFFF, false, "Wall"}, {0xFFFFFFFF, true, "Zone"}, {~(1u << 5), false, "Back"},
        {1u << 2, true, "Zone"},     {1u << 2, false, nullptr},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool got = world().raycast({{0, 0, 0}, {0, 0, 1}}, 100, hit, c.mask, c.triggers);
        if (!c.expected) {
            EXPECT_FALSE(got);
        } else {
            ASSERT_TRUE(got) << c.expected;
            EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
        }
    }
    std::vector<RaycastHit> all;
    // The return value is the number of hits, and the list comes sorted by distance: Zone at 2.5,
    // Wall at 5.5, Back at 8.5.
    EXPECT_EQ(world().raycastAll({{0, 0, 0}, {0, 0, 1}}, 100, all, 0xFFFFFFFF, true), 3);
    // Guards the indexing below, which would read past the end of a shorter list.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider->gameObject().name(), "Zone");
    EXPECT_EQ(all[2].collider->gameObject().name(), "Back");
    EXPECT_NEAR(all[1].distance, 5.5f, 1e-4f);
}

TEST_F(PhysicsQueryTest, RaysOnALargeGroundSlabAreExact) {
    // The slab reaches 2000 m to each side with its top at y = 0, so each start point, within 1500
    // m and at most 5 m up, is above it and in range of a 10 m ray.
    ground(4000);
    Random& rnd = engine.random();
    for (int i = 0; i < 200; ++i) {
        Vector3 from{rnd.range(-1500.0f, 1500.0f), rnd.range(0.1f, 5.0f), rnd.range(-1500.0f, 1500.0f)};
        RaycastHit hit;
        ASSERT_TRUE(world().raycast({from, {0, -1, 0}}, 10, hit)) << i;
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    }
}

TEST_F(PhysicsQueryTest, ARayNamesTheChildColliderOfACompoundBody) {
    // The body sits on the parent, which has no collider itself; a hit has to name the child's
    // collider and still lead to the parent's body.
    GameObject* car = engine.createObject("Car");
    auto* rb = car->addComponent<Rigidbody>();
    rb->isKinematic = true;
    staticBox("Left", {-1, 0, 0}, {1, 1, 1}, car);
    GameObject* right = staticBox("Right", {1, 0, 0}, {1, 1, 1}, car);
    RaycastHit hit;
    ASSERT_TRUE(world().raycast({{1, 5, 0}, {0, -1, 0}}, 10, hit));
    EXPECT_EQ(hit.collider, right->getComponent<Collider>());
    EXPECT_EQ(hit.rigidbody(), rb);
}

TEST_F(PhysicsQueryTest, AShapeAddedTogetherWithItsBodyKeepsItsKind) {
    GameObject* ball = engine.createObject("Ball");
    // The collider is added before the body, and no step runs between. The first ray passes
    // sqrt(0.45² + 0.45²) = 0.64 m from the axis, outside the 0.5 radius but within a box of half
    // size 0.5, so it would hit if the shape had been built as a box.
    ball->addComponent<SphereCollider>()->radius = 0.5f;
    ball->addComponent<Rigidbody>()->isKinematic = true;
    RaycastHit hit;
    // Past the sphere, though inside the unit box around it.
    EXPECT_FALSE(world().raycast({{0.45f, 5, 0.45f}, {0, -1, 0}}, 10, hit));
    ASSERT_TRUE(world().raycast({{0, 5, 0}, {0, -1, 0}}, 10, hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
}

TEST_F(PhysicsQueryTest, QueriesSeeTransformsMovedThisFrame) {
    GameObject* wall = staticBox("Wall", {0, 0, 5}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(world().raycast({{0, 0, 0}, {0, 0, 1}}, 100, hit));
    // No step follows the move, so the next ray must pick up the new position by itself: 8 - 0.5 =
    // 7.5.
    wall->transform().setPosition({0, 0, 8});
    ASSERT_TRUE(world().raycast({{0, 0, 0}, {0, 0, 1}}, 100, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
    // Switching the collider off has to show in the very next query as well.
    wall->getComponent<Collider>()->setEnabled(false);
    EXPECT_FALSE(world().raycast({{0, 0, 0}, {0, 0, 1}}, 100, hit));
}

TEST_F(PhysicsQueryTest, SphereCastStopsWhereTheSphereTouches) {
    GameObject* wall = staticBox("Wall", {0, 0, 5}, {4, 4, 1});
    RaycastHit hit;
    // The distance is how far the sphere's centre travels, 4.5 - 0.5 = 4.0, while the point is
    // where its surface meets the wall at 4.5.
    ASSERT_TRUE(world().sphereCast({{0, 1.5f, 0}, {0, 0, 1}}, 0.5f, 100, hit));
    EXPECT_EQ(hit.collider, wall->getComponent<Collider>());
    EXPECT_NEAR(hit.distance, 4.0f, 0.02f);
    EXPECT_NEAR(hit.point.z, 4.5f, 0.02f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 0.01f);
    // Passing beside the wall's edge: a ray would miss; the sphere's side catches it.
    ASSERT_TRUE(world().sphereCast({{0, 2.3f, 0}, {0, 0, 1}}, 0.5f, 100, hit));
    // The wall's top edge is at y = 2, so this line passes 0.3 m above it: clear for a ray, but
    // less than the sphere's 0.5 radius.
    EXPECT_FALSE(world().raycast({{0, 2.3f, 0}, {0, 0, 1}}, 100, hit));
}

TEST_F(PhysicsQueryTest, OverlapSphereFindsTouchingShapesOnce) {
    staticBox("A", {0, 0, 0}, {1, 1, 1});
    staticBox("B", {1.4f, 0, 0}, {1, 1, 1});
    staticBox("C", {5, 0, 0}, {1, 1, 1});
    GameObject* zone = trigger("Zone", {0, 0, 0}, {3, 3, 3});
    std::vector<Collider*> found;
    // The sphere spans x from 0.2 to 1.2. A ends at 0.5 and B begins at 0.9, so it touches both; C
    // begins at 4.5.
    world().overlapSphere({0.7f, 0, 0}, 0.5f, found);
    std::vector<std::string> names;
    for (Collider* c : found) names.push_back(c->gameObject().name());
    // Sorted because the test does not depend on the order in which the query reports colliders.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
    // The list still holds A and B from the first call, so a size of 3 also proves that the query
    // replaces its contents instead of appending.
    world().overlapSphere({0.7f, 0, 0}, 0.5f, found, 0xFFFFFFFF, true);
    EXPECT_EQ(found.size(), 3u);
    EXPECT_NE(std::find(found.begin(), found.end(), zone->getComponent<Collider>()), found.end());
}

TEST_F(PhysicsQueryTest, MeshRampCarriesBodiesAndAnswersRays) {
    // A 10 m wide ramp rising 2 m over 8 m, as two triangles.
    GameObject* ramp = engine.createObject("Ramp");
    auto* mesh = ramp->addComponent<MeshCollider>();
    // Both triangles are wound so that (b - a) × (c - a) points up and out of the slope; for the
    // first it is (0, 80, -20).
    mesh->setMesh({{-5, 0, 0}, {5, 0, 0}, {5, 2, 8}, {-5, 2, 8}}, {0, 2, 1, 0, 3, 2});
    RaycastHit hit;
    ASSERT_TRUE(world().raycast({{0, 10, 4}, {0, -1, 0}}, 20, hit));
    // z = 4 is halfway along the 8 m, so the surface is half of the 2 m rise.
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    EXPECT_EQ(hit.collider, mesh);
    ground();
    GameObject* box = dynamicBox("Box", {0, 3, 6});
    steps(60);
    // On the ground alone the box's centre would come to rest at 0.5, so this height shows that
    // the ramp holds it.
    EXPECT_GT(box->transform().position().y, 1.4f) << "stopped by the ramp's surface";
    // Scaled with its object.
    ramp->transform().setLocalScale({1, 2, 1});
    ASSERT_TRUE(world().raycast({{0, 10, 4}, {0, -1, 0}}, 20, hit));
    // Doubling the Y scale doubles the 1 m height at z = 4. The mesh is not set again, so the
    // changed scale alone must reach the shape.
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
}

TEST_F(PhysicsQueryTest, ABrokenMeshIsLeftOutWithAnErrorLine) {
    // Capturing starts before the mesh is set and is read after the ray, so the test accepts the
    // error at either moment.
    LogCapture log;
    GameObject* o = engine.createObject("Broken");
    auto* mesh = o->addComponent<MeshCollider>();
    mesh->setMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7});
    RaycastHit hit;
    // The ray would pass through the triangle if the bad index were ignored or clamped; the whole
    // collider must be absent instead.
    EXPECT_FALSE(world().raycast({{0.2f, 5, 0.2f}, {0, -1, 0}}, 10, hit));
    EXPECT_TRUE(log.contains("mesh collider index 7 is outside the 3 vertices"));
    EXPECT_TRUE(log.contains("Broken"));
    // Setting a valid mesh has to be enough, with no need to remove the component or switch it off
    // and on.
    mesh->setMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 2, 1});  // fixed: it comes back
    EXPECT_TRUE(world().raycast({{0.2f, 5, 0.2f}, {0, -1, 0}}, 10, hit));
}

TEST_F(PhysicsQueryTest, CapsuleLyingAlongXRestsOnItsSide) {
    ground();
    GameObject* o = engine.createObject("Log");
    o->transform().setPosition({0, 3, 0});
    auto* cap = o->addComponent<CapsuleCollider>();
    // Direction 0 lays the capsule along X. The height of 2 includes the round ends, so their
    // centres are at x = ±0.7 and the tips at ±1; a ray at x = 0.9 is 0.2 from a cap's centre,
    // within the 0.3 radius.
    cap->direction = 0;
    cap->radius = 0.3f;
    cap->height = 2;
    o->addComponent<Rigidbody>();
    steps(150);
    EXPECT_NEAR(o->transform().position().y, 0.3f, 0.02f);
    RaycastHit hit;
    ASSERT_TRUE(world().raycast({{0.9f, 5, 0}, {0, -1, 0}}, 10, hit)) << "the end cap reaches x = 1";
    EXPECT_EQ(hit.collider, cap);
}

TEST_F(PhysicsQueryTest, DebugDrawOutlinesCollidersOnlyWhenOn) {
    trigger("Zone", {0, 0, 0}, {1, 1, 1});
    dynamicBox("Crate", {3, 0, 0});
    steps(1);
    EXPECT_TRUE(world().debugLines().empty());
    world().setDebugDrawEnabled(true);
    steps(1);
    const auto& lines = world().debugLines();
    int yellow = 0, green = 0;
    for (const DebugLine& l : lines) {
        // Red separates the two counts: a yellow line needs more than 0.9 and a green one less
        // than 0.3, so no line counts for both.
        yellow += l.color.r > 0.9f && l.color.g > 0.8f && l.color.b < 0.1f;
        green += l.color.g > 0.8f && l.color.r < 0.3f;
    }
    EXPECT_GE(yellow, 12) << "the trigger's 12 edges";
    EXPECT_GE(green, 12) << "the moving crate's edges";
    // The lines must be gone at once, without another step to clear them.
    world().setDebugDrawEnabled(false);
    EXPECT_TRUE(world().debugLines().empty());
}

}  // namespace

// Wall is moved directly and Nested and Shelf only through their grandparent, so both ways have to
// reach the world. The crate checks that the step itself used the new places, not just later
// queries.
TEST_F(PhysicsQueryTest, StaticCollidersMovedByScriptOrThroughAParentAreWhereTheyWentAfterTheNextStep) {
    GameObject* level = engine.createObject("Level");
    GameObject* group = engine.createObject("Group", level);
    for (int i = 0; i < 40; ++i)
        staticBox("Filler", {static_cast<float>(i) * 3 - 60, 0, 40}, {1, 1, 1}, group);
    GameObject* wall = staticBox("Wall", {0, 0, 5}, {1, 1, 1});
    staticBox("Nested", {10, 0, 5}, {1, 1, 1}, group);
    staticBox("Shelf", {-10, 2, 0}, {4, 0.2f, 4}, group);
    GameObject* crate = dynamicBox("Crate", {-10, 1, 0});
    // Without gravity the crate waits at y = 1, below the shelf. Gravity returns only after the
    // shelf has moved down past it, so the crate can land on top.
    body(crate).useGravity = false;
    steps(5);
    wall->transform().setPosition({0, 0, 8});
    level->transform().setPosition({0, -3, 0});  // the grandparent moves Nested and Shelf with it
    body(crate).useGravity = true;
    steps(60);
    RaycastHit hit;
    ASSERT_TRUE(world().raycast({{0, 0, 0}, {0, 0, 1}}, 100, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
    // The wall's new centre at 8 less half its depth.
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
    EXPECT_FALSE(world().raycast({{10, 0, 0}, {0, 0, 1}}, 100, hit)) << "Nested went down with its group";
    ASSERT_TRUE(world().raycast({{10, -3, 0}, {0, 0, 1}}, 100, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Nested");
    // The crate fell onto the shelf where the step put it, not where it was built.
    EXPECT_NEAR(crate->transform().position().y, 2 - 3 + 0.1f + 0.5f, 0.05f);
}

TEST_F(PhysicsQueryTest, FieldsOfStaticCollidersSetDirectlyTakeEffectWithinTheirTurnOfChecks) {
    GameObject* group = engine.createObject("Group");
    // With Wall and Gate this makes 302 static boxes. The wait below is 302 / 64 = 4 in whole
    // numbers, plus 2: six steps at 64 checks each cover 384 colliders, so each has had its turn.
    for (int i = 0; i < 300; ++i)
        staticBox("Filler", {static_cast<float>(i % 30) * 3 - 45, 0, 40 + static_cast<float>(i / 30) * 3},
                  {1, 1, 1}, group);
    GameObject* wall = staticBox("Wall", {0, 0, 5}, {1, 1, 1});
    GameObject* gate = staticBox("Gate", {5, 0, 5}, {1, 1, 1});
    steps(3);
    wall->getComponent<BoxCollider>()->size = {1, 1, 5};  // no call tells the world
    gate->getComponent<BoxCollider>()->isTrigger = true;
    // Every static collider's fields are compared with what was built in turn, a fixed number a step.
    steps(static_cast<int>(world().stats().staticColliders / 64) + 2);
    RaycastHit hit;
    ASSERT_TRUE(world().raycast({{0, 0, 0}, {0, 0, 1}}, 100, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
    // The centre stays at 5 and the depth is now 5, so the face comes forward to 5 - 2.5.
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f) << "the longer box";
    // A range of 30 ends before the fillers, whose nearest faces are at z = 39.5.
    EXPECT_FALSE(world().raycast({{5, 0, 0}, {0, 0, 1}}, 30, hit)) << "the gate is a trigger now";
    EXPECT_TRUE(world().raycast({{5, 0, 0}, {0, 0, 1}}, 30, hit, 0xFFFFFFFF, true));
}

TEST_F(PhysicsQueryTest, AnObjectThatLostItsColliderMovesWithoutTheWorldWatchingIt) {
    GameObject* wall = staticBox("Wall", {0, 0, 5}, {1, 1, 1});
    GameObject* other = staticBox("Other", {0, 0, 9}, {1, 1, 1});
    steps(2);
    // Just the component goes; its object lives on and is moved into the ray's path, where a
    // leftover shape would be hit before Other.
    engine.destroyImmediate(wall->getComponent<BoxCollider>());
    wall->transform().setPosition({0, 0, 3});  // nobody may be told about it any more
    other->transform().setPosition({0, 0, 7});
    steps(2);
    RaycastHit hit;
    ASSERT_TRUE(world().raycast({{0, 0, 0}, {0, 0, 1}}, 100, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Other");
    EXPECT_NEAR(hit.distance, 6.5f, 1e-4f);
    // This time the whole object is destroyed, and its collider must go with it.
    engine.destroyImmediate(other);
    steps(1);
    EXPECT_FALSE(world().raycast({{0, 0, 0}, {0, 0, 1}}, 100, hit));
}
