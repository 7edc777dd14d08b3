// The crash sensor: each touch by the player plays the crash sound at once and opens the pre-fail
// offer of the level controller 1 s later.
#include <gtest/gtest.h>

#include <vector>

#include "game/audio/SoundManager.h"
#include "game/levelplay/GameManager.h"
#include "game/props/AiDestroyer.h"
#include "game/state/StaticVariables.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace {

// Each test drives the sensor in a small world built in code, with no level loaded. Most call
// onTriggerEnter directly, so the moment of a touch is exact, and the last one lets physics make
// the contact. The results show in three places: the crash source for the sound, the popup for the
// offer, and the log line "pre game fail", which is counted to tell one opening from two. The
// delayed call depends on StaticVariables::enum_GameState, which is static and outlives a single
// engine, so the fixture sets it every time.
constexpr double kDt = 0.02;

// The engine owns all the objects, and the pointers are only shortcuts to them, valid as long as
// the fixture lives.
struct CrashFixture {
    rw::Engine engine;
    GameManager* game = nullptr;
    SoundManager* sound = nullptr;
    rw::AudioSource* crash = nullptr;
    rw::GameObject* popup = nullptr;
    AiDestroyer* destroyer = nullptr;
    rw::BoxCollider* playerCollider = nullptr;
    rw::BoxCollider* trafficCollider = nullptr;

    CrashFixture() {
        popup = engine.createObject("PreLevelFailUI");
        // The offer starts hidden, so finding it active later proves that it was opened.
        popup->setActive(false);
        game = engine.createObject("GameManager")->addComponent<GameManager>();
        game->mg_preLevelFailUI = popup;

        rw::GameObject* sounds = engine.createObject("Sounds");
        // Held inactive until the sources have their clips and the SoundManager has its fields, so
        // that it is switched on only when it is complete.
        sounds->setActive(false);
        sound = sounds->addComponent<SoundManager>();
        // At 8000 samples a second on one channel this makes 3 s of sound, long enough for the
        // crash to be still playing when a test looks 1.5 s after the touch.
        std::vector<float> samples(8000 * 3, 0.25f);
        auto source = [&](const char* name) {
            auto* s = engine.createObject(name, sounds)->addComponent<rw::AudioSource>();
            // Without this a source could play by itself, and isPlaying would no longer show that
            // a touch started it.
            s->playOnCreate = false;
            s->setClip(rw::AudioClip::fromFloat(name, 8000, 1, samples));
            return s;
        };
        crash = sound->audio_pregameFail = source("Crash");
        sound->audio_levelFail = source("Fail");
        sound->audio_inGame = source("Music");
        sounds->setActive(true);

        rw::GameObject* traffic = engine.createObject("TrafficSensor");
        // Far enough from the car at the origin that the two do not touch until a test drives the
        // car there.
        traffic->transform().setPosition({0, 0, 30});
        trafficCollider = traffic->addComponent<rw::BoxCollider>();
        trafficCollider->isTrigger = true;
        destroyer = traffic->addComponent<AiDestroyer>();

        rw::GameObject* car = engine.createObject("PlayerCar");
        car->setTag("Player");
        playerCollider = car->addComponent<rw::BoxCollider>();
        // The first frame lets the components start. The state is set after it, so nothing done at
        // the start can overwrite it.
        engine.frame(kDt);
        StaticVariables::enum_GameState = e_GameState::Gameplay;  // the tutorial has started play
    }
};

}  // namespace

