// Input scripts: parsing with line-numbered errors, timing, input lines, calls, and every kind of
// expectation passing and failing.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/app/InputScript.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"

using namespace rw;

// The same enum serves as a component field and as a record field, so scripts can compare and set
// it in both places. Calm is 0 and Angry is 1, which is why "expect field ScriptProbe.mood == 1"
// passes on a fresh probe, whose mood starts as Angry.
enum class ScMood { Calm, Angry };
// Scripts write the values by these names. A name that is not in the list, such as Furious, makes
// a set line fail when it runs.
RW_ENUM_NAMES(ScMood, "Calm", "Angry");

namespace {

// These values are static and so outlive any engine. ScriptTest::reset has to put them back by
// hand, or one script's set lines would leak into the next case.
struct ScriptRecord {
    static inline int counter = 0;
    static inline ScMood mood = ScMood::Calm;
};

// The scene holds three of these. A script line that gives no object path reaches the one on
// Manager, while "Canvas/Claim ScriptProbe.Add 10" reaches the one on the button; their counts
// differ from the start (0 and 5), so a call to the wrong one shows.
class ScriptProbe : public Component {
public:
    float mf_remainingTime = 80.0f;
    int mi_count = 0;
    ScMood mood = ScMood::Angry;
    Vector3 mv_offset{1, 2, 3};
    // Pointer events in the order they arrived, each with its finger id, as in "down 0", "up 0",
    // "click 0". It is not registered below, so only the C++ side of the tests reads it.
    std::vector<std::string> pointer;
    void Add(int n) { mi_count += n; }
    // Gives a script a way to write to the log after it has started, which is what "expect log"
    // looks for.
    void Say(std::string s) { Log::info("said {}", s); }
    void Bump() { ++mi_count; }
    void onPointerDown(const PointerEvent& e) override {
        pointer.push_back("down " + std::to_string(e.fingerId));
    }
    void onPointerUp(const PointerEvent& e) override {
        pointer.push_back("up " + std::to_string(e.fingerId));
    }
    void onPointerClick(const PointerEvent& e) override {
        pointer.push_back("click " + std::to_string(e.fingerId));
    }
};

}  // namespace

// Only what is registered here can be reached by "expect static" and "set static". Any other name,
// such as "missing", is already refused by the parser.
RW_RECORD(ScriptRecord) {
    r.field("counter", &ScriptRecord::counter);
    r.field("mood", &ScriptRecord::mood);
}

// The three operations differ in their argument on purpose: an int, a string and none. The parser
// cases use that to provoke a missing argument, one of the wrong type and one too many.
RW_COMPONENT(ScriptProbe) {
    r.field("mf_remainingTime", &ScriptProbe::mf_remainingTime);
    r.field("mi_count", &ScriptProbe::mi_count);
    r.field("mood", &ScriptProbe::mood);
    r.field("mv_offset", &ScriptProbe::mv_offset);
    r.op("Add", &ScriptProbe::Add);
    r.op("Say", &ScriptProbe::Say);
    r.op("Bump", &ScriptProbe::Bump);
}

namespace {

// A screen with a button-sized probe at the centre, a label, a cover over a second probe, and a
// hidden panel; the scene is called "Playground".
const char* kScene = R"({ "objects": [
  { "name": "Manager", "components": [ { "type": "ScriptProbe" } ] },
  { "name": "Canvas", "components": [ { "type": "RectTransform" }, { "type": "Canvas" } ], "children": [
    { "name": "Claim", "components": [ { "type": "RectTransform", "sizeDelta": [200, 80] }, { "type": "Image" },
                                       { "type": "ScriptProbe", "mi_count": 5 } ] },
    { "name": "Timer", "components": [ { "type": "RectTransform", "anchoredPosition": [0, 300] }, { "type": "Text", "text": "1:30" } ] },
    { "name": "Under", "components": [ { "type": "RectTransform", "anchoredPosition": [400, 0] }, { "type": "Image" },
                                       { "type": "ScriptProbe" } ] },
    { "name": "Cover", "components": [ { "type": "RectTransform", "anchoredPosition": [400, 0] }, { "type": "Image" } ] },
    { "name": "Popup", "active": false, "components": [ { "type": "RectTransform", "anchoredPosition": [-400, 0] },
                                                        { "type": "Image" } ] }
  ] } ] })";

class ScriptTest : public ::testing::Test {
protected:
    // Held by pointer so that a test can throw the engine away and build another one in the middle
    // of its body.
    std::unique_ptr<Engine> engineBox;
    // Borrowed from the engine that play() ran on, and null until play() is called. It must not be
    // used across a reset, because the player goes away with its engine.
    InputScriptPlayer* player = nullptr;
    Engine& engine() { return *engineBox; }

