/*
 * Polls the settings store at the end of a frame and acts only when the problem text differs from
 * the one handled last. The first problem builds the canvas; later changes only swap the text and
 * switch the root on or off.
 */
#include "platform/ui/SaveNotice.h"

#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace rw {

// A root marked destroyed but still referenced elsewhere counts as gone, so the next new problem
// builds a fresh one.
GameObject* SaveNotice::root() const {
    auto r = m_root.lock();
    return r && !r->isDestroyed() ? r.get() : nullptr;
}

bool SaveNotice::showing() const {
    GameObject* r = root();
    return r && r->activeSelf();
}

void SaveNotice::build() {
    GameObject* canvasObject = createCanvas(engine(), "SaveNotice");
    canvasObject->getComponent<Canvas>()->sortingOrder = 1000;  // over every screen of the game
    engine().dontDestroyOnLoad(canvasObject);

    // A dark strip at the top centre, 640 × 40 canvas units, with the text on it.
    GameObject* strip = createUiObject(engine(), "Strip", canvasObject);
    RectTransform* rect = rectTransformOf(strip);
    // Equal anchors span nothing, so sizeDelta alone is the size.
    rect->anchorMin = rect->anchorMax = {0.5f, 1};
    rect->pivot = {0.5f, 1};
    rect->sizeDelta = {640, 40};
    rect->setAnchoredPosition({0, -8});
    Image* backing = strip->addComponent<Image>();
    backing->color = {0.1f, 0.1f, 0.1f, 0.8f};
    backing->hitTestable = false;

    GameObject* label = createUiObject(engine(), "Text", strip);
    RectTransform* labelRect = rectTransformOf(label);
    labelRect->stretchToParent();
    // The negative delta narrows the stretched label: 640 − 16 = 624 units, 8 free on either side.
    labelRect->sizeDelta = {-16, 0};
    m_text = label->addComponent<Text>();
    m_text->fontSize = 20;
    m_text->alignment = TextAlignment::MiddleCenter;
    m_text->color = {1, 0.85f, 0.4f, 1};
    m_root = canvasObject->weak_from_this();
}

void SaveNotice::onEndOfFrame() {
    const SettingsStore* store = engine().findSystem<SettingsStore>();
    const std::string problem = store ? store->saveProblem() : std::string();
    // m_shown holds the text last handled, empty for no problem.
    if (problem == m_shown) return;
    if (!problem.empty() && !root()) build();
    m_shown = problem;
    if (GameObject* r = root()) {
        if (!problem.empty()) m_text->text = problem;
        r->setActive(!problem.empty());
    }
}

}  // namespace rw
