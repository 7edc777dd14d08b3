// House adverts: loading, showing, closing, rewards and the game held while one covers the screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/AdService.h"
#include "platform/services/LinkService.h"
#include "platform/services/ProcessRunner.h"

using namespace rw;

// Runs adverts and web links in engines without a window, moving time on with runFor() and frame()
// so that loading, closing and rewards fall at known moments. Each test builds its own engine, and
// each link case does too, so no loaded advert or recorded link carries over. An advert is used up
// by showing it and has to be requested again before the next show. For links, a fake process
// runner takes the place of the desktop, so a test can see what would have been started without
// starting it.
TEST(AdServiceTest, RewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    Engine e;
    AdService& ads = e.system<AdService>();
    int rewards = 0;
    ads.onRewardEarned = [&] { ++rewards; };
    ads.showRewarded();
    EXPECT_EQ(ads.showing(), AdService::Showing::Rewarded);
    // The two runs bracket the end of the video: no reward at 4.9 s, one by 5.1 s.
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
    // With the second already watched this makes 7 s, well past the video's length, so a reward
    // still counting down after the close would raise the total to 2.
    e.runFor(6, 0.05);
    EXPECT_EQ(rewards, 1) << "a video closed early earns nothing";
}

TEST(AdServiceTest, InterstitialClosesItselfAndCanBeClosedOnlyOnceItsButtonShows) {
    Engine e;
    AdService& ads = e.system<AdService>();
    // No request comes first: a new engine already has one interstitial to show.
    ads.showInterstitial();
    EXPECT_EQ(ads.interstitialsShown(), 1);
    // Refused at once, and accepted after 2.05 s: closing by hand depends on how long the advert
    // has been up.
    EXPECT_FALSE(ads.closeShowing());
    e.runFor(2.05, 0.05);
    EXPECT_TRUE(ads.canClose());
    EXPECT_TRUE(ads.closeShowing());
    ads.showInterstitial();
    EXPECT_EQ(ads.interstitialsShown(), 1) << "none loaded: harmless";
    ads.requestInterstitial();
    ads.showInterstitial();
    // Nobody closes this one; 5.1 s is enough for it to end by itself.
    e.runFor(5.1, 0.05);
    EXPECT_EQ(ads.showing(), AdService::Showing::Nothing);
}

TEST(AdServiceTest, GameTimeStandsStillUnderAFullScreenAdvertAndComesBack) {
    Engine e;
    AdService& ads = e.system<AdService>();
    e.time().setTimeScale(0.2f);  // slow motion when the advert opens
    ads.showInterstitial();
    // Read after the advert opened. The exact comparison below holds only if not even one 0.05 s
    // step reaches game time.
    double before = e.time().timeExact();
    e.runFor(1.0, 0.05);
    EXPECT_DOUBLE_EQ(e.time().timeExact(), before);
    // Brings the total to 5.1 s, so the advert has ended. The scale must return to the 0.2 it had
    // before, not to the normal 1.
    e.runFor(4.1, 0.05);
    EXPECT_FLOAT_EQ(e.time().timeScale(), 0.2f);
    e.runFor(1.0, 0.05);
    EXPECT_GT(e.time().timeExact(), before);
}

TEST(AdServiceTest, BannerShowsWhenLoadedAndGoesWhenDestroyed) {
    Engine e;
    AdService& ads = e.system<AdService>();
    ads.requestBanner();
    // A request alone shows nothing; the banner appears with the next frame.
    EXPECT_FALSE(ads.bannerVisible());
    e.frame(0.02);
    EXPECT_TRUE(ads.bannerVisible());
    ads.destroyBanner();
    EXPECT_FALSE(ads.bannerVisible());
}

TEST(LinkServiceTest, OpensWebLinksOnlyAndRecordsThem) {
    Engine e;
    LogCapture log;
    LinkService& links = e.system<LinkService>();
    EXPECT_TRUE(links.open("https://play.google.com/store/apps/details?id=com.rampway.game"));
    EXPECT_TRUE(links.open("http://example.org/rampway"));
    // Other schemes, links without a host, a space or line break inside the link, and text
    // starting with a dash, which a program could take for an option.
    for (const char* refused : {"market://details?id=com.rampway.game", "file:///etc/passwd", "; rm -rf /",
                                "https://", "https:///etc/passwd", "https://example.org/a b",
                                "https://example.org/\n--help", "javascript:alert(1)", "-https://x"})
        EXPECT_FALSE(links.open(refused)) << refused;
    // Only the two accepted links are recorded; the refused ones leave no entry.
    ASSERT_EQ(links.opened().size(), 2u);
    EXPECT_TRUE(log.contains("refused to open"));
    EXPECT_EQ(links.launched(), 0) << "headless nothing is launched";
}

namespace {
// The desktop's programs as far as the link service uses them.
class FakeOpener : public ProcessRunner {
public:
    bool hasOpener = true, startFails = false;
    // Argument vectors of successful starts only; a failed start adds nothing.
    std::vector<std::vector<std::string>> spawned;
    bool spawn(const std::vector<std::string>& argv, std::string& error) override {
        // The comma sets the error text and then yields false as the return value.
        if (startFails) return error = "permission denied", false;
        spawned.push_back(argv);
        return true;
    }
    // An empty path means the program is not installed.
    std::string locate(const std::string& program) const override {
        return hasOpener && program == "xdg-open" ? "/usr/bin/xdg-open" : "";
    }
};
}  // namespace

TEST(LinkServiceTest, HandsTheLinkToTheDesktopOpenerAsItsOnlyArgument) {
    struct Case {
        const char* name;
        bool hasOpener, startFails;
        bool opened;   // open() reports success
        int launched;  // handed to the opener
        const char* logged;
    };
    const Case cases[] = {
        {"opener started", true, false, true, 1, "open link"},
        {"no opener on this desktop", false, false, true, 0, "no URL opener"},
        {"opener fails to start", true, true, false, 0, "could not start the URL opener"},
    };
    for (const Case& c : cases) {
        Engine e;
        LogCapture log;
        auto fake = std::make_shared<FakeOpener>();
        fake->hasOpener = c.hasOpener;
        fake->startFails = c.startFails;
        LinkService& links = e.system<LinkService>();
        // Without this flag an engine that has no window records the link but starts nothing, and
        // the fake would never be called.
        links.setRunner(fake, /*launchHeadless=*/true);
        // The & and $(id) would mean something to a shell. They must arrive unchanged inside one
        // argument.
        const std::string url = "https://example.org/page?a=1&b=$(id)";
        // A missing opener still counts as opened, with nothing launched; only an opener that
        // fails to start makes open() return false.
        EXPECT_EQ(links.open(url), c.opened) << c.name;
        EXPECT_EQ(links.launched(), c.launched) << c.name;
        EXPECT_TRUE(log.contains(c.logged)) << c.name;
        if (c.launched) {
            // Checked first because the next line indexes the list. The program is the full path
            // that locate() gave, not the bare name.
            ASSERT_EQ(fake->spawned.size(), 1u);
            EXPECT_EQ(fake->spawned[0], (std::vector<std::string>{"/usr/bin/xdg-open", url}));
        }
        e.frame(0.02);  // a finished opener is collected at the end of the frame; nothing waits for it
    }
}
