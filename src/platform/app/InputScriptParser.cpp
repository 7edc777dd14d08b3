// The input-script parser: a line is a time ("at SECONDS" or "frame N") followed by a verb and its
// words; each verb has its own parse function in the table below (the format is described in
// docs/input-scripts.md).
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/app/InputScriptParser.h"
#include "platform/input/InputSystem.h"

namespace rw {
namespace {

// Gives the noun phrase that load() puts after "it is" in its error. load() deals with a missing
// file and a regular file before it calls this, so the default branch covers whatever kinds are
// left.
std::string describeFileType(std::filesystem::file_type type) {
    switch (type) {
        case std::filesystem::file_type::directory:
            return "a directory";
        case std::filesystem::file_type::character:
        case std::filesystem::file_type::block:
            return "a device";
        case std::filesystem::file_type::fifo:
            return "a pipe";
        case std::filesystem::file_type::socket:
            return "a socket";
        default:
            return "not a regular file";
    }
}

// One word of a line. The quotes are stripped from the text, so the flag is the only trace of
// them.
struct Token {
    std::string text;
    // Lets later steps tell "5" from 5: readValue() keeps quoted text as a string without
    // interpreting it, and a quoted time word or comparison sign is refused.
    bool quoted = false;
};

// Splits a line into words and "quoted strings" (with \" \\ \n escapes), dropping a # comment.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error,
              std::string& withoutComment) {
    // The caller reuses one vector for all lines, so the words of the line before must go first.
    out.clear();
    size_t i = 0;
    // Stays at the full length unless a comment starts; then it marks the # and the source text is
    // cut there.
    size_t end = line.size();
    while (i < line.size()) {
        char c = line[i];
        // A carriage return counts as a blank, so a line that ends in \r\n gives the same words as
        // one that ends in \n.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Only a # outside quotes gets here, as the string loop below takes it as an ordinary
        // character. A # also ends a bare word: abc#d gives the word abc and then a comment.
        if (c == '#') {
            end = i;
            break;
        }
        Token t;
        // A quote opens a string only where a token begins. Inside a bare word it is an ordinary
        // character, which is how a list such as ["a"] keeps its quotes for the JSON parser.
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
                // An escaped n becomes a line break and any other escaped character stands for
                // itself, which covers \" and \\. A backslash that is the last character of the
                // line has nothing to escape; it is added as text and the string then counts as
                // not closed.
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
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
                t.text += line[i++];
        }
        out.push_back(std::move(t));
    }
    // Set only when the whole line was split without error. parse() stores it as the source text
    // of the line, so trailing blanks are trimmed as well.
    withoutComment = std::string(line.substr(0, end));
    while (!withoutComment.empty() &&
           (withoutComment.back() == ' ' || withoutComment.back() == '\t' || withoutComment.back() == '\r'))
        withoutComment.pop_back();
    return true;
}

// Accepts the text only if strtod consumes all of it: 1.5 passes, 1.5s does not. Infinity, NaN and
// values too large for a double (1e999) are refused, so callers need to check only the range.
bool parseNumber(const std::string& s, double& out) {
    // A quoted "" yields an empty token. Without this test strtod would stop at once on the
    // terminating zero and the empty text would pass as 0.
    if (s.empty()) return false;
    char* endp = nullptr;
    out = std::strtod(s.c_str(), &endp);
    return endp && *endp == '\0' && std::isfinite(out);
}

