// Physics components built from prefab data: every field reachable by name, errors named.
#include "PhysicsTestKit.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/WheelCollider.h"

using namespace rw;
using namespace rw::test;

namespace {

// A failed parse is recorded with the parser's error text but does not stop the test, so the
// caller goes on with whatever the value holds.
DataValue parse(const char* json) {
    DataValue v;
    std::string error;
    EXPECT_TRUE(DataValue::parseJson(json, v, error)) << error;
    return v;
}

class PhysicsDataTest : public PhysicsTest {};

TEST_F(PhysicsDataTest, ACarWithWheelsAndATrailerFromData) {
    // Only FL gives friction and spring members, and just one of each, so the checks below can
    // tell a member taken from the data from one left at its default.
    engine.resources().definePrefab("DataCar", parse(R"({
      "name": "DataCar", "tag": "Player",
      "components": [
        {"type": "Rigidbody", "mass": 1200, "centerOfMass": [0, 0.05, 0], "drag": 0.1},
        {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [1.8, 0.6, 4.2]}
      ],
      "children": [
        {"name": "FL", "position": [-0.8, 0, 1.35], "components": [{"type": "WheelCollider", "radius": 0.35,
          "forwardFriction": {"asymptoteValue": 0.6}, "suspensionSpring": {"spring": 30000}}]},
        {"name": "FR", "position": [0.8, 0, 1.35], "components": [{"type": "WheelCollider", "radius": 0.35}]},
        {"name": "RL", "position": [-0.8, 0, -1.35], "components": [{"type": "WheelCollider", "radius": 0.35}]},
        {"name": "RR", "position": [0.8, 0, -1.35], "components": [{"type": "WheelCollider", "radius": 0.35}]},
        {"name": "Sensor", "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 3}]}
      ]})"));
    engine.resources().definePrefab("DataTrailer", parse(R"({
      "name": "DataTrailer",
      "components": [
        {"type": "Rigidbody", "mass": 300, "centerOfMass": [0, 0, 0]},
        {"type": "BoxCollider", "center": [0, 0.6, 0], "size": [1.8, 0.8, 3]},
        {"type": "ConfigurableJoint", "anchor": [0, 0.4, 2.1], "angularYMotion": "Limited", "angularYLimit": 20,
         "angularXMotion": "Limited", "angularZMotion": "Locked"}
      ]})"));
    ground();
    // The two spawn points make the joint meet the car: the trailer's anchor lies at z = -4.2 +
    // 2.1 = -2.1, which is the rear face of the car's 4.2 m long box.
    GameObject* car = engine.resources().instantiate("DataCar", Vector3{0, 0.6f, 0}, Quaternion::identity());
    ASSERT_NE(car, nullptr);
    GameObject* trailer =
        engine.resources().instantiate("DataTrailer", Vector3{0, 0.6f, -4.2f}, Quaternion::identity());
    ASSERT_NE(trailer, nullptr);
    auto* joint = trailer->getComponent<ConfigurableJoint>();
    // The prefab data names no body to connect to, so the link is made here, once both objects
    // exist and before the first step.
    joint->connectedBody = car->getComponent<Rigidbody>();

    auto* fl = car->findChild("FL")->getComponent<WheelCollider>();
    EXPECT_EQ(fl->forwardFriction.asymptoteValue, 0.6f);
    EXPECT_EQ(fl->forwardFriction.extremumSlip, 0.4f) << "members not given keep their defaults";
    EXPECT_EQ(fl->suspensionSpring.spring, 30000.0f);
    EXPECT_EQ(fl->suspensionSpring.damper, 4500.0f);
    EXPECT_EQ(joint->angularYMotion, JointMotion::Limited);
    EXPECT_EQ(joint->angularZMotion, JointMotion::Locked);

    // 200 steps are 4 s, time for the car to settle on its suspension before its height is read.
    steps(200);
    EXPECT_TRUE(joint->isActiveInWorld());
    EXPECT_NEAR(car->transform().position().y, 0.5f, 0.03f);
    // The centre of mass given in the data must still stand after the steps, not be replaced by
    // one computed from the colliders.
    EXPECT_EQ(car->getComponent<Rigidbody>()->centerOfMass.y, 0.05f);
    EXPECT_EQ(world().stats().wheels, 4);
    EXPECT_EQ(world().stats().joints, 1);
    EXPECT_EQ(world().stats().triggers, 1);

    // Written back as data too (state dumps, the inspector).
    const FieldInfo* f = Registry::find("WheelCollider")->findField("forwardFriction");
    // Must stop the test on failure, because the next line calls through the pointer.
    ASSERT_NE(f, nullptr);
    DataValue written = f->write(fl);
    ASSERT_NE(written.find("asymptoteValue"), nullptr);
    EXPECT_FLOAT_EQ(static_cast<float>(written.find("asymptoteValue")->asFloat()), 0.6f);
}

TEST_F(PhysicsDataTest, BadFieldValuesAreLoadErrorsNamingThem) {
    struct Case {
        const char* component;
        const char* message;
    };
    // Each message is the part that leads an author to the mistake: the unknown member, the member
    // of the wrong type, the names an enum accepts, or the array element counted from 0 ("x" is
    // the third, so element 2).
    const Case cases[] = {
        {R"({"type": "WheelCollider", "forwardFriction": {"grip": 2}})", "unknown member \"grip\""},
        {R"({"type": "WheelCollider", "suspensionSpring": {"spring": "stiff"}})", "member \"spring\""},
        {R"({"type": "ConfigurableJoint", "angularXMotion": "Wobbly"})", "Locked, Limited, Free"},
        {R"({"type": "MeshCollider", "indices": [0, 1, "x"]})", "element 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        std::string json = std::string(R"({"name": "Bad", "components": [)") + c.component + "]}";
        // The same prefab name is defined again on each turn, so the test relies on the new
        // definition replacing the previous one.
        engine.resources().definePrefab("Bad", parse(json.c_str()));
        // Opened after the parse and the definition, so just what instantiate logs can satisfy the
        // check.
        LogCapture log;
        EXPECT_EQ(engine.resources().instantiate("Bad"), nullptr);
        EXPECT_TRUE(log.contains(c.message));
    }
}

}  // namespace
