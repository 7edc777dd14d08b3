/*
 * Runs the adverts as a small state machine on the engine's unscaled clock, so it keeps counting
 * while game time is held at 0. Show and request calls note themselves and change flags at once.
 * onInputPhase then does the timed work: it completes slow loads, ends adverts that have run out
 * and pays the rewards that are due. Every ending passes through finish, which queues an earned
 * reward and gives game time back. Showing an advert uses it up, so another has to be requested
 * before the next show.
 */
#include "platform/services/AdService.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace rw {

// At 512 entries the first 256 go before the new one is added, which leaves 257 in their old
// order.
void AdService::record(const char* call) {
    // Only the latest calls are kept: a long run makes thousands of requests.
    if (m_calls.size() >= kCallHistoryLimit)
        m_calls.erase(m_calls.begin(), m_calls.begin() + kCallHistoryLimit / 2);
    m_calls.emplace_back(call);
}

AdService::AdService(Engine& engine) : EngineSystem(engine) {}

// Names must match exactly, with no blanks around them. An empty list is valid and clears the
// flags, and a comma at the very end is accepted. On a bad name the flags read before it stay set
// in out, so callers should use out only after true.
bool AdFaults::parse(std::string_view list, AdFaults& out, std::string& error) {
    out = AdFaults{};
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view name = list.substr(0, comma);
        // npos is tested before the 1 is added: npos + 1 wraps to 0, and the same list would be
        // read for ever.
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
        bool* flag = name == "no-fill"        ? &out.noFill
                     : name == "slow-fill"    ? &out.slowFill
                     : name == "reward-never" ? &out.rewardNever
                     : name == "reward-late"  ? &out.rewardLate
                     : name == "reward-twice" ? &out.rewardTwice
                     : name == "close-early"  ? &out.closeEarly
                                              : nullptr;
        if (!flag) {
            error = "unknown advert fault \"" + std::string(name) +
                    "\" (no-fill, slow-fill, reward-never, reward-late, reward-twice, close-early)";
            return false;
        }
        *flag = true;
    }
    return true;
}

void AdService::setFaults(const AdFaults& faults) {
    m_faults = faults;
    // Without a fill, or with a slow one, nothing is loaded until it is asked for (and then arrives).
    if (m_faults.noFill || m_faults.slowFill) {
        m_interstitialLoaded = m_rewardedLoaded = false;
        // Slow fill counts both adverts as already asked for, so onInputPhase loads them 3 s from
        // now without a request.
        m_interstitialRequested = m_rewardedRequested = m_faults.slowFill;
        double now = engine().time().unscaledTimeExact();
        m_interstitialLoadsAt = m_rewardedLoadsAt = now + kSlowFillSeconds;
    }
}

void AdService::requestBanner() {
    record("banner");
    m_bannerRequested = true;  // shows when loaded, in the next frame
}

void AdService::destroyBanner() {
    record("destroyBanner");
    // The request goes as well, or the next onInputPhase would make the strip visible again.
    m_bannerRequested = false;
    m_bannerVisible = false;
}

void AdService::showInterstitial() {
    record("interstitial");
    // The call is recorded even when nothing can be shown, and a loaded advert stays loaded if
    // another is on screen.
    if (!m_interstitialLoaded || m_showing != Showing::Nothing) return;
    m_interstitialLoaded = false;
    m_showing = Showing::Interstitial;
    m_shownAt = engine().time().unscaledTimeExact();
    ++m_interstitialsShown;
    holdGame();
}

// Works on the three fields of whichever advert the caller passes. With no fill, it leaves them
// untouched.
void AdService::requestFill(bool& loaded, bool& requested, double& loadsAt) {
    if (m_faults.noFill) return;
    if (!m_faults.slowFill) {
        loaded = true;
        return;
    }
    // Asking again while a load is pending doesn't postpone it: asked at 10.0 and again at 12.0,
    // it still arrives at 13.0.
    if (!loaded && !requested) {
        requested = true;
        loadsAt = engine().time().unscaledTimeExact() + kSlowFillSeconds;
    }
}

void AdService::requestInterstitial() {
    record("loadInterstitial");
    requestFill(m_interstitialLoaded, m_interstitialRequested, m_interstitialLoadsAt);
}

void AdService::showRewarded() {
    record("rewarded");
    if (!m_rewardedLoaded) {
        // Starts the window in which noVideoNotice is true.
        m_noVideoAt = engine().time().unscaledTimeExact();
        return;
    }
    if (m_showing == Showing::Interstitial) finish(false);  // the video the player asked for wins
    // A video already running goes on, and the loaded one is kept for later.
    if (m_showing != Showing::Nothing) return;
    m_rewardedLoaded = false;
    m_showing = Showing::Rewarded;
    m_shownAt = engine().time().unscaledTimeExact();
    // The count is also the video's number, which finish stores with its reward.
    ++m_rewardedShown;
    holdGame();
}

