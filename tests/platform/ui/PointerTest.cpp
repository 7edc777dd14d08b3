// Pointer dispatch to screen elements: hit-testing order, clicks and their bindings, drags,
// several fingers, buttons and toggles.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

using namespace rw;

namespace {

// The probes are created by the scene loader, which cannot hand them a test's list, so they reach
// it through this pointer. It is null outside a running PointerTest, and note() then records
// nothing.
std::vector<std::string>* g_calls = nullptr;

// Records the operations invoked on it and the pointer events it receives.
class UiProbe : public Component {
public:
    // Pointer events stay with the probe that got them, while invoked operations go to the shared
    // list, where their order across objects can be checked.
    std::vector<std::string> events;
    // The object's name comes first, as in "Handler.Hit", so the list also shows which object was
    // called.
    void note(const std::string& s) {
        if (g_calls) g_calls->push_back(gameObject().name() + "." + s);
    }
    void Hit() { note("Hit"); }
    void Say(std::string s) { note("Say(" + s + ")"); }
    void Number(int n) { note("Number(" + std::to_string(n) + ")"); }
    void Flag(bool b) { note(std::string("Flag(") + (b ? "true" : "false") + ")"); }
    // Gives finger@x,y with the fractions cut off, for example "0@240,360".
    static std::string at(const PointerEvent& e) {
        return std::to_string(e.fingerId) + "@" + std::to_string(static_cast<int>(e.position.x)) + "," +
               std::to_string(static_cast<int>(e.position.y));
    }
    void onPointerDown(const PointerEvent& e) override { events.push_back("down " + at(e)); }
    void onPointerDrag(const PointerEvent& e) override { events.push_back("drag " + at(e)); }
    // Tells apart the two kinds of release: the flag says that the finger stayed within the click
    // distance, not that a click follows. A click has its own entry from onPointerClick.
    void onPointerUp(const PointerEvent& e) override {
        events.push_back(std::string(e.isClick ? "up " : "up(drag) ") + at(e));
    }
    void onPointerClick(const PointerEvent& e) override { events.push_back("click " + at(e)); }
};

}  // namespace

// Makes the type and its operations known by name. Scene data and ClickBinding::bind find them by
// these strings, so they have to match the names in the JSON below.
RW_COMPONENT(UiProbe) {
    r.op("Hit", &UiProbe::Hit);
    r.op("Say", &UiProbe::Say);
    r.op("Number", &UiProbe::Number);
    r.op("Flag", &UiProbe::Flag);
}

namespace {

// The screen (1280 × 720, canvas scale 1): a 200 × 100 button at the centre, (540, 310) – (740, 410),
// whose label catches presses; an overlay over its left quarter that catches presses, and a
// decoration over its right quarter that does not.
const char* kScreen = R"({ "objects": [
  { "name": "Handler", "components": [ { "type": "UiProbe" } ] },
  { "name": "Canvas", "components": [ { "type": "RectTransform" }, { "type": "Canvas" } ], "children": [
    { "name": "Button", "components": [
        { "type": "RectTransform", "sizeDelta": [200, 100] },
        { "type": "Image", "color": [0.2, 0.6, 1, 1] },
        { "type": "Button", "onClick": [
            { "target": "Handler", "type": "UiProbe", "op": "Hit" },
            { "target": "Handler", "type": "UiProbe", "op": "Say", "arg": "Pause" },
            { "target": "Handler", "type": "UiProbe", "op": "Number" } ] } ],
      "children": [
        { "name": "Label", "components": [
            { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0] },
            { "type": "Text", "text": "Go", "hitTestable": true } ] } ] },
    { "name": "Overlay", "components": [
        { "type": "RectTransform", "sizeDelta": [50, 100], "anchoredPosition": [-75, 0] }, { "type": "Image" } ] },
    { "name": "Decoration", "components": [
        { "type": "RectTransform", "sizeDelta": [50, 100], "anchoredPosition": [75, 0] },
        { "type": "Image", "hitTestable": false } ] },
    { "name": "Left", "components": [
        { "type": "RectTransform", "sizeDelta": [100, 100], "anchoredPosition": [-400, 0] }, { "type": "Image" }, { "type": "UiProbe" } ] },
    { "name": "Right", "components": [
        { "type": "RectTransform", "sizeDelta": [100, 100], "anchoredPosition": [400, 0] }, { "type": "Image" }, { "type": "UiProbe" } ] }
  ] } ] })";

