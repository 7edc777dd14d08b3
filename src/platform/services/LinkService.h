#pragma once
// Opens links in the platform's browser or store app. Every link opened is recorded (tests, the
// headless runner); headless nothing is launched.

#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"

namespace rw {

class LinkService : public EngineSystem {
public:
    using EngineSystem::EngineSystem;
    /// Opens an http(s) or market link; anything else is refused with an error line.
    bool open(const std::string& url);
    const std::vector<std::string>& opened() const { return m_opened; }

private:
    std::vector<std::string> m_opened;
};

}  // namespace rw
