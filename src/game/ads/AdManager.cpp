/*
 * Paces interstitials, pays rewarded videos and moves the player from the welcome pop-ups to the
 * menu. ShowRewarded notes the number of the video it put up; the service's callback later brings
 * a number to rewardArrived, payFor matches it with the current or an earlier video, and payByKind
 * grants what rewardType names. ShowRewarded clears rewardType, so a caller sets the kind after
 * that call, not before. The claims add their coins and go through CallMenu, which loads the menu
 * after a short wait.
 */
#include "game/ads/AdManager.h"

#include "game/frontend/CarSelectionUIHandler.h"
#include "game/frontend/MenuManager_New.h"
#include "game/hud/UIInputHandler.h"
#include "game/levelplay/GameManager.h"
#include "game/screens/LevelFailTween.h"
#include "game/state/Progress.h"
#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/services/AdService.h"
#include "platform/services/LinkService.h"
#include "platform/store/SettingsStore.h"

AdManager* AdManager::_instance = nullptr;

// A search that finds nothing stores null, so the next call searches again.
AdManager* AdManager::Instance(rw::Engine& engine) {
    if (!_instance) _instance = engine.findObjectOfType<AdManager>();
    return _instance;
}

AdManager* AdManager::Instance() {
    rw::Engine* e = rw::Engine::current();
    return e ? Instance(*e) : _instance;
}

rw::AdService& AdManager::ads() {
    return engine().system<rw::AdService>();
}

void AdManager::onCreate() {
    // Instance() may have stored this very object before onCreate ran, hence the second test. A
    // real duplicate leaves here, before it can count the launch again or replace the reward
    // callback.
    if (_instance && _instance != this) {
        engine().destroy(&gameObject());  // one per process: a second splash visit drops its copy
        return;
    }
    _instance = this;
    engine().dontDestroyOnLoad(&gameObject());
    rw::SettingsStore& store = Progress::store(engine());
    // Where a count reads 0, an explicit 0 is written back. The session count then goes up by one,
    // so callbonus sees 1 during the first launch.
    if (store.GetInt(Progress::kSessionCount) == 0) store.SetInt(Progress::kSessionCount, 0);
    if (store.GetInt(Progress::kRateClick) == 0) store.SetInt(Progress::kRateClick, 0);
    store.SetInt(Progress::kSessionCount, Progress::saturatingAdd(store.GetInt(Progress::kSessionCount), 1));
    Showmainad = true;
    // The callback captures no pointer and looks the manager up when the reward comes, so it does
    // not depend on this object still being there.
    ads().onRewardEarned = [] {
        rw::Engine* e = rw::Engine::current();
        if (AdManager* m = AdManager::Instance())
            m->rewardArrived(e ? e->system<rw::AdService>().rewardedVideo() : 0);
    };
}

void AdManager::onDestroy() {
    // A dropped duplicate is not _instance, so its end leaves the live manager's callback in
    // place.
    if (_instance == this) {
        _instance = nullptr;
        if (auto* service = engine().findSystem<rw::AdService>()) service->onRewardEarned = nullptr;
    }
}

// Showmainad is the gate: a show at 0 s closes it, a call at 10 s does nothing, and
// RequestInterstitial opens it again at 15 s. It closes whether or not the service had an advert
// to show.
void AdManager::ShowInterstitial() {
    if (!Showmainad) return;
    ads().showInterstitial();
    StartSequence("RequestInterstitial", RequestInterstitial());
    Showmainad = false;
    logError("Show Ad");
}

rw::TimedSequence AdManager::RequestInterstitial() {
    co_await rw::Wait(15.0f);
    Showmainad = true;
    ads().requestInterstitial();
}

void AdManager::ShowRewarded() {
    // Whoever asks for a video sets its kind right after; a kind left from a video that was closed
    // early must not be paid by this one.
    // A video closed before its reward came keeps its kind, should the reward still arrive.
    if (m_video != 0 && !m_videoPaid && (rewardType != 0 || m_videoCoinBonus)) {
        // At most eight unpaid videos are kept, and the oldest goes first; a reward for a dropped
        // one only reaches the log in payFor. The coin flag filed here is still the previous
        // video's, as it is set anew further down.
        if (m_earlier.size() >= 8) m_earlier.erase(m_earlier.begin());
        m_earlier.push_back({m_video, rewardType, m_videoCoinBonus});
    }
    rewardType = 0;
    ads().showRewarded();
    bool shown = ads().showing() == rw::AdService::Showing::Rewarded;
    m_video = shown ? ads().latestRewardedVideo() : 0;
    m_videoPaid = false;
    // The coins video sets the router's flag before it asks: the video owes the 1000 coins even when
    // its reward arrives after the player has left that screen.
    m_videoCoinBonus = shown && UIInputHandler::mee && UIInputHandler::mee->UIhandpage;
    ads().requestRewarded();
}

