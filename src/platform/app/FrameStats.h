#pragma once
// The --frame-stats measurement: every frame's wall time and, at exit, a JSON summary — frames,
// mean fps, p50/p95/p99/max frame time, the mean time of each phase, the longest frame's phase breakdown and
// each scene change with the longest frame around it (the 30 frames after it, and the frames from the
// one that asked for the load to the first one that shows the new scene). A tool for people measuring;
// nothing in the game reads it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace rw {

class FrameStats {
public:
    /// Frames after a scene activates that still count toward that change (the first draws of a
    /// scene upload its meshes and textures).
    static constexpr int kFramesAfterChange = 30;

    FrameStats();
    /// Records a finished frame of `wallMs` (start of this frame to start of the next) whose
    /// phases the engine measured.
    void record(double wallMs, const Engine& engine);
    /// The summary as JSON text.
    std::string toJson() const;
    /// Writes the summary; false with the reason in `error`.
    bool write(const std::string& path, std::string& error) const;

    size_t frames() const { return m_frames.size(); }

private:
    /// The longest of some frames, with its phases.
    struct Longest {
        double ms = 0;
        size_t frame = 0;
        FramePhaseTimes phases;
        void offer(double wallMs, size_t index, const FramePhaseTimes& p);
    };
    struct Change {
        std::string from, to;
        size_t frame = 0;  // index of the frame that activated `to`
        double longestMs = 0;
        size_t longestFrame = 0;
        FramePhaseTimes longestPhases;
        size_t requestFrame = 0;  // the frame that asked for the load
        Longest untilFirstFrame;  // from the request to the first frame that shows `to`
    };
    std::vector<float> m_frames;
    FramePhaseTimes m_phaseSums;
    double m_maxMs = -1;
    size_t m_maxFrame = 0;
    FramePhaseTimes m_maxPhases;
    std::string m_maxScene;
    std::vector<Change> m_changes;
    int m_lastLoadCount = -1;
    int m_lastRequestCount = -1;
    bool m_requestOpen = false;  // a load was asked for and has not activated yet
    size_t m_requestFrame = 0;
    Longest m_sinceRequest;
    std::string m_lastScene;
};

/// Resident memory of this process in megabytes (now and the peak), from /proc/self/status;
/// zero where that file does not exist.
struct ResidentMemory {
    double currentMb = 0;
    double peakMb = 0;
};
ResidentMemory residentMemory();

}  // namespace rw
