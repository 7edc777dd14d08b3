#include "game/frontend/LoadingPage.h"

#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void LoadingPage::onStart() {
    if (_progressBar) _progressBar->setFillAmount(0.0f);
    StartSequence("ChangeSceneWithDelay", ChangeSceneWithDelay(2.0f));
}

rw::TimedSequence LoadingPage::ChangeSceneWithDelay(float delay) {
    co_await rw::Wait(delay);
    std::string target = StaticVariables::sv_sLoadScene;
    if (target.empty()) {
        // Nothing named the target: rather than wait here for ever, go back to the menu.
        logError(fmt::format("no scene to load (sv_sLoadScene is empty); opening {}", kFallbackScene));
        target = kFallbackScene;
    }
    _AsyncProcess = engine().scenes().loadSceneAsync(target);
    if (_AsyncProcess) _AsyncProcess->allowSceneActivation = true;
}

void LoadingPage::onFrame() {
    if (!_AsyncProcess) return;
    if (_AsyncProcess->isDone() && _AsyncProcess->progress() < 0.9f) {
        // The target could not be read (no such scene, or bad data): say so and go back to the menu
        // rather than wait on the bar for ever.
        logError(fmt::format("scene \"{}\" could not be loaded; opening {}", _AsyncProcess->sceneName(),
                             kFallbackScene));
        _AsyncProcess.reset();
        engine().scenes().loadScene(kFallbackScene);
        return;
    }
    if (_progressBar) _progressBar->setFillAmount(_AsyncProcess->progress() / 0.9f);
    if (_LoadingText) _LoadingText->setText("loading... ");
}

RW_COMPONENT(LoadingPage) {
    r.field("_progressBar", &LoadingPage::_progressBar).field("_LoadingText", &LoadingPage::_LoadingText);
}
