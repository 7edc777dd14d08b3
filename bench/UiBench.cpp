// The screen widgets' costs: laying out and building the triangles of a busy screen (a frame of
// drawing), and hit-testing it (every press). A menu screen has about a hundred elements; the
// figures below are for three hundred images and fifty texts.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

using namespace rw;

namespace {

void buildScreen(Engine& e) {
    GameObject* canvas = createCanvas(e);
    for (int p = 0; p < 30; ++p) {
        GameObject* panel = createUiObject(e, "Panel" + std::to_string(p), canvas);
        RectTransform* prt = rectTransformOf(panel);
        prt->sizeDelta = {200, 120};
        prt->setAnchoredPosition(
            {-500.0f + 40.0f * static_cast<float>(p), -250.0f + 18.0f * static_cast<float>(p)});
        auto* bg = panel->addComponent<Image>();
        bg->sprite = "RoundedRect";
        bg->imageType = ImageType::Sliced;
        for (int i = 0; i < 9; ++i) {
            GameObject* icon = createUiObject(e, "Icon" + std::to_string(i), panel);
            RectTransform* rt = rectTransformOf(icon);
            rt->sizeDelta = {30, 30};
            rt->setAnchoredPosition({-80.0f + 20.0f * static_cast<float>(i), 20});
            auto* img = icon->addComponent<Image>();
            img->sprite = i % 2 ? "Star" : "Coin";
            if (i == 4) {
                img->imageType = ImageType::Filled;
                img->fillMethod = FillMethod::Radial360;
                img->fillAmount = 0.6f;
            }
        }
        if (p < 50) {
            GameObject* label = createUiObject(e, "Label", panel);
            rectTransformOf(label)->sizeDelta = {180, 40};
            auto* t = label->addComponent<Text>();
            t->text = "Level " + std::to_string(p + 1) + " · 1:30";
            t->fontSize = 24;
        }
    }
}

}  // namespace

static void BM_UiBuildDrawList(benchmark::State& state) {
    Log::setLevel(LogLevel::Error);
    Engine e;
    buildScreen(e);
    UiSystem& ui = UiSystem::of(e);
    UiDrawList list;
    ui.buildDrawList(list);  // rasterise the glyphs and make the sprites once
    for (auto _ : state) {
        ui.buildDrawList(list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["triangles"] = static_cast<double>(list.vertices.size() / 3);
    state.counters["batches"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_UiBuildDrawList)->Unit(benchmark::kMicrosecond);

static void BM_UiHitTest(benchmark::State& state) {
    Log::setLevel(LogLevel::Error);
    Engine e;
    buildScreen(e);
    UiSystem& ui = UiSystem::of(e);
    UiSystem::Hit hit;
    float x = 0;
    for (auto _ : state) {
        x = x > 1280 ? 0 : x + 7;
        benchmark::DoNotOptimize(ui.hitTest({x, 360}, hit));
    }
}
BENCHMARK(BM_UiHitTest)->Unit(benchmark::kMicrosecond);

// A frame of a screen whose buttons pop in (their scale grows from nothing past full size and back,
// over a second, one button after another): what the glyphs of an animated text cost the draw list,
// and the glyph pages it leaves (counters "pages" and "glyphs" after the whole run).
static void BM_UiPopInFrame(benchmark::State& state) {
    Log::setLevel(LogLevel::Error);
    Engine e;
    GameObject* canvas = createCanvas(e);
    std::vector<GameObject*> buttons;
    for (int i = 0; i < 8; ++i) {
        GameObject* b = createUiObject(e, "Button" + std::to_string(i), canvas);
        rectTransformOf(b)->sizeDelta = {300, 90};
        rectTransformOf(b)->setAnchoredPosition({0, -300.0f + 80.0f * static_cast<float>(i)});
        auto* t = b->addComponent<Text>();
        t->text = i % 2 ? "PLAY" : "Not Enough Money";
        t->fontSize = 30 + 6 * i;
        buttons.push_back(b);
    }
    UiSystem& ui = UiSystem::of(e);
    UiDrawList list;
    int frame = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < buttons.size(); ++i) {
            float t = static_cast<float>((frame + static_cast<int>(i) * 7) % 60) / 60.0f;
            float k = t < 0.7f ? 1.15f * t / 0.7f : 1.15f - 0.15f * (t - 0.7f) / 0.3f;
            buttons[i]->transform().setLocalScale({k, k, 1});
        }
        ui.font()->beginFrame();
        ui.buildDrawList(list);
        benchmark::DoNotOptimize(list.vertices.data());
        ++frame;
    }
    state.counters["pages"] = static_cast<double>(ui.font()->pages().size());
    state.counters["glyphs"] = static_cast<double>(ui.font()->glyphCount());
}
BENCHMARK(BM_UiPopInFrame)->Unit(benchmark::kMicrosecond);
