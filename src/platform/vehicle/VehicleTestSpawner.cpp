/*
 * Runs a driving test with one car at a time. At the start it picks a car number and spawns that
 * car; each frame it handles the keys and then updates the stopwatch and top speed, which the
 * overlay prints. The car is held by a weak pointer, so everything reaches it through car(), which
 * gives null once it is gone. Spawning and resetting both clear the measurements.
 */
#include "platform/vehicle/VehicleTestSpawner.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/ImmediateGui.h"
#include "platform/vehicle/CarCameraRig.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"

namespace rw {

RW_COMPONENT(VehicleTestSpawner) {
    r.field("carNumber", &VehicleTestSpawner::carNumber)
        .field("spawnPoint", &VehicleTestSpawner::spawnPoint)
        .field("overlay", &VehicleTestSpawner::overlay)
        .op("SpawnCar", &VehicleTestSpawner::SpawnCar)
        .op("ResetCar", &VehicleTestSpawner::ResetCar);
}

namespace {
constexpr int kCars = 15;
}

// Looks the record up by name at run time, so this code needs no header for it. A missing record,
// a missing field or a value that is not an integer gives 0.
int VehicleTestSpawner::selectedCarFromRecord() {
    const TypeInfo* record = Registry::find("StaticVariables");
    const FieldInfo* field = record && record->isRecord ? record->findField("sv_iselectedCar") : nullptr;
    if (!field) return 0;
    // The null instance fits a field that belongs to the record as a whole, not to one object.
    DataValue v = field->write(nullptr);
    return v.isInt() ? static_cast<int>(v.asInt()) : 0;
}

GameObject* VehicleTestSpawner::car() const {
    auto c = m_spawned.lock();
    return c && !c->isDestroyed() ? c.get() : nullptr;
}

void VehicleTestSpawner::onStart() {
    int n = carNumber > 0 ? carNumber : selectedCarFromRecord();
    if (n < 1 || n > kCars) {
        // 0 means that no car was chosen, so it falls back to car 1 without an error.
        if (n != 0) logError("car " + std::to_string(n) + " is not one of 1–15; driving car 1");
        n = 1;
    }
    SpawnCar(n);
}

void VehicleTestSpawner::SpawnCar(int number) {
    // Numbers from scripts are clamped, not refused: 20 spawns car 15.
    number = std::clamp(number, 1, kCars);
    if (GameObject* old = car()) engine().destroy(old);
    const Transform& at = spawnPoint ? *spawnPoint : transform();
    GameObject* spawned =
        engine().resources().instantiate("PlayerCar_" + std::to_string(number), at.position(), at.rotation());
    m_car = number;
    m_spawned = spawned ? spawned->shared_from_this() : std::weak_ptr<GameObject>();
    // -1 marks a stopwatch that is not running and a time not yet measured. Both are cleared
    // before the early return, so a failed spawn shows no old figures.
    m_launchTime = -1;
    m_zeroToSixty = -1;
    m_topSpeed = 0;
    if (!spawned) return;
    if (auto* rig = engine().findObjectOfType<CarCameraRig>()) rig->SetTargetCar(spawned);
    logInfo("driving PlayerCar_" + std::to_string(number));
}

void VehicleTestSpawner::ResetCar() {
    GameObject* c = car();
    if (!c) return;
    const Transform& at = spawnPoint ? *spawnPoint : transform();
    // The controller does its own reset, rotation included; an object without one is only moved.
    if (auto* controller = c->getComponent<VehicleController>())
        controller->ResetAt(at.position(), at.rotation());
    else
        c->transform().setPosition(at.position());
    m_launchTime = -1;
    m_zeroToSixty = -1;
    m_topSpeed = 0;
}

void VehicleTestSpawner::onFrame() {
    InputSystem& input = InputSystem::of(engine());
    if (input.getKeyDown("R")) ResetCar();
    // Wraps upwards: 14 gives 15, and 15 gives 1.
    if (input.getKeyDown("N")) SpawnCar(m_car % kCars + 1);
    // Adding 13 is stepping back two in a ring of 15, and the + 1 returns to numbering from 1: car
    // 1 gives 15, car 15 gives 14.
    if (input.getKeyDown("B")) SpawnCar((m_car + kCars - 2) % kCars + 1);
    if (input.getKeyDown("T")) {
        auto& settings = VehicleSettings::load(engine());
        // The 4 is the number of control styles and must change with the enum; Keyboard wraps to
        // TouchButtons.
        settings.controlType =
            static_cast<VehicleControlType>((static_cast<int>(settings.controlType) + 1) % 4);
        logInfo("control style " +
                std::string(EnumNames<VehicleControlType>::get()[static_cast<size_t>(settings.controlType)]));
    }
    // The 0–60 km/h stopwatch: starts when the car pulls away from rest.
    GameObject* c = car();
    auto* controller = c ? c->getComponent<VehicleController>() : nullptr;
    if (!controller) return;
    float kmh = controller->speedKmh();
    float now = engine().time().time();
    // Stopping cancels a run, so the next start is timed afresh. Rolling without at least half gas
    // does not start the watch.
    if (std::fabs(kmh) < 0.5f)
        m_launchTime = -1;
    else if (m_launchTime < 0 && kmh > 0.5f && controller->throttleInput() > 0.5f)
        m_launchTime = now;
    // Only the first run to reach 60 is kept, until a reset or a new car clears it.
    if (m_launchTime >= 0 && m_zeroToSixty < 0 && kmh >= 60) m_zeroToSixty = now - m_launchTime;
    m_topSpeed = std::max(m_topSpeed, kmh);
}

void VehicleTestSpawner::onImmediateGui() {
    if (!overlay) return;
    GameObject* c = car();
    auto* controller = c ? c->getComponent<VehicleController>() : nullptr;
    if (!controller) return;
    char line[160];
    std::snprintf(line, sizeof line, "Car %d   %3.0f km/h   gear %s   %4.0f rpm", m_car,
                  std::fabs(controller->speedKmh()),
                  controller->gear() < 0 ? "R" : std::to_string(controller->gear()).c_str(),
                  controller->engineRpm());
    Gui::Box({10, 10, 430, 34}, line);
    std::snprintf(line, sizeof line, "0-60: %s   top %3.0f km/h   damage %2.0f%%",
                  m_zeroToSixty > 0 ? (std::to_string(m_zeroToSixty).substr(0, 4) + " s").c_str() : "-",
                  m_topSpeed, controller->damage() * 100);
    Gui::Box({10, 48, 430, 34}, line);
    Gui::Box({10, 86, 430, 34}, "R reset   N/B next/previous car   T control style");
}

}  // namespace rw
