#pragma once
// A developer's view of the level being played from straight above, for the level table's maps
// (`call LevelMapView.Show` in an input script, then a screenshot): a camera high over the middle of
// the level's route, seeing all of it, drawn over the driving camera, with the screens hidden.

#include "platform/core/Component.h"

class LevelMapView : public rw::Component {
public:
    float margin = 30.0f;  ///< m of ground shown around the route

    void Show();
};
