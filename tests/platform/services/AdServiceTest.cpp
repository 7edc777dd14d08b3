// House adverts: loading, showing, closing, rewards and the game held while one covers the screen.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/services/AdService.h"
#include "platform/services/LinkService.h"

using namespace rw;

TEST(AdServiceTest, RewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    Engine e;
    AdService& ads = e.system<AdService>();
    int rewards = 0;
    ads.onRewardEarned = [&] { ++rewards; };
    ads.showRewarded();
    EXPECT_EQ(ads.showing(), AdService::Showing::Rewarded);
    e.runFor(4.9, 0.05);
    EXPECT_EQ(rewards, 0);
    e.runFor(0.2, 0.05);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(ads.showing(), AdService::Showing::Nothing);

    ads.showRewarded();  // nothing loaded yet
    EXPECT_EQ(ads.showing(), AdService::Showing::Nothing);
    ads.requestRewarded();
    ads.showRewarded();
    e.runFor(1, 0.05);
    EXPECT_TRUE(ads.closeShowing());
    e.runFor(6, 0.05);
    EXPECT_EQ(rewards, 1) << "a video closed early earns nothing";
}

TEST(AdServiceTest, InterstitialClosesItselfAndCanBeClosedOnlyOnceItsButtonShows) {
    Engine e;
    AdService& ads = e.system<AdService>();
    ads.showInterstitial();
    EXPECT_EQ(ads.interstitialsShown(), 1);
    EXPECT_FALSE(ads.closeShowing());
    e.runFor(2.05, 0.05);
    EXPECT_TRUE(ads.canClose());
    EXPECT_TRUE(ads.closeShowing());
    ads.showInterstitial();
    EXPECT_EQ(ads.interstitialsShown(), 1) << "none loaded: harmless";
    ads.requestInterstitial();
    ads.showInterstitial();
    e.runFor(5.1, 0.05);
    EXPECT_EQ(ads.showing(), AdService::Showing::Nothing);
}

TEST(AdServiceTest, GameTimeStandsStillUnderAFullScreenAdvertAndComesBack) {
    Engine e;
    AdService& ads = e.system<AdService>();
    e.time().setTimeScale(0.2f);  // slow motion when the advert opens
    ads.showInterstitial();
    double before = e.time().timeExact();
    e.runFor(1.0, 0.05);
    EXPECT_DOUBLE_EQ(e.time().timeExact(), before);
    e.runFor(4.1, 0.05);
    EXPECT_FLOAT_EQ(e.time().timeScale(), 0.2f);
    e.runFor(1.0, 0.05);
    EXPECT_GT(e.time().timeExact(), before);
}

TEST(AdServiceTest, BannerShowsWhenLoadedAndGoesWhenDestroyed) {
    Engine e;
    AdService& ads = e.system<AdService>();
    ads.requestBanner();
    EXPECT_FALSE(ads.bannerVisible());
    e.frame(0.02);
    EXPECT_TRUE(ads.bannerVisible());
    ads.destroyBanner();
    EXPECT_FALSE(ads.bannerVisible());
}

TEST(LinkServiceTest, OpensWebAndStoreLinksOnlyAndRecordsThem) {
    Engine e;
    LogCapture log;
    LinkService& links = e.system<LinkService>();
    EXPECT_TRUE(links.open("market://details?id=com.rampway.game"));
    EXPECT_TRUE(links.open("https://example.org/rampway"));
    EXPECT_FALSE(links.open("file:///etc/passwd"));
    EXPECT_FALSE(links.open("; rm -rf /"));
    ASSERT_EQ(links.opened().size(), 2u);
    EXPECT_TRUE(log.contains("refused to open"));
}
