#pragma once
// Timed input scripts (--script FILE): taps, touches, keys, operation calls, state changes and
// expectations, one per line, for end-to-end tests and for checking the game from outside. The
// format is described in docs/input-scripts.md.
//
// A script is parsed whole before the run: a malformed line is reported with its line number and
// nothing runs (exit code 2). While the game runs, each line runs at the start of the first frame
// whose unscaled time reaches its time (or at the start of frame N), before the frame's input is
// applied; expectations therefore see the state the earlier frames left. The first failed
// expectation (or impossible tap) prints where it is, what was expected and what was found, and
// ends the run with exit code 3.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/DataValue.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/math/Vector.h"

namespace rw {

enum class ScriptCompare { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Near };

struct ScriptLine {
    enum class Kind {
        Tap,
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        KeyDown,
        KeyUp,
        Call,
        ExpectScene,
        ExpectStore,
        ExpectActive,
        ExpectText,
        ExpectField,
        ExpectStatic,
        ExpectLog,
        SetStatic,
        Screenshot,
        Quit
    };
    int lineNumber = 0;
    std::string source;  ///< the line as written, without its comment
    bool byFrame = false;
    double time = 0;     ///< seconds of unscaled time (at T)
    uint64_t frame = 0;  ///< frame number (frame N)
    Kind kind = Kind::Quit;

    std::string path;  ///< object path (tap, call PATH, expect active/text/field PATH)
    std::string name;  ///< scene, store key, key name, log text, screenshot file
    const TypeInfo* type = nullptr;
    const OpInfo* op = nullptr;
    const FieldInfo* field = nullptr;
    int finger = 0;
    Vector2 position;
    bool hasPosition = false;
    ScriptCompare compare = ScriptCompare::Equal;
    DataValue value;  ///< expected value, value to set, or the call's argument
    bool hasValue = false;
    double tolerance = 0;
};

class InputScript {
public:
    /// Parses a script; false with one "NAME:LINE: message" per bad line in `errors`.
    static bool parse(std::string_view text, const std::string& sourceName, InputScript& out,
                      std::vector<std::string>& errors);
    /// Reads and parses a file.
    static bool load(const std::string& path, InputScript& out, std::vector<std::string>& errors);

    const std::vector<ScriptLine>& lines() const { return m_lines; }
    const std::string& sourceName() const { return m_source; }

private:
    std::vector<ScriptLine> m_lines;
    std::string m_source;
};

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
    std::vector<bool> m_done;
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
