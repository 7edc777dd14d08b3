// Every level of every theme, driven headless by the autopilot from its start: it must reach the
// finish within the limit with at least two stars (a crash mission: finish at all), in car 1, and in a
// truck with its trailer on the levels meant for trucks. One case per level and car, so they run side
// by side. Each run prints a "level-run:" line that tools/leveldoc reads for the level table. Every
// set piece on the way (its objects named "SetPiece…") must come into play while the car drives: some
// part of it moves, turns, shows, hides or goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "game/levelplay/GameManager.h"
#include "game/levelplay/LevelData.h"
#include "game/levelplay/RouteAutopilot.h"
#include "game/state/StaticVariables.h"
#include "game/support/LevelStart.h"
#include "platform/core/DataValue.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

using namespace rw;

namespace {
constexpr int kTruckWithTrailer = 7;
constexpr double kDt = 0.02;

struct LevelRun {
    std::string scene;
    std::string file;  // "Level04"
    int level = 0;
    int car = 1;
};

std::vector<LevelRun> allLevelRuns() {
    std::vector<LevelRun> runs;
    namespace fs = std::filesystem;
    fs::path root = fs::path(RAMPWAY_ASSETS_DIR) / "levels";
    std::vector<fs::path> themes;
    for (const auto& entry : fs::directory_iterator(root))
        if (entry.is_directory()) themes.push_back(entry.path());
    std::sort(themes.begin(), themes.end());
    for (const fs::path& theme : themes) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(theme))
            if (entry.path().extension() == ".json" && entry.path().stem().string().rfind("Level", 0) == 0)
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (size_t i = 0; i < files.size(); ++i) {
            std::ifstream in(files[i]);
            std::stringstream text;
            text << in.rdbuf();
            DataValue data;
            std::string err;
            bool trucks = DataValue::parseJson(text.str(), data, err) && data.find("trucks") &&
                          data.find("trucks")->isBool() && data.find("trucks")->asBool();
            LevelRun run{theme.filename().string(), files[i].stem().string(), static_cast<int>(i + 1), 1};
            runs.push_back(run);
            if (trucks) {
                run.car = kTruckWithTrailer;
                runs.push_back(run);
            }
        }
    }
    return runs;
}

void PrintTo(const LevelRun& run, std::ostream* os) {
    *os << run.scene << " " << run.file << " car " << run.car;
}

/// The state of an object and everything under it, to the centimetre and the degree.
void describe(const GameObject& o, std::ostringstream& out) {
    auto cm = [&](const Vector3& v) {
        out << static_cast<long>(std::lround(v.x * 100)) << "," << static_cast<long>(std::lround(v.y * 100))
            << "," << static_cast<long>(std::lround(v.z * 100)) << ";";
    };
    out << o.name() << (o.activeSelf() ? "+" : "-");
    cm(o.transform().position());
    cm(o.transform().eulerAngles());
    cm(o.transform().localScale());
    for (const auto& child : o.children()) describe(*child, out);
    out << "|";
}

std::string stateOf(const GameObject& o) {
    std::ostringstream out;
    describe(o, out);
    return out.str();
}

std::string runName(const testing::TestParamInfo<LevelRun>& info) {
    return info.param.scene + "_" + info.param.file + "_Car" + std::to_string(info.param.car);
}

class LevelRunTest : public testing::TestWithParam<LevelRun> {
protected:
    void SetUp() override { RouteAutopilot::engageAtStart = true; }
    void TearDown() override { RouteAutopilot::engageAtStart = false; }
};
}  // namespace

TEST_P(LevelRunTest, TheAutopilotFinishesWithinTheLimit) {
    const LevelRun& p = GetParam();
    auto e = test::startLevel(p.scene, p.level, p.car);
    ASSERT_NE(GameManager::staticscript, nullptr);
    LevelData* level = LevelData::instance;
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->gameObject().name(), "Level" + std::to_string(p.level));
    bool timed = level->enum_missionType == e_MissionType::TimerBased;
    float limit = timed && !level->mf_timer.empty() ? level->mf_timer.front() : 240.0f;
    // Played until the level ends, or well past the limit (adverts hold game time on the way).
    // The car's way (every second) and the crash offers on it, for the message when it fails.
    GameManager& gm = *GameManager::staticscript;
    GameObject* preFail = e->findIncludingInactive("Canvas/PreFail");
    ASSERT_NE(preFail, nullptr);
    std::ostringstream way;
    // Each set piece's state at the start, and whether it has changed since.
    struct SetPiece {
        std::string name, start;
        bool inPlay = false;
    };
    std::vector<SetPiece> setPieces;
    for (const auto& child : level->gameObject().children())
        if (child->name().rfind("SetPiece", 0) == 0) setPieces.push_back({child->name(), stateOf(*child)});
    int crashes = 0;
    bool offerOpen = false;
    double ran = 0;
    while (ran < limit + 30 && StaticVariables::enum_GameState != e_GameState::LevelComplete &&
           StaticVariables::enum_GameState != e_GameState::LevelFail) {
        e->runFor(0.25, kDt);
        ran += 0.25;
        if (preFail->activeSelf() && !offerOpen) ++crashes;
        offerOpen = preFail->activeSelf();
        for (SetPiece& piece : setPieces) {
            if (piece.inPlay) continue;
            const GameObject* o =
                e->findIncludingInactive("Levels/Level" + std::to_string(p.level) + "/" + piece.name);
            piece.inPlay = !o || stateOf(*o) != piece.start;
        }
        if (gm.myPlayer && static_cast<int>(ran * 4) % 4 == 0) {
            Vector3 at = gm.myPlayer->transform().position();
            way << "  " << ran << " s: " << at.x << ", " << at.y << ", " << at.z
                << (offerOpen ? " crashed" : "") << "\n";
        }
    }
    float driven = timed ? gm.mf_timeSetInitial - gm.mf_remainingTime : gm.mf_playTime;
    std::cout << "level-run: " << p.scene << " " << p.file << " car " << p.car << " mission "
              << (timed ? "TimerBased" : "Crash") << " limit " << (timed ? limit : 0) << " time " << driven
              << " stars " << gm.mi_starsEarned << "\n";
    ASSERT_EQ(StaticVariables::enum_GameState, e_GameState::LevelComplete)
        << "the autopilot did not finish (driven " << driven << " s); its way:\n"
        << way.str();
    EXPECT_EQ(crashes, 0) << "the autopilot crashed on the way; its way:\n" << way.str();
    for (const SetPiece& piece : setPieces)
        EXPECT_TRUE(piece.inPlay) << piece.name << " never came into play";
    if (timed) {
        EXPECT_GE(gm.mi_starsEarned, 2) << "finished in " << driven << " s of " << limit;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelRunTest, testing::ValuesIn(allLevelRuns()), runName);
