/*
 * Reads a text script of timed actions and plays it against the running engine. Parsing splits
 * each line into tokens, checks it against the registered types and the known key names, and
 * collects the errors of all bad lines, so the types must be registered before a script is parsed.
 * The player takes the parsed lines at its start and, in each input phase, runs those that have
 * become due: it injects touches and keys, calls operations, sets record fields or compares the
 * game's state with an expected value. The first line that fails stops the script, asks the engine
 * to quit and decides the exit code.
 */
#include "platform/app/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace rw {
namespace {

// `quoted` is kept because quoting changes the meaning: a quoted value stays a string, and a
// quoted word is refused as the line's opening keyword or as a comparison sign.
struct Token {
    std::string text;
    bool quoted = false;
};

// Splits a line into words and "quoted strings" (with \" \\ \n escapes), dropping a # comment.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error,
              std::string& withoutComment) {
    out.clear();
    size_t i = 0;
    size_t end = line.size();
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Reached between words, so a # inside a quoted string is ordinary text. A # directly
        // after an unquoted word ends that word too: `a#b` gives the word `a` and a comment.
        if (c == '#') {
            end = i;
            break;
        }
        Token t;
        if (c == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // \n becomes a line break; after a backslash, other characters stand for
                // themselves, which covers \" and \\. An escaped quote therefore does not close
                // the string.
                if (d == '\\' && i < line.size()) {
                    char e = line[i++];
                    t.text += e == 'n' ? '\n' : e;
                    continue;
                }
                t.text += d;
            }
            if (!closed) {
                error = "a string is not closed (missing \")";
                return false;
            }
        } else {
            // A quote opens a string at the start of a word only; inside a word it is an ordinary
            // character.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
                t.text += line[i++];
        }
        out.push_back(std::move(t));
    }
    // Kept as the line's source text, without the comment and the blanks before it.
    withoutComment = std::string(line.substr(0, end));
    while (!withoutComment.empty() &&
           (withoutComment.back() == ' ' || withoutComment.back() == '\t' || withoutComment.back() == '\r'))
        withoutComment.pop_back();
    return true;
}

// The whole text has to be a number: `1.5x` is refused because strtod stops at the x, and
// infinities and NaN are refused as well.
bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* endp = nullptr;
    out = std::strtod(s.c_str(), &endp);
    return endp && *endp == '\0' && std::isfinite(out);
}

// Decimal whole numbers only; `1.5` fails because reading stops at the point.
bool parseInt(const std::string& s, int64_t& out) {
    if (s.empty()) return false;
    char* endp = nullptr;
    out = std::strtoll(s.c_str(), &endp, 10);
    return endp && *endp == '\0';
}

// Reads one value starting at tokens[i] (a JSON array or object may span several words).
bool readValue(const std::vector<Token>& t, size_t& i, DataValue& out, std::string& error) {
    if (i >= t.size()) {
        error = "a value is missing";
        return false;
    }
    // "5" in quotes stays the text 5, while a bare 5 goes through parseLoose below. In each
    // successful case `i` ends up just past the last token used, which the callers rely on to find
    // what follows.
    if (t[i].quoted) {
        out = DataValue(t[i].text);
        ++i;
        return true;
    }
    std::string text = t[i].text;
    if (!text.empty() && (text[0] == '[' || text[0] == '{')) {
        int depth = 0;
        std::string joined;
        // Words are joined until the brackets balance: `[1, 2, 3]` arrives as three words with
        // depths 1, 1 and 0. Both bracket kinds share one counter, since this merely finds the end
        // of the value; parseJson judges whether it is well formed. Brackets left open take the
        // rest of the line.
        while (i < t.size()) {
            joined += (joined.empty() ? "" : " ") + t[i].text;
            for (char c : t[i].text) depth += (c == '[' || c == '{') ? 1 : (c == ']' || c == '}') ? -1 : 0;
            ++i;
            if (depth <= 0) break;
        }
        std::string err;
        if (!DataValue::parseJson(joined, out, err)) {
            error = "bad value " + joined + ": " + err;
            return false;
        }
        return true;
    }
    out = DataValue::parseLoose(text);
    ++i;
    return true;
}

// Reads OP VALUE, and for ~ a tolerance as well, as in `~ 0.5 0.01`. On success `i` stands behind
// the last word used, so the caller can check for leftovers.
bool readCompare(const std::vector<Token>& t, size_t& i, ScriptLine& line, std::string& error) {
    if (i >= t.size() || t[i].quoted) {
        error = "a comparison (==, !=, <, <=, >, >= or ~) is missing";
        return false;
    }
    const std::string& op = t[i].text;
    if (op == "==")
        line.compare = ScriptCompare::Equal;
    else if (op == "!=")
        line.compare = ScriptCompare::NotEqual;
    else if (op == "<")
        line.compare = ScriptCompare::Less;
    else if (op == "<=")
        line.compare = ScriptCompare::LessEqual;
    else if (op == ">")
        line.compare = ScriptCompare::Greater;
    else if (op == ">=")
        line.compare = ScriptCompare::GreaterEqual;
    else if (op == "~")
        line.compare = ScriptCompare::Near;
    else {
        error = "unknown comparison \"" + op + "\" (==, !=, <, <=, >, >= or ~ VALUE TOLERANCE)";
        return false;
    }
    ++i;
    if (!readValue(t, i, line.value, error)) return false;
    line.hasValue = true;
    if (line.compare == ScriptCompare::Near) {
        // The elements of a list are not looked at here; a list holding something other than
        // numbers fails later, in compareScriptValues.
        if (!line.value.isNumber() && !line.value.isArray()) {
            error = "~ needs a number (or a list of numbers)";
            return false;
        }
        double tol = 0;
        if (i >= t.size() || !parseNumber(t[i].text, tol) || tol < 0) {
            error = "~ VALUE needs a tolerance (a number of 0 or more)";
            return false;
        }
        line.tolerance = tol;
        ++i;
    }
    return true;
}

