/*
 * Turns a clip's float stream into 16-bit blocks ahead of playback. The worker loop calls fillOne
 * on its feeds in turn, and the playing side collects the blocks with take. A feed's mutex covers
 * the queue, the frame count and the loop flag, but not the rendering, so a slow block never holds
 * up the player. Restarts are matched through an epoch number.
 */
#include "platform/audio/StreamFeeder.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>

#include "platform/audio/SoundSet.h"

namespace rw {

void StreamFeed::restart(bool loop) {
    std::lock_guard lock(m_mutex);
    m_ready.clear();
    m_made = 0;
    m_loop = loop;
    ++m_epoch;
}

void StreamFeed::setLoop(bool loop) {
    std::lock_guard lock(m_mutex);
    m_loop = loop;
}

bool StreamFeed::take(std::vector<int16_t>& out) {
    std::lock_guard lock(m_mutex);
    if (m_ready.empty()) return false;
    out = std::move(m_ready.front());
    m_ready.pop_front();
    return true;
}

size_t StreamFeed::ready() const {
    std::lock_guard lock(m_mutex);
    return m_ready.size();
}

bool StreamFeed::ended() const {
    std::lock_guard lock(m_mutex);
    return !m_loop && atEnd() && m_ready.empty();
}

bool StreamFeed::fillOne() {
    const size_t frames = m_clip->frames();
    size_t made;
    uint64_t epoch;
    bool loop;
    {
        std::lock_guard lock(m_mutex);
        // The zero-length test must come before atEnd, which takes a remainder by the clip's frame
        // count.
        if (m_ready.size() >= kAhead || frames == 0 || (!m_loop && atEnd())) return false;
        made = m_made;
        epoch = m_epoch;
        loop = m_loop;
    }
    if (!m_stream) {
        m_stream = m_clip->openStream();
        m_streamEpoch = epoch;
        if (!m_stream) return false;
#ifdef __GLIBC__
        // Opening went over the whole piece with every note held: give that memory back.
        malloc_trim(0);
#endif
    }
    // A restart only raises the epoch; the rewind waits until here because the stream belongs to
    // the filling thread and is used without the lock.
    if (m_streamEpoch != epoch) {
        m_stream->rewind();
        m_streamEpoch = epoch;
    }
    size_t n = kBlockFrames;
    // Without looping, the block stops at the lap's end: with 20000 frames and 16384 made, n is
    // 3616.
    if (!loop) n = std::min(n, frames - made % frames);
    size_t channels = static_cast<size_t>(m_clip->channels());
    m_scratch.resize(n * channels);
    m_stream->next(m_scratch);
    std::vector<int16_t> block(m_scratch.size());
    for (size_t i = 0; i < block.size(); ++i) block[i] = SoundSet::toPcm16(m_scratch[i]);
    std::lock_guard lock(m_mutex);
    // A restart during rendering makes this block stale, so it is dropped uncounted; the true
    // result still sends the caller round again.
    if (epoch == m_epoch) {
        m_ready.push_back(std::move(block));
        m_made += n;
    }
    return true;
}

StreamFeeder::~StreamFeeder() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
}

void StreamFeeder::add(std::shared_ptr<StreamFeed> feed) {
    {
        std::lock_guard lock(m_mutex);
        m_feeds.push_back(std::move(feed));
        m_woken = true;
        if (!m_worker.joinable()) m_worker = std::thread([this] { run(); });
    }
    m_wake.notify_all();
}

void StreamFeeder::remove(const StreamFeed* feed) {
    std::lock_guard lock(m_mutex);
    m_feeds.erase(std::remove_if(m_feeds.begin(), m_feeds.end(), [&](auto& f) { return f.get() == feed; }),
                  m_feeds.end());
}

void StreamFeeder::wake() {
    {
        std::lock_guard lock(m_mutex);
        m_woken = true;
    }
    m_wake.notify_all();
}

void StreamFeeder::run() {
    std::vector<std::shared_ptr<StreamFeed>> feeds;
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        feeds = m_feeds;
        // Cleared before unlocking, so a wake that arrives during filling makes the wait below
        // return at once.
        m_woken = false;
        lock.unlock();
        // A block for each feed in turn, until every one is full.
        bool made = true;
        while (made) {
            made = false;
            // fillOne stands first so that short-circuiting cannot skip a feed.
            for (auto& f : feeds) made = f->fillOne() || made;
        }
        // Lets go of removed feeds before sleeping.
        feeds.clear();
        lock.lock();
        // The device plays a block in about 0.19 s: looking every 20 ms keeps well ahead.
        m_wake.wait_for(lock, std::chrono::milliseconds(20), [&] { return m_stop || m_woken; });
    }
}

}  // namespace rw
