/*
 * Runs delayed calls and coroutine-based timed sequences against the GameTime clocks. Delayed
 * calls sit in a heap ordered by due time, and runScheduledCalls pops the ones that have come due.
 * A sequence runs at once up to its first wait; after that resumeSequences tests what it waits for
 * and hands it to resumeOne. Cancelling and stopping set a flag first, because the entry may lie
 * inside the heap or be executing at that moment, and flagged entries are dropped later. Owners
 * are held weakly, so pending work does not keep a component alive.
 */
#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/core/detail/EngineInternals.h"

namespace rw {

namespace detail {
// Stands still while the time scale is 0, whereas realNow goes on advancing with the unscaled
// frame delta.
double scaledNow(Engine& e) {
    return e.time().timeExact();
}
double realNow(Engine& e) {
    return e.time().unscaledTimeExact();
}
uint64_t frameNow(Engine& e) {
    return e.time().frameCount();
}
}  // namespace detail

// ---- delayed calls ----------------------------------------------------------------------------

static bool callLater(const std::unique_ptr<Engine::PendingCall>& a,
                      const std::unique_ptr<Engine::PendingCall>& b) {
    // The standard heap functions put the greatest element in front, so comparing with "later"
    // brings the earliest call there. Equal due times fall back to the counter: of two calls due
    // at 1.0 with orders 4 and 7, the one with 4 runs first.
    if (a->due != b->due) return a->due > b->due;
    return a->order > b->order;
}

void Engine::scheduleCall(Component& c, const OpInfo& op, float delay) {
    auto call = std::make_unique<PendingCall>();
    call->target = c.weak_from_this();
    // Only the address is kept, so the OpInfo must outlive the pending call.
    call->op = &op;
    // A negative delay counts as zero. The due time is in scaled time, so a time scale of 0 also
    // holds back delayed calls.
    call->due = m_time.timeExact() + std::max(0.0f, delay);
    call->order = m_callCounter++;
    m_callHeap.push_back(std::move(call));
    std::push_heap(m_callHeap.begin(), m_callHeap.end(), callLater);
}

void Engine::cancelScheduledCalls(const Component& c, std::string_view operation) {
    for (auto& call : m_callHeap) {
        auto t = call->target.lock();
        // The entry is marked and left in place, since taking it out of the middle would break the
        // heap order. An empty operation name matches all calls of the component.
        if (t.get() == &c && (operation.empty() || call->op->name == operation)) call->cancelled = true;
    }
}

bool Engine::isCallScheduled(const Component& c, std::string_view operation) const {
    for (auto& call : m_callHeap) {
        if (call->cancelled) continue;
        auto t = call->target.lock();
        if (t.get() == &c && (operation.empty() || call->op->name == operation)) return true;
    }
    return false;
}

size_t Engine::pendingCallCount() const {
    // Cancelled calls and calls whose component is gone can still be in the heap until they reach
    // the front, so the heap's size would count too many.
    return static_cast<size_t>(std::count_if(m_callHeap.begin(), m_callHeap.end(),
                                             [](auto& c) { return !c->cancelled && !c->target.expired(); }));
}

void Engine::runScheduledCalls() {
    double now = m_time.timeExact() + kDueTolerance;
    while (!m_callHeap.empty() && m_callHeap.front()->due <= now) {
        std::pop_heap(m_callHeap.begin(), m_callHeap.end(), callLater);
        // The call leaves the heap before its operation runs, because that operation may schedule
        // further calls and so rearrange the vector.
        std::unique_ptr<PendingCall> call = std::move(m_callHeap.back());
        m_callHeap.pop_back();
        if (call->cancelled) continue;
        // The locked pointer keeps the component alive until its operation has returned.
        auto target = call->target.lock();
        if (!target || target->m_destroyed) continue;  // dropped with its component
        const OpInfo* op = call->op;
        OpArg none;
        safeCall(*target, op->name.c_str(), [&] { op->invoke(target.get(), none); });
    }
}

// ---- timed sequences --------------------------------------------------------------------------

void Engine::startSequence(Component& owner, std::string name, TimedSequence sequence) {
    if (!sequence.valid()) return;
    if (owner.m_destroyed || !owner.gameObject().activeInHierarchy()) {
        Log::writeFor(LogLevel::Error, &owner.gameObject(),
                      "cannot start sequence \"" + name + "\": the object is inactive");
        return;
    }
    auto seq = std::make_unique<RunningSequence>();
    seq->owner = owner.weak_from_this();
    seq->ownerRaw = &owner;
    seq->name = std::move(name);
    // From here the RunningSequence owns the coroutine frame and has to destroy it itself.
    seq->handle = sequence.release();
    seq->handle.promise().engine = this;
    m_sequences.push_back(std::move(seq));
    resumeOne(m_sequences.size() - 1);  // runs up to its first wait
}

// Continues one sequence to its next wait or its end and frees the frame when it has finished,
// failed or been stopped. Takes an index, since the code it resumes may start other sequences and
// reallocate the vector.
void Engine::resumeOne(size_t index) {
    RunningSequence* seq = m_sequences[index].get();
    auto owner = seq->owner.lock();
    if (!owner || seq->stopped || !seq->handle) return;
    // While this is set, stopSequences leaves the frame alone; destroying a coroutine that is
    // executing is undefined behaviour.
    seq->running = true;
    // Clears the wait that has just ended. A coroutine that suspends without naming a new one
    // stays at None and continues in the next ordinary pass.
    seq->handle.promise().waitKind = TimedSequence::WaitKind::None;
    try {
        seq->handle.resume();
    } catch (...) {
    }
    seq = m_sequences[index].get();  // the vector may have grown
    seq->running = false;
    auto& promise = seq->handle.promise();
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            Log::writeFor(LogLevel::Error, &owner->gameObject(),
                          "sequence \"" + seq->name + "\" failed: " + e.what());
        } catch (...) {
            Log::writeFor(LogLevel::Error, &owner->gameObject(), "sequence \"" + seq->name + "\" failed");
        }
        seq->stopped = true;
    }
    // This also catches a sequence that stopped itself while running: the flag was set then, and
    // the frame can be freed now that it is suspended.
    if (seq->handle.done() || seq->stopped) {
        seq->handle.destroy();
        seq->handle = {};
        seq->stopped = true;
    }
}