    void SetUp() override { reset(); }
    // A fresh engine with the scene loaded (a quit ends a run for good).
    void reset() {
        // Cleared before the engine is destroyed, so that no pointer into the old engine is left
        // behind.
        player = nullptr;
        // The old engine is destroyed first. With the assignment alone, the new engine would be
        // constructed while the old one was still alive.
        engineBox.reset();
        engineBox = std::make_unique<Engine>();
        ScriptRecord::counter = 0;
        ScriptRecord::mood = ScMood::Calm;
        DataValue data;
        std::string err;
        // ASSERT_TRUE returns from the enclosing function, so reset() has to stay void. When a
        // test calls reset() itself, a failure here ends reset() but not the test.
        ASSERT_TRUE(DataValue::parseJson(kScene, data, err)) << err;
        ASSERT_TRUE(engine().scenes().loadSceneFromData("Playground", data, &err)) << err;
        // Values for the "expect store" cases. The key missingKey is deliberately never stored,
        // since one case checks how an absent key reads.
        engine().system<SettingsStore>().SetInt("sv_iprefMoneyEarned", 1000);
        engine().system<SettingsStore>().SetString("name", "Ann");
    }

    // Parses and plays `text` for `seconds` in 0.1 s frames; returns the exit code.
    int play(const std::string& text, double seconds = 1.0) {
        InputScript script;
        std::vector<std::string> errors;
        // An EXPECT rather than an ASSERT, because this function returns a value. A script that
        // doesn't parse therefore marks the test as failed but is still started.
        EXPECT_TRUE(InputScript::parse(text, "t.script", script, errors))
            << (errors.empty() ? "" : errors[0]);
        // The player is a system of the engine, so a second play() without a reset in between uses
        // the same player again.
        player = &engine().system<InputScriptPlayer>();
        player->start(std::move(script));
        // With 0.1 s frames the default second is about ten frames. A script line timed later than
        // `seconds` doesn't run, which some tests use to stop halfway. The exit code is 0 when the
        // expectations held and 3 when a line failed.
        engine().runFor(seconds, 0.1);
        return player->exitCode();
    }
    // The path must name an existing object, since the result of find is used without a check. The
    // engine owns the probe, so the pointer is good only until the next reset.
    ScriptProbe* probe(const char* path) { return engine().find(path)->getComponent<ScriptProbe>(); }
};

TEST(ScriptParseTest, MalformedLinesAreReportedWithTheirLineNumbers) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Each row pairs one bad line with a fragment of the message it must produce, so the rest of
    // the wording can change without breaking the test.
    const Case cases[] = {
        {"tap Canvas/Claim", "starts with \"at SECONDS\" or \"frame N\""},
        {"at soon tap X", "needs a time in seconds"},
        {"at -1 tap X", "needs a time in seconds"},
        {"frame 2.5 quit", "needs a frame number"},
        {"at 1", "needs a time and an action"},
        {"at 1 jump", "unknown action \"jump\""},
        {"at 1 tap", "tap needs the path"},
        {"at 1 touch down 1 640", "needs x and y"},
        {"at 1 touch press 1 5 5", "use touch down, move, up or cancel"},
        {"at 1 touch down -1 5 5", "finger id"},
        {"at 1 key down Hyperspace", "unknown key \"Hyperspace\""},
        {"at 1 call NoType.Op", "unknown component type \"NoType\""},
        {"at 1 call ScriptProbe.Fly", "has no operation \"Fly\""},
        {"at 1 call ScriptProbe.Add", "needs an argument (int)"},
        {"at 1 call ScriptProbe.Add \"many\"", "takes int"},
        {"at 1 call ScriptProbe.Bump 3", "takes no argument"},
        {"at 1 expect weather sunny", "use scene, store, active, text, field, static or log"},
        {"at 1 expect scene", "expect scene needs a scene name"},
        {"at 1 expect store key === 3", "unknown comparison \"===\""},
        {"at 1 expect store key ~ 3", "needs a tolerance"},
        {"at 1 expect active Canvas/Popup == maybe", "true or false"},
        {"at 1 expect active Canvas/Popup < true", "== or !="},
        {"at 1 expect field ScriptProbe.nothing == 1", "has no field \"nothing\""},
        {"at 1 expect static ScriptProbe.mi_count == 1", "unknown record \"ScriptProbe\""},
        {"at 1 expect static ScriptRecord.counter", "comparison"},
        {"at 1 set static ScriptRecord.missing 3", "has no field \"missing\""},
        {"at 1 set field ScriptProbe.mi_count 3", "only \"set static"},
        {"at 1 expect text Canvas/Timer == \"1:30", "not closed"},
        {"at 1 quit now", "unexpected \"now\""},
        {"at 1 focus away", "use focus lost or focus gained"},
        {"at 1 focus", "focus needs lost or gained"},
    };
    for (const Case& c : cases) {
        InputScript s;
        std::vector<std::string> errors;
        std::string text = std::string("# a comment line\n\nat 0 quit\n") + c.line + "\n";
        EXPECT_FALSE(InputScript::parse(text, "bad.script", s, errors)) << c.line;
        // Exactly one error: the valid quit adds none, and one bad line doesn't set off a second
        // message. The assert also guards the errors[0] below.
        ASSERT_EQ(errors.size(), 1u) << c.line;
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with the file name and line number.
        EXPECT_EQ(errors[0].rfind("bad.script:4: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << c.line << " -> " << errors[0];
    }

    // Every bad line is reported, not just the first.
    InputScript s;
    std::vector<std::string> errors;
    EXPECT_FALSE(InputScript::parse("at 1 jump\nat 2 quit\nframe x quit\n", "two.script", s, errors));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1].rfind("two.script:3: ", 0), 0u);
}

