#pragma once
// Opens links in the desktop's browser or store app through its URL opener (xdg-open), started
// without waiting for it, with the link as its one argument. Only http and https links are opened.
// Every link is logged and recorded (tests, the headless runner); headless, or where the desktop has
// no opener, nothing is launched. A failed opener is logged, never fatal.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"

namespace rw {

class ProcessRunner;

class LinkService : public EngineSystem {
public:
    explicit LinkService(Engine& engine);
    ~LinkService() override;

    /// Opens an http(s) link; anything else is refused with an error line (and not recorded).
    bool open(const std::string& url);
    const std::vector<std::string>& opened() const { return m_opened; }

    /// The programs are started through `runner` (tests pass a fake), and launched even headless
    /// when `launchHeadless` is set.
    void setRunner(std::shared_ptr<ProcessRunner> runner, bool launchHeadless = false);
    /// Links handed to the desktop's opener, in order.
    int launched() const { return m_launched; }

    /// True for http:// and https:// links with a host and no spaces or control characters.
    static bool isWebLink(const std::string& url);

    void onEndOfFrame() override;

private:
    std::shared_ptr<ProcessRunner> m_runner;
    bool m_launchHeadless = false;
    int m_launched = 0;
    std::vector<std::string> m_opened;
};

}  // namespace rw
