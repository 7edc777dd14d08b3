#pragma once
// The loading screen, the only component of "LoadScene": every scene change that goes through it
// names its target in StaticVariables::sv_sLoadScene. The bar stays empty for 2 s of game time,
// then the target loads in the background while the bar fills with the load's progress (the file
// read and parsed, then the share of its objects made; 0.9 shows it full) and the caption reads
// "loading... ". A target that cannot be loaded is logged and the menu opens.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/TimedSequence.h"

namespace rw {
class Image;
class Text;
class AsyncSceneLoad;
}  // namespace rw

class LoadingPage : public rw::Component {
public:
    /// Scene opened when the target was never named or cannot be loaded (the menu, build position 1).
    static constexpr const char* kFallbackScene = "MenuScene";

    rw::Image* _progressBar = nullptr;  ///< image whose fill amount shows the progress (may be absent)
    rw::Text* _LoadingText = nullptr;   ///< caption
    /// The background load; empty until it starts (runtime only, not scene data).
    std::shared_ptr<rw::AsyncSceneLoad> _AsyncProcess;

    void onStart() override;
    void onFrame() override;

    /// Waits `delay` s of game time, then starts loading the target scene in the background.
    rw::TimedSequence ChangeSceneWithDelay(float delay);
};
