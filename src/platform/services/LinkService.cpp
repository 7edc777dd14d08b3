/*
 * Turns a link into a started desktop program: isWebLink decides whether it may go out, open
 * records it and passes it to the ProcessRunner, and onEndOfFrame collects finished children. A
 * link is recorded before the headless check and the opener lookup, so opened() can hold more
 * links than launched() counts.
 */
#include "platform/services/LinkService.h"

#include "platform/core/Engine.h"
#include "platform/services/ProcessRunner.h"

namespace rw {

LinkService::LinkService(Engine& engine)
    : EngineSystem(engine), m_runner(std::make_shared<ProcessRunner>()) {}

LinkService::~LinkService() = default;

void LinkService::setRunner(std::shared_ptr<ProcessRunner> runner, bool launchHeadless) {
    m_runner = std::move(runner);
    m_launchHeadless = launchHeadless;
}

bool LinkService::isWebLink(const std::string& url) {
    size_t schemeEnd = 0;
    if (url.rfind("https://", 0) == 0)
        schemeEnd = 8;
    else if (url.rfind("http://", 0) == 0)
        schemeEnd = 7;
    else
        return false;
    if (url.size() <= schemeEnd || url[schemeEnd] == '/') return false;  // no host
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool LinkService::open(const std::string& url) {
    // Only web links: a link from data must not start other programs or open local files.
    if (!isWebLink(url)) {
        Log::error("refused to open the link \"{}\" (only http and https links)", url);
        return false;
    }
    m_opened.push_back(url);
    Log::info("open link {}", url);
    if (engine().config().headless && !m_launchHeadless) return true;
    std::string opener = m_runner->locate("xdg-open");
    if (opener.empty()) {
        Log::info("this desktop has no URL opener (xdg-open); the link was not opened");
        return true;
    }
    std::string error;
    if (!m_runner->spawn({opener, url}, error)) {
        Log::error("could not start the URL opener for {}: {}", url, error);
        return false;
    }
    ++m_launched;
    return true;
}

void LinkService::onEndOfFrame() {
    // The counter never goes down, so the runner is left alone until a first spawn succeeds and is
    // called every time after that.
    if (m_launched > 0) m_runner->reapFinished();
}

}  // namespace rw
