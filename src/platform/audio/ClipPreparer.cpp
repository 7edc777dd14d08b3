#include "platform/audio/ClipPreparer.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>

namespace rw {

ClipPreparer::~ClipPreparer() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
}

void ClipPreparer::add(std::shared_ptr<const AudioClip> clip) {
    if (!clip || clip->samplesReady()) return;
    {
        std::lock_guard lock(m_mutex);
        if (std::find(m_queue.begin(), m_queue.end(), clip) != m_queue.end()) return;
        m_queue.push_back(std::move(clip));
        if (!m_worker.joinable()) m_worker = std::thread([this] { run(); });
    }
    m_wake.notify_one();
}

size_t ClipPreparer::pending() const {
    std::lock_guard lock(m_mutex);
    return m_queue.size() + m_busy;
}

void ClipPreparer::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stop || !m_queue.empty(); });
        if (m_stop) return;
        std::shared_ptr<const AudioClip> clip = std::move(m_queue.front());
        m_queue.pop_front();
        ++m_busy;
        lock.unlock();
        clip->samples();
        clip.reset();
        lock.lock();
        --m_busy;
#ifdef __GLIBC__
        if (m_queue.empty()) {
            // Rendering leaves its float scratch (twice the size of the clips) in this thread's
            // heap: give it back to the system once the queue is done.
            lock.unlock();
            malloc_trim(0);
            lock.lock();
        }
#endif
    }
}

}  // namespace rw
