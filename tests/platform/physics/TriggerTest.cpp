// Trigger enter/leave and collision events: from real overlap after each step, once per collider
// pair, to both sides and to the moving side's Rigidbody object, with changes inside the callbacks.
#include "PhysicsTestKit.h"
#include "support/TempDir.h"

using namespace rw;
using namespace rw::test;

namespace {

// Each test places colliders and logs, runs physics steps and then compares the logs of both sides
// of a pair. The fixture's balls move without gravity, so distances become step counts: a step is
// 0.02 s, and 5 m/s covers 0.1 m per step. Small components declared below change the world from
// inside a callback, and the later tests check what the remaining receivers still get. Moves,
// switches and layer changes made between steps show up in the logs only after the next step, so
// nearly every check follows a call to steps.
class TriggerTest : public PhysicsTest {
protected:
    /// A gravity-less ball rolling along +X at `speed` from x = `x`.
    GameObject* movingBall(const std::string& name, float x, float speed, float radius = 0.5f) {
        GameObject* o = engine.createObject(name);
        o->transform().setPosition({x, 0, 0});
        o->addComponent<SphereCollider>()->radius = radius;
        auto* rb = o->addComponent<Rigidbody>();
        rb->useGravity = false;
        rb->setVelocity({speed, 0, 0});
        return o;
    }
    /// Steps until `done` or `limit` steps; returns the steps taken.
    template <class F>
    int stepUntil(F done, int limit = 500) {
        // The condition is tested after each step, so at least one step is taken and the result
        // counts steps from this call, not from the start of the test.
        for (int i = 1; i <= limit; ++i) {
            steps(1);
            if (done()) return i;
        }
        // Running out of steps gives -1, which fails a lower bound such as the 17 of the first
        // test instead of looking like a quick success.
        return -1;
    }
};

/// Deactivates its own object when something enters (as a save point does).
class DeactivateSelfOnEnter : public Component {
public:
    int enters = 0;
    void onTriggerEnter(Collider&) override {
        ++enters;
        // The object goes inactive while the event is still being handed out, so components added
        // after this one no longer hear about that enter.
        gameObject().setActive(false);
    }
};

/// Asks for another scene when something enters (as a finish line's follow-up does).
class LoadSceneOnEnter : public Component {
public:
    int enters = 0;
    void onTriggerEnter(Collider&) override {
        ++enters;
        // The request is made in the middle of a step. The scene must not be swapped until the
        // frame's events are handed out, which the scene load test below checks.
        engine().scenes().loadScene("Next");
    }
};

/// Counts enters into a counter that outlives it.
class EnterTally : public Component {
public:
    // Points at a counter owned by the test, so the count can be read after the component is gone.
    // It has to be set before the first step that can send an enter, because the callback
    // dereferences it.
    int* tally = nullptr;
    void onTriggerEnter(Collider&) override { ++*tally; }
};

/// Destroys whatever enters.
class DestroyOnEnter : public Component {
public:
    // Takes the whole object of the collider that entered, while the pair is still being reported
    // to the other receivers.
    void onTriggerEnter(Collider& other) override { engine().destroy(&other.gameObject()); }
};

TEST_F(TriggerTest, ABodyDrivingThroughGetsOneEnterAndOneLeaveOnBothSides) {
    GameObject* finish = trigger("Finish", {5, 0, 0}, {2, 2, 2});
    auto* finishLog = finish->addComponent<ContactLog>();
    GameObject* car = movingBall("Car", 0, 10);
    auto* carLog = car->addComponent<ContactLog>();

    // Stops at the first entry in the trigger's log, which should be the enter.
    int enterStep = stepUntil([&] { return !finishLog->entries.empty(); });
    // The sphere's surface reaches x = 4 when its centre is at 3.5: after 17.5 steps of 0.2 m.
    EXPECT_GE(enterStep, 17);
    EXPECT_LE(enterStep, 20);
    EXPECT_GT(car->transform().position().x, 3.4f);
    // Counted afresh from the enter: the centre travels from about 3.5 to 6.5, which is 3 m or
    // some 15 steps at 0.2 m.
    int leaveStep = stepUntil([&] { return finishLog->entries.size() == 2; });
    EXPECT_GT(car->transform().position().x, 6.5f) << "left once its surface passed x = 6";
    EXPECT_LT(car->transform().position().x, 7.2f);
    EXPECT_GT(leaveStep, 10);
    // Another 6 m of travel, to show that nothing more is sent once the pair has parted.
    steps(30);
    EXPECT_EQ(finishLog->entries, (std::vector<std::string>{"enter:Car", "leave:Car"}));
    EXPECT_EQ(carLog->entries, (std::vector<std::string>{"enter:Finish", "leave:Finish"}));
}

TEST_F(TriggerTest, RealShapeOverlapNotBoundingBoxes) {
    // A sphere passing the corner of a box: their bounding boxes overlap, the shapes never do.
    GameObject* box = trigger("Zone", {0, 0, 0}, {2, 2, 2});
    auto* log = box->addComponent<ContactLog>();
    GameObject* ball = movingBall("Ball", -5, 5, 0.5f);
    ball->transform().setPosition({-5, 1.4f, 1.4f});  // corner distance √(0.4² + 0.4²) = 0.57 > 0.5
    // 150 steps of 0.1 m take the ball from x = -5 to x = 10, right past the box. At y = z = 1.4
    // its bounding box reaches down to 0.9, inside the box's face at 1, so a test of bounds alone
    // would report an enter.
    steps(150);
    EXPECT_TRUE(log->entries.empty());
    ball->transform().setPosition({-5, 1.3f, 1.3f});  // √(0.3² + 0.3²) = 0.42 < 0.5: touches
    body(ball).setVelocity({5, 0, 0});
    // The same 15 m run again, now 0.1 m nearer on both axes, so that the only difference between
    // the passes is the real distance to the edge.
    steps(150);
    EXPECT_EQ(log->entries, (std::vector<std::string>{"enter:Ball", "leave:Ball"}));
}

TEST_F(TriggerTest, StaticShapesAloneSendNothing) {
    GameObject* zone = trigger("Zone", {0, 0, 0}, {4, 4, 4});
    auto* log = zone->addComponent<ContactLog>();
    // The wall lies wholly inside the zone, so only the lack of a Rigidbody on either side keeps
    // the log empty.
    staticBox("Wall", {0, 0, 0}, {1, 1, 1});
    steps(10);
    EXPECT_TRUE(log->entries.empty()) << "at least one side needs a Rigidbody";
    GameObject* moving = dynamicBox("Crate", {0, 0, 0});
    body(moving).isKinematic = true;  // a kinematic body counts as moving
    steps(2);
    EXPECT_EQ(log->count("enter:Crate"), 1);
    // Still zero after the crate's arrival: a moving body in the zone does not make the static
    // pair count.
    EXPECT_EQ(log->count("enter:Wall"), 0);
}

TEST_F(TriggerTest, DisablingTheColliderInsideEndsTheContactAndEnablingStartsItAgain) {
    GameObject* zone = trigger("Zone", {0, 0, 0}, {4, 4, 4});
    auto* zoneLog = zone->addComponent<ContactLog>();
    GameObject* crate = dynamicBox("Crate", {0, 0, 0});
    body(crate).useGravity = false;
    auto* crateLog = crate->addComponent<ContactLog>();
    steps(2);
    ASSERT_EQ(zoneLog->entries, (std::vector<std::string>{"enter:Crate"}));

    // Disabling only marks the end of the contact. The leave goes out with the next step, to both
    // sides, although the collider is already off by then.
    zone->getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_EQ(zoneLog->entries.size(), 1u) << "nothing during the game code's frame";
    steps(1);
    EXPECT_EQ(zoneLog->entries, (std::vector<std::string>{"enter:Crate", "leave:Crate"}));
    EXPECT_EQ(crateLog->entries, (std::vector<std::string>{"enter:Zone", "leave:Zone"}));
    // Guards against the leave being sent again on every step while the collider stays disabled.
    steps(5);
    EXPECT_EQ(zoneLog->entries.size(), 2u);

    // Switched on while the crate is already inside: enter on the next step.
    zone->getComponent<BoxCollider>()->setEnabled(true);
    steps(1);
    EXPECT_EQ(zoneLog->count("enter:Crate"), 2);
    EXPECT_EQ(crateLog->count("enter:Zone"), 2);
}

TEST_F(TriggerTest, DeactivatingAnObjectInsideSendsLeaveToTheOtherSide) {
    GameObject* zone = trigger("Zone", {0, 0, 0}, {4, 4, 4});
    auto* zoneLog = zone->addComponent<ContactLog>();
    GameObject* crate = dynamicBox("Crate", {0, 0, 0});
    body(crate).useGravity = false;
    steps(2);
    // The crate is inactive when the leave is due, so the zone's side has to be told without the
    // crate taking part.
    crate->setActive(false);
    steps(1);
    EXPECT_EQ(zoneLog->entries, (std::vector<std::string>{"enter:Crate", "leave:Crate"}));
    crate->setActive(true);
    steps(2);
    EXPECT_EQ(zoneLog->count("enter:Crate"), 2);

    // Destroyed inside: the leave still names it.
    engine.destroy(crate);
    steps(2);
    // One leave came from the deactivation and the second from the destruction. The entry is built
    // from the object's name, so the name must still be readable when the leave is sent.
    EXPECT_EQ(zoneLog->count("leave:Crate"), 2);
}

TEST_F(TriggerTest, TwoCollidersOfOneCarEnteringGiveTwoEvents) {
    GameObject* finish = trigger("Finish", {6, 0, 0}, {2, 4, 4});
    auto* finishLog = finish->addComponent<ContactLog>();
    GameObject* car = engine.createObject("Car");
    car->setTag("Player");
    auto* rb = car->addComponent<Rigidbody>();
    rb->useGravity = false;
    auto* carLog = car->addComponent<ContactLog>();
    // Chassis and cabin are children without a Rigidbody of their own, so both move with the car's
    // body, yet each forms its own pair with the finish.
    GameObject* chassis = staticBox("Chassis", {0, 0, 0}, {2, 0.5f, 1}, car);
    GameObject* cabin = staticBox("Cabin", {0, 0.6f, 0}, {1, 0.5f, 1}, car);
    chassis->setTag("Player");
    cabin->setTag("Player");
    auto* chassisLog = chassis->addComponent<ContactLog>();
    rb->setVelocity({8, 0, 0});
    // 60 steps of 0.16 m make 9.6 m. The chassis, 1 m to either side of the car's origin, touches
    // the finish (x from 5 to 7) while the car is between 4 and 8; the shorter cabin does so
    // between 4.5 and 7.5, so both have left by the end.
    steps(60);
    EXPECT_EQ(finishLog->count("enter:Chassis"), 1);
    EXPECT_EQ(finishLog->count("enter:Cabin"), 1);
    EXPECT_EQ(finishLog->count("leave:Chassis"), 1);
    EXPECT_EQ(finishLog->count("leave:Cabin"), 1);
    // Four entries in total means that none is filed under the car itself: the finish sees the
    // collider's object, not the body's.
    EXPECT_EQ(finishLog->entries.size(), 4u);
    // The car's body object hears about both of its colliders; each collider's object of its own.
    EXPECT_EQ(carLog->count("enter:Finish"), 2);
    EXPECT_EQ(chassisLog->entries, (std::vector<std::string>{"enter:Finish", "leave:Finish"}));
}

TEST_F(TriggerTest, ATriggerDeactivatedInItsOwnCallbackFiresOnceAndEndsCleanly) {
    GameObject* save = trigger("SavePoint", {3, 0, 0}, {1, 4, 4});
    // Has to be added before the log: its callback then runs first and the log is already inactive
    // when its turn comes. In the other order the log would record the enter.
    auto* self = save->addComponent<DeactivateSelfOnEnter>();
    auto* saveLog = save->addComponent<ContactLog>();
    GameObject* car = movingBall("Car", 0, 5);
    auto* carLog = car->addComponent<ContactLog>();
    stepUntil([&] { return self->enters > 0; });
    EXPECT_FALSE(save->activeSelf());
    EXPECT_TRUE(saveLog->entries.empty()) << "the rest of the object's components are inactive now";
    steps(1);
    // The car still gets its enter in the step in which the trigger switched itself off, and the
    // matching leave one step later, so its log stays balanced.
    EXPECT_EQ(carLog->entries, (std::vector<std::string>{"enter:SavePoint", "leave:SavePoint"}));
    // The car moves on while the trigger is inactive, and no second enter may come of it.
    steps(20);
    EXPECT_EQ(self->enters, 1);
    // Back on with the car still inside it: a fresh enter on the next step.
    body(car).setVelocity({});
    car->transform().setPosition({3, 0, 0});
    save->setActive(true);
    steps(1);
    EXPECT_EQ(self->enters, 2);
}

TEST_F(TriggerTest, DestroyingTheOtherInsideTheCallbackIsSafe) {
    GameObject* pit = trigger("Pit", {2, 0, 0}, {1, 4, 4});
    // Added before the log, so the log hears of the enter after the destruction was asked for.
    // That it still records the name shows that the object outlives the callback.
    pit->addComponent<DestroyOnEnter>();
    auto* pitLog = pit->addComponent<ContactLog>();
    GameObject* a = movingBall("A", 0, 5);
    GameObject* b = movingBall("B", -1, 5);
    (void)a;
    (void)b;
    // The pit begins at x = 1.5, so A touches it after 1 m (10 steps) and B after 2 m (20 steps).
    // The second ball shows that the trigger keeps working after the first was destroyed in its
    // callback.
    steps(60);
    EXPECT_EQ(engine.find("A"), nullptr);
    EXPECT_EQ(engine.find("B"), nullptr);
    EXPECT_EQ(pitLog->count("enter:A"), 1);
    EXPECT_EQ(pitLog->count("enter:B"), 1);
    EXPECT_EQ(pitLog->count("leave:A"), 1) << "the destroyed body's contact still ends with a leave";
}

TEST_F(TriggerTest, TwoTriggersMeetWhenOneMovesWithABody) {
    GameObject* park = trigger("ParkZone", {4, 0, 0}, {2, 2, 2});
    park->setTag("ParkTrigger");
    auto* parkLog = park->addComponent<ContactLog>();
    GameObject* car = movingBall("Car", 0, 5);
    auto* carLog = car->addComponent<ContactLog>();
    // The sensor has no Rigidbody. It counts as moving because its parent has one, and that is
    // what lets two triggers report each other here.
    GameObject* sensor = engine.createObject("Sensor", car);
    auto* box = sensor->addComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {1, 1, 1};
    // After 30 steps the car is at x = 3. Ball and sensor both reach 0.5 m ahead of it and met the
    // zone's face at x = 3 when the car was at 2.5, so both are inside and neither has left.
    steps(30);
    EXPECT_EQ(parkLog->count("enter:Sensor"), 1);
    EXPECT_EQ(parkLog->count("enter:Car"), 1);
    EXPECT_EQ(carLog->count("enter:ParkZone"), 2) << "both the solid ball and the sensor of the car";
    EXPECT_EQ(carLog->count("enter:Sensor"), 0) << "a body's own shapes never meet each other";
}

TEST_F(TriggerTest, EventsReachDisabledComponentsOfActiveObjects) {
    GameObject* zone = trigger("Zone", {0, 0, 0}, {4, 4, 4});
    auto* log = zone->addComponent<ContactLog>();
    // Switches off only the log component; its object and the zone's collider stay active. An
    // inactive object, by contrast, gets no events, as the save point test shows.
    log->setEnabled(false);
    GameObject* crate = dynamicBox("Crate", {0, 0, 0});
    body(crate).useGravity = false;
    steps(2);
    EXPECT_EQ(log->entries, (std::vector<std::string>{"enter:Crate"}));
}

TEST_F(TriggerTest, CollisionEnterReportsTheOtherSideOnceWithNormalAndRelativeVelocity) {
    GameObject* g = ground();
    auto* groundLog = g->addComponent<ContactLog>();
    GameObject* box = dynamicBox("Box", {0, 3, 0});
    auto* boxLog = box->addComponent<ContactLog>();
    // The fall of 2.5 m takes about 0.7 s of these 2.4 s, so the box then rests for well over a
    // second. A single entry shows that lasting contact does not repeat the event.
    steps(120);
    EXPECT_EQ(boxLog->entries, (std::vector<std::string>{"hit:Ground"}));
    EXPECT_EQ(groundLog->entries, (std::vector<std::string>{"hit:Box"}));
    const Collision& c = boxLog->lastHit;
    EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f) << "points from the ground towards the box";
    EXPECT_LT(c.relativeVelocity.y, -5.0f) << "about √(2·9.81·2.5) downwards";
    EXPECT_GT(c.relativeVelocity.y, -8.0f);
    EXPECT_NEAR(c.point.y, 0.0f, 0.08f);
    // The field holds the other side's body: null for the box, as the ground has none, and the
    // box's own Rigidbody in the ground's copy below.
    EXPECT_EQ(c.rigidbody, nullptr);
    // Each receiver gets the normal pointing towards itself, so the two sides see opposite signs.
    EXPECT_NEAR(groundLog->lastHit.normal.y, -1.0f, 1e-3f);
    EXPECT_EQ(groundLog->lastHit.rigidbody, box->getComponent<Rigidbody>());
}

