// The input-script player: runs each line at the start of its frame, injecting taps, touches and
// keys, calling operations, writing records and checking expectations.
#include "platform/app/InputScriptPlayer.h"

#include <algorithm>
#include <cmath>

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

// Object references in data are paths; records and scripts hold none, so they resolve to nothing.
class NoObjects : public FieldContext {
public:
    // Calls assign at once with a null object, so a field that refers to an object is settled
    // within the same read and nothing is left to resolve later.
    void resolveObject(const std::string&, std::function<std::string(GameObject*)> assign) override {
        assign(nullptr);
    }
};

// Flattens a number or an array of numbers into out. A lone number gives one entry and an empty
// array succeeds with none. One non-number element makes the whole call fail and leaves out partly
// filled, so use it only after true.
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

// Near has no meaning without a distance, so it is false here; compareScriptValues has already
// answered it before it calls this for strings.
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

// Spells the operator for failure messages. The results are string literals, so callers have
// nothing to free.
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

// Tries the kinds in a fixed order: numbers and numeric arrays, then booleans, strings and null.
// An operator that makes no sense for a kind gives false rather than an error, so the expectation
// fails. The field is needed only to turn enumeration names into indices; pass null when there is
// none.
bool compareScriptValues(const DataValue& found, ScriptCompare op, const DataValue& expectedIn,
                         double tolerance, const FieldInfo* field) {
    DataValue expected = expectedIn;
    // A copy, because the enumeration step may replace the found name with its index: with the
    // names Idle and Run, a found "Run" becomes 1 and can then be compared with an expected 1.
    DataValue have = found;
    // Enumerations: by name, or by index when the script gives a number.
    if (field && !field->enumNames.empty() && have.isString() && expected.isInt()) {
        for (size_t k = 0; k < field->enumNames.size(); ++k)
            if (field->enumNames[k] == have.asString()) have = DataValue(static_cast<int>(k));
    }
    std::vector<double> a, b;
    // The array test keeps a bare 5 from matching [5]. Such a pair falls through to the last line,
    // where only "not equal" holds.
    if (numbers(have, a) && numbers(expected, b) && (have.isArray() == expected.isArray())) {
        if (a.size() != b.size()) return op == ScriptCompare::NotEqual;
        if (op == ScriptCompare::Near) {
            // The tolerance is absolute and applies to each element by itself: [1, 2] against
            // [1.05, 2.2] with 0.1 fails on the second. The extra 1e-9 absorbs rounding, since 0.4
            // - 0.3 comes out slightly above 0.1 in doubles.
            for (size_t k = 0; k < a.size(); ++k)
                if (std::fabs(a[k] - b[k]) > tolerance + 1e-9) return false;
            return true;
        }
        if (a.size() == 1) {
            // Floats in the game are single precision: equal within a few units in the last place.
            double x = a[0], y = b[0];
            // The margin is 1e-6 up to magnitude 1 and grows with the larger value beyond that:
            // around 1000 it is 0.001, so 1000.0005 equals 1000. The strict operators below also
            // demand !eq, so two values never count as both equal and less.
            double eps = 1e-6 * std::max({1.0, std::fabs(x), std::fabs(y)});
            bool eq = std::fabs(x - y) <= eps;
            switch (op) {
                case ScriptCompare::Equal:
                    return eq;
                case ScriptCompare::NotEqual:
                    return !eq;
                case ScriptCompare::Less:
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
        // Reached by arrays of two or more numbers and by two empty arrays, which are equal. Each
        // element gets its own margin, so a large component does not loosen the check on a small
        // one. Arrays have no order here, hence false for the less and greater operators.
        bool eq = true;
        for (size_t k = 0; k < a.size(); ++k)
            eq = eq && std::fabs(a[k] - b[k]) <= 1e-6 * std::max({1.0, std::fabs(a[k]), std::fabs(b[k])});
        if (op == ScriptCompare::Equal) return eq;
        if (op == ScriptCompare::NotEqual) return !eq;
        return false;
    }
    if (op == ScriptCompare::Near) return false;
    if (have.isBool() && expected.isBool()) {
        if (op == ScriptCompare::Equal) return have.asBool() == expected.asBool();
        if (op == ScriptCompare::NotEqual) return have.asBool() != expected.asBool();
        return false;
    }
    // Strings compare character by character, so "10" is less than "9". This stands before the
    // null test so that a found text "null" matches an expected "null" as plain text.
    if (have.isString() && expected.isString()) return ordered(have.asString(), op, expected.asString());
    // A script may write null as the word "null", so an expected string of that spelling matches a
    // found null. When just one side is null, "not equal" is the only operator that holds.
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

InputScriptPlayer::InputScriptPlayer(Engine& engine) : EngineSystem(engine) {
    // Made here rather than during a frame: the engine must not gain systems while it walks them.
    InputSystem::of(engine);
    UiSystem::of(engine);
}
InputScriptPlayer::~InputScriptPlayer() = default;

// Takes over the script and resets the progress, failure and log state. The queues hold indices
// into m_script's lines, so they must be rebuilt whenever the script is replaced.
void InputScriptPlayer::start(InputScript script) {
    m_script = std::move(script);
    const auto& lines = m_script.lines();
    m_byTime.clear();
    m_byFrame.clear();
    for (size_t k = 0; k < lines.size(); ++k) (lines[k].byFrame ? m_byFrame : m_byTime).push_back(k);
    // The stable sort keeps file order among equal times: lines at 2.0, 0.5 and 2.0 give the
    // indices 1, 0, 2. onInputPhase relies on this order, because it stops at the first line that
    // is not yet due.
    std::stable_sort(m_byTime.begin(), m_byTime.end(),
                     [&](size_t a, size_t b) { return lines[a].time < lines[b].time; });
    std::stable_sort(m_byFrame.begin(), m_byFrame.end(),
                     [&](size_t a, size_t b) { return lines[a].frame < lines[b].frame; });
    m_nextTime = m_nextFrame = 0;
    m_run = 0;
    m_failed = false;
    m_failure.clear();
    m_logNeedles.clear();
    // One needle per ExpectLog line, repeats included. m_logSeen runs parallel to this list, so
    // both must keep the same length and order.
    for (const ScriptLine& l : m_script.lines())
        if (l.kind == ScriptLine::Kind::ExpectLog) m_logNeedles.push_back(l.name);
    m_logSeen.assign(m_logNeedles.size(), false);
    // Drops what was captured before the start, so that earlier output cannot satisfy an ExpectLog
    // line.
    m_capture.clear();
}

// m_run counts lines begun, including one that fails, so a failure on the last line also reads as
// finished; exitCode tells the two apart. An empty script is finished straight away.
bool InputScriptPlayer::finished() const {
    return m_run == static_cast<int>(m_script.lines().size());
}

// Reports only whether a line failed. A script that still has lines to run also gives 0, so a
// caller that cares must ask finished() too.
int InputScriptPlayer::exitCode() const {
    return m_failed ? 3 : 0;
}

// Runs at the start of each input phase, before the due lines. Text logged after this scan, for
// example by a Call line, can therefore satisfy an ExpectLog line from the next phase on at the
// earliest.
void InputScriptPlayer::scanLog() {
    // Only the texts the script waits for are remembered, so a long run keeps no log in memory.
    for (const LogLine& l : m_capture.lines())
        for (size_t k = 0; k < m_logNeedles.size(); ++k)
            if (!m_logSeen[k] && l.text.find(m_logNeedles[k]) != std::string::npos) m_logSeen[k] = true;
    m_capture.clear();
}

// Collects the lines that have come due from both queues, merges them into one order and runs
// them. After a failure only the log scan goes on, and no further line runs.
void InputScriptPlayer::onInputPhase() {
    scanLog();
    if (m_failed) return;
    const double now = engine().time().unscaledTimeExact();
    const uint64_t frame = engine().time().frameCount();
    const auto& lines = m_script.lines();
    m_due.clear();
    // The cursor moves past each line it takes, so no line runs twice. A long frame catches up:
    // with lines at 0.1, 0.2 and 0.3 and now at 0.25, the first two run together. The 1e-9 lets a
    // clock that falls short by a rounding error still count as having arrived.
    while (m_nextTime < m_byTime.size() && now + 1e-9 >= lines[m_byTime[m_nextTime]].time)
        m_due.push_back(m_byTime[m_nextTime++]);
    // Uses >= rather than ==, so a line whose frame number has already gone by still runs.
    while (m_nextFrame < m_byFrame.size() && frame >= lines[m_byFrame[m_nextFrame]].frame)
        m_due.push_back(m_byFrame[m_nextFrame++]);
    // Due lines run by their time (a frame line counts as due now), file order among equals.
    std::sort(m_due.begin(), m_due.end(), [&](size_t a, size_t b) {
        double ta = lines[a].byFrame ? now : lines[a].time, tb = lines[b].byFrame ? now : lines[b].time;
        return ta != tb ? ta < tb : a < b;
    });
    for (size_t k : m_due) {
        ++m_run;
        // The first failure ends the script: later due lines are dropped, since they may depend on
        // the step that failed.
        if (!execute(lines[k])) {
            engine().requestQuit();
            return;
        }
    }
}

// Records the failure with the script name and line number, as in NAME:12: message. It always
// returns false, so that a step can report and leave with a single return statement.
bool InputScriptPlayer::fail(const ScriptLine& line, const std::string& message) {
    m_failed = true;
    m_failure = m_script.sourceName() + ":" + std::to_string(line.lineNumber) + ": " + message;
    Log::error("script failed: {}", m_failure);
    return false;
}

// Gives the lowest id that neither the input system nor the script's held fingers use, so a tap
// does not disturb a drag in progress: with 0 and 1 taken it returns 2.
int InputScriptPlayer::freeFinger() const {
    InputSystem& in = InputSystem::of(engine());
    for (int id = 0;; ++id)
        if (!in.findTouch(id) && std::none_of(m_heldFingers.begin(), m_heldFingers.end(),
                                              [id](const HeldFinger& h) { return h.id == id; }))
            return id;
}

// Taps the way a player would: it works out one screen point for the object and fails unless that
// point really reaches the object or one of its descendants. All checks come before the injection,
// so a failed tap sends no touch.
bool InputScriptPlayer::doTap(const ScriptLine& line) {
    // Inactive objects are searched too, so that the message can tell a missing object from one
    // that is switched off.
    GameObject* obj = engine().findIncludingInactive(line.path);
    if (!obj) return fail(line, "tap " + line.path + ": no such object");
    if (!obj->activeInHierarchy()) return fail(line, "tap " + line.path + ": the object is inactive");
    UiSystem& ui = UiSystem::of(engine());
    // Walks up from the object that was hit, so hitting a child, such as a label on a button,
    // counts as hitting the target.
    auto inside = [&](GameObject* o) {
        for (GameObject* p = o; p; p = p->parent())
            if (p == obj) return true;
        return false;
    };
    Vector2 at;
    UiSystem::Hit hit;
    // A RectTransform that has no canvas takes the collider route below. On the screen route only
    // the centre is tested, so an element covered just there fails even if its edges are free.
    if (auto* rt = dynamic_cast<RectTransform*>(&obj->transform()); rt && rt->canvas()) {
        at = rt->screenCenter();
        if (!ui.hitTest(at, hit)) return fail(line, "tap " + line.path + ": nothing there catches presses");
        if (!inside(hit.object)) return fail(line, "tap " + line.path + ": covered by " + hit.object->path());
    } else {
        // The object's own collider takes precedence over one found in its children.
        Collider* col = obj->getComponent<Collider>();
        if (!col) col = obj->getComponentInChildren<Collider>();
        if (!col)
            return fail(line,
                        "tap " + line.path + ": neither a screen element nor an object with a collider");
        Camera* cam = Camera::main(engine());
        if (!cam) return fail(line, "tap " + line.path + ": no main camera to see it");
        Vector3 mn, mx, centre = col->transform().position();
        // Aims at the middle of the bounds, as the object's origin may lie elsewhere: bounds from
        // (0, 0, 0) to (2, 4, 2) give (1, 2, 1). Without bounds the collider's position is used.
        if (col->bounds(mn, mx)) centre = (mn + mx) * 0.5f;
        Vector3 s = cam->worldToScreenPoint(centre);
        const Screen& scr = engine().screen();
        // A z of zero or less means the point is not in front of the camera, where x and y would
        // be misleading. Points exactly on the screen's edge are accepted.
        if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > static_cast<float>(scr.width) ||
            s.y > static_cast<float>(scr.height))
            return fail(line, "tap " + line.path + ": not on the screen");
        at = {s.x, s.y};
        // For an object in the scene the test is reversed: any screen element hit at this point
        // covers it.
        if (ui.hitTest(at, hit)) return fail(line, "tap " + line.path + ": covered by " + hit.object->path());
        Collider* under = nullptr;
        Vector3 wp;
        // The ray can miss even when aimed at the centre, because the middle of the bounds need
        // not lie on the collider. If it hits something else, the inside test below names what is
        // in the way.
        if (!ui.raycast3D(at, under, wp))
            return fail(line, "tap " + line.path + ": its collider is not under the pointer");
        if (!inside(&under->gameObject()))
            return fail(line, "tap " + line.path + ": covered by " + under->gameObject().path());
    }
    InputSystem& in = InputSystem::of(engine());
    int finger = freeFinger();
    in.injectTouch(finger, TouchPhase::Began, at);
    in.injectTouch(finger, TouchPhase::Ended, at);  // seen in the next frame
    return true;
}

// Finds the component, builds the argument, then invokes the operation. The line must carry a type
// and an op, as both are dereferenced without a check.
bool InputScriptPlayer::doCall(const ScriptLine& line) {
    Component* target = nullptr;
    if (line.path.empty()) {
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
    // An object argument is written as a path and looked up only now, so it can name an object
    // created while the script was running.
    if (line.op->arg == ArgKind::Object) {
        GameObject* o = engine().findIncludingInactive(line.value.asString());
        if (!o) return fail(line, "call: no object at " + line.value.asString());
        arg = o;
    } else if (line.hasValue && !argFromData(line.value, line.op->arg, arg)) {
        return fail(line, "call: bad argument " + describeScriptValue(line.value));
    }
    const OpInfo* op = line.op;
    // The call goes through the engine's safeCall under the operation's name. Its outcome is not
    // examined here: the line counts as done once the call returns.
    engine().safeCall(*target, op->name.c_str(), [&] { op->invoke(target, arg); });
    return true;
}

// Each case reads the current state once and compares it; nothing waits for a value to appear, so
// the line's time or frame must be late enough.
bool InputScriptPlayer::doExpect(const ScriptLine& line) {
    auto mismatch = [&](const std::string& what, const std::string& found) {
        return fail(line, "expected " + what + ", found " + found);
    };
    // The expected half of the message, for example "~ 5 0.100000", as to_string prints six
    // decimals.
    std::string expectText =
        std::string(scriptCompareText(line.compare)) + " " + describeScriptValue(line.value) +
        (line.compare == ScriptCompare::Near ? " " + std::to_string(line.tolerance) : "");
    switch (line.kind) {
        case ScriptLine::Kind::ExpectScene: {
            const std::string& scene = engine().scenes().activeSceneName();
            if (scene != line.name) return mismatch("scene " + line.name, "scene " + scene);
            return true;
        }
        case ScriptLine::Kind::ExpectLog: {
            // Matches any text seen since start, not just recent output. Repeated needles each
            // have their own flag, and finding one that is set is enough.
            for (size_t k = 0; k < m_logNeedles.size(); ++k)
                if (m_logNeedles[k] == line.name && m_logSeen[k]) return true;
            return mismatch("a log line containing \"" + line.name + "\"", "none");
        }
        case ScriptLine::Kind::ExpectStore: {
            DataValue found;
            bool present = false;
            if (auto* store = engine().findSystem<SettingsStore>())
                for (auto& [k, v] : store->entries())
                    if (k == line.name) {
                        found = v;
                        present = true;
                    }
            // The type follows the expected value, so that comparing a key never written with 0 or
            // with an empty text passes instead of failing on a difference of kind. The message
            // still marks the key as absent.
            if (!present)
                found =
                    line.value.isString() ? DataValue(std::string()) : DataValue(0);  // absent reads 0 or ""
            if (!compareScriptValues(found, line.compare, line.value, line.tolerance))
                return mismatch("store " + line.name + " " + expectText,
                                describeScriptValue(found) + (present ? "" : " (absent)"));
            return true;
        }
        case ScriptLine::Kind::ExpectActive: {
            GameObject* obj = engine().findIncludingInactive(line.path);
            // A missing object fails whatever the operator, so expecting "not active" does not
            // pass for an object that does not exist.
            if (!obj) return mismatch("active " + line.path + " " + expectText, "no such object");
            // Takes the state in the hierarchy, so an object under an inactive parent reads as
            // false even when its own switch is on.
            DataValue found(obj->activeInHierarchy());
            if (!compareScriptValues(found, line.compare, line.value, 0))
                return mismatch("active " + line.path + " " + expectText, describeScriptValue(found));
            return true;
        }
        case ScriptLine::Kind::ExpectText: {
            GameObject* obj = engine().findIncludingInactive(line.path);
            if (!obj) return mismatch("text " + line.path + " " + expectText, "no such object");
            Text* t = obj->getComponent<Text>();
            if (!t) return mismatch("text " + line.path + " " + expectText, "an object without a Text");
            // The text is compared as a string: a numeric expected value never equals it, even if
            // the text shows the same digits.
            DataValue found(t->text);
            if (!compareScriptValues(found, line.compare, line.value, 0))
                return mismatch("text " + line.path + " " + expectText, describeScriptValue(found));
            return true;
        }
        case ScriptLine::Kind::ExpectField: {
            std::string what = "field " + (line.path.empty() ? "" : line.path + " ") + line.type->name + "." +
                               line.field->name;
            Component* c = nullptr;
            if (line.path.empty()) {
                c = engine().findComponentOfType(*line.type);
                if (!c) return mismatch(what + " " + expectText, "no active " + line.type->name);
            } else {
                GameObject* obj = engine().findIncludingInactive(line.path);
                if (!obj) return mismatch(what + " " + expectText, "no such object");
                c = obj->getComponent(*line.type);
                if (!c) return mismatch(what + " " + expectText, "no " + line.type->name + " on it");
            }
            // The field is turned into a DataValue and passed along with its description, so that
            // an enumeration can be checked by name or by index.
            DataValue found = line.field->write(c);
            if (!compareScriptValues(found, line.compare, line.value, line.tolerance, line.field))
                return mismatch(what + " " + expectText, describeScriptValue(found));
            return true;
        }
        case ScriptLine::Kind::ExpectStatic: {
            // A static field belongs to no component, hence the null instance.
            DataValue found = line.field->write(nullptr);
            if (!compareScriptValues(found, line.compare, line.value, line.tolerance, line.field))
                return mismatch("static " + line.type->name + "." + line.field->name + " " + expectText,
                                describeScriptValue(found));
            return true;
        }
        default:
            break;
    }
    return true;
}

// Runs one line and returns false only when it failed. Kinds without a case of their own are the
// expectations, which go to doExpect.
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
            // Remembers where each held finger was last sent. A second touch down with the same id
            // updates its entry instead of adding another, and a move for a finger that is not
            // held is injected but not recorded.
            auto it = std::find_if(m_heldFingers.begin(), m_heldFingers.end(),
                                   [&](const HeldFinger& h) { return h.id == line.finger; });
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
            // For example, down at (100, 200), a move to (300, 200) and then an up without a
            // position lifts at (300, 200).
            if (!line.hasPosition && it != m_heldFingers.end())
                p = it->position;  // lifted where it was last sent
            in.injectTouch(line.finger,
                           line.kind == ScriptLine::Kind::TouchUp ? TouchPhase::Ended : TouchPhase::Cancelled,
                           p);
            // Done last, since erasing invalidates the iterator that the position was read from.
            // From here on freeFinger no longer counts this finger as held.
            if (it != m_heldFingers.end()) m_heldFingers.erase(it);
            return true;
        }
        case ScriptLine::Kind::KeyDown:
            in.injectKey(line.name, true);
            return true;
        case ScriptLine::Kind::KeyUp:
            in.injectKey(line.name, false);
            return true;
        case ScriptLine::Kind::FocusLost:
        case ScriptLine::Kind::FocusGained:
            in.injectFocus(line.kind == ScriptLine::Kind::FocusGained);
            return true;
        case ScriptLine::Kind::Call:
            return doCall(line);
        case ScriptLine::Kind::SetStatic: {
            NoObjects ctx;
            // The read returns an error text, and an empty one means the value was accepted.
            std::string e = line.field->read(nullptr, line.value, ctx);
            if (!e.empty())
                return fail(line, "set static " + line.type->name + "." + line.field->name + ": " + e);
            return true;
        }
        case ScriptLine::Kind::Screenshot: {
            RenderSystem* rs = engine().findSystem<RenderSystem>();
            // A screenshot never fails the script, so the same script can run with or without a
            // renderer.
            if (rs && rs->canDraw()) {
                if (rs->saveScreenshot(line.name)) Log::info("script: screenshot {}", line.name);
            } else {
                Log::info("script: screenshot {} skipped: no renderer (headless run)", line.name);
            }
            return true;
        }
        case ScriptLine::Kind::Quit:
            // Returns true, so other lines due in this same phase still run after the quit
            // request.
            engine().requestQuit();
            return true;
        default:
            return doExpect(line);
    }
}

}  // namespace rw
