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
//
// Real advert networks fail, and the game must cope: fault modes (for tests, and from the command
// line with --ad-faults) make the house service fail the same ways. See AdFaults.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EngineSystem.h"

namespace rw {

/// The ways the advertising service can be made to fail.
struct AdFaults {
    bool noFill = false;       ///< "no-fill": nothing ever loads; every show does nothing
    bool slowFill = false;     ///< "slow-fill": an advert loads kSlowFillSeconds after it is asked for
    bool rewardNever = false;  ///< "reward-never": a video watched to the end pays nothing
    bool rewardLate = false;   ///< "reward-late": the reward comes kLateRewardSeconds after the video closed
    bool rewardTwice = false;  ///< "reward-twice": the reward is reported twice
    bool closeEarly = false;   ///< "close-early": a video closes by itself after kEarlyCloseSeconds, unpaid

    bool any() const { return noFill || slowFill || rewardNever || rewardLate || rewardTwice || closeEarly; }
    /// Reads a comma-separated list of the names above; false with a message naming a bad one.
    static bool parse(std::string_view list, AdFaults& out, std::string& error);
};

class AdService : public EngineSystem {
public:
    enum class Showing { Nothing, Interstitial, Rewarded };

    /// How long an interstitial stays up, and when its close button appears (s, real time).
    static constexpr double kInterstitialSeconds = 5.0;
    static constexpr double kInterstitialClosableAfter = 2.0;
    /// Length of a rewarded video (s, real time); its close button is there from the start.
    static constexpr double kRewardedSeconds = 5.0;
    /// How long the player is told that no video is there, after asking for one (s, real time).
    static constexpr double kNoVideoNoticeSeconds = 2.5;
    /// The fault modes' timings (s, real time).
    static constexpr double kSlowFillSeconds = 3.0;
    static constexpr double kLateRewardSeconds = 2.0;
    static constexpr double kEarlyCloseSeconds = 2.0;

    /// The fault modes in force (none by default).
    void setFaults(const AdFaults& faults);
    const AdFaults& faults() const { return m_faults; }

    explicit AdService(Engine& engine);

    // --- what the advert manager asks for
    void requestBanner();
    void destroyBanner();
    /// Shows the loaded interstitial; harmless when none is loaded or something is already showing.
    void showInterstitial();
    void requestInterstitial();
    /// Shows the loaded rewarded video; when none is loaded, nothing covers the screen and the
    /// overlay says so for a moment (noVideoNotice).
    void showRewarded();
    void requestRewarded();
    /// Called when a rewarded video was watched to the end (once, unless a fault mode says otherwise).
    std::function<void()> onRewardEarned;
    /// While onRewardEarned runs: the number of the video it pays (1 for the first video shown). A
    /// late reward can belong to a video before the one now showing.
    int rewardedVideo() const { return m_paying; }
    /// The number of the latest rewarded video shown (0 before the first).
    int latestRewardedVideo() const { return m_rewardedShown; }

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
    /// True for kNoVideoNoticeSeconds after a video was asked for and none was there to show.
    bool noVideoNotice() const;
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
    // Loads an advert now, later (slow fill) or never (no fill).
    void requestFill(bool& loaded, bool& requested, double& loadsAt);
    void finish(bool earned);
    void ensureOverlay();
    void holdGame();
    void releaseGame();

    Showing m_showing = Showing::Nothing;
    double m_shownAt = 0;
    double m_noVideoAt = -1e9;  // when a video was last asked for with none loaded
    bool m_bannerRequested = false;
    bool m_bannerVisible = false;
    bool m_interstitialLoaded = true;  // one of each is loaded when the service starts
    bool m_rewardedLoaded = true;
    int m_interstitialsShown = 0, m_rewardedShown = 0, m_rewardsEarned = 0;
    AdFaults m_faults;
    // Rewards on their way: the video's number and when it reaches the game (real time).
    struct PendingReward {
        int video;
        double at;
    };
    std::vector<PendingReward> m_rewards;
    int m_paying = 0;
    double m_interstitialLoadsAt = 0, m_rewardedLoadsAt = 0;  // slow fill: when a requested advert loads
    bool m_interstitialRequested = false, m_rewardedRequested = false;
    std::vector<std::string> m_calls;
    bool m_overlayTried = false;
    bool m_holding = false;
    float m_heldTimeScale = 1.0f;
};

}  // namespace rw
