// Canvas scaling and anchored layout of screen elements.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

using namespace rw;

namespace {

// A failure is reported at these lines and not at the caller's, so the label has to tell which
// rectangle was wrong.
void expectRect(const Rect& got, const Rect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3) << what;
}

class LayoutTest : public ::testing::Test {
protected:
    Engine engine;
    GameObject* canvasObject = createCanvas(engine);
    Canvas* canvas = canvasObject->getComponent<Canvas>();

    // A null parent stands for the canvas. Where the two anchors coincide on an axis, the size is
    // the element's size there; where they differ, it is added to the distance between them, so a
    // negative size leaves a margin: -40 across a 1280-unit canvas gives 1240.
    RectTransform* element(const char* name, GameObject* parent, Vector2 aMin, Vector2 aMax, Vector2 pivot,
                           Vector2 size, Vector2 pos) {
        GameObject* o = createUiObject(engine, name, parent ? parent : canvasObject);
        RectTransform* rt = rectTransformOf(o);
        rt->anchorMin = aMin;
        rt->anchorMax = aMax;
        rt->pivot = pivot;
        rt->sizeDelta = size;
        rt->setAnchoredPosition(pos);
        return rt;
    }
};

TEST_F(LayoutTest, CanvasScalesByWidthHeightOrABlend) {
    struct Case {
        int w, h;
        float match;
        float scale;
    };
    // The reference size is 1280 × 720. Match 0 takes the width ratio, match 1 the height ratio. A
    // blend multiplies powers of the two: 2560 × 720 at 0.5 gives √2 · √1 ≈ 1.414, where a plain
    // average would give 1.5.
    const Case cases[] = {
        {1280, 720, 0, 1.0f},
        {2560, 1440, 0, 2.0f},
        {640, 720, 0, 0.5f},
        {640, 720, 1, 1.0f},
        {1920, 720, 1, 1.0f},
        {1920, 720, 0, 1.5f},
        {2560, 720, 0.5f, std::sqrt(2.0f)},
    };
    for (const Case& c : cases) {
        engine.screen().width = c.w;
        engine.screen().height = c.h;
        canvas->matchWidthOrHeight = c.match;
        // No frame runs between the change of the screen and this call, so the scale must follow
        // the current window size and match value.
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4) << c.w << "x" << c.h << " match " << c.match;
        // The canvas's size is in its own units, so scaling it gives the window back. A 640 × 720
        // window matched by width has scale 0.5 and a canvas of 1280 × 1440 units.
        EXPECT_NEAR(canvas->size().x * c.scale, static_cast<float>(c.w), 1e-2);
        EXPECT_NEAR(canvas->size().y * c.scale, static_cast<float>(c.h), 1e-2);
    }
}

TEST_F(LayoutTest, AnchoredElementsFollowTheScreenAtTwoWindowSizes) {
    // A 200 × 80 button 20 units in from the top-right corner, and a bar stretched across the bottom.
    RectTransform* corner = element("Corner", nullptr, {1, 1}, {1, 1}, {1, 1}, {200, 80}, {-20, -20});
    // The anchors span the bottom edge, and the pivot in the middle of the bar's lower side sits
    // 10 units above it. The width is 1280 - 40 = 1240, which leaves 20 on either side.
    RectTransform* bar = element("Bar", nullptr, {0, 0}, {1, 0}, {0.5f, 0}, {-40, 60}, {0, 10});
    RectTransform* centred =
        element("Centre", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 0});

    engine.screen() = Screen{1280, 720, 1};
    // The top-right pivot lands at (1280 - 20, 720 - 20) = (1260, 700). Taking off the size 200 ×
    // 80 gives the lower-left corner (1060, 620).
    expectRect(corner->screenRect(), {1060, 620, 200, 80}, "corner at the reference size");
    expectRect(bar->screenRect(), {20, 10, 1240, 60}, "bar at the reference size");
    expectRect(centred->screenRect(), {590, 310, 100, 100}, "centre at the reference size");

    // Twice as wide and high: everything doubles (match width).
    engine.screen() = Screen{2560, 1440, 1};
    expectRect(corner->screenRect(), {2120, 1240, 400, 160}, "corner at 2560x1440");
    expectRect(bar->screenRect(), {40, 20, 2480, 120}, "bar at 2560x1440");

    // A taller screen with the same width: the scale stays 1 and the corner moves up with the top.
    engine.screen() = Screen{1280, 1024, 1};
    // The corner keeps its distance from the top: 1024 - 20 - 80 = 924.
    expectRect(corner->screenRect(), {1060, 924, 200, 80}, "corner at 1280x1024");
    expectRect(centred->screenRect(), {590, 462, 100, 100}, "centre at 1280x1024");
    EXPECT_NEAR(centred->screenCenter().y, 512.0f, 1e-3);
}