// Base 10 only, and the whole text must be consumed, so 1.5 and 0x10 are both refused. The sign is
// left to the callers, which reject negative numbers themselves.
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
    if (t[i].quoted) {
        out = DataValue(t[i].text);
        ++i;
        return true;
    }
    std::string text = t[i].text;
    if (!text.empty() && (text[0] == '[' || text[0] == '{')) {
        // The tokenizer has split the list at its blanks, so words are joined again with single
        // spaces until the brackets balance. For [1, 2] the words are "[1," (depth 1) and "2]"
        // (depth 0), and the joined text is "[1, 2]". If the closing bracket never comes, the loop
        // stops at the end of the line and the JSON parser gets what was collected.
        int depth = 0;
        std::string joined;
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

// Reads OP VALUE, or ~ VALUE TOLERANCE, into the line and leaves i behind the last word used. All
// the expectations that compare something go through here, so a missing operator or value is
// reported here and not by the word counts in the tables.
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
    // Only ~ takes a further word. In "~ 10 0.5" the value is 10 and the tolerance 0.5; with the
    // other operators a third word is left for finish() to refuse.
    if (line.compare == ScriptCompare::Near) {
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
    size_t dot = s.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 >= s.size()) return false;
    type = s.substr(0, dot);
    member = s.substr(dot + 1);
    return true;
}

// Decides whether an optional object path was left out: parseCall() and expectFieldOrStatic()
// treat a word that passes as Type.member and not as a path. Only the type is looked up, so a
// misspelt member of a known component still passes and gets the more precise "has no operation"
// or "has no field" error later.
bool isRegisteredComponentMember(const std::string& s) {
    std::string type, member;
    if (!splitMember(s, type, member)) return false;
    const TypeInfo* t = Registry::find(type);
    return t && !t->isRecord;
}

// The words of one line after its time, read from left to right by the verb's parse function.
struct LineReader {
    const std::vector<Token>& tokens;
    // Index of the next unread word. It must never exceed tokens.size(), because need() subtracts
    // it from that unsigned size and would wrap round to a huge count.
    size_t i;
    ScriptLine& line;
    std::string& error;
    std::string what;  ///< the word after "expect"

    /// False (with `message` as the error) when fewer than `count` words are left.
    bool need(size_t count, const char* message) {
        if (tokens.size() - i < count) {
            error = std::string(message);
            return false;
        }
        return true;
    }
    /// False when words are left over.
    bool finish() {
        if (i < tokens.size()) {
            error = "unexpected \"" + tokens[i].text + "\" at the end of the line";
            return false;
        }
        return true;
    }
};

using ParseVerb = bool (*)(LineReader&);

// A verb followed by one word: an object path, a scene, a file name or a text to look for.
template <ScriptLine::Kind kind, std::string ScriptLine::*word>
bool oneWord(LineReader& r) {
    r.line.kind = kind;
    r.line.*word = r.tokens[r.i++].text;
    return r.finish();
}

// The table guarantees two words, the action and the finger id, so both are read without a bounds
// check. Coordinates are optional for up and cancel, and needed for down and move.
bool parseTouch(LineReader& r) {
    const std::vector<Token>& t = r.tokens;
    size_t& i = r.i;
    ScriptLine& line = r.line;
    std::string& error = r.error;
    const std::string& what = t[i++].text;
    int64_t id = 0;
    // The range is checked on the 64-bit value, so the cast to int below cannot lose anything.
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
    bool needsXY = line.kind == ScriptLine::Kind::TouchDown || line.kind == ScriptLine::Kind::TouchMove;
    // Any word after the finger id commits the line to a full position. "touch up 0" leaves
    // hasPosition unset, "touch up 0 100 200" sets it, and "touch up 0 100" is an error because y
    // is missing.
    if (i < t.size() || needsXY) {
        double x = 0, y = 0;
        if (t.size() - i < 2 || !parseNumber(t[i].text, x) || !parseNumber(t[i + 1].text, y)) {
            error = "touch " + what + " needs x and y in pixels";
            return false;
        }
        i += 2;
        line.position = {static_cast<float>(x), static_cast<float>(y)};
        line.hasPosition = true;
    }
    return r.finish();
}

bool parseFocus(LineReader& r) {
    const std::string& what = r.tokens[r.i++].text;
    if (what == "lost")
        r.line.kind = ScriptLine::Kind::FocusLost;
    else if (what == "gained")
        r.line.kind = ScriptLine::Kind::FocusGained;
    else {
        r.error = "focus " + what + ": use focus lost or focus gained";
        return false;
    }
    return r.finish();
}

