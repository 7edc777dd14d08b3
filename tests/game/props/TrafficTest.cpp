// Traffic and roadside actors: the shuttling traffic car, the patrol started by a trigger volume,
// the walking character's turn-around and the animation started by the player.
#include <gtest/gtest.h>

#include "game/props/CharacterAI.h"
#include "game/props/TrafficCar.h"
#include "game/props/TrigAICars.h"
#include "game/props/animstart.h"
#include "game/props/wpobstacle.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Animation.h"

namespace {

// Fifty of these steps make one simulated second, so the 1000 frames of the shuttle test cover 20
// s.
constexpr double kDt = 0.02;

// A collider on an object of the given name and tag, for handing to a trigger hook.
rw::Collider& colliderOn(rw::Engine& e, const std::string& name, const std::string& tag = "Untagged") {
    // Tests hand the result straight to a trigger hook, so the hook runs without any physics
    // contact. The object stays in the engine that made it, and the reference is good only as long
    // as that engine lives.
    rw::GameObject* o = e.createObject(name);
    o->setTag(tag);
    o->transform().setPosition({0, -100, 0});  // far from everything else
    auto* c = o->addComponent<rw::BoxCollider>();
    c->isTrigger = true;
    return *c;
}

// Callers use this on objects without a parent, where local and world yaw agree. Expected values
// are written as 270 and not -90, so the comparisons rely on angles being read back in the range 0
// to 360.
float yawOf(const rw::GameObject* o) {
    return o->transform().localEulerAngles().y;
}

}  // namespace

TEST(TrafficCar, DrivesAlongItsOwnForwardAtTenUnitsPerSecondOfGameTime) {
    rw::Engine e;
    rw::GameObject* car = e.createObject("Traffic");
    car->transform().setEulerAngles({0, 90, 0});  // facing +x
    car->addComponent<TrafficCar>();
    e.runFor(1.0, kDt);
    // One frame of travel is 10 * 0.02 = 0.2 units, more than the tolerance of 0.05, so even one
    // skipped frame would fail here.
    EXPECT_NEAR(car->transform().position().x, 10, 0.05f);
    EXPECT_NEAR(car->transform().position().z, 0, 1e-3f);
    e.time().setTimeScale(0.5f);
    e.runFor(1.0, kDt);
    // At half time scale the second run adds only 10 * 0.5 = 5 units to the first 10. The run
    // length itself is not scaled, which is what makes the difference visible.
    EXPECT_NEAR(car->transform().position().x, 15, 0.05f);
}

TEST(TrafficCar, TurnsAroundAtTheTwoKindsOfVolumes) {
    struct Case {
        const char* volume;
        float yaw;
        float expectedYaw;
    };
    // The two volumes are not mirror images. CarTrigger_1 turns yaw 90 and 180 to 270 but leaves 0
    // and 45 alone, while CarTrigger_2 gives 90 from each start yaw tried, including 0.
    for (const Case& c :
         {Case{"CarTrigger_1", 90, 270}, Case{"CarTrigger_1", 180, 270}, Case{"CarTrigger_1", 45, 45},
          Case{"CarTrigger_1", 0, 0}, Case{"CarTrigger_2", 270, 90}, Case{"CarTrigger_2", 0, 90},
          Case{"CarTrigger_2", 90, 90}, Case{"SomeOtherVolume", 270, 270}}) {
        rw::Engine e;
        rw::GameObject* car = e.createObject("Traffic");
        car->transform().setEulerAngles({0, c.yaw, 0});
        auto* traffic = car->addComponent<TrafficCar>();
        rw::LogCapture log;
        // No frame runs after this call, so the turn has to be complete when the hook returns.
        traffic->onTriggerEnter(colliderOn(e, c.volume));
        EXPECT_NEAR(yawOf(car), c.expectedYaw, 1e-3f) << c.volume << " at yaw " << c.yaw;
        // The log line is expected in each case, including those that do not turn the car, such as
        // SomeOtherVolume.
        EXPECT_TRUE(log.contains(std::string("Car triggered to :") + c.volume));
    }
}

