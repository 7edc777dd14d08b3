#pragma once
// Command-line flags of the rampway executable (platform flags, not game configuration).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/DataValue.h"
#include "platform/core/Log.h"
#include "platform/services/AdService.h"

namespace rw {

class Engine;

struct AppOptions {
    bool headless = false;        ///< no window, no audio device, exact fixed frame time
    int frames = -1;              ///< stop after this many frames (-1: no limit)
    double seconds = -1;          ///< stop after this much unscaled time (-1: no limit)
    double frameDt = 1.0 / 60.0;  ///< frame time headless, seconds
    std::string dataDir;          ///< where the store lives ("" = the default data directory)
    std::string assetsDir;        ///< "" = the assets folder of the build
    std::string scene;            ///< start scene ("" = build position 0)
    int level = -1;               ///< game: start this level directly (-1: not given)
    int car = -1;                 ///< game: with this car (-1: not given)
    uint64_t seed = 1;
    std::string clock;   ///< ISO date-time for the injectable clock ("" = the real clock)
    std::string script;  ///< timed input script
    bool autopilot = false;
    AdFaults adFaults;       ///< --ad-faults: how the advertising service fails (tests and checks)
    std::string screenshot;  ///< PNG of the last frame at exit
    int windowWidth = 1280;  ///< window size in points (--window WxH)
    int windowHeight = 720;
    std::string dumpState;   ///< JSON state dump at exit
    std::string frameStats;  ///< JSON frame-time summary at exit (a measurement tool)
    float renderScale = 0;   ///< the 3D view's resolution scale (0: automatic)
    /// --build-budget: milliseconds a frame may spend making the next scene; below 0 (the default)
    /// SceneManager::kWatchedBuildBudgetMs with a window, 0 (a scene made whole at once) headless.
    double buildBudgetMs = -1;
    LogLevel logLevel = LogLevel::Info;
    bool help = false;
    struct StoreSet {
        std::string key;
        DataValue value;  // int or string
    };
    std::vector<StoreSet> storeSets;  ///< --store-set KEY=i:INT|s:TEXT, applied before the first scene
};

/// Parses argv into `out`; false with a message in `error` for an unknown or malformed flag.
bool parseArguments(int argc, const char* const* argv, AppOptions& out, std::string& error);
/// The text of --help.
std::string usageText();

/// What the game adds to the runner (the platform never includes game code).
struct AppHooks {
    /// After the engine, the store and the systems exist, before the first scene loads.
    /// Returns false (with a message) to stop with exit code 2.
    std::function<bool(Engine&, const AppOptions&, std::string& error)> beforeFirstScene;
    /// After the first scene is active.
    std::function<void(Engine&, const AppOptions&)> afterFirstScene;
    /// Ends the process as soon as the run is over and its progress is closed, without taking the
    /// engine down piece by piece (the game's executable; see runApplication).
    bool leaveQuickly = false;
};

enum ExitCode { kExitOk = 0, kExitBadInput = 2, kExitExpectationFailed = 3 };

}  // namespace rw
