// Lifecycle hooks, activation semantics and the frame order.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "support/TempDir.h"

using namespace rw;

namespace {
// Checks which hooks the engine calls, and in what order, by letting probe components and a probe
// system append lines to a journal. They reach it through this pointer, which the fixture aims at
// its own vector before a test and clears afterwards; each engine is local to a test body, so it
// is gone before the journal is. A test acts, then calls take(), which returns the lines and
// empties the journal, so a comparison covers just what happened since the last take. Some probes
// create, destroy, deactivate or load from inside a hook, to show how changes in mid-pass are
// handled.
std::vector<std::string>* g_journal = nullptr;

// Writes every hook it receives into the journal as "name.hook".
class LcProbe : public Component {
public:
    std::string label;
    // Uses the object's name, not `label`, so the tests tell probes apart by the names given to
    // createObject. Without a journal it does nothing.
    void note(const char* hook) {
        if (g_journal) g_journal->push_back(gameObject().name() + "." + hook);
    }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void onFrame() override { note("frame"); }
    void onLateFrame() override { note("late"); }
    void onPhysicsStep() override { note("physics"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
};

// Creates a new object with a probe during its first frame.
class LcSpawner : public Component {
public:
    void onFrame() override {
        if (spawned) return;
        spawned = true;
        // Adding the component to an active object runs create and enable right here, inside the
        // frame pass; start has to wait.
        engine().createObject("Spawned")->addComponent<LcProbe>();
    }
    bool spawned = false;
};

// Counts frames; deactivates or destroys a target in its frame.
class LcKiller : public Component {
public:
    GameObject* target = nullptr;
    bool destroyTarget = false;
    void onFrame() override {
        if (!target) return;
        if (destroyTarget)
            engine().destroy(target);
        else
            target->setActive(false);
        // Cleared so that the action happens once and a destroyed object is not touched in a later
        // frame.
        target = nullptr;
    }
};

// A background scene load, if one is watched: the journal notes when its progress moves.
std::shared_ptr<AsyncSceneLoad> g_watchedLoad;
// The progress last noted. The test sets it just before the frame it examines, so only later
// movement reaches the journal.
float g_watchedProgress = 0;

// Journals the engine's phases. Its static note() is also used by the order probes below, so
// phases and component hooks land in one list in true order.
class FrameOrderSystem : public EngineSystem {
public:
    using EngineSystem::EngineSystem;
    void onInputPhase() override { note("input"); }
    void onPhysicsWorldStep(double) override { note("world"); }
    void onAfterPhysics(double) override { note("afterPhysics"); }
    void onTweenPhase() override { note("tweens"); }
    void onRenderPhase() override {
        note("render");
        // Runs the components' gui hooks from within the render phase, which is why "gui" follows
        // "render" in the expected list.
        engine().dispatchImmediateGui();  // as the renderer draws the overlay
    }
    void onEndOfFrame() override { note("endOfFrame"); }
    void onSceneUnloaded() override { note("sceneUnloaded"); }
    void onSceneLoaded() override { note("sceneLoaded"); }
    static void note(const std::string& what) {
        if (!g_journal) return;
        // Progress is polled whenever something else is noted, so a background step shows up just
        // ahead of the next event after it, not at the moment it happens.
        if (g_watchedLoad && g_watchedLoad->progress() != g_watchedProgress) {
            g_watchedProgress = g_watchedLoad->progress();
            g_journal->push_back("system.backgroundLoad");
        }
        g_journal->push_back("system." + what);
    }
};

// Notes its start and destruction only.
class LcStartNote : public Component {
public:
    void onStart() override { FrameOrderSystem::note(gameObject().name() + ".start"); }
    void onDestroy() override { FrameOrderSystem::note(gameObject().name() + ".destroy"); }
};

// In its second frame it makes an object during the physics step, destroys `doomed` and asks for
// a scene load, so that one frame shows every phase.
class LcOrderProbe : public Component {
public:
    // Must be set before `busyFrame`, as onFrame hands it to destroy() without a check.
    GameObject* doomed = nullptr;
    bool busyFrame = false;
    // Both are set going in the first frame and come due in the second: the call after 0.02 s,
    // which is one frame's length here, and the sequence at its NextFrame.
    void onStart() override {
        ScheduleCall("Due", 0.02f);
        StartSequence("seq", Seq());
    }
    void onFrame() override {
        FrameOrderSystem::note("frame");
        if (!busyFrame) return;
        // Neither request takes effect here. The object and the scene both last until the end of
        // the frame, so the remaining phases still run on them.
        engine().destroy(doomed);
        engine().scenes().loadScene("Next");
    }
    void onLateFrame() override { FrameOrderSystem::note("late"); }
    void onPhysicsStep() override {
        FrameOrderSystem::note("physics");
        // Made after this frame's first round of starts, so its own start shows that there is a
        // second round between physics and onFrame.
        if (busyFrame) engine().createObject("MadeInPhysics")->addComponent<LcStartNote>();
    }
    void onImmediateGui() override { FrameOrderSystem::note("gui"); }
    void Due() { FrameOrderSystem::note("call"); }
    TimedSequence Seq() {
        co_await NextFrame();
        FrameOrderSystem::note("sequence");
        // Resumes after rendering, so "sequenceEnd" comes behind "gui" but before "endOfFrame".
        co_await EndOfFrame();
        FrameOrderSystem::note("sequenceEnd");
    }
};
}  // namespace

RW_COMPONENT(LcProbe) {
    r.field("label", &LcProbe::label);
}
RW_COMPONENT(LcSpawner) {}
RW_COMPONENT(LcKiller) {}
RW_COMPONENT(LcStartNote) {}
RW_COMPONENT(LcOrderProbe) {
    // The name must match the one that onStart passes to ScheduleCall.
    r.op("Due", &LcOrderProbe::Due);
}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_journal = &journal; }
    void TearDown() override { g_journal = nullptr; }
    // Empties the vector in place of replacing it, so g_journal stays valid.
    std::vector<std::string> take() { return std::exchange(journal, {}); }
    std::vector<std::string> journal;
};

