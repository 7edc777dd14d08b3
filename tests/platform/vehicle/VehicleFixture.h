#pragma once
// A headless world for driving the car prefabs: a fresh engine, ground, and helpers that step the
// physics deterministically (one 0.02 s physics step per frame).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"

namespace rw::test {

/// The car prefabs carry two of the game's components (PlayerManager, CollisionTriggerHandler).
/// The platform's own test program does not link the game: there they are stood in for by empty
/// components of the same names. Where the game is linked, its own types are used.
template <int N>
class GameComponentStandIn : public Component {};

inline void ensureGameComponentTypes() {
    auto ensure = [](const char* name, auto make, std::type_index type) {
        if (Registry::find(name)) return;
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = type;
        info->create = make;
        Registry::add(std::move(info));
    };
    ensure(
        "PlayerManager",
        [] { return std::shared_ptr<Component>(std::make_shared<GameComponentStandIn<1>>()); },
        typeid(GameComponentStandIn<1>));
    ensure(
        "CollisionTriggerHandler",
        [] { return std::shared_ptr<Component>(std::make_shared<GameComponentStandIn<2>>()); },
        typeid(GameComponentStandIn<2>));
}

class VehicleWorld {
public:
    static constexpr double kStep = 0.02;

    VehicleWorld() {
        ensureGameComponentTypes();
        engine = std::make_unique<Engine>();
        physics = &engine->system<PhysicsWorld>();
    }

    /// A flat box of ground whose top is at y = 0.
    GameObject* addGround(float size = 4000, float friction = 1.0f) {
        GameObject* g = engine->createObject("Ground");
        auto* box = g->addComponent<BoxCollider>();
        box->size = {size, 2, size};
        box->center = {0, -1, 0};
        box->friction = friction;
        return g;
    }

    /// A plank tilted `degrees` about X (its top surface through the origin, rising along +Z).
    GameObject* addSlope(float degrees, float length = 200, float width = 40) {
        GameObject* s = engine->createObject("Slope");
        s->transform().setEulerAngles({-degrees, 0, 0});
        auto* box = s->addComponent<BoxCollider>();
        box->size = {width, 1, length};
        box->center = {0, -0.5f, 0};
        box->friction = 1.0f;
        return s;
    }

    GameObject* spawnCar(int number, const Vector3& at = {0, 0.3f, 0}, const Quaternion& rotation = {}) {
        GameObject* car =
            engine->resources().instantiate("PlayerCar_" + std::to_string(number), at, rotation);
        return car;
    }

    static VehicleController& controllerOf(GameObject* car) {
        return *car->getComponent<VehicleController>();
    }
    static Rigidbody& bodyOf(GameObject* car) { return *car->getComponent<Rigidbody>(); }

    void frames(int count) { engine->runFrames(count, kStep); }
    void seconds(double s) { frames(static_cast<int>(std::lround(s / kStep))); }
    InputSystem& input() { return InputSystem::of(*engine); }

    /// Lets a freshly spawned car settle on its wheels.
    void settle(double s = 1.0) { seconds(s); }

    std::unique_ptr<Engine> engine;
    PhysicsWorld* physics = nullptr;
};

/// Horizontal speed in km/h.
inline float groundSpeedKmh(Rigidbody& rb) {
    Vector3 v = rb.velocity();
    return std::sqrt(v.x * v.x + v.z * v.z) * 3.6f;
}

}  // namespace rw::test
