// Free memory goes back to the system once, some frames after each scene becomes active.
#include <gtest/gtest.h>

#include "platform/app/HeapReturn.h"

using namespace rw;

namespace {

// Runs `frames` frames with the given count of activated scenes; returns how often memory was given back.
int framesWith(HeapReturn& heap, int& calls, int scenesActivated, int frames) {
    int before = calls;
    for (int i = 0; i < frames; ++i) heap.afterFrame(scenesActivated);
    return calls - before;
}

}  // namespace

TEST(HeapReturn, GivesBackOnceSomeFramesAfterEachSceneBecomesActive) {
    int calls = 0;
    HeapReturn heap([&] { ++calls; });
    const int wait = HeapReturn::kFramesAfterActivation;
    // The first scene: nothing during its first frames, once after them, then never again.
    EXPECT_EQ(framesWith(heap, calls, 1, wait), 0);
    EXPECT_EQ(framesWith(heap, calls, 1, 1), 1);
    EXPECT_EQ(framesWith(heap, calls, 1, 500), 0);
    // The next scene starts the wait again.
    EXPECT_EQ(framesWith(heap, calls, 2, wait), 0);
    EXPECT_EQ(framesWith(heap, calls, 2, 2), 1);
    EXPECT_EQ(heap.givenBack(), 2);
}

TEST(HeapReturn, AQuickSuccessionOfScenesGivesBackOnlyAfterTheLast) {
    int calls = 0;
    HeapReturn heap([&] { ++calls; });
    const int wait = HeapReturn::kFramesAfterActivation;
    // Splash, loading picture and level, each activated before the previous one's wait ran out.
    EXPECT_EQ(framesWith(heap, calls, 1, wait / 2), 0);
    EXPECT_EQ(framesWith(heap, calls, 2, wait / 2), 0);
    EXPECT_EQ(framesWith(heap, calls, 3, wait), 0);
    EXPECT_EQ(framesWith(heap, calls, 3, 1), 1);
    EXPECT_EQ(heap.givenBack(), 1);
}

TEST(HeapReturn, TheDefaultAsksTheCLibraryWithoutHarm) {
    HeapReturn heap;  // glibc's trim where there is one
    for (int i = 0; i <= HeapReturn::kFramesAfterActivation; ++i) heap.afterFrame(1);
    EXPECT_EQ(heap.givenBack(), 1);
}
