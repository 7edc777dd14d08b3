#include "platform/core/SceneManager.h"

#include <cctype>
#include <chrono>
#include <fstream>
#include <future>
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

// A scene on its way: read, parsed, its objects made (with a build budget), then activated.
struct SceneManager::Load {
    enum class Stage { Read, Parse, Build, Ready };
    /// What the worker that reads and parses a file hands back.
    struct Parsed {
        DataValue data;
        std::string error;  // "" when it went well
    };
    std::shared_ptr<AsyncSceneLoad> op;
    Stage stage = Stage::Read;
    std::string text;
    std::future<Parsed> parsing;  // with a build budget: the file read and parsed on a worker thread
    DataValue data;
    std::unique_ptr<SceneBuilder> builder;  // with a build budget: the objects made so far
};

SceneManager::SceneManager(Engine& engine) : m_engine(engine) {}

SceneManager::~SceneManager() = default;

std::string SceneManager::sourceOf(std::string_view name) {
    return "assets/scenes/" + std::string(name) + ".json";
}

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
    ++m_requestCount;
    m_pending = std::string(name);
}

void SceneManager::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(m_buildList.size())) {
        Log::error("no scene at build position {}", buildIndex);
        return;
    }
    ++m_requestCount;
    m_pending = m_buildList[static_cast<size_t>(buildIndex)];
}

void SceneManager::reloadScene() {
    ++m_requestCount;
    m_pending = m_engine.activeScene().name();
}

std::shared_ptr<AsyncSceneLoad> SceneManager::loadSceneAsync(std::string_view name) {
    ++m_requestCount;
    auto load = std::make_unique<Load>();
    load->op = std::make_shared<AsyncSceneLoad>();
    load->op->m_name = std::string(name);
    auto op = load->op;
    m_loads.push_back(std::move(load));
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
    bool ok = activate(name, data, sourceOf(name));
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
    if (builder.queueScene(data)) {
        while (builder.step()) {
        }
        if (!builder.failed()) builder.resolve();
    }
    if (builder.failed()) {
        std::string err = builder.error();
        builder.discard();
        m_lastError = err;
        Log::error("scene \"{}\" refused: {}", name, err);
        return false;
    }
    activateBuilt(name, builder);
    return true;
}

