/*
 * Holds the table of registered types and converts between DataValue, operation arguments and
 * typed fields. Types are added once and then found by name or by type_index; lookups of fields,
 * operations and kinship walk the base chain through the same table. The FieldTraits readers
 * return an empty string on success and an error text otherwise, and argFromData builds on them.
 * References to objects and components are not resolved on the spot but handed to the FieldContext
 * with a callback that fills the slot.
 */
#include "platform/core/Registry.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace rw {
namespace {
// The vector owns the types, and both maps point into it. Each TypeInfo is allocated separately,
// so its address stays the same when the vector grows.
struct Tables {
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::map<std::string, TypeInfo*, std::less<>> byName;
    std::map<std::type_index, TypeInfo*> byType;
};
// Built on first use, so types can be registered from static initialisers in whatever order these
// run.
Tables& tables() {
    static Tables t;
    return t;
}

// Applies data to record fields without references (records hold plain values).
class NoReferences : public FieldContext {
public:
    // Answers at once with null, so a reference read through this context ends up empty. The error
    // text from the callback is dropped.
    void resolveObject(const std::string&, std::function<std::string(GameObject*)> assign) override {
        assign(nullptr);
    }
};

// A number that fits a float (a larger one would be undefined when narrowed).
bool toFloat(const DataValue& v, float& out) {
    // The size is tested while the value is still a double: 1e39 is refused, since a float ends
    // near 3.4e38.
    if (!v.isNumber() || std::fabs(v.asFloat()) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(v.asFloat());
    return true;
}

// Reads numbers from an array or from an object with keys x, y, z, w, and reports how many it
// found. The out buffer must have room for maxCount values and may be partly filled when the
// result is false, so callers read into a local array first.
bool readNumbers(const DataValue& v, float* out, size_t minCount, size_t maxCount, size_t& count) {
    if (v.isArray()) {
        if (v.size() < minCount || v.size() > maxCount) return false;
        for (size_t i = 0; i < v.size(); ++i) {
            if (!toFloat(v[i], out[i])) return false;
        }
        count = v.size();
        return true;
    }
    if (v.isObject()) {
        static const char* keys[] = {"x", "y", "z", "w"};
        count = 0;
        for (size_t i = 0; i < maxCount; ++i) {
            const DataValue* e = v.find(keys[i]);
            // Stops at the first missing key: {"x":1,"z":3} counts as one number, and the z is not
            // looked at.
            if (!e) break;
            if (!toFloat(*e, out[i])) return false;
            ++count;
        }
        return count >= minCount;
    }
    return false;
}
}  // namespace

const TypeInfo* TypeInfo::base() const {
    // void marks a type without a base. The base is looked up on each call, so it may be
    // registered after the derived type; until then the chain ends here.
    if (baseType == typeid(void)) return nullptr;
    return Registry::find(baseType);
}

const FieldInfo* TypeInfo::findField(std::string_view n) const {
    // The search goes from the type itself towards its bases, so a field of the derived type hides
    // one of the same name further up.
    for (const TypeInfo* t = this; t; t = t->base())
        for (const FieldInfo& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::findOp(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const OpInfo& o : t->ops)
            if (o.name == n) return &o;
    return nullptr;
}

bool TypeInfo::isA(const TypeInfo& other) const {
    // Comparing addresses is enough because the registry hands out its own single TypeInfo for a
    // registered type.
    for (const TypeInfo* t = this; t; t = t->base())
        if (t == &other) return true;
    return false;
}

std::vector<const FieldInfo*> TypeInfo::allFields() const {
    std::vector<const FieldInfo*> out;
    // Base fields come first, then the type's own. A name declared in both appears twice, unlike
    // in findField. The pointers lead into the fields vectors and hold only while those are not
    // changed.
    if (const TypeInfo* b = base()) out = b->allFields();
    for (const FieldInfo& f : fields) out.push_back(&f);
    return out;
}

const TypeInfo* Registry::find(std::string_view name) {
    auto& t = tables();
    // The std::less<> comparator allows a lookup by string_view without building a std::string.
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second;
}

const TypeInfo* Registry::find(std::type_index type) {
    auto& t = tables();
    auto it = t.byType.find(type);
    return it == t.byType.end() ? nullptr : it->second;
}

const std::vector<std::unique_ptr<TypeInfo>>& Registry::types() {
    return tables().types;
}

TypeInfo& Registry::add(std::unique_ptr<TypeInfo> info) {
    auto& t = tables();
    // Taken before info is moved into the vector. It stays valid, since moving the unique_ptr does
    // not move the TypeInfo itself.
    TypeInfo& ref = *info;
    if (t.byName.count(ref.name)) {
        std::fprintf(stderr, "rampway: type \"%s\" registered twice\n", ref.name.c_str());
        // A second type of the same name ends the program, because lookups by name could no longer
        // tell the two apart.
        std::abort();
    }
    t.byName[ref.name] = &ref;
    t.byType[ref.type] = &ref;
    t.types.push_back(std::move(info));
    return ref;
}

void Registry::resetRecords() {
    NoReferences ctx;
    for (auto& type : tables().types) {
        if (!type->isRecord) continue;
        // Defaults are matched to fields by position, so both lists must keep the same order. The
        // loop ends with the shorter one.
        for (size_t i = 0; i < type->fields.size() && i < type->recordDefaults.size(); ++i)
            type->fields[i].read(nullptr, type->recordDefaults[i], ctx);
    }
}

// The result is nested by type and field name, as in {"TypeName": {"field": value}}. Only a
// record's own fields are included, not those of a base.
DataValue Registry::dumpRecords() {
    DataValue out = DataValue::object();
    for (auto& type : tables().types) {
        if (!type->isRecord) continue;
        DataValue rec = DataValue::object();
        for (const FieldInfo& f : type->fields) rec.set(f.name, f.write(nullptr));
        out.set(type->name, std::move(rec));
    }
    return out;
}

const char* argKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Int:
            return "int";
        case ArgKind::Float:
            return "float";
        case ArgKind::Bool:
            return "bool";
        case ArgKind::String:
            return "string";
        case ArgKind::Object:
            return "object";
        case ArgKind::Vector2:
            return "Vector2";
        case ArgKind::Vector3:
            return "Vector3";
        case ArgKind::Color:
            return "Color";
    }
    return "?";
}

