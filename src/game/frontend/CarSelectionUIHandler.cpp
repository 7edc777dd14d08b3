/*
 * Runs the car page around _stringVehicleBought, which holds one character per car with '1' for
 * owned. When the camera arrives, CameraHandler calls CarCost, which picks the buttons through
 * CarUnlockCheck and counts up the price of a locked car, and then BarInfo for the bars. Coin
 * purchases and video rewards both end in BuyVehicle, which writes the store first and then
 * refreshes the copy, the buttons and the balance. Methods taking _index count cars from 0;
 * mi_carIndex, latestCarUnlock, VideoCar and barFills count from 1.
 */
#include "game/frontend/CarSelectionUIHandler.h"

#include "game/ads/AdManager.h"
#include "game/audio/SoundManager.h"
#include "game/frontend/CameraHandler.h"
#include "game/state/Progress.h"
#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

CarSelectionUIHandler* CarSelectionUIHandler::staticscript = nullptr;

namespace {
// Scene references may be unset, so a null object is skipped.
void show(rw::GameObject* o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

void CarSelectionUIHandler::onEnable() {
    if (!staticscript) staticscript = this;
    // A leftover true would make the next purchase free.
    Unlockwithvideo = false;
}

void CarSelectionUIHandler::onDisable() {
    if (staticscript == this) staticscript = nullptr;
}

void CarSelectionUIHandler::onDestroy() {
    if (staticscript == this) staticscript = nullptr;
}

void CarSelectionUIHandler::onStart() {
    StaticVariables::mCurrentScene = e_SCENE_STATE::CarSelection;
    // CarUnlockCheck reads only this copy, so it has to be loaded before the first button check.
    _stringVehicleBought = Progress::store(engine()).GetString(StaticVariables::sv_prefVehiclesBought);
    UpdateMoneyText();
    if (SoundManager* sound = SoundManager::staticscript) {
        sound->CarSelectionPage();
        sound->Ambience();
    }
    show(btn_Wathtounlock, false);
    // The line stays active but invisible, ready for NotEnoughMoneyHint to fade it in.
    if (mtext_notEnoughMoney) mtext_notEnoughMoney->setDisplayAlpha(0.0f);
    // This also requests an interstitial at once; the first timed request follows 25 s later.
    LoadCarSectionPage();
    if (AdManager* ads = AdManager::Instance(engine())) ads->ShowBanner();
    StartSequence("Callmainad", Callmainad());
}

rw::TimedSequence CarSelectionUIHandler::Callmainad() {
    co_await rw::Wait(25.0f);
    // Repeats by starting a new run of itself after each wait instead of looping.
    StartSequence("Callmainad", Callmainad());
    if (AdManager* ads = AdManager::Instance(engine())) ads->ShowInterstitial();
}

void CarSelectionUIHandler::LoadCarSectionPage() {
    show(carSelectionCanvas, true);
    show(levelSelectionCanvas, false);
    show(allCars, true);
    if (AdManager* ads = AdManager::Instance(engine())) ads->ShowInterstitial();
}

void CarSelectionUIHandler::LoadLevelSelectionPage() {
    AdManager* ads = AdManager::Instance(engine());
    if (ads) ads->HideBanner();
    show(carSelectionCanvas, false);
    show(levelSelectionCanvas, true);
    show(allCars, false);
    if (ads) ads->ShowBanner();
}

void CarSelectionUIHandler::UpdateMoneyText() {
    if (mtext_playerMoney) mtext_playerMoney->setText(std::to_string(Progress::coins(engine())));
}

// A character missing from the string counts as locked: with "101", index 1 is locked, index 2 is
// owned, and index 3 lies past the end and is locked too. The buttons are switched for an
// out-of-range index as well.
bool CarSelectionUIHandler::CarUnlockCheck(int _index) {
    const bool owned = _index >= 0 && _index < static_cast<int>(_stringVehicleBought.size()) &&
                       _stringVehicleBought[_index] == '1';
    show(selectBtn, owned);
    show(mg_buyBtn, !owned);
    show(btn_Wathtounlock, !owned);
    return owned;
}

void CarSelectionUIHandler::CarCost(int _index) {
    // The check also sets the buttons, so it runs for an owned car too; the price text is then
    // left as it was.
    if (CarUnlockCheck(_index)) return;
    if (_index < 0 || _index >= static_cast<int>(mi_costOfCar.size())) {
        logError(fmt::format("CarCost({}): no price for that car", _index));
        return;
    }
    // The first car has no neighbour before it and counts from 0. With prices 1000 and 2500, the
    // second car counts from 1000 to 2500.
    const float from = _index > 0 ? static_cast<float>(mi_costOfCar[_index - 1]) : 0.0f;
    rw::Tween::valueTo(&gameObject(), from, static_cast<float>(mi_costOfCar[_index]),
                       {.time = 0.5f, .delay = 0.12f, .onUpdate = "CostShow"});
}

// Car 1 has fixed fills, because the formula would give it a speed of only 0.025. Car 2 gets
// 0.125, 0.16875 and 0.2175. Results pass 1, a full bar, from car 11 for speed, car 9 for brake
// and car 8 for handling.
CarSelectionUIHandler::BarFills CarSelectionUIHandler::barFills(int n) {
    if (n == 1) return {0.1f, 0.125f, 0.25f};
    const float f = static_cast<float>(n);
    return {(f - 0.75f) * 0.1f, (f - 0.65f) * 0.125f, (f - 0.55f) * 0.15f};
}

// _funcName has to be an op registered below that takes a float, such as "SpeedBar", because the
// tween finds it by name.
void CarSelectionUIHandler::BarInfo(const std::string& _funcName, float _value) {
    rw::Tween::valueTo(&gameObject(), 0.0f, _value, {.time = 0.5f, .delay = 0.12f, .onUpdate = _funcName});
}

void CarSelectionUIHandler::SpeedBar(float value) {
    if (mImg_barSpeed) mImg_barSpeed->setFillAmount(value);
}

void CarSelectionUIHandler::BrakeBar(float value) {
    if (mImg_barBrake) mImg_barBrake->setFillAmount(value);
}

void CarSelectionUIHandler::HandleBar(float value) {
    if (mImg_barHandling) mImg_barHandling->setFillAmount(value);
}

void CarSelectionUIHandler::CostShow(int _value) {
    if (mtext_carCost) mtext_carCost->setText(std::to_string(_value));
}

void CarSelectionUIHandler::BuyVehicle(int _index) {
    if (_index < 0 || _index >= static_cast<int>(mi_costOfCar.size())) {
        logError(fmt::format("BuyVehicle({}): no such car", _index));
        // Cleared on this exit too, so an unused free unlock cannot carry over to a later
        // purchase.
        Unlockwithvideo = false;
        return;
    }
    rw::SettingsStore& s = Progress::store(engine());
    std::string cars = _stringVehicleBought;
    const int balance = Progress::coins(engine());
    const int price = mi_costOfCar[_index];
    // A balance equal to the price is enough and leaves 0. With Unlockwithvideo set, the balance
    // does not matter and is not charged below.
    if (balance >= price || Unlockwithvideo) {
        // A string too short for this car is padded with locked cars: "1" with index 3 becomes
        // "1000", then "1001" once the car is marked.
        if (static_cast<int>(cars.size()) <= _index) cars.resize(_index + 1, '0');
        cars[_index] = '1';
        s.SetString(StaticVariables::sv_prefVehiclesBought, cars);
        // Stored as a car number from 1; CameraHandler::onStart opens the carousel on it.
        s.SetInt(StaticVariables::latestCarUnlock, _index + 1);
        logInfo("latest car unlock index : " + std::to_string(s.GetInt(StaticVariables::latestCarUnlock)));
        logInfo("count:::" + std::to_string(_index));
        if (!Unlockwithvideo) s.SetInt(StaticVariables::sv_iprefMoneyEarned, balance - price);
        // The copy has to be refreshed before CarUnlockCheck, which would otherwise still show the
        // car as locked.
        _stringVehicleBought = s.GetString(StaticVariables::sv_prefVehiclesBought);
        CarUnlockCheck(_index);
        UpdateMoneyText();
        // Reset only after the charge above has read it. The refusal branch needs no reset, since
        // it is reached only when the flag is false.
        Unlockwithvideo = false;
    } else {
        logInfo("Not Enough Money");
        StartSequence("NotEnoughMoneyHint", NotEnoughMoneyHint());
    }
}

rw::TimedSequence CarSelectionUIHandler::NotEnoughMoneyHint() {
    // The line fades in, stays a moment and fades out; the price gives a short shake.
    if (mtext_carCost) rw::Tween::punchPosition(&mtext_carCost->gameObject(), {.x = 14}, {.time = 0.5f});
    // The price shake above needs only the price text, so it plays even when there is no hint
    // line.
    if (!mtext_notEnoughMoney) co_return;
    mtext_notEnoughMoney->crossFadeAlpha(1.0f, 0.2f, false);
    // The wait starts together with the 0.2 s fade-in, so the line stays fully visible for about
    // 1.2 s.
    co_await rw::Wait(1.4f);
    mtext_notEnoughMoney->crossFadeAlpha(0.0f, 0.5f, false);
}

void CarSelectionUIHandler::Watchtounlock() {
    logInfo("Watch To Unlock");
    if (AdManager* ads = AdManager::Instance(engine())) {
        ads->ShowRewarded();
        ads->rewardType = 3;
        // The video's number is kept with the car in view now, so that carOfPayingVideo can find
        // the car later. A number of 0 is not recorded.
        if (int video = ads->videoShown(); video != 0 && CameraHandler::staticscript) {
            // Keeps at most eight entries by dropping the oldest.
            if (m_videoCars.size() >= 8) m_videoCars.erase(m_videoCars.begin());
            m_videoCars.push_back({video, CameraHandler::staticscript->mi_carIndex});
        }
    }
}

// Matches the paying video's number against the recorded pairs. With video 4 asked for on car 3
// and video 5 on car 6, a payout for 4 returns 3 even while car 6 is in view. Number 0 matches
// nothing and falls through to the car in view, or to car 1 without a carousel.
int CarSelectionUIHandler::carOfPayingVideo() const {
    const AdManager* ads = AdManager::Instance(engine());
    const int video = ads ? ads->videoPaying() : 0;
    for (const VideoCar& v : m_videoCars)
        if (v.video == video && video != 0) return v.car;
    return CameraHandler::staticscript ? CameraHandler::staticscript->mi_carIndex : 1;
}

void CarSelectionUIHandler::videocarreward() {
    if (AdManager* ads = AdManager::Instance(engine())) ads->rewardType = 0;
    const int car = carOfPayingVideo();
    // Has to be set before BuyVehicle, which uses it to skip the price and clears it before
    // returning.
    Unlockwithvideo = true;
    BuyVehicle(car - 1);
    // The buttons stay those of the car in view.
    if (CameraHandler::staticscript && CameraHandler::staticscript->mi_carIndex != car)
        CarUnlockCheck(CameraHandler::staticscript->mi_carIndex - 1);
}

// Tweens reach CostShow and the three bar setters through these op names, so a renamed string must
// also change in CarCost or in the callers of BarInfo.
RW_COMPONENT(CarSelectionUIHandler) {
    r.field("selectBtn", &CarSelectionUIHandler::selectBtn)
        .field("mImg_barSpeed", &CarSelectionUIHandler::mImg_barSpeed)
        .field("mImg_barBrake", &CarSelectionUIHandler::mImg_barBrake)
        .field("mImg_barHandling", &CarSelectionUIHandler::mImg_barHandling)
        .field("mi_costOfCar", &CarSelectionUIHandler::mi_costOfCar)
        .field("mtext_carCost", &CarSelectionUIHandler::mtext_carCost)
        .field("mtext_playerMoney", &CarSelectionUIHandler::mtext_playerMoney)
        .field("mg_buyBtn", &CarSelectionUIHandler::mg_buyBtn)
        .field("btn_Wathtounlock", &CarSelectionUIHandler::btn_Wathtounlock)
        .field("levelSelectionCanvas", &CarSelectionUIHandler::levelSelectionCanvas)
        .field("carSelectionCanvas", &CarSelectionUIHandler::carSelectionCanvas)
        .field("allCars", &CarSelectionUIHandler::allCars)
        .field("mtext_notEnoughMoney", &CarSelectionUIHandler::mtext_notEnoughMoney)
        .field("Unlockwithvideo", &CarSelectionUIHandler::Unlockwithvideo)
        .field("_stringVehicleBought", &CarSelectionUIHandler::_stringVehicleBought)
        .op("LoadCarSectionPage", &CarSelectionUIHandler::LoadCarSectionPage)
        .op("LoadLevelSelectionPage", &CarSelectionUIHandler::LoadLevelSelectionPage)
        .op("UpdateMoneyText", &CarSelectionUIHandler::UpdateMoneyText)
        .op("SpeedBar", &CarSelectionUIHandler::SpeedBar)
        .op("BrakeBar", &CarSelectionUIHandler::BrakeBar)
        .op("HandleBar", &CarSelectionUIHandler::HandleBar)
        .op("CostShow", &CarSelectionUIHandler::CostShow)
        .op("BuyVehicle", &CarSelectionUIHandler::BuyVehicle)
        .op("Watchtounlock", &CarSelectionUIHandler::Watchtounlock)
        .op("videocarreward", &CarSelectionUIHandler::videocarreward);
}
