#pragma once
// The physics world of an engine (one per Engine, made on first use by engine.system<PhysicsWorld>()).
// Each fixed step (0.02 s) it takes in what game code changed (new, removed or switched
// colliders and bodies, moved transforms, changed fields), applies the forces added since the last
// step and the wheels' suspension and tyre forces, steps the simulation, writes the bodies' poses
// back to their transforms and then delivers, through the engine's safe call:
//   - onTriggerLeave / onTriggerEnter for every (trigger, other collider) pair whose real shape
//     overlap ended or began (at least one side moving with a Rigidbody), once per collider pair;
//   - onCollisionEnter for solid contacts that began (at least one side dynamic).
// Each event goes to the components on both colliders' objects and on each side's Rigidbody
// object when that is a parent. Receivers are the components of active objects, enabled or not.
// A collider switched off, deactivated or destroyed sends its leave events on the next step.
// Everything done inside the callbacks (destroy, deactivate, add bodies, load a scene) is safe:
// the world takes changes in at the start of the next step.
//
// Same scene, same inputs: the same trajectories, run after run.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector.h"

namespace rw {

class Collider;
class Rigidbody;
class ConfigurableJoint;
class WheelCollider;

namespace detail {
struct WorldImpl;
}

struct RaycastHit {
    Vector3 point, normal;
    /// Distance from the ray's origin to the hit (for a sphere cast: travel of the sphere's centre).
    float distance = 0;
    Collider* collider = nullptr;
    /// The collider's Rigidbody, or nullptr when it is static.
    Rigidbody* rigidbody() const;
};

struct DebugLine {
    Vector3 from, to;
    Color color;
};

class PhysicsWorld : public EngineSystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    void onPhysicsWorldStep(double step) override;
    void onAfterPhysics(double alpha) override;
    void onSceneUnloaded() override;

    /// Gravity acceleration, metres per second²; default (0, −9.81, 0).
    Vector3 gravity() const;
    void setGravity(const Vector3& g);

    /// Whether colliders on layers a and b meet (contacts, triggers and wheel casts); default all.
    void setLayerCollision(int a, int b, bool collide);
    bool layerCollision(int a, int b) const;

    /// The nearest collider along the ray within maxDistance whose object's layer is in
    /// layerMask; triggers only when hitTriggers.
    bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit, uint32_t layerMask = 0xFFFFFFFF,
                 bool hitTriggers = false);
    /// Every collider along the ray, nearest first (one hit per collider).
    int raycastAll(const Ray& ray, float maxDistance, std::vector<RaycastHit>& hits,
                   uint32_t layerMask = 0xFFFFFFFF, bool hitTriggers = false);
    /// The first collider a sphere of `radius` meets when swept along the ray.
    bool sphereCast(const Ray& ray, float radius, float maxDistance, RaycastHit& hit,
                    uint32_t layerMask = 0xFFFFFFFF, bool hitTriggers = false);
    /// The colliders whose shapes overlap a sphere (each once).
    int overlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out,
                      uint32_t layerMask = 0xFFFFFFFF, bool hitTriggers = false);

    /// Takes in transform and field changes now (queries and steps do it themselves for added
    /// and removed components; moved transforms are taken in at each step or by this call).
    void syncTransforms();

    /// When on, debugLines() holds the outlines of every collider (static grey, dynamic green,
    /// kinematic blue, sleeping dark green, triggers yellow) and the wheels' casts (cyan, red in
    /// the air), rebuilt after each step.
    void setDebugDrawEnabled(bool on);
    bool debugDrawEnabled() const;
    const std::vector<DebugLine>& debugLines() const;

    struct Stats {
        int staticColliders = 0, triggers = 0, bodies = 0, joints = 0, wheels = 0;
        int manifolds = 0;
        uint64_t steps = 0;
    };
    Stats stats() const;

    // --- registration by the physics components (internal)
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void addJoint(ConfigurableJoint& j);
    void removeJoint(ConfigurableJoint& j);
    void addWheel(WheelCollider& w);
    void removeWheel(WheelCollider& w);
    detail::WorldImpl& impl() { return *m_impl; }

private:
    std::unique_ptr<detail::WorldImpl> m_impl;
};

}  // namespace rw
