#include "platform/app/Application.h"

#include <fstream>
#include <iostream>

#include "platform/app/InputScript.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"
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
    dump.set("records", Registry::dumpRecords());
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        error = "cannot write the state dump to " + path;
        return false;
    }
    out << dump.toJson(2) << "\n";
    return static_cast<bool>(out);
}

// Headless: frames of exactly frameDt until a limit is reached.
int runHeadless(Engine& engine, const AppOptions& options, const RunLimits& limits) {
    while (!limits.reached(engine)) {
        engine.frame(options.frameDt);
        if (engine.scenes().hadLoadError()) return kExitBadInput;
    }
    return kExitOk;
}

// Windowed: the window, the renderer and real-time frames. Until the renderer exists this runs
// the headless loop.
int runWindowed(Engine& engine, const AppOptions& options, const RunLimits& limits) {
    Log::info("no renderer in this build: running without a window");
    return runHeadless(engine, options, limits);
}

}  // namespace

int runApplication(int argc, const char* const* argv, const AppHooks& hooks) {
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

    EngineConfig config;
    if (!options.assetsDir.empty()) config.assetsDir = options.assetsDir;
    else if (const char* env = std::getenv("RAMPWAY_ASSETS")) config.assetsDir = env;
    config.headless = options.headless;
    config.seed = options.seed;
    Engine engine(config);

    SettingsStore& store = engine.system<SettingsStore>();
    std::string dataDir = options.dataDir.empty() ? SettingsStore::defaultDataDir() : options.dataDir;
    if (!store.open(dataDir)) {
        std::cerr << "rampway: cannot open the saved progress in " << dataDir << "\n";
        return kExitBadInput;
    }
    for (const auto& set : options.storeSets) {
        if (set.value.isInt())
            store.SetInt(set.key, static_cast<int>(set.value.asInt()));
        else
            store.SetString(set.key, set.value.asString());
    }

    // Screen widgets and the input script: the font is checked at start-up, and a script is read
    // whole (every malformed line reported) before anything runs.
    if (!UiSystem::of(engine).loadFont(error)) {
        std::cerr << "rampway: " << error << "\n";
        return kExitBadInput;
    }
    InputScriptPlayer* script = nullptr;
    if (!options.script.empty()) {
        InputScript parsed;
        std::vector<std::string> scriptErrors;
        if (!InputScript::load(options.script, parsed, scriptErrors)) {
            for (const std::string& e : scriptErrors) std::cerr << e << "\n";
            return kExitBadInput;
        }
        script = &engine.system<InputScriptPlayer>();
        script->start(std::move(parsed));
    }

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
    int code = options.headless ? runHeadless(engine, options, limits) : runWindowed(engine, options, limits);
    if (script && script->failed()) {
        std::cerr << script->failure() << "\n";
        code = kExitExpectationFailed;
    }
    if (code == kExitBadInput && engine.scenes().hadLoadError())
        std::cerr << "rampway: " << engine.scenes().lastError() << "\n";

    if (!options.dumpState.empty() && !writeStateDump(engine, options.dumpState, error)) {
        std::cerr << "rampway: " << error << "\n";
        if (code == kExitOk) code = kExitBadInput;
    }
    return code;
}

}  // namespace rw