// "Type.member" with a registered type; false (and no error) when the text is not of that form.
bool splitMember(const std::string& s, std::string& type, std::string& member) {
    // Checks the shape alone and leaves the registry lookup to the callers. The split is at the
    // first dot, so `A.b.c` gives type `A` and member `b.c`; a text with nothing before or after
    // the dot is refused.
    size_t dot = s.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 >= s.size()) return false;
    type = s.substr(0, dot);
    member = s.substr(dot + 1);
    return true;
}

// Tells an optional leading object path from the `Type.member` word that may stand in its place.
// The member is not looked up, so a misspelt one is still recognised as belonging to its type and
// the caller can name it in the error.
bool isRegisteredComponentMember(const std::string& s) {
    std::string type, member;
    if (!splitMember(s, type, member)) return false;
    const TypeInfo* t = Registry::find(type);
    return t && !t->isRecord;
}

std::string describe(const DataValue& v) {
    return v.isNull() ? "null" : v.toJson();
}

// Object references in data are paths; records and scripts hold none, so they resolve to nothing.
class NoObjects : public FieldContext {
public:
    // Assigns nothing at once instead of looking for the object, and drops whatever `assign`
    // returns.
    void resolveObject(const std::string&, std::function<std::string(GameObject*)> assign) override {
        assign(nullptr);
    }
};

