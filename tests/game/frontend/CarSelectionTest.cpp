// The showroom: the camera's glide between the display cars with the buttons locked, wrap-around,
// the performance bars, the price counting up, buying with coins or a video, the refused purchase's
// hint, the page switch to the level page, and the coin grant's refresh of the car page.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/frontend/CameraHandler.h"
#include "game/frontend/CarSelectionUIHandler.h"
#include "game/frontend/FrontendScene.h"
#include "game/frontend/MenuManager_New.h"
#include "game/state/StaticVariables.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Image.h"

using fetest::FrontendScene;

namespace {

// Cars are numbered from 1 but the price list from 0, so these are entries 2 and 1 of
// mi_costOfCar. The price test asserts that they match.
constexpr int kCar3Price = 3000;
constexpr int kCar2Price = 1500;

// The showroom after the camera's first glide has arrived.
struct Showroom : FrontendScene {
    CameraHandler* cam = nullptr;
    CarSelectionUIHandler* ui = nullptr;
    // The saved values are written before the scene opens, because the page takes its first car,
    // balance and ownership from them. In the ownership string the character at position n - 1 is
    // "1" when car n is owned, so only car 1 is owned here. The 0.7 s run covers the 0.1 s wait
    // and 0.5 s glide, so the buttons are unlocked when a test begins.
    explicit Showroom(int coins = 0, int latestCar = 1) {
        store().SetInt("sv_iprefMoneyEarned", coins);
        store().SetString("sv_prefVehiclesBought", "1000000000000000000000000");
        store().SetInt("latestCarUnlock", latestCar);
        // Static state outlives a single scene, so it is set back here instead of being inherited
        // from the showroom before.
        StaticVariables::enum_MenuState = e_MenuState::Menu;
        open("CarSelection");
        run(0.7);
        cam = CameraHandler::staticscript;
        ui = CarSelectionUIHandler::staticscript;
    }
    // Steps forward only, so a lower number is reached by wrapping past car 15: from 3 to 1 takes
    // 13 steps. Each step waits out the glide, since a command sent during it is ignored. A number
    // outside 1 to 15 would loop forever.
    void goTo(int car) {
        while (cam->mi_carIndex != car) {
            command("NextCar");
            run(0.7);
        }
    }
};

}  // namespace

TEST(CarSelection, TheCameraStartsOnTheCarBoughtLastAndGlidesThere) {
    Showroom s(0, 3);
    ASSERT_NE(s.cam, nullptr);
    EXPECT_EQ(s.cam->mi_carIndex, 3);
    // Car 3 has its camera position at index 2, as the array counts from 0.
    const rw::Vector3 want = s.cam->mv_camPosiArray[2];
    const rw::Vector3 at = s.cam->transform().position();
    EXPECT_NEAR(at.x, want.x, 1e-3f);
    EXPECT_NEAR(at.z, want.z, 1e-3f);
    EXPECT_EQ(StaticVariables::enum_MenuState, e_MenuState::CarSelection);
    EXPECT_EQ(StaticVariables::mCurrentScene, e_SCENE_STATE::CarSelection);
}

TEST(CarSelection, ALastBoughtCarOutsideTheRowStartsOnCar1) {
    // The row holds cars 1 to 15, so 16 is the first number past its end, while 0 and -2 lie below
    // it. The state check shows that the glide still finishes and unlocks the page after the
    // fallback.
    for (int stored : {0, 16, -2}) {
        Showroom s(0, stored);
        EXPECT_EQ(s.cam->mi_carIndex, 1) << "stored " << stored;
        EXPECT_EQ(StaticVariables::enum_MenuState, e_MenuState::CarSelection) << "stored " << stored;
    }
}

TEST(CarSelection, ButtonsAreLockedWhileTheCameraMovesAndUnlockedOnArrival) {
    Showroom s;
    // The car number changes at once with the command; only the camera follows later. The state
    // None is what marks the lock in between.
    s.command("NextCar");
    EXPECT_EQ(s.cam->mi_carIndex, 2);
    EXPECT_EQ(StaticVariables::enum_MenuState, e_MenuState::None);
    EXPECT_FALSE(s.shown("Canvas/CarPage/Buttons"));
    // Half-way through the 0.6 s of wait and glide, so the lock is tested in mid-movement.
    s.run(0.3);
    for (const char* c : {"NextCar", "PrevCar", "CarSelect", "BuyCar"}) s.command(c);
    EXPECT_EQ(s.cam->mi_carIndex, 2) << "no router button acts while the camera moves";
    // A CarSelect that got through would have turned to the level page and hidden this one.
    EXPECT_TRUE(s.shown("Canvas/CarPage"));
    s.run(0.35);  // 0.1 s wait + 0.5 s glide
    EXPECT_EQ(StaticVariables::enum_MenuState, e_MenuState::CarSelection);
    EXPECT_TRUE(s.shown("Canvas/CarPage/Buttons"));
}

