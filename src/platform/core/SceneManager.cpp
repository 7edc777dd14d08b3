#include "platform/core/SceneManager.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <functional>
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

// What the worker that reads and parses a file hands back.
struct ParsedFile {
    DataValue data;
    std::string error;  // "" when it went well
};

// Off the frame: the worker only reads and parses (no engine state).
std::future<ParsedFile> readAndParseOnWorker(std::string path, std::string name, std::string source) {
    return std::async(std::launch::async,
                      [path = std::move(path), name = std::move(name), source = std::move(source)] {
                          ParsedFile out;
                          std::string text, err;
                          if (!readFile(path, text))
                              out.error = "scene \"" + name + "\" not found (" + path + ")";
                          else if (!DataValue::parseJson(text, out.data, err))
                              out.error = source + ": " + err;
                          return out;
                      });
}

// The worker's result, once it has one; false while it is still reading or parsing.
bool takeIfReady(std::future<ParsedFile>& parsing, ParsedFile& out) {
    if (parsing.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    out = parsing.get();
    return true;
}

// How much of a builder's queue is made (+ 1: resolving the references is a step of its own).
float madeShare(const SceneBuilder& builder) {
    return static_cast<float>(builder.queuedMade()) / static_cast<float>(builder.queuedTotal() + 1);
}

// Whether scene data has an object that includes content when first switched on (not prefabs).
bool hasDeferredInclude(const DataValue& data) {
    if (data.isArray()) {
        for (const DataValue& item : data.items())
            if (hasDeferredInclude(item)) return true;
        return false;
    }
    if (!data.isObject() || data.find("prefab")) return false;
    const DataValue* active = data.find("active");
    if (data.find("include") && active && active->isBool() && !active->asBool()) return true;
    const DataValue* objects = data.find("objects");
    const DataValue* children = data.find("children");
    return (objects && hasDeferredInclude(*objects)) || (children && hasDeferredInclude(*children));
}

// The share of the loading bar kept for content included ahead, in a scene that has some.
constexpr float kAheadShare = 0.25f;
}  // namespace

// Included content that a component of the scene being built will switch on as the scene starts
// (Component::includeToBuildAhead), made ahead: its file read and parsed, its objects made a step
// at a time, its references resolved, all before the scene activates.
struct SceneManager::Ahead {
    enum class Stage { Choose, Parse, Build, Done };
    Component* chooser = nullptr;
    Stage stage = Stage::Choose;
    GameObject* chosen = nullptr;  // the chooser's answer this was made for
    GameObject* target = nullptr;  // the object the content is being made into (null: nothing made)
    std::string include;
    size_t componentsBefore = 0;
    std::future<ParsedFile> parsing;
    DataValue data;
    std::unique_ptr<SceneBuilder> builder;
};

// A scene on its way: read, parsed, its objects made (with a build budget), then activated.
struct SceneManager::Load {
    enum class Stage { Read, Parse, Build, Ahead, Ready };
    std::shared_ptr<AsyncSceneLoad> op;
    Stage stage = Stage::Read;
    std::string text;
    std::future<ParsedFile> parsing;  // with a build budget: the file read and parsed on a worker thread
    DataValue data;
    std::unique_ptr<SceneBuilder> builder;  // with a build budget: the objects made so far
    std::vector<Ahead> ahead;               // with a build budget: content included ahead
    float aheadShare = 0;                   // of the bar, kept for content included ahead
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
        discardLoad(load);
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
                load.parsing = readAndParseOnWorker(scenePath(name), name, sourceOf(name));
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
                ParsedFile parsed;
                if (!takeIfReady(load.parsing, parsed)) return false;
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
                load.aheadShare = hasDeferredInclude(load.data) ? kAheadShare : 0;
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
            if (load.builder) findAheadChoosers(load);
            if (!load.ahead.empty()) load.stage = Stage::Ahead;
            break;
        case Stage::Ahead:
            if (!advanceAhead(load)) return false;
            break;
        case Stage::Ready:
            break;
    }
    // The bar follows the work: reading a tenth, parsing a fifth, making the objects the rest (of
    // which a share is kept for content included ahead, where the scene has some to include).
    float share = 1;
    const float objectsShare = 0.7f - load.aheadShare;
    if (load.stage == Stage::Read) share = 0;
    if (load.stage == Stage::Parse) share = 0.1f;
    if (load.stage == Stage::Build) {
        share = 0.3f;
        if (load.builder) share += objectsShare * madeShare(*load.builder);
    }
    if (load.stage == Stage::Ahead) {
        float done = 0;
        for (const Ahead& a : load.ahead) done += aheadFraction(a);
        share = 0.3f + objectsShare + load.aheadShare * done / static_cast<float>(load.ahead.size());
    }
    load.op->m_progress = 0.9f * share;
    return true;
}

