#pragma once
// Music streamed to the sound device: a StreamFeed keeps the next blocks of one playing clip ready
// (16-bit, as the clip would hold them), made from the clip's stream; the StreamFeeder makes them
// on a worker thread for every feed, so the frame only hands ready blocks to the device. Without a
// feeder (loopback output, tests) the caller fills its feeds itself. Private to src/platform/audio.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace rw {

class StreamFeed {
public:
    static constexpr size_t kBlockFrames = 8192;  // about 0.19 s at 44.1 kHz
    static constexpr size_t kAhead = 4;           // blocks kept ready

    explicit StreamFeed(std::shared_ptr<const AudioClip> clip) : m_clip(std::move(clip)) {}

    const AudioClip& clip() const { return *m_clip; }
    /// Starts over from the first frame (the blocks made ahead are dropped); `loop`: the clip goes
    /// round again at its end, else the last block ends with it.
    void restart(bool loop);
    void setLoop(bool loop);
    /// Moves the next ready block (interleaved; frames = size / channels) into `out`; false when
    /// none is ready.
    bool take(std::vector<int16_t>& out);
    size_t ready() const;
    /// A clip that does not loop has been made and taken to its end.
    bool ended() const;
    /// Makes the next block when fewer than kAhead are ready; true when it made one. The first
    /// call opens the clip's stream (the costly part). One thread at a time.
    bool fillOne();

private:
    // At the end of a lap of the clip (under m_mutex).
    bool atEnd() const { return m_made > 0 && m_made % m_clip->frames() == 0; }

    std::shared_ptr<const AudioClip> m_clip;
    mutable std::mutex m_mutex;  // guards what follows, up to the maker's own state
    std::deque<std::vector<int16_t>> m_ready;
    size_t m_made = 0;     // frames made since the start
    uint64_t m_epoch = 0;  // counts restarts: a block made before one is dropped
    bool m_loop = true;
    // The maker's own state (the filling thread only).
    std::unique_ptr<SoundStream> m_stream;
    uint64_t m_streamEpoch = 0;
    std::vector<float> m_scratch;
};

class StreamFeeder {
public:
    StreamFeeder() = default;
    /// Joins the worker after the block in hand.
    ~StreamFeeder();
    StreamFeeder(const StreamFeeder&) = delete;
    StreamFeeder& operator=(const StreamFeeder&) = delete;

    void add(std::shared_ptr<StreamFeed> feed);
    void remove(const StreamFeed* feed);
    /// Asks the worker to look for room now (a block was taken, a feed restarted).
    void wake();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<std::shared_ptr<StreamFeed>> m_feeds;
    bool m_woken = false;
    bool m_stop = false;
    std::thread m_worker;
};

}  // namespace rw
