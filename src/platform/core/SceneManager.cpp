#include "platform/core/SceneManager.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneBuilder.h"

namespace rw {
namespace {
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}
}  // namespace

std::string SceneManager::scenePath(std::string_view name) const {
    return m_engine.config().assetsDir + "/scenes/" + std::string(name) + ".json";
}

bool SceneManager::loadBuildList(std::string* error) {
    std::string path = m_engine.config().assetsDir + "/scenes/build.json";
    std::string text, err;
    DataValue data;
    if (!readFile(path, text))
        err = path + ": cannot read the build list";
    else if (!DataValue::parseJson(text, data, err))
        err = path + ": " + err;
    else if (!data.find("scenes") || !data.find("scenes")->isArray())
        err = path + ": expected {\"scenes\": [names…]}";
    if (!err.empty()) {
        Log::error("{}", err);
        if (error) *error = err;
        return false;
    }
    m_buildList.clear();
    for (const DataValue& v : data.find("scenes")->items()) {
        if (!v.isString()) {
            err = path + ": scene names must be strings";
            Log::error("{}", err);
            if (error) *error = err;
            return false;
        }
        m_buildList.push_back(v.asString());
    }
    return true;
}

int SceneManager::buildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < m_buildList.size(); ++i)
        if (m_buildList[i] == name) return static_cast<int>(i);
    return -1;
}

void SceneManager::loadScene(std::string_view name) {
    m_pending = std::string(name);
}

void SceneManager::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(m_buildList.size())) {
        Log::error("no scene at build position {}", buildIndex);
        return;
    }
    m_pending = m_buildList[static_cast<size_t>(buildIndex)];
}

void SceneManager::reloadScene() {
    m_pending = m_engine.activeScene().name();
}

std::shared_ptr<AsyncSceneLoad> SceneManager::loadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncSceneLoad>();
    op->m_name = std::string(name);
    m_async.push_back(op);
    return op;
}

const std::string& SceneManager::activeSceneName() const {
    return m_engine.activeScene().name();
}
int SceneManager::activeSceneBuildIndex() const {
    return m_engine.activeScene().buildIndex();
}

bool SceneManager::readSceneFile(std::string_view name, DataValue& out, std::string& error) const {
    std::string path = scenePath(name);
    std::string text;
    if (!readFile(path, text)) {
        error = "scene \"" + std::string(name) + "\" not found (" + path + ")";
        return false;
    }
    std::string err;
    if (!DataValue::parseJson(text, out, err)) {
        error = "assets/scenes/" + std::string(name) + ".json: " + err;
        return false;
    }
    return true;
}

bool SceneManager::loadSceneNow(std::string_view name, std::string* error) {
    DataValue data;
    std::string err;
    if (!readSceneFile(name, data, err)) {
        m_lastError = err;
        Log::error("{}", err);
        if (error) *error = err;
        return false;
    }
    bool ok = activate(name, data, "assets/scenes/" + std::string(name) + ".json");
    if (!ok && error) *error = m_lastError;
    return ok;
}

bool SceneManager::loadSceneFromData(std::string_view name, const DataValue& data, std::string* error,
                                     std::string_view source) {
    bool ok = activate(name, data, source);
    if (!ok && error) *error = m_lastError;
    return ok;
}

bool SceneManager::activate(std::string_view name, const DataValue& data, std::string_view source) {
    SceneBuilder builder(m_engine, std::string(source));
    builder.allowEngineLookup = false;
    const DataValue* objects = data.isObject() ? data.find("objects") : nullptr;
    std::string err;
    if (!data.isObject())
        err = std::string(source) + ": expected a scene object";
    else if (!objects || !objects->isArray())
        err = std::string(source) + ": expected \"objects\": [ … ]";
    if (err.empty()) {
        for (const DataValue& o : objects->items())
            if (!builder.build(o, nullptr)) break;
        if (!builder.failed()) builder.resolve();
        if (builder.failed()) err = builder.error();
    }
    if (!err.empty()) {
        builder.discard();
        m_lastError = err;
        Log::error("scene \"{}\" refused: {}", name, err);
        return false;
    }
    auto scene = std::make_unique<Scene>(std::string(name), buildIndexOf(name));
    Scene* raw = scene.get();
    m_engine.replaceScene(std::move(scene));
    for (auto& r : builder.roots()) m_engine.attachRoot(r, *raw);
    for (auto& r : builder.roots())
        if (!r->isDestroyed()) m_engine.activateTree(*r);
    ++m_loadCount;
    m_engine.notifySceneLoaded();
    return true;
}

bool SceneManager::isSceneName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    char prev = '/';
    for (char c : name) {
        bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ' || c == '/';
        if (!ok || (c == '/' && prev == '/')) return false;
        prev = c;
    }
    return true;
}

bool SceneManager::buildIncluded(GameObject& object) {
    std::string name = std::move(object.m_include);
    object.m_include.clear();
    if (name.empty()) return true;
    std::string source = "assets/scenes/" + name + ".json";
    DataValue content;
    std::string err;
    SceneBuilder builder(m_engine, source);
    size_t componentsBefore = object.m_components.size();
    if (!readSceneFile(name, content, err)) {
        err = object.path() + ": " + err;
    } else {
        if (builder.buildInto(content, object)) builder.resolve();
        if (builder.failed()) err = builder.error();
    }
    if (!err.empty()) {
        builder.discard();
        while (object.m_components.size() > componentsBefore) {
            m_engine.releaseComponentLater(object.m_components.back());
            object.m_components.pop_back();
        }
        Log::error("include refused: {}", err);
        return false;
    }
    // The new parts join their (still inactive) object: they start when it is activated.
    m_engine.activateTree(object);
    return true;
}

void SceneManager::advanceBackgroundLoads() {
    for (auto& op : m_async) {
        if (op->m_done) continue;
        // Stages: read the file, parse it, hold at 0.9 until activation is allowed.
        if (op->m_stage == 0) {
            std::string path = scenePath(op->m_name);
            if (!readFile(path, op->m_text)) {
                m_lastError = "scene \"" + op->m_name + "\" not found (" + path + ")";
                Log::error("{}", m_lastError);
                op->m_done = true;
                continue;
            }
            op->m_stage = 1;
            op->m_progress = 0.3f;
        } else if (op->m_stage == 1) {
            std::string err;
            if (!DataValue::parseJson(op->m_text, op->m_data, err)) {
                m_lastError = "assets/scenes/" + op->m_name + ".json: " + err;
                Log::error("{}", m_lastError);
                op->m_done = true;
                continue;
            }
            op->m_text.clear();
            op->m_stage = 2;
            op->m_progress = 0.6f;
        } else if (op->m_stage == 2) {
            op->m_stage = 3;
            op->m_progress = 0.9f;
        }
    }
}

void SceneManager::processPendingLoad() {
    // A background load whose activation is allowed replaces the scene here, at the end of the frame.
    for (size_t i = 0; i < m_async.size(); ++i) {
        auto op = m_async[i];
        if (op->m_done || op->m_stage < 3 || !op->allowSceneActivation) continue;
        op->m_done = true;
        if (activate(op->m_name, op->m_data, "assets/scenes/" + op->m_name + ".json")) op->m_progress = 1.0f;
        op->m_data = DataValue();
    }
    std::erase_if(m_async, [](auto& op) { return op->m_done; });
    if (m_pending.empty()) return;
    std::string name = std::move(m_pending);
    m_pending.clear();
    loadSceneNow(name);
}

}  // namespace rw
