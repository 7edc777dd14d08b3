/*
 * Reads and changes saved progress through the engine's SettingsStore, fetched anew on each call.
 * Coins, the unlocked level and the stars are integers under keys named in StaticVariables.
 * Completed levels have no counter of their own; they are counted from the stars entries.
 */
#include "game/state/Progress.h"

#include <limits>

#include "game/state/StaticVariables.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"

namespace Progress {

int saturatingAdd(int a, int b) {
    // The sum is taken in 64 bits because int overflow is undefined: 2147483647 + 1 gives
    // 2147483648 here and is returned as 2147483647.
    long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

rw::SettingsStore& store(rw::Engine& engine) {
    return engine.system<rw::SettingsStore>();
}

int addCoins(rw::Engine& engine, int amount) {
    rw::SettingsStore& s = store(engine);
    int total = saturatingAdd(s.GetInt(StaticVariables::sv_iprefMoneyEarned), amount);
    s.SetInt(StaticVariables::sv_iprefMoneyEarned, total);
    return total;
}

int coins(rw::Engine& engine) {
    return store(engine).GetInt(StaticVariables::sv_iprefMoneyEarned);
}

void raiseUnlockedLevel(rw::Engine& engine, int level) {
    rw::SettingsStore& s = store(engine);
    // With 5 stored, level 3 writes nothing, level 5 writes 5 again and level 7 stores 7.
    if (s.GetInt(StaticVariables::sv_iprefLevels) <= level) s.SetInt(StaticVariables::sv_iprefLevels, level);
}

int unlockedLevel(rw::Engine& engine) {
    return store(engine).GetInt(StaticVariables::sv_iprefLevels);
}

int levelStars(rw::Engine& engine, int level) {
    return store(engine).GetInt(StaticVariables::levelStarsKey(level));
}

int completedLevels(rw::Engine& engine) {
    // Level numbers run from 1 in both themes; the stars keys of every level that has one count.
    int count = 0;
    // rfind with position 0 can match only at the start of the key, so it works as a prefix test.
    for (const auto& [key, value] : store(engine).entries())
        if (key.rfind(StaticVariables::_levelStarsData, 0) == 0 && value.isInt() && value.asInt() > 0)
            ++count;
    return count;
}

}  // namespace Progress
