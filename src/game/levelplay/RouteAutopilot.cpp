#include "game/levelplay/RouteAutopilot.h"

#include <algorithm>
#include <cmath>

#include "game/levelplay/LevelData.h"
#include "game/levelplay/PlayerManager.h"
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
    if (level == m_levelRoot && !m_points.empty()) return true;
    m_levelRoot = level;
    m_points.clear();
    m_next = 0;
    rw::GameObject* path = level ? level->findChild("AutopilotPath") : nullptr;
    if (!path) return false;
    for (const auto& p : path->children()) m_points.push_back(p->transform().position());
    return !m_points.empty();
}

void RouteAutopilot::onPhysicsStep() {
    if (!engaged || !PlayerManager::staticscript || !findRoute()) return;
    rw::GameObject& car = PlayerManager::staticscript->gameObject();
    auto* vc = car.getComponent<rw::VehicleController>();
    auto* body = car.getComponent<rw::Rigidbody>();
    if (!vc || !body) return;
    rw::Vector3 pos = car.transform().position();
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
    rw::Vector3 to = (flat(m_points[target]) - flat(pos)).normalized();
    float angle = std::atan2(rw::Vector3::cross(fwd, to).y, rw::Vector3::dot(fwd, to)) * rw::kRad2Deg;
    // How much the route bends over the next stretch decides the speed.
    size_t far = std::min(m_points.size() - 1, target + 6);
    rw::Vector3 farDir = (flat(m_points[far]) - flat(m_points[target])).normalized();
    float bend = std::fabs(std::acos(std::clamp(rw::Vector3::dot(to, farDir), -1.0f, 1.0f))) * rw::kRad2Deg;
    float wanted = bend > 12 ? cornerSpeed : cruiseSpeed;

    rw::DriverInput in;
    in.steer = std::clamp(angle / 25.0f, -1.0f, 1.0f);
    in.steerIsAnalog = true;
    if (speed < wanted)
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
        .op("Engage", &RouteAutopilot::Engage);
}
