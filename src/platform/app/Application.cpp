#include "platform/app/Application.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>

#include "platform/app/FrameStats.h"
#include "platform/app/HeapReturn.h"
#include "platform/app/InputScript.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/SdlInput.h"
#include "platform/render/RenderResources.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/AdService.h"
#include "platform/services/ClockService.h"
#include "platform/services/DesktopReminderScheduler.h"
#include "platform/services/NotificationService.h"
#include "platform/services/ProcessRunner.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/SaveNotice.h"
#include "platform/ui/UiNavigator.h"
#include "platform/ui/UiSystem.h"

namespace rw {
namespace {

// The stop conditions shared by the headless and the windowed loop.
struct RunLimits {
    int frames = -1;
    double seconds = -1;
    bool reached(Engine& e) const {
        if (e.quitRequested()) return true;
        if (frames >= 0 && e.time().frameCount() >= static_cast<uint64_t>(frames)) return true;
        if (seconds >= 0 && e.time().unscaledTimeExact() + 1e-9 >= seconds) return true;
        return false;
    }
};

bool writeStateDump(Engine& engine, const std::string& path, std::string& error) {
    DataValue dump = DataValue::object();
    dump.set("scene", engine.scenes().activeSceneName());
    dump.set("buildIndex", engine.scenes().activeSceneBuildIndex());
    dump.set("frame", static_cast<int64_t>(engine.time().frameCount()));
    dump.set("time", engine.time().timeExact());
    dump.set("unscaledTime", engine.time().unscaledTimeExact());
    DataValue store = DataValue::object();
    if (auto* s = engine.findSystem<SettingsStore>())
        for (auto& [k, v] : s->entries()) store.set(k, v);
    dump.set("store", std::move(store));
    if (auto* n = engine.findSystem<NotificationService>()) {
        DataValue reminders = DataValue::object();
        reminders.set("delivery", n->deliveryName());
        DataValue pending = DataValue::array();
        for (const Reminder& r : n->pending()) {
            DataValue o = DataValue::object();
            o.set("channel", r.channel);
            o.set("id", r.id);
            o.set("title", r.title);
            o.set("text", r.text);
            o.set("fireTime", ClockService::toLocal(r.fireEpoch).toText());
            pending.push(std::move(o));
        }
        reminders.set("pending", std::move(pending));
        dump.set("reminders", std::move(reminders));
    }
    dump.set("records", Registry::dumpRecords());
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        error = "cannot write the state dump to " + path;
        return false;
    }
    out << dump.toJson(2) << "\n";
    return static_cast<bool>(out);
}

// A scene that could not be loaded, or a component whose set-up found the game's data broken.
bool badData(Engine& engine) {
    return engine.scenes().hadLoadError() || !engine.dataError().empty();
}

// Reminders: headless and off-screen runs only record them; a desktop session hands them to its
// scheduler, or says once that they are off when it has none.
void setUpReminders(Engine& engine, const AppOptions& options) {
    NotificationService& service = engine.system<NotificationService>();
    if (options.headless) return;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) return;
    std::string whyNot;
    if (auto scheduler =
            DesktopReminderScheduler::detect(std::make_shared<ProcessRunner>(), "Rampway", whyNot))
        service.attachScheduler(std::move(scheduler));
    else
        service.deliveryUnavailable(whyNot);
}

// What a scene change hands back, some frames after it: the meshes that only the scenes gone used
// (unless the next scene is being built, which may ask for them again), then the heap's free pages.
HeapReturn heapReturnFor(Engine& engine) {
    return HeapReturn([&engine] {
        if (!engine.scenes().hasPendingLoad()) engine.system<RenderResources>().forgetUnusedMeshes();
        HeapReturn::giveBackFreePages();
    });
}

// Headless: frames of exactly frameDt until a limit is reached.
int runHeadless(Engine& engine, const AppOptions& options, const RunLimits& limits, FrameStats* stats) {
    using Clock = std::chrono::steady_clock;
    HeapReturn heap = heapReturnFor(engine);
    while (!limits.reached(engine)) {
        auto start = Clock::now();
        engine.frame(options.frameDt);
        heap.afterFrame(engine.scenes().loadCount());
        if (stats)
            stats->record(std::chrono::duration<double, std::milli>(Clock::now() - start).count(), engine);
        if (badData(engine)) return kExitBadInput;
    }
    return kExitOk;
}

// ---- the window (windowed runs) ----------------------------------------------------------------