// Expects at least one token, which parse makes sure of. `i` walks the tokens from left to right,
// and the accepted actions end in finish(). On false `error` holds the reason and `line` may be
// half filled, so the caller must drop it.
bool parseLine(const std::vector<Token>& t, ScriptLine& line, std::string& error) {
    size_t i = 0;
    const std::string& when = t[0].text;
    if (t[0].quoted || (when != "at" && when != "frame")) {
        error = "a line starts with \"at SECONDS\" or \"frame N\"";
        return false;
    }
    // From here on the time and the action are known to exist, so t[1] and t[2] can be read
    // without further checks.
    if (t.size() < 3) {
        error = "\"" + when + "\" needs a time and an action";
        return false;
    }
    if (when == "at") {
        double s = 0;
        if (!parseNumber(t[1].text, s) || s < 0) {
            error = "\"at\" needs a time in seconds (0 or more), found \"" + t[1].text + "\"";
            return false;
        }
        line.time = s;
    } else {
        int64_t n = 0;
        if (!parseInt(t[1].text, n) || n < 0) {
            error = "\"frame\" needs a frame number (0 or more), found \"" + t[1].text + "\"";
            return false;
        }
        // Decides which of `frame` and `time` the player compares when it looks for due lines.
        line.byFrame = true;
        line.frame = static_cast<uint64_t>(n);
    }
    i = 2;
    const std::string& action = t[i++].text;
    // Makes sure that `count` more tokens are there before a branch reads them by index.
    auto need = [&](size_t count, const char* what) {
        if (t.size() - i < count) {
            error = std::string(what);
            return false;
        }
        return true;
    };
    // Leftover words are an error, so that a mistyped or surplus argument does not go unnoticed.
    auto finish = [&]() {
        if (i < t.size()) {
            error = "unexpected \"" + t[i].text + "\" at the end of the line";
            return false;
        }
        return true;
    };

    if (action == "tap") {
        if (!need(1, "tap needs the path of an object")) return false;
        line.kind = ScriptLine::Kind::Tap;
        line.path = t[i++].text;
        return finish();
    }
    if (action == "touch") {
        if (!need(2, "touch needs down, move, up or cancel and a finger id")) return false;
        const std::string& what = t[i++].text;
        int64_t id = 0;
        if (!parseInt(t[i].text, id) || id < 0 || id > 63) {
            error = "a finger id is a whole number 0 … 63, found \"" + t[i].text + "\"";
            return false;
        }
        ++i;
        line.finger = static_cast<int>(id);
        if (what == "down")
            line.kind = ScriptLine::Kind::TouchDown;
        else if (what == "move")
            line.kind = ScriptLine::Kind::TouchMove;
        else if (what == "up")
            line.kind = ScriptLine::Kind::TouchUp;
        else if (what == "cancel")
            line.kind = ScriptLine::Kind::TouchCancel;
        else {
            error = "touch " + what + ": use touch down, move, up or cancel";
            return false;
        }
        // Down and move must say where. Up and cancel may leave the position out, in which case
        // the player uses the place where the finger was last sent.
        bool needsXY = line.kind == ScriptLine::Kind::TouchDown || line.kind == ScriptLine::Kind::TouchMove;
        if (i < t.size() || needsXY) {
            double x = 0, y = 0;
            // The count is tested first, since t[i + 1] may not exist.
            if (t.size() - i < 2 || !parseNumber(t[i].text, x) || !parseNumber(t[i + 1].text, y)) {
                error = "touch " + what + " needs x and y in pixels";
                return false;
            }
            i += 2;
            line.position = {static_cast<float>(x), static_cast<float>(y)};
            line.hasPosition = true;
        }
        return finish();
    }
    if (action == "key") {
        if (!need(2, "key needs down or up and a key name")) return false;
        const std::string& what = t[i++].text;
        if (what != "down" && what != "up") {
            error = "key " + what + ": use key down NAME or key up NAME";
            return false;
        }
        line.kind = what == "down" ? ScriptLine::Kind::KeyDown : ScriptLine::Kind::KeyUp;
        line.name = t[i++].text;
        // Checked while parsing, so a misspelt key is reported before the run and not when its
        // time comes.
        if (!InputSystem::isKeyName(line.name)) {
            error = "unknown key \"" + line.name + "\"";
            return false;
        }
        return finish();
    }
    if (action == "call") {
        if (!need(1, "call needs Type.Operation (or PATH Type.Operation)")) return false;
        line.kind = ScriptLine::Kind::Call;
        // The path is optional. In `call Door.Open`, with Door a registered component, the word is
        // the operation; in `call Root/Door Door.Open` the first word is none, so it is taken as
        // the path. A lone word is never taken as a path, and falls through to the error messages
        // below.
        if (!isRegisteredComponentMember(t[i].text) && i + 1 < t.size()) line.path = t[i++].text;
        std::string type, op;
        if (!splitMember(t[i].text, type, op)) {
            error = "call needs Type.Operation, found \"" + t[i].text + "\"";
            return false;
        }
        ++i;
        // The line keeps pointers to the type and its operation, so the registered types have to
        // stay in place until the script has run.
        line.type = Registry::find(type);
        if (!line.type || line.type->isRecord) {
            error = "unknown component type \"" + type + "\"";
            return false;
        }
        line.op = line.type->findOp(op);
        if (!line.op) {
            error = type + " has no operation \"" + op + "\"";
            return false;
        }
        if (i < t.size()) {
            if (line.op->arg == ArgKind::None) {
                error = type + "." + op + " takes no argument";
                return false;
            }
            if (!readValue(t, i, line.value, error)) return false;
            line.hasValue = true;
            // The conversion is tried here just to report a bad argument early; its result is
            // thrown away and doCall converts again. An object argument need only be a string now,
            // because its path is looked up when the call is made and the object may not exist
            // yet.
            OpArg probe;
            if (line.op->arg == ArgKind::Object ? !line.value.isString()
                                                : !argFromData(line.value, line.op->arg, probe)) {
                error = type + "." + op + " takes " + argKindName(line.op->arg) + ", found " +
                        describe(line.value);
                return false;
            }
        } else if (line.op->arg != ArgKind::None) {
            error = type + "." + op + " needs an argument (" + argKindName(line.op->arg) + ")";
            return false;
        }
        return finish();
    }
    if (action == "set") {
        if (!need(3, "set static Record.field VALUE")) return false;
        if (t[i].text != "static") {
            error = "set " + t[i].text + ": only \"set static Record.field VALUE\" exists";
            return false;
        }
        ++i;
        std::string rec, fieldName;
        if (!splitMember(t[i].text, rec, fieldName)) {
            error = "set static needs Record.field, found \"" + t[i].text + "\"";
            return false;
        }
        ++i;
        line.kind = ScriptLine::Kind::SetStatic;
        line.type = Registry::find(rec);
        // Component types are refused: this action works without an instance, and execute passes a
        // null one to the field. Whether the value suits the field is found out there as well,
        // when the line runs.
        if (!line.type || !line.type->isRecord) {
            error = "unknown record \"" + rec + "\"";
            return false;
        }
        line.field = line.type->findField(fieldName);
        if (!line.field) {
            error = rec + " has no field \"" + fieldName + "\"";
            return false;
        }
        if (!readValue(t, i, line.value, error)) return false;
        line.hasValue = true;
        return finish();
    }
    if (action == "screenshot") {
        if (!need(1, "screenshot needs a file name")) return false;
        line.kind = ScriptLine::Kind::Screenshot;
        line.name = t[i++].text;
        return finish();
    }
    if (action == "quit") {
        line.kind = ScriptLine::Kind::Quit;
        return finish();
    }
    if (action == "expect") {
        if (!need(1, "expect needs what to check (scene, store, active, text, field, static or log)"))
            return false;
        const std::string what = t[i++].text;
        // Gives each check its own message when nothing follows it. After this loop the known
        // checks have at least one more token, which the branches below read directly; an unknown
        // word passes through to the error at the end.
        static const char* const needs[][2] = {{"scene", "expect scene needs a scene name"},
                                               {"log", "expect log needs the text to look for"},
                                               {"store", "expect store needs KEY OP VALUE"},
                                               {"active", "expect active needs PATH == true or false"},
                                               {"text", "expect text needs PATH OP \"TEXT\""},
                                               {"field", "expect field needs [PATH] Type.field OP VALUE"},
                                               {"static", "expect static needs Record.field OP VALUE"}};
        for (const auto& n : needs)
            if (what == n[0] && !need(1, n[1])) return false;
        if (what == "scene") {
            line.kind = ScriptLine::Kind::ExpectScene;
            line.name = t[i++].text;
            return finish();
        }
        if (what == "log") {
            line.kind = ScriptLine::Kind::ExpectLog;
            line.name = t[i++].text;
            return finish();
        }
        if (what == "store") {
            line.kind = ScriptLine::Kind::ExpectStore;
            line.name = t[i++].text;
            if (!readCompare(t, i, line, error)) return false;
            return finish();
        }
        if (what == "active" || what == "text") {
            line.kind = what == "active" ? ScriptLine::Kind::ExpectActive : ScriptLine::Kind::ExpectText;
            line.path = t[i++].text;
            if (!readCompare(t, i, line, error)) return false;
            // Order and tolerance are refused here, which also means that the last word read is
            // the value and not a tolerance.
            if (line.compare != ScriptCompare::Equal && line.compare != ScriptCompare::NotEqual) {
                error = "expect " + what + " compares with == or !=";
                return false;
            }
            if (what == "active" && !line.value.isBool()) {
                error = "expect active compares with true or false";
                return false;
            }
            // An unquoted value may have been read as something other than a string. For `expect
            // text Hud/Score == 12` the word itself is put back, "12", because a label's text is
            // compared as a string. `i` already stands past the value, hence i - 1.
            if (what == "text" && !line.value.isString()) line.value = DataValue(t[i - 1].text);
            return finish();
        }
        if (what == "field" || what == "static") {
            line.kind = what == "field" ? ScriptLine::Kind::ExpectField : ScriptLine::Kind::ExpectStatic;
            // The path is optional by the same rule as for `call`; `static` has none, as a record
            // is not attached to an object.
            if (what == "field" && !isRegisteredComponentMember(t[i].text) && i + 1 < t.size())
                line.path = t[i++].text;
            std::string type, fieldName;
            if (i >= t.size() || !splitMember(t[i].text, type, fieldName)) {
                error = "expect " + what + " needs Type.field";
                return false;
            }
            ++i;
            line.type = Registry::find(type);
            bool record = what == "static";
            // `static` accepts records and `field` accepts components; a type of the other sort is
            // reported as unknown.
            if (!line.type || line.type->isRecord != record) {
                error =
                    std::string("unknown ") + (record ? "record" : "component type") + " \"" + type + "\"";
                return false;
            }
            line.field = line.type->findField(fieldName);
            if (!line.field) {
                error = type + " has no field \"" + fieldName + "\"";
                return false;
            }
            if (!readCompare(t, i, line, error)) return false;
            return finish();
        }
        error = "expect " + what + ": use scene, store, active, text, field, static or log";
        return false;
    }
    error = "unknown action \"" + action + "\"";
    return false;
}

