// The renderer's quality: what a graphics-quality choice changes, followed from the next frame.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"

using namespace rw;

// Both shares act as multipliers on the scene's own values, read back without a frame in between:
// 400 × 0.25 leaves room for 100 particles, and 800 × 0.5 gives a draw distance of 400.
TEST(RenderQualityTest, TheParticleShareCapsEveryEffectAndTheDrawDistanceShareShortensEveryCamera) {
    Engine engine;
    ParticleSystem* smoke = engine.createObject("Smoke")->addComponent<ParticleSystem>();
    smoke->maxParticles = 400;
    Camera* cam = engine.createObject("Camera")->addComponent<Camera>();
    cam->farClipPlane = 800;
    engine.frame(1.0 / 60);

    RenderSystem& render = engine.system<RenderSystem>();
    RenderQuality low;
    low.particleShare = 0.25f;
    low.drawDistanceShare = 0.5f;
    render.setQuality(low);
    // Starts the count from zero, so the 100 below comes from the capped emission alone.
    smoke->Clear();
    smoke->Emit(1000);
    EXPECT_EQ(smoke->particleCount(), 100);
    EXPECT_FLOAT_EQ(cam->drawDistance(), 400);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 800) << "the scene's own value stays";

    // A default RenderQuality brings back full shares. Nothing is cleared here, as asking for 1000
    // more fills up to the full cap of 400 whatever is still alive.
    render.setQuality({});
    smoke->Emit(1000);
    EXPECT_EQ(smoke->particleCount(), 400);
    EXPECT_FLOAT_EQ(cam->drawDistance(), 800);
}

TEST(RenderQualityTest, SharesAndTheShadowLimitAreKeptInTheirRanges) {
    Engine engine;
    RenderSystem& render = engine.system<RenderSystem>();
    RenderQuality wild;
    wild.shadowMapLimit = 100000;
    wild.particleShare = -3;
    wild.drawDistanceShare = 0;
    render.setQuality(wild);
    EXPECT_EQ(render.quality().shadowMapLimit, 4096);
    EXPECT_FLOAT_EQ(render.quality().particleShare, 0);
    EXPECT_FLOAT_EQ(render.quality().drawDistanceShare, 0.1f) << "a camera always sees something";
    wild.shadowMapLimit = -1;
    // NaN compares false with everything, so an ordinary clamp would pass it on; it must become
    // the full share, unlike -3, which becomes 0.
    wild.particleShare = std::nanf("");
    render.setQuality(wild);
    EXPECT_EQ(render.quality().shadowMapLimit, 0);
    EXPECT_FLOAT_EQ(render.quality().particleShare, 1);
}
