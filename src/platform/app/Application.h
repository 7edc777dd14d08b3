#pragma once
// The rampway executable: parses the flags, builds the engine with its systems and the store,
// loads the first scene and runs frames until the end (a frame or time limit, a quit request,
// or the window closing). Exit codes: 0 ok, 2 bad arguments or data, 3 a script expectation failed.

#include "platform/app/AppOptions.h"

namespace rw {

int runApplication(int argc, const char* const* argv, const AppHooks& hooks = {});

}  // namespace rw
