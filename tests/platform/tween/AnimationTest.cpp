// Keyframe clips from scene data: enabling starts them, wraps, interpolation, root motion.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/tween/Animation.h"
#include "support/ExpectVec.h"

using namespace rw;

namespace {

// Fifty steps a second. The run times in these tests are whole multiples of it (0.3 s is 15
// steps), so no expected pose hangs on how a part step is treated.
constexpr double kDt = 0.02;

using rwtest::expectVec;

// Builds a clip with a single track that has position keys only; its other two key lists stay
// empty. The tests use it to move the animated object itself.
AnimationClip slide(AnimationWrap wrap, AnimationInterpolation interp, std::vector<AnimationKey> keys) {
    AnimationClip c;
    c.name = "Slide";
    c.wrap = wrap;
    c.interpolation = interp;
    c.tracks.push_back({"", std::move(keys), {}, {}});
    return c;
}

// The test framework builds a new fixture for each test, so objects and engine time never pass
// from one test to another.
class AnimationTest : public ::testing::Test {
protected:
    Engine e;
    void run(double seconds) { e.runFor(seconds, kDt); }
    // An animation on a fresh object, disabled until the test enables it.
    Animation* make(AnimationClip clip) {
        // Calling this twice in a test gives two objects of the same name, so use the returned
        // pointer and don't look them up by name.
        GameObject* o = e.createObject("Animated");
        auto* a = o->addComponent<Animation>();
        // Enabling is what starts a clip, so the component is switched off before the clip is
        // added, and the test picks the moment it begins.
        a->setEnabled(false);
        a->clips.push_back(std::move(clip));
        return a;
    }
};

// The scene text gives keys in both accepted forms, the short [time, x, y, z] and the object with
// "time" and "value". It names "Open" as the clip to play although "Idle" is listed first.
TEST_F(AnimationTest, ADoorFromSceneDataStandsStillUntilItsAnimationIsEnabled) {
    DataValue scene;
    std::string err;
    ASSERT_TRUE(DataValue::parseJson(R"({"objects": [{"name": "Door", "children": [{"name": "Hinge",
        "children": [{"name": "Leaf"}]}],
        "components": [{"type": "Animation", "enabled": false, "clip": "Open", "clips": [
          {"name": "Idle", "tracks": []},
          {"name": "Open", "wrap": "once", "interpolation": "linear", "tracks": [
            {"path": "Hinge/Leaf", "rotation": [[0, 0, 0, 0], [1, 0, 90, 0]]},
            {"path": "", "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 4, 0]}]}]}]}]}]})",
                                     scene, err))
        << err;
    ASSERT_TRUE(e.scenes().loadSceneFromData("Level", scene, &err)) << err;
    GameObject* door = e.find("Door");
    GameObject* leaf = door->findChild("Hinge/Leaf");
    auto* anim = door->getComponent<Animation>();
    ASSERT_EQ(anim->clips.size(), 2u);
    ASSERT_EQ(anim->clips[1].tracks.size(), 2u);
    // The longest track sets the length: the leaf's rotation ends at 1 s, the door's position at 2
    // s.
    EXPECT_FLOAT_EQ(anim->clips[1].length(), 2.0f);

    // Time passes while the component is disabled and must not count towards the clip.
    run(1.0);
    EXPECT_FALSE(anim->isPlaying());
    expectVec(leaf->transform().localEulerAngles(), {0, 0, 0}, 1e-4f);

    anim->setEnabled(true);  // the level's trigger opens the door
    // Playing is reported as soon as the component is enabled, before any step has run.
    EXPECT_TRUE(anim->isPlaying());
    // Each track runs on its own keys: the leaf is halfway, 90 × 0.5 / 1 = 45 degrees, and the
    // door a quarter of the way, 4 × 0.5 / 2 = 1.
    run(0.5);
    EXPECT_NEAR(leaf->transform().localEulerAngles().y, 45, 1e-3);
    expectVec(door->transform().localPosition(), {0, 1, 0}, 1e-4f);
    run(0.5);
    EXPECT_NEAR(leaf->transform().localEulerAngles().y, 90, 1e-3);
    // 2.5 s in all, past the end of the clip. The leaf's track ran out at 1 s and held its last
    // key while the door went on to 4, and both keep the final pose once playing stops.
    run(1.5);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(leaf->transform().localEulerAngles().y, 90, 1e-3);
    expectVec(door->transform().localPosition(), {0, 4, 0}, 1e-5f);
}

TEST_F(AnimationTest, WrapModesOnceLoopAndPingPong) {
    struct Case {
        AnimationWrap wrap;
        double at;
        float x;
    };
    // The clip moves x from 0 to 10 in one second. Loop keeps the fraction: 3.7 s is 0.7 into a
    // pass, so 7. PingPong repeats every 2 s: 1.2 s is 0.2 into the way back, so 8; 2.4 s is 0.4
    // into the next way out, so 4; and 3.0 s is the far end, 10.
    const Case cases[] = {
        {AnimationWrap::Once, 0.5, 5},      {AnimationWrap::Once, 1.5, 10},
        {AnimationWrap::Loop, 0.5, 5},      {AnimationWrap::Loop, 1.2, 2},
        {AnimationWrap::Loop, 3.7, 7},      {AnimationWrap::PingPong, 0.5, 5},
        {AnimationWrap::PingPong, 1.2, 8},  {AnimationWrap::PingPong, 2.4, 4},
        {AnimationWrap::PingPong, 3.0, 10},
    };
    for (const Case& c : cases) {
        Engine eng;
        auto* a = eng.createObject("A")->addComponent<Animation>();
        a->setEnabled(false);
        a->clips.push_back(slide(c.wrap, AnimationInterpolation::Linear, {{0, {0, 0, 0}}, {1, {10, 0, 0}}}));
        a->setEnabled(true);
        eng.runFor(c.at, kDt);
        EXPECT_NEAR(a->transform().localPosition().x, c.x, 1e-3)
            << "wrap " << static_cast<int>(c.wrap) << " at " << c.at;
        // Only a Once clip ends by itself, after its length of 1 s; the other two modes still play
        // at every time in the table.
        EXPECT_EQ(a->isPlaying(), c.wrap != AnimationWrap::Once || c.at < 1.0);
    }
}

TEST_F(AnimationTest, SmoothInterpolationPassesThroughTheKeysWithoutAKink) {
    using K = std::vector<AnimationKey>;
    // At s = 0.25 the smooth curve gives 3 × 0.0625 - 2 × 0.015625 = 0.15625, where the linear one
    // gives 0.25. The midpoint is 0.5 in both, so it can't tell them apart.
    const K two{{0, {0, 0, 0}}, {1, {1, 0, 0}}};
    // Two keys: flat at both ends, the smoothstep 3s² - 2s³.
    EXPECT_NEAR(AnimationClip::sample(two, 0.25f, AnimationInterpolation::Smooth).x, 0.15625f, 1e-6f);
    EXPECT_NEAR(AnimationClip::sample(two, 0.5f, AnimationInterpolation::Smooth).x, 0.5f, 1e-6f);
    EXPECT_NEAR(AnimationClip::sample(two, 0.25f, AnimationInterpolation::Linear).x, 0.25f, 1e-6f);

    // The gaps are uneven, 1 s and then 2 s, so a slope that ignored the key times would be found
    // out.
    const K three{{0, {0, 0, 0}}, {1, {4, 2, 0}}, {3, {0, 6, 0}}};
    expectVec(AnimationClip::sample(three, 1.0f, AnimationInterpolation::Smooth), {4, 2, 0}, 1e-5f);
    // The slope just before and just after the inner key is the same (the linear one jumps).
    auto slope = [&](float t0, float t1, AnimationInterpolation i) {
        // The average slope between two times, which only comes close to the true slope at a key;
        // hence the tolerance of 0.02 below.
        return (AnimationClip::sample(three, t1, i) - AnimationClip::sample(three, t0, i)) / (t1 - t0);
    };
    const float h = 1e-3f;
    Vector3 before = slope(1 - h, 1, AnimationInterpolation::Smooth),
            after = slope(1, 1 + h, AnimationInterpolation::Smooth);
    expectVec(before, after, 0.02f);
    // With these keys, (0 - 0) / 3 = 0 in x and (6 - 0) / 3 = 2 in y.
    expectVec(before, {0, 2, 0}, 0.02f);  // (k2 - k0) / (t2 - t0)
    Vector3 linBefore = slope(1 - h, 1, AnimationInterpolation::Linear),
            linAfter = slope(1, 1 + h, AnimationInterpolation::Linear);
    // The linear x slope goes from 4 to -2 at the inner key, a jump of 6.
    EXPECT_GT((linBefore - linAfter).magnitude(), 1.0f);
    // Outside the keys: the first and the last.
    expectVec(AnimationClip::sample(three, -1, AnimationInterpolation::Smooth), {0, 0, 0}, 0);
    // Past the last key, at 3 s, the value is held and not extrapolated.
    expectVec(AnimationClip::sample(three, 9, AnimationInterpolation::Smooth), {0, 6, 0}, 0);
}

TEST_F(AnimationTest, DisablingStopsWhereItIsAndEnablingAgainStartsOver) {
    auto* a =
        make(slide(AnimationWrap::Loop, AnimationInterpolation::Linear, {{0, {0, 0, 0}}, {2, {10, 0, 0}}}));
    a->setEnabled(true);
    run(1.0);
    EXPECT_NEAR(a->transform().localPosition().x, 5, 1e-3);
    // Disabling keeps the current pose; it neither goes back to the first key nor jumps to the
    // last.
    a->setEnabled(false);
    run(1.0);
    EXPECT_NEAR(a->transform().localPosition().x, 5, 1e-3);
    a->setEnabled(true);  // the first pose at once, then on from the start
    EXPECT_EQ(a->transform().localPosition().x, 0.0f);
    // The clip moves 5 units a second, so 0.4 s after the restart gives 2. Resuming from the old
    // place would have given 7.
    run(0.4);
    EXPECT_NEAR(a->transform().localPosition().x, 2, 1e-3);

    // Deactivating the object disables it too.
    a->gameObject().setActive(false);
    // This clip loops, so it would not have stopped by itself.
    EXPECT_FALSE(a->isPlaying());
    // Rotations are numbers: 0 → 360 is a whole turn.
    auto* spin = make({"Spin",
                       AnimationWrap::Once,
                       AnimationInterpolation::Linear,
                       {{"", {}, {{0, {0, 0, 0}}, {1, {0, 360, 0}}}, {}}}});
    spin->setEnabled(true);
    // 360 × 0.3 = 108, and after 0.4 s more 360 × 0.7 = 252. Blending by the shortest turn would
    // not move at all, since 0 and 360 degrees are the same orientation.
    run(0.3);
    EXPECT_NEAR(spin->transform().localEulerAngles().y, 108, 1e-2);
    run(0.4);
    EXPECT_NEAR(spin->transform().localEulerAngles().y, 252, 1e-2);
}

TEST_F(AnimationTest, RootMotionWalksAlongTheOwnForwardAxisWhileTheClipPlays) {
    AnimationClip walk{"Walk",
                       AnimationWrap::Loop,
                       AnimationInterpolation::Smooth,
                       {{"", {{0, {0, 0, 0}}, {1, {0, 9, 0}}}, {}, {}},  // ignored under root motion
                        {"Legs", {}, {{0, {-20, 0, 0}}, {0.5f, {20, 0, 0}}, {1, {-20, 0, 0}}}, {}}}};
    GameObject* character = e.createObject("Character");
    // The second track needs this child: a path that leads to no child is logged when the clip
    // starts.
    e.createObject("Legs", character);
    character->transform().setEulerAngles({0, 90, 0});  // facing +x
    auto* a = character->addComponent<Animation>();
    a->clips.push_back(walk);
    a->rootMotion = true;
    a->rootMotionSpeed = 1.5f;
    // Here the component was added enabled, before it had a clip. Switching it off and on starts
    // it with the clip and the root motion values in place.
    a->setEnabled(false);
    a->setEnabled(true);
    // 1.5 units a second for 2 s is 3 along +x. The clip wraps on the way without pulling the
    // character back, and y stays 0 although the first track would raise it.
    run(2.0);
    expectVec(character->transform().position(), {3, 0, 0}, 1e-3f);
    // Turned round (as the characters do when they meet the car), it walks back.
    character->transform().setEulerAngles({0, 270, 0});
    // The direction follows the current rotation, not the one at the start: 3 - 1.5 = 1.5.
    run(1.0);
    expectVec(character->transform().position(), {1.5f, 0, 0}, 1e-3f);
    a->setEnabled(false);
    run(1.0);
    expectVec(character->transform().position(), {1.5f, 0, 0}, 1e-3f);

    // A clip that plays once walks only while it plays.
    GameObject* once = e.createObject("Once");
    auto* b = once->addComponent<Animation>();
    b->setEnabled(false);
    b->clips.push_back(
        slide(AnimationWrap::Once, AnimationInterpolation::Linear, {{0, {0, 0, 0}}, {1, {0, 0, 0}}}));
    b->rootMotion = true;
    b->rootMotionSpeed = 2;
    b->setEnabled(true);
    // The clip lasts 1 s, so out of 3 s only the first moves the object: 2 × 1 = 2 along +z, its
    // forward axis when unrotated.
    run(3.0);
    expectVec(once->transform().position(), {0, 0, 2}, 1e-3f);
}

TEST_F(AnimationTest, BadClipDataIsRefusedWithWhereAndWhy) {
    struct Case {
        const char* clip;
        const char* message;
    };
    // Each `message` is only a part of the expected error, which must also name the object that
    // holds the clip.
    const Case cases[] = {
        {R"({"name": "A", "wrap": "bounce"})", "wrap: unknown value \"bounce\""},
        {R"({"name": "A", "tracks": [{"position": [[1, 0, 0, 0], [0, 1, 1, 1]]}]})",
         "key 1 comes before key 0"},
        {R"({"name": "A", "tracks": [{"position": [[0, 1, 2]]}]})", "[time, x, y, z]"},
        {R"({"name": "A", "speed": 2})", "unknown member \"speed\""},
    };
    for (const Case& c : cases) {
        Engine eng;  // a fresh engine per refused scene
        DataValue scene;
        std::string err;
        std::string text =
            std::string(
                R"({"objects": [{"name": "Obstacle", "components": [{"type": "Animation", "clips": [)") +
            c.clip + "]}]}]}";
        // The text is well-formed JSON in every case, so the refusal has to come from reading the
        // clip, not from parsing.
        ASSERT_TRUE(DataValue::parseJson(text, scene, err)) << err;
        EXPECT_FALSE(eng.scenes().loadSceneFromData("Bad", scene, &err)) << c.clip;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_NE(err.find("Obstacle"), std::string::npos) << err;
    }

    // A track naming a child that is not there is reported when the clip starts; the rest plays.
    LogCapture log;
    // The track with the missing child comes first, so it must not keep the one after it from
    // playing.
    auto* a = make(
        {"Open",
         AnimationWrap::Once,
         AnimationInterpolation::Linear,
         {{"Missing", {{0, {}}, {1, {1, 1, 1}}}, {}, {}}, {"", {{0, {0, 0, 0}}, {1, {0, 0, 5}}}, {}, {}}}});
    a->setEnabled(true);
    EXPECT_TRUE(log.contains("'Missing', which is not below this object"));
    run(1.0);
    expectVec(a->transform().localPosition(), {0, 0, 5}, 1e-4f);
    // An unknown name is logged and starts nothing.
    a->PlayClip("Nope");
    EXPECT_TRUE(log.contains("no clip named 'Nope'"));
    EXPECT_FALSE(a->isPlaying());
}

TEST_F(AnimationTest, ClipsWriteBackToTheDataTheyWereReadFrom) {
    AnimationClip c{"Swing",
                    AnimationWrap::PingPong,
                    AnimationInterpolation::Smooth,
                    {{"Arm", {}, {{0, {0, 0, -30}}, {1.5f, {0, 0, 30}}}, {{0, {1, 1, 1}}}}}};
    DataValue data = FieldTraits<AnimationClip>::write(c);
    // Reading needs a context that can look up scene objects. A clip refers to its targets by path
    // text, so this one has nothing to resolve.
    struct NoObjects : FieldContext {
        void resolveObject(const std::string&, std::function<std::string(GameObject*)>) override {}
    } ctx;
    AnimationClip back;
    ASSERT_EQ(FieldTraits<AnimationClip>::read(data, back, ctx), "");
    // Comparing the written data covers the whole clip at once. The checks after it look at the
    // clip itself, since a member that writing left out would be missing from both sides here.
    EXPECT_EQ(FieldTraits<AnimationClip>::write(back), data);
    EXPECT_EQ(back.wrap, AnimationWrap::PingPong);
    ASSERT_EQ(back.tracks.size(), 1u);
    EXPECT_EQ(back.tracks[0].path, "Arm");
    EXPECT_EQ(back.tracks[0].rotation[1].value, (Vector3{0, 0, 30}));
    EXPECT_TRUE(back.tracks[0].position.empty());
}

}  // namespace
