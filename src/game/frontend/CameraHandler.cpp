/*
 * Steps through the row of display cars by moving its own object to the camera position of the
 * chosen one. NextCar and PrevCar lock the buttons, change mi_carIndex and start CamMoveToNext,
 * which waits and calls CameraChangePosition; the end of that tween runs PanningComplete and so
 * ActivateChangeGroup, which unlocks. onStart joins the same path at CameraChangePosition, without
 * the wait. Car numbers start at 1, while the vectors and the screen controller's car methods take
 * the number minus 1.
 */
#include "game/frontend/CameraHandler.h"

#include "game/frontend/CarSelectionUIHandler.h"
#include "game/state/Progress.h"
#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/Tween.h"

CameraHandler* CameraHandler::staticscript = nullptr;

void CameraHandler::onEnable() {
    if (!staticscript) staticscript = this;
}

void CameraHandler::onDisable() {
    // A second instance that never registered must not clear the first one's pointer.
    if (staticscript == this) staticscript = nullptr;
}

void CameraHandler::onDestroy() {
    if (staticscript == this) staticscript = nullptr;
}

void CameraHandler::onStart() {
    // BuyVehicle stores this as a car number from 1, so it needs no shift here.
    mi_carIndex = Progress::store(engine()).GetInt(StaticVariables::latestCarUnlock);
    // Absent (the menu never wrote its first-run values) or out of the row: start on car 1.
    if (mi_carIndex < 1 || mi_carIndex > static_cast<int>(mt_vehicleArray.size())) mi_carIndex = 1;
    CameraChangePosition(mi_carIndex);
}

void CameraHandler::lockButtons() {
    // ActivateChangeGroup undoes both steps on arrival.
    StaticVariables::enum_MenuState = e_MenuState::None;
    if (mg_btnChangeGroup) mg_btnChangeGroup->setActive(false);
}

void CameraHandler::NextCar() {
    lockButtons();
    // Wraps at the end of the row: with 15 cars, 14 becomes 15 and 15 becomes 1.
    if (mi_carIndex < static_cast<int>(mt_vehicleArray.size()))
        ++mi_carIndex;
    else
        mi_carIndex = 1;
    StartSequence("CamMoveToNext", CamMoveToNext(0.1f));
}

void CameraHandler::PrevCar() {
    lockButtons();
    if (mi_carIndex < 2)
        mi_carIndex = 15;
    else
        --mi_carIndex;
    StartSequence("CamMoveToNext", CamMoveToNext(0.1f));
    // The buttons show the new car's state while the camera is still on its way.
    if (CarSelectionUIHandler* ui = CarSelectionUIHandler::staticscript) ui->CarUnlockCheck(mi_carIndex - 1);
}

rw::TimedSequence CameraHandler::CamMoveToNext(float _delay) {
    co_await rw::Wait(_delay);
    // The index is read after the wait, so the glide goes to the car chosen by then.
    CameraChangePosition(mi_carIndex);
}

void CameraHandler::CameraChangePosition(int _vehicle) {
    const int i = _vehicle - 1;
    // Both lists are checked because the car and its camera position are read with the same index.
    if (i < 0 || i >= static_cast<int>(mv_camPosiArray.size()) ||
        i >= static_cast<int>(mt_vehicleArray.size())) {
        logError(fmt::format("CameraChangePosition({}): no display car or camera position for that car",
                             _vehicle));
        return;
    }
    rw::Transform* car = mt_vehicleArray[i];
    rw::Tween::moveTo(
        &gameObject(), mv_camPosiArray[i],
        {.time = 0.5f, .ease = rw::Ease::InOutSine, .onCompleteFn = [this, car] { PanningComplete(car); }});
}

void CameraHandler::PanningComplete(rw::Transform* /*car*/) {
    ActivateChangeGroup();
}

void CameraHandler::ActivateChangeGroup() {
    if (mg_btnChangeGroup) mg_btnChangeGroup->setActive(true);
    StaticVariables::enum_MenuState = e_MenuState::CarSelection;
    CarSelectionUIHandler* ui = CarSelectionUIHandler::staticscript;
    if (!ui) return;
    const int n = mi_carIndex;
    ui->CarCost(n - 1);
    const CarSelectionUIHandler::BarFills bars = CarSelectionUIHandler::barFills(n);
    // The names must match the ops CarSelectionUIHandler registers, since its tween calls them by
    // name.
    ui->BarInfo("SpeedBar", bars.speed);
    ui->BarInfo("BrakeBar", bars.brake);
    ui->BarInfo("HandleBar", bars.handling);
}

RW_COMPONENT(CameraHandler) {
    r.field("mt_vehicleArray", &CameraHandler::mt_vehicleArray)
        .field("mv_camPosiArray", &CameraHandler::mv_camPosiArray)
        .field("mg_btnChangeGroup", &CameraHandler::mg_btnChangeGroup)
        .field("mi_carIndex", &CameraHandler::mi_carIndex)
        .op("NextCar", &CameraHandler::NextCar)
        .op("PrevCar", &CameraHandler::PrevCar)
        .op("ActivateChangeGroup", &CameraHandler::ActivateChangeGroup);
}
