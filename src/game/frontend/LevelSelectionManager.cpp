/*
 * Runs the level carousel as a timed entrance followed by reactions to swipes. onStart registers
 * the swipe listener and starts UiAllIn, which slides the buttons in, grows the carousel and turns
 * it to the opening level. The end of the growth calls StateSet, which shows the first medal, sets
 * the menu state and sets m_entranceDone. Before that OnLevelSwiped ignores changes; afterwards it
 * arms and calls MedalDisplay. ThemeLoad takes its level from StaticVariables, not from the
 * carousel's position.
 */
#include "game/frontend/LevelSelectionManager.h"

#include "game/audio/SoundManager.h"
#include "game/screens/SlideUI.h"
#include "game/state/Progress.h"
#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/SwipeCarousel.h"
#include "platform/ui/Text.h"

LevelSelectionManager* LevelSelectionManager::staticscript = nullptr;

namespace {
void slide(SlideUI* slider, float delay, rw::Vector2 to) {
    if (slider) slider->SetSlideValue(1.0f, delay, rw::Vector3(to.x, to.y, 0));
}
}  // namespace

void LevelSelectionManager::onEnable() {
    if (!staticscript) staticscript = this;
}

void LevelSelectionManager::onDisable() {
    // Only the registered instance clears the pointer, so a duplicate going away leaves it intact.
    if (staticscript == this) staticscript = nullptr;
}

void LevelSelectionManager::onDestroy() {
    if (staticscript == this) staticscript = nullptr;
}

void LevelSelectionManager::onStart() {
    StaticVariables::mCurrentScene = e_SCENE_STATE::LevelSelection;
    if (SoundManager* sound = SoundManager::staticscript) sound->LevelSelectionPage();
    // Can be registered before the carousel's opening jump, because OnLevelSwiped drops calls
    // until m_entranceDone is set.
    if (mSwipe_levels) mSwipe_levels->addChangeListener([this](int index) { OnLevelSwiped(index); });
    StartSequence("UiAllIn", UiAllIn(0.5f));
}

void LevelSelectionManager::onFrame() {
    // Read again every frame, so a changed balance appears without anyone calling UpdateMoneyText.
    UpdateMoneyText();
}

void LevelSelectionManager::UpdateMoneyText() {
    if (mtext_playerMoney) mtext_playerMoney->setText(std::to_string(Progress::coins(engine())));
}

// With a _delay of 0.5 the carousel starts to grow after about 0.75 s, and StateSet follows at
// about 1.75 s, when the one-second growth ends.
rw::TimedSequence LevelSelectionManager::UiAllIn(float _delay) {
    slide(script_panel, 0.3f, mv_panelPosi);
    co_await rw::Wait(_delay);
    slide(script_back, 0.45f, mv_backPosi);
    slide(script_watchVideo, 0.45f, m_watchVideoBtnPos);
    slide(script_more, 0.6f, mv_morePosi);
    slide(script_select, 0.6f, mv_selectPosi);
    co_await rw::Wait(0.25f);
    // The tween runs on the carousel's parent, so the completion target has to name this object
    // for StateSet to be found here.
    rw::Tween::scaleTo(mg_levelSelectionParent, rw::Vector3(1, 1, 1),
                       {.time = 1.0f,
                        .ease = rw::Ease::OutBack,
                        .onComplete = "StateSet",
                        .onCompleteTarget = &gameObject()});
    // Progress 5 opens index 4, which is level 5; progress 24 or more opens index 23, level 24.
    // The jump is made while the carousel is still growing, so it does not count as a swipe.
    if (mSwipe_levels) mSwipe_levels->setCurrentIndex(openingIndex(Progress::unlockedLevel(engine())), true);
}

// Runs as the growth tween's completion step, found by its registered name. The medal can be
// looked up now because the carousel has already been given its opening index.
void LevelSelectionManager::StateSet() {
    InitialCheck();
    StaticVariables::enum_MenuState = e_MenuState::LevelSelection;
    m_entranceDone = true;
}

int LevelSelectionManager::currentLevel() const {
    return mSwipe_levels ? mSwipe_levels->currentIndex() + 1 : 0;
}

// Returns a pointer so that null can mean no medal, as for 0 stars. It points at this component's
// own sprite fields, so the caller must not free it or keep it longer than the component.
const std::string* LevelSelectionManager::medalFor(int stars) const {
    switch (stars) {
        case 3:
            return &sprite_gold;
        case 2:
            return &sprite_silver;
        case 1:
            return &sprite_bronze;
        default:
            return nullptr;
    }
}

