/*
 * Simulates wheels as rays cast down from a body, with spring suspension and tyre friction read
 * from slip curves. syncWheel keeps each wheel's pose in the body's frame, and stepWheels needs
 * that pose to cast the ray, solve the tyre and push the body. Results build up in WheelState
 * during the step and are published at its end, which is where the rpm, grounded and travel
 * getters read them. The component itself only registers with PhysicsWorld and converts its curve
 * and spring settings to and from data.
 */
#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/WheelState.h"
#include "platform/physics/detail/WorldImpl.h"

namespace rw {

// suspensionSpring and the two friction curves are structures, read and written through the
// FieldTraits specialisations below.
RW_COMPONENT(WheelCollider) {
    r.field("radius", &WheelCollider::radius)
        .field("mass", &WheelCollider::mass)
        .field("wheelDampingRate", &WheelCollider::wheelDampingRate)
        .field("suspensionDistance", &WheelCollider::suspensionDistance)
        .field("forceAppPointDistance", &WheelCollider::forceAppPointDistance)
        .field("center", &WheelCollider::center)
        .field("suspensionSpring", &WheelCollider::suspensionSpring)
        .field("forwardFriction", &WheelCollider::forwardFriction)
        .field("sidewaysFriction", &WheelCollider::sidewaysFriction)
        .field("steerAngle", &WheelCollider::steerAngle)
        .field("motorTorque", &WheelCollider::motorTorque)
        .field("brakeTorque", &WheelCollider::brakeTorque);
}

namespace {
constexpr float kWheelPi = 3.14159265358979f;

// Fills the named floats from a data object and returns an empty string on success. Members absent
// from the data keep their value. It stops at the first unknown key or non-number, by which time
// earlier slots may already be written, so callers pass pointers into a copy.
std::string readMembers(const DataValue& v, std::initializer_list<std::pair<const char*, float*>> members) {
    if (!v.isObject()) return expectedError("an object", v);
    for (const auto& [key, value] : v.members()) {
        float* slot = nullptr;
        for (const auto& [name, target] : members)
            if (key == name) slot = target;
        if (!slot) return "unknown member \"" + key + "\"";
        if (!value.isNumber()) return "member \"" + key + "\": " + expectedError("a number", value);
        *slot = static_cast<float>(value.asFloat());
    }
    return {};
}
}  // namespace

std::string FieldTraits<WheelFrictionCurve>::read(const DataValue& v, WheelFrictionCurve& out,
                                                  FieldContext&) {
    // Works on a copy so a failed read leaves the curve untouched. Starting from the current value
    // means data holding only "stiffness" changes that and nothing else.
    WheelFrictionCurve c = out;
    std::string e = readMembers(v, {{"extremumSlip", &c.extremumSlip},
                                    {"extremumValue", &c.extremumValue},
                                    {"asymptoteSlip", &c.asymptoteSlip},
                                    {"asymptoteValue", &c.asymptoteValue},
                                    {"stiffness", &c.stiffness}});
    if (e.empty()) out = c;
    return e;
}

DataValue FieldTraits<WheelFrictionCurve>::write(const WheelFrictionCurve& c) {
    DataValue o = DataValue::object();
    o.set("extremumSlip", c.extremumSlip);
    o.set("extremumValue", c.extremumValue);
    o.set("asymptoteSlip", c.asymptoteSlip);
    o.set("asymptoteValue", c.asymptoteValue);
    o.set("stiffness", c.stiffness);
    return o;
}

std::string FieldTraits<JointSpring>::read(const DataValue& v, JointSpring& out, FieldContext&) {
    JointSpring s = out;
    std::string e =
        readMembers(v, {{"spring", &s.spring}, {"damper", &s.damper}, {"targetPosition", &s.targetPosition}});
    if (e.empty()) out = s;
    return e;
}

DataValue FieldTraits<JointSpring>::write(const JointSpring& s) {
    DataValue o = DataValue::object();
    o.set("spring", s.spring);
    o.set("damper", s.damper);
    o.set("targetPosition", s.targetPosition);
    return o;
}

// Rises linearly to the extremum, eases smoothly to the asymptote and stays flat after it. With
// extremum (0.4, 1) and asymptote (0.8, 0.5), slip 0.2 gives 0.5, slip 0.6 gives 0.75 and slip 1
// gives 0.5. The sign of the slip is dropped and stiffness is not applied; callers add both.
float WheelFrictionCurve::evaluate(float slip) const {
    float s = std::fabs(slip);
    float es = std::max(extremumSlip, 1e-4f);
    if (s <= es) return extremumValue * s / es;
    // Keeps the asymptote beyond the extremum, so the division below cannot be by zero even when
    // the data has them equal or swapped.
    float as = std::max(asymptoteSlip, es + 1e-4f);
    if (s >= as) return asymptoteValue;
    float t = (s - es) / (as - es);
    t = t * t * (3 - 2 * t);
    return extremumValue + (asymptoteValue - extremumValue) * t;
}

namespace detail {
WheelState& stateOf(WheelCollider& wheel) {
    return *wheel.m_state;
}
const WheelState& stateOf(const WheelCollider& wheel) {
    return *wheel.m_state;
}

// Copies the working values to those the getters return, so a wheel halfway through its solve is
// not visible. The spin goes from radians per second to turns per minute: 10π becomes 300.
void WheelState::publish() {
    publishedRpm = omega * 60.0f / (2 * kWheelPi);
    publishedGrounded = grounded;
    publishedTravel = travel;
}
}  // namespace detail

WheelCollider::WheelCollider() : m_state(std::make_unique<detail::WheelState>()) {}
WheelCollider::~WheelCollider() = default;

float WheelCollider::rpm() const {
    return m_state->publishedRpm;
}
bool WheelCollider::isGrounded() const {
    return m_state->publishedGrounded;
}
float WheelCollider::suspensionTravel() const {
    return m_state->publishedTravel;
}

void WheelCollider::onEnable() {
    // Travel counts from full compression, so a wheel without ground contact starts at the far
    // end. Publishing before registration gives the getters this value ahead of the first step.
    m_state->travel = std::max(suspensionDistance, 0.0f);
    m_state->publish();
    engine().system<PhysicsWorld>().addWheel(*this);
}

void WheelCollider::onDisable() {
    if (auto* w = engine().findSystem<PhysicsWorld>()) w->removeWheel(*this);
    m_state->grounded = false;
    m_state->travel = std::max(suspensionDistance, 0.0f);
    m_state->publish();
}

void WheelCollider::onDestroy() {
    if (auto* w = engine().findSystem<PhysicsWorld>()) w->removeWheel(*this);
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    // On false, hit is left as the caller passed it.
    if (!m_state->publishedGrounded) return false;
    hit = m_state->hit;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = transform();
    position = t.transformPoint(center) - t.up() * m_state->publishedTravel;
    // Applied right to left: the wheel first rolls about its axle, then steers, then takes the
    // object's rotation. In another order the steering axis would turn with the rolling wheel.
    rotation = t.rotation() * Quaternion::angleAxis(steerAngle, Vector3::up()) *
               Quaternion::angleAxis(m_state->spinDegrees, Vector3::right());
}

namespace detail {

// Refreshes the cached wheel pose only when something made it stale. A changed transform may also
// mean a new parent, so the owning body is looked up again; a new body generation invalidates the
// pose too. While the body is dirty the pose stays invalid, and stepWheels then treats the wheel
// as off the ground.
void syncWheel(WorldImpl& w, WheelEntry& we) {
    uint64_t cc = we.object->transform().changeCount();
    if (cc != we.seenChange) {
        BodyEntry* owner = w.findOwner(we.object);
        if (owner != we.body) w.setWheelOwner(we, owner);
        we.localValid = false;
        we.seenChange = cc;
    }
    if (we.body && we.localValid && we.body->generation != we.bodyGeneration) we.localValid = false;
    if (we.body && !we.localValid && !we.body->dirty) {
        const Transform& t = we.object->transform();
        btTransform wheelPose(toBt(t.rotation()), toBt(t.transformPoint(we.wheel->center)));
        btTransform rel = poseOf(we.body->object->transform()).inverse() * wheelPose;
        // Removing bodyLocal here lets stepWheels get the wheel's world pose as the body's Bullet
        // transform times local, without touching the object's transform.
        we.local = we.body->bodyLocal.inverse() * rel;
        we.localValid = true;
        we.bodyGeneration = we.body->generation;
    }
}

namespace {
float sign(float v) {
    return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}

// Turns a wheel that gets no grip: motor first, then brake, then damping. Inertia is that of a
// solid disc, so mass 20 and radius 0.5 give 2.5. Brake torque 500 over 0.02 s then takes 4 rad/s
// off the spin, 10 becoming 6, and stops at zero instead of reversing it. The floors keep the
// divisor above zero.
void spinInAir(WheelCollider& wc, float dt) {
    WheelState& s = stateOf(wc);
    float r = std::max(wc.radius, 0.01f);
    float inertia = std::max(0.5f * wc.mass * r * r, 1e-3f);
    float omega = s.omega + wc.motorTorque * dt / inertia;
    float brake = std::max(wc.brakeTorque, 0.0f) * dt / inertia;
    omega = std::fabs(omega) <= brake ? 0.0f : omega - sign(omega) * brake;
    omega -= omega * std::min(1.0f, wc.wheelDampingRate * dt / inertia);
    s.omega = omega;
    s.grounded = false;
    s.travel = std::max(wc.suspensionDistance, 0.0f);
}
}  // namespace

// Works in passes: cast the rays, solve each tyre against the same starting velocity, apply the
// impulses, refine the tyres that stand still, then advance the spin and publish. Without a built
// body in the world it returns before any wheel is touched.
void stepWheels(WorldImpl& w, BodyEntry& b, float dt) {
    if (!b.body || !b.inWorld) return;
    btRigidBody& body = *b.body;
    const btTransform& X = body.getWorldTransform();

    // Casts first: the load of the body is shared among the wheels on the ground.
    int grounded = 0;
    for (WheelEntry* we : b.wheels) {
        WheelCollider& wc = *we->wheel;
        we->hit = false;
        if (!we->localValid) continue;
        btTransform wp = X * we->local;
        btVector3 up = wp.getBasis().getColumn(1);
        float r = std::max(wc.radius, 0.01f), susp = std::max(wc.suspensionDistance, 0.0f);
        we->castFrom = wp.getOrigin();
        // The ray covers full suspension plus radius, so the tyre's lowest reach ends it. With 0.3
        // m of suspension and a radius of 0.4, a hit at half the ray is 0.35 m away, less than the
        // radius: travel is 0 and the wheel is pressed in too far.
        we->castTo = we->castFrom - up * (susp + r);
        WorldImpl::RayResult hit;
        if (w.rayCast(we->castFrom, we->castTo, 0xFFFFFFFFu, false, &body, we->object->layer(), hit)) {
            we->hit = true;
            we->hitPoint = hit.point;
            we->hitNormal = hit.normal.length2() > 1e-12f ? hit.normal.normalized() : up;
            we->hitDistance = hit.fraction * (susp + r);
            we->hitObject = hit.object;
            we->hitCollider = hit.collider;
            ++grounded;
        }
    }

    const bool driven = !b.kinematic;
    // share splits corrections among the wheels that hit something, while sprung below splits the
    // mass over all wheels of the body: 1200 kg on four wheels is 300 kg each, even with one in
    // the air.
    const float share = 1.0f / static_cast<float>(std::max(grounded, 1));
    const float g = b.useGravity ? w.gravity.magnitude() : 0.0f;
    const float sprung = b.mass / static_cast<float>(std::max<size_t>(b.wheels.size(), 1));
    const btVector3 com = body.getCenterOfMassPosition();
    constexpr float kLowSpeed = 0.1f;     // m/s: slips are measured against at least this speed
    constexpr float kStaticSpeed = 0.3f;  // m/s: below this a held tyre sticks rather than slides

    std::vector<ImpulseAt>& impulses = w.wheelImpulses;
    // Wheels that skip the solve leave their entry at its default, and the later loops pass over
    // entries without apply set.
    impulses.assign(b.wheels.size(), ImpulseAt{});
    size_t count = 0;
    for (WheelEntry* we : b.wheels) {
        WheelCollider& wc = *we->wheel;
        WheelState& s = stateOf(wc);
        ImpulseAt* out = &impulses[count++];
        if (!we->hit || !driven) {
            spinInAir(wc, dt);
            // Reached with a hit only when the body is kinematic: the wheel spins freely but still
            // reports contact and follows the ground, so the values spinInAir just set are
            // replaced.
            if (we->hit) {
                s.grounded = true;
                s.travel =
                    std::clamp(we->hitDistance - wc.radius, 0.0f, std::max(wc.suspensionDistance, 0.0f));
            }
            continue;
        }
        const float r = std::max(wc.radius, 0.01f);
        const float susp = std::max(wc.suspensionDistance, 0.0f);
        const float inertia = std::max(0.5f * wc.mass * r * r, 1e-3f);
        const btTransform wp = X * we->local;
        const btVector3 up = wp.getBasis().getColumn(1);
        const btVector3 wheelForward = wp.getBasis().getColumn(2);

        // Suspension: carries the body's weight at the rest position, springs and damps about it.
        float travel = std::clamp(we->hitDistance - r, 0.0f, susp);
        // A wheel that was in the air counts as fully extended, so on landing the damper acts on
        // the whole compression of this step.
        float prevTravel = s.grounded ? s.travel : susp;
        float rest = std::clamp(wc.suspensionSpring.targetPosition, 0.0f, 1.0f) * susp;
        // Carrying the weight as a constant makes targetPosition the true resting point, whatever
        // the spring. With 300 kg and gravity 9.81 the load there is 2943 N; a spring of 35000 N/m
        // compressed 0.02 m further adds 700 N.
        float load = sprung * g + wc.suspensionSpring.spring * (rest - travel) +
                     wc.suspensionSpring.damper * (prevTravel - travel) / dt;
        // The ground can push but not pull, so a strong rebound damper cannot drag the body down.
        load = std::max(load, 0.0f);
        if (we->hitDistance < r) {
            // Pressed in past full compression: stop the mount closing in on the ground.
            btVector3 mountVel = body.getVelocityInLocalPoint(we->castFrom - com);
            float approach = -mountVel.dot(up);
            if (approach > 0)
                load += approach / (body.computeImpulseDenominator(we->castFrom, up) * dt) * share;
        }

        // Tyre frame on the ground.
        const btVector3 n = we->hitNormal;
        btVector3 fwd = wheelForward.rotate(up, wc.steerAngle * kWheelPi / 180.0f);
        btVector3 fwdG = fwd - n * n.dot(fwd);
        // The wheel points straight along the ground normal, so no rolling direction exists and
        // normalising would divide by almost zero. The wheel is handled as airborne.
        if (fwdG.length2() < 1e-8f) {
            spinInAir(wc, dt);
            continue;
        }
        fwdG.normalize();
        btVector3 sideG = n.cross(fwdG);
        // Friction and suspension act here, raised from the contact, which changes their leverage
        // on the body; slip velocity is still measured at the contact itself.
        btVector3 at = we->hitPoint + up * wc.forceAppPointDistance;
        btVector3 v = body.getVelocityInLocalPoint(we->hitPoint - com);
        btRigidBody* other = const_cast<btRigidBody*>(btRigidBody::upcast(we->hitObject));
        // Only ground with finite mass is moved by the tyre and has its velocity subtracted. With
        // other reset to null, the contact is solved against fixed ground.
        if (other && other->getInvMass() > 0)
            v -= other->getVelocityInLocalPoint(we->hitPoint - other->getCenterOfMassPosition());
        else
            other = nullptr;
        float vLong = v.dot(fwdG), vLat = v.dot(sideG);
        // Static grip must also hold what gravity adds during this step (else a braked car creeps
        // down a slope and a parked one slides sideways).
        btVector3 gStep = b.useGravity ? toBt(w.gravity) * dt : btVector3(0, 0, 0);
        float holdLong = vLong + gStep.dot(fwdG), holdLat = vLat + gStep.dot(sideG);
        // The mass felt at the contact along this direction, cut to this wheel's share so that the
        // wheels together do not overcorrect.
        float mLong = share / body.computeImpulseDenominator(at, fwdG);
        float mLat = share / body.computeImpulseDenominator(at, sideG);
        float speed = std::max(std::fabs(vLong), kLowSpeed);
        const WheelFrictionCurve& ff = wc.forwardFriction;
        const WheelFrictionCurve& sf = wc.sidewaysFriction;

        // Along the wheel: the spin and the ground velocity meet through the slip, solved
        // implicitly in the curve's linear part so a light wheel stays stable at 50 steps a second.
        float omega = s.omega;
        float brake = std::max(wc.brakeTorque, 0.0f);
        // The direction the brake works against: the spin, or the travel over the ground when the
        // wheel is nearly still, or none when both are.
        float dir = std::fabs(omega) > 1e-3f ? sign(omega) : (std::fabs(vLong) > 1e-3f ? sign(vLong) : 0.0f);
        float torque = wc.motorTorque - dir * brake - wc.wheelDampingRate * omega;
        float peak = load * dt * ff.extremumValue * ff.stiffness;
        float stiffness = load * ff.extremumValue * ff.stiffness / std::max(ff.extremumSlip, 1e-3f);
        float k = r * r / inertia + 1.0f / mLong;
        float s0 = omega * r - vLong + torque * dt * r / inertia;
        // s0 is the slip speed without grip and k the slip speed removed per unit of impulse, so
        // this solves p = stiffness * dt * (s0 - k * p) / speed. With stiffness * dt = 150, s0 =
        // 1, k = 0.1 and speed = 10, p is 6: the slip left is 0.4, and 150 * 0.4 / 10 is 6 again.
        float p = stiffness * dt * s0 / (speed + stiffness * dt * k);
        // Past the peak the linear part no longer applies. The slip that full peak grip would
        // leave is worked out and looked up on the curve, which may give less.
        if (std::fabs(p) > peak) {
            float pp = std::copysign(peak, s0);
            float om = omega + (torque * dt - pp * r) / inertia;
            float vl = vLong + pp / mLong;
            float slip = (om * r - vl) / std::max(std::fabs(vl), kLowSpeed);
            p = std::copysign(std::min(load * dt * ff.stiffness * ff.evaluate(slip), peak), s0);
        }
        float omegaNew = omega + (torque * dt - p * r) / inertia;
        bool locked = false;
        if (brake > 0 && (dir == 0 || omegaNew * dir < 0)) {
            // The brake stops the wheel; it holds it while the torque needed stays within the brake's.
            // Nearly still, the tyre grips up to its peak; skidding, it slides along the curve.
            float avail = std::fabs(vLong) < kStaticSpeed
                              ? peak
                              : load * dt * ff.stiffness * ff.evaluate(vLong / speed);
            float pl = -sign(holdLong) * std::min(avail, std::fabs(holdLong) * mLong);
            // The turning impulse the brake must supply to leave the wheel at rest, given the
            // tyre's pull. If it exceeds the brake's, the wheel is not locked, but its spin is
            // still cut at zero because a brake cannot drive it backwards.
            float need =
                std::fabs(inertia * omega + (wc.motorTorque - wc.wheelDampingRate * omega) * dt - pl * r);
            if (need <= brake * dt) {
                p = pl;
                omegaNew = 0;
                locked = true;
            } else if (omegaNew * dir < 0) {
                omegaNew = 0;
            }
        }

        if (!locked) {
            // A spinning or skidding wheel is held to the slip where the grip levels off (the
            // engine and brakes are not modelled further: the rest of the torque is lost).
            float maxSlip = std::max(ff.asymptoteSlip, ff.extremumSlip) * std::max(std::fabs(vLong), 1.0f);
            float surface = omegaNew * r;
            if (surface - vLong > maxSlip) omegaNew = (vLong + maxSlip) / r;
            if (surface - vLong < -maxSlip) omegaNew = (vLong - maxSlip) / r;
        }

        // Across the wheel: grip from the slip angle, never more than stops the sideways slide.
        float slipAngle = std::atan2(std::fabs(vLat), speed);
        float lateralMax = load * dt * sf.stiffness * sf.evaluate(slipAngle);
        float peakLat = load * dt * sf.extremumValue * sf.stiffness;
        // Nearly still, the tyre gets its full peak, as the curve would give almost no grip at a
        // tiny slip angle and let a parked body drift.
        if (std::fabs(vLat) < kStaticSpeed && std::fabs(vLong) < kStaticSpeed) lateralMax = peakLat;
        float py = -sign(holdLat) * std::min(lateralMax, std::fabs(holdLat) * mLat);

        // Both together within the grip of the load.
        float ex = peak > 0 ? p / peak : 0, ey = peakLat > 0 ? py / peakLat : 0;
        // The two impulses, as fractions of their peaks, must stay within a unit circle. Both at
        // full grip give e2 = 2, so each is scaled to about 0.71.
        float e2 = ex * ex + ey * ey;
        if (e2 > 1) {
            float scale = 1.0f / std::sqrt(e2);
            p *= scale;
            py *= scale;
            if (!locked)
                omegaNew = std::clamp(omega + (torque * dt - p * r) / inertia, std::min(omegaNew, omega),
                                      std::max(omegaNew, omega));
        }

        out->impulse = fwdG * p + sideG * py + up * (load * dt);
        out->at = at;
        out->other = other;
        out->apply = true;
        out->forward = fwdG;
        out->side = sideG;
        // Marks tyres that grip statically for the rounds below; the grip limits and impulses
        // stored after it let those rounds bound the total rather than each correction.
        out->holdLong = locked && std::fabs(vLong) < kStaticSpeed;
        out->holdLat = std::fabs(vLat) < kStaticSpeed && std::fabs(vLong) < kStaticSpeed;
        out->gripLong = peak;
        out->gripLat = peakLat;
        out->appliedLong = p;
        out->appliedLat = py;
        s.omega = omegaNew;
        s.travel = travel;
        s.grounded = true;
        s.hit.point = fromBt(we->hitPoint);
        s.hit.normal = fromBt(n);
        s.hit.forwardDir = fromBt(fwdG);
        s.hit.sidewaysDir = fromBt(sideG);
        s.hit.force = load;
        s.hit.forwardSlip = (omegaNew * r - vLong) / speed;
        s.hit.sidewaysSlip = std::atan2(vLat, speed);
        s.hit.collider = we->hitCollider ? we->hitCollider->collider : nullptr;
    }
    // Applied only after every wheel is solved, so the result of one does not alter the velocities
    // the next one sees. A dynamic body underneath takes the opposite impulse and is woken to
    // react to it.
    for (size_t i = 0; i < count; ++i) {
        const ImpulseAt& j = impulses[i];
        if (!j.apply) continue;
        body.applyImpulse(j.impulse, j.at - com);
        if (j.other) {
            j.other->applyImpulse(-j.impulse, j.at - j.other->getCenterOfMassPosition());
            j.other->activate(true);
        }
    }
    // Tyres standing still are solved a few rounds against each other, so together they hold
    // the body (one at a time each would only stop its share and the car would creep).
    const btVector3 gStep = b.useGravity ? toBt(w.gravity) * dt : btVector3(0, 0, 0);
    for (int round = 0; round < 4; ++round) {
        for (size_t i = 0; i < count; ++i) {
            ImpulseAt& j = impulses[i];
            if (!j.apply || j.other) continue;
            btVector3 rel = j.at - body.getCenterOfMassPosition();
            if (j.holdLong) {
                btVector3 v = body.getVelocityInLocalPoint(rel) + gStep;
                float want = -v.dot(j.forward) / body.computeImpulseDenominator(j.at, j.forward);
                // Clamps the running total, so rounds can also take back earlier impulse. With 10
                // applied, a grip of 50 and 60 wanted, the total becomes 50 and only 40 is added.
                float total = std::clamp(j.appliedLong + want, -j.gripLong, j.gripLong);
                body.applyImpulse(j.forward * (total - j.appliedLong), rel);
                j.appliedLong = total;
            }
            if (j.holdLat) {
                btVector3 v = body.getVelocityInLocalPoint(rel) + gStep;
                float want = -v.dot(j.side) / body.computeImpulseDenominator(j.at, j.side);
                float total = std::clamp(j.appliedLat + want, -j.gripLat, j.gripLat);
                body.applyImpulse(j.side * (total - j.appliedLat), rel);
                j.appliedLat = total;
            }
        }
    }
    for (WheelEntry* we : b.wheels) {
        WheelState& s = stateOf(*we->wheel);
        // fmod keeps the sign, so a wheel rolling backwards can reach -10, which the next line
        // turns into 350. Wheels in the air pass here too, so their spin is also published.
        s.spinDegrees = std::fmod(s.spinDegrees + s.omega * dt * 180.0f / kWheelPi, 360.0f);
        if (s.spinDegrees < 0) s.spinDegrees += 360.0f;
        s.publish();
    }
}

}  // namespace detail
}  // namespace rw