TEST(TrafficCar, ATurnKeepsTheCarsOwnPitchAndRoll) {
    rw::Engine e;
    rw::GameObject* car = e.createObject("Traffic");
    car->transform().setEulerAngles({5, 90, 3});  // on a sloping, cambered road
    auto* traffic = car->addComponent<TrafficCar>();
    traffic->onTriggerEnter(colliderOn(e, "CarTrigger_1"));
    // Only yaw may change, from 90 to 270. A turn that wrote the whole rotation as (0, 270, 0)
    // would pass the table test above but lose the pitch of 5 and the roll of 3 here.
    rw::Vector3 angles = car->transform().eulerAngles();
    EXPECT_NEAR(angles.x, 5, 1e-3f);
    EXPECT_NEAR(angles.y, 270, 1e-3f);
    EXPECT_NEAR(angles.z, 3, 1e-3f);
}

TEST(TrafficCar, ShuttlesBetweenTheVolumesInThePhysicsWorld) {
    rw::Engine e;
    auto volume = [&](const char* name, float x) {
        rw::GameObject* v = e.createObject(name);
        v->transform().setPosition({x, 0, 0});
        auto* box = v->addComponent<rw::BoxCollider>();
        box->isTrigger = true;
        // Thin along the direction of travel and wide across it: the volume at x = 20 reaches from
        // 19.5 to 20.5, and over 5 units to each side of the car's line.
        box->size = {1, 4, 10};
    };
    volume("CarTrigger_1", 20);
    volume("CarTrigger_2", -20);
    rw::GameObject* car = e.createObject("Traffic");
    car->setTag("AICars");
    car->transform().setEulerAngles({0, 90, 0});
    auto* body = car->addComponent<rw::Rigidbody>();
    // The car drives itself, as the first test shows without any body. A kinematic body lets it
    // take part in trigger detection without being pushed off its line.
    body->isKinematic = true;
    body->useGravity = false;
    car->addComponent<rw::BoxCollider>()->size = {2, 1.5f, 4};
    car->addComponent<TrafficCar>();

    float minX = 0, maxX = 0;
    int turns = 0;
    // Read before the first frame, so that the starting yaw of 90 is not counted as a turn.
    float lastYaw = yawOf(car);
    for (int i = 0; i < 1000; ++i) {  // 20 s: 200 units of driving, five crossings of 40 units
        e.frame(kDt);
        float x = car->transform().position().x;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        // A turn shows as a jump of 180 between two frames, and the threshold of 1 degree keeps
        // float noise from counting.
        if (std::fabs(yawOf(car) - lastYaw) > 1) ++turns;
        lastYaw = yawOf(car);
    }
    EXPECT_GE(turns, 4);
    // The car is 4 long, so at yaw 90 its nose is 2 ahead of its centre and meets the face at 19.5
    // when the centre is near 17.5. The bounds of 17 and 22 bracket that; a car that missed the
    // volume would drive on past 22.
    EXPECT_GT(maxX, 17);
    EXPECT_LT(maxX, 22);
    EXPECT_LT(minX, -17);
    EXPECT_GT(minX, -22);
}

TEST(TrigAICars, ThePatrolStandsStillUntilAnythingEntersTheVolume) {
    rw::Engine e;
    rw::GameObject* wp0 = e.createObject("WP0");
    rw::GameObject* wp1 = e.createObject("WP1");
    wp1->transform().setPosition({10, 0, 0});
    rw::GameObject* traffic = e.createObject("PatrolCar");
    auto* patrol = traffic->addComponent<wpobstacle>();
    patrol->waypoints = {&wp0->transform(), &wp1->transform()};
    auto* trig = e.createObject("StartVolume")->addComponent<TrigAICars>();
    // The reference is set before the first frame, so the volume already knows its patrol when the
    // scene comes up.
    trig->Waypoint_Script = patrol;

    e.runFor(1.0, kDt);
    // The test never switches the patrol off itself; the volume has to do so while the scene runs
    // without any entry.
    EXPECT_FALSE(patrol->enabled());
    EXPECT_NEAR(traffic->transform().position().x, 0, 1e-5f);

    trig->onTriggerEnter(colliderOn(e, "AnotherTrafficCar", "AICars"));  // no tag test
    EXPECT_TRUE(patrol->enabled());
    e.runFor(1.0, kDt);
    // The patrol covers 2 units in its first second, from WP0 at x = 0 towards WP1 at x = 10.
    EXPECT_NEAR(traffic->transform().position().x, 2, 0.05f);
}