// m_paying is set just for the length of the payout, so that videoPaying() and the coin check in
// OnRewardedEarned can tell which video is being paid.
void AdManager::rewardArrived(int video) {
    m_paying = video;
    payFor(video);
    m_paying = 0;
}

// For example, video 4 is closed unpaid with kind 1 and video 5 is asked for with kind 3. A reward
// for 4 is found in m_earlier and adds 2500 coins, and rewardType is back at 3 for video 5. Number
// 0 matches nothing and is only logged.
void AdManager::payFor(int video) {
    if (video != 0 && video == m_video) {
        if (m_videoPaid) {
            logError("a video's reward was reported again; paid once");
            return;
        }
        // Set before paying, so a repeated report is refused even if it comes during the payout.
        // It also keeps ShowRewarded from filing this video as unpaid.
        m_videoPaid = true;
        OnRewardedEarned();
        return;
    }
    for (auto it = m_earlier.begin(); it != m_earlier.end(); ++it) {
        if (it->video != video) continue;
        // payByKind works on rewardType, so the current video's kind is set aside and put back
        // afterwards. The entry is copied out before the erase, which makes the iterator invalid.
        const int current = rewardType;
        rewardType = it->kind;
        const bool bonus = it->coinBonus;
        m_earlier.erase(it);
        payByKind();
        if (bonus) MenuManager_New::AddCoins(1000);
        rewardType = current;
        return;
    }
    logError("a reward came for video " + std::to_string(video) + ", already paid or with nothing to pay");
}

void AdManager::ShowBanner() {
    ads().requestBanner();
}
void AdManager::HideBanner() {
    ads().destroyBanner();
}

// One reward can do up to three things: grant its kind, resume a failed level and add the coins of
// the coins button. Called without a reported video, m_paying is 0 and only the router's flag can
// bring the 1000 coins.
void AdManager::OnRewardedEarned() {
    payByKind();
    if (LevelFailTween* popup = LevelFailTween::staticscript; popup && popup->lfpage) {
        // Cleared before the level resumes, so a second reward does not resume it again.
        popup->lfpage = false;
        if (GameManager::staticscript) {
            GameManager::staticscript->checkLevelFailVideo = true;
            GameManager::staticscript->RewardVideoAndGo();
        }
    }
    UIInputHandler* router = UIInputHandler::mee;
    const bool routerBonus = router && router->UIhandpage;
    // A coins video whose screen has gone still owes its 1000 (paid once, with either flag).
    const bool videoBonus = m_videoCoinBonus && m_paying != 0 && m_paying == m_video;
    if (routerBonus || videoBonus) {
        if (router) router->UIhandpage = false;
        m_videoCoinBonus = false;
        MenuManager_New::AddCoins(1000);
    }
}

void AdManager::payByKind() {
    // Kind 10 is dealt with before the switch and sets rewardType to 0, so the switch then does
    // nothing. The video pays 2500 coins, against 1500 for the plain claim in welcomebackclaim.
    if (rewardType == 10) {
        rewardType = 0;
        // The pop-up gives one gift: once it has been claimed, a video reward that comes late pays
        // nothing, and the menu the claim opened is not opened again.
        if (Welcomebackpoup && !Welcomebackpoup->activeInHierarchy()) {
            logError("the welcome-back gift was already claimed; the video's reward is dropped");
        } else {
            if (Welcomebackpoup) Welcomebackpoup->setActive(false);
            Progress::addCoins(engine(), 2500);
            CallMenu();
        }
    }
    switch (rewardType) {
        case 3:
            if (CarSelectionUIHandler* cars = CarSelectionUIHandler::staticscript) {
                cars->videocarreward();
            } else {
                logError("the car-unlock reward has no car-selection screen here; dropped");
                rewardType = 0;
            }
            break;
        case 2:
            // Cleared first, so Skiplevel runs with no kind pending.
            rewardType = 0;
            if (GameManager::staticscript) {
                GameManager::staticscript->Skiplevel();
            } else {
                // The player has left the level (a late reward): the next level opens all the same,
                // without taking him away from where he is now.
                Progress::raiseUnlockedLevel(engine(), StaticVariables::sv_ilevelSelected + 1);
                logError("the skip-level reward came after the level was left; the next level is open");
            }
            break;
        case 1:
            Progress::addCoins(engine(), 2500);
            rewardType = 0;
            break;
        default:
            break;
    }
}

