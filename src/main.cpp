#include "game/GameStartup.h"
#include "platform/app/Application.h"

int main(int argc, char** argv) {
    return rw::runApplication(argc, argv, game::startupHooks());
}