TEST(ScriptParseTest, TheDocumentedFormsParse) {
    const char* text = R"(
at 3.2 tap Canvas/Welcomepopup/Claim     # press and release at the centre
at 4   touch down 1 640 360
at 4.5 touch move 1 700 360
at 5   touch up 1
at 6   key down Up
at 9   key up Up
at 7   call ScriptProbe.Say "Pause"
at 7   call Canvas/Claim ScriptProbe.Add 2
at 10  expect scene MenuScene
at 10  expect store sv_iprefMoneyEarned == 1000
at 10  expect active Canvas/Welcomepopup == false
at 10  expect text Canvas/HUD/Timer == "1:30"
at 10  expect field ScriptProbe.mf_remainingTime ~ 80.0 0.05
at 10  expect field Canvas/Claim ScriptProbe.mv_offset == [1, 2, 3]
at 10  expect static ScriptRecord.mood == Calm
at 10  expect log "Not Enough Money"
at 11  set static ScriptRecord.mood Angry
at 12  screenshot out.png
frame 30 expect store name != "Bob"   # a frame number instead of a time
at 20  quit
at 13  focus lost
at 14  focus gained
)";
    InputScript s;
    std::vector<std::string> errors;
    ASSERT_TRUE(InputScript::parse(text, "doc.script", s, errors)) << errors[0];
    // The comment and the blank first line make no entries. The entries keep the order of the
    // text, not of their times, and the indexes below rely on it: the key release at 9 s stands
    // before the calls at 7 s.
    ASSERT_EQ(s.lines().size(), 22u);
    // Counts the parsed lines of one kind.
    auto kinds = [&](ScriptLine::Kind k) {
        return std::count_if(s.lines().begin(), s.lines().end(),
                             [k](const ScriptLine& l) { return l.kind == k; });
    };
    EXPECT_EQ(kinds(ScriptLine::Kind::FocusLost), 1);
    EXPECT_EQ(kinds(ScriptLine::Kind::FocusGained), 1);
    const ScriptLine& call = s.lines()[7];
    EXPECT_EQ(call.path, "Canvas/Claim");
    EXPECT_EQ(call.op->name, "Add");
    EXPECT_EQ(call.value.asInt(), 2);
    EXPECT_EQ(call.lineNumber, 9);
    EXPECT_EQ(s.lines()[12].compare, ScriptCompare::Near);
    EXPECT_DOUBLE_EQ(s.lines()[12].tolerance, 0.05);
    // byFrame tells the two clocks apart: this line waits for frame 30, not for second 30.
    EXPECT_TRUE(s.lines()[18].byFrame);
    EXPECT_EQ(s.lines()[18].frame, 30u);
    EXPECT_EQ(s.lines()[0].source, "at 3.2 tap Canvas/Welcomepopup/Claim") << "kept without the comment";
}

