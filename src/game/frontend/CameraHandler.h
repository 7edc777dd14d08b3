#pragma once
// The car carousel of the showroom: which display car is in view, the camera's 0.5 s glide to it
// (easeInOutSine), and the arrival step that shows the buttons again, unlocks them and hands the car
// to the screen controller (price and bars). While the camera moves the menu state is None, so the
// router ignores every button.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TimedSequence.h"
#include "platform/math/Vector.h"

namespace rw {
class Transform;
}

class CameraHandler : public rw::Component {
public:
    /// The registered carousel: set on enable when empty, cleared on disable.
    static CameraHandler* staticscript;

    std::vector<rw::Transform*> mt_vehicleArray;  ///< the display cars, car 1 first (15)
    std::vector<rw::Vector3> mv_camPosiArray;     ///< camera position (world) for each car, car 1 first (15)
    rw::GameObject* mg_btnChangeGroup = nullptr;  ///< the car page's buttons, hidden while the camera moves
    int mi_carIndex = 1;                          ///< the car in view, 1 to 15

    void onEnable() override;
    void onStart() override;
    void onDisable() override;
    void onDestroy() override;

    void NextCar();
    void PrevCar();
    /// Waits `_delay` s, then glides to the car in view.
    rw::TimedSequence CamMoveToNext(float _delay);
    void CameraChangePosition(int _vehicle);
    void PanningComplete(rw::Transform* car);
    /// The arrival step: buttons shown and unlocked, price and bars of the car in view.
    void ActivateChangeGroup();
    int CarSelected() const { return mi_carIndex; }

private:
    void lockButtons();
};
