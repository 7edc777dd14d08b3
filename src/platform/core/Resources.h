#pragma once
// Prefabs (assets/prefabs/NAME.json) instantiated by name, and other data files loaded by name.
// Parsed files are cached for the engine's lifetime.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/DataValue.h"
#include "platform/math/Quaternion.h"

namespace rw {

class Engine;
class GameObject;

class Resources {
public:
    explicit Resources(Engine& engine) : m_engine(engine) {}

    /// A new instance of a prefab in the active scene (under `parent`, when given); nullptr plus an
    /// error line when there is no such prefab or it has errors.
    GameObject* instantiate(std::string_view prefabName, GameObject* parent = nullptr);
    GameObject* instantiate(std::string_view prefabName, const Vector3& position, const Quaternion& rotation,
                            GameObject* parent = nullptr);
    bool prefabExists(std::string_view prefabName) const;
    /// The parsed prefab, or nullptr with the reason in `error`.
    const DataValue* prefabData(std::string_view prefabName, std::string& error);
    /// A parsed data file under the assets folder ("levels/theme1.json"), or nullptr with the reason.
    const DataValue* loadData(std::string_view relativePath, std::string& error);
    /// Registers a prefab from data (tests, generated content); replaces one of the same name.
    void definePrefab(std::string name, DataValue data);
    /// Registers a data file from data, as loadData would give it; replaces one already loaded.
    void defineData(std::string relativePath, DataValue data);

private:
    GameObject* instantiateAt(std::string_view prefabName, GameObject* parent, const Vector3* position,
                              const Quaternion* rotation);
    Engine& m_engine;
    std::map<std::string, DataValue, std::less<>> m_prefabs;
    std::map<std::string, DataValue, std::less<>> m_files;
};

}  // namespace rw
