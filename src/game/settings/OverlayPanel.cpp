#include "game/settings/OverlayPanel.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"

namespace {
std::vector<OverlayPanel*>& shownPanels() {
    static std::vector<OverlayPanel*> panels;  // oldest first
    return panels;
}
}  // namespace

OverlayPanel* OverlayPanel::shown() {
    return shownPanels().empty() ? nullptr : shownPanels().back();
}

void OverlayPanel::Open() {
    gameObject().setActive(true);
}

void OverlayPanel::Close() {
    gameObject().setActive(false);
}

void OverlayPanel::onEnable() {
    std::erase(shownPanels(), this);
    shownPanels().push_back(this);
}

void OverlayPanel::onDisable() {
    std::erase(shownPanels(), this);
}

void OverlayPanel::onDestroy() {
    std::erase(shownPanels(), this);
}

RW_COMPONENT(OverlayPanel) {
    r.op("Open", &OverlayPanel::Open).op("Close", &OverlayPanel::Close);
}
