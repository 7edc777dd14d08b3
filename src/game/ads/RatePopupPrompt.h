#pragma once
// Decides when the menu shows the rating pop-up: once the player has completed three levels, unless
// they already followed the rating link; each later showing waits for five more completed levels,
// and it shows at most three times in all. It shows only in the menu, after the opening sequence,
// and never over a launch pop-up or the daily-bonus panel (it waits until they are closed).

#include "platform/core/Component.h"

class RatePopupPrompt : public rw::Component {
public:
    int mi_firstAfter = 3;                    ///< completed levels before the first showing
    int mi_againAfter = 5;                    ///< more completed levels before each later showing
    int mi_maxTimes = 3;                      ///< showings in all
    float mf_showAfter = 3.5f;                ///< seconds of game time after the menu starts
    rw::GameObject* mg_bonusPanel = nullptr;  ///< the daily-bonus panel (optional)

    /// The stored counts that the rule reads.
    struct Counts {
        int completedLevels = 0;
        int timesShown = 0;  ///< "RatePopupShown"
        int nextAt = 0;      ///< "RatePopupNextAt"; 0 before the first showing
        int rateClick = 0;   ///< "Rateclick"
    };
    /// True when the pop-up is due by the counts.
    bool IsDue(const Counts& c) const;

    void onStart() override;
    void onFrame() override;

    /// Shows the rating pop-up now and counts the showing.
    void ShowRatePopup();

private:
    double m_startedAt = 0;
    bool m_decided = false;
};
