// The vehicle data: the text stands in for vehicles/cars.json beside the real prefabs; a player
// car is made from it and driven for a few physics steps.
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "platform/core/Engine.h"
#include "platform/vehicle/VehicleController.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rw::fuzz::silenceLog();
    namespace fs = std::filesystem;
    static const fs::path assets = [] {
        fs::path dir = fs::path(rw::fuzz::scratchDir()) / "assets";
        fs::create_directories(dir / "vehicles");
        for (const char* folder : {"prefabs", "scenes"})
            fs::create_directory_symlink(fs::path(RAMPWAY_ASSETS_DIR) / folder, dir / folder);
        return dir;
    }();
    {
        std::ofstream out(assets / "vehicles" / "cars.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    rw::EngineConfig config;
    config.assetsDir = assets.string();
    rw::Engine engine(config);
    if (rw::GameObject* car = engine.resources().instantiate("PlayerCar_1")) {
        rw::DriverInput input;
        input.throttle = 1;
        input.steer = 0.5f;
        if (auto* controller = car->getComponent<rw::VehicleController>()) controller->setTouchInput(input);
        engine.runFrames(10);
    }
    return 0;
}
