#pragma once
// Loads scenes by name or build position. A load replaces the active scene at the end of the
// frame; objects marked to survive loads keep living. A background load reads and prepares the
// scene over several frames (progress 0 … 0.9) and, while activation is held back, waits at 0.9.
// A scene file with errors is refused whole: the current scene stays and the error is kept.
//
// With a build budget (EngineConfig::sceneBuildBudgetMs, set where a player watches the frames)
// the objects of the next scene are made across frames, a slice of at most that many milliseconds
// a frame, while the current scene keeps running and drawing; the new scene replaces it at the end
// of the frame that finishes it, exactly as an unbudgeted load does (the same objects, the same
// order of hooks). A background load's progress then follows the work: the file read, parsed (on a
// worker thread where EngineConfig::parseScenesOnWorker says so), and the share of its objects made. A direct
// load (loadScene, reloadScene) is built the same way. With no budget (headless runs and tests) a background
// load takes one frame for each of read, parse and build, and a direct load replaces the scene at the end of
// the frame that asked for it.
//
// Content that an object includes when first switched on (SceneBuilder) is, with a build budget,
// made ahead when a component of the new scene names that object (Component::includeToBuildAhead:
// the level a theme's scene will show): after the scene's own objects, its file read and parsed (on
// the worker where parsing is), its objects made within the same budget and its references resolved,
// so the frame that activates the scene does not pay for it. An answer that changes before the scene
// activates undoes what was made for the old one and makes the new one; what cannot be made ahead
// (a missing or broken file, a path that does not resolve yet) is left to the object's first
// activation, exactly as without a budget.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/DataValue.h"

namespace rw {

class Engine;
class GameObject;
class SceneBuilder;

class AsyncSceneLoad {
public:
    /// 0 … 0.9 while loading; 1 once the scene is active.
    float progress() const { return m_progress; }
    bool isDone() const { return m_done; }
    /// While false the load stops at 0.9 and the scene is not activated.
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return m_name; }

private:
    friend class SceneManager;
    std::string m_name;
    float m_progress = 0;
    bool m_done = false;
};

class SceneManager {
public:
    /// The build budget of a run that a player watches (a window is open), milliseconds a frame.
    static constexpr double kWatchedBuildBudgetMs = 8;

    explicit SceneManager(Engine& engine);
    ~SceneManager();

    /// Reads assets/scenes/build.json ({"scenes": ["Splash", "MenuScene", …]}).
    bool loadBuildList(std::string* error = nullptr);
    const std::vector<std::string>& buildList() const { return m_buildList; }
    /// Build position of a scene, or -1.
    int buildIndexOf(std::string_view name) const;

    /// Replaces the active scene at the end of this frame.
    void loadScene(std::string_view name);
    void loadScene(int buildIndex);
    std::shared_ptr<AsyncSceneLoad> loadSceneAsync(std::string_view name);
    void reloadScene();

    /// Loads and activates a scene at once (start-up, tests, tools). False (scene unchanged) on error.
    bool loadSceneNow(std::string_view name, std::string* error = nullptr);
    /// Builds a scene from data (tests): `source` names it in errors.
    bool loadSceneFromData(std::string_view name, const DataValue& data, std::string* error = nullptr,
                           std::string_view source = "<data>");

    const std::string& activeSceneName() const;
    int activeSceneBuildIndex() const;
    /// The error of the last refused scene ("" when none); the flag stays set until cleared.
    const std::string& lastError() const { return m_lastError; }
    bool hadLoadError() const { return !m_lastError.empty(); }
    void clearLoadError() { m_lastError.clear(); }
    /// Number of scenes activated so far.
    int loadCount() const { return m_loadCount; }
    /// Number of scene loads asked for so far (loadScene, loadSceneAsync, reloadScene).
    int requestCount() const { return m_requestCount; }

    /// Builds the content an object includes (see SceneBuilder) into it, now. False, with an error
    /// line and the object left as it was, when the file is missing or wrong.
    bool buildIncluded(GameObject& object);
    /// Reads and parses assets/scenes/<name>.json.
    bool readSceneFile(std::string_view name, DataValue& out, std::string& error) const;
    /// Whether `name` is a scene file name: letters, digits, '_', '-', ' ' and '/' between parts.
    static bool isSceneName(std::string_view name);

    // Driven by the engine.
    void advanceBackgroundLoads();
    void processPendingLoad();
    bool hasPendingLoad() const { return !m_pending.empty() || m_directLoad; }
    /// Throws away scenes still being built (no hooks run): the engine is going away.
    void discardUnfinishedLoads();

private:
    struct Ahead;
    struct Load;
    /// Takes the next step of a load (read, parse, or make one object); false once it failed, or
    /// while the worker reading and parsing its file is still at it.
    bool advance(Load& load, bool buildNow);
    /// The components of a built scene that name content to include ahead.
    void findAheadChoosers(Load& load);
    /// Takes the next step of including ahead; false while the worker is still reading.
    bool advanceAhead(Load& load);
    /// Puts the object back as it was before anything was included ahead into it (the answer it
    /// was made for is kept: the caller decides whether to ask again).
    void undoAhead(Ahead& ahead);
    /// Undoes what was included ahead for answers that have changed; true if any had.
    bool refreshAhead(Load& load);
    /// Throws away everything a load made (no hooks run).
    void discardLoad(Load& load);
    /// Whether the next step of a load resolves references (and so finishes a part of it).
    static bool resolvesNext(const Load& load);
    static float aheadFraction(const Ahead& ahead);
    void fail(Load& load, std::string error);
    bool activate(std::string_view name, const DataValue& data, std::string_view source);
    /// Replaces the active scene with what `builder` made (every reference resolved).
    void activateBuilt(std::string_view name, SceneBuilder& builder);
    std::string scenePath(std::string_view name) const;
    static std::string sourceOf(std::string_view name);

    Engine& m_engine;
    std::vector<std::string> m_buildList;
    std::string m_pending;
    std::vector<std::unique_ptr<Load>> m_loads;
    Load* m_directLoad = nullptr;  // the budgeted direct load being built, one of m_loads
    std::string m_lastError;
    int m_loadCount = 0;
    int m_requestCount = 0;
};

}  // namespace rw