// Converts an argument already held in memory to the kind an operation takes. When no conversion
// exists the result is false and out is left as it was. Numbers, flags and the two vector kinds
// convert among themselves to a degree; a string is not parsed into anything else.
bool convertArg(const OpArg& in, ArgKind kind, OpArg& out) {
    switch (kind) {
        case ArgKind::None:
            // An operation without a parameter accepts whatever was passed, and the value is
            // discarded.
            out = std::monostate{};
            return true;
        case ArgKind::Int:
            if (auto* i = std::get_if<int>(&in)) {
                out = *i;
                return true;
            }
            if (auto* f = std::get_if<float>(&in)) {
                // Rounds to nearest with halves away from zero: 2.5 gives 3 and -2.5 gives -3.
                out = static_cast<int>(std::lround(*f));
                return true;
            }
            if (auto* b = std::get_if<bool>(&in)) {
                out = *b ? 1 : 0;
                return true;
            }
            return false;
        case ArgKind::Float:
            if (auto* f = std::get_if<float>(&in)) {
                out = *f;
                return true;
            }
            if (auto* i = std::get_if<int>(&in)) {
                out = static_cast<float>(*i);
                return true;
            }
            return false;
        case ArgKind::Bool:
            if (auto* b = std::get_if<bool>(&in)) {
                out = *b;
                return true;
            }
            if (auto* i = std::get_if<int>(&in)) {
                out = *i != 0;
                return true;
            }
            return false;
        case ArgKind::String:
            if (auto* s = std::get_if<std::string>(&in)) {
                out = *s;
                return true;
            }
            // Only int is turned into text here; a float argument is refused for a string
            // parameter.
            if (auto* i = std::get_if<int>(&in)) {
                out = std::to_string(*i);
                return true;
            }
            return false;
        case ArgKind::Object:
            if (auto* o = std::get_if<GameObject*>(&in)) {
                out = *o;
                return true;
            }
            // Passing no argument means "no object", so the operation is called with null.
            if (std::holds_alternative<std::monostate>(in)) {
                out = static_cast<GameObject*>(nullptr);
                return true;
            }
            return false;
        case ArgKind::Vector2:
            if (auto* v = std::get_if<Vector2>(&in)) {
                out = *v;
                return true;
            }
            if (auto* v = std::get_if<Vector3>(&in)) {
                // z is dropped going down to two numbers, and the opposite case below fills it
                // with 0.
                out = Vector2{v->x, v->y};
                return true;
            }
            return false;
        case ArgKind::Vector3:
            if (auto* v = std::get_if<Vector3>(&in)) {
                out = *v;
                return true;
            }
            if (auto* v = std::get_if<Vector2>(&in)) {
                out = Vector3{v->x, v->y, 0};
                return true;
            }
            return false;
        case ArgKind::Color:
            if (auto* c = std::get_if<Color>(&in)) {
                out = *c;
                return true;
            }
            return false;
    }
    return false;
}

