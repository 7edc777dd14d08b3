#pragma once
// The ears of the scene: sits on the main camera, and 3D sources are panned and faded by where
// they are from it. It also owns the access to the global listener volume, which scales every
// sound of the engine at once (muting sets 0) and belongs to the engine's audio system, so it
// holds with or without a listener object in the scene.

#include "platform/core/Component.h"

namespace rw {

class Engine;

class AudioListener : public Component {
public:
    /// The global listener volume 0–1 of `engine`.
    static float volume(Engine& engine);
    /// Sets the global listener volume (clamped to 0–1): 0 silences everything, 1 restores it.
    static void setVolume(Engine& engine, float volume);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
};

}  // namespace rw
