#pragma once
// Timed input scripts (--script FILE): taps, touches, keys, operation calls, state changes and
// expectations, one per line, for end-to-end tests and for checking the game from outside. The
// format is described in docs/input-scripts.md.
//
// A script is parsed whole before the run: a malformed line is reported with its line number and
// nothing runs (exit code 2). While the game runs, each line runs at the start of the first frame
// whose unscaled time reaches its time (or at the start of frame N), before the frame's input is
// applied; expectations therefore see the state the earlier frames left. The first failed
// expectation (or impossible tap) prints where it is, what was expected and what was found, and
// ends the run with exit code 3.

#include "platform/app/InputScriptParser.h"  // IWYU pragma: export
#include "platform/app/InputScriptPlayer.h"  // IWYU pragma: export