class PointerTest : public ::testing::Test {
protected:
    Engine engine;
    InputSystem& input = InputSystem::of(engine);
    std::vector<std::string> calls;

    void SetUp() override {
        // Set before the scene is loaded, so an operation invoked that early would be recorded
        // too.
        g_calls = &calls;
        load(kScreen);
    }
    // The list is a member of the fixture and goes away with it, so the pointer must not outlive
    // the test.
    void TearDown() override { g_calls = nullptr; }

    void load(const char* json) {
        DataValue data;
        std::string err;
        // An assertion in a helper leaves just the helper: the test body would go on after a
        // failed load, but without the frame below.
        ASSERT_TRUE(DataValue::parseJson(json, data, err)) << err;
        ASSERT_TRUE(engine.scenes().loadSceneFromData("Screen", data, &err)) << err;
        engine.frame(1.0 / 60);
    }
    void frame() { engine.frame(1.0 / 60); }
    // Press and release are handed over in separate frames at the same point, so the finger has
    // not moved and the release can count as a click.
    void tap(Vector2 p, int finger = 0) {
        input.injectTouch(finger, TouchPhase::Began, p);
        frame();
        input.injectTouch(finger, TouchPhase::Ended, p);
        frame();
    }
    // The path must lead to an existing object, as the result of the search is used unchecked.
    UiProbe* probe(const char* path) { return engine.find(path)->getComponent<UiProbe>(); }
};

TEST_F(PointerTest, AClickRunsTheBindingsInOrderWithAndWithoutArguments) {
    tap({700, 360});
    // Number has no argument in the scene data and receives 0; Say receives the text given there.
    std::vector<std::string> expected = {"Handler.Hit", "Handler.Say(Pause)", "Handler.Number(0)"};
    EXPECT_EQ(calls, expected);
}

TEST_F(PointerTest, TheTopmostHitTestableElementTakesThePress) {
    UiSystem& ui = UiSystem::of(engine);
    UiSystem::Hit hit;
    // The overlay covers x 540 – 590, the label x 540 – 640 and the decoration x 690 – 740 of the
    // button. The three points at 560, 720 and 620 each fall on a different one.
    ASSERT_TRUE(ui.hitTest({560, 360}, hit));
    EXPECT_EQ(hit.object->name(), "Overlay") << "drawn later, so on top of the button";
    ASSERT_TRUE(ui.hitTest({720, 360}, hit));
    EXPECT_EQ(hit.object->name(), "Button") << "the decoration does not catch presses";
    ASSERT_TRUE(ui.hitTest({620, 360}, hit));
    EXPECT_EQ(hit.object->name(), "Label");
    // The object is the element that was hit, the receiver the one that gets the events. The label
    // has no handler for them, so they go up to the button that contains it.
    EXPECT_EQ(hit.receiver->name(), "Button") << "a press on a drawing-only child goes to its parent";
    // The nearest element, Left, covers x 190 – 290 and y 310 – 410, so nothing is under this
    // point.
    EXPECT_FALSE(ui.hitTest({100, 100}, hit));

    tap({560, 360});  // on the overlay
    EXPECT_TRUE(calls.empty());
    tap({720, 360});  // through the decoration
    // One click runs the three bindings, so three calls stand for one click. The list is cleared
    // before the next tap to keep the count meaningful.
    EXPECT_EQ(calls.size(), 3u);
    calls.clear();
    tap({620, 360});  // on the label
    EXPECT_EQ(calls.size(), 3u);

    // Making the overlay not hit-testable lets presses through to the button.
    engine.find("Canvas/Overlay")->getComponent<Image>()->hitTestable = false;
    calls.clear();
    tap({560, 360});
    EXPECT_EQ(calls.size(), 3u);

    // An inactive element catches nothing.
    engine.find("Canvas/Button")->setActive(false);
    calls.clear();
    tap({720, 360});
    EXPECT_TRUE(calls.empty());
}

