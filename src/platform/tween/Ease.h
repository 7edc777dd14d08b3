#pragma once
// The easing curves of the tween facility and the loop types. Every ease maps a run's progress
// u in [0, 1] to a blend factor with ease(0) = 0 and ease(1) = 1 exactly (the back, elastic,
// spring and punch curves leave [0, 1] in between: they overshoot).
//
// The order of the values is the order scene data and older components count in: the first
// ease type is easeInQuad.

#include <cstdint>
#include <string_view>

#include "platform/core/Registry.h"

namespace rw {

enum class Ease : uint8_t {
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    Linear,
    /// A damped overshoot that settles on the end value.
    Spring,
    InBounce,
    OutBounce,
    InOutBounce,
    /// Back: pulls back (in) or overshoots (out) by about 10 %.
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    /// A hard hit past the end value that rings down onto it.
    Punch,
};

/// How a tween carries on after one run: stop, start over, or run back and forth for ever
/// (one duration per leg).
enum class LoopType : uint8_t { None, Loop, PingPong };

/// The blend factor of `ease` at progress `u` (clamped to [0, 1]).
float evaluateEase(Ease ease, float u);

/// The decaying shake of the punch tweens: 0 at u = 0, a first swing up to 1 (the punch amount),
/// then swings of decreasing size that end at exactly 0 at u = 1.
float punchShake(float u);

/// The data name of an ease ("easeOutBack", "linear", "spring", "punch").
std::string_view easeName(Ease ease);
/// Reads an ease by its data name; false (and `out` unchanged) for an unknown name.
bool parseEase(std::string_view name, Ease& out);
/// "none", "loop" or "pingPong".
std::string_view loopTypeName(LoopType loop);
bool parseLoopType(std::string_view name, LoopType& out);

}  // namespace rw

RW_ENUM_NAMES(rw::Ease, "easeInQuad", "easeOutQuad", "easeInOutQuad", "easeInCubic", "easeOutCubic",
              "easeInOutCubic", "easeInQuart", "easeOutQuart", "easeInOutQuart", "easeInQuint",
              "easeOutQuint", "easeInOutQuint", "easeInSine", "easeOutSine", "easeInOutSine", "easeInExpo",
              "easeOutExpo", "easeInOutExpo", "easeInCirc", "easeOutCirc", "easeInOutCirc", "linear",
              "spring", "easeInBounce", "easeOutBounce", "easeInOutBounce", "easeInBack", "easeOutBack",
              "easeInOutBack", "easeInElastic", "easeOutElastic", "easeInOutElastic", "punch");
RW_ENUM_NAMES(rw::LoopType, "none", "loop", "pingPong");
