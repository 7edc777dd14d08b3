#pragma once
// The rampway executable: parses the flags, builds the engine with its systems and the store,
// loads the first scene and runs frames until the end (a frame or time limit, a quit request,
// or the window closing). Exit codes: 0 ok, 2 bad arguments or data, 3 a script expectation failed.
//
// With `hooks.leaveQuickly` a finished run does not return: once every file of the run is written,
// the saved progress closed and the last reminders handed to the desktop, the sound is muted and
// the process ends at once. What the operating system takes back anyway (the scene's objects, the
// GL context and its threads, the sound device, the physics world, the heap) is not taken down
// piece by piece, which would cost the player a tenth of a second. A build with the address
// sanitizer always takes the long way, so its leak check still sees everything freed.

#include "platform/app/AppOptions.h"

namespace rw {

int runApplication(int argc, const char* const* argv, const AppHooks& hooks = {});

}  // namespace rw
