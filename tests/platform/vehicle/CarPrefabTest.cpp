// The fifteen car prefabs and the car table they are tuned by.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "VehicleFixture.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/CarBodyGenerator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/CarTable.h"
#include "platform/vehicle/Trailer.h"

namespace rw::test {
namespace {

// Checks the car prefabs against the car table and then drives them to see that the numbers hold
// on the road. Parameterised tests run once for each car number: one compares colliders, wheels
// and mass with the table and the body generator, one drives and brakes in a straight line, one
// looks at the display version. measure() times a full-throttle run, and its results are compared
// from car to car, so they must stay in table order. The last test tows a trailer through a
// right-angle turn. The angle helpers here serve both the straight drive and the trailer turn.
float tiltDegrees(const GameObject* o) {
    // Two unit vectors can give a dot product slightly above 1, for which acos returns NaN.
    // Upright gives 1 and 0°, lying on its side gives 0 and 90°.
    float c = std::clamp(Vector3::dot(o->transform().up(), Vector3::up()), -1.0f, 1.0f);
    return std::acos(c) * kRad2Deg;
}

// Heading measured from +Z towards +X: facing +Z is 0°, +X is 90°, -X is -90°. It jumps from 180
// to -180, so differences between two headings go through deltaAngle.
float yawDegrees(const Transform& t) {
    Vector3 f = t.forward();
    return std::atan2(f.x, f.z) * kRad2Deg;
}

// The engine lives only for this call; the numbers are returned by value and outlive it.
std::vector<int> tableNumbers() {
    Engine e;
    return CarTable::numbers(e);
}

TEST(CarPrefabTest, TheTableHoldsCarsOneToFifteen) {
    std::vector<int> numbers = tableNumbers();
    ASSERT_EQ(numbers.size(), 15u);
    // Checks order as well as content: the performance test compares neighbours in this list and
    // expects each to beat the one before.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(numbers[static_cast<size_t>(i)], i + 1);
}

// ---- what every prefab is made of -----------------------------------------------------------------

class EveryCar : public ::testing::TestWithParam<int> {};

TEST_P(EveryCar, IsTaggedLayeredAndBuiltOnTheBodyGeneratorsWheelLayout) {
    const int n = GetParam();
    VehicleWorld w;
    // The wheel check below compares world positions directly with the generator's layout, which
    // works only with the car at the origin.
    GameObject* car = w.spawnCar(n, {0, 0, 0});
    ASSERT_NE(car, nullptr);
    auto& c = VehicleWorld::controllerOf(car);
    EXPECT_EQ(c.carNumber, n);
    EXPECT_TRUE(c.canControl);
    // Both components are found through the registry by name, so the test doesn't name their C++
    // types.
    EXPECT_NE(car->getComponent(*Registry::find("PlayerManager")), nullptr);
    EXPECT_NE(car->getComponent(*Registry::find("CollisionTriggerHandler")), nullptr);

    // Every collider's object carries the tag "Player" and the player car's layer; one is a trigger.
    std::vector<Collider*> colliders;
    car->getComponentsInChildren<Collider>(colliders, true);
    int triggers = 0;
    for (Collider* col : colliders) {
        EXPECT_EQ(col->gameObject().tag(), "Player") << col->gameObject().path();
        EXPECT_EQ(col->gameObject().layer(), 8) << col->gameObject().path();
        if (col->isTrigger) ++triggers;
    }
    EXPECT_EQ(triggers, 1) << "the parking-zone sensor";

    // The wheels stand where the body generator puts the wheels of this style and size (at the
    // suspension's rest position), so the body's arches fit them.
    DataValue entry;
    std::string error;
    ASSERT_TRUE(CarTable::entry(*w.engine, n, entry, error)) << error;
    const DataValue& body = *entry.find("body");
    // The layout is worked out again from the table's own body entry instead of being read from
    // the prefab, so a prefab whose wheels and body disagree is caught.
    CarBodyParams params;
    ASSERT_TRUE(parseCarBodyStyle(body.find("style")->asString(), params.style));
    params.length = static_cast<float>(body.find("length")->asFloat());
    params.width = static_cast<float>(body.find("width")->asFloat());
    params.seed = static_cast<int>(body.find("seed")->asInt());
    CarLayout layout = carBodyLayout(params);
    // Must stop the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(c.wheels.size(), layout.wheelCenters.size());
    for (size_t i = 0; i < c.wheels.size(); ++i) {
        WheelCollider& wc = *c.wheels[i];
        // The collider sits above the wheel's rest place by targetPosition times
        // suspensionDistance. With 0.5 and 0.2 m, the wheel would rest 0.1 m below the collider's
        // origin.
        Vector3 rest = wc.transform().position() -
                       Vector3::up() * (wc.suspensionSpring.targetPosition * wc.suspensionDistance);
        EXPECT_LT(Vector3::distance(rest, layout.wheelCenters[i]), 0.01f) << "wheel " << i;
        EXPECT_NEAR(wc.radius, layout.wheelRadius, 1e-4f);
    }
    // The table reached the wheels and the body.
    EXPECT_FLOAT_EQ(VehicleWorld::bodyOf(car).mass,
                    static_cast<float>(entry.find("rigidbody")->find("mass")->asFloat()));
    EXPECT_FLOAT_EQ(c.topSpeed, static_cast<float>(entry.find("controller")->find("topSpeed")->asFloat()));
}

TEST_P(EveryCar, DrivesAHundredMetresDownARoadWithoutFlippingOrLeavingItAndStops) {
    const int n = GetParam();
    VehicleWorld w;
    w.addGround();
    GameObject* car = w.spawnCar(n);
    auto& c = VehicleWorld::controllerOf(car);
    w.settle();
    const float roadHalfWidth = 6;  // a 12 m road along +Z
    Vector3 start = car->transform().position();
    float worstTilt = 0, worstOffset = 0, worstYaw = 0;
    // Keeps the worst value seen on any frame, so a wobble that has died down by the end still
    // counts.
    auto watch = [&] {
        worstTilt = std::max(worstTilt, tiltDegrees(car));
        worstOffset = std::max(worstOffset, std::fabs(car->transform().position().x - start.x));
        worstYaw = std::max(worstYaw, std::fabs(yawDegrees(car->transform())));
    };
    w.input().injectKey("Up", true);
    int frames = 0;
    // The 30 s limit keeps a car that can't get there from looping for good; the assertion after
    // the loop tells the two endings apart.
    while (car->transform().position().z - start.z < 100 && frames < 30 * 50) {
        w.frames(1);
        watch();
        ++frames;
    }
    ASSERT_GE(car->transform().position().z - start.z, 100.0f) << "covered 100 m";
    float speedAtHundred = c.speedKmh();
    EXPECT_GT(speedAtHundred, 60.0f);

    // The accelerator goes up before the brake goes down, so the two never overlap and the braking
    // count starts clean.
    w.input().injectKey("Up", false);
    w.input().injectKey("Down", true);
    int braking = 0;
    // Down turns into reverse once a car has stopped, as the touch control test shows. The loop
    // therefore ends at a speed of 0.2, while the car still rolls forward, and the key is let go
    // before the last second.
    while (c.speed() > 0.2f && braking < 15 * 50) {
        w.frames(1);
        watch();
        ++braking;
    }
    w.input().injectKey("Down", false);
    w.seconds(1);
    watch();
    // The loop may run for 15 s, but only 10 s pass, so a slow stop fails here with its entry
    // speed in the message.
    EXPECT_LT(braking, 10 * 50) << "stopped within 10 s from " << speedAtHundred << " km/h";
    EXPECT_LT(std::fabs(c.speed()), 0.6f);
    EXPECT_LT(worstTilt, 8.0f) << "never near flipping";
    // The offset is that of the car's origin. Allowing 4.5 m of the 6 m leaves 1.5 m for half the
    // car's width.
    EXPECT_LT(worstOffset, roadHalfWidth - 1.5f) << "stayed on the road";
    EXPECT_LT(worstYaw, 5.0f) << "kept straight";
    // Taken after the last second of rest: no wheel may be left hanging in the air.
    EXPECT_EQ(c.groundedWheelCount(), static_cast<int>(c.wheels.size()));
}

TEST_P(EveryCar, HasADisplayVersionWithoutPhysics) {
    const int n = GetParam();
    VehicleWorld w;
    GameObject* shown = w.engine->resources().instantiate("DisplayCar_" + std::to_string(n));
    ASSERT_NE(shown, nullptr);
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
    std::vector<WheelCollider*> wheels;
    std::vector<MeshRenderer*> renderers;
    shown->getComponentsInChildren(colliders, true);
    shown->getComponentsInChildren(bodies, true);
    shown->getComponentsInChildren(wheels, true);
    shown->getComponentsInChildren(renderers, true);
    EXPECT_TRUE(colliders.empty());
    EXPECT_TRUE(bodies.empty());
    EXPECT_TRUE(wheels.empty());
    // Has to stop the test when the list is empty, because the next line reads its first element.
    ASSERT_FALSE(renderers.empty());
    EXPECT_GT(renderers.front()->mesh->triangleCount(), 200u) << "the body with its wheels";
}

// Range leaves out its end value, so this runs cars 1 to 15. The lambda names the cases Car1, Car2
// and so on in the test output.
INSTANTIATE_TEST_SUITE_P(Cars, EveryCar, ::testing::Range(1, 16),
                         [](const auto& info) { return "Car" + std::to_string(info.param); });

TEST(CarPrefabTest, TrucksAreTheHeavyOnes) {
    VehicleWorld w;
    // Starting values beyond any real mass, so the first truck and the first car replace them.
    float lightestTruck = 1e9f, heaviestCar = 0;
    for (int n = 1; n <= 15; ++n) {
        // The cars stand 20 m apart so they don't overlap. No frame is stepped; only the mass is
        // read.
        float m = VehicleWorld::bodyOf(w.spawnCar(n, {n * 20.0f, 0, 0})).mass;
        // The truck numbers are written out here, so a change to which cars are trucks in the
        // table must be repeated in this line.
        if (n == 6 || n == 7 || n == 14 || n == 15)
            lightestTruck = std::min(lightestTruck, m);
        else
            heaviestCar = std::max(heaviestCar, m);
    }
    // Compares extremes: even the lightest truck must outweigh the heaviest car by half.
    EXPECT_GT(lightestTruck, heaviestCar * 1.5f);
}

// ---- the table's promise: faster, quicker cars as the number grows -----------------------------------

struct Performance {
    // Negative means 60 km/h has not been reached yet. measure() writes it once, and a car that
    // never gets there keeps -1, which the caller's check for more than 0 rejects.
    float zeroToSixty = -1;
    float topSpeed = 0;
};

/// Full throttle from rest on a long flat road: the 0–60 km/h time, and the speed the car levels
/// off at (when it gains less than 0.3 km/h over 3 s, or after 60 s).
Performance measure(int n) {
    VehicleWorld w;
    // A run can last 60 s, and at 200 km/h that is over 3 km, so the ground is given a size of its
    // own.
    w.addGround(12000);
    GameObject* car = w.spawnCar(n);
    auto& c = VehicleWorld::controllerOf(car);
    // The car comes to rest on its suspension first, so the drop after spawning is not part of the
    // timed run.
    w.settle(1.5);
    w.input().injectKey("Up", true);
    Performance p;
    float t = 0, lastTop = 0, checked = 0;
    while (t < 60) {
        w.frames(1);
        t += static_cast<float>(VehicleWorld::kStep);
        // Only the first crossing counts, and it is accurate to one simulation step.
        if (p.zeroToSixty < 0 && c.speedKmh() >= 60) p.zeroToSixty = t;
        p.topSpeed = std::max(p.topSpeed, c.speedKmh());
        // Speeds are compared every 3 s. If the best was 180.0 at the last check and is 180.2 now,
        // the gain is under 0.3 and the run ends. Asking for the 60 km/h time as well stops a slow
        // start from being taken for top speed.
        if (t - checked >= 3) {
            if (p.zeroToSixty > 0 && p.topSpeed - lastTop < 0.3f) break;
            lastTop = p.topSpeed;
            checked = t;
        }
    }
    return p;
}

TEST(CarPrefabTest, TopSpeedAndZeroToSixtyImproveFromCarOneToCarFifteen) {
    std::vector<int> numbers = tableNumbers();
    ASSERT_EQ(numbers.size(), 15u);
    // Used only to read table entries; measure() builds a new world for each car, so no run
    // affects the next.
    Engine table;
    std::vector<Performance> results;
    std::printf("  car   0-60 km/h   top speed (table)\n");
    for (int n : numbers) {
        Performance p = measure(n);
        DataValue entry;
        std::string error;
        ASSERT_TRUE(CarTable::entry(table, n, entry, error));
        float listed = static_cast<float>(entry.find("controller")->find("topSpeed")->asFloat());
        std::printf("  %3d   %6.2f s    %6.1f km/h (%.0f)\n", n, p.zeroToSixty, p.topSpeed, listed);
        EXPECT_GT(p.zeroToSixty, 0) << "car " << n << " reaches 60 km/h";
        // Together with the next check this gives a narrow band: a listed 200 km/h must be driven
        // as more than 194 and less than 202.
        EXPECT_GT(p.topSpeed, listed * 0.97f) << "car " << n << " reaches its listed top speed";
        EXPECT_LT(p.topSpeed, listed * 1.01f) << "car " << n << " is held at it";
        results.push_back(p);
    }
    // Starts at the second car, each compared with its predecessor. The margins of 2 km/h and 0.05
    // s demand a real step, not a difference lost in timing noise.
    for (size_t i = 1; i < results.size(); ++i) {
        EXPECT_GT(results[i].topSpeed, results[i - 1].topSpeed + 2) << "car " << numbers[i] << " is faster";
        EXPECT_LT(results[i].zeroToSixty, results[i - 1].zeroToSixty - 0.05f)
            << "car " << numbers[i] << " is quicker";
    }
    EXPECT_GT(results.front().zeroToSixty, 6.0f) << "car 1 is gentle";
    EXPECT_LT(results.back().zeroToSixty, 3.0f) << "car 15 is the quickest";
}

// ---- trailers ---------------------------------------------------------------------------------------

class TrailerTurn : public ::testing::TestWithParam<int> {};

TEST_P(TrailerTurn, TheTrailerFollowsTheTruckRoundANinetyDegreeTurn) {
    const int n = GetParam();
    VehicleWorld w;
    w.addGround();
    GameObject* truck = w.spawnCar(n);
    auto& c = VehicleWorld::controllerOf(truck);
    GameObject* trailerObject = truck->findChild("Trailer");
    ASSERT_NE(trailerObject, nullptr);
    auto* trailer = trailerObject->getComponent<Trailer>();
    auto* joint = trailerObject->getComponent<ConfigurableJoint>();
    ASSERT_NE(trailer, nullptr);
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->connectedBody, &VehicleWorld::bodyOf(truck));
    EXPECT_EQ(trailer->towedBy, &c);
    // The truck and trailer settle before the hitch point is recorded below, so that point is the
    // joint at rest and not in mid-drop.
    w.settle(1.5);
    ASSERT_TRUE(joint->isActiveInWorld());