TEST_F(LifecycleTest, HooksRunInOrderFromCreationToDestruction) {
    Engine e;
    GameObject* o = e.createObject("A");
    o->addComponent<LcProbe>();
    // Create and enable run inside addComponent, before any frame.
    EXPECT_EQ(take(), (std::vector<std::string>{"A.create", "A.enable"}));
    e.frame(0.02);  // exactly one physics step, after the start: a component starts before its first step
    EXPECT_EQ(take(), (std::vector<std::string>{"A.start", "A.physics", "A.frame", "A.late"}));
    e.frame(0.02);
    EXPECT_EQ(take(), (std::vector<std::string>{"A.physics", "A.frame", "A.late"}));
    e.destroy(o);
    EXPECT_TRUE(take().empty()) << "destruction waits for the end of the frame";
    e.frame(0.02);
    // The doomed object still gets its full last frame; then disable comes before destroy.
    EXPECT_EQ(take(), (std::vector<std::string>{"A.physics", "A.frame", "A.late", "A.disable", "A.destroy"}));
}

TEST_F(LifecycleTest, CreateWaitsForFirstActivationAndStartForEveryCreateOfTheScene) {
    Engine e;
    DataValue scene;
    std::string err;
    ASSERT_TRUE(DataValue::parseJson(R"({"objects": [
        {"name": "P", "components": [{"type": "LcProbe"}], "children": [
            {"name": "C", "components": [{"type": "LcProbe"}]}]},
        {"name": "Off", "active": false, "components": [{"type": "LcProbe"}]}]})",
                                     scene, err));
    ASSERT_TRUE(e.scenes().loadSceneFromData("T", scene, &err)) << err;
    // Create and enable run as a pair for each component, parent before child. "Off" is absent
    // because it is inactive.
    EXPECT_EQ(take(), (std::vector<std::string>{"P.create", "P.enable", "C.create", "C.enable"}));
    // 1/60 s is shorter than the 0.02 s physics step, so no physics line appears.
    e.frame(1.0 / 60);
    EXPECT_EQ(take(),
              (std::vector<std::string>{"P.start", "C.start", "P.frame", "C.frame", "P.late", "C.late"}));

    // find() skips inactive objects, so this lookup is needed to reach "Off".
    GameObject* off = e.findIncludingInactive("Off");
    ASSERT_NE(off, nullptr);
    off->setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"Off.create", "Off.enable"}));
    off->setActive(false);
    off->setActive(true);
    // No frame has run since activation, so no start is listed either.
    EXPECT_EQ(take(), (std::vector<std::string>{"Off.disable", "Off.enable"})) << "create runs only once";
}

