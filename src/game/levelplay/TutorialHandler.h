#pragma once
// The first-run tutorial page, advanced by its OK button, and the only starter of play: 3 s after
// the scene starts when the tutorial was done before, or 1 s after its last step.

#include "platform/core/Component.h"
#include "platform/core/TimedSequence.h"

namespace rw {
class Text;
class Image;
}  // namespace rw

class TutorialHandler : public rw::Component {
public:
    bool mb_tutShow = false;  ///< not used
    rw::GameObject* mg_tutorialPage = nullptr;
    rw::GameObject* mg_btnOk = nullptr;  ///< its press calls TutorialStart
    rw::Text* mtext_instructions = nullptr;
    rw::Image* mImg_finger1 = nullptr;
    rw::Image* mImg_finger2 = nullptr;
    rw::Image* mImg_finger3 = nullptr;
    rw::Image* mImg_finger4 = nullptr;
    rw::GameObject* mg_btnD = nullptr;        ///< not used
    rw::GameObject* mg_btnR = nullptr;        ///< not used
    rw::GameObject* mg_btnP = nullptr;        ///< highlighted in step 3
    rw::GameObject* mg_btnControl = nullptr;  ///< pulsed in step 3
    rw::GameObject* mg_tutorialAlpha = nullptr;
    int mi_step = 0;  ///< next step, from 0
    rw::GameObject* tutorialPannel = nullptr;

    void onStart() override;
    void TutorialStart();
    void RemoveTuts();
    void EndTutorial();
    void FuelInstruction();
    void TrafficInstructions();
    /// Brings OK back with the completion text (a delayed call of step 5).
    void endtutorial();

private:
    bool tutorialDone();
    void setText(const char* text);
    static void show(rw::Image* finger, bool on);
};
