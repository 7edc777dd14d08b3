#include "platform/tween/Ease.h"

#include <cmath>

namespace rw {
namespace {

constexpr double kPiD = 3.14159265358979323846;

double ipow(double x, int n) {
    double r = 1.0;
    for (int i = 0; i < n; ++i) r *= x;
    return r;
}

// Polynomial eases of degree n: in u^n, out 1 - (1 - u)^n, in-out the two halves joined at 0.5.
double powIn(double u, int n) {
    return ipow(u, n);
}
double powOut(double u, int n) {
    return 1.0 - ipow(1.0 - u, n);
}
double powInOut(double u, int n) {
    return u < 0.5 ? ipow(2.0, n - 1) * ipow(u, n) : 1.0 - ipow(-2.0 * u + 2.0, n) / 2.0;
}

// Bounce: a ball dropped onto the end value, bouncing four times with a restitution that leaves
// each bounce a quarter of the height of the one before (the parabola segments meet at 0 height).
double bounceOut(double u) {
    constexpr double n = 7.5625, d = 2.75;
    if (u < 1.0 / d) return n * u * u;
    if (u < 2.0 / d) {
        u -= 1.5 / d;
        return n * u * u + 0.75;
    }
    if (u < 2.5 / d) {
        u -= 2.25 / d;
        return n * u * u + 0.9375;
    }
    u -= 2.625 / d;
    return n * u * u + 0.984375;
}

// Back: the cubic c3 u^3 - c1 u^2, which dips to about -10 % before rising (c1 = 1.70158 gives
// the customary 10 % overshoot).
constexpr double kBack = 1.70158;

// Elastic: an exponentially decaying sine of period 0.3 (in units of the run).
constexpr double kElasticW = 2.0 * kPiD / 3.0;       // 2π / (0.3 · 10)
constexpr double kElasticInOutW = 2.0 * kPiD / 4.5;  // the in-out form uses a period of 0.45

double evaluate(Ease ease, double u) {
    switch (ease) {
        case Ease::Linear:
            return u;
        case Ease::InQuad:
            return powIn(u, 2);
        case Ease::OutQuad:
            return powOut(u, 2);
        case Ease::InOutQuad:
            return powInOut(u, 2);
        case Ease::InCubic:
            return powIn(u, 3);
        case Ease::OutCubic:
            return powOut(u, 3);
        case Ease::InOutCubic:
            return powInOut(u, 3);
        case Ease::InQuart:
            return powIn(u, 4);
        case Ease::OutQuart:
            return powOut(u, 4);
        case Ease::InOutQuart:
            return powInOut(u, 4);
        case Ease::InQuint:
            return powIn(u, 5);
        case Ease::OutQuint:
            return powOut(u, 5);
        case Ease::InOutQuint:
            return powInOut(u, 5);
        case Ease::InSine:
            return 1.0 - std::cos(u * kPiD / 2.0);
        case Ease::OutSine:
            return std::sin(u * kPiD / 2.0);
        case Ease::InOutSine:
            return -(std::cos(kPiD * u) - 1.0) / 2.0;
        case Ease::InExpo:
            return std::exp2(10.0 * u - 10.0);
        case Ease::OutExpo:
            return 1.0 - std::exp2(-10.0 * u);
        case Ease::InOutExpo:
            return u < 0.5 ? std::exp2(20.0 * u - 10.0) / 2.0 : (2.0 - std::exp2(-20.0 * u + 10.0)) / 2.0;
        case Ease::InCirc:
            return 1.0 - std::sqrt(1.0 - u * u);
        case Ease::OutCirc:
            return std::sqrt(1.0 - (u - 1.0) * (u - 1.0));
        case Ease::InOutCirc:
            return u < 0.5 ? (1.0 - std::sqrt(1.0 - 4.0 * u * u)) / 2.0
                           : (std::sqrt(1.0 - ipow(-2.0 * u + 2.0, 2)) + 1.0) / 2.0;
        case Ease::Spring:
            // A damped cosine about the end value whose envelope e^(-5u)(1 - u) closes at u = 1:
            // about 12 % over the end at u = 1/3, a small dip at 2/3, then settled.
            return 1.0 - std::exp(-5.0 * u) * (1.0 - u) * std::cos(3.0 * kPiD * u);
        case Ease::InBounce:
            return 1.0 - bounceOut(1.0 - u);
        case Ease::OutBounce:
            return bounceOut(u);
        case Ease::InOutBounce:
            return u < 0.5 ? (1.0 - bounceOut(1.0 - 2.0 * u)) / 2.0 : (1.0 + bounceOut(2.0 * u - 1.0)) / 2.0;
        case Ease::InBack:
            return (kBack + 1.0) * u * u * u - kBack * u * u;
        case Ease::OutBack: {
            double v = u - 1.0;
            return 1.0 + (kBack + 1.0) * v * v * v + kBack * v * v;
        }
        case Ease::InOutBack: {
            constexpr double c = kBack * 1.525;
            return u < 0.5 ? (ipow(2.0 * u, 2) * ((c + 1.0) * 2.0 * u - c)) / 2.0
                           : (ipow(2.0 * u - 2.0, 2) * ((c + 1.0) * (u * 2.0 - 2.0) + c) + 2.0) / 2.0;
        }
        case Ease::InElastic:
            return -std::exp2(10.0 * u - 10.0) * std::sin((u * 10.0 - 10.75) * kElasticW);
        case Ease::OutElastic:
            return std::exp2(-10.0 * u) * std::sin((u * 10.0 - 0.75) * kElasticW) + 1.0;
        case Ease::InOutElastic:
            return u < 0.5
                       ? -(std::exp2(20.0 * u - 10.0) * std::sin((20.0 * u - 11.125) * kElasticInOutW)) / 2.0
                       : (std::exp2(-20.0 * u + 10.0) * std::sin((20.0 * u - 11.125) * kElasticInOutW)) /
                                 2.0 +
                             1.0;
        case Ease::Punch:
            // Reaches the end value at u = 0.1, swings half past it at 0.2 and rings down with a
            // cubic envelope that closes at u = 1.
            return 1.0 - ipow(1.0 - u, 3) * std::cos(5.0 * kPiD * u);
    }
    return u;
}

double rawShake(double u) {
    return (1.0 - u) * std::sin(4.0 * kPiD * u);
}

// The height of the first swing of rawShake, found once by golden-section search on [0, 0.25].
double shakePeak() {
    double a = 0.0, b = 0.25;
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    for (int i = 0; i < 80; ++i) {
        double c = b - g * (b - a), d = a + g * (b - a);
        if (rawShake(c) > rawShake(d))
            b = d;
        else
            a = c;
    }
    return rawShake((a + b) / 2.0);
}

}  // namespace

float evaluateEase(Ease ease, float u) {
    // The ends are exact for every curve (the closed forms are, up to rounding).
    if (!(u > 0.0f)) return 0.0f;
    if (u >= 1.0f) return 1.0f;
    return static_cast<float>(evaluate(ease, static_cast<double>(u)));
}

float punchShake(float u) {
    if (!(u > 0.0f) || u >= 1.0f) return 0.0f;
    static const double peak = shakePeak();
    return static_cast<float>(rawShake(static_cast<double>(u)) / peak);
}

std::string_view easeName(Ease ease) {
    auto names = EnumNames<Ease>::get();
    size_t i = static_cast<size_t>(ease);
    return i < names.size() ? names[i] : std::string_view("linear");
}

bool parseEase(std::string_view name, Ease& out) {
    auto names = EnumNames<Ease>::get();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) {
            out = static_cast<Ease>(i);
            return true;
        }
    return false;
}

std::string_view loopTypeName(LoopType loop) {
    auto names = EnumNames<LoopType>::get();
    size_t i = static_cast<size_t>(loop);
    return i < names.size() ? names[i] : std::string_view("none");
}

bool parseLoopType(std::string_view name, LoopType& out) {
    auto names = EnumNames<LoopType>::get();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) {
            out = static_cast<LoopType>(i);
            return true;
        }
    return false;
}

}  // namespace rw