TEST(TrigAICars, ThePlayerCarDrivingInStartsThePatrolInThePhysicsWorld) {
    rw::Engine e;
    rw::GameObject* wp0 = e.createObject("WP0");
    wp0->transform().setPosition({0, 0, 50});
    rw::GameObject* wp1 = e.createObject("WP1");
    wp1->transform().setPosition({10, 0, 50});
    rw::GameObject* traffic = e.createObject("PatrolCar");
    traffic->transform().setPosition({0, 0, 50});
    auto* patrol = traffic->addComponent<wpobstacle>();
    patrol->waypoints = {&wp0->transform(), &wp1->transform()};
    rw::GameObject* volume = e.createObject("StartVolume");
    volume->transform().setPosition({0, 0, 10});
    auto* box = volume->addComponent<rw::BoxCollider>();
    box->isTrigger = true;
    // The volume reaches from z = 9 to z = 11. At 10 units a second the player is near z = 5 at
    // the first check and near z = 15 at the second, so the entry falls between them. The patrol
    // car waits at z = 50, out of the player's way.
    box->size = {10, 4, 2};
    volume->addComponent<TrigAICars>()->Waypoint_Script = patrol;

    rw::GameObject* player = e.createObject("Player");
    player->setTag("Player");
    auto* body = player->addComponent<rw::Rigidbody>();
    body->useGravity = false;
    player->addComponent<rw::BoxCollider>();
    e.frame(kDt);
    body->setVelocity({0, 0, 10});
    e.runFor(0.5, kDt);
    EXPECT_FALSE(patrol->enabled()) << "not reached yet";
    e.runFor(1.0, kDt);
    EXPECT_TRUE(patrol->enabled());
}

// Objects that are inside the volume when the level comes up enter it in the first physics step,
// which runs before the volume's own start.
TEST(TrigAICars, SomethingAlreadyInsideTheVolumeWhenTheLevelComesUpStartsThePatrol) {
    rw::Engine e;
    rw::GameObject* wp0 = e.createObject("WP0");
    rw::GameObject* wp1 = e.createObject("WP1");
    wp1->transform().setPosition({10, 0, 0});
    rw::GameObject* traffic = e.createObject("PatrolCar");
    auto* body = traffic->addComponent<rw::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    // The patrol car's own collider is what enters, since the volume surrounds it from the first
    // step and no other object is near.
    traffic->addComponent<rw::BoxCollider>()->isTrigger = true;
    auto* patrol = traffic->addComponent<wpobstacle>();
    patrol->waypoints = {&wp0->transform(), &wp1->transform()};
    rw::GameObject* volume = e.createObject("StartVolume");  // around the patrol car
    auto* box = volume->addComponent<rw::BoxCollider>();
    box->isTrigger = true;
    box->size = {4, 4, 4};
    volume->addComponent<TrigAICars>()->Waypoint_Script = patrol;

    e.runFor(1.0, kDt);
    EXPECT_TRUE(patrol->enabled());
    // A full second of patrol at 2 units a second. If the volume's start switched the patrol off
    // again after that early entry, the car would still be at x = 0.
    EXPECT_NEAR(traffic->transform().position().x, 2, 0.05f);
}

TEST(animstart, APlayerCarAlreadyInsideTheVolumeWhenTheSceneComesUpStartsTheAnimation) {
    rw::Engine e;
    rw::GameObject* door = e.createObject("Door");
    door->setActive(false);  // comes up whole, with its clip, as from scene data
    auto* anim = door->addComponent<rw::Animation>();
    rw::AnimationClip clip;
    clip.name = "Open";
    clip.tracks.push_back({"", {{0, {0, 0, 0}}, {1, {0, 3, 0}}}, {}, {}});
    anim->clips.push_back(clip);
    // As a child of the inactive door, the volume comes up together with it, when the car is
    // already in place.
    rw::GameObject* volume = e.createObject("Volume", door);
    volume->addComponent<rw::BoxCollider>()->isTrigger = true;
    auto* starter = volume->addComponent<animstart>();
    rw::GameObject* car = e.createObject("Car");  // parked inside the volume
    car->setTag("Player");
    car->addComponent<rw::Rigidbody>()->useGravity = false;
    car->addComponent<rw::BoxCollider>();
    // Activation comes last, once the clip, the volume and the car are all there, so the first
    // physics step already finds the car inside.
    door->setActive(true);

    e.runFor(2.0, kDt);
    // The test never assigns this field; the component fills it with its parent.
    EXPECT_EQ(starter->obstscletoanimate, door);
    EXPECT_TRUE(anim->enabled());
    EXPECT_NEAR(door->transform().position().y, 3, 1e-3f) << "the animation played";
}