// Shows the medal of the opening level. Unlike MedalDisplay it needs no arming and does not shrink
// the badge first; without stars it leaves the badge untouched.
void LevelSelectionManager::InitialCheck() {
    const int stars = Progress::levelStars(engine(), currentLevel());
    const std::string* medal = medalFor(stars);
    if (!medal) return;
    logInfo(stars == 3 ? "Gold" : stars == 2 ? "Silver" : "Bronze");
    if (mImg_badge) mImg_badge->setSprite(*medal);
    BadgeEffect();
}

void LevelSelectionManager::MedalDisplay() {
    if (!mb_userLevelSwipe) return;
    // Arming is used up here, so each settled swipe gives one display and a further call does
    // nothing until the next swipe.
    mb_userLevelSwipe = false;
    // Shrunk before the stars are looked up: a level without a medal then hides the previous one,
    // and a level with a medal grows it from nothing.
    if (mImg_badge) mImg_badge->gameObject().transform().setLocalScale(rw::Vector3(0, 0, 0));
    const std::string* medal = medalFor(Progress::levelStars(engine(), currentLevel()));
    if (!medal) return;
    if (mImg_badge) mImg_badge->setSprite(*medal);
    BadgeEffect();
}

// Grows from whatever scale the badge has now, so the bounce shows only if the badge was smaller
// before the call.
void LevelSelectionManager::BadgeEffect() {
    if (mImg_badge)
        rw::Tween::scaleTo(&mImg_badge->gameObject(), rw::Vector3(1, 1, 1),
                           {.time = 1.0f, .ease = rw::Ease::OutBounce});
}

void LevelSelectionManager::OnLevelSwiped(int /*index*/) {
    // The jump of the entrance is not the player's swipe; once it is over, every settle shows its medal.
    if (!m_entranceDone) return;
    mb_userLevelSwipe = true;
    MedalDisplay();
}

void LevelSelectionManager::ThemeLoad() {
    const int level = StaticVariables::sv_iInitialLevel;
    // A level from 1 to 25 overrides the stored theme: level 7 gives theme 1 and selected level 7.
    // Otherwise the stored theme and selection stand, so level 0 with theme 2 goes to
    // "Game_Theme_2".
    if (level >= 1 && level <= 25) {
        StaticVariables::sv_iThemeNumber = 1;
        StaticVariables::sv_ilevelSelected = level;
    }
    const char* target = nullptr;
    if (StaticVariables::sv_iThemeNumber == 1)
        target = "Game_Theme_1";
    else if (StaticVariables::sv_iThemeNumber == 2)
        target = "Game_Theme_2";
    // With a theme other than 1 or 2, nothing is stored or loaded.
    if (!target) return;
    // Stored before the scene change so that the target is in place when LoadScene starts.
    StaticVariables::sv_sLoadScene = target;
    engine().scenes().loadScene("LoadScene");
}

RW_COMPONENT(LevelSelectionManager) {
    r.field("script_back", &LevelSelectionManager::script_back)
        .field("script_watchVideo", &LevelSelectionManager::script_watchVideo)
        .field("script_more", &LevelSelectionManager::script_more)
        .field("script_select", &LevelSelectionManager::script_select)
        .field("script_panel", &LevelSelectionManager::script_panel)
        .field("mv_backPosi", &LevelSelectionManager::mv_backPosi)
        .field("m_watchVideoBtnPos", &LevelSelectionManager::m_watchVideoBtnPos)
        .field("mv_morePosi", &LevelSelectionManager::mv_morePosi)
        .field("mv_selectPosi", &LevelSelectionManager::mv_selectPosi)
        .field("mv_panelPosi", &LevelSelectionManager::mv_panelPosi)
        .field("mg_levelSelectionParent", &LevelSelectionManager::mg_levelSelectionParent)
        .field("mSwipe_levels", &LevelSelectionManager::mSwipe_levels)
        .field("mb_userLevelSwipe", &LevelSelectionManager::mb_userLevelSwipe)
        .field("mImg_badge", &LevelSelectionManager::mImg_badge)
        .field("sprite_bronze", &LevelSelectionManager::sprite_bronze)
        .field("sprite_silver", &LevelSelectionManager::sprite_silver)
        .field("sprite_gold", &LevelSelectionManager::sprite_gold)
        .field("mtext_playerMoney", &LevelSelectionManager::mtext_playerMoney)
        .op("UpdateMoneyText", &LevelSelectionManager::UpdateMoneyText)
        .op("StateSet", &LevelSelectionManager::StateSet)
        .op("InitialCheck", &LevelSelectionManager::InitialCheck)
        .op("MedalDisplay", &LevelSelectionManager::MedalDisplay)
        .op("BadgeEffect", &LevelSelectionManager::BadgeEffect)
        .op("ThemeLoad", &LevelSelectionManager::ThemeLoad)
        .op("OnLevelSwiped", &LevelSelectionManager::OnLevelSwiped);
}
