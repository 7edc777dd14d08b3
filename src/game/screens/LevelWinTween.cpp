#include "game/screens/LevelWinTween.h"

#include "game/state/StaticVariables.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

LevelWinTween* LevelWinTween::staticscript = nullptr;

namespace {
void flyInX(rw::GameObject* button, float fromX) {
    if (!button) return;
    rw::Tween::moveFrom(button, {.x = fromX},
                        {.time = 1.0f, .ease = rw::Ease::InBounce, .space = rw::Space::Self});
}
}  // namespace

void LevelWinTween::onEnable() {
    if (!staticscript) staticscript = this;
    // The fly-in starts the moment the screen is first shown, not in the start phase of the next
    // frame: the screen opens from a delayed call, and the frame that first draws it must already
    // have the buttons off to the side.
    if (!m_flownIn) playFlyIn();
}

void LevelWinTween::onDisable() {
    if (staticscript == this) staticscript = nullptr;
}

void LevelWinTween::onDestroy() {
    if (staticscript == this) staticscript = nullptr;
}

void LevelWinTween::playFlyIn() {
    m_flownIn = true;
    mImg_alpha = getComponent<rw::Image>();
    flyInX(nextBtn, -1000.0f);
    flyInX(homeBtn, -1000.0f);
    flyInX(doubleCoinsBtn, 1000.0f);
    flyInX(watchVideoBtn, -1000.0f);
}

void LevelWinTween::StateChange() {
    StaticVariables::enum_MenuState = e_MenuState::LevelWin;
}

void LevelWinTween::FadeValue(float alpha) {
    if (!mImg_alpha) mImg_alpha = getComponent<rw::Image>();
    if (mImg_alpha) mImg_alpha->color.a = alpha;
}

RW_COMPONENT(LevelWinTween) {
    r.field("nextBtn", &LevelWinTween::nextBtn)
        .field("homeBtn", &LevelWinTween::homeBtn)
        .field("doubleCoinsBtn", &LevelWinTween::doubleCoinsBtn)
        .field("watchVideoBtn", &LevelWinTween::watchVideoBtn)
        .op("StateChange", &LevelWinTween::StateChange)
        .op("FadeValue", &LevelWinTween::FadeValue);
}
