/*
 * Runs the platform application with the game's hooks and asks for the quick exit after the run.
 */
#include "game/GameStartup.h"
#include "platform/app/Application.h"

int main(int argc, char** argv) {
    rw::AppHooks hooks = game::startupHooks();
    hooks.leaveQuickly = true;
    return rw::runApplication(argc, argv, hooks);
}
