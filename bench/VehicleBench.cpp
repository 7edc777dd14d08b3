// The vehicle package's cost per frame: whole car prefabs (controller, wheels, damage, engine
// note, skid marks) driving circles on flat ground, one 0.02 s physics step per frame.
// BM_VehicleFrame/1 is the game's case (one player car); /16 shows how it scales.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/VehicleController.h"

using namespace rw;

namespace {

struct Fleet {
    std::unique_ptr<Engine> engine;
    std::vector<VehicleController*> cars;
};

Fleet makeFleet(int count) {
    Fleet f;
    f.engine = std::make_unique<Engine>();
    GameObject* ground = f.engine->createObject("Ground");
    auto* box = ground->addComponent<BoxCollider>();
    box->size = {2000, 2, 2000};
    box->center = {0, -1, 0};
    for (int i = 0; i < count; ++i) {
        int number = i % 15 + 1;
        Vector3 at{static_cast<float>(i % 4) * 60.0f - 90, 0.3f, static_cast<float>(i / 4) * 60.0f - 90};
        GameObject* car =
            f.engine->resources().instantiate("PlayerCar_" + std::to_string(number), at, Quaternion{});
        auto* c = car ? car->getComponent<VehicleController>() : nullptr;
        if (!c) continue;
        c->playerInput = false;
        f.cars.push_back(c);
    }
    f.engine->runFrames(50, 0.02);  // settle
    return f;
}

void drive(Fleet& f) {
    for (VehicleController* c : f.cars) {
        DriverInput in;
        in.throttle = c->speedKmh() < 45 ? 1.0f : 0.0f;
        in.steer = 0.5f;
        c->setTouchInput(in);
    }
}

void BM_VehicleFrame(benchmark::State& state) {
    Fleet f = makeFleet(static_cast<int>(state.range(0)));
    for (int i = 0; i < 150; ++i) {  // up to speed on the circle
        drive(f);
        f.engine->frame(0.02);
    }
    for (auto _ : state) {
        drive(f);
        f.engine->frame(0.02);
    }
    state.counters["cars"] = static_cast<double>(f.cars.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.cars.size()));
}
BENCHMARK(BM_VehicleFrame)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

/// Spawning a car prefab (the level's set-up does it once): building the objects, the body mesh
/// (shared after the first), the wheels and the table's stats.
void BM_SpawnCarPrefab(benchmark::State& state) {
    Engine engine;
    for (auto _ : state) {
        GameObject* car = engine.resources().instantiate("PlayerCar_14");
        benchmark::DoNotOptimize(car);
        state.PauseTiming();
        engine.destroyImmediate(car);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SpawnCarPrefab)->Unit(benchmark::kMicrosecond);

}  // namespace