TEST_F(ScriptTest, EachExpectationKindPassesAndFails) {
    Log::info("Not Enough Money");  // before the script starts: not counted
    struct Case {
        std::string pass, fail, found;  // `found`: part of the failure message
    };
    // Each row has a script that holds and one that doesn't for the same kind of expectation. The
    // field value 80 is within 0.05 of 80.02 but not of 80.1, and the vector misses because its
    // last part is 0.5 off with a tolerance of 0.1. An absent store key reads as 0, yet the
    // message marks it as absent.
    const std::vector<Case> cases = {
        {"expect scene Playground", "expect scene MenuScene", "found scene Playground"},
        {"expect store sv_iprefMoneyEarned == 1000", "expect store sv_iprefMoneyEarned > 1000", "found 1000"},
        {"expect store missingKey == 0", "expect store missingKey == 5", "0 (absent)"},
        {"expect store name == \"Ann\"", "expect store name == \"Bob\"", "found \"Ann\""},
        {"expect active Canvas/Popup == false", "expect active Canvas/Popup == true", "found false"},
        {"expect active Canvas/Claim != false", "expect active Canvas/Nothing == true", "no such object"},
        {"expect text Canvas/Timer == \"1:30\"", "expect text Canvas/Timer == \"1:29\"", "found \"1:30\""},
        {"expect text Canvas/Timer != \"0:00\"", "expect text Canvas/Claim == \"x\"", "without a Text"},
        {"expect field ScriptProbe.mf_remainingTime ~ 80.02 0.05",
         "expect field ScriptProbe.mf_remainingTime ~ 80.1 0.05", "found 80"},
        {"expect field ScriptProbe.mf_remainingTime <= 80", "expect field ScriptProbe.mf_remainingTime < 80",
         "found 80"},
        {"expect field Canvas/Claim ScriptProbe.mi_count == 5",
         "expect field Canvas/Claim ScriptProbe.mi_count >= 6", "found 5"},
        {"expect field ScriptProbe.mood == Angry", "expect field ScriptProbe.mood == Calm",
         "found \"Angry\""},
        {"expect field ScriptProbe.mood == 1", "expect field ScriptProbe.mood == 0", "found \"Angry\""},
        {"expect field ScriptProbe.mv_offset == [1, 2, 3]",
         "expect field ScriptProbe.mv_offset ~ [1, 2, 3.5] 0.1", "found [1"},
        {"expect static ScriptRecord.counter == 0", "expect static ScriptRecord.counter != 0", "found 0"},
        {"expect static ScriptRecord.mood == Calm", "expect static ScriptRecord.mood == Angry",
         "found \"Calm\""},
    };
    for (const Case& c : cases) {
        // The passing script asks for no quit, so the failing one can be started on the same
        // engine right after it. Half a second leaves room for the line at 0.2 s.
        EXPECT_EQ(play("at 0.2 " + c.pass + "\n", 0.5), 0) << c.pass << ": " << player->failure();
        EXPECT_EQ(play("at 0.2 " + c.fail + "\n", 0.5), 3) << c.fail;
        EXPECT_EQ(player->failure().rfind("t.script:1: expected ", 0), 0u) << player->failure();
        EXPECT_NE(player->failure().find(c.found), std::string::npos)
            << c.fail << " -> " << player->failure();
        // A failed expectation ends the run by itself, without a quit line in the script.
        EXPECT_TRUE(engine().quitRequested());
        reset();  // a quit ends the run; the next case needs a fresh one
    }
}

TEST_F(ScriptTest, LogExpectationsSeeLinesWrittenSinceTheStart) {
    Log::info("Not Enough Money");  // before the script: not seen
    EXPECT_EQ(play("at 0.5 expect log \"Not Enough Money\"\n"), 3);
    EXPECT_NE(player->failure().find("found none"), std::string::npos);
    reset();
    // The probe logs "said Not Enough Money" at 0.2 s and the check at 0.5 s finds it, so the
    // expected text needs to be only a part of the log line.
    EXPECT_EQ(
        play("at 0.2 call ScriptProbe.Say \"Not Enough Money\"\nat 0.5 expect log \"Not Enough Money\"\n"), 0)
        << player->failure();
}

TEST_F(ScriptTest, LinesRunByTimeWhateverTheirOrderInTheFile) {
    // The call at 0.5 s raises the count from 0 to 1. In 0.1 s frames, frame 3 falls before it and
    // frame 7 after it, so lines by frame and lines by time must be merged into one order. Run in
    // file order, the first line would already fail.
    EXPECT_EQ(play("at 0.6 expect field ScriptProbe.mi_count == 1\n"
                   "at 0.4 expect field ScriptProbe.mi_count == 0\n"
                   "at 0.5 call ScriptProbe.Add 1\n"
                   "frame 3 expect field ScriptProbe.mi_count == 0\n"
                   "frame 7 expect field ScriptProbe.mi_count == 1\n"),
              0)
        << player->failure();
    EXPECT_EQ(probe("Manager")->mi_count, 1);
    // True only once each line has run, which rules out a pass where some expectations were never
    // reached.
    EXPECT_TRUE(player->finished());
}