TEST(CharacterAI, TurnsAroundOnlyWhenWalkingAlongAMainDirection) {
    struct Case {
        float yaw;
        float expected;
    };
    // A turn adds 180 within one circle, so 270 becomes 450 - 360 = 90. Yaw 91 stays as it is, so
    // one degree off a main direction is already too much.
    for (const Case& c :
         {Case{270, 90}, Case{90, 270}, Case{180, 0}, Case{0, 180}, Case{45, 45}, Case{91, 91}}) {
        rw::Engine e;
        rw::GameObject* walker = e.createObject("Walker");
        walker->transform().setEulerAngles({0, c.yaw, 0});
        auto* ai = walker->addComponent<CharacterAI>();
        ai->onTriggerEnter(colliderOn(e, "Car", "Player"));
        EXPECT_NEAR(yawOf(walker), c.expected, 1e-3f) << "yaw " << c.yaw;
    }
}

TEST(CharacterAI, ReactsToThePlayerCharactersAndTrafficOnly) {
    struct Case {
        const char* tag;
        bool turns;
    };
    for (const Case& c : {Case{"Player", true}, Case{"charenvi", true}, Case{"AICars", true},
                          Case{"Untagged", false}, Case{"ParkTrigger", false}}) {
        rw::Engine e;
        rw::GameObject* walker = e.createObject("Walker");
        walker->transform().setEulerAngles({0, 90, 0});
        auto* ai = walker->addComponent<CharacterAI>();
        ai->onTriggerEnter(colliderOn(e, "Other", c.tag));
        EXPECT_NEAR(yawOf(walker), c.turns ? 270 : 90, 1e-3f) << c.tag;
    }
}

TEST(CharacterAI, WalksBackAndForthBetweenEncounters) {
    rw::Engine e;
    rw::GameObject* walker = e.createObject("Walker");
    walker->transform().setEulerAngles({0, 90, 0});
    auto* ai = walker->addComponent<CharacterAI>();
    rw::Collider& other = colliderOn(e, "Other", "charenvi");
    // The yaw read back after a turn carries float noise; every meeting must still turn it.
    for (int i = 0; i < 6; ++i) {
        // The same collider enters six times with no leave in between, so a turn must not depend
        // on who was met last. Starting at 90, even meetings give 270 and odd ones 90.
        ai->onTriggerEnter(other);
        EXPECT_NEAR(yawOf(walker), i % 2 == 0 ? 270 : 90, 1e-3f) << "meeting " << i;
    }
}

TEST(animstart, TheParentsAnimationWaitsForThePlayer) {
    rw::Engine e;
    rw::GameObject* door = e.createObject("Door");
    auto* anim = door->addComponent<rw::Animation>();
    rw::AnimationClip clip;
    clip.name = "Open";
    clip.tracks.push_back({"", {{0, {0, 0, 0}}, {1, {0, 3, 0}}}, {}, {}});
    anim->clips.push_back(clip);
    rw::GameObject* volume = e.createObject("Volume", door);
    auto* starter = volume->addComponent<animstart>();
    e.frame(kDt);
    EXPECT_EQ(starter->obstscletoanimate, door);
    // The animation was added enabled, and one frame is enough for the volume to find it on its
    // parent and hold it.
    EXPECT_FALSE(anim->enabled());

    starter->onTriggerEnter(colliderOn(e, "Traffic", "AICars"));
    e.runFor(0.5, kDt);
    EXPECT_FALSE(anim->enabled());
    EXPECT_NEAR(door->transform().position().y, 0, 1e-5f);

    starter->onTriggerEnter(colliderOn(e, "Car", "Player"));
    EXPECT_TRUE(anim->enabled());
    e.runFor(2.0, kDt);
    // The clip lasts 1 s and the run 2 s, so this also checks that the door keeps the last pose
    // instead of returning to 0.
    EXPECT_NEAR(door->transform().position().y, 3, 1e-3f) << "the animation played";
}
