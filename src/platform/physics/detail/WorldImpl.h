#pragma once
// Private to the physics folder: the world's records of colliders, bodies, wheels and joints and
// the Bullet objects behind them. Game code never includes this header.

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace rw {
class Engine;
class ConfigurableJoint;
class WheelCollider;
}  // namespace rw

namespace rw::detail {

inline btVector3 toBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion fromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform toBt(const Vector3& p, const Quaternion& q) {
    return btTransform(toBt(q), toBt(p));
}

/// The world pose (position and rotation, no scale) of a transform.
btTransform poseOf(const Transform& t);
/// Writes a world pose to a transform.
void writePose(Transform& t, const btTransform& pose);
/// Whether two poses match within a micrometre-scale tolerance.
bool nearlyEqual(const btTransform& a, const btTransform& b);

struct BodyEntry;
struct ColliderEntry;
struct WheelEntry;
struct JointEntry;

/// The world pose of a collider's shape (its object's pose moved to the collider's centre).
btTransform colliderPose(const ColliderEntry& c);

enum class ObjectKind : uint8_t { StaticSolid, Trigger, Body };

/// The user pointer of every Bullet collision object of the world.
struct ObjectTag {
    ObjectKind kind = ObjectKind::StaticSolid;
    ColliderEntry* collider = nullptr;  // StaticSolid and Trigger
    BodyEntry* body = nullptr;          // Body
};

struct ColliderEntry {
    uint32_t id = 0;
    size_t index = 0;  // in WorldImpl::colliders
    Collider* collider = nullptr;
    GameObject* object = nullptr;
    ShapeParams params;
    bool paramsValid = false;  // params read from the collider at least once
    Vector3 scale = Vector3::one();
    uint64_t seenChange = UINT64_MAX;
    uint64_t preCount = 0;
    BodyEntry* body = nullptr;                           // the owner; nullptr: static
    int childIndex = -1;                                 // in the owner's shape
    btTransform relObject = btTransform::getIdentity();  // pose relative to the owner's object
    btTransform local = btTransform::getIdentity();      // pose relative to the owner's Bullet body frame
    float volume = 0;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btCollisionObject> object_;  // static solids and every trigger
    bool inWorld = false;
    bool shapeDirty = true;
    bool objectDirty = true;  // (re)add the own collision object
    bool warned = false;
    bool queued = false;  // on WorldImpl::toSync
    /// Which of our collider classes it is, for the cheap per-step check of its fields.
    enum class Known : uint8_t { Box, Sphere, Capsule, Other } known = Known::Other;
    ObjectTag tag;
};

struct BodyEntry {
    size_t index = 0;
    Rigidbody* rb = nullptr;
    GameObject* object = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;
    std::vector<ColliderEntry*> solids;          // solid colliders moving with the body
    std::vector<ColliderEntry*> childColliders;  // those in the body's shape, in child order
    std::vector<ColliderEntry*> triggers;
    std::vector<WheelEntry*> wheels;
    bool usesCompound = false;
    bool dirty = true;
    bool inWorld = false;
    bool readd = false;
    uint32_t generation = 0;
    btTransform bodyLocal = btTransform::getIdentity();  // Bullet body frame relative to the object's pose
    btVector3 inertiaPerKg{1, 1, 1};
    // applied settings
    float mass = 1, drag = -1, angularDrag = -1;
    bool useGravity = true, kinematic = false, gravitySet = false;
    uint8_t freeze = 0xFF;
    int layer = 0;
    bool noSleep = false;
    uint64_t seenChange = UINT64_MAX;
    uint64_t preCount = 0;
    int depth = 0;
    btTransform prevPose = btTransform::getIdentity(), curPose = btTransform::getIdentity();
    // a kinematic body moved by game code sweeps to its new pose during the next step
    bool kinematicMove = false;
    btTransform kinematicTarget = btTransform::getIdentity();
    // velocities going into the last step (collision events report the approach)
    btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0}, preCom{0, 0, 0};
    ObjectTag tag;
};

