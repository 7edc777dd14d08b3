#pragma once
// Starts a level of a theme's scene straight from the assets, as the loading screen would: the
// tutorial done, the level and car selected, the advert manager in place.

#include <memory>
#include <string>

#include "platform/core/Engine.h"

namespace rw::test {

/// The engine with `scene` loaded for `level` and `car` (failures are reported to gtest); with the
/// tutorial still to do when `tutorialDone` is false.
std::unique_ptr<Engine> startLevel(const std::string& scene, int level, int car, bool tutorialDone = true);

}  // namespace rw::test
