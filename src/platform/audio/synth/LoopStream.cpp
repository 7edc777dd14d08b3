/*
 * Plays a sequenced loop in blocks of whatever size is asked for. The constructor measures the
 * notes, warms up the echo and finds the gain, then empties the note cache; next() mixes one range
 * after another through mixRange and starts over at the loop's end. Position and echo state must
 * move together, which is why rewind() resets both.
 */
#include "platform/audio/synth/LoopStream.h"

#include <algorithm>
#include <cmath>

namespace rw::synth {

namespace {
constexpr size_t kSetUpBlock = 16384;  // frames mixed at a time while setting up
}

// The members are built from m_seq, which is declared first and so already holds the sequencer
// moved out of the parameter.
LoopStream::LoopStream(StepSequencer sequencer, int steps, float peak)
    : m_seq(std::move(sequencer)),
      m_frames(m_seq.framesFor(std::max(steps, 0))),
      m_echoAtStart(m_seq.makeEcho()),
      m_echo(m_echoAtStart) {
    if (m_frames == 0) return;
    // Every note once: their lengths, and the loop's loudest sample.
    m_lengths.resize(m_seq.m_events.size());
    // The lengths outlive the cache, so mixEvents can later tell which notes touch a block without
    // rendering them.
    for (size_t ev = 0; ev < m_lengths.size(); ++ev)
        m_lengths[ev] = m_seq.rendered(m_seq.m_events[ev]).size();
    if (m_seq.hasEcho()) {
        // The echo's run-in over the end of the loop, as renderLoop does it.
        float l = 0, r = 0;
        size_t runIn = m_seq.echoRunIn(m_frames);
        for (size_t f = m_frames - runIn; f < m_frames; f += kSetUpBlock) {
            size_t n = std::min(kSetUpBlock, m_frames - f);
            m_block.assign(n * 2, 0.0f);
            m_send.assign(n, 0.0f);
            m_seq.mixEvents(m_frames, f, n, m_block.data(), m_send.data(), m_lengths,
                            [this](size_t ev) -> const std::vector<float>& {
                                return m_seq.rendered(m_seq.m_events[ev]);
                            });
            // The output is dropped; what counts is the state left in m_echoAtStart, as if the
            // loop had already been playing.
            for (size_t k = 0; k < n; ++k) m_echoAtStart.process(m_send[k], l, r);
        }
    }
    if (peak > 0.0f) {
        // m_echo was copied before the run-in, so it needs the warmed-up state now.
        m_echo = m_echoAtStart;
        float maxAbs = 0.0f;
        for (size_t f = 0; f < m_frames; f += kSetUpBlock) {
            size_t n = std::min(kSetUpBlock, m_frames - f);
            mixRange(f, n, true);
            for (float s : m_block) maxAbs = std::max(maxAbs, std::fabs(s));
        }
        // As normalize(): silence stays as it is.
        m_scaled = maxAbs >= 1e-9f;
        if (m_scaled) m_gain = peak / maxAbs;
    }
    // From here on only what a block needs is held.
    m_seq.m_cache.clear();
    m_lastHeard.clear();
    rewind();
}

void LoopStream::rewind() {
    m_position = 0;
    m_echo = m_echoAtStart;
}

void LoopStream::mixRange(size_t start, size_t count, bool keepNotes) {
    ++m_range;
    m_block.assign(count * 2, 0.0f);
    bool echo = m_seq.hasEcho();
    if (echo) m_send.assign(count, 0.0f);
    m_seq.mixEvents(m_frames, start, count, m_block.data(), echo ? m_send.data() : nullptr, m_lengths,
                    [&](size_t ev) -> const std::vector<float>& {
                        const StepSequencer::Event& e = m_seq.m_events[ev];
                        if (!keepNotes) m_lastHeard[e.key] = m_range;
                        return m_seq.rendered(e);
                    });
    if (echo) m_seq.addEcho(m_echo, m_send.data(), m_block.data(), count);
    if (keepNotes) return;
    // Notes not stamped with the current range are dropped from the cache. One that rings on
    // across blocks is stamped in each and stays.
    for (auto it = m_lastHeard.begin(); it != m_lastHeard.end();) {
        if (it->second == m_range) {
            ++it;
            continue;
        }
        m_seq.m_cache.erase(it->first);
        it = m_lastHeard.erase(it);
    }
}

void LoopStream::next(std::span<float> interleaved) {
    size_t wanted = interleaved.size() / 2;
    float* out = interleaved.data();
    if (m_frames == 0) {
        std::fill(interleaved.begin(), interleaved.end(), 0.0f);
        return;
    }
    while (wanted > 0) {
        // A range stops at the loop's end: with 1000 frames, position 900 and 300 wanted, it mixes
        // 100, rewinds, then mixes 200.
        size_t n = std::min(wanted, m_frames - m_position);
        mixRange(m_position, n, false);
        if (m_scaled)
            for (float& s : m_block) s *= m_gain;
        std::copy(m_block.begin(), m_block.end(), out);
        out += n * 2;
        wanted -= n;
        m_position += n;
        // Rewinding at once keeps m_position below m_frames, so each turn makes progress.
        if (m_position == m_frames) rewind();
    }
}

}  // namespace rw::synth