// Turns a number or a list of numbers into a plain vector, so that both can be compared by one
// routine. A number and a list of one look alike afterwards, which is why the caller also compares
// isArray(). An empty list succeeds with no values; one element that is not a number makes the
// whole list fail.
bool numbers(const DataValue& v, std::vector<double>& out) {
    out.clear();
    if (v.isNumber()) {
        out.push_back(v.asFloat());
        return true;
    }
    if (!v.isArray()) return false;
    for (const DataValue& e : v.items()) {
        if (!e.isNumber()) return false;
        out.push_back(e.asFloat());
    }
    return true;
}

// Used for strings, which are ordered character by character: "10" comes before "9". A tolerance
// has no meaning here, so ~ is false.
template <class T>
bool ordered(const T& a, ScriptCompare op, const T& b) {
    switch (op) {
        case ScriptCompare::Equal:
            return a == b;
        case ScriptCompare::NotEqual:
            return !(a == b);
        case ScriptCompare::Less:
            return a < b;
        case ScriptCompare::LessEqual:
            return a <= b;
        case ScriptCompare::Greater:
            return a > b;
        case ScriptCompare::GreaterEqual:
            return a >= b;
        case ScriptCompare::Near:
            return false;
    }
    return false;
}

}  // namespace

// Gives the same signs that readCompare accepts, so a failure message repeats the comparison as
// the script spells it.
const char* scriptCompareText(ScriptCompare op) {
    switch (op) {
        case ScriptCompare::Equal:
            return "==";
        case ScriptCompare::NotEqual:
            return "!=";
        case ScriptCompare::Less:
            return "<";
        case ScriptCompare::LessEqual:
            return "<=";
        case ScriptCompare::Greater:
            return ">";
        case ScriptCompare::GreaterEqual:
            return ">=";
        case ScriptCompare::Near:
            return "~";
    }
    return "?";
}

