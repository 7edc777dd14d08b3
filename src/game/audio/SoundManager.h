#pragma once
// The sound player of a scene: every piece of music and every sound effect of the game's own
// making goes through its named operations; other components never touch these sources. Playing a
// source starts its clip from the beginning (restarting it when it already plays); whether it
// loops is set on the source in the scene. The menu and gameplay music play in the music volume
// group, the rest in the effects group.

#include "platform/core/Component.h"

namespace rw {
class AudioSource;
}

class SoundManager : public rw::Component {
public:
    /// The current sound player: set on enable when empty, emptied on disable.
    static SoundManager* staticscript;

    rw::AudioSource* audio_menu = nullptr;            ///< menu music
    rw::AudioSource* audio_btn = nullptr;             ///< button click
    rw::AudioSource* audio_levelSelection = nullptr;  ///< level-selection screen sound
    rw::AudioSource* audio_carSelection = nullptr;    ///< car-selection screen sound
    rw::AudioSource* audio_levelFail = nullptr;       ///< level-fail sound
    rw::AudioSource* audio_levelWin = nullptr;        ///< level-win sound
    rw::AudioSource* audio_inGame = nullptr;          ///< gameplay music
    rw::AudioSource* audio_nextCarClick = nullptr;    ///< next/previous car click
    rw::AudioSource* audio_pregameFail = nullptr;     ///< crash sound before the continue offer
    rw::AudioSource* audio_nextLevelSet = nullptr;    ///< next/previous level page click

    void onEnable() override;
    void onStart() override;
    void onDisable() override;
    void onDestroy() override;

    void MenuMusic();
    void InGameMusic();
    void Ambience();
    void ButtonSound();
    void LevelSelectionPage();
    void CarSelectionPage();
    void LevelWin();
    void LevelFail();
    void NextCarClick();
    void PreGameFailSound();
    void NextLevelSetClick();
    void StopIngameSound();

private:
    void play(rw::AudioSource* source, const char* field);
};