TEST_F(PointerTest, APressThatMovesMoreThanTenPixelsIsNotAClick) {
    UiProbe* left = probe("Canvas/Left");
    struct Case {
        float move;
        bool click;
    };
    // The limit is inclusive: 10 px is still a click and 11 px is not.
    for (Case c : {Case{10, true}, Case{11, false}}) {
        left->events.clear();
        input.injectTouch(0, TouchPhase::Began, {240, 360});
        frame();
        input.injectTouch(0, TouchPhase::Moved, {240 + c.move, 360});
        frame();
        // Returning to the start makes the distance at release 0 in both cases. The press at 11 px
        // must still not be a click, so it is the farthest movement that decides, not the last
        // position.
        input.injectTouch(0, TouchPhase::Moved, {240, 360});  // back where it started
        frame();
        input.injectTouch(0, TouchPhase::Ended, {240, 360});
        frame();
        std::vector<std::string> expected = {
            "down 0@240,360", "drag 0@" + std::to_string(240 + static_cast<int>(c.move)) + ",360",
            "drag 0@240,360"};
        // The drag events are the same either way; the limit changes the flag on the release and
        // whether a click follows it.
        expected.push_back(c.click ? "up 0@240,360" : "up(drag) 0@240,360");
        if (c.click) expected.push_back("click 0@240,360");
        EXPECT_EQ(left->events, expected) << "moved " << c.move;
    }
}

TEST_F(PointerTest, AReleaseAwayFromTheElementIsNoClickButStillAnUp) {
    UiProbe* left = probe("Canvas/Left");
    input.injectTouch(0, TouchPhase::Began, {240, 360});
    frame();
    input.injectTouch(0, TouchPhase::Ended, {245, 360});  // still inside, moved 5 px
    frame();
    // The click comes last, after the release.
    EXPECT_EQ(left->events.back(), "click 0@245,360");
    left->events.clear();

    // The finger stays with the element it pressed, even when it leaves it.
    input.injectTouch(0, TouchPhase::Began, {285, 400});
    // The press is 5 px inside the right edge of the element at x = 290, and the move ends 5 px
    // beyond it. That is exactly the 10 px limit, so the missing click can be due just to where
    // the finger was lifted.
    frame();
    input.injectTouch(0, TouchPhase::Moved, {295, 400});  // outside now, 10 px moved
    frame();
    input.injectTouch(0, TouchPhase::Ended, {295, 400});
    frame();
    std::vector<std::string> expected = {"down 0@285,400", "drag 0@295,400", "up 0@295,400"};
    EXPECT_EQ(left->events, expected) << "isClick is true (10 px) but the release is not over the element";
}