// Builds an argument from loaded data by way of the field readers, so the same forms and limits
// apply as for fields. Each value is read into a local first, which leaves out unchanged on
// failure.
bool argFromData(const DataValue& v, ArgKind kind, OpArg& out) {
    NoReferences ctx;
    switch (kind) {
        case ArgKind::None:
            out = std::monostate{};
            return true;
        case ArgKind::Int: {
            int i = 0;
            // Stricter than convertArg: 3.0 is accepted as 3, but 3.5 is refused and not rounded.
            if (!FieldTraits<int>::read(v, i, ctx).empty()) return false;
            out = i;
            return true;
        }
        case ArgKind::Float: {
            float f = 0;
            if (!FieldTraits<float>::read(v, f, ctx).empty()) return false;
            out = f;
            return true;
        }
        case ArgKind::Bool: {
            bool b = false;
            if (!FieldTraits<bool>::read(v, b, ctx).empty()) return false;
            out = b;
            return true;
        }
        case ArgKind::String:
            if (v.isString()) {
                out = v.asString();
                return true;
            }
            if (v.isNumber()) {
                // Whole numbers keep their plain form, so 5 becomes "5", while std::to_string
                // writes 1.5 as "1.500000".
                out = v.isInt() ? std::to_string(v.asInt()) : std::to_string(v.asFloat());
                return true;
            }
            return false;
        case ArgKind::Object:
            return false;  // resolved by the caller (needs a scene)
        case ArgKind::Vector2: {
            Vector2 x;
            if (!FieldTraits<Vector2>::read(v, x, ctx).empty()) return false;
            out = x;
            return true;
        }
        case ArgKind::Vector3: {
            Vector3 x;
            if (!FieldTraits<Vector3>::read(v, x, ctx).empty()) return false;
            out = x;
            return true;
        }
        case ArgKind::Color: {
            Color x;
            if (!FieldTraits<Color>::read(v, x, ctx).empty()) return false;
            out = x;
            return true;
        }
    }
    return false;
}

std::string expectedError(const char* what, const DataValue& got) {
    return std::string("expected ") + what + ", found " + got.typeDescription();
}

