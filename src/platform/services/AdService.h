#pragma once
// The advertising service: house adverts of our own (no network). A banner strip along the bottom of
// the screen, interstitials (a full-screen overlay that closes itself after a few seconds and can be
// closed earlier by the player once its close button appears) and rewarded videos (a full-screen
// countdown; watched to the end it reports the reward, closed early it reports nothing). Times are
// real (unscaled) seconds. The reward callback runs on the main thread, in the frame's input phase.
//
// While an interstitial or a rewarded video covers the screen, game time stands still (the time
// scale is 0, as a phone app is paused under a full-screen advert) and comes back when it closes.
//
// The overlay is drawn by the screen widgets (AdOverlay); this class holds the state and the timing,
// so that it behaves identically headless.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"

namespace rw {

class AdService : public EngineSystem {
public:
    enum class Showing { Nothing, Interstitial, Rewarded };

    /// How long an interstitial stays up, and when its close button appears (s, real time).
    static constexpr double kInterstitialSeconds = 5.0;
    static constexpr double kInterstitialClosableAfter = 2.0;
    /// Length of a rewarded video (s, real time); its close button is there from the start.
    static constexpr double kRewardedSeconds = 5.0;

    explicit AdService(Engine& engine);

    // --- what the advert manager asks for
    void requestBanner();
    void destroyBanner();
    /// Shows the loaded interstitial; harmless when none is loaded or something is already showing.
    void showInterstitial();
    void requestInterstitial();
    /// Shows the loaded rewarded video; harmless when none is loaded.
    void showRewarded();
    void requestRewarded();
    /// Called once when a rewarded video was watched to the end.
    std::function<void()> onRewardEarned;

    // --- what the overlay (and tests) use
    /// The player closes what is showing (only once the close button is there).
    bool closeShowing();
    Showing showing() const { return m_showing; }
    bool bannerVisible() const { return m_bannerVisible; }
    bool interstitialLoaded() const { return m_interstitialLoaded; }
    bool rewardedLoaded() const { return m_rewardedLoaded; }
    /// Seconds left of what is showing.
    double secondsLeft() const;
    bool canClose() const;
    int interstitialsShown() const { return m_interstitialsShown; }
    int rewardedShown() const { return m_rewardedShown; }
    int rewardsEarned() const { return m_rewardsEarned; }
    /// The latest requests in order ("banner", "interstitial", "rewarded", "loadInterstitial" …), for
    /// tests: at most kCallHistoryLimit, the oldest half dropped when the list is full.
    const std::vector<std::string>& calls() const { return m_calls; }
    static constexpr size_t kCallHistoryLimit = 512;

    void onInputPhase() override;

private:
    void record(const char* call);
    void finish(bool earned);
    void ensureOverlay();
    void holdGame();
    void releaseGame();

    Showing m_showing = Showing::Nothing;
    double m_shownAt = 0;
    bool m_bannerRequested = false;
    bool m_bannerVisible = false;
    bool m_interstitialLoaded = true;  // one of each is loaded when the service starts
    bool m_rewardedLoaded = true;
    int m_interstitialsShown = 0, m_rewardedShown = 0, m_rewardsEarned = 0;
    bool m_rewardPending = false;
    std::vector<std::string> m_calls;
    bool m_overlayTried = false;
    bool m_holding = false;
    float m_heldTimeScale = 1.0f;
};

}  // namespace rw
