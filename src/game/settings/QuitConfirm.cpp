/*
 * Shows the quit question and carries out its answer, while the enable, disable and destroy hooks
 * maintain a static pointer to the one shown.
 */
#include "game/settings/QuitConfirm.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

QuitConfirm* QuitConfirm::s_shown = nullptr;

QuitConfirm* QuitConfirm::shown() {
    return s_shown;
}

void QuitConfirm::Open() {
    gameObject().setActive(true);
}

void QuitConfirm::Quit() {
    logInfo("quit from the menu");
    engine().requestQuit();
}

void QuitConfirm::Stay() {
    gameObject().setActive(false);
}

void QuitConfirm::onEnable() {
    s_shown = this;
}

void QuitConfirm::onDisable() {
    // If another instance was enabled later, it stays recorded when this one goes.
    if (s_shown == this) s_shown = nullptr;
}

void QuitConfirm::onDestroy() {
    if (s_shown == this) s_shown = nullptr;
}

RW_COMPONENT(QuitConfirm) {
    r.op("Open", &QuitConfirm::Open).op("Quit", &QuitConfirm::Quit).op("Stay", &QuitConfirm::Stay);
}
