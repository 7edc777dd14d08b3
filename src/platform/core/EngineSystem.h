#pragma once
// A facility owned by one Engine (the physics world, the tween runner, the renderer, audio …).
// The engine calls these at fixed points of its frame; see Engine::frame for the order.

namespace rw {

class Engine;

/// The order of the systems within every phase: a system runs before those listed after it.
/// Systems not listed take `Default` and keep their order of creation among themselves.
enum class SystemOrder {
    InputScript,  // a script's taps and keys are injected before the input system reads them
    Input,        // devices, touches and keys, for everything after it in the frame
    Ui,           // screen widgets, after the input system and before everything else
    Default,      // the physics world, tweens, audio, services …
    Render,       // after every other system's render phase, so overlay owners can prepare first
};

class EngineSystem {
public:
    explicit EngineSystem(Engine& engine) : m_engine(engine) {}
    virtual ~EngineSystem() = default;
    EngineSystem(const EngineSystem&) = delete;
    EngineSystem& operator=(const EngineSystem&) = delete;

    Engine& engine() const { return m_engine; }

    /// This system's place within each phase.
    virtual SystemOrder order() const { return SystemOrder::Default; }
    /// Start of the frame: poll devices, update input state.
    virtual void onInputPhase() {}
    /// One fixed step, after the components' onPhysicsStep (the physics world steps and reports contacts).
    virtual void onPhysicsWorldStep(double /*step*/) {}
    /// After every physics step of the frame (interpolate poses for drawing).
    virtual void onAfterPhysics(double /*alpha*/) {}
    /// After timed sequences, before onLateFrame.
    virtual void onTweenPhase() {}
    /// After onLateFrame: draw the frame (and the immediate-mode overlay).
    virtual void onRenderPhase() {}
    /// After the render phase and end-of-frame sequences, before deferred destruction.
    virtual void onEndOfFrame() {}
    /// The active scene's objects have just been destroyed by a scene load.
    virtual void onSceneUnloaded() {}
    /// A new scene has been built and activated.
    virtual void onSceneLoaded() {}

private:
    Engine& m_engine;
};

}  // namespace rw
