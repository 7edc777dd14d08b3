#pragma once
// The bridge from SDL's event queue to the engine's input state. The application loop polls SDL
// and hands every event here (window events are also handled by the window). Not for game code.

namespace rw {

class Engine;

/// `sdlEvent` points to an SDL_Event.
void feedSdlEvent(Engine& engine, const void* sdlEvent);

}  // namespace rw
