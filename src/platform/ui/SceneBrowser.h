#pragma once
// The developer inspector (F1, with a window only): the scene tree, the selected object's
// components and their registered fields (booleans, numbers and strings can be edited), game
// time, time scale and frame time. Built on Dear ImGui; keeps no settings file.

#include <memory>

namespace rw {

class Engine;
class GameObject;

class SceneBrowser {
public:
    explicit SceneBrowser(Engine& engine);
    ~SceneBrowser();
    SceneBrowser(const SceneBrowser&) = delete;
    SceneBrowser& operator=(const SceneBrowser&) = delete;

    void toggle() { m_visible = !m_visible; }
    bool visible() const { return m_visible; }
    /// Draws the inspector over the frame when it is shown (the GL context is current).
    void draw(int widthPx, int heightPx);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    bool m_visible = false;
};

}  // namespace rw
