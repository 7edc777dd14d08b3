#include "game/levelplay/RouteAutopilot.h"

#include <algorithm>
#include <cmath>

#include "game/levelplay/GameManager.h"
#include "game/levelplay/LevelData.h"
#include "game/levelplay/PlayerManager.h"
#include "game/props/wpobstacle.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"

bool RouteAutopilot::engageAtStart = false;

void RouteAutopilot::onStart() {
    if (engageAtStart) engaged = true;
}

void RouteAutopilot::Engage(bool on) {
    engaged = on;
    if (!on && PlayerManager::staticscript)
        if (auto* vc = PlayerManager::staticscript->getComponent<rw::VehicleController>())
            vc->clearTouchInput();
}

bool RouteAutopilot::findRoute() {
    rw::GameObject* level = LevelData::instance ? &LevelData::instance->gameObject() : nullptr;
    if (level == m_levelRoot && m_points.size() >= 2) return true;
    m_levelRoot = level;
    m_points.clear();
    m_next = 0;
    rw::GameObject* path = level ? level->findChild("AutopilotPath") : nullptr;
    if (!path) return false;
    for (const auto& p : path->children()) m_points.push_back(p->transform().position());
    findHazards();
    return m_points.size() >= 2;  // a route has a direction
}

static bool isUnder(const rw::GameObject* o, const rw::GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

void RouteAutopilot::findHazards() {
    m_hazards.clear();
    m_offset = 0;
    m_plan = Plan::Cruise;
    std::vector<rw::GameObject*> tagged;
    engine().findAllWithTag("AICars", tagged);
    for (rw::GameObject* o : tagged) {
        // A hazard's own tagged parts (the crash box of a traffic car) move with it.
        if (!isUnder(o, m_levelRoot) || (o->parent() && o->parent()->compareTag("AICars"))) continue;
        rw::Vector3 p = o->transform().position();
        m_hazards.push_back({o->weak_from_this(), o->getComponent<wpobstacle>(), p, {}});
    }
}

void RouteAutopilot::trackHazards(float dt) {
    if (dt <= 0) return;  // paused
    for (Hazard& h : m_hazards) {
        auto o = h.object.lock();
        if (!o || o->isDestroyed()) continue;
        rw::Vector3 p = o->transform().position();
        h.velocity = (p - h.last) * (1.0f / dt);
        h.last = p;
    }
}

rw::Vector3 RouteAutopilot::predictPatrol(const wpobstacle& patrol, rw::Vector3 from, float seconds) {
    if (!patrol.isActiveAndEnabled() || patrol.waypoints.empty()) return from;
    int count = static_cast<int>(patrol.waypoints.size());
    int target = patrol.targetwaypoint >= 0 && patrol.targetwaypoint < count ? patrol.targetwaypoint : 0;
    float travel = patrol.speed * seconds;
    rw::Vector3 pos = from;
    // Bounded: points may lie within each other's radius.
    for (int legs = 0; legs < 64 && travel > 0; ++legs) {
        const rw::Transform* point = patrol.waypoints[static_cast<size_t>(target)];
        if (!point) break;
        // A patrol turns for its next point as soon as it is within its radius of this one.
        float d = std::max(0.0f, rw::Vector3::distance(pos, point->position()) - patrol.waypointRadius);
        if (travel <= d) return rw::Vector3::moveTowards(pos, point->position(), travel);
        travel -= d;
        pos = rw::Vector3::moveTowards(pos, point->position(), d);
        if (++target >= count) {
            if (!patrol.loop) break;  // it heads back once and stops: near enough for a glance ahead
            target = 0;
        }
    }
    return pos;
}

bool RouteAutopilot::inPlay(const Hazard& h, rw::Vector3 pos) {
    auto o = h.object.lock();
    // Destroyed, switched off, or on another level of the city: not in the car's way.
    return o && !o->isDestroyed() && o->activeInHierarchy() && std::fabs(h.last.y - pos.y) <= 6;
}

bool RouteAutopilot::hazardOnCourse(rw::Vector3 pos, rw::Vector3 heading, float speed, float offset,
                                    float radius) const {
    // A towed trailer follows the car's line and must come through as well.
    if (m_trailer && hazardOnCourse(pos, heading, speed, offset, radius, m_trailer->transform().position()))
        return true;
    return hazardOnCourse(pos, heading, speed, offset, radius, pos);
}

bool RouteAutopilot::hazardOnCourse(rw::Vector3 pos, rw::Vector3 heading, float speed, float offset,
                                    float radius, rw::Vector3 body) const {
    constexpr float kStep = 0.1f;
    constexpr float kPullAway = 2.0f;             // m/s², what the slowest car manages from rest
    rw::Vector3 right{heading.z, 0, -heading.x};  // y up, left-handed
    float moved = offset - m_lateral;
    float sideways = std::clamp(speed * 0.25f, 1.0f, 4.0f);  // m/s across the road while moving over
    for (const Hazard& h : m_hazards) {
        if (!inPlay(h, pos)) continue;
        for (float t = 0; t <= hazardHorizon; t += kStep) {
            float travelled = std::min(speed * t + 0.5f * kPullAway * t * t, cruiseSpeed * t);
            float across = std::copysign(std::min(std::fabs(moved), sideways * t), moved);
            rw::Vector3 mine = body + heading * travelled + right * across;
            rw::Vector3 theirs = h.patrol ? predictPatrol(*h.patrol, h.last, t) : h.last + h.velocity * t;
            float dx = mine.x - theirs.x, dz = mine.z - theirs.z;
            if (dx * dx + dz * dz < radius * radius) return true;
            if (dx * heading.x + dz * heading.z > radius) break;  // past it
        }
    }
    return false;
}

bool RouteAutopilot::chooseOffset(rw::Vector3 pos, rw::Vector3 heading, float speed, float radius) {
    if (m_hazards.empty()) return true;
    // Back to the centre once it is clear; keep a side while it is clear; else try the others.
    if (m_offset != 0 && !hazardOnCourse(pos, heading, speed, 0, radius)) {
        m_offset = 0;
        return true;
    }
    if (!hazardOnCourse(pos, heading, speed, m_offset, radius)) return true;
    for (float side : {0.0f, sideOffset, -sideOffset}) {
        if (side != m_offset && !hazardOnCourse(pos, heading, speed, side, radius)) {
            m_offset = side;
            return true;
        }
    }
    return false;
}

bool RouteAutopilot::hazardWithin(rw::Vector3 pos, rw::Vector3 heading, float distance) const {
    float tail = m_trailer ? rw::Vector3::distance(pos, m_trailer->transform().position()) : 0.0f;
    for (const Hazard& h : m_hazards) {
        if (!inPlay(h, pos)) continue;
        float dx = h.last.x - pos.x, dz = h.last.z - pos.z;
        float along = dx * heading.x + dz * heading.z;
        float side = dx * heading.z - dz * heading.x;
        if (along > -hazardRadius - tail && along < distance && std::fabs(side) < 15) return true;
    }
    return false;
}

// Hazards move in the frame phase, so they are followed there.
void RouteAutopilot::onFrame() {
    if (engaged && !m_hazards.empty()) trackHazards(engine().time().deltaTime());
}

void RouteAutopilot::onPhysicsStep() {
    if (!engaged || !PlayerManager::staticscript || !findRoute()) return;
    rw::GameObject& car = PlayerManager::staticscript->gameObject();
    auto* vc = car.getComponent<rw::VehicleController>();
    auto* body = car.getComponent<rw::Rigidbody>();
    if (!vc || !body) return;
    rw::Vector3 pos = car.transform().position();
    m_trailer = GameManager::staticscript ? GameManager::staticscript->currentTrailerBody : nullptr;
    auto flat = [](rw::Vector3 v) { return rw::Vector3{v.x, 0, v.z}; };

    // The nearest route point ahead (never more than a few points back: a continue may move the car).
    size_t best = m_next;
    float bestDist = 1e30f;
    size_t from = m_next > 6 ? m_next - 6 : 0;
    for (size_t i = from; i < m_points.size(); ++i) {
        float d = (flat(m_points[i]) - flat(pos)).magnitude();
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    if (bestDist > 25) {  // put somewhere else (a continue): search the whole route
        for (size_t i = 0; i < m_points.size(); ++i) {
            float d = (flat(m_points[i]) - flat(pos)).magnitude();
            if (d < bestDist) {
                bestDist = d;
                best = i;
            }
        }
    }
    m_next = best;
    float speed = body->velocity().magnitude();
    float ahead = lookAhead + speed * 0.35f;
    size_t target = best;
    while (target + 1 < m_points.size() && (flat(m_points[target]) - flat(pos)).magnitude() < ahead) ++target;

    rw::Vector3 fwd = flat(car.transform().forward()).normalized();
    // Where the car is across the road, and which way the road runs here.
    size_t seg = best + 1 < m_points.size() ? best : best - 1;
    rw::Vector3 roadDir = (flat(m_points[seg + 1]) - flat(m_points[seg])).normalized();
    rw::Vector3 roadRight{roadDir.z, 0, -roadDir.x};
    m_lateral = rw::Vector3::dot(flat(pos) - flat(m_points[seg]), roadRight);
    // Hold back while every side of the road would meet a hazard; pull away only with room to spare.
    constexpr float kBraking = 6.0f;  // m/s², a firm stop
    float stopping = speed * speed / (2 * kBraking) + hazardRadius + 2;
    switch (m_plan) {
        case Plan::Cruise:
            if (!chooseOffset(pos, roadDir, speed, hazardRadius))
                m_plan = Plan::Wait;
            else if (hazardWithin(pos, roadDir, stopping))
                m_plan = Plan::Commit;
            break;
        case Plan::Wait:
            if (chooseOffset(pos, roadDir, speed, hazardRadius * 1.25f)) m_plan = Plan::Commit;
            break;
        case Plan::Commit:  // still free to move over, but no stopping until it is past
            chooseOffset(pos, roadDir, speed, hazardRadius);
            if (!hazardWithin(pos, roadDir, std::max(stopping, 20.0f))) m_plan = Plan::Cruise;
            break;
    }
    bool clear = m_plan != Plan::Wait;
    rw::Vector3 aim = flat(m_points[target]);
    if (m_offset != 0 && target > 0) {
        rw::Vector3 along = (flat(m_points[target]) - flat(m_points[target - 1])).normalized();
        aim = aim + rw::Vector3{along.z, 0, -along.x} * m_offset;
    }
    rw::Vector3 to = (aim - flat(pos)).normalized();
    float angle = std::atan2(rw::Vector3::cross(fwd, to).y, rw::Vector3::dot(fwd, to)) * rw::kRad2Deg;
    // How much the route bends over the next stretch decides the speed.
    size_t far = std::min(m_points.size() - 1, target + 6);
    rw::Vector3 farDir = (flat(m_points[far]) - flat(m_points[target])).normalized();
    float bend = std::fabs(std::acos(std::clamp(rw::Vector3::dot(to, farDir), -1.0f, 1.0f))) * rw::kRad2Deg;
    float wanted = bend > 12 ? cornerSpeed : cruiseSpeed;

    rw::DriverInput in;
    in.steer = std::clamp(angle / 25.0f, -1.0f, 1.0f);
    in.steerIsAnalog = true;
    if (!clear) {
        // The pedal brakes while moving; at a standstill it would back the car up, so hold it there.
        if (speed > 1.5f)
            in.brake = 1.0f;
        else
            in.handbrake = 1.0f;
    } else if (speed < wanted)
        in.throttle = 1.0f;
    else if (speed > wanted + 4)
        in.brake = 0.6f;
    vc->setTouchInput(in);
}

RW_COMPONENT(RouteAutopilot) {
    r.field("engaged", &RouteAutopilot::engaged)
        .field("cruiseSpeed", &RouteAutopilot::cruiseSpeed)
        .field("cornerSpeed", &RouteAutopilot::cornerSpeed)
        .field("lookAhead", &RouteAutopilot::lookAhead)
        .field("hazardRadius", &RouteAutopilot::hazardRadius)
        .field("hazardHorizon", &RouteAutopilot::hazardHorizon)
        .field("sideOffset", &RouteAutopilot::sideOffset)
        .op("Engage", &RouteAutopilot::Engage);
}