// Opens the game window and the renderer before anything else is made, so that the screen has its
// real size when the first scene starts and the renderer outlives the systems that draw through it.
bool openGameWindow(Engine& engine, const AppOptions& options, std::string& error) {
    WindowOptions window;  // resizable, vsync, 4× antialiasing where available
    window.width = options.windowWidth;
    window.height = options.windowHeight;
    engine.system<RenderSystem>().setRenderScale(options.renderScale);
    if (!engine.system<RenderSystem>().openWindow(window, &error)) {
        error += " (run with --headless, or set SDL_VIDEODRIVER=offscreen to render without a display)";
        return false;
    }
    return true;
}

// Hands every pending SDL event to the window (close, resize, F11) and to the input layer.
void pollWindowEvents(Engine& engine, Window& window) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        window.handleEvent(&event);
        feedSdlEvent(engine, &event);
    }
}

// Windowed: frames at the display's pace (the swap waits for vsync) with the real time between
// them; the engine's clamped fixed-step loop turns that into physics steps. At the end the last
// frame is written to --screenshot.
int runWindowed(Engine& engine, const AppOptions& options, const RunLimits& limits, FrameStats* stats) {
    RenderSystem& render = engine.system<RenderSystem>();
    Window* window = render.window();
    int code = kExitOk;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    HeapReturn heap = heapReturnFor(engine);
    while (!limits.reached(engine)) {
        if (window) pollWindowEvents(engine, *window);
        if (engine.quitRequested()) break;
        uint64_t now = SDL_GetPerformanceCounter();
        // A stall (a dragged window, a slow load) counts as at most a quarter of a second.
        double dt = std::clamp(static_cast<double>(now - last) / frequency, 1e-4, 0.25);
        // The frame-stats entry of the previous frame: from its start to this one's.
        if (stats && engine.time().frameCount() > 0)
            stats->record(static_cast<double>(now - last) * 1000.0 / frequency, engine);
        last = now;
        engine.frame(dt);
        heap.afterFrame(engine.scenes().loadCount());
        if (badData(engine)) {
            code = kExitBadInput;
            break;
        }
        // Without vsync (offscreen drivers) do not spin faster than 250 frames a second; a frame-rate
        // cap waits out the rest of its frame.
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        double least = 0.004;
        if (window && window->frameRateCap() > 0) least = std::max(least, 1.0 / window->frameRateCap());
        if (spent < least) SDL_Delay(static_cast<Uint32>((least - spent) * 1000));
    }
    if (stats && engine.time().frameCount() > 0)
        stats->record(static_cast<double>(SDL_GetPerformanceCounter() - last) * 1000.0 / frequency, engine);
    if (!options.screenshot.empty() && !render.saveScreenshot(options.screenshot)) {
        std::cerr << "rampway: could not write the screenshot " << options.screenshot << "\n";
        if (code == kExitOk) code = kExitBadInput;
    }
    return code;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeaveQuicklyAllowed = false;  // the leak check needs the whole teardown
#else
constexpr bool kLeaveQuicklyAllowed = true;
#endif

// The quick way out (see Application.h): what outlives the process is finished first.
[[noreturn]] void leaveNow(Engine& engine, int code) {
    if (auto* audio = engine.findSystem<AudioSystem>()) audio->setListenerVolume(0.0f);  // silent at once
    if (auto* store = engine.findSystem<SettingsStore>()) {
        store->retryUnsaved();
        store->close();
    }
    if (auto* reminders = engine.findSystem<NotificationService>()) reminders->finish();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace

int runApplication(int argc, const char* const* argv, const AppHooks& hooks) {
    keepBigBlocksOutOfTheHeap();
    AppOptions options;
    std::string error;
    if (!parseArguments(argc, argv, options, error)) {
        std::cerr << "rampway: " << error << "\n";
        return kExitBadInput;
    }
    if (options.help) {
        std::cout << usageText();
        return kExitOk;
    }
    Log::setLevel(options.logLevel);
    if (options.headless && !options.screenshot.empty()) {
        // Headless draws nothing, so there would be no frame to save.
        std::cerr
            << "rampway: --screenshot needs a renderer: leave out --headless (SDL_VIDEODRIVER=offscreen "
               "draws without a display)\n";
        return kExitBadInput;
    }

    EngineConfig config;
    if (!options.assetsDir.empty())
        config.assetsDir = options.assetsDir;
    else if (const char* env = std::getenv("RAMPWAY_ASSETS"))
        config.assetsDir = env;
    config.headless = options.headless;
    // Where frames are watched, the next scene is made a slice a frame; headless runs keep the exact
    // frame-by-frame behaviour of the tests.
    if (!options.headless) {
        config.sceneBuildBudgetMs = SceneManager::kWatchedBuildBudgetMs;
        config.parseScenesOnWorker = true;
    }
    if (options.buildBudgetMs >= 0) config.sceneBuildBudgetMs = options.buildBudgetMs;
    config.seed = options.seed;
    Engine engine(config);
    if (!options.headless && !openGameWindow(engine, options, error)) {
        std::cerr << "rampway: " << error << "\n";
        return kExitBadInput;
    }

    if (!options.clock.empty() && !engine.system<ClockService>().setFromText(options.clock, error)) {
        std::cerr << "rampway: " << error << "\n";
        return kExitBadInput;
    }
    setUpReminders(engine, options);

    SettingsStore& store = engine.system<SettingsStore>();
    std::string dataDir = options.dataDir.empty() ? SettingsStore::defaultDataDir() : options.dataDir;
    if (!store.open(dataDir)) {
        std::cerr << "rampway: cannot open the saved progress in " << dataDir << "\n";
        return kExitBadInput;
    }
    engine.system<SaveNotice>();  // tells the player when progress cannot be saved
    if (options.adFaults.any()) engine.system<AdService>().setFaults(options.adFaults);
    for (const auto& set : options.storeSets) {
        bool written = set.value.isInt() ? store.SetInt(set.key, static_cast<int>(set.value.asInt()))
                                         : store.SetString(set.key, set.value.asString());
        if (!written) {
            std::cerr << "rampway: --store-set " << set.key << ": the saved progress in " << dataDir
                      << " cannot be written\n";
            return kExitBadInput;
        }
    }

    // Screen widgets and the input script: the font is checked at start-up, and a script is read
    // whole (every malformed line reported) before anything runs.
    if (!UiSystem::of(engine).loadFont(error)) {
        std::cerr << "rampway: " << error << "\n";
        return kExitBadInput;
    }
    UiNavigator::of(engine);  // arrows, Return and the gamepad on every screen
    InputScriptPlayer* script = nullptr;
    bool screenshots = !options.screenshot.empty();
    if (!options.script.empty()) {
        InputScript parsed;
        std::vector<std::string> scriptErrors;
        if (!InputScript::load(options.script, parsed, scriptErrors)) {
            for (const std::string& e : scriptErrors) std::cerr << e << "\n";
            return kExitBadInput;
        }
        for (const ScriptLine& line : parsed.lines())
            screenshots = screenshots || line.kind == ScriptLine::Kind::Screenshot;
        script = &engine.system<InputScriptPlayer>();
        script->start(std::move(parsed));
    }
    // A frame is shown the moment it is drawn, unless a screenshot will read it back.
    engine.system<RenderSystem>().setFramesReadable(screenshots);

    if (!engine.scenes().loadBuildList(&error)) {
        std::cerr << "rampway: " << error << "\n";
        return kExitBadInput;
    }
    if (hooks.beforeFirstScene && !hooks.beforeFirstScene(engine, options, error)) {
        std::cerr << "rampway: " << error << "\n";
        return kExitBadInput;
    }
    std::string first = options.scene;
    if (first.empty()) {
        if (engine.scenes().buildList().empty()) {
            std::cerr << "rampway: the build list is empty\n";
            return kExitBadInput;
        }
        first = engine.scenes().buildList().front();
    }
    if (!engine.scenes().loadSceneNow(first, &error)) {
        std::cerr << "rampway: " << error << "\n";
        return kExitBadInput;
    }
    if (hooks.afterFirstScene) hooks.afterFirstScene(engine, options);

    RunLimits limits{options.frames, options.seconds};
    std::unique_ptr<FrameStats> stats;
    if (!options.frameStats.empty()) stats = std::make_unique<FrameStats>();
    int code = kExitBadInput;
    if (engine.dataError().empty())
        code = options.headless ? runHeadless(engine, options, limits, stats.get())
                                : runWindowed(engine, options, limits, stats.get());
    if (stats && !stats->write(options.frameStats, error)) {
        std::cerr << "rampway: " << error << "\n";
        if (code == kExitOk) code = kExitBadInput;
    }
    if (script && script->failed()) {
        std::cerr << script->failure() << "\n";
        code = kExitExpectationFailed;
    }
    if (code == kExitBadInput && engine.scenes().hadLoadError())
        std::cerr << "rampway: " << engine.scenes().lastError() << "\n";
    else if (code == kExitBadInput && !engine.dataError().empty())
        std::cerr << "rampway: " << engine.dataError() << "\n";

    if (!options.dumpState.empty() && !writeStateDump(engine, options.dumpState, error)) {
        std::cerr << "rampway: " << error << "\n";
        if (code == kExitOk) code = kExitBadInput;
    }
    if (hooks.leaveQuickly && kLeaveQuicklyAllowed) leaveNow(engine, code);
    return code;
}

}  // namespace rw