std::string FieldTraits<int>::read(const DataValue& v, int& out, FieldContext&) {
    // A double represents both limits of a 32-bit int exactly, so the comparison below is exact at
    // the edges.
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // Accepts numbers such as 3.0 written with a fraction part. NaN fails because it is not equal
    // to itself; infinity passes this test and is caught by the range check.
    const bool whole = v.isInt() || (v.isNumber() && std::floor(v.asFloat()) == v.asFloat());
    if (!whole) return expectedError("a whole number", v);
    // Checked as a double: a value outside int's range would wrap (or be undefined) when narrowed.
    const double d = v.isInt() ? static_cast<double>(v.asInt()) : v.asFloat();
    if (d < lo || d > hi)
        return "expected a whole number from -2147483648 to 2147483647, found " + v.toJson(0);
    out = v.isInt() ? static_cast<int>(v.asInt()) : static_cast<int>(d);
    return {};
}
std::string FieldTraits<float>::read(const DataValue& v, float& out, FieldContext&) {
    if (!v.isNumber()) return expectedError("a number", v);
    if (!toFloat(v, out)) return "expected a number within a float's range, found " + v.toJson(0);
    return {};
}
std::string FieldTraits<bool>::read(const DataValue& v, bool& out, FieldContext&) {
    if (v.isBool()) {
        out = v.asBool();
        return {};
    }
    // The integers 0 and 1 are accepted as flags; another number, such as 2, is an error and does
    // not count as true.
    if (v.isInt() && (v.asInt() == 0 || v.asInt() == 1)) {
        out = v.asInt() == 1;
        return {};
    }
    return expectedError("true or false", v);
}
std::string FieldTraits<std::string>::read(const DataValue& v, std::string& out, FieldContext&) {
    // Numbers are not converted to text here, which argFromData does for string arguments.
    if (!v.isString()) return expectedError("a string", v);
    out = v.asString();
    return {};
}
std::string FieldTraits<Vector2>::read(const DataValue& v, Vector2& out, FieldContext&) {
    float n[2];
    size_t c;
    // With minimum and maximum both 2, a longer array is an error, but additional keys of an
    // object are ignored.
    if (!readNumbers(v, n, 2, 2, c)) return expectedError("[x, y]", v);
    out = {n[0], n[1]};
    return {};
}
DataValue FieldTraits<Vector2>::write(const Vector2& v) {
    DataValue a = DataValue::array();
    a.push(v.x);
    a.push(v.y);
    return a;
}
std::string FieldTraits<Vector3>::read(const DataValue& v, Vector3& out, FieldContext&) {
    float n[3];
    size_t c;
    if (!readNumbers(v, n, 3, 3, c)) return expectedError("[x, y, z]", v);
    out = {n[0], n[1], n[2]};
    return {};
}
DataValue FieldTraits<Vector3>::write(const Vector3& v) {
    DataValue a = DataValue::array();
    a.push(v.x);
    a.push(v.y);
    a.push(v.z);
    return a;
}
std::string FieldTraits<Quaternion>::read(const DataValue& v, Quaternion& out, FieldContext&) {
    float n[4];
    size_t c;
    if (!readNumbers(v, n, 3, 4, c)) return expectedError("Euler angles [x, y, z]", v);
    // The count decides the meaning: three numbers are Euler angles, four are the quaternion's own
    // components. The latter are normalised, as hand-written values rarely have length 1 exactly.
    out = c == 3 ? Quaternion::euler(n[0], n[1], n[2]) : Quaternion{n[0], n[1], n[2], n[3]}.normalized();
    return {};
}
DataValue FieldTraits<Quaternion>::write(const Quaternion& q) {
    // Writes the three-number form, which read takes as Euler angles again.
    return FieldTraits<Vector3>::write(q.eulerAngles());
}

std::string FieldTraits<Color>::read(const DataValue& v, Color& out, FieldContext&) {
    if (v.isString()) {
        const std::string& s = v.asString();
        // Alpha starts at 255, so the short form without it gives an opaque colour.
        unsigned r, g, b, a = 255;
        // The length is tested as well because sscanf ignores what follows the last match.
        // "#FF8000" gives 255, 128, 0 and so about 1, 0.502, 0 with alpha 1.
        if ((s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) ||
            (s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4)) {
            out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
            return {};
        }
        return "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + s + "\"";
    }
    float n[4];
    size_t c;
    // Objects are ruled out first, since readNumbers would look for x, y, z, w in them. Array
    // components are taken as they are, without scaling by 255 or clamping.
    if (!v.isArray() || !readNumbers(v, n, 3, 4, c)) return expectedError("a colour [r, g, b, a]", v);
    out = {n[0], n[1], n[2], c == 4 ? n[3] : 1.0f};
    return {};
}
DataValue FieldTraits<Color>::write(const Color& c) {
    // Always writes four numbers, even if the colour was read from a "#" string or had no alpha.
    DataValue a = DataValue::array();
    a.push(c.r);
    a.push(c.g);
    a.push(c.b);
    a.push(c.a);
    return a;
}

