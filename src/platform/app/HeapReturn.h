#pragma once

#include <functional>

namespace rw {

/// Blocks of kBigBlockBytes or more come straight from the system and go back to it when freed.
/// The C library's own rule moves that line up to the largest big block freed so far: once a scene
/// change has freed a frame buffer of a few megabytes, the driver's textures and buffers of a
/// quarter megabyte and up are carved from the heap instead, and each one freed later leaves a
/// hole that the heap keeps. Fixed, a level holds about 5 MB less for the same frames. Fixing it
/// also stops the library raising how much free memory the top of the heap may keep before it is
/// handed back; left at the library's 128 KB, the frames' scratch memory went back and was
/// faulted in again every frame (a night level: 150–300 page faults a frame more, up to a
/// millisecond of system time), so kKeptHeapTopBytes is kept instead. Called once, before any other
/// thread starts; does nothing where the C library has no such settings.
void keepBigBlocksOutOfTheHeap();
inline constexpr int kBigBlockBytes = 256 * 1024;
inline constexpr int kKeptHeapTopBytes = 2 * 1024 * 1024;

// A scene change frees much of what the old scene held, and the first draws of the new one leave
// scratch memory behind; the C library keeps both for reuse. Some frames after each scene becomes
// active, once its first uploads are done, the free pages at the top of the heap and in the
// allocator's arenas are handed back to the system, so that the resident size of a level is what it
// uses rather than the high-water mark of getting there. It costs about a millisecond, once per scene.
class HeapReturn {
public:
    static constexpr int kFramesAfterActivation = 30;

    /// `giveBack` returns free memory to the system; the default is giveBackFreePages().
    explicit HeapReturn(std::function<void()> giveBack = {});

    /// Asks the C library to hand its free pages back (glibc's malloc_trim); does nothing where
    /// there is no such call.
    static void giveBackFreePages();

    /// Called once a frame with the number of scenes activated so far.
    void afterFrame(int scenesActivated);

    int givenBack() const { return m_givenBack; }

private:
    std::function<void()> m_giveBack;
    int m_seenActivations = 0;
    int m_framesToWait = -1;  // -1: nothing to do
    int m_givenBack = 0;
};

}  // namespace rw
