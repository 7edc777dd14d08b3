/*
 * Folds each finished frame into running totals and into the records of the longest frames, then
 * turns them into a JSON summary on request. The recorder notices load requests and scene
 * activations by comparing the scene system's counters with the values it kept from the previous
 * call, so it has to be called once per frame, in order. A request opens a span of frames, the
 * next activation closes it and moves it into a new change record, and later frames still add to
 * the newest change. Writing works on a sorted copy, so the recorded frames keep their order.
 */
#include "platform/app/FrameStats.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/DataValue.h"

namespace rw {
namespace {

DataValue phasesJson(const FramePhaseTimes& p) {
    DataValue o = DataValue::object();
    o.set("input", p.input);
    o.set("physics", p.physics);
    o.set("frame", p.frame);
    o.set("render", p.render);
    o.set("load", p.load);
    return o;
}

// The q-th quantile (0–1) of sorted values, nearest rank.
double quantile(const std::vector<float>& sorted, double q) {
    if (sorted.empty()) return 0;
    // With 10 values and q = 0.95 the rank is ceil(9.5) = 10, so the last value is returned. The
    // lower clamp matters for q = 0, whose rank 0 would otherwise wrap around when 1 is
    // subtracted.
    size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

// Keeps three decimals: 16.66667 becomes 16.667.
double rounded(double ms) {
    return std::round(ms * 1000.0) / 1000.0;
}

}  // namespace

void FrameStats::Longest::offer(double wallMs, size_t index, const FramePhaseTimes& p) {
    // A tie keeps the earlier frame, and since `ms` starts at 0 a frame of 0 ms is not taken.
    if (wallMs <= ms) return;
    ms = wallMs;
    frame = index;
    phases = p;
}

FrameStats::FrameStats() {
    // Room for 16384 frames, about four and a half minutes at 60 fps, so that growing the list
    // does not disturb the measured frames before then.
    m_frames.reserve(1 << 14);
}

void FrameStats::record(double wallMs, const Engine& engine) {
    size_t index = m_frames.size();
    m_frames.push_back(static_cast<float>(wallMs));
    const std::string& scene = engine.scenes().activeSceneName();
    int loads = engine.scenes().loadCount();
    const FramePhaseTimes& phases = engine.lastFramePhases();
    m_phaseSums.input += phases.input;
    m_phaseSums.physics += phases.physics;
    m_phaseSums.frame += phases.frame;
    m_phaseSums.render += phases.render;
    m_phaseSums.load += phases.load;
    // The maximum starts at -1, so the first frame is taken even if it measured 0 ms.
    if (wallMs > m_maxMs) {
        m_maxMs = wallMs;
        m_maxFrame = index;
        m_maxPhases = engine.lastFramePhases();
        m_maxScene = scene;
    }
    // The frame that asks for a load (a press, a script step) opens the way to the next scene.
    int requests = engine.scenes().requestCount();
    // The first call has no earlier count and just sets the baseline. A further request while one
    // is open does not restart the span, which therefore begins at the first request.
    if (m_lastRequestCount >= 0 && requests != m_lastRequestCount && !m_requestOpen) {
        m_requestOpen = true;
        m_requestFrame = index;
        m_sinceRequest = {};
    }
    if (m_requestOpen) m_sinceRequest.offer(wallMs, index, phases);
    // A scene activates at the end of a frame: that frame and the next ones belong to the change.
    if (m_lastLoadCount >= 0 && loads != m_lastLoadCount) {
        // Without an open request the span starts empty at this frame. If request and activation
        // fall in the same frame, the block above has already opened the span and offered this
        // frame to it.
        Change c;
        c.from = m_lastScene;
        c.to = scene;
        c.frame = index;
        c.requestFrame = m_requestOpen ? m_requestFrame : index;
        c.untilFirstFrame = m_requestOpen ? m_sinceRequest : Longest{};
        m_requestOpen = false;
        m_changes.push_back(std::move(c));
    }
    if (!m_changes.empty()) {
        Change& c = m_changes.back();
        // A scene activated in frame 100 collects frames 100 to 130, unless another change is
        // added first: just the newest one is updated.
        if (index <= c.frame + kFramesAfterChange && wallMs > c.longestMs) {
            c.longestMs = wallMs;
            c.longestFrame = index;
            c.longestPhases = engine.lastFramePhases();
        }
        // The activating frame and the first one that draws the new scene.
        if (index <= c.frame + 1) c.untilFirstFrame.offer(wallMs, index, phases);
    }
    // Stored last, because the comparisons above need the previous frame's values.
    m_lastRequestCount = requests;
    m_lastLoadCount = loads;
    m_lastScene = scene;
}

std::string FrameStats::toJson() const {
    std::vector<float> sorted = m_frames;
    std::sort(sorted.begin(), sorted.end());
    double total = 0;
    for (float f : m_frames) total += f;
    DataValue out = DataValue::object();
    out.set("frames", static_cast<int64_t>(m_frames.size()));
    out.set("seconds", rounded(total / 1000.0));
    // The total is in milliseconds: 120 frames in 2000 ms give 60.
    out.set("meanFps", total > 0 ? rounded(1000.0 * static_cast<double>(m_frames.size()) / total) : 0.0);
    DataValue ms = DataValue::object();
    ms.set("p50", rounded(quantile(sorted, 0.50)));
    ms.set("p95", rounded(quantile(sorted, 0.95)));
    ms.set("p99", rounded(quantile(sorted, 0.99)));
    ms.set("max", rounded(sorted.empty() ? 0.0 : sorted.back()));
    out.set("frameMs", std::move(ms));
    // At least 1, so that a run without frames gives zero means instead of dividing by zero.
    double n = std::max<double>(1, static_cast<double>(m_frames.size()));
    FramePhaseTimes mean{m_phaseSums.input / n, m_phaseSums.physics / n, m_phaseSums.frame / n,
                         m_phaseSums.render / n, m_phaseSums.load / n};
    out.set("meanPhasesMs", phasesJson(mean));
    DataValue longest = DataValue::object();
    longest.set("frame", static_cast<int64_t>(m_maxFrame));
    longest.set("ms", rounded(std::max(0.0, m_maxMs)));
    longest.set("scene", m_maxScene);
    longest.set("phasesMs", phasesJson(m_maxPhases));
    out.set("longestFrame", std::move(longest));
    DataValue changes = DataValue::array();
    for (const Change& c : m_changes) {
        DataValue o = DataValue::object();
        o.set("from", c.from);
        o.set("to", c.to);
        o.set("frame", static_cast<int64_t>(c.frame));
        o.set("longestMs", rounded(c.longestMs));
        o.set("longestFrame", static_cast<int64_t>(c.longestFrame));
        o.set("phasesMs", phasesJson(c.longestPhases));
        o.set("requestFrame", static_cast<int64_t>(c.requestFrame));
        DataValue until = DataValue::object();
        until.set("ms", rounded(c.untilFirstFrame.ms));
        until.set("frame", static_cast<int64_t>(c.untilFirstFrame.frame));
        until.set("phasesMs", phasesJson(c.untilFirstFrame.phases));
        o.set("untilFirstFrame", std::move(until));
        changes.push(std::move(o));
    }
    out.set("sceneChanges", std::move(changes));
    ResidentMemory mem = residentMemory();
    out.set("residentMb", rounded(mem.currentMb));
    out.set("peakResidentMb", rounded(mem.peakMb));
    // When the loop ended, for measuring how long leaving the game takes.
    auto epoch = std::chrono::system_clock::now().time_since_epoch();
    out.set("loopEndEpochMs", std::chrono::duration<double, std::milli>(epoch).count());
    return out.toJson(2);
}

bool FrameStats::write(const std::string& path, std::string& error) const {
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        error = "cannot write the frame statistics to " + path;
        return false;
    }
    out << toJson() << "\n";
    if (!out) {
        error = "cannot write the frame statistics to " + path;
        return false;
    }
    return true;
}

ResidentMemory residentMemory() {
    ResidentMemory m;
    std::ifstream in("/proc/self/status");
    std::string line;
    // Takes the number after the colon, given in kilobytes: 204800 becomes 200.
    auto mb = [](const std::string& l) {
        std::istringstream s(l.substr(l.find(':') + 1));
        double kb = 0;
        s >> kb;
        return kb / 1024.0;
    };
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0) m.currentMb = mb(line);
        if (line.rfind("VmHWM:", 0) == 0) m.peakMb = mb(line);
    }
    return m;
}

}  // namespace rw
