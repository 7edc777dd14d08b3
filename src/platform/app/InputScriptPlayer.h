#pragma once
// Plays a parsed input script on an engine and checks its expectations.

#include <string>
#include <vector>

#include "platform/app/InputScriptParser.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Log.h"

namespace rw {

/// Compares a found value with an expected one the way scripts do (numbers numerically, enum
/// fields by name or index, vectors by element). Returns true when the comparison holds.
bool compareScriptValues(const DataValue& found, ScriptCompare op, const DataValue& expected,
                         double tolerance, const FieldInfo* field = nullptr);
const char* scriptCompareText(ScriptCompare op);

/// Plays a script on an engine: an engine system that acts at the start of each frame.
class InputScriptPlayer : public EngineSystem {
public:
    explicit InputScriptPlayer(Engine& engine);
    ~InputScriptPlayer() override;

    /// Before the input system, so what a line injects is seen in the same frame.
    SystemOrder order() const override { return SystemOrder::InputScript; }
    void onInputPhase() override;

    void start(InputScript script);
    /// True once every line has run.
    bool finished() const;
    bool failed() const { return m_failed; }
    /// "NAME:LINE: expected …, found …" of the failure ("" while none).
    const std::string& failure() const { return m_failure; }
    /// 0 while nothing failed, 3 after a failure.
    int exitCode() const;
    /// Lines run so far.
    int linesRun() const { return m_run; }

private:
    bool execute(const ScriptLine& line);
    bool fail(const ScriptLine& line, const std::string& message);
    bool doTap(const ScriptLine& line);
    bool doCall(const ScriptLine& line);
    bool doExpect(const ScriptLine& line);
    void scanLog();
    int freeFinger() const;

    InputScript m_script;
    // The lines in the order they fall due — timed lines by time, frame lines by frame, file
    // order among equals — and how far each list has run, so a frame looks only at due lines.
    std::vector<size_t> m_byTime, m_byFrame;
    size_t m_nextTime = 0, m_nextFrame = 0;
    int m_run = 0;
    bool m_failed = false;
    std::string m_failure;
    LogCapture m_capture;
    std::vector<std::string> m_logNeedles;
    std::vector<bool> m_logSeen;
    struct HeldFinger {
        int id;
        Vector2 position;
    };
    std::vector<HeldFinger> m_heldFingers;  ///< fingers the script put down, where it last sent them
    std::vector<size_t> m_due;
};

}  // namespace rw