float SceneManager::aheadFraction(const Ahead& a) {
    switch (a.stage) {
        case Ahead::Stage::Choose:
            return 0;
        case Ahead::Stage::Parse:
            return 0.2f;
        case Ahead::Stage::Build:
            return 0.3f + 0.7f * madeShare(*a.builder);
        case Ahead::Stage::Done:
            break;
    }
    return 1;
}

void SceneManager::findAheadChoosers(Load& load) {
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        for (auto& c : o.m_components)
            if (c->includeToBuildAhead()) load.ahead.emplace_back().chooser = c.get();
        for (auto& ch : o.m_children) walk(*ch);
    };
    for (auto& r : load.builder->roots()) walk(*r);
}

bool SceneManager::advanceAhead(Load& load) {
    auto next = std::find_if(load.ahead.begin(), load.ahead.end(),
                             [](const Ahead& a) { return a.stage != Ahead::Stage::Done; });
    if (next == load.ahead.end()) {
        load.stage = Load::Stage::Ready;
        return true;
    }
    Ahead& a = *next;
    switch (a.stage) {
        case Ahead::Stage::Choose: {
            GameObject* t = a.chosen = a.chooser->includeToBuildAhead();
            // Only an object of this scene, not yet switched on, whose content is still to make (and
            // that no other chooser has named).
            bool named = std::any_of(load.ahead.begin(), load.ahead.end(),
                                     [&](const Ahead& other) { return &other != &a && other.target == t; });
            if (!t || !t->beingBuilt() || t->isDestroyed() || t->m_include.empty() || named) {
                a.stage = Ahead::Stage::Done;
                break;
            }
            a.target = t;
            a.include = t->m_include;
            a.componentsBefore = t->m_components.size();
            if (m_engine.config().parseScenesOnWorker) {
                a.parsing = readAndParseOnWorker(scenePath(a.include), a.include, sourceOf(a.include));
            } else if (std::string err; !readSceneFile(a.include, a.data, err)) {
                // Left to the object's first activation, which reports the error as it always has.
                a.target = nullptr;
                a.stage = Ahead::Stage::Done;
                break;
            }
            a.stage = Ahead::Stage::Parse;
            break;
        }
        case Ahead::Stage::Parse: {
            if (a.parsing.valid()) {
                ParsedFile parsed;
                if (!takeIfReady(a.parsing, parsed)) return false;
                if (!parsed.error.empty()) {
                    a.target = nullptr;
                    a.stage = Ahead::Stage::Done;
                    break;
                }
                a.data = std::move(parsed.data);
            }
            a.builder = std::make_unique<SceneBuilder>(m_engine, sourceOf(a.include));
            a.builder->allowEngineLookup = false;
            // Paths resolve as they would once the scene is active: among the scene's objects.
            a.builder->lookupOutside = [roots = &load.builder->roots()](const std::string& path) {
                return Engine::findAmong(*roots, path);
            };
            if (!a.builder->queueInclude(a.include, a.data, *a.target)) {
                undoAhead(a);
                a.stage = Ahead::Stage::Done;
                break;
            }
            a.stage = Ahead::Stage::Build;
            break;
        }
        case Ahead::Stage::Build:
            if (a.builder->hasQueued()) {
                if (!a.builder->step()) {
                    undoAhead(a);
                    a.stage = Ahead::Stage::Done;
                }
                break;
            }
            if (!a.builder->resolve()) {
                // Anything that does not resolve here (a path to an object that only exists once the
                // scene runs) is left to the object's first activation, as without building ahead.
                undoAhead(a);
                a.stage = Ahead::Stage::Done;
                break;
            }
            a.target->m_include.clear();
            a.data = DataValue();
            a.stage = Ahead::Stage::Done;
            break;
        case Ahead::Stage::Done:
            break;
    }
    return true;
}

