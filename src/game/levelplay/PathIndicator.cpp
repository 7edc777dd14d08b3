/*
 * Starts the route by making the first marker live, then lets each marker that is driven through
 * ask for the next by index. Completion is not counted: it is read from which marker objects are
 * still active, since a crossed marker switches itself off.
 */
#include "game/levelplay/PathIndicator.h"

#include <charconv>

#include "game/levelplay/PathIndicatorTrigger.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"

PathIndicator* PathIndicator::staticscript = nullptr;

void PathIndicator::onCreate() {
    if (!staticscript) staticscript = this;
}

void PathIndicator::onDisable() {
    if (staticscript == this) staticscript = nullptr;
}

void PathIndicator::onStart() {
    if (!script_pathArray.empty() && script_pathArray.front())
        script_pathArray.front()->ActivatePathTrigger();
}

void PathIndicator::onFrame() {
    // Developer check: X reports whether the whole route was driven.
    if (engine().system<rw::InputSystem>().getKeyDown("X"))
        logInfo(std::string("Path: ") + (CheckIfAllPathSCrossed() ? "True" : "False"));
}

void PathIndicator::ActivateNextPath(std::string _nextPath) {
    int n = 0;
    auto [ptr, ec] = std::from_chars(_nextPath.data(), _nextPath.data() + _nextPath.size(), n);
    // The whole name must be a number: "3" gives index 3, while "3a" stops early and an empty name
    // fails to parse, so both are logged.
    if (ec != std::errc() || ptr != _nextPath.data() + _nextPath.size()) {
        logError("route marker name \"" + _nextPath + "\" is not a marker index");
        return;
    }
    if (n >= 0 && n < static_cast<int>(script_pathArray.size()) && script_pathArray[static_cast<size_t>(n)])
        script_pathArray[static_cast<size_t>(n)]->ActivatePathTrigger();
}

// The first marker still active ends the check with false. Null entries count as crossed, and an
// empty array returns the stored flag unchanged.
bool PathIndicator::CheckIfAllPathSCrossed() {
    for (PathIndicatorTrigger* marker : script_pathArray) {
        if (marker && marker->gameObject().activeInHierarchy()) {
            _isPathComplete = false;
            return false;
        }
        _isPathComplete = true;
    }
    return _isPathComplete;
}

RW_COMPONENT(PathIndicator) {
    r.field("script_pathArray", &PathIndicator::script_pathArray)
        .field("_isPathComplete", &PathIndicator::_isPathComplete)
        .op("ActivateNextPath", &PathIndicator::ActivateNextPath);
}
