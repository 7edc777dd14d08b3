#pragma once
// The tuning scene's helper (assets/scenes/VehicleTest.json, `rampway --scene VehicleTest --car N`):
// spawns the car prefab "PlayerCar_N" at the spawn point, gives it to the follow camera and shows
// the car's speed, gear, engine speed and times on the overlay. Keys: R puts the car back at the
// start, N and B change to the next and the previous car, T cycles the control style.
//
// The car number comes from `carNumber`, or, when that is 0, from the shared record
// "StaticVariables" field "sv_iselectedCar" (which the game's start-up sets from --car), read by
// name through the registry; anything outside 1–15 drives car 1.

#include <memory>

#include "platform/core/Component.h"

namespace rw {

class GameObject;
class Transform;

class VehicleTestSpawner : public Component {
public:
    /// Car to spawn, 1–15; 0 reads the selected car of the shared record. Default 0.
    int carNumber = 0;
    /// Where the car starts (this object when empty).
    Transform* spawnPoint = nullptr;
    /// Shows the readout on the immediate-mode overlay. Default true.
    bool overlay = true;

    /// The car number in use and the spawned car.
    int currentCar() const { return m_car; }
    GameObject* car() const;
    /// Replaces the car with car `number` at the spawn point.
    void SpawnCar(int number);
    void ResetCar();
    /// The car number the record asks for (0 when it cannot be read).
    static int selectedCarFromRecord();

    void onStart() override;
    void onFrame() override;
    void onImmediateGui() override;

private:
    int m_car = 1;
    std::weak_ptr<GameObject> m_spawned;
    float m_launchTime = -1;
    float m_zeroToSixty = -1;
    float m_topSpeed = 0;
};

}  // namespace rw