TEST_F(LifecycleTest, NestedActivationFollowsTheParent) {
    Engine e;
    GameObject* parent = e.createObject("P");
    GameObject* child = e.createObject("C", parent);
    child->addComponent<LcProbe>();
    take();
    child->setActive(false);
    parent->setActive(false);
    // One disable only: the child was already inactive when its parent was switched off.
    EXPECT_EQ(take(), (std::vector<std::string>{"C.disable"}));
    child->setActive(true);
    EXPECT_TRUE(take().empty()) << "a child under an inactive parent stays inactive";
    // activeSelf is the object's own switch; activeInHierarchy also needs its parents to be
    // active. The child keeps its own switch on, so reactivating the parent is enough to enable it
    // below.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"C.enable"}));

    auto* probe = child->getComponent<LcProbe>();
    probe->setEnabled(false);
    parent->setActive(false);
    parent->setActive(true);
    // This single disable comes from setEnabled(false); switching the parent off and on adds
    // nothing.
    EXPECT_EQ(take(), (std::vector<std::string>{"C.disable"})) << "a disabled component gets no enable";
    probe->setEnabled(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"C.enable"}));
}

TEST_F(LifecycleTest, ObjectsCreatedDuringAFrameStartBeforeTheirFirstFrame) {
    Engine e;
    e.createObject("S")->addComponent<LcSpawner>();
    e.frame(1.0 / 60);
    EXPECT_EQ(take(), (std::vector<std::string>{"Spawned.create", "Spawned.enable"}))
        << "a component made during onFrame does not get onFrame in the same pass";
    // Two frames of 16.7 ms add up to 33.3 ms, past the 20 ms step that the first frame fell short
    // of.
    e.frame(1.0 / 60);  // this frame holds a physics step: the start comes first
    EXPECT_EQ(take(), (std::vector<std::string>{"Spawned.start", "Spawned.physics", "Spawned.frame",
                                                "Spawned.late"}));
}

TEST_F(LifecycleTest, DeactivationAndDestructionDuringAPassAreSafe) {
    Engine e;
    GameObject* victim = e.createObject("V");
    victim->addComponent<LcProbe>();
    GameObject* killer = e.createObject("K");
    killer->addComponent<LcKiller>()->target = victim;
    e.frame(1.0 / 60);
    // The killer runs before the victim's onFrame in this pass? Creation order: V first, so V gets its frame.
    auto j = take();
    // Counts are compared instead of the whole list, so the test does not depend on whether V or K
    // has its frame first.
    EXPECT_EQ(std::count(j.begin(), j.end(), "V.disable"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "V.late"), 0)
        << "an object deactivated mid-frame gets no later hooks";

    GameObject* victim2 = e.createObject("W");
    victim2->addComponent<LcProbe>();
    auto* k = killer->getComponent<LcKiller>();
    k->target = victim2;
    k->destroyTarget = true;
    e.frame(1.0 / 60);
    // The second frame would reveal a destroy that is repeated.
    e.frame(1.0 / 60);
    j = take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "W.destroy"), 1);
    EXPECT_EQ(e.findIncludingInactive("W"), nullptr);
}

TEST_F(LifecycleTest, FrameOrderIsFixed) {
    test::TempDir dir;
    dir.write("scenes/build.json", R"({"scenes": ["Next"]})");
    dir.write("scenes/Next.json", R"({"objects": [{"name": "Only"}]})");
    EngineConfig config;
    config.assetsDir = dir.path();
    Engine e(config);
    // The scene has to be on the build list before it can be asked for by name below.
    ASSERT_TRUE(e.scenes().loadBuildList());
    e.system<FrameOrderSystem>();
    auto* probe = e.createObject("O")->addComponent<LcOrderProbe>();
    // Set before the first frame, while `busyFrame` is still false.
    probe->doomed = e.createObject("Doomed");
    probe->doomed->addComponent<LcStartNote>();
    e.frame(0.02);  // the probe starts (before the frame's physics step), schedules its call and sequence
    take();

    // Created after take(), so its start falls in the frame under examination.
    e.createObject("Fresh")->addComponent<LcStartNote>();
    g_watchedLoad = e.scenes().loadSceneAsync("Next");
    // Held back so that the background load only makes progress; the scene change at the end comes
    // from the probe's own loadScene.
    g_watchedLoad->allowSceneActivation = false;
    g_watchedProgress = g_watchedLoad->progress();
    probe->busyFrame = true;
    e.frame(0.02);  // exactly one physics step
    // Let go here so that notes in later tests do not poll an old load.
    g_watchedLoad.reset();
    EXPECT_EQ(take(), (std::vector<std::string>{
                          "system.input",
                          "system.Fresh.start",  // made between frames: starts before the physics step
                          "system.physics", "system.world", "system.afterPhysics",
                          "system.backgroundLoad",       // a background load takes its step
                          "system.MadeInPhysics.start",  // made during the physics step
                          "system.frame", "system.call", "system.sequence", "system.tweens", "system.late",
                          "system.render", "system.gui", "system.sequenceEnd", "system.endOfFrame",
                          "system.Doomed.destroy",  // deferred destruction
                          // the pending scene load replaces the active scene
                          "system.Fresh.destroy", "system.MadeInPhysics.destroy", "system.sceneUnloaded",
                          "system.sceneLoaded"}));
    // "Only" exists nowhere but in Next.json, so finding it proves the new scene is in place.
    EXPECT_NE(e.find("Only"), nullptr);
}

