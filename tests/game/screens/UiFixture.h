#pragma once
// A fresh headless engine with a scene built from a JSON string, and small helpers for the tests of
// the in-game screens and the UI motion components.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/DataValue.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "support/ExpectVec.h"

namespace uitest {

/// Frame length of the timeline tests: short enough to sample the tables to 0.01 s.
constexpr double kDt = 0.01;

class UiScene {
public:
    explicit UiScene(rw::EngineConfig config = {}) : engine(std::move(config)) {}

    rw::Engine engine;

    /// Loads `json` as the active scene (fails the test on a data error).
    void load(const std::string& json, const std::string& name = "Game_Theme_1") {
        rw::DataValue data;
        std::string err;
        ASSERT_TRUE(rw::DataValue::parseJson(json, data, err)) << err;
        ASSERT_TRUE(engine.scenes().loadSceneFromData(name, data, &err)) << err;
    }
    rw::GameObject* obj(std::string_view path) const {
        rw::GameObject* o = engine.findIncludingInactive(path);
        EXPECT_NE(o, nullptr) << "no object " << path;
        return o;
    }
    template <class T>
    T* comp(std::string_view path) const {
        rw::GameObject* o = obj(path);
        T* c = o ? o->getComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << "no component on " << path;
        return c;
    }
    /// Runs frames of kDt until `seconds` more have passed.
    void run(double seconds) { engine.runFor(seconds, kDt); }
    /// Runs until the scaled clock reads `t` (seconds since `origin`).
    void runUntil(double origin, double t) {
        double left = origin + t - engine.time().timeExact();
        if (left > 1e-9) engine.runFor(left, kDt);
    }
    double now() const { return engine.time().timeExact(); }
};

using rwtest::expectVec;

}  // namespace uitest
