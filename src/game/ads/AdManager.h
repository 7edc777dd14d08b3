#pragma once
// The game's single door to the advertising service: paces interstitials (at most one shown per 15 s
// of game time), pays rewarded videos by what the player asked for, counts launches and runs the
// welcome and welcome-back pop-ups. Lives for the whole process (created in the splash scene).

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TimedSequence.h"

namespace rw {
class AdService;
}

class AdManager : public rw::Component {
public:
    /// The live advert manager; when none is stored, searches the loaded scenes once and stores it.
    static AdManager* Instance(rw::Engine& engine);
    static AdManager* Instance();

    std::string PackageName = "com.rampway.game";  ///< the app's id in the store (rating link)
    /// The store's app page: PackageName is appended (set in the splash scene's advert manager).
    std::string RateLinkPrefix = "https://play.google.com/store/apps/details?id=";
    /// The developer's page in the store.
    std::string MoreGamesLink = "https://play.google.com/store/apps/developer?id=Rampway+Games";
    int rewardType =
        0;  ///< what the next paid rewarded video grants (1 coins, 2 skip, 3 car, 10 welcome back)
    bool Showmainad = true;  ///< an interstitial may be shown
    rw::GameObject* Ratepopup = nullptr;
    rw::GameObject* Welcomepopup = nullptr;
    rw::GameObject* Welcomebackpoup = nullptr;
    rw::GameObject* loadingimage = nullptr;

    void onCreate() override;
    void onDestroy() override;

    void ShowInterstitial();
    void ShowRewarded();
    void ShowBanner();
    void HideBanner();
    void OnRewardedEarned();
    /// The service reports the reward of video number `video`: the video now asked for is paid at
    /// most once; a late reward of an earlier video pays that video's kind, never the current one.
    void rewardArrived(int video);
    void callbonus();
    void welcomeclaim();
    void welcomebackclaim();
    void welcomebackvideo();
    void CallMenu();
    void RateUS();
    void ShowMoregames();

    /// The number of the video the latest ShowRewarded put on the screen (0: none was there to show).
    /// A caller that must know later which of its videos pays keeps it.
    int videoShown() const { return m_video; }
    /// While a reward is paid: the number of the video it pays (0 outside a payout, or when the
    /// payout was not reported by the advertising service).
    int videoPaying() const { return m_paying; }

    /// True while the welcome or welcome-back pop-up is up.
    bool LaunchPopupUp() const;
    /// True while the rating pop-up is up.
    bool RatePopupUp() const;

private:
    /// Pays the reward of video number `video`: its own kind, at most once.
    void payFor(int video);
    /// Pays what `rewardType` names (coins, skip, car, welcome back) and consumes it.
    void payByKind();
    rw::TimedSequence RequestInterstitial();
    struct EarlierVideo {
        int video;
        int kind;
        bool coinBonus;  ///< asked for by the coins button (owes the 1000 coins as well)
    };
    int m_video = 0;   ///< the service's number of the video asked for last (0: none showed)
    int m_paying = 0;  ///< the video whose reward is being paid
    bool m_videoPaid = false;
    bool m_videoCoinBonus = false;        ///< the video asked for last came from the coins button
    std::vector<EarlierVideo> m_earlier;  ///< unpaid earlier videos with a kind (the latest few)
    rw::TimedSequence Callmenuafterloading();
    rw::AdService& ads();

    static AdManager* _instance;
};
