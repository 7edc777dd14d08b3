/*
 * Turns a component's requests into engine work. Operations named by text are looked up in the
 * registered type before the engine schedules or runs them; sequence requests and cancellations go
 * straight to the engine with the component as owner. Enabling only records a flag unless the
 * object can react at once, and the live flag decides whether the engine is told.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace rw {

Transform& Component::transform() const {
    return m_object->transform();
}
Engine& Component::engine() const {
    return m_object->engine();
}

std::string_view Component::typeName() const {
    return m_type ? std::string_view(m_type->name) : "Component";
}

void Component::setEnabled(bool on) {
    // A failed component keeps its state for good, so a later enable cannot revive it.
    if (m_enabled == on || m_failed) return;
    m_enabled = on;
    // The new flag is already stored here, but the engine is not told while the object is inactive
    // or still being built.
    if (m_destroyed || !m_object->activeInHierarchy() || m_object->m_building) return;
    if (on && !m_live) engine().componentBecameLive(*this, true);
    if (!on && m_live) engine().componentBecameLive(*this, false);
}

bool Component::isActiveAndEnabled() const {
    return m_enabled && !m_destroyed && !m_failed && m_object->activeInHierarchy();
}

void Component::ScheduleCall(std::string_view operation, float delay) {
    const OpInfo* op = m_type ? m_type->findOp(operation) : nullptr;
    if (!op) {
        logError("ScheduleCall: " + std::string(typeName()) + " has no operation \"" +
                 std::string(operation) + "\"");
        return;
    }
    engine().scheduleCall(*this, *op, delay);
}

void Component::CancelScheduledCall(std::string_view operation) {
    engine().cancelScheduledCalls(*this, operation);
}

bool Component::IsCallScheduled(std::string_view operation) const {
    return engine().isCallScheduled(*this, operation);
}

// An unknown operation returns false silently, while an argument that cannot be converted is also
// logged. True means the call was handed to safeCall, not that the operation succeeded.
bool Component::Invoke(std::string_view operation, const OpArg& arg) {
    const OpInfo* op = m_type ? m_type->findOp(operation) : nullptr;
    if (!op) return false;
    OpArg converted;
    if (!convertArg(arg, op->arg, converted)) {
        logError("operation " + std::string(typeName()) + "." + op->name + " takes " + argKindName(op->arg));
        return false;
    }
    engine().safeCall(*this, op->name.c_str(), [&] { op->invoke(this, converted); });
    return true;
}

void Component::StartSequence(std::string name, TimedSequence sequence) {
    engine().startSequence(*this, std::move(name), std::move(sequence));
}
void Component::StopSequence(std::string_view name) {
    // An empty name reaches the engine as "stop all", which StopAllSequences relies on, so it is
    // ignored here.
    if (!name.empty()) engine().stopSequences(*this, name);
}
void Component::StopAllSequences() {
    engine().stopSequences(*this, {});
}
bool Component::IsSequenceRunning(std::string_view name) const {
    return engine().isSequenceRunning(*this, name);
}

void Component::logInfo(std::string_view text) const {
    Log::writeFor(LogLevel::Info, m_object, text);
}
void Component::logError(std::string_view text) const {
    Log::writeFor(LogLevel::Error, m_object, text);
}

}  // namespace rw
