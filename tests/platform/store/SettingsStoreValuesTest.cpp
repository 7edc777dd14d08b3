// The saved-progress store's value semantics: typed reads and writes, fallbacks, keys, entries and
// the default data directory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

#include "StoreTestSupport.h"

using namespace rw;
namespace fs = std::filesystem;

// ---- semantics ---------------------------------------------------------------------------------

// One write under "k" into a fresh store, then what each typed read gives. A read of another type
// gives its default and leaves the stored value as it was.
TEST(SettingsStore, ValueSemanticsAndTypeMismatch) {
    // `write` returns whether its whole setup succeeded; the chained cases stop at the first call
    // that fails. `present` is held apart from the expected values because a stored int 0 reads
    // the same as an absent key.
    struct Case {
        const char* name;
        std::function<bool(SettingsStore&)> write;
        bool present;
        int asInt;
        float asFloat;
        std::string asString;
    };
    // One variable serves for both the written and the expected value, and the check below is an
    // exact comparison, so a store that rounded the float on its way in or out would fail here.
    const float tenth = 0.1f;
    const Case cases[] = {
        {"absent", [](SettingsStore&) { return true; }, false, 0, 0, ""},
        {"int", [](SettingsStore& s) { return s.SetInt("k", 42); }, true, 42, 0, ""},
        {"int zero is present", [](SettingsStore& s) { return s.SetInt("k", 0); }, true, 0, 0, ""},
        {"int min", [](SettingsStore& s) { return s.SetInt("k", std::numeric_limits<int>::min()); }, true,
         std::numeric_limits<int>::min(), 0, ""},
        {"int max", [](SettingsStore& s) { return s.SetInt("k", std::numeric_limits<int>::max()); }, true,
         std::numeric_limits<int>::max(), 0, ""},
        {"float", [&](SettingsStore& s) { return s.SetFloat("k", tenth); }, true, 0, tenth, ""},
        {"float infinity", [](SettingsStore& s) { return s.SetFloat("k", INFINITY); }, true, 0, INFINITY, ""},
        {"string", [](SettingsStore& s) { return s.SetString("k", "1000000000000000000000000"); }, true, 0, 0,
         "1000000000000000000000000"},
        {"string of digits is no int", [](SettingsStore& s) { return s.SetString("k", "7"); }, true, 0, 0,
         "7"},
        {"empty string is present", [](SettingsStore& s) { return s.SetString("k", ""); }, true, 0, 0, ""},
        {"string with quotes and a NUL",
         [](SettingsStore& s) { return s.SetString("k", std::string("a'\"\0b", 5)); }, true, 0, 0,
         std::string("a'\"\0b", 5)},
        {"string replaces int", [](SettingsStore& s) { return s.SetInt("k", 5) && s.SetString("k", "five"); },
         true, 0, 0, "five"},
        {"int replaces string", [](SettingsStore& s) { return s.SetString("k", "five") && s.SetInt("k", 5); },
         true, 5, 0, ""},
        {"deleted", [](SettingsStore& s) { return s.SetInt("k", 5) && s.DeleteKey("k"); }, false, 0, 0, ""},
        {"deleting an absent key", [](SettingsStore& s) { return s.DeleteKey("k"); }, false, 0, 0, ""},
        {"delete all", [](SettingsStore& s) { return s.SetString("k", "x") && s.DeleteAll(); }, false, 0, 0,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine for each case, so "k" never carries over from the row before.
        Engine e;
        SettingsStore& s = e.system<SettingsStore>();
        // A failed setup ends the whole test, not just this row, since the reads after it would
        // mean nothing.
        ASSERT_TRUE(c.write(s));
        auto before = s.entries();
        EXPECT_EQ(s.HasKey("k"), c.present);
        EXPECT_EQ(s.GetInt("k"), c.asInt);
        EXPECT_EQ(s.GetFloat("k"), c.asFloat);
        EXPECT_EQ(s.GetString("k"), c.asString);
        // The mismatched reads changed nothing.
        EXPECT_EQ(s.entries(), before);
        // Each row touches the one key at most, so a write of another type has to replace the
        // entry: int 5 followed by "five" leaves one entry, not one per type.
        EXPECT_EQ(before.size(), c.present ? 1u : 0u);
    }
}

// "coins" is stored as 0 on purpose: a getter that took zero for "not there" would wrongly give -1
// for it.
TEST(SettingsStore, FallbacksApplyToAbsentAndMismatchedKeysOnly) {
    Engine e;
    SettingsStore& s = e.system<SettingsStore>();
    ASSERT_TRUE(s.SetString("name", "car"));
    ASSERT_TRUE(s.SetInt("coins", 0));
    EXPECT_EQ(s.GetInt("missing", -1), -1);
    EXPECT_EQ(s.GetInt("name", -1), -1);
    EXPECT_EQ(s.GetInt("coins", -1), 0);
    // Numbers are not converted between types: the int 0 read as a float gives the fallback 2.5,
    // not 0.0.
    EXPECT_EQ(s.GetFloat("coins", 2.5f), 2.5f);
    EXPECT_EQ(s.GetString("coins", "none"), "none");
    EXPECT_EQ(s.GetString("name", "none"), "car");
}

// The first three keys differ only in case and hold different values, so folding any two together
// would overwrite one of them and show up in the reads.
TEST(SettingsStore, KeysAreCaseSensitiveAndTakenLiterally) {
    Engine e;
    SettingsStore& s = e.system<SettingsStore>();
    ASSERT_TRUE(s.SetInt("sessioncount", 1));
    ASSERT_TRUE(s.SetInt("SessionCount", 2));
    ASSERT_TRUE(s.SetString("SESSIONCOUNT", "three"));
    EXPECT_EQ(s.GetInt("sessioncount"), 1);
    EXPECT_EQ(s.GetInt("SessionCount"), 2);
    EXPECT_EQ(s.GetString("SESSIONCOUNT"), "three");
    // A fourth spelling that was not written; a lookup that ignored case would find it.
    EXPECT_FALSE(s.HasKey("sessionCount"));

    // Keys that look like SQL or patterns are just keys.
    const std::string nasty[] = {"x'); DROP TABLE settings; --", "%", "_", "k\"ey", "",
                                 "Game_LevelStars_1 OR 1=1"};
    // All keys are written before any is read, with the distinct values 100 to 105, so a key that
    // overwrote or matched another shows up as a wrong number.
    for (size_t i = 0; i < std::size(nasty); ++i) ASSERT_TRUE(s.SetInt(nasty[i], 100 + static_cast<int>(i)));
    for (size_t i = 0; i < std::size(nasty); ++i)
        EXPECT_EQ(s.GetInt(nasty[i]), 100 + static_cast<int>(i)) << nasty[i];
    // "x" is what would be left of the first key if it were cut at its quote.
    EXPECT_FALSE(s.HasKey("x"));
    EXPECT_EQ(s.entries().size(), 3 + std::size(nasty));
    // Taken as a wildcard, "%" would match the other keys as well. Only one entry may go, from 3 +
    // 6 = 9 down to 8.
    ASSERT_TRUE(s.DeleteKey("%"));
    EXPECT_EQ(s.GetInt("sessioncount"), 1);
    EXPECT_EQ(s.entries().size(), 2 + std::size(nasty));
}

// The keys are written in the order b, c, a and expected back as a, b, c, so callers can rely on
// entries sorted by key, not by time of writing.
TEST(SettingsStore, EntriesListEveryKeyWithItsTypedValue) {
    Engine e;
    SettingsStore& s = e.system<SettingsStore>();
    ASSERT_TRUE(s.SetInt("b_int", -3));
    ASSERT_TRUE(s.SetFloat("c_float", 1.5f));
    ASSERT_TRUE(s.SetString("a_string", "false"));
    auto list = s.entries();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].first, "a_string");
    EXPECT_EQ(list[0].second, DataValue("false"));
    EXPECT_EQ(list[1].first, "b_int");
    EXPECT_TRUE(list[1].second.isInt());
    EXPECT_EQ(list[1].second.asInt(), -3);
    EXPECT_EQ(list[2].first, "c_float");
    EXPECT_EQ(list[2].second.type(), DataValue::Type::Float);
    // 1.5 has an exact binary form, so comparing it with a double literal needs no tolerance.
    EXPECT_EQ(list[2].second.asFloat(), 1.5);
}