// Tries the kinds in a fixed order: enumeration names, numbers and lists of numbers, booleans,
// strings, null. The first that fits both sides decides, and an operator without meaning for that
// kind gives false. `field` is needed just for enumerations and may be null.
bool compareScriptValues(const DataValue& found, ScriptCompare op, const DataValue& expectedIn,
                         double tolerance, const FieldInfo* field) {
    DataValue expected = expectedIn;
    DataValue have = found;
    // Enumerations: by name, or by index when the script gives a number.
    if (field && !field->enumNames.empty() && have.isString() && expected.isInt()) {
        // With the names Idle and Run, a found "Run" becomes 1, so that `== 1` holds. A script
        // that gives the name skips this and compares as strings.
        for (size_t k = 0; k < field->enumNames.size(); ++k)
            if (field->enumNames[k] == have.asString()) have = DataValue(static_cast<int>(k));
    }
    std::vector<double> a, b;
    if (numbers(have, a) && numbers(expected, b) && (have.isArray() == expected.isArray())) {
        // Lists of different lengths are unequal, whatever the tolerance.
        if (a.size() != b.size()) return op == ScriptCompare::NotEqual;
        if (op == ScriptCompare::Near) {
            // Each element has to be within the tolerance by itself: against 1 with a tolerance of
            // 0.5, 1.5 passes and 1.75 does not. The small extra leaves room for rounding in the
            // subtraction.
            for (size_t k = 0; k < a.size(); ++k)
                if (std::fabs(a[k] - b[k]) > tolerance + 1e-9) return false;
            return true;
        }
        if (a.size() == 1) {
            // Floats in the game are single precision: equal within a few units in the last place.
            double x = a[0], y = b[0];
            // The margin is one millionth up to a size of 1 and grows with the value beyond that:
            // at 1000 it is 0.001.
            double eps = 1e-6 * std::max({1.0, std::fabs(x), std::fabs(y)});
            bool eq = std::fabs(x - y) <= eps;
            switch (op) {
                case ScriptCompare::Equal:
                    return eq;
                case ScriptCompare::NotEqual:
                    return !eq;
                case ScriptCompare::Less:
                    // Values that count as equal are neither less nor greater, so exactly one of
                    // <, == and > holds for a pair.
                    return x < y && !eq;
                case ScriptCompare::LessEqual:
                    return x < y || eq;
                case ScriptCompare::Greater:
                    return x > y && !eq;
                case ScriptCompare::GreaterEqual:
                    return x > y || eq;
                case ScriptCompare::Near:
                    break;
            }
            return false;
        }
        // Lists of two or more numbers, or two empty ones, which are equal. They have no order, so
        // <, <=, > and >= are false.
        bool eq = true;
        for (size_t k = 0; k < a.size(); ++k)
            eq = eq && std::fabs(a[k] - b[k]) <= 1e-6 * std::max({1.0, std::fabs(a[k]), std::fabs(b[k])});
        if (op == ScriptCompare::Equal) return eq;
        if (op == ScriptCompare::NotEqual) return !eq;
        return false;
    }
    // What is left is not a pair of numeric values, and ~ has no meaning for it.
    if (op == ScriptCompare::Near) return false;
    if (have.isBool() && expected.isBool()) {
        if (op == ScriptCompare::Equal) return have.asBool() == expected.asBool();
        if (op == ScriptCompare::NotEqual) return have.asBool() != expected.asBool();
        return false;
    }
    if (have.isString() && expected.isString()) return ordered(have.asString(), op, expected.asString());
    // The word null in a script may arrive as a string, so it is accepted as null too. A found
    // string never gets this far with it: the line above has already compared the two as text.
    if (have.isNull() || expected.isNull() || (expected.isString() && expected.asString() == "null")) {
        bool bothNull =
            have.isNull() && (expected.isNull() || (expected.isString() && expected.asString() == "null"));
        if (op == ScriptCompare::Equal) return bothNull;
        if (op == ScriptCompare::NotEqual) return !bothNull;
        return false;
    }
    // Different kinds (a number against a string …): only "not equal" holds.
    return op == ScriptCompare::NotEqual;
}

bool InputScript::parse(std::string_view text, const std::string& sourceName, InputScript& out,
                        std::vector<std::string>& errors) {
    // Whatever `out` held is replaced, while `errors` is added to. The result is whether `errors`
    // is empty at the end, so a list that already has entries makes even a good script return
    // false.
    out = InputScript{};
    out.m_source = sourceName;
    int number = 0;
    size_t start = 0;
    std::vector<Token> tokens;
    // A text that ends with a line break gets one more, empty pass, which adds nothing because it
    // has no tokens. The loop ends at the piece that has no line break after it.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view raw =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        ++number;
        std::string error, withoutComment;
        if (!tokenize(raw, tokens, error, withoutComment)) {
            errors.push_back(sourceName + ":" + std::to_string(number) + ": " + error);
        } else if (!tokens.empty()) {
            ScriptLine line;
            line.lineNumber = number;
            line.source = withoutComment;
            // A bad line is reported and left out, and parsing goes on, so one attempt shows the
            // mistakes of the whole script.
            if (parseLine(tokens, line, error))
                out.m_lines.push_back(std::move(line));
            else
                errors.push_back(sourceName + ":" + std::to_string(number) + ": " + error);
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return errors.empty();
}

bool InputScript::load(const std::string& path, InputScript& out, std::vector<std::string>& errors) {
    // Opened as binary, so carriage returns may remain; tokenize treats them as blanks.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(path + ": cannot read the script");
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), path, out, errors);
}

// ---- the player --------------------------------------------------------------------------------

InputScriptPlayer::InputScriptPlayer(Engine& engine) : EngineSystem(engine) {
    // Made here rather than during a frame: the engine must not gain systems while it walks them.
    InputSystem::of(engine);
    UiSystem::of(engine);
}
InputScriptPlayer::~InputScriptPlayer() = default;

// Resets the progress, the failure and the log state, so a player can be started again with
// another script. The fingers still held are not touched.
void InputScriptPlayer::start(InputScript script) {
    m_script = std::move(script);
    m_done.assign(m_script.lines().size(), false);
    m_run = 0;
    m_failed = false;
    m_failure.clear();
    // The texts to look for are gathered before the run, so a message counts even if it is logged
    // well before its `expect log` line is due. Clearing the capture leaves out what was logged
    // before the start.
    m_logNeedles.clear();
    for (const ScriptLine& l : m_script.lines())
        if (l.kind == ScriptLine::Kind::ExpectLog) m_logNeedles.push_back(l.name);
    m_logSeen.assign(m_logNeedles.size(), false);
    m_capture.clear();
}