struct WheelEntry {
    size_t index = 0;
    WheelCollider* wheel = nullptr;
    GameObject* object = nullptr;
    BodyEntry* body = nullptr;
    uint32_t bodyGeneration = 0;
    uint64_t seenChange = UINT64_MAX;
    uint64_t preCount = 0;
    btTransform local = btTransform::getIdentity();  // wheel frame in the body's Bullet frame
    bool localValid = false;
    // the cast of this step
    bool hit = false;
    btVector3 hitPoint{0, 0, 0}, hitNormal{0, 1, 0};
    btScalar hitDistance = 0;
    const btCollisionObject* hitObject = nullptr;
    ColliderEntry* hitCollider = nullptr;
    btVector3 castFrom{0, 0, 0}, castTo{0, 0, 0};
};

struct JointEntry {
    size_t index = 0;
    ConfigurableJoint* joint = nullptr;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    BodyEntry* a = nullptr;
    BodyEntry* b = nullptr;
    uint32_t genA = 0, genB = 0;
    Rigidbody* connectedRaw = nullptr;
    std::weak_ptr<Component> connectedWeak;
    Vector3 anchor, axis, secondaryAxis;
    btVector3 linLo{2, 2, 2}, linHi{2, 2, 2}, angLo{2, 2, 2}, angHi{2, 2, 2};
    bool warned = false;
};

/// A wheel's push on its body (and on a dynamic body under it), applied after all wheels are solved.
struct ImpulseAt {
    btVector3 impulse{0, 0, 0};
    btVector3 at{0, 0, 0};
    btRigidBody* other = nullptr;
    bool apply = false;
    // a tyre standing still holds: along (when braked) and across, up to these impulses
    bool holdLong = false, holdLat = false;
    btVector3 forward{0, 0, 1}, side{1, 0, 0};
    float gripLong = 0, gripLat = 0, appliedLong = 0, appliedLat = 0;
};

/// A pair of colliders in contact, keyed by their ids (lower first).
struct PairRec {
    uint64_t key = 0;
    ColliderEntry* a = nullptr;
    ColliderEntry* b = nullptr;
    btVector3 point{0, 0, 0};
    btVector3 normalToA{0, 1, 0};
    bool operator<(const PairRec& o) const { return key < o.key; }
};

/// An event waiting for delivery; holds both objects (and their body owners) alive.
struct PendingEvent {
    enum Kind : uint8_t { TriggerEnter, TriggerLeave, CollisionEnter };
    Kind kind = TriggerEnter;
    Collider* a = nullptr;
    Collider* b = nullptr;
    std::shared_ptr<GameObject> objA, objB, ownerA, ownerB;
    Rigidbody* bodyA = nullptr;
    Rigidbody* bodyB = nullptr;
    Vector3 point, normalToA, relVelA;  // relVelA: velocity of A minus B
};

struct WorldImpl;

/// The watcher of one object's transform: when it (or an ancestor) moves, the object's colliders go
/// on the world's list of colliders to update at the next step.
struct ObjectWatch final : TransformWatcher {
    WorldImpl* world = nullptr;
    Transform* transform = nullptr;
    std::vector<ColliderEntry*> colliders;
    void transformChanged(Transform& changed) override;
};