TEST(SettingsStore, NaNIsRefusedAndKeepsTheOldValue) {
    Engine e;
    SettingsStore& s = e.system<SettingsStore>();
    ASSERT_TRUE(s.SetFloat("f", 2));
    // Capturing starts after the valid write, so the message looked for belongs to the refused
    // one.
    LogCapture log;
    EXPECT_FALSE(s.SetFloat("f", std::nanf("")));
    EXPECT_TRUE(log.contains("not a number"));
    // NaN compares unequal to everything, so this would also fail if the NaN had been stored.
    EXPECT_EQ(s.GetFloat("f"), 2);
}

TEST(SettingsStore, DefaultDataDirFollowsXdgThenHome) {
    // Environment variables belong to the whole process, so each one is put back when the test's
    // scope ends, and tests that run later see the original values.
    struct Env {
        const char* name;
        std::optional<std::string> saved;
        explicit Env(const char* n) : name(n) {
            // The text is copied because a later setenv may invalidate the pointer from getenv.
            // `saved` stays disengaged for an unset variable, which the destructor then unsets
            // again.
            if (const char* v = std::getenv(n)) saved = v;
        }
        ~Env() { saved ? ::setenv(name, saved->c_str(), 1) : ::unsetenv(name); }
        // Null removes the variable, which is not the same as setting it to empty text; the table
        // has a row for each.
        void set(const char* v) { v ? ::setenv(name, v, 1) : ::unsetenv(name); }
    } xdg("XDG_DATA_HOME"), home("HOME");
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // The third row also ends HOME in a slash, which must not be doubled in the result.
    const Case cases[] = {
        {"/data/xdg", "/home/p", "/data/xdg/rampway"},
        {nullptr, "/home/p", "/home/p/.local/share/rampway"},
        {"", "/home/p/", "/home/p/.local/share/rampway"},
        {"relative/xdg", "/home/p", "/home/p/.local/share/rampway"},  // a relative XDG path is invalid
    };
    for (const Case& c : cases) {
        // Both variables are set anew in every round, so no row depends on the one before.
        xdg.set(c.xdg);
        home.set(c.home);
        // A null pointer must not be streamed as text, hence the substitute.
        EXPECT_EQ(SettingsStore::defaultDataDir(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}