TEST_F(PointerTest, FingersAreTrackedIndependently) {
    UiProbe* left = probe("Canvas/Left");
    UiProbe* right = probe("Canvas/Right");
    // Both touches begin before the same frame, so one frame has to deal with two presses.
    input.injectTouch(0, TouchPhase::Began, {240, 360});
    input.injectTouch(1, TouchPhase::Began, {1040, 360});
    frame();
    // 10 px along each axis is about 14.1 px in a straight line, so this is past the limit
    // although neither axis is.
    input.injectTouch(1, TouchPhase::Moved, {1050, 370});
    frame();
    input.injectTouch(0, TouchPhase::Ended, {240, 360});
    frame();
    input.injectTouch(1, TouchPhase::Ended, {1050, 370});
    frame();
    // Finger 0 never moved and gets no drag event; the movement of finger 1 does not spoil its
    // click.
    std::vector<std::string> wantLeft = {"down 0@240,360", "up 0@240,360", "click 0@240,360"};
    std::vector<std::string> wantRight = {"down 1@1040,360", "drag 1@1050,370", "up(drag) 1@1050,370"};
    EXPECT_EQ(left->events, wantLeft);
    EXPECT_EQ(right->events, wantRight);

    // Two fingers on the same element each make their own press and release.
    left->events.clear();
    input.injectTouch(0, TouchPhase::Began, {230, 360});
    input.injectTouch(1, TouchPhase::Began, {250, 360});
    frame();
    input.injectTouch(1, TouchPhase::Ended, {250, 360});
    frame();
    input.injectTouch(0, TouchPhase::Ended, {230, 360});
    frame();
    // The finger that came second is lifted first. Its release must not end the press of the other
    // one, which still gets its own release and click.
    std::vector<std::string> wantBoth = {"down 0@230,360",  "down 1@250,360", "up 1@250,360",
                                         "click 1@250,360", "up 0@230,360",   "click 0@230,360"};
    EXPECT_EQ(left->events, wantBoth);
}

TEST_F(PointerTest, AButtonThatIsNotInteractableIgnoresClicksAndShowsItsState) {
    Button* b = engine.find("Canvas/Button")->getComponent<Button>();
    Image* img = engine.find("Canvas/Button")->getComponent<Image>();
    // This point is on the button but off the overlay and the label. The finger is held for a
    // frame so that the pressed colour can be seen.
    input.injectTouch(0, TouchPhase::Began, {720, 360});
    frame();
    EXPECT_EQ(img->tint(), b->pressedColor);
    input.injectTouch(0, TouchPhase::Ended, {720, 360});
    frame();
    EXPECT_EQ(img->tint(), b->normalColor);
    calls.clear();
    b->interactable = false;
    // The press does reach the button, but none of its bindings run.
    tap({720, 360});
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(img->tint(), b->disabledColor);

    // Listeners added in code run after the bindings.
    b->interactable = true;
    calls.clear();
    b->addListener([&] { calls.push_back("listener"); });
    // Called directly, without a pointer: three bindings and one listener make four calls.
    b->Click();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls.back(), "listener");
}