bool InputScriptPlayer::finished() const {
    // `m_run` counts the lines begun, including one that failed, so this can be true for a failed
    // script as well; exitCode tells the two apart. An empty script is finished at once.
    return m_run == static_cast<int>(m_script.lines().size());
}

int InputScriptPlayer::exitCode() const {
    // Any failed line gives 3, including a tap, a call or a set that could not be carried out.
    return m_failed ? 3 : 0;
}

// Looks for each text as a part of a log line. Once seen, a text stays seen, so `expect log` asks
// whether it has appeared since the start and not whether it was logged just now.
void InputScriptPlayer::scanLog() {
    // Only the texts the script waits for are remembered, so a long run keeps no log in memory.
    for (const LogLine& l : m_capture.lines())
        for (size_t k = 0; k < m_logNeedles.size(); ++k)
            if (!m_logSeen[k] && l.text.find(m_logNeedles[k]) != std::string::npos) m_logSeen[k] = true;
    m_capture.clear();
}

void InputScriptPlayer::onInputPhase() {
    // Comes before the failure check, so the capture is still emptied each time after the script
    // has stopped, and before the due lines, so that they see the messages captured up to now.
    scanLog();
    if (m_failed) return;
    const double now = engine().time().unscaledTimeExact();
    const uint64_t frame = engine().time().frameCount();
    const auto& lines = m_script.lines();
    m_due.clear();
    for (size_t k = 0; k < lines.size(); ++k) {
        if (m_done[k]) continue;
        const ScriptLine& l = lines[k];
        // The small margin allows for a clock that is built from fractions and lands just short:
        // at 0.9999999999 a line for second 1 still runs.
        if (l.byFrame ? frame >= l.frame : now + 1e-9 >= l.time) m_due.push_back(k);
    }
    // Due lines run by their time (a frame line counts as due now), file order among equals.
    std::stable_sort(m_due.begin(), m_due.end(), [&](size_t a, size_t b) {
        // At time 2.0, the due lines `frame 100`, `at 1.9` and `at 2`, in that file order, run as
        // `at 1.9`, `frame 100`, `at 2`: the frame line counts as 2.0 and the stable sort keeps it
        // ahead of its equal.
        double ta = lines[a].byFrame ? now : lines[a].time, tb = lines[b].byFrame ? now : lines[b].time;
        return ta < tb;
    });
    for (size_t k : m_due) {
        // Marked before it runs, so no line is run twice, whether it succeeds or fails.
        m_done[k] = true;
        ++m_run;
        if (!execute(lines[k])) {
            // The other due lines are dropped, and later phases return early because of
            // `m_failed`.
            engine().requestQuit();
            return;
        }
    }
}

// Returns false in all cases, so a handler can write `return fail(...)` and the player stops. The
// message starts with the script's name and line number.
bool InputScriptPlayer::fail(const ScriptLine& line, const std::string& message) {
    m_failed = true;
    m_failure = m_script.sourceName() + ":" + std::to_string(line.lineNumber) + ": " + message;
    Log::error("script failed: {}", m_failure);
    return false;
}

// The lowest id that neither the input system nor the script itself is using, so a tap does not
// disturb a finger the script holds down at the same time.
int InputScriptPlayer::freeFinger() const {
    InputSystem& in = InputSystem::of(engine());
    for (int id = 0;; ++id)
        if (!in.findTouch(id) && std::none_of(m_heldFingers.begin(), m_heldFingers.end(),
                                              [id](const HeldFinger& h) { return h.id == id; }))
            return id;
}

