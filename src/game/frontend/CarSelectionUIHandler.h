#pragma once
// The car page and the level page of the showroom scene: page switching, the coin balance, which
// cars are owned, buying with coins or by a rewarded video, the price counting up from the
// neighbour's price, the three performance bars, and the scene's advert calls (banner, an
// interstitial request every 25 s). A refused purchase also flashes a short hint on the car page.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TimedSequence.h"

namespace rw {
class Image;
class Text;
}  // namespace rw

class CarSelectionUIHandler : public rw::Component {
public:
    /// The registered screen controller: set on enable when empty, cleared on disable.
    static CarSelectionUIHandler* staticscript;

    rw::GameObject* selectBtn = nullptr;             ///< select button (owned car)
    rw::Image* mImg_barSpeed = nullptr;              ///< speed bar (filled image)
    rw::Image* mImg_barBrake = nullptr;              ///< brake bar (filled image)
    rw::Image* mImg_barHandling = nullptr;           ///< handling bar (filled image)
    std::vector<int> mi_costOfCar;                   ///< price of each car in coins, car 1 first (15)
    rw::Text* mtext_carCost = nullptr;               ///< price of the car in view
    rw::Text* mtext_playerMoney = nullptr;           ///< coin balance
    rw::GameObject* mg_buyBtn = nullptr;             ///< buy button (locked car)
    rw::GameObject* btn_Wathtounlock = nullptr;      ///< watch-to-unlock button (locked car)
    std::string _stringVehicleBought;                ///< working copy of the cars-owned string
    rw::GameObject* levelSelectionCanvas = nullptr;  ///< the level page
    rw::GameObject* carSelectionCanvas = nullptr;    ///< the car page
    rw::GameObject* allCars = nullptr;               ///< the row of display cars
    bool Unlockwithvideo = false;                    ///< true only while a video's free unlock is applied
    /// The "Not enough coins" line that fades in and out when a purchase is refused (may be absent).
    rw::Text* mtext_notEnoughMoney = nullptr;

    void onEnable() override;
    void onStart() override;
    void onDisable() override;
    void onDestroy() override;

    /// Requests an interstitial every 25 s while the scene lives.
    rw::TimedSequence Callmainad();
    void LoadCarSectionPage();
    void LoadLevelSelectionPage();
    void UpdateMoneyText();
    /// Shows select (owned) or buy and watch (locked) for car `_index` + 1; true when owned.
    bool CarUnlockCheck(int _index);
    /// For a locked car, counts the price text from the previous car's price to this one's.
    void CarCost(int _index);
    /// Fills a bar from 0 to `_value` over 0.5 s after 0.12 s through the step `_funcName`.
    void BarInfo(const std::string& _funcName, float _value);
    void SpeedBar(float value);
    void BrakeBar(float value);
    void HandleBar(float value);
    void CostShow(int _value);
    /// Buys car `_index` + 1 with coins (or free while Unlockwithvideo is set).
    void BuyVehicle(int _index);
    void Watchtounlock();
    /// The advert manager's payout of a car video: unlocks, for free, the car the video was asked
    /// for (the car in view when the video was asked for), whichever car is in view now.
    void videocarreward();

    struct BarFills {
        float speed, brake, handling;
    };
    /// The bar fills of car `n` (1 to 15); above 1 shows a full bar.
    static BarFills barFills(int n);

private:
    rw::TimedSequence NotEnoughMoneyHint();
    /// The car (1 to 15) that the video being paid was asked for; the car in view when unknown.
    int carOfPayingVideo() const;
    struct VideoCar {
        int video;  ///< the advert manager's number of the video
        int car;    ///< the car in view when it was asked for
    };
    /// The latest videos asked for here, with their cars: a reward can come after the player has
    /// moved on to another car.
    std::vector<VideoCar> m_videoCars;
};
