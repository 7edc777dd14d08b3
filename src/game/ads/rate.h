#pragma once
// The rating pop-up's controller. It sits on the advert manager's rating pop-up and holds the close
// button back for the first 5 s of game time the first time the pop-up shows (a pop-up shown again
// later has its close button at once). Rate opens the store page and closes the pop-up; close only
// closes it.

#include "platform/core/Component.h"

class rate : public rw::Component {
public:
    rw::GameObject* closebtn = nullptr;  ///< the close button, inactive until revealed
    float mf_closeAfter = 5.0f;          ///< seconds of game time before the close button shows

    void onStart() override;

    void callRate();
    void callrateclose();
    void closebtnac();
};
