#pragma once
// Thrown by a component's set-up hook when the game's own data it reads is broken (a bad value in
// a shipped table): the engine disables the component, as for any failed set-up, and records the
// message, which ends a run of the game with exit code 2 like a scene that cannot be loaded.

#include <stdexcept>

namespace rw {

class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace rw
