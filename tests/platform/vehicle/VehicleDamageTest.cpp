// Body damage: crashes dent the car's own copy of its body mesh; repairing restores it.

#include <gtest/gtest.h>

#include "VehicleFixture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/VehicleDamage.h"

namespace rw::test {
namespace {

// Cars are driven at a wall or dented directly, and their body mesh is compared with the one they
// were built with. crashInto saves that mesh pointer before driving off, and the tests then use
// pointer identity to tell the shared mesh from a car's own dented copy, and movedVertices to
// measure the dent. A repair counts as complete only when the original pointer is back. The
// handles in a Crash belong to the world that made them, so that world must outlive them.
struct Crash {
    GameObject* car;
    VehicleDamage* damage;
    MeshRenderer* body;
    MeshPtr built;
};

/// Drives car `number` into a concrete wall at about `kmh`.
Crash crashInto(VehicleWorld& w, int number, float kmh, float x = 0) {
    GameObject* wall = w.engine->createObject("Wall");
    // With a depth of 1 the near face stands at z = 59.5, and half the height of 3 puts the foot
    // on the ground.
    wall->transform().setPosition({x, 1.5f, 60});
    auto* box = wall->addComponent<BoxCollider>();
    box->size = {8, 3, 1};
    GameObject* car = w.spawnCar(number, {x, 0.3f, 0});
    auto& c = VehicleWorld::controllerOf(car);
    w.settle();
    Crash out{car, car->getComponent<VehicleDamage>(), nullptr, nullptr};
    out.body = out.damage->body;
    // Has to be read before the drive, because a dented car swaps this pointer for its own copy.
    out.built = out.body->mesh;
    for (int i = 0; i < 20 * 50 && car->transform().position().z < 55; ++i) {
        c.setTouchInput({.throttle = c.speedKmh() < kmh ? 1.0f : 0.0f});
        w.frames(1);
    }
    c.setTouchInput({.brake = 1});
    w.seconds(1.5);
    return out;
}

// Vertices are paired by index, so b needs at least as many as a, in the same order. Shifts up to
// 1e-4 count as rounding.
int movedVertices(const Mesh& a, const Mesh& b) {
    int moved = 0;
    for (size_t i = 0; i < a.vertices.size(); ++i)
        if (Vector3::distance(a.vertices[i].position, b.vertices[i].position) > 1e-4f) ++moved;
    return moved;
}

TEST(VehicleDamageTest, ACrashDentsTheFrontAndRepairNowRestoresTheBody) {
    VehicleWorld w;
    w.addGround();
    Crash crash = crashInto(w, 3, 50);
    ASSERT_NE(crash.damage, nullptr);
    EXPECT_GT(crash.damage->damage(), 0.1f);
    ASSERT_NE(crash.body->mesh, crash.built) << "the car draws its own dented copy";
    // Denting may move vertices but not add or drop them, which the comparisons by index below
    // rely on.
    ASSERT_EQ(crash.body->mesh->vertices.size(), crash.built->vertices.size());
    int moved = movedVertices(*crash.body->mesh, *crash.built);
    EXPECT_GT(moved, 10);
    // The dent is at the front (the car faces +Z): every moved vertex lies in the front half.
    for (size_t i = 0; i < crash.built->vertices.size(); ++i)
        if (Vector3::distance(crash.body->mesh->vertices[i].position, crash.built->vertices[i].position) >
            1e-4f) {
            // The position tested is the one before the crash, so a vertex pushed back across the
            // limit is still judged by where it belongs.
            EXPECT_GT(crash.built->vertices[i].position.z, 0.5f);
            // Pushed in (backwards), never out, and no deeper than the cap.
            Vector3 d = crash.body->mesh->vertices[i].position - crash.built->vertices[i].position;
            EXPECT_LE(d.z, 1e-4f);
            EXPECT_LE(d.magnitude(), crash.damage->maxDentDepth + 1e-4f);
        }

    // A second car of the same model is untouched: the shared mesh never changes.
    GameObject* other = w.spawnCar(3, {20, 0.3f, 0});
    EXPECT_EQ(other->getComponent<VehicleDamage>()->body->mesh, crash.built);
    EXPECT_EQ(movedVertices(*crash.built, *other->getComponent<VehicleDamage>()->body->mesh), 0);

    auto& c = VehicleWorld::controllerOf(crash.car);
    c.repairNow = true;
    // A single frame has to be enough for the repair to show.
    w.frames(1);
    EXPECT_EQ(crash.body->mesh, crash.built) << "the body is as built again";
    EXPECT_EQ(crash.damage->damage(), 0.0f);
    EXPECT_EQ(c.damage(), 0.0f);
}

TEST(VehicleDamageTest, GentleBumpsLeaveNoMark) {
    VehicleWorld w;
    w.addGround();
    Crash crash = crashInto(w, 3, 12);
    EXPECT_EQ(crash.damage->damage(), 0.0f);
    EXPECT_EQ(crash.body->mesh, crash.built);
}

TEST(VehicleDamageTest, WhileRepairNowIsSetNewDamageIsRepairedToo) {
    VehicleWorld w;
    w.addGround();
    GameObject* car = w.spawnCar(9);
    auto& c = VehicleWorld::controllerOf(car);
    auto* damage = car->getComponent<VehicleDamage>();
    w.settle();
    MeshPtr built = damage->body->mesh;
    c.repairNow = true;
    // The point and direction are chosen in the car's own space, on the nose and pointing
    // backwards, then converted to world space for Dent.
    damage->Dent(car->transform().transformPoint({0, 1.0f, 2.3f}),
                 car->transform().transformDirection({0, 0, -1}), 20);
    // The dent must show before any frame runs. Otherwise the check after the repair would pass
    // without anything having been repaired.
    ASSERT_NE(damage->body->mesh, built);
    w.frames(1);
    EXPECT_EQ(damage->body->mesh, built);
    c.repairNow = false;
    damage->Dent(car->transform().transformPoint({0, 1.0f, 2.3f}),
                 car->transform().transformDirection({0, 0, -1}), 20);
    // Five frames instead of one, so that a repair arriving late would be noticed too.
    w.frames(5);
    EXPECT_NE(damage->body->mesh, built) << "with the flag cleared the dent stays";
    // One and not two: the dent repaired earlier no longer counts.
    EXPECT_EQ(damage->dentCount(), 1);
}

}  // namespace
}  // namespace rw::test
