/*
 * A toggle takes clicks, data operations and group orders as changes of isOn, then shows the
 * result and tells its bindings and listeners. Outside changes go through setIsOn, which applies
 * the group's rule and has the group switch the others off through setFromGroup. Toggle and group
 * point at each other with plain pointers, so joining, leaving and destruction on either side must
 * keep m_registeredIn and m_toggles in step.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ToggleGroup.h"

namespace rw {

RW_COMPONENT(Toggle) {
    r.field("isOn", &Toggle::isOn);
    r.field("interactable", &Toggle::interactable);
    r.field("group", &Toggle::group);
    r.field("graphic", &Toggle::graphic);
    r.field("targetGraphic", &Toggle::targetGraphic);
    r.field("normalColor", &Toggle::normalColor);
    r.field("pressedColor", &Toggle::pressedColor);
    r.field("disabledColor", &Toggle::disabledColor);
    r.field("onValueChanged", &Toggle::onValueChanged);
    r.op("Flip", &Toggle::Flip);
    r.op("SetIsOn", static_cast<void (Toggle::*)(bool)>(&Toggle::setIsOnFromData));
}

// Runs again in every late frame, so a direct write to isOn or interactable still reaches the
// screen, though without notification.
void Toggle::showState() {
    if (graphic && graphic->activeSelf() != isOn) graphic->setActive(isOn);
    if (!targetGraphic) targetGraphic = getComponent<Graphic>();
    if (targetGraphic)
        targetGraphic->setTint(!interactable ? disabledColor : m_pressCount > 0 ? pressedColor : normalColor);
}

void Toggle::setIsOn(bool on, bool notify) {
    if (m_registeredIn && !on && isOn && !m_registeredIn->allowSwitchOff &&
        m_registeredIn->activeToggle() == this) {
        // The last toggle on in a strict group stays on.
        return;
    }
    if (on == isOn) {
        showState();
        return;
    }
    // Set before the group is told, because switching the others off runs their callbacks, and
    // these then already find this toggle on. They run even when notify is false here.
    isOn = on;
    if (on && m_registeredIn) m_registeredIn->turnedOn(*this);
    showState();
    if (notify) {
        invokeAll(onValueChanged, OpArg(isOn));
        // Copied because a listener may add another, which could reallocate the vector being
        // walked.
        auto listeners = m_listeners;
        for (auto& l : listeners) l(isOn);
    }
}

void Toggle::setIsOnFromData(bool on) {
    setIsOn(on, true);
}

// Skips the strict-group check of setIsOn: with A first in the group and B just turned on,
// activeToggle() still gives A, and A would refuse to go off.
void Toggle::setFromGroup(bool on) {
    if (on == isOn) return;
    isOn = on;
    showState();
    invokeAll(onValueChanged, OpArg(isOn));
    auto listeners = m_listeners;
    for (auto& l : listeners) l(isOn);
}

void Toggle::Flip() {
    if (!interactable || !isActiveAndEnabled()) return;
    setIsOn(!isOn);
}

void Toggle::onEnable() {
    if (group) {
        m_registeredIn = group;
        group->add(*this);
    }
    showState();
}

void Toggle::onDisable() {
    m_pressCount = 0;
    if (m_registeredIn) m_registeredIn->remove(*this);
    m_registeredIn = nullptr;
}

void Toggle::onDestroy() {
    if (m_registeredIn) m_registeredIn->remove(*this);
    m_registeredIn = nullptr;
}

void Toggle::onLateFrame() {
    if (group != m_registeredIn) {
        // The group was changed in code.
        if (m_registeredIn) m_registeredIn->remove(*this);
        m_registeredIn = group;
        if (group) group->add(*this);
    }
    showState();
}

void Toggle::onPointerDown(const PointerEvent&) {
    ++m_pressCount;
    showState();
}

void Toggle::onPointerUp(const PointerEvent&) {
    // Two pointers down count 2, and one release leaves 1, still pressed. The guard covers a
    // release whose press onDisable has already cleared.
    if (m_pressCount > 0) --m_pressCount;
    showState();
}

void Toggle::onPointerClick(const PointerEvent&) {
    Flip();
}

// ---- ToggleGroup -------------------------------------------------------------------------------

RW_COMPONENT(ToggleGroup) {
    r.field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

void ToggleGroup::add(Toggle& t) {
    if (std::find(m_toggles.begin(), m_toggles.end(), &t) == m_toggles.end()) m_toggles.push_back(&t);
    // A toggle joining while on wins: if A, B and C join in that order, all on, only C stays on.
    if (t.isOn) turnedOn(t);
}

void ToggleGroup::remove(Toggle& t) {
    std::erase(m_toggles, &t);
}

void ToggleGroup::turnedOn(Toggle& on) {
    for (Toggle* t : std::vector<Toggle*>(m_toggles))
        if (t != &on && t->isOn) t->setFromGroup(false);
}

bool ToggleGroup::anyTogglesOn() const {
    return std::any_of(m_toggles.begin(), m_toggles.end(), [](Toggle* t) { return t->isOn; });
}

Toggle* ToggleGroup::activeToggle() const {
    for (Toggle* t : m_toggles)
        if (t->isOn) return t;
    return nullptr;
}

void ToggleGroup::setAllTogglesOff() {
    for (Toggle* t : std::vector<Toggle*>(m_toggles)) t->setFromGroup(false);
}

void ToggleGroup::ensureValid() {
    if (!allowSwitchOff && !anyTogglesOn() && !m_toggles.empty()) m_toggles.front()->setFromGroup(true);
}

void ToggleGroup::onStart() {
    ensureValid();
}

void ToggleGroup::onDestroy() {
    // Clears the back pointers so that no toggle calls into the destroyed group from onLateFrame
    // or onDisable.
    for (Toggle* t : m_toggles) {
        t->m_registeredIn = nullptr;
        if (t->group == this) t->group = nullptr;
    }
    m_toggles.clear();
}

}  // namespace rw