TEST_F(TriggerTest, LayerMatrixSeparatesContactsAndTriggers) {
    world().setLayerCollision(8, 9, false);
    // Set as (8, 9) but read as (9, 8): the matrix is symmetric, and the order of the layers does
    // not matter.
    EXPECT_FALSE(world().layerCollision(9, 8));
    EXPECT_TRUE(world().layerCollision(8, 8));
    GameObject* g = ground();
    g->setLayer(9);
    GameObject* zone = trigger("Zone", {0, 1, 0}, {4, 1, 4});
    zone->setLayer(9);
    auto* zoneLog = zone->addComponent<ContactLog>();
    GameObject* ghost = dynamicBox("Ghost", {0, 3, 0});
    ghost->setLayer(8);
    // Stays on its default layer and stands at x = 5, outside the 4 m wide zone. It proves that
    // the ground still carries other layers while the ghost falls through.
    GameObject* solid = dynamicBox("Solid", {5, 3, 0});
    steps(100);
    EXPECT_LT(ghost->transform().position().y, -5.0f) << "fell through the ground";
    EXPECT_NEAR(solid->transform().position().y, 0.5f, 0.03f);
    // The ghost fell straight through the zone, so the matrix silences triggers as well as solid
    // contacts.
    EXPECT_EQ(zoneLog->count("enter:Ghost"), 0);

    // Turned back on: the next body meets both.
    world().setLayerCollision(8, 9, true);
    GameObject* late = dynamicBox("Late", {0, 3, 0});
    late->setLayer(8);
    steps(100);
    EXPECT_NEAR(late->transform().position().y, 0.5f, 0.03f);
    EXPECT_EQ(zoneLog->count("enter:Late"), 1);
}

