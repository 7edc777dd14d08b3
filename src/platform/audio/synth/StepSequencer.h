#pragma once
// A step sequencer in the drum-machine style: tracks of notes placed on a grid of steps
// (sixteenth notes by default), mixed into a seamless stereo loop. Every distinct note of a track
// is rendered once and then copied wherever it recurs, so a minute of music costs little more
// than its distinct notes; tails and echoes that run past the end of the loop wrap round to its
// start, so the loop joins without a gap or a click. The loop is mixed whole (renderLoop) or a
// block at a time (LoopStream), to the same samples.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/audio/synth/Instruments.h"
#include "platform/audio/synth/StereoDelay.h"

namespace rw::synth {

class LoopStream;

class StepSequencer {
public:
    /// Renders one note of a track into a mono buffer (gate, then its release tail).
    using Voice = std::function<void(std::vector<float>& out, const NoteParams& note)>;

    StepSequencer(int sampleRate, float bpm, int stepsPerBeat = 4);

    int sampleRate() const { return m_sampleRate; }
    /// Frames per step, rounded to a whole frame so the loop length is exact.
    int framesPerStep() const { return m_framesPerStep; }
    /// Frames of a loop of `steps` steps.
    size_t framesFor(int steps) const {
        return static_cast<size_t>(steps) * static_cast<size_t>(m_framesPerStep);
    }

    /// A new track; `gain` its level, `pan` −1 (left) … 1 (right), `echoSend` its level into the echo.
    int addTrack(Voice voice, float gain, float pan = 0.0f, float echoSend = 0.0f);
    /// A note on `track` at `step`, `midi` note number, held for `lengthSteps` steps.
    void note(int track, int step, float midi, float lengthSteps = 1.0f, float velocity = 1.0f);
    /// Several notes struck together on `track` (up to six): rendered and cached as one sound.
    void chord(int track, int step, std::span<const float> midis, float lengthSteps = 1.0f,
               float velocity = 1.0f);
    /// Drum-machine notation from `firstStep`, one character per step: 'x' a hit, 'X' an accented
    /// hit, 'o' a ghost note, anything else a rest.
    void hits(int track, int firstStep, std::string_view pattern, float velocity = 0.8f, float midi = 60.0f);
    /// Delays every odd step by `amount` of a step (0 straight … 0.5 heavy shuffle).
    void setSwing(float amount) { m_swing = amount; }
    /// The echo on the send bus: repeat time in steps, feedback, level of the returns.
    void setEcho(float steps, float feedback, float level);

    /// Mixes a loop of `steps` steps as interleaved stereo (2 × framesFor(steps) floats).
    void renderLoop(int steps, std::vector<float>& out);
    /// Distinct notes rendered so far (the note cache's size).
    size_t renderedNoteCount() const { return m_cache.size(); }

private:
    friend class LoopStream;
    struct Track {
        Voice voice;
        float gainLeft, gainRight, echoSend;
    };
    // track, pitch (1/100 semitone; for a chord, a hash of its notes), gate frames, velocity (1/1000)
    using Key = std::tuple<int, int64_t, int, int>;
    struct Event {
        int track;
        size_t startFrame;
        Key key;
        std::array<float, 6> frequencies;
        int voices;
        float velocity;
        int gateFrames;
    };
    void add(int track, int step, std::span<const float> midis, float lengthSteps, float velocity);
    const std::vector<float>& rendered(const Event& e);
    bool hasEcho() const { return m_echoLevel > 0.0f; }
    /// Adds the notes that sound in frames [start, start + count) of a loop of `frames` frames
    /// into `out` (stereo, its frame 0 is `start`) and the echo send into `send` (mono, the same;
    /// with an echo only), event by event in the order they were placed. `lengths` holds each
    /// event's note length; `note(i)` gives event i's samples, asked for only where it sounds.
    void mixEvents(size_t frames, size_t start, size_t count, float* out, float* send,
                   std::span<const size_t> lengths,
                   const std::function<const std::vector<float>&(size_t)>& note);
    /// The echo runs first over the last echoRunIn(frames) frames of the loop (long enough for the
    /// repeats to die away), so the echoes that ring past the end are heard at its start.
    size_t echoRunIn(size_t frames) const;
    StereoDelay makeEcho() const;
    /// Adds the echo of `send` (`count` frames) into stereo `out`.
    void addEcho(StereoDelay& delay, const float* send, float* out, size_t count) const;

    int m_sampleRate;
    int m_framesPerStep;
    float m_swing = 0.0f;
    float m_echoSteps = 3.0f, m_echoFeedback = 0.0f, m_echoLevel = 0.0f;
    std::vector<Track> m_tracks;
    std::vector<Event> m_events;
    std::map<Key, std::vector<float>> m_cache;
};

}  // namespace rw::synth
