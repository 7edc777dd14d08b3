#pragma once
// The base of every component. The engine calls the lifecycle hooks:
//   onCreate       once, when the object is first active in the hierarchy
//   onEnable       each time the component becomes enabled and its object active
//   onStart        once, before the component's first frame, after every onCreate of the scene
//   onPhysicsStep  every fixed physics step (0.02 s of game time)   } only while enabled,
//   onFrame        every frame                                      } active and started
//   onLateFrame    every frame, after tweens                        }
//   onTriggerEnter / onTriggerLeave   a trigger contact began / ended (physics)
//   onCollisionEnter                  a solid contact began (physics)
//   onPointerDown / onPointerUp / onPointerDrag / onPointerClick   pointer on this element or collider
//   onImmediateGui  while the immediate-mode overlay is drawn
//   onDisable      each time it stops being enabled and active
//   onDestroy      once, when the component or its object is destroyed

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/core/PointerEvent.h"
#include "platform/core/Registry.h"

namespace rw {

class Engine;
class GameObject;
class Transform;
class Collider;
struct Collision;
class TimedSequence;

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *m_object; }
    Transform& transform() const;
    Engine& engine() const;
    /// The registered type, or nullptr for a type that was not registered.
    const TypeInfo* typeInfo() const { return m_type; }
    std::string_view typeName() const;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool on);
    /// Enabled, with its object active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const;
    bool isDestroyed() const { return m_destroyed; }
    /// Its onCreate, onEnable or onStart threw: disabled for good, never called again.
    bool hasFailed() const { return m_failed; }

    template <class T>
    T* getComponent() const;

    // --- delayed calls: run a registered operation of this component after `delay` seconds of game time.
    void ScheduleCall(std::string_view operation, float delay);
    template <class T>
    void ScheduleCall(void (T::*operation)(), float delay);
    /// Cancels this component's pending calls of `operation` (all of them when empty).
    void CancelScheduledCall(std::string_view operation = {});
    bool IsCallScheduled(std::string_view operation = {}) const;
    /// Runs a registered operation now (with an optional argument); false when unknown.
    bool Invoke(std::string_view operation, const OpArg& arg = {});

    // --- timed sequences (coroutines) owned by this component.
    void StartSequence(std::string name, TimedSequence sequence);
    /// Stops every running sequence of this component with that name.
    void StopSequence(std::string_view name);
    void StopAllSequences();
    bool IsSequenceRunning(std::string_view name) const;

    void logInfo(std::string_view text) const;
    void logError(std::string_view text) const;

    // --- hooks
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onPhysicsStep() {}
    virtual void onFrame() {}
    virtual void onLateFrame() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerLeave(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerDrag(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}
    virtual void onImmediateGui() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    /// Asked (no hook has run yet) of the components of a scene made across frames, once its
    /// objects are made and their references resolved: the inactive object with included content
    /// that this component will switch on as the scene starts, or null. The loader builds that
    /// content while the current screen still shows, and asks again each frame until the scene
    /// activates, so a changed answer builds the other object instead.
    virtual GameObject* includeToBuildAhead() { return nullptr; }

private:
    friend class GameObject;
    friend class Engine;
    friend class SceneBuilder;
    friend class Transform;  // bumps its children before the object is wired up
    GameObject* m_object = nullptr;
    const TypeInfo* m_type = nullptr;
    bool m_enabled = true;
    bool m_created = false;      // onCreate has run
    bool m_live = false;         // onEnable has run without a matching onDisable
    bool m_started = false;      // onStart has run
    bool m_startQueued = false;  // waiting for the start phase
    bool m_destroyed = false;
    bool m_failed = false;  // a set-up hook threw
};

}  // namespace rw

#include "platform/core/GameObject.h"

namespace rw {
template <class T>
T* Component::getComponent() const {
    return m_object->getComponent<T>();
}
template <class T>
void Component::ScheduleCall(void (T::*operation)(), float delay) {
    if (const OpInfo* op = findOpByMember<T>(operation))
        ScheduleCall(op->name, delay);
    else
        logError("ScheduleCall: the operation is not registered");
}
}  // namespace rw
