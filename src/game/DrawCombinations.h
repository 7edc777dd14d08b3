#pragma once
// The combinations of program and state the game's scenes draw with (see
// platform/render/DrawCombination.h): the renderer's warm-up draws these while the splash is up,
// and nothing else, so that no scene's first frame makes the driver compile and no code is
// compiled that no scene uses. A test walks every scene and level and names what is missing here.

#include <vector>

#include "platform/render/DrawCombination.h"

namespace game {

std::vector<rw::DrawCombination> gameDrawCombinations();

}  // namespace game