// Before sending anything, checks that a press at the object's centre would really reach it, and
// fails with the reason if not. An element on a canvas is checked with the UI's hit test, other
// objects with their collider as seen by the main camera. Both routes end in the same pair of
// touches.
bool InputScriptPlayer::doTap(const ScriptLine& line) {
    GameObject* obj = engine().findIncludingInactive(line.path);
    if (!obj) return fail(line, "tap " + line.path + ": no such object");
    if (!obj->activeInHierarchy()) return fail(line, "tap " + line.path + ": the object is inactive");
    UiSystem& ui = UiSystem::of(engine());
    // A hit on something below the object counts as well, such as a label inside a button.
    auto inside = [&](GameObject* o) {
        for (GameObject* p = o; p; p = p->parent())
            if (p == obj) return true;
        return false;
    };
    Vector2 at;
    UiSystem::Hit hit;
    if (auto* rt = dynamic_cast<RectTransform*>(&obj->transform()); rt && rt->canvas()) {
        at = rt->screenCenter();
        if (!ui.hitTest(at, hit)) return fail(line, "tap " + line.path + ": nothing there catches presses");
        if (!inside(hit.object)) return fail(line, "tap " + line.path + ": covered by " + hit.object->path());
    } else {
        Collider* col = obj->getComponent<Collider>();
        if (!col) col = obj->getComponentInChildren<Collider>();
        if (!col)
            return fail(line,
                        "tap " + line.path + ": neither a screen element nor an object with a collider");
        Camera* cam = Camera::main(engine());
        if (!cam) return fail(line, "tap " + line.path + ": no main camera to see it");
        Vector3 mn, mx, centre = col->transform().position();
        // The middle of the bounds is used when there are any, otherwise the transform's position.
        // Corners (0, 0, 0) and (2, 4, 2) give (1, 2, 1).
        if (col->bounds(mn, mx)) centre = (mn + mx) * 0.5f;
        Vector3 s = cam->worldToScreenPoint(centre);
        const Screen& scr = engine().screen();
        // A z of 0 or less means that the point is not in front of the camera, where x and y say
        // nothing useful. Points exactly on the screen's edge are accepted.
        if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > static_cast<float>(scr.width) ||
            s.y > static_cast<float>(scr.height))
            return fail(line, "tap " + line.path + ": not on the screen");
        at = {s.x, s.y};
        // Any screen element that catches presses at this point counts as covering the object.
        if (ui.hitTest(at, hit)) return fail(line, "tap " + line.path + ": covered by " + hit.object->path());
        Collider* under = nullptr;
        Vector3 wp;
        // The middle of the bounds need not lie on the collider, for instance with a ring or an
        // angled shape, so the ray can miss it.
        if (!ui.raycast3D(at, under, wp))
            return fail(line, "tap " + line.path + ": its collider is not under the pointer");
        if (!inside(&under->gameObject()))
            return fail(line, "tap " + line.path + ": covered by " + under->gameObject().path());
    }
    InputSystem& in = InputSystem::of(engine());
    int finger = freeFinger();
    // Both touches use the same finger and place. The finger is lifted right away, so it is not
    // entered among the held ones.
    in.injectTouch(finger, TouchPhase::Began, at);
    in.injectTouch(finger, TouchPhase::Ended, at);  // seen in the next frame
    return true;
}

bool InputScriptPlayer::doCall(const ScriptLine& line) {
    Component* target = nullptr;
    if (line.path.empty()) {
        // Without a path the engine picks a component of the type; with a path, below, the named
        // object is used even if it is inactive.
        target = engine().findComponentOfType(*line.type);
        if (!target)
            return fail(line,
                        "call " + line.type->name + "." + line.op->name + ": no active " + line.type->name);
    } else {
        GameObject* obj = engine().findIncludingInactive(line.path);
        if (!obj) return fail(line, "call: no object at " + line.path);
        target = obj->getComponent(*line.type);
        if (!target) return fail(line, "call: " + line.path + " has no " + line.type->name);
    }
    OpArg arg;
    if (line.op->arg == ArgKind::Object) {
        // The path is resolved now, so the argument can be an object created after the script was
        // read.
        GameObject* o = engine().findIncludingInactive(line.value.asString());
        if (!o) return fail(line, "call: no object at " + line.value.asString());
        arg = o;
    } else if (line.hasValue && !argFromData(line.value, line.op->arg, arg)) {
        return fail(line, "call: bad argument " + describe(line.value));
    }
    const OpInfo* op = line.op;
    // The line succeeds once the call has been made; what the operation did is left to later
    // `expect` lines.
    engine().safeCall(*target, op->name.c_str(), [&] { op->invoke(target, arg); });
    return true;
}

bool InputScriptPlayer::doExpect(const ScriptLine& line) {
    auto mismatch = [&](const std::string& what, const std::string& found) {
        return fail(line, "expected " + what + ", found " + found);
    };
    // Gives for example `== 3`, or `~ 0.5 0.010000`, as to_string prints six decimals. Used in the
    // messages of the checks that carry a comparison.
    std::string expectText =
        std::string(scriptCompareText(line.compare)) + " " + describe(line.value) +
        (line.compare == ScriptCompare::Near ? " " + std::to_string(line.tolerance) : "");
    switch (line.kind) {
        case ScriptLine::Kind::ExpectScene: {
            const std::string& scene = engine().scenes().activeSceneName();
            if (scene != line.name) return mismatch("scene " + line.name, "scene " + scene);
            return true;
        }
        case ScriptLine::Kind::ExpectLog: {
            for (size_t k = 0; k < m_logNeedles.size(); ++k)
                if (m_logNeedles[k] == line.name && m_logSeen[k]) return true;
            return mismatch("a log line containing \"" + line.name + "\"", "none");
        }
        case ScriptLine::Kind::ExpectStore: {
            DataValue found;
            bool present = false;
            // A run without a store is treated like a store that lacks the key.
            if (auto* store = engine().findSystem<SettingsStore>())
                for (auto& [k, v] : store->entries())
                    if (k == line.name) {
                        found = v;
                        present = true;
                    }
            // An absent key takes the kind of the expected value, so `expect store coins == 0`
            // holds before anything was saved. The message still marks it as absent.
            if (!present)
                found =
                    line.value.isString() ? DataValue(std::string()) : DataValue(0);  // absent reads 0 or ""
            if (!compareScriptValues(found, line.compare, line.value, line.tolerance))
                return mismatch("store " + line.name + " " + expectText,
                                describe(found) + (present ? "" : " (absent)"));
            return true;
        }
        case ScriptLine::Kind::ExpectActive: {
            // Inactive objects are found too, otherwise `== false` could not be checked. An object
            // that does not exist fails the line even with `!=`.
            GameObject* obj = engine().findIncludingInactive(line.path);
            if (!obj) return mismatch("active " + line.path + " " + expectText, "no such object");
            DataValue found(obj->activeInHierarchy());
            if (!compareScriptValues(found, line.compare, line.value, 0))
                return mismatch("active " + line.path + " " + expectText, describe(found));
            return true;
        }
        case ScriptLine::Kind::ExpectText: {
            GameObject* obj = engine().findIncludingInactive(line.path);
            if (!obj) return mismatch("text " + line.path + " " + expectText, "no such object");
            Text* t = obj->getComponent<Text>();
            if (!t) return mismatch("text " + line.path + " " + expectText, "an object without a Text");
            DataValue found(t->text);
            if (!compareScriptValues(found, line.compare, line.value, 0))
                return mismatch("text " + line.path + " " + expectText, describe(found));
            return true;
        }
        case ScriptLine::Kind::ExpectField: {
            std::string what = "field " + (line.path.empty() ? "" : line.path + " ") + line.type->name + "." +
                               line.field->name;
            Component* c = nullptr;
            if (line.path.empty()) {
                // The component is chosen as in doCall: any the engine finds without a path, or
                // the one on the named object, active or not.
                c = engine().findComponentOfType(*line.type);
                if (!c) return mismatch(what + " " + expectText, "no active " + line.type->name);
            } else {
                GameObject* obj = engine().findIncludingInactive(line.path);
                if (!obj) return mismatch(what + " " + expectText, "no such object");
                c = obj->getComponent(*line.type);
                if (!c) return mismatch(what + " " + expectText, "no " + line.type->name + " on it");
            }
            DataValue found = line.field->write(c);
            // The field is passed along so that an enumeration can be compared by index as well as
            // by name.
            if (!compareScriptValues(found, line.compare, line.value, line.tolerance, line.field))
                return mismatch(what + " " + expectText, describe(found));
            return true;
        }
        case ScriptLine::Kind::ExpectStatic: {
            // A record's fields belong to no instance, hence the null pointer.
            DataValue found = line.field->write(nullptr);
            if (!compareScriptValues(found, line.compare, line.value, line.tolerance, line.field))
                return mismatch("static " + line.type->name + "." + line.field->name + " " + expectText,
                                describe(found));
            return true;
        }
        default:
            break;
    }
    return true;
}

