#pragma once
// Makes generated clips' samples on a worker thread, one clip at a time, so that no frame renders a
// sound: the audio system hands it a clip when a source that will play it appears, and uploads the
// samples to the device once they are ready. Only what a scene uses is ever made. Private to
// src/platform/audio.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/audio/AudioClip.h"

namespace rw {

class ClipPreparer {
public:
    ClipPreparer() = default;
    /// Drops what is still waiting and joins the worker after the clip in hand.
    ~ClipPreparer();
    ClipPreparer(const ClipPreparer&) = delete;
    ClipPreparer& operator=(const ClipPreparer&) = delete;

    /// Queues a generated clip whose samples are not made yet (anything else is ignored). The
    /// worker starts on the first call.
    void add(std::shared_ptr<const AudioClip> clip);
    /// Clips waiting or being made.
    size_t pending() const;

private:
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<const AudioClip>> m_queue;
    size_t m_busy = 0;
    bool m_stop = false;
    std::thread m_worker;
};

}  // namespace rw
