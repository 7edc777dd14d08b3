// RandomButtonsTween: one element picked at random pulses while enabled; disabling resets it.
#include <gtest/gtest.h>

#include <set>

#include "game/screens/RandomButtonsTween.h"
#include "game/screens/UiFixture.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"

using namespace rw;
using uitest::UiScene;

namespace {

// Switches a RandomButtonsTween on and off in a scene built from JSON and checks what happens to
// the scales of the elements it lists. "Row" is loaded inactive, so setActive(true) is the moment
// of the pick; the tests then read picked() as an index into buttons, advance the clock and look
// at the transforms.
const char* kScene = R"({"objects": [{"name": "Row", "active": false,
  "components": [{"type": "RandomButtonsTween", "buttons": ["A", "B", "C"]}]},
  {"name": "A"}, {"name": "B"}, {"name": "C", "scale": [1, 1, 2]}]})";

TEST(RandomButtonsTweenTest, PulsesThePickedElementBetweenItsScaleAndOnePointTwo) {
    UiScene s;
    s.load(kScene);
    GameObject* row = s.obj("Row");
    row->setActive(true);
    auto* r = row->getComponent<RandomButtonsTween>();
    ASSERT_GE(r->picked(), 0);
    ASSERT_LT(r->picked(), 3);
    GameObject* picked = r->buttons[static_cast<size_t>(r->picked())];
    // C has a z scale of 2, A and B have 1, so z is noted before the pulse: only x and y may
    // change, whichever element was picked.
    float z = picked->transform().localScale().z;
    // Spring ease overshoots on the way; the legs end exactly on 1.2 and on the scale it had.
    s.run(0.25);
    EXPECT_NEAR(picked->transform().localScale().x, 1.2f, 0.03f);
    EXPECT_NEAR(picked->transform().localScale().y, 1.2f, 0.03f);
    EXPECT_FLOAT_EQ(picked->transform().localScale().z, z);
    s.run(0.25);
    EXPECT_NEAR(picked->transform().localScale().x, 1.0f, 0.03f);
    s.run(5.0);
    EXPECT_TRUE(Tween::isRunning(picked));  // for as long as it lives
    for (GameObject* other : r->buttons) {
        if (other != picked) {
            EXPECT_FALSE(Tween::isRunning(other));
        }
    }

    row->setActive(false);
    EXPECT_FALSE(Tween::isRunning(picked));
    // The reset writes {1, 1, 1} whatever the pick: if it was C, its z goes from 2 to 1.
    uitest::expectVec(picked->transform().localScale(), {1, 1, 1}, 1e-6f);
}

TEST(RandomButtonsTweenTest, ThePickIsUniformOverTheRow) {
    std::set<int> seen;
    // Fixed seeds make the picks repeatable. The set shows that each index turns up at least once;
    // with a uniform pick, 40 draws would miss one with a chance of about 3 * (2/3)^40.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        EngineConfig cfg;
        cfg.seed = seed;
        UiScene s(cfg);
        s.load(kScene);
        s.obj("Row")->setActive(true);
        seen.insert(s.comp<RandomButtonsTween>("Row")->picked());
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

TEST(RandomButtonsTweenTest, AnEmptyRowDoesNothing) {
    UiScene s;
    s.load(
        R"({"objects": [{"name": "Row", "active": false, "components": [{"type": "RandomButtonsTween", "buttons": []}]}]})");
    GameObject* row = s.obj("Row");
    row->setActive(true);
    // -1 stands for no pick, so picked() has to be checked before it is used as an index.
    EXPECT_EQ(row->getComponent<RandomButtonsTween>()->picked(), -1);
    s.run(0.1);
    row->setActive(false);
    auto* tweens = s.engine.findSystem<TweenSystem>();
    // A missing TweenSystem counts as zero tweens, so the pointer is tested before count() is
    // called.
    EXPECT_TRUE(!tweens || tweens->count() == 0);
}

}  // namespace
