#pragma once
// On every car: grants or withdraws the player's control of it.

#include "platform/core/Component.h"

namespace rw {
class VehicleController;
}
class CollisionTriggerHandler;

class PlayerManager : public rw::Component {
public:
    static PlayerManager* staticscript;

    CollisionTriggerHandler* script_coltrig = nullptr;
    rw::VehicleController* script_carController = nullptr;

    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    /// Withdraws driving control (the car coasts).
    void StopCar();
    /// Gives driving control back.
    void StartCar();
};
