#pragma once
// A step-sequenced loop made a block at a time, for music streamed to the sound device: block after
// block it gives exactly the samples of StepSequencer::renderLoop, brought to a peak level as
// normalize() brings them, wrapping round at the end of the loop. The whole loop holds every
// distinct note it plays (about as much memory as the loop's own samples); a stream holds only the
// notes that sound in the block at hand and renders a note again where it recurs later. Setting
// it up goes once over the whole loop, with every note held and then let go, to find its loudest
// sample.

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "platform/audio/SoundStream.h"
#include "platform/audio/synth/StepSequencer.h"

namespace rw::synth {

class LoopStream : public SoundStream {
public:
    /// A loop of `steps` steps of `sequencer` (taken over), stereo; `peak` the level of its loudest
    /// sample (0 leaves the level as it is).
    LoopStream(StepSequencer sequencer, int steps, float peak);

    size_t frames() const { return m_frames; }
    /// Distinct notes held now.
    size_t heldNotes() const { return m_seq.m_cache.size(); }

    void next(std::span<float> interleaved) override;
    void rewind() override;

private:
    /// Mixes frames [start, start + count) into m_block (stereo) with the echo; with `keepNotes`
    /// false, the notes not heard in the range are let go afterwards.
    void mixRange(size_t start, size_t count, bool keepNotes);

    StepSequencer m_seq;
    size_t m_frames;
    std::vector<size_t> m_lengths;  // every event's note length
    std::vector<float> m_block, m_send;
    StereoDelay m_echoAtStart, m_echo;
    float m_gain = 1.0f;
    bool m_scaled = false;
    size_t m_position = 0;
    uint64_t m_range = 0;                                // ranges mixed so far
    std::map<StepSequencer::Key, uint64_t> m_lastHeard;  // the range each held note was last heard in
};

}  // namespace rw::synth