TEST(CarSelection, NextAndPreviousWrapAround) {
    Showroom s;
    s.command("PrevCar");
    EXPECT_EQ(s.cam->mi_carIndex, 15);
    // Without this wait the second command would fall into the glide and be ignored.
    s.run(0.7);
    s.command("NextCar");
    EXPECT_EQ(s.cam->mi_carIndex, 1);
}

TEST(CarSelection, PerformanceBarsFillByCarNumber) {
    struct Case {
        int car;
        float speed, brake, handling;  // the values; the bars show at most 1
    };
    for (const Case c : {Case{1, 0.1f, 0.125f, 0.25f}, Case{8, 0.725f, 0.91875f, 1.1175f},
                         Case{11, 1.025f, 1.29375f, 1.5675f}}) {
        SCOPED_TRACE(testing::Message() << "car " << c.car);
        // barFills returns the raw values, which may exceed 1; the limit applies only to the
        // images. For car 8 handling is 1.1175 and shows as 1, while speed stays at 0.725. For car
        // 11 all three bars are full.
        const auto f = CarSelectionUIHandler::barFills(c.car);
        EXPECT_NEAR(f.speed, c.speed, 1e-5f);
        EXPECT_NEAR(f.brake, c.brake, 1e-5f);
        EXPECT_NEAR(f.handling, c.handling, 1e-5f);
        Showroom s(0, c.car);
        // The constructor stops about 0.1 s after arrival. Another 0.6 s makes 0.7 s, past the
        // 0.12 s delay and 0.5 s fill, which end at 0.62 s.
        s.run(0.6);  // the bars fill over 0.5 s after 0.12 s
        EXPECT_NEAR(s.ui->mImg_barSpeed->fillAmount, std::min(c.speed, 1.0f), 1e-4f);
        EXPECT_NEAR(s.ui->mImg_barBrake->fillAmount, std::min(c.brake, 1.0f), 1e-4f);
        EXPECT_NEAR(s.ui->mImg_barHandling->fillAmount, std::min(c.handling, 1.0f), 1e-4f);
    }
}

TEST(CarSelection, ALockedCarsPriceCountsUpFromTheNeighboursPrice) {
    Showroom s;
    ASSERT_EQ(s.ui->mi_costOfCar.size(), 15u);
    ASSERT_EQ(s.ui->mi_costOfCar[1], kCar2Price);
    ASSERT_EQ(s.ui->mi_costOfCar[2], kCar3Price);
    s.goTo(2);
    s.command("NextCar");
    // Only 0.1 s after arrival, the count has not begun and the label still holds car 2's price.
    s.run(0.6 + 0.1);  // arrival, then 0.12 s delay
    EXPECT_EQ(s.textOf("Canvas/CarPage/Buttons/Buy/Label"), std::to_string(kCar2Price));
    // Now 0.37 s after arrival, which is 0.25 s into the count. The bounds of 1700 and 2800 are
    // wide, so the test asks for a value on its way and not for an exact curve.
    s.run(0.27);  // half-way through the 0.5 s count
    const int mid = std::stoi(s.textOf("Canvas/CarPage/Buttons/Buy/Label"));
    EXPECT_GT(mid, kCar2Price + 200);
    EXPECT_LT(mid, kCar3Price - 200);
    // 0.77 s after arrival, past the end of the count at 0.62 s.
    s.run(0.4);
    EXPECT_EQ(s.textOf("Canvas/CarPage/Buttons/Buy/Label"), std::to_string(kCar3Price));
    EXPECT_TRUE(s.shown("Canvas/CarPage/Buttons/Buy"));
    EXPECT_TRUE(s.shown("Canvas/CarPage/Buttons/Watch"));
    EXPECT_FALSE(s.shown("Canvas/CarPage/Buttons/Select"));

    // An owned car leaves the price text as it was.
    s.goTo(1);
    EXPECT_TRUE(s.shown("Canvas/CarPage/Buttons/Select"));
    EXPECT_FALSE(s.shown("Canvas/CarPage/Buttons/Buy"));
}

TEST(CarSelection, BuyingTheExactPriceLeavesZeroAndOwnsTheCar) {
    // The balance equals the price, the smallest amount that must still be accepted.
    Showroom s(kCar3Price);
    s.goTo(3);
    s.command("BuyCar");
    EXPECT_EQ(s.store().GetInt("sv_iprefMoneyEarned"), 0);
    // The third character has turned to "1" and car 1 stays owned. No frame runs after the
    // command, so the save and the page are both updated within it.
    EXPECT_EQ(s.store().GetString("sv_prefVehiclesBought"), "1010000000000000000000000");
    EXPECT_EQ(s.store().GetInt("latestCarUnlock"), 3);
    EXPECT_TRUE(s.shown("Canvas/CarPage/Buttons/Select"));
    EXPECT_EQ(s.textOf("Canvas/CarPage/Coins/Value"), "0");
}