// onCreate has already counted this launch: 1 opens the welcome pop-up, 2 or more the welcome-back
// one.
void AdManager::callbonus() {
    int sessions = Progress::store(engine()).GetInt(Progress::kSessionCount);
    if (sessions == 1 && Welcomepopup) Welcomepopup->setActive(true);
    if (sessions > 1 && Welcomebackpoup) Welcomebackpoup->setActive(true);
}

void AdManager::welcomeclaim() {
    if (Welcomepopup) Welcomepopup->setActive(false);
    Progress::addCoins(engine(), 1000);
    CallMenu();
}

void AdManager::welcomebackclaim() {
    if (Welcomebackpoup) Welcomebackpoup->setActive(false);
    Progress::addCoins(engine(), 1500);
    ShowInterstitial();
    CallMenu();
}

void AdManager::welcomebackvideo() {
    // The order matters: ShowRewarded resets rewardType, so a 10 set before it would be lost, and
    // could be filed under an earlier unpaid video.
    ShowRewarded();
    rewardType = 10;
}

// The loading picture covers the two seconds before Callmenuafterloading loads scene 1.
void AdManager::CallMenu() {
    if (loadingimage) loadingimage->setActive(true);
    StartSequence("Callmenuafterloading", Callmenuafterloading());
}

rw::TimedSequence AdManager::Callmenuafterloading() {
    co_await rw::Wait(2.0f);
    if (loadingimage) loadingimage->setActive(false);  // the manager survives the load; its picture must not
    engine().scenes().loadScene(1);
}

void AdManager::RateUS() {
    engine().system<rw::LinkService>().open(RateLinkPrefix + PackageName);
    // Recorded on the press itself; whether the page opened is not looked at.
    Progress::store(engine()).SetInt(Progress::kRateClick, 1);
}

void AdManager::ShowMoregames() {
    engine().system<rw::LinkService>().open(MoreGamesLink);
}

// A pop-up that is not set counts as closed, so it does not hold back DailyBonusLauncher.
bool AdManager::LaunchPopupUp() const {
    return (Welcomepopup && Welcomepopup->activeInHierarchy()) ||
           (Welcomebackpoup && Welcomebackpoup->activeInHierarchy());
}

bool AdManager::RatePopupUp() const {
    return Ratepopup && Ratepopup->activeInHierarchy();
}

RW_COMPONENT(AdManager) {
    r.field("PackageName", &AdManager::PackageName)
        .field("RateLinkPrefix", &AdManager::RateLinkPrefix)
        .field("MoreGamesLink", &AdManager::MoreGamesLink)
        .field("rewardType", &AdManager::rewardType)
        .field("Showmainad", &AdManager::Showmainad)
        .field("Ratepopup", &AdManager::Ratepopup)
        .field("Welcomepopup", &AdManager::Welcomepopup)
        .field("Welcomebackpoup", &AdManager::Welcomebackpoup)
        .field("loadingimage", &AdManager::loadingimage)
        .op("ShowInterstitial", &AdManager::ShowInterstitial)
        .op("ShowRewarded", &AdManager::ShowRewarded)
        .op("ShowBanner", &AdManager::ShowBanner)
        .op("HideBanner", &AdManager::HideBanner)
        .op("OnRewardedEarned", &AdManager::OnRewardedEarned)
        .op("callbonus", &AdManager::callbonus)
        .op("welcomeclaim", &AdManager::welcomeclaim)
        .op("welcomebackclaim", &AdManager::welcomebackclaim)
        .op("welcomebackvideo", &AdManager::welcomebackvideo)
        .op("CallMenu", &AdManager::CallMenu)
        .op("RateUS", &AdManager::RateUS)
        .op("ShowMoregames", &AdManager::ShowMoregames);
}
