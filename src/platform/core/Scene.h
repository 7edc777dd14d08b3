#pragma once
// A loaded scene: its name, build position and root objects.

#include <memory>
#include <string>
#include <vector>

namespace rw {

class GameObject;

class Scene {
public:
    Scene(std::string name, int buildIndex) : m_name(std::move(name)), m_buildIndex(buildIndex) {}
    const std::string& name() const { return m_name; }
    /// Position in the build list, or -1 for a scene outside it (tests, tools).
    int buildIndex() const { return m_buildIndex; }
    const std::vector<std::shared_ptr<GameObject>>& roots() const { return m_roots; }

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    std::string m_name;
    int m_buildIndex;
    std::vector<std::shared_ptr<GameObject>> m_roots;
};

}  // namespace rw
