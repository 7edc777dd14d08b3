#include "platform/app/HeapReturn.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace rw {

void HeapReturn::giveBackFreePages() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void keepBigBlocksOutOfTheHeap() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kBigBlockBytes);
    mallopt(M_TRIM_THRESHOLD, kKeptHeapTopBytes);
#endif
}

HeapReturn::HeapReturn(std::function<void()> giveBack)
    : m_giveBack(giveBack ? std::move(giveBack) : std::function<void()>(giveBackFreePages)) {}

void HeapReturn::afterFrame(int scenesActivated) {
    if (scenesActivated != m_seenActivations) {
        // A newer scene restarts the wait: what matters is the memory after the last change.
        m_seenActivations = scenesActivated;
        m_framesToWait = kFramesAfterActivation - 1;  // this frame is the first of the wait
        return;
    }
    if (m_framesToWait < 0) return;
    if (m_framesToWait-- > 0) return;
    m_giveBack();
    ++m_givenBack;
}

}  // namespace rw
