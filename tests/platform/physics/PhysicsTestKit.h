/*
 * Builds small scenes for the physics tests and drives them. The fixture owns an engine that gtest
 * creates anew for each test, so no object or setting carries over. The builders stack up: a
 * static box is an object with a box collider, and the ground, trigger and dynamic boxes start
 * from one and add to it. Scenes change only when a test calls for frames, and a component that
 * records contact callbacks lets tests read what happened afterwards.
 */
#pragma once
// Small builders for physics tests: a fresh engine stepped one physics step per frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace rw::test {

/// Writes what it receives as "enter:Other", "leave:Other", "hit:Other".
class ContactLog : public Component {
public:
    std::vector<std::string> entries;
    int count(const std::string& e) const {
        // Matches whole entries, so "hit:Box" does not count "hit:Box2".
        return static_cast<int>(std::count(entries.begin(), entries.end(), e));
    }
    void onTriggerEnter(Collider& other) override { entries.push_back("enter:" + other.gameObject().name()); }
    void onTriggerLeave(Collider& other) override { entries.push_back("leave:" + other.gameObject().name()); }
    void onCollisionEnter(const Collision& c) override {
        entries.push_back("hit:" + c.gameObject->name());
        // Overwritten by each new collision; the entries keep the full sequence.
        lastHit = c;
    }
    Collision lastHit;
};

class PhysicsTest : public ::testing::Test {
protected:
    Engine engine;
    PhysicsWorld& world() { return engine.system<PhysicsWorld>(); }

    /// One frame of 0.02 s: exactly one physics step.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.frame(0.02);
    }
    GameObject* staticBox(const std::string& name, Vector3 pos, Vector3 size, GameObject* parent = nullptr) {
        GameObject* o = engine.createObject(name, parent);
        o->transform().setPosition(pos);
        o->addComponent<BoxCollider>()->size = size;
        return o;
    }
    // Centred half a metre down, so the top surface is at y = 0.
    GameObject* ground(float size = 200) { return staticBox("Ground", {0, -0.5f, 0}, {size, 1, size}); }
    GameObject* trigger(const std::string& name, Vector3 pos, Vector3 size) {
        GameObject* o = staticBox(name, pos, size);
        o->getComponent<BoxCollider>()->isTrigger = true;
        return o;
    }
    GameObject* dynamicBox(const std::string& name, Vector3 pos, Vector3 size = Vector3::one(),
                           float mass = 1) {
        GameObject* o = staticBox(name, pos, size);
        // The collider exists before the body is added.
        o->addComponent<Rigidbody>()->mass = mass;
        return o;
    }
    // The object must have a Rigidbody, as the pointer is not checked.
    static Rigidbody& body(GameObject* o) { return *o->getComponent<Rigidbody>(); }
};

}  // namespace rw::test