void AdService::requestRewarded() {
    record("loadRewarded");
    requestFill(m_rewardedLoaded, m_rewardedRequested, m_rewardedLoadsAt);
}

double AdService::secondsLeft() const {
    double length = m_showing == Showing::Rewarded ? kRewardedSeconds : kInterstitialSeconds;
    if (m_showing == Showing::Nothing) return 0;
    double left = length - (engine().time().unscaledTimeExact() - m_shownAt);
    // A frame can overshoot the end, so the result stops at 0. An interstitial shown at 20.0 has
    // 1.5 left at 23.5 and 0 at 25.02.
    return left > 0 ? left : 0;
}

bool AdService::canClose() const {
    if (m_showing == Showing::Rewarded) return true;
    if (m_showing == Showing::Interstitial)
        return engine().time().unscaledTimeExact() - m_shownAt >= kInterstitialClosableAfter;
    return false;
}

// An advert on screen hides the notice, but its time runs on. A video refused at 8.0 gives a
// notice until 10.5.
bool AdService::noVideoNotice() const {
    return m_showing == Showing::Nothing &&
           engine().time().unscaledTimeExact() - m_noVideoAt < kNoVideoNoticeSeconds;
}

bool AdService::closeShowing() {
    if (!canClose()) return false;
    finish(false);  // closed before the end: a rewarded video earns nothing
    return true;
}

// Only queues the reward; onInputPhase pays it. A late one from a video that ended at 12.0 is due
// at 14.0. Paid twice, it is queued twice under the same number but counted once in
// m_rewardsEarned.
void AdService::finish(bool earned) {
    if (m_showing == Showing::Rewarded && earned && !m_faults.rewardNever) {
        ++m_rewardsEarned;
        double at = engine().time().unscaledTimeExact() + (m_faults.rewardLate ? kLateRewardSeconds : 0);
        m_rewards.push_back({m_rewardedShown, at});
        if (m_faults.rewardTwice) m_rewards.push_back({m_rewardedShown, at});
    }
    m_showing = Showing::Nothing;
    releaseGame();
}

// A full-screen advert covers the game as a phone app is paused under one: game time stands still
// (the level clock, the crash offer's countdown, physics) while the advert counts down in real time.
void AdService::holdGame() {
    // A second hold would save the 0 set by the first, and the game would stay frozen after the
    // release.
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
    // Set before the attempt, so a missing prefab is looked up once and not every frame.
    m_overlayTried = true;
    if (!engine().resources().prefabExists("AdOverlay")) return;  // tests and tools without the game's assets
    if (GameObject* overlay = engine().resources().instantiate("AdOverlay"))
        engine().dontDestroyOnLoad(overlay);
}

void AdService::onInputPhase() {
    if (m_bannerRequested || m_showing != Showing::Nothing || noVideoNotice()) ensureOverlay();
    if (m_bannerRequested && !m_bannerVisible) m_bannerVisible = true;
    const double now = engine().time().unscaledTimeExact();
    if (m_interstitialRequested && now >= m_interstitialLoadsAt) {
        m_interstitialRequested = false;
        m_interstitialLoaded = true;
    }
    if (m_rewardedRequested && now >= m_rewardedLoadsAt) {
        m_rewardedRequested = false;
        m_rewardedLoaded = true;
    }
    // Comes before the check for a full run: if one long frame passes both the 2 s and the 5 s
    // mark, the video ends unpaid.
    if (m_faults.closeEarly && m_showing == Showing::Rewarded && now - m_shownAt >= kEarlyCloseSeconds)
        finish(false);
    // secondsLeft is also 0 when nothing is showing, hence the first test. Running before the
    // rewards are looked through lets a video that ends now pay in this frame.
    if (m_showing != Showing::Nothing && secondsLeft() <= 0) finish(m_showing == Showing::Rewarded);
    // Rewards that are due, in order; one reported during the handler waits for the next frame.
    size_t due = 0;
    while (due < m_rewards.size() && m_rewards[due].at <= now + 1e-9) ++due;
    if (due == 0) return;
    std::vector<PendingReward> paying(m_rewards.begin(), m_rewards.begin() + static_cast<long>(due));
    // Due rewards leave the queue before the handler runs, so one whose handler throws is not paid
    // again next frame.
    m_rewards.erase(m_rewards.begin(), m_rewards.begin() + static_cast<long>(due));
    for (const PendingReward& r : paying) {
        m_paying = r.video;
        try {
            if (onRewardEarned) onRewardEarned();
        } catch (const std::exception& e) {
            Log::error("the rewarded-video handler failed: {}", e.what());
        }
        m_paying = 0;
    }
}

}  // namespace rw
