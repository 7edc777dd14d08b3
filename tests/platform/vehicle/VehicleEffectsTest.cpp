// What a car sounds like and leaves on the road.

#include <gtest/gtest.h>

#include <vector>

#include "VehicleFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/TrailRenderer.h"
#include "platform/vehicle/VehicleEffects.h"

namespace rw::test {
namespace {

TEST(VehicleEffectsTest, TheEngineNoteRisesWithTheRevsAndDropsAtEachGearChange) {
    VehicleWorld w;
    w.addGround(12000);
    GameObject* car = w.spawnCar(5);
    auto& c = VehicleWorld::controllerOf(car);
    auto* fx = car->getComponent<VehicleEffects>();
    ASSERT_NE(fx, nullptr);
    ASSERT_NE(fx->engineSound, nullptr);
    w.settle();
    EXPECT_TRUE(fx->engineSound->isPlaying());
    EXPECT_TRUE(fx->engineSound->loop);
    EXPECT_NEAR(fx->engineSound->pitch, fx->idlePitch, 0.02f) << "idling";
    float idleVolume = fx->engineSound->volume;

    w.input().injectKey("Up", true);
    float lastPitch = fx->engineSound->pitch, lastRpm = c.engineRpm(), highest = 0, beforeChange = 0;
    int lastGear = c.gear(), dips = 0, sinceChange = 99;
    for (int i = 0; i < 20 * 50; ++i) {
        w.frames(1);
        float pitch = fx->engineSound->pitch, rpm = c.engineRpm();
        // The note moves with the revs, both ways.
        if (rpm > lastRpm + 50) {
            EXPECT_GT(pitch, lastPitch) << "frame " << i;
        }
        if (rpm < lastRpm - 50) {
            EXPECT_LT(pitch, lastPitch) << "frame " << i;
        }
        // Just after a change up the revs (and the note) fall.
        if (c.gear() > lastGear) {
            beforeChange = lastPitch;
            sinceChange = 0;
        }
        if (++sinceChange <= 3 && pitch < beforeChange - 0.1f) {
            ++dips;
            sinceChange = 99;
        }
        highest = std::max(highest, pitch);
        lastPitch = pitch;
        lastRpm = rpm;
        lastGear = c.gear();
    }
    EXPECT_GE(c.gear(), 4);
    EXPECT_GE(dips, 3) << "the note falls each time the gearbox changes up";
    EXPECT_GT(highest, fx->idlePitch + 0.8f);
    EXPECT_LE(highest, fx->maxPitch + 1e-4f);
    EXPECT_GT(fx->engineSound->volume, idleVolume) << "louder on the gas";
}

TEST(VehicleEffectsTest, SlidingTyresLeaveSkidMarksAndSoundGrippingOnesDoNot) {
    VehicleWorld w;
    w.addGround();
    GameObject* car = w.spawnCar(3);
    auto& c = VehicleWorld::controllerOf(car);
    auto* fx = car->getComponent<VehicleEffects>();
    ASSERT_EQ(fx->skidMarks.size(), c.wheels.size());
    w.settle();
    auto marks = [&] {
        size_t n = 0;
        for (TrailRenderer* t : fx->skidMarks) n += t->points().size();
        return n;
    };
    // A steady run: no marks, no skid sound.
    for (int i = 0; i < 6 * 50; ++i) {
        c.setTouchInput({.throttle = c.speedKmh() < 60 ? 1.0f : 0.0f});
        w.frames(1);
    }
    ASSERT_GT(c.speedKmh(), 50.0f);
    EXPECT_EQ(marks(), 0u);
    EXPECT_EQ(fx->skidSound->volume, 0.0f);

    // Handbrake and full lock at speed: the rear slides out.
    float loudest = 0;
    bool rearMarked = false;
    for (int i = 0; i < 50; ++i) {
        c.setTouchInput({.steer = 1, .handbrake = 1});
        w.frames(1);
        loudest = std::max(loudest, fx->skidSound->volume);
        rearMarked |= fx->skidMarks[2]->emitting || fx->skidMarks[3]->emitting;
    }
    EXPECT_TRUE(rearMarked);
    EXPECT_GT(marks(), 6u) << "marks on the road";
    EXPECT_GT(loudest, 0.2f) << "and the tyres squeal";
    // The marks lie on the road, not in the air.
    for (TrailRenderer* t : fx->skidMarks)
        for (const TrailRenderer::Point& p : t->points()) EXPECT_NEAR(p.position.y, t->heightOffset, 0.05f);

    // Stopped: the marks stay behind a while, the sound stops.
    c.setTouchInput({.brake = 1});
    w.seconds(4);
    c.clearTouchInput();
    w.seconds(1);
    EXPECT_EQ(fx->skidSound->volume, 0.0f);
    EXPECT_GT(marks(), 6u);
}

}  // namespace
}  // namespace rw::test