TEST_F(LifecycleTest, FindByNameAndPathAndComponentQueries) {
    Engine e;
    GameObject* canvas = e.createObject("Canvas");
    GameObject* hud = e.createObject("HUD", canvas);
    GameObject* timer = e.createObject("Timer", hud);
    timer->addComponent<LcProbe>();
    EXPECT_EQ(e.find("Canvas/HUD/Timer"), timer);
    // A bare name matches at any depth, while a path starts from the root.
    EXPECT_EQ(e.find("Timer"), timer);
    EXPECT_EQ(timer->path(), "Canvas/HUD/Timer");
    EXPECT_EQ(canvas->getComponentInChildren<LcProbe>(), timer->getComponent<LcProbe>());
    // The search upwards begins at the object itself, so it finds Timer's own probe.
    EXPECT_EQ(timer->getComponentInParent<LcProbe>(), timer->getComponent<LcProbe>());
    EXPECT_EQ(canvas->getComponent<LcProbe>(), nullptr);
    hud->setActive(false);
    EXPECT_EQ(e.find("Canvas/HUD/Timer"), nullptr) << "find sees active objects only";
    EXPECT_EQ(e.findIncludingInactive("Canvas/HUD/Timer"), timer);
    // Timer's own switch is still on; the inactive HUD above it is enough to hide it. Passing true
    // in the next check includes such objects.
    EXPECT_EQ(canvas->getComponentInChildren<LcProbe>(), nullptr);
    EXPECT_NE(canvas->getComponentInChildren<LcProbe>(true), nullptr);
}

TEST_F(LifecycleTest, AComponentThatThrowsIsLoggedAndTheFrameGoesOn) {
    struct Thrower : Component {
        void onFrame() override { throw std::runtime_error("boom"); }
    };
    Engine e;
    // Has to exist before the frame, since it gathers what is logged from then on.
    LogCapture log;
    e.createObject("Bad")->addComponent<Thrower>();
    // Created after the thrower, so its frame line shows that the pass continued beyond the
    // exception.
    e.createObject("Good")->addComponent<LcProbe>();
    take();
    e.frame(1.0 / 60);
    EXPECT_TRUE(log.contains("[Bad]"));
    EXPECT_TRUE(log.contains("boom"));
    auto j = take();
    EXPECT_NE(std::find(j.begin(), j.end(), "Good.frame"), j.end());
}

TEST_F(LifecycleTest, SiblingsDestroyedTogetherLeaveTheRestInOrder) {
    // Every other child of a parent, the parent of a second family with one of its own children,
    // and a root: destroyed in one frame, each once, and the survivors keep their order.
    Engine e;
    GameObject* parent = e.createObject("P");
    std::vector<GameObject*> kids;
    for (int i = 0; i < 8; ++i) {
        kids.push_back(e.createObject("C" + std::to_string(i), parent));
        kids.back()->addComponent<LcProbe>();
    }
    GameObject* family = e.createObject("F");
    GameObject* member = e.createObject("M", family);
    member->addComponent<LcProbe>();
    GameObject* root = e.createObject("R");
    root->addComponent<LcProbe>();
    // Lets every probe start first, so the destruction is that of objects already running.
    e.frame(1.0 / 60);
    take();
    for (int i = 0; i < 8; i += 2) e.destroy(kids[static_cast<size_t>(i)]);
    e.destroy(member);  // with its parent, in the same frame
    // "M" is now due both by itself and through its parent; the count of 1 below shows it is
    // destroyed once.
    e.destroy(family);
    e.destroy(root);
    e.frame(1.0 / 60);
    auto j = take();
    for (const char* name : {"C0", "C2", "C4", "C6", "M", "R"})
        EXPECT_EQ(std::count(j.begin(), j.end(), std::string(name) + ".destroy"), 1) << name;
    for (const char* name : {"C1", "C3", "C5", "C7"})
        EXPECT_EQ(std::count(j.begin(), j.end(), std::string(name) + ".destroy"), 0) << name;
    // Stops the test on a wrong count, so getChild() below stays in range.
    ASSERT_EQ(parent->transform().childCount(), 4);
    // Survivor i must be the child first made as 2 * i + 1: C1, C3, C5, C7.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(&parent->transform().getChild(i)->gameObject(), kids[static_cast<size_t>(2 * i + 1)]);
    EXPECT_EQ(e.findIncludingInactive("F"), nullptr);
    EXPECT_EQ(e.findIncludingInactive("R"), nullptr);
    EXPECT_NE(e.find("P/C7"), nullptr);
}

