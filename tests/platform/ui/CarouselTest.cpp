// The swipe carousel: dragging, snapping to the nearest item, the current index and its change notice.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SwipeCarousel.h"
#include "platform/ui/UiFactory.h"

using namespace rw;

namespace {

// Drives a swipe carousel through simulated touches and direct index changes, then checks item
// positions, the current index and the reported changes. The fixture builds a canvas with five
// items, records what the change listener and the button deliver, and runs one frame before a test
// body starts. Touches take effect through engine frames, so a gesture is a series of injected
// events with a frame after each. Tests then run the engine longer than the glide time before
// checking where the row settled.
std::string numbered(const char* prefix, int i) {
    std::string s(prefix);
    s += std::to_string(i);
    return s;
}

class CarouselTest : public ::testing::Test {
protected:
    // Must stay the first member: input and canvas are initialised from it, and members are
    // initialised in declaration order.
    Engine engine;
    InputSystem& input = InputSystem::of(engine);
    GameObject* canvas = createCanvas(engine);
    SwipeCarousel* carousel = nullptr;
    std::vector<RectTransform*> items;
    // Each reported index in order, so comparing the whole list also catches a repeated or
    // unwanted notice.
    std::vector<int> changes;
    int clicks = 0;

    void SetUp() override {
        // A full-width strip 300 units high; five 200-unit items 300 apart, the first one a button.
        GameObject* strip = createUiObject(engine, "Strip", canvas);
        RectTransform* rt = rectTransformOf(strip);
        // The x anchors span the parent, so a sizeDelta.x of 0 means full width; the y anchors
        // coincide, so sizeDelta.y is the height itself.
        rt->anchorMin = {0, 0.5f};
        rt->anchorMax = {1, 0.5f};
        rt->sizeDelta = {0, 300};
        strip->addComponent<Image>();
        carousel = strip->addComponent<SwipeCarousel>();
        carousel->spacing = 300;
        carousel->glideTime = 0.3f;
        for (int i = 0; i < 5; ++i) {
            GameObject* item = createUiObject(engine, numbered("Item", i), strip);
            rectTransformOf(item)->sizeDelta = {200, 200};
            item->addComponent<Image>();
            items.push_back(rectTransformOf(item));
        }
        items[0]->gameObject().addComponent<Button>()->addListener([this] { ++clicks; });
        carousel->addChangeListener([this](int i) { changes.push_back(i); });
        frame();
    }
    void frame() { engine.frame(1.0 / 60); }
    void drag(Vector2 from, Vector2 to, int steps = 6) {
        input.injectTouch(0, TouchPhase::Began, from);
        frame();
        // Counting from 1 makes the last move land exactly on the end point, before the release
        // there. Twelve steps over 1200 px move 100 px a frame.
        for (int i = 1; i <= steps; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(steps);
            input.injectTouch(0, TouchPhase::Moved, from + (to - from) * t);
            frame();
        }
        input.injectTouch(0, TouchPhase::Ended, to);
        frame();
    }
    float itemX(int i) { return items[static_cast<size_t>(i)]->screenCenter().x; }
};

TEST_F(CarouselTest, ItemsAreLaidOutFromTheCurrentOne) {
    EXPECT_EQ(carousel->itemCount(), 5);
    EXPECT_EQ(carousel->currentIndex(), 0);
    EXPECT_NEAR(itemX(0), 640, 1e-3);
    EXPECT_NEAR(itemX(1), 940, 1e-3);
    // With true the row jumps: position and notice are checked with no frame in between. Item 0
    // ends two spacings left, at 640 - 2 * 300 = 40.
    carousel->setCurrentIndex(2, true);
    EXPECT_NEAR(itemX(2), 640, 1e-3);
    EXPECT_NEAR(itemX(0), 40, 1e-3);
    EXPECT_EQ(changes, std::vector<int>{2});
}

TEST_F(CarouselTest, ReleasingSnapsToTheNearestItemAndReportsTheChangeOnce) {
    // 400 px left: past the half-way point to item 1, short of item 2.
    drag({900, 360}, {500, 360});
    EXPECT_FALSE(carousel->isDragging());
    EXPECT_TRUE(carousel->isGliding());
    // 400 / 300 is 1.33 items, nearest to 1. The index already changes on release, while the glide
    // is still running.
    EXPECT_EQ(carousel->currentIndex(), 1);
    EXPECT_TRUE(changes.empty()) << "reported when it settles, not when it is let go";
    engine.runFor(0.5);
    EXPECT_FALSE(carousel->isGliding());
    EXPECT_NEAR(itemX(1), 640, 1e-3);
    EXPECT_EQ(changes, std::vector<int>{1});
    engine.runFor(0.5);
    EXPECT_EQ(changes, std::vector<int>{1}) << "once";

    // 100 px to the right: back less than half an item, so it returns to item 1 with no notice.
    drag({600, 360}, {700, 360});
    engine.runFor(0.5);
    // 100 / 300 puts the row at about 0.67, still nearer to 1 than to 0.
    EXPECT_EQ(carousel->currentIndex(), 1);
    EXPECT_NEAR(itemX(1), 640, 1e-3);
    EXPECT_EQ(changes, std::vector<int>{1});

    // A long swipe past the last item stops at the last one.
    drag({1200, 360}, {0, 360}, 12);
    // Each swipe is worth 1200 / 300 = 4 items, so from item 1 even the first goes past the end;
    // both together add a single 4 to the list.
    drag({1200, 360}, {0, 360}, 12);
    engine.runFor(0.5);
    EXPECT_EQ(carousel->currentIndex(), 4);
    EXPECT_NEAR(itemX(4), 640, 1e-3);
    EXPECT_EQ(changes, (std::vector<int>{1, 4}));
}

TEST_F(CarouselTest, DraggingMovesTheItemsWithTheFinger) {
    input.injectTouch(0, TouchPhase::Began, {700, 360});
    frame();
    input.injectTouch(0, TouchPhase::Moved, {705, 360});  // under the threshold: nothing moves
    frame();
    EXPECT_NEAR(itemX(0), 640, 1e-3);
    EXPECT_FALSE(carousel->isDragging());
    input.injectTouch(0, TouchPhase::Moved, {600, 360});
    frame();
    EXPECT_TRUE(carousel->isDragging());
    EXPECT_NEAR(itemX(0), 540, 1e-3) << "the row follows the finger from where it went down";
    input.injectTouch(0, TouchPhase::Ended, {600, 360});
    frame();
}

TEST_F(CarouselTest, ASwipeOverAButtonItemIsNotAClickButATapIs) {
    // The release at 600 is still over the button, 200 wide and moved along with the finger, so
    // only the drag can keep the click from firing. 40 / 300 is 0.13 items, which snaps back to 0.
    drag({640, 360}, {600, 360});  // starts on item 0, the button: 40 px is a swipe
    EXPECT_EQ(clicks, 0);
    engine.runFor(0.5);
    EXPECT_EQ(carousel->currentIndex(), 0);
    input.injectTouch(0, TouchPhase::Began, {640, 360});
    frame();
    input.injectTouch(0, TouchPhase::Ended, {643, 360});
    frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(carousel->currentIndex(), 0);
}

TEST_F(CarouselTest, SettingTheIndexGlidesInRealTimeAndClamps) {
    engine.time().setTimeScale(0);  // a paused game still glides
    carousel->setCurrentIndex(3);
    EXPECT_EQ(carousel->currentIndex(), 3);
    EXPECT_TRUE(carousel->isGliding());
    // Half of the 0.3 s glide: item 3 started at 640 + 3 * 300 = 1540 and must be strictly between
    // there and the centre. The next 0.2 s takes it past the end of the glide.
    engine.runFor(0.15, 0.05);
    EXPECT_GT(itemX(3), 640);
    EXPECT_LT(itemX(3), 1540);
    engine.runFor(0.2, 0.05);
    EXPECT_NEAR(itemX(3), 640, 1e-3);
    EXPECT_EQ(changes, std::vector<int>{3});

    carousel->setCurrentIndex(99, true);
    EXPECT_EQ(carousel->currentIndex(), 4);
    carousel->setCurrentIndex(-5, true);
    EXPECT_EQ(carousel->currentIndex(), 0);
    // The notices carry the clamped indices, 4 and 0, not the 99 and -5 asked for.
    EXPECT_EQ(changes, (std::vector<int>{3, 4, 0}));

    carousel->Next();
    engine.runFor(0.5);
    EXPECT_EQ(carousel->currentIndex(), 1);
}

TEST_F(CarouselTest, ChangeBindingsGetTheNewIndex) {
    // A binding through the registry needs a registered type: use another carousel's operation.
    GameObject* other = createUiObject(engine, "Other", canvas);
    auto* second = other->addComponent<SwipeCarousel>();
    // Three items make 2 a valid index here; with fewer, clamping would hide the value passed on.
    for (int i = 0; i < 3; ++i) createUiObject(engine, numbered("O", i), other);
    frame();
    ClickBinding b;
    ASSERT_TRUE(b.bind(other, "SwipeCarousel", "JumpToIndex"));
    carousel->onIndexChanged.push_back(b);
    carousel->setCurrentIndex(2, true);
    EXPECT_EQ(second->currentIndex(), 2) << "an int operation without an argument gets the index";
}

}  // namespace
