/*
 * Gives other code one static handle to the car's manager and switches the player's control
 * through the canControl flag of the vehicle controller. The first manager enabled holds the
 * handle until it is disabled; another enabled meanwhile does not take it over.
 */
#include "game/levelplay/PlayerManager.h"

#include "game/levelplay/CollisionTriggerHandler.h"
#include "platform/core/GameObject.h"
#include "platform/vehicle/VehicleController.h"

PlayerManager* PlayerManager::staticscript = nullptr;

void PlayerManager::onEnable() {
    if (!staticscript) staticscript = this;
}

void PlayerManager::onDisable() {
    if (staticscript == this) staticscript = nullptr;
}

void PlayerManager::onStart() {
    script_carController = getComponent<rw::VehicleController>();
    script_coltrig = getComponent<CollisionTriggerHandler>();
}

void PlayerManager::StopCar() {
    // Looked up here too, so a call arriving before onStart still takes effect; without a
    // controller nothing happens.
    if (!script_carController) script_carController = getComponent<rw::VehicleController>();
    if (script_carController) script_carController->canControl = false;
}

void PlayerManager::StartCar() {
    if (!script_carController) script_carController = getComponent<rw::VehicleController>();
    if (script_carController) script_carController->canControl = true;
}

RW_COMPONENT(PlayerManager) {
    r.field("script_coltrig", &PlayerManager::script_coltrig)
        .field("script_carController", &PlayerManager::script_carController)
        .op("StopCar", &PlayerManager::StopCar)
        .op("StartCar", &PlayerManager::StartCar);
}
