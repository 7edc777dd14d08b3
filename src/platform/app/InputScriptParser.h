#pragma once
// An input script as parsed: one ScriptLine per line, in file order.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/DataValue.h"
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
        FocusLost,
        FocusGained,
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
    /// The largest script file read (a script is a few hundred lines).
    static constexpr uintmax_t kMaxScriptBytes = 1024 * 1024;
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

/// A value as scripts write it in errors and failures ("null" or JSON).
std::string describeScriptValue(const DataValue& value);

}  // namespace rw
