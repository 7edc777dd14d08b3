/*
 * Passes overlay boxes to the engine's UiSystem during an immediate pass; with no current engine,
 * no UI system or no pass running, the call is silently dropped.
 */
#include "platform/ui/ImmediateGui.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/UiSystem.h"

namespace rw::Gui {

void Box(Engine& engine, const Rect& topLeftPixels, std::string_view text) {
    if (UiSystem* ui = engine.findSystem<UiSystem>(); ui && ui->inImmediatePass())
        ui->addBox(topLeftPixels, std::string(text));
}

void Box(const Rect& topLeftPixels, std::string_view text) {
    if (Engine* e = Engine::current()) Box(*e, topLeftPixels, text);
}

}  // namespace rw::Gui
