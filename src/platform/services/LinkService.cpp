#include "platform/services/LinkService.h"

#include <SDL.h>

#include "platform/core/Engine.h"

namespace rw {

bool LinkService::open(const std::string& url) {
    // Only web and store links: a link from data must not start arbitrary programs.
    bool allowed =
        url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0 || url.rfind("market://", 0) == 0;
    if (!allowed) {
        Log::error("refused to open the link \"{}\" (only http, https and market links)", url);
        return false;
    }
    m_opened.push_back(url);
    Log::info("open link {}", url);
    if (engine().config().headless) return true;
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::error("could not open {}: {}", url, SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace rw
