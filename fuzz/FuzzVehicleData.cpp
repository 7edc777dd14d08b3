// The car table's data (vehicles/cars.json): the text is parsed as the table, every car's entry is
// merged with the defaults, and a player car (the PlayerCar_1 prefab with the table's first car
// number) is made from it — the controller applies the entry to itself, the body and the wheels
// and refuses bad values — then driven for a few physics steps. One engine with a ground is kept
// between inputs; each car is destroyed after its steps, so an input costs about a millisecond.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "platform/core/DataValue.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/vehicle/CarTable.h"
#include "platform/vehicle/VehicleController.h"

namespace {

constexpr int kSteps = 6;  // physics steps a car is driven for
constexpr size_t kMostEntries = 32;

struct World {
    rw::Engine engine;
    rw::DataValue carPrefab;  // PlayerCar_1 as shipped

    World() {
        rw::GameObject* ground = engine.createObject("Ground");
        auto* box = ground->addComponent<rw::BoxCollider>();
        box->size = {400, 2, 400};
        box->center = {0, -1, 0};
        std::string error;
        if (const rw::DataValue* prefab = engine.resources().prefabData("PlayerCar_1", error))
            carPrefab = *prefab;
        if (carPrefab.isNull()) __builtin_trap();  // the shipped prefab must load
    }

    /// The car prefab with its controller set to car `number`.
    rw::DataValue carWithNumber(int number) const {
        rw::DataValue car = carPrefab;
        rw::DataValue components = rw::DataValue::array();
        if (const rw::DataValue* list = carPrefab.find("components"))
            for (rw::DataValue c : list->items()) {
                if (const rw::DataValue* type = c.find("type");
                    type && type->asString() == "VehicleController")
                    c.set("carNumber", number);
                components.push(std::move(c));
            }
        car.set("components", std::move(components));
        return car;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rw::fuzz::silenceLog();
    static World& world = *new World();  // kept for the process, like the engine of a running game
    rw::Engine& engine = world.engine;

    std::string_view text(reinterpret_cast<const char*>(data), size);
    rw::DataValue table;
    std::string error;
    if (!rw::DataValue::parseJson(text, table, error)) return 0;
    engine.resources().defineData(rw::CarTable::kPath, std::move(table));

    const std::vector<int> numbers = rw::CarTable::numbers(engine);
    rw::DataValue entry;
    for (size_t i = 0; i < numbers.size() && i < kMostEntries; ++i)
        (void)rw::CarTable::entry(engine, numbers[i], entry, error);
    int number = 0;
    for (int n : numbers)
        if (n > 0) {
            number = n;
            break;
        }
    if (number == 0) return 0;

    engine.resources().definePrefab("FuzzCar", world.carWithNumber(number));
    rw::GameObject* car =
        engine.resources().instantiate("FuzzCar", rw::Vector3{0, 0.3f, 0}, rw::Quaternion{});
    if (!car) return 0;
    if (auto* controller = car->getComponent<rw::VehicleController>()) {
        rw::DriverInput input;
        input.throttle = 1;
        input.steer = 0.5f;
        controller->setTouchInput(input);
    }
    engine.runFrames(kSteps, engine.time().fixedDeltaTime());
    engine.destroyImmediate(car);
    return 0;
}