TEST_F(ScriptTest, CallsSetsAndQuit) {
    EXPECT_EQ(play("at 0.1 call Canvas/Claim ScriptProbe.Add 10\n"
                   "at 0.1 call ScriptProbe.Bump\n"
                   "at 0.2 set static ScriptRecord.mood Angry\n"
                   "at 0.2 set static ScriptRecord.counter 7\n"
                   "at 0.3 quit\n"
                   "at 0.9 call ScriptProbe.Bump\n"),
              0);
    // The probe on the button starts at 5 from the scene data, and the call adds 10.
    EXPECT_EQ(probe("Canvas/Claim")->mi_count, 15);
    // One Bump ran at 0.1 s. The one at 0.9 s comes after the quit, so the count is 1 and not 2.
    EXPECT_EQ(probe("Manager")->mi_count, 1);
    EXPECT_EQ(ScriptRecord::mood, ScMood::Angry);
    EXPECT_EQ(ScriptRecord::counter, 7);
    EXPECT_TRUE(engine().quitRequested());
    EXPECT_FALSE(player->finished()) << "nothing runs after the quit";

    reset();
    // The parser accepts this line, as play() checks. An unknown enum value is found only when the
    // line runs, unlike an unknown field name, which is a parse error.
    EXPECT_EQ(play("at 0.1 set static ScriptRecord.mood Furious\n"), 3);
    EXPECT_NE(player->failure().find("unknown value \"Furious\""), std::string::npos) << player->failure();
}

TEST_F(ScriptTest, TapPressesAndReleasesAtTheElementsCentre) {
    EXPECT_EQ(play("at 0.1 tap Canvas/Claim\n"), 0) << player->failure();
    // A tap acts as finger 0, and the click comes after the release. The exact comparison also
    // rules out repeated events.
    EXPECT_EQ(probe("Canvas/Claim")->pointer, (std::vector<std::string>{"down 0", "up 0", "click 0"}));

    struct Case {
        const char* line;
        const char* why;
    };
    // Each target fails for its own reason: a path with no object, an inactive panel, a probe with
    // a later sibling at the same position over it, and a label that doesn't react to presses.
    for (Case c :
         {Case{"at 0.1 tap Canvas/Nothing", "no such object"}, Case{"at 0.1 tap Canvas/Popup", "inactive"},
          Case{"at 0.1 tap Canvas/Under", "covered by Canvas/Cover"},
          Case{"at 0.1 tap Canvas/Timer", "nothing there catches presses"}}) {
        reset();
        EXPECT_EQ(play(std::string(c.line) + "\n"), 3) << c.line;
        EXPECT_NE(player->failure().find(c.why), std::string::npos) << player->failure();
        // Matters for the covered probe: a refused tap must not reach it all the same.
        EXPECT_TRUE(probe("Canvas/Under")->pointer.empty());
    }
}

TEST_F(ScriptTest, TouchAndKeyLinesDriveTheInput) {
    // Taken before play(), which keeps the same engine. A reset in this test would leave the
    // reference dangling.
    InputSystem& in = InputSystem::of(engine());
    // The run stops at 0.25 s, between the move at 0.2 s and the lift at 0.3 s, so the finger is
    // still down and can be looked at. The key has no release line and stays held.
    play(
        "at 0.1 touch down 2 640 360\n"
        "at 0.2 touch move 2 650 360\n"
        "at 0.3 touch up 2\n"
        "at 0.1 key down Up\n",
        0.25);
    ASSERT_NE(in.findTouch(2), nullptr);
    EXPECT_EQ(in.findTouch(2)->position, Vector2(650, 360));
    EXPECT_TRUE(in.getKey("Up"));
    // One more frame passes 0.3 s and runs the lift. That line gives no position, so the touch has
    // to keep the one from the move, and it can still be found in the frame in which it ended.
    engine().runFor(0.1, 0.1);
    EXPECT_EQ(in.findTouch(2)->phase, TouchPhase::Ended);
    EXPECT_EQ(in.findTouch(2)->position, Vector2(650, 360)) << "lifted where it last was";
    // The finger moved 10 units between press and release, and that still counts as a click.
    EXPECT_EQ(probe("Canvas/Claim")->pointer, (std::vector<std::string>{"down 2", "up 2", "click 2"}));
}

TEST_F(ScriptTest, ScreenshotWithoutARendererIsLoggedNotFatal) {
    // Must exist before the script runs, so that it catches the line checked below.
    LogCapture log;
    EXPECT_EQ(play("at 0.1 screenshot shot.png\n"), 0);
    EXPECT_TRUE(log.contains("no renderer")) << "headless runs say why there is no picture";
}

}  // namespace