TEST_F(PointerTest, BadBindingsAreLoadErrorsNamingWhatIsWrong) {
    struct Case {
        const char* binding;
        const char* message;
    };
    // Each binding has one mistake: an unknown type, an unknown operation, an argument too many,
    // an argument of the wrong kind, a missing target, a target without the component, or a
    // misspelt key. The messages are fragments looked for in the full error text.
    const Case cases[] = {
        {R"({ "target": "Handler", "type": "NoSuchType", "op": "Hit" })",
         "unknown component type \"NoSuchType\""},
        {R"({ "target": "Handler", "type": "UiProbe", "op": "Nope" })", "has no operation \"Nope\""},
        {R"({ "target": "Handler", "type": "UiProbe", "op": "Hit", "arg": 3 })", "takes no argument"},
        {R"({ "target": "Handler", "type": "UiProbe", "op": "Number", "arg": "many" })",
         "UiProbe.Number takes"},
        {R"({ "target": "Missing", "type": "UiProbe", "op": "Hit" })", "no object at path 'Missing'"},
        {R"({ "target": "Canvas", "type": "UiProbe", "op": "Hit" })", "has no component UiProbe"},
        {R"({ "target": "Handler", "type": "UiProbe", "op": "Hit", "args": 1 })", "unknown key \"args\""},
    };
    for (const Case& c : cases) {
        // A small scene of its own is put together around each binding. It has a Handler with a
        // probe, so the valid parts of the binding do resolve, and a Canvas without one.
        std::string json =
            std::string(R"({ "objects": [ { "name": "Handler", "components": [ { "type": "UiProbe" } ] },
            { "name": "Canvas", "components": [ { "type": "Button", "onClick": [ )") +
            c.binding + " ] } ] } ] }";
        DataValue data;
        std::string err;
        // The text itself is well-formed JSON, so the failure has to come from loading the scene,
        // not from parsing.
        ASSERT_TRUE(DataValue::parseJson(json, data, err)) << err;
        // The mistakes are found at load time, before anything is clicked. The last argument is
        // the file name that the error has to quote.
        EXPECT_FALSE(engine.scenes().loadSceneFromData("Bad", data, &err, "bad.json")) << c.binding;
        EXPECT_NE(err.find(c.message), std::string::npos) << "error: " << err;
        EXPECT_NE(err.find("bad.json"), std::string::npos) << "error names the file: " << err;
    }
}

TEST_F(PointerTest, TogglesInAGroupKeepOneOnAndReportChanges) {
    GameObject* canvas = engine.find("Canvas");
    GameObject* groupObj = createUiObject(engine, "Gears", canvas);
    auto* group = groupObj->addComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        GameObject* o = createUiObject(engine, "Gear" + std::to_string(i), groupObj);
        RectTransform* rt = rectTransformOf(o);
        rt->sizeDelta = {80, 80};
        // The group sits in the middle of the screen, so the gears are centred at x = 540, 640 and
        // 740 and y = 360 - 250 = 110. At 80 px wide they leave gaps of 20 px between them.
        rt->setAnchoredPosition({-100.0f + 100.0f * static_cast<float>(i), -250});
        o->addComponent<Image>();
        auto* t = o->addComponent<Toggle>();
        t->isOn = false;
        t->group = group;
        // The index is captured by value, because the loop variable is gone by the time the
        // listener runs; the list is captured by reference and outlives the taps.
        t->addListener(
            [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? " on" : " off")); });
        toggles.push_back(t);
    }
    ClickBinding b;
    // Binds in code what the scene data binds by name. No argument is given, so the operation
    // receives the toggle's new state.
    ASSERT_TRUE(b.bind(engine.find("Handler"), "UiProbe", "Flag"));
    toggles[2]->onValueChanged.push_back(b);
    // Re-register with the group now that the fields are set.
    for (Toggle* t : toggles) {
        t->gameObject().setActive(false);
        t->gameObject().setActive(true);
    }
    frame();
    EXPECT_TRUE(toggles[0]->isOn) << "a strict group with none on turns its first on";
    EXPECT_EQ(group->activeToggle(), toggles[0]);

    // Drops whatever was reported while the group was being set up, so that just the effects of
    // the tap are compared.
    changes.clear();
    tap({740, 110});  // Gear2 at (740, 110)
    EXPECT_FALSE(toggles[0]->isOn);
    EXPECT_TRUE(toggles[2]->isOn);
    EXPECT_EQ(changes, (std::vector<std::string>{"0 off", "2 on"}))
        << "the group switches the old one off first";
    // Only the third toggle has this binding, so switching off the first one adds no call here.
    EXPECT_EQ(calls, (std::vector<std::string>{"Handler.Flag(true)"}))
        << "the bool operation gets the new state";

    changes.clear();
    tap({740, 110});  // the one that is on: stays on
    EXPECT_TRUE(toggles[2]->isOn);
    // The group refuses the change outright: there is no off and on again for the listeners to
    // see.
    EXPECT_TRUE(changes.empty());

    // With this set the same tap may switch the last toggle off and leave the group with none on.
    group->allowSwitchOff = true;
    tap({740, 110});
    EXPECT_FALSE(toggles[2]->isOn);
    EXPECT_FALSE(group->anyTogglesOn());
}

}  // namespace
