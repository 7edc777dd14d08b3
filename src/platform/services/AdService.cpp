#include "platform/services/AdService.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace rw {

void AdService::record(const char* call) {
    // Only the latest calls are kept: a long run makes thousands of requests.
    if (m_calls.size() >= kCallHistoryLimit)
        m_calls.erase(m_calls.begin(), m_calls.begin() + kCallHistoryLimit / 2);
    m_calls.emplace_back(call);
}

AdService::AdService(Engine& engine) : EngineSystem(engine) {}

void AdService::requestBanner() {
    record("banner");
    m_bannerRequested = true;  // shows when loaded, in the next frame
}

void AdService::destroyBanner() {
    record("destroyBanner");
    m_bannerRequested = false;
    m_bannerVisible = false;
}

void AdService::showInterstitial() {
    record("interstitial");
    if (!m_interstitialLoaded || m_showing != Showing::Nothing) return;
    m_interstitialLoaded = false;
    m_showing = Showing::Interstitial;
    m_shownAt = engine().time().unscaledTimeExact();
    ++m_interstitialsShown;
    holdGame();
}

void AdService::requestInterstitial() {
    record("loadInterstitial");
    m_interstitialLoaded = true;
}

void AdService::showRewarded() {
    record("rewarded");
    if (!m_rewardedLoaded) return;
    if (m_showing == Showing::Interstitial) finish(false);  // the video the player asked for wins
    if (m_showing != Showing::Nothing) return;
    m_rewardedLoaded = false;
    m_showing = Showing::Rewarded;
    m_shownAt = engine().time().unscaledTimeExact();
    ++m_rewardedShown;
    holdGame();
}

void AdService::requestRewarded() {
    record("loadRewarded");
    m_rewardedLoaded = true;
}

double AdService::secondsLeft() const {
    double length = m_showing == Showing::Rewarded ? kRewardedSeconds : kInterstitialSeconds;
    if (m_showing == Showing::Nothing) return 0;
    double left = length - (engine().time().unscaledTimeExact() - m_shownAt);
    return left > 0 ? left : 0;
}

bool AdService::canClose() const {
    if (m_showing == Showing::Rewarded) return true;
    if (m_showing == Showing::Interstitial)
        return engine().time().unscaledTimeExact() - m_shownAt >= kInterstitialClosableAfter;
    return false;
}

bool AdService::closeShowing() {
    if (!canClose()) return false;
    finish(false);  // closed before the end: a rewarded video earns nothing
    return true;
}

void AdService::finish(bool earned) {
    if (m_showing == Showing::Rewarded && earned) {
        ++m_rewardsEarned;
        m_rewardPending = true;
    }
    m_showing = Showing::Nothing;
    releaseGame();
}

// A full-screen advert covers the game as a phone app is paused under one: game time stands still
// (the level clock, the crash offer's countdown, physics) while the advert counts down in real time.
void AdService::holdGame() {
    if (m_holding) return;
    m_holding = true;
    m_heldTimeScale = engine().time().timeScale();
    engine().time().setTimeScale(0.0f);
}

void AdService::releaseGame() {
    if (!m_holding) return;
    m_holding = false;
    // Something else may have changed the time scale meanwhile; only undo our own hold.
    if (engine().time().timeScale() == 0.0f) engine().time().setTimeScale(m_heldTimeScale);
}

void AdService::ensureOverlay() {
    if (m_overlayTried) return;
    m_overlayTried = true;
    if (!engine().resources().prefabExists("AdOverlay")) return;  // tests and tools without the game's assets
    if (GameObject* overlay = engine().resources().instantiate("AdOverlay"))
        engine().dontDestroyOnLoad(overlay);
}

void AdService::onInputPhase() {
    if (m_bannerRequested || m_showing != Showing::Nothing) ensureOverlay();
    if (m_bannerRequested && !m_bannerVisible) m_bannerVisible = true;
    if (m_showing != Showing::Nothing && secondsLeft() <= 0) finish(m_showing == Showing::Rewarded);
    if (m_rewardPending) {
        m_rewardPending = false;
        try {
            if (onRewardEarned) onRewardEarned();
        } catch (const std::exception& e) {
            Log::error("the rewarded-video handler failed: {}", e.what());
        }
    }
}

}  // namespace rw
