/*
 * Keeps one instance alive across scene loads: the first registers itself, and a later one
 * destroys its own game object.
 */
#include "game/frontend/BackButtonScript.h"

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"

BackButtonScript* BackButtonScript::s_instance = nullptr;

void BackButtonScript::onCreate() {
    if (s_instance && s_instance != this) {
        engine().destroy(&gameObject());
        return;
    }
    s_instance = this;
    engine().dontDestroyOnLoad(&gameObject());
}

void BackButtonScript::onFrame() {
    // The back key is read and deliberately left without an action.
    (void)engine().system<rw::InputSystem>().getKeyDown("Escape");
}

void BackButtonScript::onDestroy() {
    // A destroyed duplicate must leave the surviving instance's pointer in place.
    if (s_instance == this) s_instance = nullptr;
}

RW_COMPONENT(BackButtonScript) {}
