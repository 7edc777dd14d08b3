// The sound player: each named operation plays its own source from the start, what plays when the
// scene starts, and the current-instance field across enable, disable and scene changes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/audio/SoundManager.h"
#include "game/frontend/MenuManager_New.h"
#include "game/levelplay/GameManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

namespace {

// Tests which audio sources SoundManager starts, using real clips and an engine stepped by hand.
// The fixture fills the manager's source fields under an inactive holder, and enable() then brings
// the manager and its sources up together. Most tests call an operation and compare the names of
// the sources now playing with an exact list, which also catches a sound that should not be there.
// The last two tests follow the static field staticscript, which is set when a player is enabled
// and emptied when one is disabled.
constexpr double kDt = 1.0 / 60.0;

// A SoundManager with every source filled: each source plays a 5-second clip of its own, and none
// plays by itself when enabled.
struct SoundFixture {
    rw::Engine engine;
    rw::GameObject* holder = nullptr;
    SoundManager* sound = nullptr;
    // Kept in the order of the field table, which is therefore the order of the names that
    // playing() returns.
    std::vector<std::pair<std::string, rw::AudioSource*>> sources;  // field name → source

    SoundFixture() {
        holder = engine.createObject("Sounds");
        holder->setActive(false);  // filled before anything is enabled
        sound = holder->addComponent<SoundManager>();
        // Pointers to members let a single loop create each source and store it in the matching
        // field.
        const std::vector<std::pair<std::string, rw::AudioSource* SoundManager::*>> fields = {
            {"audio_menu", &SoundManager::audio_menu},
            {"audio_btn", &SoundManager::audio_btn},
            {"audio_levelSelection", &SoundManager::audio_levelSelection},
            {"audio_carSelection", &SoundManager::audio_carSelection},
            {"audio_levelFail", &SoundManager::audio_levelFail},
            {"audio_levelWin", &SoundManager::audio_levelWin},
            {"audio_inGame", &SoundManager::audio_inGame},
            {"audio_nextCarClick", &SoundManager::audio_nextCarClick},
            {"audio_pregameFail", &SoundManager::audio_pregameFail},
            {"audio_nextLevelSet", &SoundManager::audio_nextLevelSet},
        };
        // 8000 Hz for 5 s gives 40000 samples; the tests run for at most 1.5 s, so a clip cannot
        // end by itself and be mistaken for a stopped one.
        std::vector<float> samples(8000 * 5, 0.25f);
        for (auto& [name, member] : fields) {
            // A child of the holder, so it stays inactive with it and comes up in enable().
            rw::GameObject* o = engine.createObject(name, holder);
            auto* src = o->addComponent<rw::AudioSource>();
            // Must be cleared before enable(), or the source would start by itself and appear in
            // playing().
            src->playOnCreate = false;
            src->setClip(rw::AudioClip::fromFloat(name, 8000, 1, samples));
            sound->*member = src;
            sources.emplace_back(name, src);
        }
    }
    void enable() { holder->setActive(true); }
    std::vector<std::string> playing() const {
        std::vector<std::string> out;
        for (auto& [name, src] : sources)
            if (src->isPlaying()) out.push_back(name);
        return out;
    }
    // Gives nullptr for a name that is not in the field table.
    rw::AudioSource* source(const std::string& name) const {
        for (auto& [n, src] : sources)
            if (n == name) return src;
        return nullptr;
    }
};

using Names = std::vector<std::string>;

}  // namespace

TEST(SoundManager, EachOperationPlaysItsOwnSource) {
    const std::vector<std::pair<std::string, std::string>> table = {
        {"MenuMusic", "audio_menu"},
        {"InGameMusic", "audio_inGame"},
        {"ButtonSound", "audio_btn"},
        {"LevelSelectionPage", "audio_levelSelection"},
        {"CarSelectionPage", "audio_carSelection"},
        {"LevelWin", "audio_levelWin"},
        {"LevelFail", "audio_levelFail"},
        {"NextCarClick", "audio_nextCarClick"},
        {"PreGameFailSound", "audio_pregameFail"},
        {"NextLevelSetClick", "audio_nextLevelSet"},
    };
    for (const auto& [op, field] : table) {
        // A new fixture for each operation: the 5 s clip of the previous one would otherwise still
        // be in the playing list.
        SoundFixture f;
        f.enable();
        f.engine.frame(kDt);
        // Sets the silent baseline after the start has run, so whatever plays next comes from the
        // operation.
        ASSERT_TRUE(f.playing().empty()) << "nothing plays in a scene without a controller";
        // Invoke reports whether the name is known, so a missing registration fails here and not
        // as a wrong list.
        ASSERT_TRUE(f.sound->Invoke(op)) << op << " is registered";
        EXPECT_EQ(f.playing(), Names{field}) << op;
    }
}