TEST_F(TriggerTest, ALayerChangeAtRunTimeIsTakenIn) {
    world().setLayerCollision(3, 0, false);
    ground();
    GameObject* box = dynamicBox("Box", {0, 0.5f, 0});
    steps(50);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.03f);
    // The box is already resting on the ground. The new layer has to end that contact too, not
    // just stop new ones from forming; a free fall of 1 s then covers about 4.9 m.
    box->setLayer(3);
    steps(50);
    EXPECT_LT(box->transform().position().y, -1.0f);
}

TEST(TriggerSceneLoad, ASceneLoadAskedForInACallbackHappensAfterTheFrameAndLeavesNoContacts) {
    TempDir assets;
    assets.write("scenes/Next.json", R"({"objects": [{"name": "Floor", "position": [0, -0.5, 0],
        "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]}]})");
    // Uses an engine of its own, because the folder holding the scene has to be in the config
    // given to the constructor.
    EngineConfig config;
    config.assetsDir = assets.path();
    Engine engine(config);
    GameObject* finish = engine.createObject("Finish");
    auto* box = finish->addComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {4, 4, 4};
    finish->addComponent<LoadSceneOnEnter>();
    GameObject* car = engine.createObject("Car");
    car->addComponent<SphereCollider>();
    car->addComponent<Rigidbody>()->useGravity = false;
    // Lives outside the scene: the car and its components are gone once the frame returns, so a
    // count kept in the component could no longer be read.
    int carEnters = 0;
    car->addComponent<EnterTally>()->tally = &carEnters;
    engine.frame(0.02);
    EXPECT_EQ(carEnters, 1) << "the rest of the step's events still arrive";
    EXPECT_EQ(engine.scenes().activeSceneName(), "Next");
    EXPECT_EQ(engine.find("Car"), nullptr);
    // A few frames in the new scene, so that a contact or body kept from the old one would have
    // the chance to show up.
    for (int i = 0; i < 5; ++i) engine.frame(0.02);
    PhysicsWorld& world = engine.system<PhysicsWorld>();
    EXPECT_EQ(world.stats().staticColliders, 1) << "only the new scene's floor";
    EXPECT_EQ(world.stats().bodies, 0);
    RaycastHit hit;
    // From y = 5 straight down to the floor's top at y = 0, well within the 10 m limit. It shows
    // that the new collider can be found by queries and is not merely counted.
    EXPECT_TRUE(world.raycast({{0, 5, 0}, {0, -1, 0}}, 10, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Floor");
}

TEST_F(TriggerTest, SceneUnloadDropsPendingLeaves) {
    GameObject* zone = trigger("Zone", {0, 0, 0}, {4, 4, 4});
    auto* log = zone->addComponent<ContactLog>();
    GameObject* crate = dynamicBox("Crate", {0, 0, 0});
    body(crate).useGravity = false;
    // Keeps the zone, and with it the log, across a scene change, so there is still a receiver
    // that a stray leave could reach.
    engine.dontDestroyOnLoad(zone);
    steps(2);
    ASSERT_EQ(log->count("enter:Crate"), 1);
    crate->setActive(false);
    // Called between the deactivation and the next step, while the leave is still waiting to be
    // sent. Without this call the zone would get it, as in the deactivation test above.
    world().onSceneUnloaded();
    steps(2);
    EXPECT_EQ(log->count("leave:Crate"), 0);
}

}  // namespace
