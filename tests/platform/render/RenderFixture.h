#pragma once
// A fresh engine with a small hidden window for drawing tests, and pixel statistics of the frame.
// Tests that need GL call RW_REQUIRE_GL() first: without a GL 3.3 context (no display and no
// SDL_VIDEODRIVER=offscreen) they are skipped with the reason.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderResources.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"

#define RW_REQUIRE_GL()                                                               \
    do {                                                                              \
        std::string rwGlReason;                                                       \
        if (!rw::RenderSystem::glAvailable(&rwGlReason))                              \
            GTEST_SKIP() << "no OpenGL 3.3 context can be made here: " << rwGlReason; \
    } while (0)

namespace rw::test {

struct Rgb {
    float r = 0, g = 0, b = 0;
};

/// Perceived brightness of a colour, 0–1.
inline float luma(const Rgb& c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

class RenderFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    /// Opens the window; call after RW_REQUIRE_GL().
    void openWindow(int msaa = 0) {
        WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.hidden = true;
        o.vsync = false;
        o.msaaSamples = msaa;
        std::string error;
        ASSERT_TRUE(render().openWindow(o, &error)) << error;
    }
    RenderSystem& render() { return engine.system<RenderSystem>(); }
    RenderResources& resources() { return engine.system<RenderResources>(); }

    /// A camera at `position` looking along +Z (turned by `euler` degrees).
    Camera* addCamera(const std::string& name, Vector3 position, Vector3 euler = {}, bool main = true) {
        GameObject* o = engine.createObject(name);
        if (main) o->setTag("MainCamera");
        o->transform().setPosition(position);
        o->transform().setEulerAngles(euler);
        return o->addComponent<Camera>();
    }
    /// A renderer of `generator` with `material` at `position`.
    MeshRenderer* addMesh(const std::string& name, const std::string& generator, MaterialPtr material,
                          Vector3 position, DataValue params = {}) {
        GameObject* o = engine.createObject(name);
        o->transform().setPosition(position);
        auto* r = o->addComponent<MeshRenderer>();
        r->mesh = resources().mesh(generator, params);
        if (material) r->materials = {material};
        return r;
    }
    static MaterialPtr unlit(Color c) {
        auto m = std::make_shared<Material>();
        m->shader = ShaderKind::Unlit;
        m->color = c;
        return m;
    }

    /// Draws one frame and reads it back.
    void draw() {
        engine.frame(1.0 / 60.0);
        ASSERT_TRUE(render().readFramePixels(pixels, width, height));
    }
    /// Mean colour (0–1) of the pixel rectangle [x0, x1) × [y0, y1), y from the bottom.
    Rgb mean(int x0, int y0, int x1, int y1) const {
        Rgb s;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
                s.r += p[0] / 255.0f;
                s.g += p[1] / 255.0f;
                s.b += p[2] / 255.0f;
                ++n;
            }
        if (n) s = {s.r / n, s.g / n, s.b / n};
        return s;
    }
    Rgb centre(int half = 6) const {
        return mean(width / 2 - half, height / 2 - half, width / 2 + half, height / 2 + half);
    }
    Rgb topBand() const { return mean(0, height - height / 8, width, height); }

    Engine engine;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

}  // namespace rw::test