TEST(CarSelection, ARefusedPurchaseChangesNothingAndFlashesAHint) {
    // One coin short of the price, the closest case that must be refused.
    Showroom s(kCar3Price - 1);
    s.goTo(3);
    auto* hint = s.ui->mtext_notEnoughMoney;
    ASSERT_NE(hint, nullptr);
    EXPECT_FLOAT_EQ(hint->displayAlpha(), 0.0f);
    rw::LogCapture log;
    s.command("BuyCar");
    EXPECT_TRUE(log.contains("Not Enough Money"));
    EXPECT_EQ(s.store().GetInt("sv_iprefMoneyEarned"), kCar3Price - 1);
    EXPECT_EQ(s.store().GetString("sv_prefVehiclesBought"), "1000000000000000000000000");
    EXPECT_EQ(s.store().GetInt("latestCarUnlock"), 1);
    // The hint is read at 0.5 s, while it is up, and again at 2.5 s, when it must have faded by
    // itself.
    s.run(0.5);
    EXPECT_GT(hint->displayAlpha(), 0.9f) << "the line is up";
    s.run(2.0);
    EXPECT_LT(hint->displayAlpha(), 0.05f) << "and gone again";
}

TEST(CarSelection, AVideoUnlockOwnsTheCarAndLeavesTheBalance) {
    Showroom s(100);
    // The ad manager has to exist before the Watch button is clicked, because the click leaves its
    // reward type there.
    AdManager* ads = s.addAdManager();
    s.goTo(5);
    s.click("Canvas/CarPage/Buttons/Watch");
    EXPECT_EQ(ads->rewardType, 3);
    // Called directly in place of a finished video. The pending type must then go back to 0, and
    // the car is granted without touching the 100 coins.
    ads->OnRewardedEarned();
    EXPECT_EQ(ads->rewardType, 0);
    EXPECT_EQ(s.store().GetInt("sv_iprefMoneyEarned"), 100);
    EXPECT_EQ(s.store().GetString("sv_prefVehiclesBought"), "1000100000000000000000000");
    EXPECT_EQ(s.store().GetInt("latestCarUnlock"), 5);
    EXPECT_FALSE(s.ui->Unlockwithvideo);
    EXPECT_TRUE(s.shown("Canvas/CarPage/Buttons/Select"));
}

TEST(CarSelection, AMouseDragAcrossTheShowroomStepsToTheNextOrPreviousCar) {
    struct Case {
        float toX;
        int car;
    };
    // From x = 640 the drags are 240 px left, 260 px right and 40 px right. The first two step the
    // car, the right one wrapping from 1 to 15, and the last is too short to count.
    for (const Case c : {Case{400, 2}, Case{900, 15}, Case{680, 1}}) {  // left, right, too short
        SCOPED_TRACE(testing::Message() << "to x " << c.toX);
        Showroom s;
        auto& input = s.engine.system<rw::InputSystem>();
        // Press, half-way move, full move and release each get a frame of their own, so the drag
        // is seen as a movement over time and not as a jump.
        input.injectMouseButton(true, {640, 420});
        s.frame();
        input.injectMouseMove({(640 + c.toX) / 2, 420});
        s.frame();
        input.injectMouseMove({c.toX, 420});
        s.frame();
        input.injectMouseButton(false, {c.toX, 420});
        s.frame();
        EXPECT_EQ(s.cam->mi_carIndex, c.car);
    }
}

TEST(CarSelection, SelectingAnOwnedCarTurnsTheSceneToTheLevelPage) {
    Showroom s;
    // Car 1 is owned from the start, so the selection goes through. The display cars must vanish
    // together with the page, or they would stand behind the level page.
    s.command("CarSelect");
    EXPECT_EQ(StaticVariables::sv_iselectedCar, 1);
    EXPECT_FALSE(s.shown("Canvas/CarPage"));
    EXPECT_FALSE(s.shown("AllCars"));
    EXPECT_TRUE(s.shown("Canvas/LevelPage"));
}

TEST(CarSelection, TheCoinGrantRefreshesTheCarPage) {
    Showroom s(10);
    // The capture starts before the grant so that it catches the line logged by the car page's
    // refresh. The label must show 10 + 1000 at once, without a frame in between.
    rw::LogCapture log;
    MenuManager_New::AddCoins(1000);
    EXPECT_EQ(s.textOf("Canvas/CarPage/Coins/Value"), "1010");
    EXPECT_TRUE(log.contains("in carselection"));
}
