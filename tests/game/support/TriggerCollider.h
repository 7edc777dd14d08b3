#pragma once
// A trigger box on an object of its own, far below everything, for tests that hand a component a
// collider to react to (what entered a volume, what a hazard should throw).

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"

namespace gametest {

inline rw::Collider& colliderOn(rw::Engine& e, const std::string& name, const std::string& tag = "Untagged") {
    rw::GameObject* o = e.createObject(name);
    o->setTag(tag);
    o->transform().setPosition({0, -100, 0});
    auto* c = o->addComponent<rw::BoxCollider>();
    c->isTrigger = true;
    return *c;
}

}  // namespace gametest