struct PairFilter : btOverlapFilterCallback {
    WorldImpl* world = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct WorldImpl {
    explicit WorldImpl(Engine& e);
    ~WorldImpl();

    Engine& engine;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    PairFilter filter;

    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    // What the next step updates: colliders that are new, moved, changed owner or were rebuilt,
    // besides those of the bodies (every step) and a few static ones whose fields it checks.
    std::vector<ColliderEntry*> toSync;
    std::unordered_map<const GameObject*, std::unique_ptr<ObjectWatch>> watches;
    size_t fieldCheckCursor = 0;
    /// Static colliders whose fields (which game code may set directly) a step compares with what
    /// was built, in turn: a change shows within colliders / kFieldChecksPerStep steps.
    static constexpr size_t kFieldChecksPerStep = 64;
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::vector<std::unique_ptr<WheelEntry>> wheels;
    std::vector<std::unique_ptr<JointEntry>> joints;
    std::unordered_map<const GameObject*, BodyEntry*> bodyByObject;
    std::vector<BodyEntry*> writeOrder;
    bool writeOrderDirty = true;

    uint32_t layerMasks[32];
    bool ownershipDirty = false;
    bool layersDirty = false;
    uint32_t nextId = 1;
    Vector3 gravity{0, -9.81f, 0};
    uint64_t steps = 0;
    bool anyInterpolated = false;

    std::vector<PairRec> prevTriggers, curTriggers, prevContacts, curContacts;
    std::vector<PendingEvent> pendingLeaves, events;
    std::vector<Component*> receivers;
    std::vector<ImpulseAt> wheelImpulses;

    bool debugDraw = false;
    std::vector<DebugLine> lines;

    // --- the step
    void step(float dt);
    void sync();
    void afterStep(float alpha, bool interpolatedOnly);
    void gatherPairs();
    void buildEvents();
    void deliver();
    void deliverOne(const PendingEvent& e);
    void deliverSide(GameObject* obj, GameObject* owner, const PendingEvent& e, bool sideA);
    void drawDebug();

    // --- records
    ColliderEntry* addCollider(Collider& c);
    void removeCollider(ColliderEntry& c);
    BodyEntry* addBody(Rigidbody& rb);
    void removeBody(BodyEntry& b);
    WheelEntry* addWheel(WheelCollider& w);
    void removeWheel(WheelEntry& w);
    JointEntry* addJoint(ConfigurableJoint& j);
    void removeJoint(JointEntry& j);

    BodyEntry* findOwner(const GameObject* o) const;
    void setOwner(ColliderEntry& c, BodyEntry* owner);
    void setWheelOwner(WheelEntry& w, BodyEntry* owner);
    void syncCollider(ColliderEntry& c);
    /// Puts a collider on the list the next step updates (once).
    void queueSync(ColliderEntry& c);
    void watch(ColliderEntry& c);
    void unwatch(ColliderEntry& c);
    void buildShape(ColliderEntry& c);
    void placeCollider(ColliderEntry& c);
    void removeObject(ColliderEntry& c);
    /// Takes a body out of the world until it is rebuilt (its shapes are about to change).
    void suspendBody(BodyEntry& b);
    /// Wakes the sleeping bodies near a static shape that moves or goes.
    void wakeAround(const btCollisionObject& o);
    void syncBody(BodyEntry& b);
    void rebuildBody(BodyEntry& b);
    void applyPending(BodyEntry& b, float dt);
    void placeTriggers(BodyEntry& b);
    void destroyJointsOf(const BodyEntry& b);
    void readdAll();
    void purgePairs(ColliderEntry& c, bool sendLeaves);
    PendingEvent makeEvent(PendingEvent::Kind kind, const PairRec& p);

    // --- helpers
    struct Side {
        BodyEntry* body;
        bool trigger;
        bool dynamic;
        bool empty;
        int layer;
    };
    Side sideOf(const ObjectTag& t) const;
    bool pairAllowed(const ObjectTag& a, const ObjectTag& b) const;
    bool layersMeet(int a, int b) const { return (layerMasks[a & 31] >> (b & 31)) & 1u; }
    /// The collider behind a contact's or ray's object and child index.
    ColliderEntry* resolve(const ObjectTag& t, int index) const;
    static ObjectTag* tagOf(const btCollisionObject* o) {
        return o ? static_cast<ObjectTag*>(o->getUserPointer()) : nullptr;
    }
    btTransform bodyPose(const BodyEntry& b) const;

    struct RayResult {
        ColliderEntry* collider = nullptr;
        const btCollisionObject* object = nullptr;
        btVector3 point{0, 0, 0}, normal{0, 1, 0};
        btScalar fraction = 1;
    };
    /// The nearest accepted collider between two points. casterLayer ≥ 0 also applies the layer
    /// matrix row of that layer; `ignore` is left out.
    bool rayCast(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers,
                 const btCollisionObject* ignore, int casterLayer, RayResult& out) const;
};

// Implemented next to their components.
void syncJoint(WorldImpl& w, JointEntry& j);
void destroyConstraint(WorldImpl& w, JointEntry& j);
void stepWheels(WorldImpl& w, BodyEntry& b, float dt);
void syncWheel(WorldImpl& w, WheelEntry& we);

}  // namespace rw::detail