TEST(AiDestroyer, TwoTouchesWithinASecondPlayTwoSoundsAndOpenTheOfferTwiceOneSecondAfterEach) {
    CrashFixture f;
    rw::LogCapture log;
    f.destroyer->onTriggerEnter(*f.playerCollider);  // at 0 s
    EXPECT_TRUE(f.crash->isPlaying());
    f.engine.runFor(0.5, kDt);
    EXPECT_NEAR(f.crash->time(), 0.5, 0.03);
    f.destroyer->onTriggerEnter(*f.playerCollider);  // at 0.5 s: the crash sound starts over
    EXPECT_NEAR(f.crash->time(), 0.0, 0.02);
    EXPECT_TRUE(f.crash->isPlaying());

    // The second touch neither delays nor replaces the first call. The calls fall due at 1 s and
    // 1.5 s, and each is checked just before and just after its time.
    f.engine.runFor(0.46, kDt);  // 0.96 s
    EXPECT_EQ(log.count("pre game fail"), 0);
    EXPECT_FALSE(f.popup->activeSelf());
    f.engine.runFor(0.06, kDt);  // 1.02 s
    EXPECT_EQ(log.count("pre game fail"), 1);
    EXPECT_TRUE(f.popup->activeSelf());
    f.engine.runFor(0.44, kDt);  // 1.46 s
    EXPECT_EQ(log.count("pre game fail"), 1);
    f.engine.runFor(0.06, kDt);  // 1.52 s
    // The popup is already open by now, so only the count in the log can show the second opening.
    EXPECT_EQ(log.count("pre game fail"), 2);
}

TEST(AiDestroyer, OnlyThePlayerCarCounts) {
    CrashFixture f;
    rw::GameObject* other = f.engine.createObject("OtherTraffic");
    other->setTag("AICars");
    auto* otherCollider = other->addComponent<rw::BoxCollider>();
    rw::LogCapture log;
    f.destroyer->onTriggerEnter(*otherCollider);
    // Twice the sensor's delay, so a call scheduled by mistake would have run and left its line in
    // the log.
    f.engine.runFor(2.0, kDt);
    EXPECT_FALSE(f.crash->isPlaying());
    EXPECT_EQ(log.count("pre game fail"), 0);
    EXPECT_FALSE(f.destroyer->IsCallScheduled());
}

TEST(AiDestroyer, AfterTheLevelIsWonTheDelayedCallOpensNothing) {
    CrashFixture f;
    rw::LogCapture log;
    f.destroyer->onTriggerEnter(*f.playerCollider);
    // The state changes between the touch and the delayed call, so this covers the check made when
    // the call runs, not one made at the touch.
    StaticVariables::enum_GameState = e_GameState::LevelComplete;  // the finish was reached meanwhile
    // Past the 1 s delay but within the 3 s of the clip, so both expectations on the sound and the
    // offer mean something.
    f.engine.runFor(1.5, kDt);
    EXPECT_TRUE(f.crash->isPlaying()) << "the crash sound still plays";
    EXPECT_EQ(log.count("pre game fail"), 0);
    EXPECT_FALSE(f.popup->activeSelf());
}

TEST(AiDestroyer, WithoutSoundPlayerOrControllerATouchIsHarmless) {
    // A bare engine in place of the fixture, so there is no GameManager and no SoundManager in it.
    rw::Engine e;
    rw::GameObject* traffic = e.createObject("TrafficSensor");
    auto* destroyer = traffic->addComponent<AiDestroyer>();
    rw::GameObject* car = e.createObject("PlayerCar");
    car->setTag("Player");
    auto* collider = car->addComponent<rw::BoxCollider>();
    destroyer->onTriggerEnter(*collider);
    // Runs beyond the delay, so that the delayed call also meets the missing controller.
    e.runFor(1.5, kDt);
    EXPECT_FALSE(destroyer->IsCallScheduled());
}

TEST(AiDestroyer, ThePlayerCarDrivingIntoTheSensorOpensTheOffer) {
    CrashFixture f;
    rw::GameObject* car = &f.playerCollider->gameObject();
    auto* body = car->addComponent<rw::Rigidbody>();
    body->useGravity = false;
    // One frame for the new body to start before it is given its speed.
    f.engine.frame(kDt);
    body->setVelocity({0, 0, 15});
    rw::LogCapture log;
    // 30 m at 15 m/s is 2 s, and with the 1 s delay the offer is due at about 3 s, which leaves 1
    // s to spare.
    f.engine.runFor(4.0, kDt);  // reaches the sensor at about 2 s, the offer opens 1 s later
    EXPECT_TRUE(f.popup->activeSelf());
    // At least one, because the number of contacts is left to the physics here.
    EXPECT_GE(log.count("pre game fail"), 1);
}
