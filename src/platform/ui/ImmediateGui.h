#pragma once
// Immediate-mode overlay boxes, for components' onImmediateGui:
//
//   void onImmediateGui() override { Gui::Box({10, 10, 70, 30}, "MPH: 42"); }
//
// Rectangles are in screen pixels measured from the top-left corner (x right, y down), as is usual
// for such overlays; the box is drawn translucent dark with the text centred in white. Outside an
// immediate-mode pass a call does nothing.

#include <string_view>

#include "platform/ui/UiTypes.h"

namespace rw {

class Engine;

namespace Gui {
/// A box with a text, on the engine running on this thread.
void Box(const Rect& topLeftPixels, std::string_view text);
void Box(Engine& engine, const Rect& topLeftPixels, std::string_view text);
}  // namespace Gui

}  // namespace rw