bool parseKey(LineReader& r) {
    const std::vector<Token>& t = r.tokens;
    size_t& i = r.i;
    ScriptLine& line = r.line;
    std::string& error = r.error;
    const std::string& what = t[i++].text;
    if (what != "down" && what != "up") {
        error = "key " + what + ": use key down NAME or key up NAME";
        return false;
    }
    line.kind = what == "down" ? ScriptLine::Kind::KeyDown : ScriptLine::Kind::KeyUp;
    line.name = t[i++].text;
    // Checked while parsing, so a misspelt key name is reported with its line number before the
    // run starts.
    if (!InputSystem::isKeyName(line.name)) {
        error = "unknown key \"" + line.name + "\"";
        return false;
    }
    return r.finish();
}

// Form: [PATH] Type.Operation [ARGUMENT]. The type, the operation and the kind of argument are all
// resolved here, and the line keeps pointers to the registry entries for the type and the
// operation.
bool parseCall(LineReader& r) {
    const std::vector<Token>& t = r.tokens;
    size_t& i = r.i;
    ScriptLine& line = r.line;
    std::string& error = r.error;
    line.kind = ScriptLine::Kind::Call;
    // The first word is a path only if it does not name a registered component and another word
    // follows. A lone word is always read as Type.Operation, so a wrong type name on its own gets
    // the "unknown component type" error. Without a path, line.path stays empty.
    if (!isRegisteredComponentMember(t[i].text) && i + 1 < t.size()) line.path = t[i++].text;
    std::string type, op;
    if (!splitMember(t[i].text, type, op)) {
        error = "call needs Type.Operation, found \"" + t[i].text + "\"";
        return false;
    }
    ++i;
    line.type = Registry::find(type);
    // Records share the registry with components but cannot be called, so they are reported as
    // unknown here.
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
        // A trial conversion: the result is dropped and the line keeps the original value. It
        // makes an argument of the wrong kind fail during parsing. For an object argument only its
        // being a string is checked; no object is looked up at this point.
        OpArg probe;
        if (line.op->arg == ArgKind::Object ? !line.value.isString()
                                            : !argFromData(line.value, line.op->arg, probe)) {
            error = type + "." + op + " takes " + argKindName(line.op->arg) + ", found " +
                    describeScriptValue(line.value);
            return false;
        }
    } else if (line.op->arg != ArgKind::None) {
        error = type + "." + op + " needs an argument (" + argKindName(line.op->arg) + ")";
        return false;
    }
    return r.finish();
}

// The three words demanded by the table are "static", Record.field and the start of the value, so
// the reads below stay within the line.
bool parseSet(LineReader& r) {
    const std::vector<Token>& t = r.tokens;
    size_t& i = r.i;
    ScriptLine& line = r.line;
    std::string& error = r.error;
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
    // The reverse of the test in parseCall(): here only a record will do, and a component type is
    // refused.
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
    return r.finish();
}

bool parseQuit(LineReader& r) {
    ScriptLine& line = r.line;
    line.kind = ScriptLine::Kind::Quit;
    return r.finish();
}

bool expectStore(LineReader& r) {
    const std::vector<Token>& t = r.tokens;
    size_t& i = r.i;
    ScriptLine& line = r.line;
    std::string& error = r.error;
    line.kind = ScriptLine::Kind::ExpectStore;
    line.name = t[i++].text;
    if (!readCompare(t, i, line, error)) return false;
    return r.finish();
}

// Serves both "active" and "text"; r.what, set by parseExpect(), tells which. Both accept only ==
// and !=, but active needs a boolean value while text needs a string.
bool expectActiveOrText(LineReader& r) {
    const std::vector<Token>& t = r.tokens;
    size_t& i = r.i;
    ScriptLine& line = r.line;
    std::string& error = r.error;
    const std::string& what = r.what;
    line.kind = what == "active" ? ScriptLine::Kind::ExpectActive : ScriptLine::Kind::ExpectText;
    line.path = t[i++].text;
    if (!readCompare(t, i, line, error)) return false;
    if (line.compare != ScriptCompare::Equal && line.compare != ScriptCompare::NotEqual) {
        error = "expect " + what + " compares with == or !=";
        return false;
    }
    if (what == "active" && !line.value.isBool()) {
        error = "expect active compares with true or false";
        return false;
    }
    // An unquoted value may have been read as a number or a boolean, so the word as written is put
    // back: for == 007 the text compared is "007". This relies on the check above having ruled out
    // ~, since after a tolerance t[i - 1] would no longer be the value.
    if (what == "text" && !line.value.isString()) line.value = DataValue(t[i - 1].text);
    return r.finish();
}

