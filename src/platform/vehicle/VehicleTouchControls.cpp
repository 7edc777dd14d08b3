/*
 * Feeds the on-screen driving controls to the player's car. The settings decide the style,
 * applyStyle shows the matching groups, currentInput reads the widgets into a DriverInput, and
 * push hands that to the car found by resolveTarget. This runs each frame, and also when the style
 * or a control changes. The car found is remembered weakly, so that its touch input can be cleared
 * when another takes over or the controls are disabled.
 */
#include "platform/vehicle/VehicleTouchControls.h"

#include "platform/core/Engine.h"
#include "platform/vehicle/CarCameraRig.h"
#include "platform/vehicle/TiltInput.h"
#include "platform/vehicle/TouchPedal.h"
#include "platform/vehicle/TouchSteeringWheel.h"
#include "platform/vehicle/VehicleController.h"

namespace rw {

RW_COMPONENT(VehicleTouchControls) {
    r.field("gasPedal", &VehicleTouchControls::gasPedal)
        .field("brakePedal", &VehicleTouchControls::brakePedal)
        .field("leftPedal", &VehicleTouchControls::leftPedal)
        .field("rightPedal", &VehicleTouchControls::rightPedal)
        .field("handbrake", &VehicleTouchControls::handbrake)
        .field("steeringWheel", &VehicleTouchControls::steeringWheel)
        .field("pedalGroup", &VehicleTouchControls::pedalGroup)
        .field("steerButtonGroup", &VehicleTouchControls::steerButtonGroup)
        .field("steeringWheelGroup", &VehicleTouchControls::steeringWheelGroup)
        .field("tiltGroup", &VehicleTouchControls::tiltGroup)
        .field("target", &VehicleTouchControls::target)
        .field("settingsName", &VehicleTouchControls::settingsName)
        .field("tiltFullLock", &VehicleTouchControls::tiltFullLock);
}

namespace {
constexpr uint64_t kSearchEveryFrames = 30;
// A pedal in a hidden group counts as released, even if it was pressed when the group was switched
// off.
bool held(const TouchPedal* p) {
    return p && p->isActiveAndEnabled() && p->isPressed();
}
}  // namespace

void VehicleTouchControls::onEnable() {
    // Forces applyStyle to set the groups again, even when the style is the one shown before.
    m_styleApplied = false;
    applyStyle(VehicleSettings::load(engine(), settingsName).effectiveControlType(engine()));
}

void VehicleTouchControls::applyStyle(VehicleControlType style) {
    // Called every frame, so an unchanged style must return here before it touches the groups or
    // pushes.
    if (m_styleApplied && style == m_shown) return;
    m_shown = style;
    m_styleApplied = true;
    bool touch = style != VehicleControlType::Keyboard;
    if (pedalGroup) pedalGroup->setActive(touch);
    if (steerButtonGroup) steerButtonGroup->setActive(style == VehicleControlType::TouchButtons);
    if (steeringWheelGroup) steeringWheelGroup->setActive(style == VehicleControlType::SteeringWheel);
    if (tiltGroup) tiltGroup->setActive(style == VehicleControlType::Tilt);
    // The car gets input read under the new style at once, so nothing from the old style lingers
    // until the next push.
    push();
}

DriverInput VehicleTouchControls::currentInput() const {
    DriverInput in;
    if (m_shown == VehicleControlType::Keyboard) return in;
    in.throttle = held(gasPedal) ? 1.0f : 0.0f;
    in.brake = held(brakePedal) ? 1.0f : 0.0f;
    in.handbrake = held(handbrake) ? 1.0f : 0.0f;
    switch (m_shown) {
        case VehicleControlType::TouchButtons:
            // Pressing both buttons cancels out to 0; right alone is 1 and left alone is -1.
            in.steer = (held(rightPedal) ? 1.0f : 0.0f) - (held(leftPedal) ? 1.0f : 0.0f);
            break;
        case VehicleControlType::SteeringWheel:
            if (steeringWheel && steeringWheel->isActiveAndEnabled()) {
                in.steer = steeringWheel->value();
                // Marks the value as a position and not an on/off button press.
                in.steerIsAnalog = true;
            }
            break;
        case VehicleControlType::Tilt:
            in.steer = TiltInput::of(engine()).steer(tiltFullLock);
            in.steerIsAnalog = true;
            break;
        case VehicleControlType::Keyboard:
            break;
    }
    return in;
}

VehicleController* VehicleTouchControls::resolveTarget() {
    // An assigned target skips the search and is not stored in m_target, which is why onDisable
    // handles the two separately.
    if (target) return target;
    // The car in use is looked for again now and then (another may have been spawned or
    // targeted); while there is none, every time.
    uint64_t frame = engine().time().frameCount();
    auto* current = static_cast<VehicleController*>(m_target.lock().get());
    bool valid = current && !current->isDestroyed();
    // A known car is kept for up to 30 frames between searches, which limits how often all
    // components are scanned.
    if (valid && frame - m_lastSearchFrame < kSearchEveryFrames) return current;
    m_lastSearchFrame = frame;
    VehicleController* found = nullptr;
    // The car the camera follows comes first, whatever its tag; the scan below runs only if that
    // gives no controller.
    if (auto* rig = engine().findObjectOfType<CarCameraRig>())
        if (GameObject* car = rig->targetCar()) found = car->getComponent<VehicleController>();
    if (!found)
        for (Component* c : engine().allComponents()) {
            // The scan takes the first active controller that accepts player input and whose
            // object is tagged Player.
            auto* car = dynamic_cast<VehicleController*>(c);
            if (car && !car->isDestroyed() && car->isActiveAndEnabled() && car->playerInput &&
                car->gameObject().compareTag("Player")) {
                found = car;
                break;
            }
        }
    // From here on push writes only to the new car, so the old one has to be cleared now.
    if (valid && current != found) current->clearTouchInput();
    m_target = found ? found->shared_from_this() : std::weak_ptr<Component>();
    return found;
}

VehicleController* VehicleTouchControls::currentTarget() {
    return resolveTarget();
}

void VehicleTouchControls::push() {
    VehicleController* car = resolveTarget();
    // While the controls are inactive a neutral input is sent, so a late call cannot press a
    // pedal.
    DriverInput in = isActiveAndEnabled() ? currentInput() : DriverInput{};
    m_lastPushed = in;
    if (car) car->setTouchInput(in);
}

// Passes a change on at once instead of waiting for the next onFrame.
void VehicleTouchControls::controlsChanged() {
    push();
}

void VehicleTouchControls::onFrame() {
    // The settings are read every frame, so a style changed elsewhere, or tilt becoming
    // unavailable, takes effect without a notification.
    applyStyle(VehicleSettings::load(engine(), settingsName).effectiveControlType(engine()));
    push();
}

void VehicleTouchControls::onDisable() {
    // Uses the remembered car and not resolveTarget, which could search and pick a new car while
    // shutting down.
    if (auto* car = static_cast<VehicleController*>(m_target.lock().get()); car && !car->isDestroyed())
        car->clearTouchInput();
    if (target && !target->isDestroyed()) target->clearTouchInput();
}

}  // namespace rw