void SceneManager::undoAhead(Ahead& a) {
    if (a.parsing.valid()) a.parsing.wait();
    a.parsing = {};
    if (a.builder) a.builder->discard();
    a.builder.reset();
    if (a.target) {
        GameObject& t = *a.target;
        while (t.m_components.size() > a.componentsBefore) {
            m_engine.releaseComponentLater(t.m_components.back());
            t.m_components.pop_back();
        }
        t.m_include = a.include;
    }
    a.target = nullptr;
    a.include.clear();
    a.data = DataValue();
}

bool SceneManager::refreshAhead(Load& load) {
    bool changed = false;
    for (Ahead& a : load.ahead)
        if (a.stage != Ahead::Stage::Choose && a.chooser->includeToBuildAhead() != a.chosen) {
            undoAhead(a);
            a.chosen = nullptr;
            a.stage = Ahead::Stage::Choose;
            changed = true;
        }
    return changed;
}

void SceneManager::discardLoad(Load& load) {
    for (Ahead& a : load.ahead) {
        if (a.parsing.valid()) a.parsing.wait();
        if (a.builder) a.builder->discard();
    }
    load.ahead.clear();
    if (load.builder) load.builder->discard();
}

void SceneManager::advanceBackgroundLoads() {
    using Clock = std::chrono::steady_clock;
    const double budgetMs = m_engine.config().sceneBuildBudgetMs;
    const auto start = Clock::now();
    auto spentMs = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    for (size_t i = 0; i < m_loads.size(); ++i) {
        Load& load = *m_loads[i];
        if (load.op->m_done) continue;
        // A changed choice of what to include ahead makes the new choice (the old one is undone).
        if (refreshAhead(load) && load.stage == Load::Stage::Ready) load.stage = Load::Stage::Ahead;
        if (load.stage == Load::Stage::Ready) continue;
        if (budgetMs <= 0) {
            advance(load, false);  // one stage a frame
            continue;
        }
        // At least one step a frame, then as many as the budget holds. Resolving the references
        // gets a frame of its own, so that the frame that activates the scene (its objects' first
        // hooks) does not carry a slice of building as well.
        for (int steps = 0; steps == 0 || spentMs() < budgetMs; ++steps) {
            if (steps > 0 && resolvesNext(load)) break;
            if (!advance(load, true) || load.stage == Load::Stage::Ready) break;
        }
    }
}

bool SceneManager::resolvesNext(const Load& load) {
    if (load.stage == Load::Stage::Build) return load.builder && !load.builder->hasQueued();
    if (load.stage != Load::Stage::Ahead) return false;
    for (const Ahead& a : load.ahead)
        if (a.stage != Ahead::Stage::Done) return a.stage == Ahead::Stage::Build && !a.builder->hasQueued();
    return false;
}

void SceneManager::discardUnfinishedLoads() {
    for (auto& load : m_loads) discardLoad(*load);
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
        // What was included ahead for an answer that has changed since is undone: the object then
        // builds its content when first switched on, as it would without building ahead.
        refreshAhead(load);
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
        discardLoad(*m_directLoad);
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
