#pragma once
// Saved progress: every stored key of the game with its first-run value, and the read-change-write
// steps that several screens share. Values are read and written back at once; nothing is cached.

#include <string>

namespace rw {
class Engine;
class SettingsStore;
}  // namespace rw

namespace Progress {

/// Cars owned and levels opened: one character per car / level, '1' = owned / open.
inline const std::string kFirstRunVehiclesBought = "1000000000000000000000000";  // 25 characters
inline const std::string kFirstRunLevelSelection = "1000000000000000000000000";
inline const std::string kSessionCount = "sessioncount";
inline const std::string kRateClick = "Rateclick";
inline const std::string kCheckDailyBonus = "CheckDailyBonus";
inline const std::string kCheckDailyBonusDays = "CheckDailyBonusDays";
inline const std::string kIsDailyBonusClaimed = "IsDailyBonusClaimed";
/// How often the rating pop-up was shown, and the count of completed levels at which it may show
/// next (0 until it was first shown: the first time follows the third completed level).
inline const std::string kRatePopupShown = "RatePopupShown";
inline const std::string kRatePopupNextAt = "RatePopupNextAt";
/// 1 once the player switched the reminder notifications off.
inline const std::string kRemindersOff = "RemindersOff";

rw::SettingsStore& store(rw::Engine& engine);

/// a + b, held at the int limits instead of wrapping (a balance never turns negative by overflow).
int saturatingAdd(int a, int b);
/// Adds `amount` to the stored coin balance (saturating) and returns the new balance.
int addCoins(rw::Engine& engine, int amount);
int coins(rw::Engine& engine);
/// Raises the highest unlocked level to `level` (it never goes down).
void raiseUnlockedLevel(rw::Engine& engine, int level);
int unlockedLevel(rw::Engine& engine);
/// Best stars of a level (0 when never completed).
int levelStars(rw::Engine& engine, int level);
/// How many different levels have been completed (levels with at least one star).
int completedLevels(rw::Engine& engine);

}  // namespace Progress