// Carries out one line. False means that fail() has recorded the reason and the player must stop.
bool InputScriptPlayer::execute(const ScriptLine& line) {
    InputSystem& in = InputSystem::of(engine());
    switch (line.kind) {
        case ScriptLine::Kind::Tap:
            return doTap(line);
        case ScriptLine::Kind::TouchDown:
        case ScriptLine::Kind::TouchMove: {
            in.injectTouch(line.finger,
                           line.kind == ScriptLine::Kind::TouchDown ? TouchPhase::Began : TouchPhase::Moved,
                           line.position);
            auto it = std::find_if(m_heldFingers.begin(), m_heldFingers.end(),
                                   [&](const HeldFinger& h) { return h.id == line.finger; });
            // One entry is kept per finger: a second down on a held finger just updates its place.
            // A move of a finger that is not held is sent but not remembered.
            if (it != m_heldFingers.end())
                it->position = line.position;
            else if (line.kind == ScriptLine::Kind::TouchDown)
                m_heldFingers.push_back({line.finger, line.position});
            return true;
        }
        case ScriptLine::Kind::TouchUp:
        case ScriptLine::Kind::TouchCancel: {
            Vector2 p = line.position;
            auto it = std::find_if(m_heldFingers.begin(), m_heldFingers.end(),
                                   [&](const HeldFinger& h) { return h.id == line.finger; });
            if (!line.hasPosition && it != m_heldFingers.end())
                p = it->position;  // lifted where it was last sent
            in.injectTouch(line.finger,
                           line.kind == ScriptLine::Kind::TouchUp ? TouchPhase::Ended : TouchPhase::Cancelled,
                           p);
            // Erased after its position was copied and sent, since `it` is invalid from here on.
            // The id is then no longer reserved by the script.
            if (it != m_heldFingers.end()) m_heldFingers.erase(it);
            return true;
        }
        case ScriptLine::Kind::KeyDown:
            in.injectKey(line.name, true);
            return true;
        case ScriptLine::Kind::KeyUp:
            in.injectKey(line.name, false);
            return true;
        case ScriptLine::Kind::Call:
            return doCall(line);
        case ScriptLine::Kind::SetStatic: {
            NoObjects ctx;
            // An empty result means that the value was accepted; otherwise it is the reason, which
            // goes into the failure message.
            std::string e = line.field->read(nullptr, line.value, ctx);
            if (!e.empty())
                return fail(line, "set static " + line.type->name + "." + line.field->name + ": " + e);
            return true;
        }
        case ScriptLine::Kind::Screenshot: {
            // Neither a missing renderer nor an unsaved picture fails the script, so the same
            // script can also run headless.
            RenderSystem* rs = engine().findSystem<RenderSystem>();
            if (rs && rs->canDraw()) {
                if (rs->saveScreenshot(line.name)) Log::info("script: screenshot {}", line.name);
            } else {
                Log::info("script: screenshot {} skipped: no renderer (headless run)", line.name);
            }
            return true;
        }
        case ScriptLine::Kind::Quit:
            // A request, not a stop: lines that are due in the same phase and sorted after this
            // one still run.
            engine().requestQuit();
            return true;
        default:
            return doExpect(line);
    }
}

}  // namespace rw
