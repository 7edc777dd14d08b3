#pragma once
// Loads scenes by name or build position. A load replaces the active scene at the end of the
// frame; objects marked to survive loads keep living. A background load reads and prepares the
// scene over several frames (progress 0 … 0.9) and, while activation is held back, waits at 0.9.
// A scene file with errors is refused whole: the current scene stays and the error is kept.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/DataValue.h"

namespace rw {

class Engine;
class GameObject;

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
    int m_stage = 0;
    std::string m_text;
    DataValue m_data;
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine) : m_engine(engine) {}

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
    bool hasPendingLoad() const { return !m_pending.empty(); }

private:
    bool activate(std::string_view name, const DataValue& data, std::string_view source);
    std::string scenePath(std::string_view name) const;

    Engine& m_engine;
    std::vector<std::string> m_buildList;
    std::string m_pending;
    std::vector<std::shared_ptr<AsyncSceneLoad>> m_async;
    std::string m_lastError;
    int m_loadCount = 0;
};

}  // namespace rw
