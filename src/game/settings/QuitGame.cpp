/*
 * Passes the menu's Quit operation to the engine as a logged quit request.
 */
#include "game/settings/QuitGame.h"

#include "platform/core/Engine.h"

void QuitGame::Quit() {
    logInfo("quit from the menu");
    engine().requestQuit();
}

RW_COMPONENT(QuitGame) {
    r.op("Quit", &QuitGame::Quit);
}