TEST_F(LayoutTest, ChildrenAnchorInsideTheirParentAndFollowItsPivotScaleAndRotation) {
    engine.screen() = Screen{1280, 720, 1};
    RectTransform* panel = element("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}, {0, 0});
    // Panel: lower-left corner at the screen centre (640, 360), 400 × 200.
    RectTransform* child =
        element("Child", &panel->gameObject(), {1, 0}, {1, 1}, {1, 0.5f}, {50, -20}, {-10, 0});
    // Anchored to the panel's right edge, stretched vertically minus 20, 50 wide, 10 in from the edge.
    expectRect(child->screenRect(), {640 + 400 - 10 - 50, 360 + 10, 50, 180}, "stretched child");
    // The parent's height of 200 between the anchors plus the size of -20.
    EXPECT_NEAR(child->rect().height, 180, 1e-3);
    // The pivot is on the child's right side, so its own rectangle runs from -50 to 0 in x.
    EXPECT_NEAR(child->rect().x, -50, 1e-3) << "rect is relative to the pivot";

    // Scaling the panel scales its children about the panel's pivot.
    panel->setLocalScale({0.5f, 0.5f, 1});
    // Distances from the panel's pivot at (640, 360) are halved along with the size: the child's
    // corner was 340 to the right and 10 up and is now 170 and 5, and 50 × 180 becomes 25 × 90.
    expectRect(child->screenRect(), {640 + 170, 360 + 5, 25, 90}, "child of a half-size panel");

    // A quarter turn about Z turns the rectangle (containment follows the turned shape).
    panel->setLocalScale({1, 1, 1});
    RectTransform* bar = element("Bar", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 20}, {0, 0});
    // Lying flat, the bar covers x 540 – 740 and y 350 – 370; turned, it covers x 630 – 650 and y
    // 260 – 460. Each of the two points lies in just one of these shapes, so both answers have to
    // flip with the turn.
    EXPECT_TRUE(bar->containsScreenPoint({720, 360}));
    EXPECT_FALSE(bar->containsScreenPoint({640, 430}));
    bar->setLocalEulerAngles({0, 0, 90});
    EXPECT_FALSE(bar->containsScreenPoint({720, 360}));
    EXPECT_TRUE(bar->containsScreenPoint({640, 430}));
    // After a quarter turn the width and the height of the screen rectangle have changed places.
    Rect turned = bar->screenRect();
    EXPECT_NEAR(turned.width, 20, 1e-3);
    EXPECT_NEAR(turned.height, 200, 1e-3);
}

TEST_F(LayoutTest, AnchoredPositionIsTheLocalPositionSoTransformMovesAgree) {
    RectTransform* rt = element("Moved", nullptr, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 50});
    EXPECT_EQ(rt->localPosition(), Vector3(100, 50, 0));
    rt->setLocalPosition({130, 70, 5});  // what a tween moving the object does
    // Just x and y carry over; the depth of 5 has no part in the anchored position.
    EXPECT_EQ(rt->anchoredPosition(), Vector2(130, 70));
    expectRect(rt->screenRect(), {130, 70, 10, 10}, "moved through the transform");
}

TEST_F(LayoutTest, TweensMoveElementsByAnchoredPositionOrByScreenPixels) {
    // Asked for before the frame below, because that frame is where it is given the means to move
    // screen elements. The tweens that follow depend on this order.
    engine.system<TweenSystem>();
    engine.screen() = Screen{2560, 1440, 1};  // canvas scale 2
    RectTransform* rt =
        element("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 0});
    engine.frame(1.0 / 60);  // the UI system hands the tween system its way of moving elements

    TweenParams local;
    local.time = 0.5f;
    // In the element's own space the target is an anchored position in canvas units, so the scale
    // of 2 does not enter into it.
    local.space = Space::Self;
    Tween::moveTo(&rt->gameObject(), Vector3{200, -50, 0}, local);
    // Longer than the tween's 0.5 s, so the element has arrived when it is checked.
    engine.runFor(0.6);
    EXPECT_NEAR(rt->anchoredPosition().x, 200, 1e-3);
    EXPECT_NEAR(rt->anchoredPosition().y, -50, 1e-3);

    TweenParams world;
    world.time = 0.5f;
    Tween::moveTo(&rt->gameObject(), Vector3{100, 200, 0}, world);  // screen pixels
    engine.runFor(0.6);
    EXPECT_NEAR(rt->screenCenter().x, 100, 1e-2);
    EXPECT_NEAR(rt->screenCenter().y, 200, 1e-2);
    // The anchor is at the centre of the window, x = 1280 px. The distance of -1180 px divided by
    // the scale of 2 is -590 units.
    EXPECT_NEAR(rt->anchoredPosition().x, (100 - 1280) / 2.0f, 1e-2) << "in canvas units";
}

TEST_F(LayoutTest, SceneDataGivesObjectsARectTransform) {
    DataValue scene;
    std::string err;
    ASSERT_TRUE(DataValue::parseJson(R"({ "objects": [
        { "name": "Canvas", "components": [ { "type": "RectTransform" }, { "type": "Canvas", "matchWidthOrHeight": 1 } ],
          "children": [
            { "name": "Timer", "components": [ { "type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
                                                 "pivot": [0.5, 1], "sizeDelta": [300, 60], "anchoredPosition": [0, -15] } ] }
          ] } ] })",
                                     scene, err))
        << err;
    ASSERT_TRUE(engine.scenes().loadSceneFromData("Hud", scene, &err)) << err;
    GameObject* timer = engine.find("Canvas/Timer");
    ASSERT_NE(timer, nullptr);
    RectTransform* rt = rectTransformOf(timer);
    ASSERT_NE(rt, nullptr);
    engine.screen() = Screen{2560, 1440, 1};  // matched by height: scale 2
    // Position and size both double. The pivot at the top middle is at (1280, 1440 - 30), so the
    // box reaches 300 px to either side and 120 px down from there.
    expectRect(rt->screenRect(), {1280 - 300, 1440 - 30 - 120, 600, 120}, "timer from scene data");
    const FieldInfo* f = rt->typeInfo()->findField("anchoredPosition");
    ASSERT_NE(f, nullptr);
    // Read back through the type's field table, the value is the -15 canvas units of the scene
    // data, not the -30 px it makes on this screen.
    EXPECT_EQ(f->write(rt).toJson(), FieldTraits<Vector2>::write({0, -15}).toJson());
}

}  // namespace
