/*
 * Keeps the enabled panels in a shared list, ordered by when they were enabled, so the last one is
 * backed out of first. Open and Close only switch the object's activity; the enable, disable and
 * destroy hooks keep the list in step.
 */
#include "game/settings/OverlayPanel.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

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

void OverlayPanel::Back() {
    if (closeButton) {
        if (closeButton->gameObject().activeInHierarchy() && closeButton->enabled() &&
            closeButton->interactable)
            closeButton->Click();
        // Returns even when the button could not be pressed, so a panel with a close button is
        // never hidden behind its back.
        return;
    }
    if (!waitsForAnswer) Close();
}

void OverlayPanel::onEnable() {
    // Erasing first moves a panel enabled again to the end and keeps it from being listed twice.
    std::erase(shownPanels(), this);
    shownPanels().push_back(this);
}

void OverlayPanel::onLateFrame() {
    auto* screen = dynamic_cast<rw::RectTransform*>(&transform());
    if (!screen) return;
    const rw::Rect area = screen->rect();
    for (const auto& child : gameObject().children()) {
        auto* box = dynamic_cast<rw::RectTransform*>(&child->transform());
        // Also keeps the divisions below from a zero size.
        if (!box || box->sizeDelta.x <= 0 || box->sizeDelta.y <= 0) continue;
        // A 1000 x 500 box in an 800 x 600 area gets min(1, 0.8, 1.2) = 0.8.
        float fit = std::min({1.0f, area.width / box->sizeDelta.x, area.height / box->sizeDelta.y});
        if (box->localScale().x != fit) box->setLocalScale({fit, fit, 1});
    }
}

void OverlayPanel::onDisable() {
    std::erase(shownPanels(), this);
}

void OverlayPanel::onDestroy() {
    std::erase(shownPanels(), this);
}

RW_COMPONENT(OverlayPanel) {
    r.field("closeButton", &OverlayPanel::closeButton)
        .field("waitsForAnswer", &OverlayPanel::waitsForAnswer)
        .op("Open", &OverlayPanel::Open)
        .op("Close", &OverlayPanel::Close)
        .op("Back", &OverlayPanel::Back);
}
