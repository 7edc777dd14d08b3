/*
 * Plays the game's music and effects by forwarding each named operation to one audio source
 * through a shared helper, which logs an unset source instead of dereferencing it. Enabling claims
 * the static pointer if it is empty and puts the two music sources in the music group; starting
 * then picks the opening music from whichever manager is present. Stopping the gameplay music goes
 * straight to its source. The registration at the end ties text names to the fields and
 * operations.
 */
#include "game/audio/SoundManager.h"

#include "game/frontend/MenuManager_New.h"
#include "game/levelplay/GameManager.h"
#include "platform/audio/AudioSource.h"

SoundManager* SoundManager::staticscript = nullptr;

void SoundManager::onEnable() {
    // The first player enabled keeps the pointer; a second one enabled meanwhile leaves it alone
    // but still sets the group of its own music sources.
    if (!staticscript) staticscript = this;
    // The two pieces of music follow the music volume; every other sound the effects volume.
    for (rw::AudioSource* music : {audio_menu, audio_inGame})
        if (music) music->group = rw::AudioGroup::Music;
}

void SoundManager::onDisable() {
    // Empties the field whichever player it holds.
    staticscript = nullptr;
}

void SoundManager::onDestroy() {
    // The check keeps a player that is not the current one from clearing the pointer to another.
    if (staticscript == this) staticscript = nullptr;
}

void SoundManager::onStart() {
    // The menu is tested first, so its music wins if both managers are set; with neither set,
    // nothing plays and nothing is logged.
    if (MenuManager_New::staticscript)
        play(audio_menu, "audio_menu");
    else if (GameManager::staticscript)
        play(audio_inGame, "audio_inGame");
}

// The field text serves only the log message, so a null audio_btn reports "SoundManager: audio_btn
// is not set" and the caller carries on without sound.
void SoundManager::play(rw::AudioSource* source, const char* field) {
    if (!source) {
        logError(fmt::format("SoundManager: {} is not set", field));
        return;
    }
    source->Play();  // from the beginning, restarting a sound that already plays
}

void SoundManager::MenuMusic() {
    play(audio_menu, "audio_menu");
}
void SoundManager::InGameMusic() {
    play(audio_inGame, "audio_inGame");
}
void SoundManager::Ambience() {}
void SoundManager::ButtonSound() {
    play(audio_btn, "audio_btn");
}
void SoundManager::LevelSelectionPage() {
    play(audio_levelSelection, "audio_levelSelection");
}
void SoundManager::CarSelectionPage() {
    play(audio_carSelection, "audio_carSelection");
}
void SoundManager::LevelWin() {
    play(audio_levelWin, "audio_levelWin");
}
void SoundManager::LevelFail() {
    play(audio_levelFail, "audio_levelFail");
}
void SoundManager::NextCarClick() {
    play(audio_nextCarClick, "audio_nextCarClick");
}
void SoundManager::PreGameFailSound() {
    play(audio_pregameFail, "audio_pregameFail");
}
void SoundManager::NextLevelSetClick() {
    play(audio_nextLevelSet, "audio_nextLevelSet");
}

void SoundManager::StopIngameSound() {
    if (audio_inGame)
        audio_inGame->Stop();
    else
        logError("SoundManager: audio_inGame is not set");
}

// The strings are separate from the member names, so renaming a member in C++ leaves its
// registered name unchanged.
RW_COMPONENT(SoundManager) {
    r.field("audio_menu", &SoundManager::audio_menu)
        .field("audio_btn", &SoundManager::audio_btn)
        .field("audio_levelSelection", &SoundManager::audio_levelSelection)
        .field("audio_carSelection", &SoundManager::audio_carSelection)
        .field("audio_levelFail", &SoundManager::audio_levelFail)
        .field("audio_levelWin", &SoundManager::audio_levelWin)
        .field("audio_inGame", &SoundManager::audio_inGame)
        .field("audio_nextCarClick", &SoundManager::audio_nextCarClick)
        .field("audio_pregameFail", &SoundManager::audio_pregameFail)
        .field("audio_nextLevelSet", &SoundManager::audio_nextLevelSet)
        .op("MenuMusic", &SoundManager::MenuMusic)
        .op("InGameMusic", &SoundManager::InGameMusic)
        .op("Ambience", &SoundManager::Ambience)
        .op("ButtonSound", &SoundManager::ButtonSound)
        .op("LevelSelectionPage", &SoundManager::LevelSelectionPage)
        .op("CarSelectionPage", &SoundManager::CarSelectionPage)
        .op("LevelWin", &SoundManager::LevelWin)
        .op("LevelFail", &SoundManager::LevelFail)
        .op("NextCarClick", &SoundManager::NextCarClick)
        .op("PreGameFailSound", &SoundManager::PreGameFailSound)
        .op("NextLevelSetClick", &SoundManager::NextLevelSetClick)
        .op("StopIngameSound", &SoundManager::StopIngameSound);
}
