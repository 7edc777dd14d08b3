#pragma once

#include <memory>
#include <string>

#include "platform/core/Engine.h"

namespace rw {
// Delays arrive as float seconds (0.15f is 0.15000000596 s): a call or wait is due when the clock is
// within this much of its time, so that it fires in the frame that lands on it, not one frame later.
inline constexpr double kDueTolerance = 1e-5;

struct Engine::PendingCall {
    std::weak_ptr<Component> target;
    const OpInfo* op;
    double due;
    uint64_t order;
    bool cancelled = false;
};

struct Engine::RunningSequence {
    std::weak_ptr<Component> owner;
    const Component* ownerRaw;
    std::string name;
    TimedSequence::Handle handle;
    bool running = false;
    bool stopped = false;
};

}  // namespace rw