// Serves "field", which reads a component and may start with an object path, and "static", which
// reads a record and takes no path.
bool expectFieldOrStatic(LineReader& r) {
    const std::vector<Token>& t = r.tokens;
    size_t& i = r.i;
    ScriptLine& line = r.line;
    std::string& error = r.error;
    const std::string& what = r.what;
    line.kind = what == "field" ? ScriptLine::Kind::ExpectField : ScriptLine::Kind::ExpectStatic;
    // The same rule as in parseCall(): a first word that names a registered component means that
    // no path was given.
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
    // One test covers both forms: a record is refused after "field" and a component after
    // "static".
    if (!line.type || line.type->isRecord != record) {
        error = std::string("unknown ") + (record ? "record" : "component type") + " \"" + type + "\"";
        return false;
    }
    line.field = line.type->findField(fieldName);
    if (!line.field) {
        error = type + " has no field \"" + fieldName + "\"";
        return false;
    }
    if (!readCompare(t, i, line, error)) return false;
    return r.finish();
}

struct Expectation {
    std::string_view what;
    const char* needs;  ///< the error when nothing follows the word
    ParseVerb parse;
};

// parseExpect() makes sure of one word before it calls an entry's function. A function that reads
// more must check for itself, as these do through readCompare(). A new entry also belongs in the
// lists of words in parseExpect() and in the "expect" row of kVerbs.
constexpr Expectation kExpectations[] = {
    {"scene", "expect scene needs a scene name", oneWord<ScriptLine::Kind::ExpectScene, &ScriptLine::name>},
    {"log", "expect log needs the text to look for", oneWord<ScriptLine::Kind::ExpectLog, &ScriptLine::name>},
    {"store", "expect store needs KEY OP VALUE", expectStore},
    {"active", "expect active needs PATH == true or false", expectActiveOrText},
    {"text", "expect text needs PATH OP \"TEXT\"", expectActiveOrText},
    {"field", "expect field needs [PATH] Type.field OP VALUE", expectFieldOrStatic},
    {"static", "expect static needs Record.field OP VALUE", expectFieldOrStatic},
};

bool parseExpect(LineReader& r) {
    // Copied into the reader because functions that serve two expectations read it again to choose
    // between them.
    r.what = r.tokens[r.i++].text;
    for (const Expectation& e : kExpectations)
        if (r.what == e.what) return r.need(1, e.needs) && e.parse(r);
    r.error = "expect " + r.what + ": use scene, store, active, text, field, static or log";
    return false;
}

// The word count is a promise to the parse function, which reads that many words without looking
// at the end of the line. If a function comes to read more words unchecked, its count must grow
// with it.
struct Verb {
    std::string_view name;
    size_t words;       ///< how many words must follow the verb at least
    const char* needs;  ///< the error when fewer follow
    ParseVerb parse;
};

constexpr Verb kVerbs[] = {
    {"tap", 1, "tap needs the path of an object", oneWord<ScriptLine::Kind::Tap, &ScriptLine::path>},
    {"touch", 2, "touch needs down, move, up or cancel and a finger id", parseTouch},
    {"key", 2, "key needs down or up and a key name", parseKey},
    {"focus", 1, "focus needs lost or gained", parseFocus},
    {"call", 1, "call needs Type.Operation (or PATH Type.Operation)", parseCall},
    {"set", 3, "set static Record.field VALUE", parseSet},
    {"screenshot", 1, "screenshot needs a file name",
     oneWord<ScriptLine::Kind::Screenshot, &ScriptLine::name>},
    {"quit", 0, "", parseQuit},
    {"expect", 1, "expect needs what to check (scene, store, active, text, field, static or log)",
     parseExpect},
};