TEST(SoundManager, PlayingAgainRestartsTheSoundInsteadOfLayeringIt) {
    SoundFixture f;
    f.enable();
    f.sound->LevelWin();
    f.engine.runFor(1.0, kDt);
    rw::AudioSource* win = f.source("audio_levelWin");
    ASSERT_TRUE(win->isPlaying());
    EXPECT_NEAR(win->time(), 1.0, 0.05);
    // The position goes from about 1.0 back to 0 and then to 0.5. Had the second call been
    // ignored, the source would stand at about 1.5 in the end.
    f.sound->LevelWin();
    EXPECT_TRUE(win->isPlaying());
    EXPECT_NEAR(win->time(), 0.0, 0.02) << "back at the beginning";
    f.engine.runFor(0.5, kDt);
    EXPECT_NEAR(win->time(), 0.5, 0.05);
}

TEST(SoundManager, StopIngameSoundStopsTheGameplayMusicAndAmbienceIsSilent) {
    SoundFixture f;
    f.enable();
    f.sound->Ambience();
    EXPECT_TRUE(f.playing().empty());
    f.sound->InGameMusic();
    // Started next to the music to show that StopIngameSound stops only audio_inGame and leaves
    // other sources running.
    f.sound->ButtonSound();
    f.sound->StopIngameSound();
    EXPECT_EQ(f.playing(), Names{"audio_btn"});
}

TEST(SoundManager, TheSceneStartPlaysTheMusicOfTheControllerFound) {
    {
        SoundFixture f;
        // The controller must exist before the first frame, because the choice of music is made
        // once at the start of the scene.
        f.engine.createObject("Menu")->addComponent<MenuManager_New>();
        f.enable();
        f.engine.frame(kDt);
        EXPECT_EQ(f.playing(), Names{"audio_menu"});
    }
    {
        SoundFixture f;
        f.engine.createObject("GameManager")->addComponent<GameManager>();
        f.enable();
        f.engine.frame(kDt);
        EXPECT_EQ(f.playing(), Names{"audio_inGame"});
    }
    {
        SoundFixture f;  // both: the menu controller wins
        // Created before the menu controller, so the menu music wins by rule and not because its
        // controller came first.
        f.engine.createObject("GameManager")->addComponent<GameManager>();
        f.engine.createObject("Menu")->addComponent<MenuManager_New>();
        f.enable();
        f.engine.frame(kDt);
        EXPECT_EQ(f.playing(), Names{"audio_menu"});
    }
}

TEST(SoundManager, TheCurrentPlayerIsSetOnEnableAndEmptiedOnDisable) {
    {
        SoundFixture f;
        EXPECT_EQ(SoundManager::staticscript, nullptr);
        f.enable();
        EXPECT_EQ(SoundManager::staticscript, f.sound);

        // A second player does not take over; disabling either empties the field.
        rw::GameObject* other = f.engine.createObject("Other");
        // Its object is active, so this player is enabled as soon as it is added, yet it finds the
        // field taken and leaves it alone.
        auto* second = other->addComponent<SoundManager>();
        EXPECT_EQ(SoundManager::staticscript, f.sound);
        // The field pointed to the first player, so a player being disabled empties it without
        // checking whether it is the one registered.
        second->setEnabled(false);
        EXPECT_EQ(SoundManager::staticscript, nullptr);
        // Now the field is empty, so the second player takes it although the first is still
        // enabled.
        second->setEnabled(true);
        EXPECT_EQ(SoundManager::staticscript, second);
    }
    EXPECT_EQ(SoundManager::staticscript, nullptr) << "a finished engine leaves no player registered";
}

// A player takes the field only when it is empty, and disabling one empties it. The old scene's
// player therefore has to be disabled before the new one is enabled; in the opposite order the new
// player would find the field taken and the old one would then leave it null.
TEST(SoundManager, ASceneChangeHandsTheFieldToTheNewScenesPlayer) {
    rw::Engine engine;
    std::string err;
    // The first round fills an empty field; the second is the actual handover from SoundA to
    // SoundB.
    for (std::string name : {"SoundA", "SoundB"}) {
        rw::DataValue scene;
        ASSERT_TRUE(rw::DataValue::parseJson(
            R"({"objects": [{"name": ")" + name + R"(", "components": [{"type": "SoundManager"}]}]})", scene,
            err))
            << err;
        ASSERT_TRUE(engine.scenes().loadSceneFromData(name, scene, &err)) << err;
        engine.frame(kDt);
        ASSERT_NE(SoundManager::staticscript, nullptr) << name;
        // Compares the owning object with the one found by the new scene's name, so a pointer left
        // over from the previous scene fails.
        EXPECT_EQ(&SoundManager::staticscript->gameObject(), engine.find(name));
    }
}
