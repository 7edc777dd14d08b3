/*
 * Loads JSON data and prefabs by name from the assets folder, keeps each parsed result in memory,
 * and builds live objects from prefab data. Lookups go to the in-memory maps first and reach the
 * disk only on a miss, so data put there by the define methods takes precedence over a file of the
 * same name. Failed loads are not stored, so the next request tries the file again. Both
 * instantiate overloads end in instantiateAt, which logs errors and returns null, whereas the
 * loaders hand the error text back to their caller.
 */
#include "platform/core/Resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/SceneBuilder.h"
#include "platform/core/Transform.h"

namespace rw {
namespace {
bool validName(std::string_view name) {
    // Names come from data; keep them inside the assets folder.
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    // The cast matters because std::isalnum is undefined for negative char values, which bytes of
    // non-ASCII text can be.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/' || c == '.' ||
              c == ' '))
            return false;
    return name.front() != '/';
}

// shownPath appears only in error texts, so messages name the assets-relative path and not the
// configured directory.
bool readJsonFile(const std::string& path, const std::string& shownPath, DataValue& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = shownPath + ": not found";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string err;
    if (!DataValue::parseJson(ss.str(), out, err)) {
        error = shownPath + ": " + err;
        return false;
    }
    return true;
}
}  // namespace

const DataValue* Resources::prefabData(std::string_view name, std::string& error) {
    auto it = m_prefabs.find(name);
    if (it != m_prefabs.end()) return &it->second;
    if (!validName(name)) {
        error = "invalid prefab name \"" + std::string(name) + "\"";
        return nullptr;
    }
    std::string shown = "assets/prefabs/" + std::string(name) + ".json";
    DataValue data;
    if (!readJsonFile(m_engine.config().assetsDir + "/prefabs/" + std::string(name) + ".json", shown, data,
                      error)) {
        // Relies on the exact suffix readJsonFile writes for a file it cannot open; parse errors
        // keep their own text.
        if (error.ends_with(": not found"))
            error = "no prefab named \"" + std::string(name) + "\" (" + shown + ")";
        return nullptr;
    }
    return &m_prefabs.emplace(std::string(name), std::move(data)).first->second;
}

// Tests only for presence: a file with malformed JSON counts as existing, yet instantiating it
// still fails.
bool Resources::prefabExists(std::string_view name) const {
    if (m_prefabs.count(std::string(name))) return true;
    if (!validName(name)) return false;
    return std::filesystem::exists(m_engine.config().assetsDir + "/prefabs/" + std::string(name) + ".json");
}

// The path includes its extension, unlike a prefab name. Prefabs are stored separately, so
// redefining prefab "x" does not change what "prefabs/x.json" yields here.
const DataValue* Resources::loadData(std::string_view relativePath, std::string& error) {
    auto it = m_files.find(relativePath);
    if (it != m_files.end()) return &it->second;
    if (!validName(relativePath)) {
        error = "invalid data path \"" + std::string(relativePath) + "\"";
        return nullptr;
    }
    DataValue data;
    if (!readJsonFile(m_engine.config().assetsDir + "/" + std::string(relativePath),
                      "assets/" + std::string(relativePath), data, error))
        return nullptr;
    return &m_files.emplace(std::string(relativePath), std::move(data)).first->second;
}

void Resources::definePrefab(std::string name, DataValue data) {
    // The name is not checked by validName, and because lookups search the map first, even a name
    // that check would reject can be found.
    m_prefabs[std::move(name)] = std::move(data);
}

void Resources::defineData(std::string relativePath, DataValue data) {
    m_files[std::move(relativePath)] = std::move(data);
}

GameObject* Resources::instantiate(std::string_view prefabName, GameObject* parent) {
    return instantiateAt(prefabName, parent, nullptr, nullptr);
}

GameObject* Resources::instantiate(std::string_view prefabName, const Vector3& position,
                                   const Quaternion& rotation, GameObject* parent) {
    return instantiateAt(prefabName, parent, &position, &rotation);
}

// A null position or rotation leaves that part of the pose as the prefab data built it.
GameObject* Resources::instantiateAt(std::string_view prefabName, GameObject* parent, const Vector3* position,
                                     const Quaternion* rotation) {
    std::string err;
    const DataValue* data = prefabData(prefabName, err);
    if (!data) {
        Log::error("Resources: {}", err);
        return nullptr;
    }
    SceneBuilder builder(m_engine, "prefab " + std::string(prefabName));
    builder.beginPrefab();
    std::shared_ptr<GameObject> obj = builder.build(*data, parent);
    if (obj) builder.resolve();
    // Checked once for both steps, since resolving references can fail after a successful build;
    // the partial result is discarded before anything is attached as a root or activated.
    if (builder.failed()) {
        builder.discard();
        Log::error("Resources: {}", builder.error());
        return nullptr;
    }
    // With a parent, the builder has already been given it, so only parentless objects are
    // attached to the active scene.
    if (!parent) m_engine.attachRoot(obj, m_engine.activeScene());
    // Placed before activation so that onCreate sees the final pose.
    if (position) obj->transform().setPosition(*position);
    if (rotation) obj->transform().setRotation(*rotation);
    m_engine.activateTree(*obj);
    return obj.get();
}

}  // namespace rw
