#pragma once
// A small notice at the top of every screen while the saved progress cannot be written (the
// store's saveProblem(), for example "Progress can't be saved: the disk is full"). It does not
// block anything: the backing ignores pointers. It appears once when the problem starts and goes
// when a retried write succeeds. The runner adds it; its screen objects are made (in the scene that
// outlives scene loads) only when a problem first shows.

#include <memory>
#include <string>

#include "platform/core/EngineSystem.h"

namespace rw {

class GameObject;
class Text;

class SaveNotice : public EngineSystem {
public:
    using EngineSystem::EngineSystem;
    /// The notice's root object ("SaveNotice"), or nullptr before the first problem.
    GameObject* root() const;
    /// True while the notice is shown.
    bool showing() const;
    void onEndOfFrame() override;

private:
    void build();
    std::weak_ptr<GameObject> m_root;
    Text* m_text = nullptr;
    std::string m_shown;
};

}  // namespace rw
