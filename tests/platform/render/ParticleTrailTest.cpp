// Particle effects and trails, stepped in game time without a GPU.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"

using namespace rw;

namespace {
// An effect on an inactive object (presets apply when it is first activated).
ParticleSystem* effect(Engine& e, ParticlePreset preset, Vector3 at = {}) {
    GameObject* o = e.createObject("Effect");
    // The object must be inactive before the component is added. That leaves the caller time to
    // set the preset, the seed and so on before activating it.
    o->setActive(false);
    o->transform().setPosition(at);
    auto* p = o->addComponent<ParticleSystem>();
    p->preset = preset;
    return p;
}
}  // namespace

TEST(ParticleTrailTest, RainFillsItsBoxAroundTheCarrierAndFreezesWithTime) {
    Engine engine;
    GameObject* cam = engine.createObject("Camera");
    cam->transform().setPosition({100, 2, 50});
    GameObject* rainObj = engine.createObject("Rain", cam);
    // Same order as in the helper above, written out because this effect needs the camera as its
    // parent.
    rainObj->setActive(false);
    auto* rain = rainObj->addComponent<ParticleSystem>();
    rain->preset = ParticlePreset::Rain;
    rainObj->setActive(true);  // created now, with the preset
    engine.runFor(1.0, 1.0 / 60);
    EXPECT_TRUE(rain->isPlaying());
    int n = rain->particleCount();
    EXPECT_GT(n, 1000) << "about emission rate × lifetime drops";
    EXPECT_LE(n, rain->maxParticles);
    for (const auto& p : rain->particles()) {
        // Positions are in world space and centred on the camera at (100, 2, 50): x has to stay
        // between 80 and 120, and y below 17.
        ASSERT_LT(std::fabs(p.position.x - 100), 20.0f);
        ASSERT_LT(p.position.y, 2 + 14 + 1.0f);
        ASSERT_LT(p.velocity.y, 0) << "falling";
    }
    // With the time scale at 0 nothing moves and nothing is born.
    engine.time().setTimeScale(0);
    // This is a copy, not a reference, so it keeps the state from before the ten frozen frames.
    auto before = rain->particles();
    engine.runFrames(10);
    ASSERT_EQ(rain->particleCount(), static_cast<int>(before.size()));
    EXPECT_EQ(rain->particles().front().position, before.front().position);
    engine.time().setTimeScale(1);
    rain->Stop();
    // Stopping ends the births but lets living drops finish. Running slightly longer than one
    // lifetime outlasts even the drop born last.
    engine.runFor(rain->lifetime + 0.1, 1.0 / 60);
    EXPECT_EQ(rain->particleCount(), 0);
}

TEST(ParticleTrailTest, AFlashBurstsOnceAndFades) {
    Engine engine;
    ParticleSystem* flash = effect(engine, ParticlePreset::Flash, {0, 1, 0});
    flash->gameObject().setActive(true);
    engine.frame(1.0 / 60);
    // One frame is enough for the whole burst, and none of it has died yet.
    EXPECT_EQ(flash->particleCount(), flash->burstCount);
    EXPECT_TRUE(flash->additive);
    engine.runFor(1.0, 1.0 / 60);
    EXPECT_EQ(flash->particleCount(), 0);
    EXPECT_FALSE(flash->isPlaying());
    flash->Play();
    // No frame runs between the call and this check, so the burst must happen inside Play itself.
    EXPECT_EQ(flash->particleCount(), flash->burstCount) << "Play bursts again";
}

TEST(ParticleTrailTest, ParticlesAreTheSameForTheSameSeed) {
    // Each run builds its own engine, so the seed is the only thing that differs between two runs.
    auto run = [](int seed) {
        Engine engine;
        ParticleSystem* smoke = effect(engine, ParticlePreset::Smoke);
        smoke->seed = seed;
        smoke->gameObject().setActive(true);
        engine.runFor(2.0, 1.0 / 60);
        std::vector<Vector3> out;
        for (const auto& p : smoke->particles()) out.push_back(p.position);
        return out;
    };
    // Compares the lists whole: the number of particles, their order and their positions must
    // agree.
    EXPECT_EQ(run(3), run(3));
    EXPECT_NE(run(3), run(4));
}

TEST(ParticleTrailTest, ATrailKeepsSpacedPointsForItsTimeAndBreaksWhenEmittingStops) {
    Engine engine;
    GameObject* wheel = engine.createObject("Wheel");
    auto* skid = wheel->addComponent<TrailRenderer>();
    skid->time = 1.0f;
    skid->minVertexDistance = 0.5f;
    skid->alignToGround = true;
    // 6 m/s for half a second: a point every 0.5 m.
    for (int i = 0; i < 30; ++i) {
        // Thirty steps of 0.1 m make 3 m, or about six spacings of 0.5 m. Asking for only five
        // points below leaves room for rounding in the summed steps.
        wheel->transform().translate({0, 0, 0.1f}, Space::World);
        engine.frame(1.0 / 60);
    }
    const auto& pts = skid->points();
    ASSERT_GE(pts.size(), 5u);
    // Starts at the second point, since the first has no predecessor to measure from and may
    // itself begin a piece.
    for (size_t i = 1; i < pts.size(); ++i) {
        EXPECT_GE((pts[i].position - pts[i - 1].position).magnitude(), 0.5f - 1e-4f);
        EXPECT_FALSE(pts[i].startsPiece);
    }
    // The wheel moves at y = 0, so a trail aligned to the ground lies at exactly its height
    // offset.
    EXPECT_NEAR(pts.back().position.y, skid->heightOffset, 1e-5f);
    // The tyre stops sliding, then slides again: a new piece starts.
    skid->emitting = false;
    // A frame has to run while emission is off, so that the trail notices the break before it is
    // switched on again.
    wheel->transform().translate({0, 0, 2}, Space::World);
    engine.frame(1.0 / 60);
    skid->emitting = true;
    engine.frame(1.0 / 60);
    EXPECT_TRUE(skid->points().back().startsPiece);
    // After its time every point has faded away.
    skid->emitting = false;
    // Slightly longer than the trail's time of 1 s, and with emission off, so no new point can
    // replace those that expire.
    engine.runFor(1.1, 1.0 / 60);
    EXPECT_TRUE(skid->points().empty());
}
