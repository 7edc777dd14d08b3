#pragma once
// What the game adds to the runner: a level started directly (`--scene Game_Theme_1 --level 2 --car 5`)
// gets the selection and the process-wide objects the splash scene would have made (the advert manager).

#include "platform/app/AppOptions.h"

namespace game {

rw::AppHooks startupHooks();

}  // namespace game