void SceneManager::activateBuilt(std::string_view name, SceneBuilder& builder) {
    auto scene = std::make_unique<Scene>(std::string(name), buildIndexOf(name));
    Scene* raw = scene.get();
    m_engine.replaceScene(std::move(scene));
    for (auto& r : builder.roots()) m_engine.attachRoot(r, *raw);
    for (auto& r : builder.roots())
        if (!r->isDestroyed()) m_engine.activateTree(*r);
    ++m_loadCount;
    m_engine.notifySceneLoaded();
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

void SceneManager::fail(Load& load, std::string error) {
    if (load.builder) {
        load.builder->discard();
        load.builder.reset();
        Log::error("scene \"{}\" refused: {}", load.op->m_name, error);
    } else {
        Log::error("{}", error);
    }
    m_lastError = std::move(error);
    load.op->m_done = true;
    load.data = DataValue();
}

bool SceneManager::advance(Load& load, bool buildNow) {
    using Stage = Load::Stage;
    const std::string& name = load.op->m_name;
    switch (load.stage) {
        case Stage::Read:
            if (buildNow && m_engine.config().parseScenesOnWorker) {
                // Off the frame: the worker only reads and parses (no engine state).
                load.parsing =
                    std::async(std::launch::async, [path = scenePath(name), name, source = sourceOf(name)] {
                        Load::Parsed out;
                        std::string text, err;
                        if (!readFile(path, text))
                            out.error = "scene \"" + name + "\" not found (" + path + ")";
                        else if (!DataValue::parseJson(text, out.data, err))
                            out.error = source + ": " + err;
                        return out;
                    });
                load.stage = Stage::Parse;
                break;
            }
            if (!readFile(scenePath(name), load.text)) {
                fail(load, "scene \"" + name + "\" not found (" + scenePath(name) + ")");
                return false;
            }
            load.stage = Stage::Parse;
            break;
        case Stage::Parse: {
            if (load.parsing.valid()) {
                if (load.parsing.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
                Load::Parsed parsed = load.parsing.get();
                if (!parsed.error.empty()) {
                    fail(load, std::move(parsed.error));
                    return false;
                }
                load.data = std::move(parsed.data);
            } else if (std::string err; !DataValue::parseJson(load.text, load.data, err)) {
                fail(load, sourceOf(name) + ": " + err);
                return false;
            }
            load.text.clear();
            load.stage = Stage::Build;
            if (buildNow) {
                load.builder = std::make_unique<SceneBuilder>(m_engine, sourceOf(name));
                load.builder->allowEngineLookup = false;
                if (!load.builder->queueScene(load.data)) {
                    fail(load, load.builder->error());
                    return false;
                }
            }
            break;
        }
        case Stage::Build:
            // Without a builder the scene is made whole when it activates.
            if (load.builder && load.builder->hasQueued()) {
                if (!load.builder->step()) {
                    fail(load, load.builder->error());
                    return false;
                }
                break;
            }
            if (load.builder && !load.builder->resolve()) {
                fail(load, load.builder->error());
                return false;
            }
            load.stage = Stage::Ready;
            break;
        case Stage::Ready:
            break;
    }
    // The bar follows the work: reading a tenth, parsing a fifth, making the objects the rest.
    float share = 1;
    if (load.stage == Stage::Read) share = 0;
    if (load.stage == Stage::Parse) share = 0.1f;
    if (load.stage == Stage::Build) {
        share = 0.3f;
        if (load.builder)
            share += 0.7f * static_cast<float>(load.builder->queuedMade()) /
                     static_cast<float>(load.builder->queuedTotal() + 1);  // + 1: resolving references
    }
    load.op->m_progress = 0.9f * share;
    return true;
}

void SceneManager::advanceBackgroundLoads() {
    using Clock = std::chrono::steady_clock;
    const double budgetMs = m_engine.config().sceneBuildBudgetMs;
    const auto start = Clock::now();
    auto spentMs = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    for (size_t i = 0; i < m_loads.size(); ++i) {
        Load& load = *m_loads[i];
        if (load.op->m_done || load.stage == Load::Stage::Ready) continue;
        if (budgetMs <= 0) {
            advance(load, false);  // one stage a frame
            continue;
        }
        // At least one step a frame, then as many as the budget holds. Resolving the references
        // gets a frame of its own, so that the frame that activates the scene (its objects' first
        // hooks) does not carry a slice of building as well.
        for (int steps = 0; steps == 0 || spentMs() < budgetMs; ++steps) {
            bool resolvingNext =
                load.stage == Load::Stage::Build && load.builder && !load.builder->hasQueued();
            if (steps > 0 && resolvingNext) break;
            if (!advance(load, true) || load.stage == Load::Stage::Ready) break;
        }
    }
}

void SceneManager::discardUnfinishedLoads() {
    for (auto& load : m_loads)
        if (load->builder) load->builder->discard();
    m_loads.clear();
    m_directLoad = nullptr;
}

void SceneManager::processPendingLoad() {
    // A load that is ready and allowed to activate replaces the scene here, at the end of the frame.
    for (size_t i = 0; i < m_loads.size(); ++i) {
        Load& load = *m_loads[i];
        std::shared_ptr<AsyncSceneLoad> op = load.op;
        if (op->m_done || load.stage != Load::Stage::Ready || !op->allowSceneActivation) continue;
        op->m_done = true;
        bool ok = true;
        if (load.builder)
            activateBuilt(op->m_name, *load.builder);
        else
            ok = activate(op->m_name, load.data, sourceOf(op->m_name));
        if (ok) op->m_progress = 1.0f;
        load.data = DataValue();
    }
    if (m_directLoad && m_directLoad->op->m_done) m_directLoad = nullptr;
    std::erase_if(m_loads, [](const std::unique_ptr<Load>& load) { return load->op->m_done; });
    if (m_pending.empty()) return;
    std::string name = std::move(m_pending);
    m_pending.clear();
    if (m_engine.config().sceneBuildBudgetMs <= 0) {
        loadSceneNow(name);
        return;
    }
    // Built across the next frames while the current scene goes on; a newer request for another
    // scene takes the place of one still being built.
    if (m_directLoad) {
        if (m_directLoad->op->m_name == name) return;
        if (m_directLoad->builder) m_directLoad->builder->discard();
        std::erase_if(m_loads,
                      [this](const std::unique_ptr<Load>& load) { return load.get() == m_directLoad; });
        m_directLoad = nullptr;
    }
    auto load = std::make_unique<Load>();
    load->op = std::make_shared<AsyncSceneLoad>();
    load->op->m_name = name;
    m_directLoad = load.get();
    m_loads.push_back(std::move(load));
}

}  // namespace rw