std::string FieldTraits<GameObject*>::read(const DataValue& v, GameObject*& out, FieldContext& ctx) {
    // Cleared first, so the field is null and not stale if the reference is empty, malformed or
    // never resolved.
    out = nullptr;
    if (v.isNull() || (v.isString() && v.asString().empty())) return {};
    if (!v.isString()) return expectedError("an object path", v);
    // The callback writes through this address, possibly after read has returned, so the field
    // must not move or be destroyed before the context has resolved the path.
    GameObject** slot = &out;
    ctx.resolveObject(v.asString(), [slot](GameObject* o) {
        *slot = o;
        return std::string();
    });
    // Success here means only that the value has the right form; whether the object exists is for
    // the context to find out.
    return {};
}
DataValue FieldTraits<GameObject*>::write(GameObject* v) {
    return v ? DataValue(v->path()) : DataValue();
}

std::string FieldTraits<Transform*>::read(const DataValue& v, Transform*& out, FieldContext& ctx) {
    // Works as for GameObject* above, but the callback stores the Transform of the object found.
    out = nullptr;
    if (v.isNull() || (v.isString() && v.asString().empty())) return {};
    if (!v.isString()) return expectedError("an object path", v);
    Transform** slot = &out;
    ctx.resolveObject(v.asString(), [slot](GameObject* o) {
        *slot = o ? &o->transform() : nullptr;
        return std::string();
    });
    return {};
}
DataValue FieldTraits<Transform*>::write(Transform* v) {
    return v ? DataValue(v->gameObject().path()) : DataValue();
}

const char* componentTypeName(const std::type_index& type) {
    const TypeInfo* t = Registry::find(type);
    // The fallback gives messages a usable word for a type that was not registered. The returned
    // pointer belongs to the TypeInfo, so it must not be freed.
    return t ? t->name.c_str() : "component";
}

std::string readComponentRef(const DataValue& v, FieldContext& ctx, const std::type_index& type,
                             const char* typeName, std::function<void(Component*)> assign) {
    // An empty reference succeeds without calling assign, and so does a null object in the
    // callback. The caller therefore has to clear its slot beforehand, as the readers above do.
    if (v.isNull() || (v.isString() && v.asString().empty())) return {};
    if (!v.isString()) return expectedError("an object path", v);
    // Copied into a string, because the callback may run when the caller's pointer is no longer
    // valid.
    std::string name = typeName;
    ctx.resolveObject(v.asString(), [assign, type, name, path = v.asString()](GameObject* o) -> std::string {
        if (!o) return {};
        for (const auto& c : o->components()) {
            if (c->isDestroyed()) continue;
            const TypeInfo* info = c->typeInfo();
            const TypeInfo* want = Registry::find(type);
            // A component of a derived type matches through isA. The typeid comparison covers
            // types missing from the registry, but only on an exact match.
            if ((info && want && info->isA(*want)) || std::type_index(typeid(*c)) == type) {
                // The first match in attachment order is used, even if the object has several.
                assign(c.get());
                return {};
            }
        }
        // The text goes back to the context that ran the callback, not to the caller of
        // readComponentRef.
        return "object '" + path + "' has no " + name + " component";
    });
    return {};
}

DataValue writeComponentRef(const Component* c) {
    // Only the object's path is stored, so reading it back gives the first component of the wanted
    // type on that object.
    return c ? DataValue(c->gameObject().path()) : DataValue();
}

}  // namespace rw
