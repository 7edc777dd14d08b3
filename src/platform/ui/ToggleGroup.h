#pragma once
// Keeps at most one of its toggles on. Without allowSwitchOff exactly one stays on once any is:
// when the group comes alive with none on, its first toggle is turned on.

#include <vector>

#include "platform/core/Component.h"

namespace rw {

class Toggle;

class ToggleGroup : public Component {
public:
    /// True: the toggle that is on may be switched off, leaving none on. Default false.
    bool allowSwitchOff = false;

    bool anyTogglesOn() const;
    /// The toggle that is on, or nullptr.
    Toggle* activeToggle() const;
    void setAllTogglesOff();
    const std::vector<Toggle*>& toggles() const { return m_toggles; }

    void onStart() override;
    void onDestroy() override;

private:
    friend class Toggle;
    void add(Toggle& t);
    void remove(Toggle& t);
    void turnedOn(Toggle& t);
    void ensureValid();
    std::vector<Toggle*> m_toggles;
};

}  // namespace rw