bool Engine::untilHolds(RunningSequence& seq) {
    // A condition that throws would never hold: the sequence stops with a line naming its owner.
    auto owner = seq.owner.lock();
    auto& promise = seq.handle.promise();
    std::string failure;
    try {
        // A missing predicate counts as not holding, so such a sequence keeps waiting until it is
        // stopped.
        return promise.predicate && promise.predicate();
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unknown exception";
    }
    Log::writeFor(LogLevel::Error, &owner->gameObject(),
                  std::string(owner->typeName()) + ": sequence \"" + seq.name +
                      "\" stopped: its WaitUntil condition threw: " + failure);
    // The frame is suspended here, so it can be freed at once. Returning false then keeps the
    // caller from resuming it.
    seq.stopped = true;
    seq.handle.destroy();
    seq.handle = {};
    return false;
}

void Engine::resumeSequences(bool endOfFrame) {
    size_t count = m_sequences.size();  // sequences started during this pass wait for the next
    for (size_t i = 0; i < count; ++i) {
        RunningSequence* seq = m_sequences[i].get();
        if (seq->stopped || !seq->handle) continue;
        if (seq->owner.expired()) {
            // Only marked here; the sweep after the loop frees the frame and removes the entry.
            seq->stopped = true;
            continue;
        }
        auto& p = seq->handle.promise();
        bool due = false;
        switch (p.waitKind) {
            case TimedSequence::WaitKind::EndOfFrame:
                // The two passes split the wait kinds: end-of-frame waits resume only in the
                // end-of-frame pass, the other kinds only in the ordinary one.
                due = endOfFrame;
                break;
            case TimedSequence::WaitKind::Scaled:
                due = !endOfFrame && m_time.timeExact() + kDueTolerance >= p.until;
                break;
            case TimedSequence::WaitKind::Realtime:
                due = !endOfFrame && m_time.unscaledTimeExact() + kDueTolerance >= p.until;
                break;
            case TimedSequence::WaitKind::NextFrame:
                // A wait begun in frame 10 is not due while the count is still 10; it resumes in
                // frame 11.
                due = !endOfFrame && m_time.frameCount() > p.frame;
                break;
            case TimedSequence::WaitKind::Until:
                if (!endOfFrame) due = untilHolds(*seq);
                break;
            case TimedSequence::WaitKind::None:
                due = !endOfFrame;
                break;
        }
        if (due) resumeOne(i);
    }
    if (!endOfFrame) {
        for (auto& s : m_sequences)
            if (s->stopped && s->handle && !s->running) {
                s->handle.destroy();
                s->handle = {};
            }
        // Entries are erased only after the loop, so the indices used above stay valid during the
        // pass.
        std::erase_if(m_sequences, [](auto& s) { return s->stopped && !s->handle; });
    }
}

void Engine::stopSequences(const Component& owner, std::string_view name) {
    for (auto& seq : m_sequences) {
        // The owner is compared by raw address, which still works when the weak pointer can no
        // longer be locked. The address is not dereferenced here.
        if (seq->stopped || seq->ownerRaw != &owner) continue;
        if (!name.empty() && seq->name != name) continue;
        seq->stopped = true;
        if (!seq->running && seq->handle) {
            seq->handle.destroy();
            seq->handle = {};
        }
    }
}

bool Engine::isSequenceRunning(const Component& owner, std::string_view name) const {
    for (auto& seq : m_sequences)
        if (!seq->stopped && seq->ownerRaw == &owner && (name.empty() || seq->name == name)) return true;
    return false;
}

}  // namespace rw
