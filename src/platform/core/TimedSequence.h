#pragma once
// Step-wise routines written as C++20 coroutines and owned by a component:
//
//   TimedSequence Blinker::Blink() {
//       for (int i = 0; i < 3; ++i) {
//           mg_light->setActive(!mg_light->activeSelf());
//           co_await Wait(0.5f);                // game time: scaled by the time scale
//       }
//       co_await WaitRealtime(1.0f);            // real time
//       co_await WaitUntil([this] { return mb_ready; });
//   }
//   ...  StartSequence("Blink", Blink());  StopSequence("Blink");
//
// A started sequence runs at once up to its first wait. Waits resume in the frame's sequence
// phase (after onFrame and due ScheduleCalls); EndOfFrame resumes after rendering. A sequence
// stops when its owner's object is deactivated or destroyed, or when stopped by name; a WaitUntil
// condition that throws stops its sequence with an error line naming the owner.

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace rw {

class Engine;

class TimedSequence {
public:
    enum class WaitKind { None, Scaled, Realtime, NextFrame, EndOfFrame, Until };

    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        double until = 0;    // Scaled / Realtime: the time to resume at
        uint64_t frame = 0;  // NextFrame: the frame the wait began in
        std::function<bool()> predicate;
        Engine* engine = nullptr;
        std::exception_ptr error;

        TimedSequence get_return_object() {
            return TimedSequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    TimedSequence() = default;
    explicit TimedSequence(Handle h) : m_handle(h) {}
    TimedSequence(TimedSequence&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    TimedSequence& operator=(TimedSequence&& o) noexcept {
        if (this != &o) {
            reset();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    ~TimedSequence() { reset(); }

    Handle release() { return std::exchange(m_handle, {}); }
    bool valid() const { return static_cast<bool>(m_handle); }

private:
    void reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

namespace detail {
double scaledNow(Engine& e);
double realNow(Engine& e);
uint64_t frameNow(Engine& e);

struct WaitAwaiter {
    TimedSequence::WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(TimedSequence::Handle h) const {
        auto& p = h.promise();
        p.waitKind = kind;
        if (kind == TimedSequence::WaitKind::Scaled) p.until = scaledNow(*p.engine) + seconds;
        if (kind == TimedSequence::WaitKind::Realtime) p.until = realNow(*p.engine) + seconds;
        p.frame = frameNow(*p.engine);
    }
    void await_resume() const noexcept {}
};
struct UntilAwaiter {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(TimedSequence::Handle h) {
        h.promise().waitKind = TimedSequence::WaitKind::Until;
        h.promise().predicate = std::move(predicate);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Waits `seconds` of game time (scaled by the time scale).
inline detail::WaitAwaiter Wait(float seconds) {
    return {TimedSequence::WaitKind::Scaled, seconds};
}
/// Waits `seconds` of real time, whatever the time scale.
inline detail::WaitAwaiter WaitRealtime(float seconds) {
    return {TimedSequence::WaitKind::Realtime, seconds};
}
/// Resumes in the next frame.
inline detail::WaitAwaiter NextFrame() {
    return {TimedSequence::WaitKind::NextFrame, 0};
}
/// Resumes at the end of this frame, after rendering.
inline detail::WaitAwaiter EndOfFrame() {
    return {TimedSequence::WaitKind::EndOfFrame, 0};
}
/// Resumes in the first frame (from the next one on) in which `predicate` holds.
inline detail::UntilAwaiter WaitUntil(std::function<bool()> predicate) {
    return {std::move(predicate)};
}

}  // namespace rw
