#pragma once
// A chain of route markers: one live (green, its volume on) at a time; driving through it hides it
// and makes the next one live.

#include <string>
#include <vector>

#include "platform/core/Component.h"

class PathIndicatorTrigger;

class PathIndicator : public rw::Component {
public:
    static PathIndicator* staticscript;

    std::vector<PathIndicatorTrigger*> script_pathArray;  ///< markers in route order
    bool _isPathComplete = false;                         ///< result of the last completeness check

    void onCreate() override;
    void onDisable() override;
    void onStart() override;
    void onFrame() override;
    /// Makes the marker at the index `_nextPath` names live (nothing past the end of the chain).
    void ActivateNextPath(std::string _nextPath);
    bool CheckIfAllPathSCrossed();
};
