// The tuning scene: rampway --scene VehicleTest --car N.

#include <gtest/gtest.h>

#include "VehicleFixture.h"
#include "platform/vehicle/CarCameraRig.h"
#include "platform/vehicle/VehicleTestSpawner.h"

namespace rw::test {
namespace {

/// The selected-car field of the shared record "StaticVariables": the game's own where the game is
/// linked, else a stand-in record of that name.
const FieldInfo& selectedCarField() {
    // Static, so the two lambdas can use it without a capture, and a selection lasts beyond any
    // one Engine until the next read overwrites it.
    static int standIn = 0;
    if (!Registry::find("StaticVariables")) {
        auto info = std::make_unique<TypeInfo>();
        info->name = "StaticVariables";
        info->isRecord = true;
        FieldInfo f;
        f.name = "sv_iselectedCar";
        f.typeName = "int";
        f.read = [](void*, const DataValue& v, FieldContext& ctx) {
            return FieldTraits<int>::read(v, standIn, ctx);
        };
        f.write = [](const void*) { return DataValue(standIn); };
        info->fields.push_back(std::move(f));
        info->recordDefaults.push_back(DataValue(0));
        Registry::add(std::move(info));
    }
    return *Registry::find("StaticVariables")->findField("sv_iselectedCar");
}

// Stores `n` through the field's own reader, where an empty string means success. The context
// resolves object references to null, as an int field needs none. A failed assertion here leaves
// only this helper, not the calling test.
void selectCar(int n) {
    struct None : FieldContext {
        void resolveObject(const std::string&, std::function<std::string(GameObject*)> assign) override {
            assign(nullptr);
        }
    } ctx;
    ASSERT_EQ(selectedCarField().read(nullptr, DataValue(n), ctx), "");
}

struct SceneCase {
    int selected;
    int expected;
};

class VehicleTestScene : public ::testing::TestWithParam<SceneCase> {};

TEST_P(VehicleTestScene, DrivesTheCarTheCommandLineSelected) {
    ensureGameComponentTypes();
    // Called for its side effect: the record is registered before the Engine is built.
    selectedCarField();
    Engine e;
    selectCar(GetParam().selected);  // what --car N does, through the game's start-up
    std::string error;
    // Starts before the scene loads, so messages from both the load and the first frames are
    // caught.
    LogCapture log;
    ASSERT_TRUE(e.scenes().loadSceneNow("VehicleTest", &error)) << error;
    e.runFrames(3, 0.02);
    auto* spawner = e.findObjectOfType<VehicleTestSpawner>();
    ASSERT_NE(spawner, nullptr);
    ASSERT_NE(spawner->car(), nullptr);
    EXPECT_EQ(spawner->currentCar(), GetParam().expected);
    EXPECT_EQ(spawner->car()->name(), "PlayerCar_" + std::to_string(GetParam().expected));
    EXPECT_EQ(e.findObjectOfType<CarCameraRig>()->targetCar(), spawner->car());
    // 0 and 99 both end up on car 1, but only a number above 15 must also be reported in the log.
    if (GetParam().selected > 15) {
        EXPECT_TRUE(log.contains("is not one of 1–15"));
    }
    // The field outlives this Engine, so the selection is cleared for later tests in the same
    // process.
    selectCar(0);
}

INSTANTIATE_TEST_SUITE_P(Cars, VehicleTestScene,
                         ::testing::Values(SceneCase{4, 4}, SceneCase{15, 15}, SceneCase{0, 1},
                                           SceneCase{99, 1}),
                         [](const auto& info) {
                             // The values {99, 1} give "Selected99Drives1"; googletest needs these
                             // suffixes to be unique.
                             return "Selected" + std::to_string(info.param.selected) + "Drives" +
                                    std::to_string(info.param.expected);
                         });

TEST(VehicleTestSceneTest, HasARampAFifteenDegreeSlopeAndConesAndTheKeysWork) {
    ensureGameComponentTypes();
    Engine e;
    std::string error;
    ASSERT_TRUE(e.scenes().loadSceneNow("VehicleTest", &error)) << error;
    ASSERT_NE(e.find("Ramp"), nullptr);
    GameObject* slope = e.find("Slope15");
    ASSERT_NE(slope, nullptr);
    // A tilt of -15 may read as 345, so the angle is measured as a difference from 0 and its sign
    // dropped.
    EXPECT_NEAR(std::fabs(deltaAngle(0, slope->transform().eulerAngles().x)), 15.0f, 0.01f);
    GameObject* cones = e.find("Cones");
    ASSERT_NE(cones, nullptr);
    EXPECT_GE(cones->children().size(), 10u);

    auto* spawner = e.findObjectOfType<VehicleTestSpawner>();
    // Set before the first frame runs, so the spawner starts on car 2 and the N key has a known
    // number to advance from.
    spawner->carNumber = 2;
    e.runFrames(2, 0.02);
    ASSERT_EQ(spawner->currentCar(), 2);
    InputSystem& in = InputSystem::of(e);
    in.injectKey("N", true);
    // The key stays down for two frames, yet the car must go from 2 to 3 and not to 4: one press
    // counts once.
    e.runFrames(2, 0.02);
    in.injectKey("N", false);
    e.runFrames(2, 0.02);
    EXPECT_EQ(spawner->currentCar(), 3);
    std::vector<VehicleController*> cars;
    e.findObjectsOfType(cars);
    EXPECT_EQ(cars.size(), 1u) << "the old car is gone";

    // Drive off, then R puts the car back at the start.
    in.injectKey("Up", true);
    // 3 seconds in steps of 0.02 is 150 frames, time enough to get more than 10 units away.
    // Without that distance, the check after R would also pass for a car that never moved.
    e.runFor(3, 0.02);
    in.injectKey("Up", false);
    Vector3 start = e.find("Spawn")->transform().position();
    ASSERT_GT(Vector3::distance(spawner->car()->transform().position(), start), 10.0f);
    in.injectKey("R", true);
    e.runFrames(2, 0.02);
    in.injectKey("R", false);
    EXPECT_LT(Vector3::distance(spawner->car()->transform().position(), start), 1.0f);
}

}  // namespace
}  // namespace rw::test