    // The hitch: the joint's anchor on the trailer, and the same point fixed to the truck.
    auto hitchOnTrailer = [&] { return trailerObject->transform().transformPoint(joint->anchor); };
    // Recorded once in the truck's space. Carried back to world space later, it shows where the
    // hitch should be, and its distance from the trailer's anchor is how far the joint has
    // stretched.
    const Vector3 hitchOnTruck = truck->transform().inverseTransformPoint(hitchOnTrailer());

    // Drive at about 25 km/h: straight, then full right lock until the truck has turned 90°, then straight.
    auto driveAt = [&](float kmh, float steer) {
        // At a target of 25 km/h the throttle is full up to 20, 0.6 at 22 and off from 25. Half
        // brake comes in only above 30, so between 25 and 30 the truck coasts instead of switching
        // between the pedals.
        float v = c.speedKmh();
        c.setTouchInput({.throttle = v < kmh ? std::clamp((kmh - v) * 0.2f, 0.0f, 1.0f) : 0.0f,
                         .brake = v > kmh + 5 ? 0.5f : 0.0f,
                         .steer = steer});
        w.frames(1);
    };
    for (int i = 0; i < 6 * 50; ++i) driveAt(25, 0);
    float worstTilt = 0, worstHitch = 0, worstAngle = 0;
    auto watch = [&] {
        worstTilt = std::max({worstTilt, tiltDegrees(truck), tiltDegrees(trailerObject)});
        worstHitch = std::max(
            worstHitch, Vector3::distance(truck->transform().transformPoint(hitchOnTruck), hitchOnTrailer()));
        // The angle between truck and trailer, taken the short way round so that headings on
        // either side of 180° don't read as a huge bend.
        worstAngle = std::max(worstAngle, std::fabs(deltaAngle(yawDegrees(truck->transform()),
                                                               yawDegrees(trailerObject->transform()))));
    };
    int frames = 0;
    // A right turn raises the heading from 0 towards 90°. The 30 s limit ends the loop for a truck
    // that can't turn, and the assertion after it reports that.
    while (deltaAngle(0, yawDegrees(truck->transform())) < 90 && frames < 30 * 50) {
        driveAt(25, 1);
        watch();
        ++frames;
    }
    ASSERT_GE(deltaAngle(0, yawDegrees(truck->transform())), 90.0f) << "the truck turned";
    // Eight seconds straight ahead let the trailer swing back into line; the worst values are
    // still being collected meanwhile.
    for (int i = 0; i < 8 * 50; ++i) {
        driveAt(25, 0);
        watch();
    }
    float truckYaw = yawDegrees(truck->transform()), trailerYaw = yawDegrees(trailerObject->transform());
    EXPECT_LT(std::fabs(deltaAngle(truckYaw, trailerYaw)), 5.0f)
        << "the trailer lines up behind the truck again";
    // The lower bound shows that the joint really bent. A trailer rigidly fixed to the truck would
    // pass every other limit here.
    EXPECT_GT(worstAngle, 10.0f) << "it swung out in the turn";
    EXPECT_LT(worstAngle, 75.0f) << "without jack-knifing";
    EXPECT_LT(worstHitch, 0.15f) << "the hitch held";
    EXPECT_LT(worstTilt, 15.0f) << "neither rolled";
    // The trailer is behind the truck along its new heading.
    Vector3 back = truck->transform().inverseTransformPoint(trailerObject->transform().position());
    // In the truck's space behind is negative z, so this holds for whatever heading the truck
    // ended on.
    EXPECT_LT(back.z, -5.0f);
    EXPECT_LT(std::fabs(back.x), 1.0f);

    // Parked with the hold: the trailer's brakes hold too.
    c.clearTouchInput();
    c.handbrakeInput = 1000000;
    w.seconds(4);
    // Reads the trailer's own body, since a truck standing still says nothing about a trailer that
    // still creeps.
    EXPECT_LT(trailerObject->getComponent<Rigidbody>()->velocity().magnitude(), 0.05f);
}

// The test needs a prefab with a child named Trailer, so only these two numbers are run.
INSTANTIATE_TEST_SUITE_P(Trucks, TrailerTurn, ::testing::Values(7, 14),
                         [](const auto& info) { return "Car" + std::to_string(info.param); });

}  // namespace
}  // namespace rw::test