// Reads the time of the line, then hands the rest to its verb.
bool parseLine(const std::vector<Token>& t, ScriptLine& line, std::string& error) {
    const std::string& when = t[0].text;
    if (t[0].quoted || (when != "at" && when != "frame")) {
        error = "a line starts with \"at SECONDS\" or \"frame N\"";
        return false;
    }
    // The time word, its number and the verb make three, the length of "at 2 quit". After this
    // check t[1] and t[2] exist and the reader can start at index 3.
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
        line.byFrame = true;
        line.frame = static_cast<uint64_t>(n);
    }
    const std::string& action = t[2].text;
    for (const Verb& verb : kVerbs) {
        if (action != verb.name) continue;
        LineReader reader{t, 3, line, error, {}};
        // The order matters: need() must pass before the verb's function runs, because that
        // function reads its first words unchecked.
        return reader.need(verb.words, verb.needs) && verb.parse(reader);
    }
    error = "unknown action \"" + action + "\"";
    return false;
}

}  // namespace

std::string describeScriptValue(const DataValue& v) {
    return v.isNull() ? "null" : v.toJson();
}

// Replaces whatever out held and appends one message for each bad line, going on after an error so
// that all of them are found in one pass. After a failure out still holds the lines that parsed,
// so use it only when the result is true.
bool InputScript::parse(std::string_view text, const std::string& sourceName, InputScript& out,
                        std::vector<std::string>& errors) {
    out = InputScript{};
    out.m_source = sourceName;
    int number = 0;
    size_t start = 0;
    std::vector<Token> tokens;
    // The <= lets a text that ends in a line break go round once more with an empty last line,
    // which yields no tokens and adds nothing. An empty text takes the same way and gives a script
    // without lines.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view raw =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        // Counts blank and comment lines too, so the number matches what an editor shows, starting
        // at 1.
        ++number;
        std::string error, withoutComment;
        if (!tokenize(raw, tokens, error, withoutComment)) {
            errors.push_back(sourceName + ":" + std::to_string(number) + ": " + error);
        } else if (!tokens.empty()) {
            ScriptLine line;
            line.lineNumber = number;
            line.source = withoutComment;
            if (parseLine(tokens, line, error))
                out.m_lines.push_back(std::move(line));
            else
                errors.push_back(sourceName + ":" + std::to_string(number) + ": " + error);
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    // Looks at the whole list, including messages that were there before the call, so the caller
    // must pass an empty one to learn about this script alone.
    return errors.empty();
}

// Adds one message and returns false if the file cannot be used, leaving out untouched; otherwise
// the result is that of parse(), with the path as the source name in its messages.
bool InputScript::load(const std::string& path, InputScript& out, std::vector<std::string>& errors) {
    // Only a plain file of a sensible size: a device or a pipe could be read for ever.
    std::error_code ec;
    // With an error code passed in, the call reports trouble through ec and the returned type
    // instead of throwing. It follows symbolic links, so a link to a regular file is accepted.
    auto status = std::filesystem::status(path, ec);
    if (ec || status.type() == std::filesystem::file_type::not_found) {
        errors.push_back(path + ": cannot read the script (no such file)");
        return false;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        errors.push_back(path + ": cannot read the script: it is " + describeFileType(status.type()));
        return false;
    }
    // Asked only after the type check, since a size has a dependable meaning just for regular
    // files. A file of exactly kMaxScriptBytes is still accepted.
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxScriptBytes) {
        errors.push_back(path + ": the script is larger than " + std::to_string(kMaxScriptBytes / 1024) +
                         " KiB");
        return false;
    }
    // Binary mode keeps the bytes as they are on every platform; the tokenizer deals with any
    // carriage returns.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(path + ": cannot read the script");
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), path, out, errors);
}

}  // namespace rw
