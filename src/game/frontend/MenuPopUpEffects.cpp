/*
 * Hides the title picture on creation, then on start fades it in and schedules the buttons'
 * pop-in, two effects that run independently. MenuManager sets this off by activating the object.
 */
#include "game/frontend/MenuPopUpEffects.h"

#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

void MenuPopUpEffects::onCreate() {
    // Before the first drawn frame: the title picture starts clear.
    if (!title.empty() && title[0]) title[0]->setDisplayAlpha(0.0f);
}

void MenuPopUpEffects::onStart() {
    if (!title.empty() && title[0]) title[0]->crossFadeAlpha(1.0f, 1.0f, false);
    ScheduleCall(&MenuPopUpEffects::PopButtonsIn, 0.0f);
}

void MenuPopUpEffects::PopButtonsIn() {
    // Button 0 starts at 0.24 s, button 1 at 0.44 s and button 2 at 0.64 s, so neighbouring 1 s
    // tweens overlap by 0.8 s.
    for (size_t i = 0; i < MenuButtons.size(); ++i) {
        rw::Tween::scaleFrom(MenuButtons[i], {.x = 0, .y = 0},
                             {.time = 1.0f,
                              .delay = popInDelay(static_cast<int>(i)),
                              .ease = rw::Ease::OutBack,
                              .space = rw::Space::Self});
    }
}

RW_COMPONENT(MenuPopUpEffects) {
    r.field("MenuButtons", &MenuPopUpEffects::MenuButtons)
        .field("title", &MenuPopUpEffects::title)
        .op("PopButtonsIn", &MenuPopUpEffects::PopButtonsIn);
}