// A component whose set-up hook throws is left half set up: it is disabled with a line naming the
// object and the component, and no later hook reaches it (frames, physics steps, re-enabling,
// deactivation, destruction). A DataError (broken shipped data) is also kept for the runner, which
// ends with exit code 2; any other exception is not.
TEST_F(LifecycleTest, AComponentWhoseSetUpThrowsIsDisabledForGood) {
    // Derives from LcProbe so that the hooks it does not override are journaled too; a frame,
    // disable or destroy that still reached it would show up.
    struct SetUpThrower : LcProbe {
        std::string failIn;
        bool dataError = false;
        void fail(const char* hook) {
            // Noted before throwing, so the failing hook is itself the last line expected.
            note(hook);
            if (failIn != hook) return;
            if (dataError) throw DataError("cars.json, car 3, \"controller\": idleRpm: out of range");
            throw std::runtime_error("half built");
        }
        void onCreate() override { fail("create"); }
        void onEnable() override { fail("enable"); }
        void onStart() override { fail("start"); }
    };
    struct Case {
        const char* hook;
        bool dataError;
        std::vector<std::string> journal;  // every hook the component saw, in order
    };
    const Case cases[] = {
        {"create", false, {"Bad.create"}},
        {"enable", true, {"Bad.create", "Bad.enable"}},
        {"start", false, {"Bad.create", "Bad.enable", "Bad.start"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hook);
        // A new engine for each case, because a kept data error would otherwise carry over into
        // the next.
        Engine e;
        LogCapture log;
        GameObject* bad = e.createObject("Bad");
        // Inactive before the component is added, so that create waits until `failIn` and
        // `dataError` are set.
        bad->setActive(false);
        auto* thrower = bad->addComponent<SetUpThrower>();
        thrower->failIn = c.hook;
        thrower->dataError = c.dataError;
        take();
        // Runs create and enable at once; start follows in the first of the three frames.
        bad->setActive(true);
        e.createObject("Good")->addComponent<LcProbe>();
        e.runFrames(3);
        // A working component would get disable and enable from these four switches; a failed one
        // must get neither.
        thrower->setEnabled(false);
        thrower->setEnabled(true);
        bad->setActive(false);
        bad->setActive(true);
        EXPECT_TRUE(thrower->hasFailed());
        EXPECT_FALSE(thrower->isActiveAndEnabled());
        e.destroy(bad);
        e.frame(1.0 / 60);

        std::vector<std::string> seen;
        int goodFrames = 0;
        for (const std::string& line : take()) {
            // Keeps the lines that begin with "Bad.", as the journal mixes both objects.
            if (line.rfind("Bad.", 0) == 0) seen.push_back(line);
            goodFrames += line == "Good.frame";
        }
        EXPECT_EQ(seen, c.journal);
        // Three frames from runFrames and one after the destruction.
        EXPECT_EQ(goodFrames, 4) << "the other components go on";
        EXPECT_TRUE(log.contains("[Bad]")) << "the line names the object";
        EXPECT_TRUE(log.contains("is disabled")) << "and says what became of the component";
        // The engine keeps an error only in the DataError case, so empty must be the opposite of
        // the flag.
        EXPECT_EQ(e.dataError().empty(), !c.dataError);
        if (c.dataError) {
            EXPECT_NE(e.dataError().find("idleRpm"), std::string::npos);
        }
    }
}
