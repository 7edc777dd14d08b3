#pragma once
// The type registry: every component type (and every process-wide record) declares its name,
// its fields and its named operations once, next to its class:
//
//   RW_COMPONENT(SpinProp) {
//       r.field("mf_speed", &SpinProp::mf_speed);      // degrees per second
//       r.op("Stop", &SpinProp::Stop);
//       r.op("SetSpeed", &SpinProp::SetSpeed);          // one float argument
//   }
//
//   RW_RECORD(StaticVariables) { r.field("sv_ilevelSelected", &StaticVariables::sv_ilevelSelected); }
//
// Scene files, button bindings, ScheduleCall, tween steps, input scripts and the inspector reach
// fields and operations through it by name; C++ callers pass member pointers, which resolve to the
// same entries.

#include <any>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/core/DataValue.h"
#include "platform/math/Quaternion.h"

namespace rw {

class Component;
class GameObject;
class Transform;

/// Names of an enumeration's values, in order from 0. Declared with RW_ENUM_NAMES.
template <class E>
struct EnumNames;

/// Where field values come from while they are read: resolves object paths once every object exists.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    /// Resolves `path` to an object (now or once the scene is built) and hands it to `assign`,
    /// which returns an error text or "" when it accepts the object.
    virtual void resolveObject(const std::string& path, std::function<std::string(GameObject*)> assign) = 0;
};

/// How a field type is read from and written to data. Specialised for every supported type.
template <class T, class Enable = void>
struct FieldTraits;

/// One registered field.
struct FieldInfo {
    std::string name;
    std::string typeName;
    /// Reads the field of `owner` (nullptr for records) from data; returns an error text or "".
    std::function<std::string(void* owner, const DataValue&, FieldContext&)> read;
    std::function<DataValue(const void* owner)> write;
    /// Names of the values when the field is an enumeration (empty otherwise).
    std::span<const std::string_view> enumNames;
};

/// The argument handed to an operation invoked by name.
using OpArg =
    std::variant<std::monostate, int, float, bool, std::string, GameObject*, Vector2, Vector3, Color>;

enum class ArgKind { None, Int, Float, Bool, String, Object, Vector2, Vector3, Color };
const char* argKindName(ArgKind kind);
/// Converts an argument to the kind an operation takes (float → int rounds; numbers from data …).
bool convertArg(const OpArg& in, ArgKind kind, OpArg& out);
/// Turns a data value into an argument of the given kind.
bool argFromData(const DataValue& v, ArgKind kind, OpArg& out);

/// One registered operation (no argument or one).
struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(void* owner, const OpArg& arg)> invoke;
    std::any member;  // the member pointer, for typed lookups
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::type_index baseType = typeid(void);
    bool isRecord = false;
    std::function<std::shared_ptr<Component>()> create;  // components only
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::vector<DataValue> recordDefaults;  // records only: the value of each field at registration

    const TypeInfo* base() const;
    /// Looks a field or an operation up here and in the base types.
    const FieldInfo* findField(std::string_view name) const;
    const OpInfo* findOp(std::string_view name) const;
    /// True when this type is `other` or derives from it (as registered).
    bool isA(const TypeInfo& other) const;
    /// Every field, base types' first.
    std::vector<const FieldInfo*> allFields() const;
};

class Registry {
public:
    static const TypeInfo* find(std::string_view name);
    static const TypeInfo* find(std::type_index type);
    static const std::vector<std::unique_ptr<TypeInfo>>& types();
    /// Puts every record field back to its registered default (a new engine starts clean).
    static void resetRecords();
    /// Every record with its fields, as data (for state dumps).
    static DataValue dumpRecords();

    static TypeInfo& add(std::unique_ptr<TypeInfo> info);
};

// ---- builders ---------------------------------------------------------------------------------

template <class F>
struct OpTraits;
template <class C>
struct OpTraits<void (C::*)()> {
    static constexpr ArgKind kind = ArgKind::None;
};
template <class C, class A>
struct OpTraits<void (C::*)(A)> {
    using Arg = std::remove_cvref_t<A>;
    static constexpr ArgKind kind = std::is_same_v<Arg, int>           ? ArgKind::Int
                                    : std::is_same_v<Arg, float>       ? ArgKind::Float
                                    : std::is_same_v<Arg, bool>        ? ArgKind::Bool
                                    : std::is_same_v<Arg, std::string> ? ArgKind::String
                                    : std::is_same_v<Arg, GameObject*> ? ArgKind::Object
                                    : std::is_same_v<Arg, Vector2>     ? ArgKind::Vector2
                                    : std::is_same_v<Arg, Vector3>     ? ArgKind::Vector3
                                    : std::is_same_v<Arg, Color>       ? ArgKind::Color
                                                                       : ArgKind::None;
    static_assert(kind != ArgKind::None,
                  "operation argument must be int, float, bool, std::string, "
                  "GameObject*, Vector2, Vector3 or Color");
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : m_info(info) {}

    /// A component field: `&T::mf_speed`.
    template <class C, class U>
    TypeBuilder& field(std::string name, U C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldTraits<U>::typeName();
        f.read = [member](void* owner, const DataValue& v, FieldContext& ctx) {
            return FieldTraits<U>::read(v, static_cast<T*>(owner)->*member, ctx);
        };
        f.write = [member](const void* owner) {
            return FieldTraits<U>::write(static_cast<const T*>(owner)->*member);
        };
        if constexpr (std::is_enum_v<U>) f.enumNames = EnumNames<U>::get();
        m_info.fields.push_back(std::move(f));
        return *this;
    }
    /// A record field: a pointer to a static member, `&StaticVariables::sv_ilevelSelected`.
    template <class U>
    TypeBuilder& field(std::string name, U* global) {
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldTraits<U>::typeName();
        f.read = [global](void*, const DataValue& v, FieldContext& ctx) {
            return FieldTraits<U>::read(v, *global, ctx);
        };
        f.write = [global](const void*) { return FieldTraits<U>::write(*global); };
        if constexpr (std::is_enum_v<U>) f.enumNames = EnumNames<U>::get();
        m_info.fields.push_back(std::move(f));
        m_info.recordDefaults.push_back(FieldTraits<U>::write(*global));
        return *this;
    }
    /// A named operation without an argument or with one.
    template <class M>
    TypeBuilder& op(std::string name, M member) {
        OpInfo o;
        o.name = std::move(name);
        o.arg = OpTraits<M>::kind;
        o.member = member;
        if constexpr (OpTraits<M>::kind == ArgKind::None) {
            o.invoke = [member](void* owner, const OpArg&) { (static_cast<T*>(owner)->*member)(); };
        } else {
            using A = typename OpTraits<M>::Arg;
            o.invoke = [member](void* owner, const OpArg& arg) {
                if (const A* a = std::get_if<A>(&arg)) (static_cast<T*>(owner)->*member)(*a);
            };
        }
        m_info.ops.push_back(std::move(o));
        return *this;
    }
    /// Declares the registered base class whose fields and operations this type inherits.
    template <class B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        m_info.baseType = typeid(B);
        return *this;
    }

private:
    TypeInfo& m_info;
};

/// Finds the registered entry of a member-pointer operation of T (or of a registered base).
template <class T, class M>
const OpInfo* findOpByMember(M member) {
    for (const TypeInfo* info = Registry::find(typeid(T)); info; info = info->base())
        for (const OpInfo& o : info->ops)
            if (const M* m = std::any_cast<M>(&o.member); m && *m == member) return &o;
    return nullptr;
}

namespace detail {
template <class T>
bool registerComponent(const char* name, void (*describe)(TypeBuilder<T>&)) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = typeid(T);
    if constexpr (!std::is_abstract_v<T>) info->create = [] { return std::make_shared<T>(); };
    TypeBuilder<T> b(*info);
    describe(b);
    Registry::add(std::move(info));
    return true;
}
template <class T>
bool registerRecord(const char* name, void (*describe)(TypeBuilder<T>&)) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = typeid(T);
    info->isRecord = true;
    TypeBuilder<T> b(*info);
    describe(b);
    Registry::add(std::move(info));
    return true;
}
}  // namespace detail

// ---- field traits -----------------------------------------------------------------------------

std::string expectedError(const char* what, const DataValue& got);

template <>
struct FieldTraits<int> {
    static const char* typeName() { return "int"; }
    static std::string read(const DataValue& v, int& out, FieldContext&);
    static DataValue write(int v) { return DataValue(v); }
};
template <>
struct FieldTraits<float> {
    static const char* typeName() { return "float"; }
    static std::string read(const DataValue& v, float& out, FieldContext&);
    static DataValue write(float v) { return DataValue(v); }
};
template <>
struct FieldTraits<bool> {
    static const char* typeName() { return "bool"; }
    static std::string read(const DataValue& v, bool& out, FieldContext&);
    static DataValue write(bool v) { return DataValue(v); }
};
template <>
struct FieldTraits<std::string> {
    static const char* typeName() { return "string"; }
    static std::string read(const DataValue& v, std::string& out, FieldContext&);
    static DataValue write(const std::string& v) { return DataValue(v); }
};
template <>
struct FieldTraits<Vector2> {
    static const char* typeName() { return "Vector2"; }
    static std::string read(const DataValue& v, Vector2& out, FieldContext&);
    static DataValue write(const Vector2& v);
};
template <>
struct FieldTraits<Vector3> {
    static const char* typeName() { return "Vector3"; }
    static std::string read(const DataValue& v, Vector3& out, FieldContext&);
    static DataValue write(const Vector3& v);
};
/// Quaternions are written in data as Euler angles in degrees [x, y, z] (or [x, y, z, w]).
template <>
struct FieldTraits<Quaternion> {
    static const char* typeName() { return "Quaternion"; }
    static std::string read(const DataValue& v, Quaternion& out, FieldContext&);
    static DataValue write(const Quaternion& v);
};
/// Colours: [r, g, b] or [r, g, b, a] with components 0–1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldTraits<Color> {
    static const char* typeName() { return "Color"; }
    static std::string read(const DataValue& v, Color& out, FieldContext&);
    static DataValue write(const Color& v);
};
/// Enumerations by the name of the value.
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const char* typeName() { return "enum"; }
    static std::string read(const DataValue& v, E& out, FieldContext&) {
        auto names = EnumNames<E>::get();
        if (v.isString()) {
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == v.asString()) {
                    out = static_cast<E>(i);
                    return {};
                }
            std::string list;
            for (auto n : names) list += (list.empty() ? "" : ", ") + std::string(n);
            return "unknown value \"" + v.asString() + "\" (one of: " + list + ")";
        }
        if (v.isInt() && v.asInt() >= 0 && static_cast<size_t>(v.asInt()) < names.size()) {
            out = static_cast<E>(v.asInt());
            return {};
        }
        return expectedError("an enumeration name", v);
    }
    static DataValue write(E v) {
        auto names = EnumNames<E>::get();
        size_t i = static_cast<size_t>(v);
        return i < names.size() ? DataValue(std::string(names[i])) : DataValue(static_cast<int>(v));
    }
};
/// Object references: the path of the object in the scene ("Canvas/HUD/Timer"), or null.
template <>
struct FieldTraits<GameObject*> {
    static const char* typeName() { return "GameObject"; }
    static std::string read(const DataValue& v, GameObject*& out, FieldContext& ctx);
    static DataValue write(GameObject* v);
};
template <>
struct FieldTraits<Transform*> {
    static const char* typeName() { return "Transform"; }
    static std::string read(const DataValue& v, Transform*& out, FieldContext& ctx);
    static DataValue write(Transform* v);
};

/// Component references: the path of the object; the first component of the field's type on it.
std::string readComponentRef(const DataValue& v, FieldContext& ctx, const std::type_index& type,
                             const char* typeName, std::function<void(Component*)> assign);
DataValue writeComponentRef(const Component* c);
const char* componentTypeName(const std::type_index& type);

template <class C>
struct FieldTraits<C*, std::enable_if_t<std::is_base_of_v<Component, C> && !std::is_same_v<C, Transform>>> {
    static const char* typeName() { return componentTypeName(typeid(C)); }
    static std::string read(const DataValue& v, C*& out, FieldContext& ctx) {
        out = nullptr;
        C** slot = &out;
        return readComponentRef(v, ctx, typeid(C), typeName(),
                                [slot](Component* c) { *slot = dynamic_cast<C*>(c); });
    }
    static DataValue write(C* v) { return writeComponentRef(v); }
};

template <class U>
struct FieldTraits<std::vector<U>> {
    static const char* typeName() {
        static const std::string n = std::string(FieldTraits<U>::typeName()) + "[]";
        return n.c_str();
    }
    static std::string read(const DataValue& v, std::vector<U>& out, FieldContext& ctx) {
        if (!v.isArray()) return expectedError("an array", v);
        out.clear();
        out.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            std::string e = FieldTraits<U>::read(v[i], out[i], ctx);
            if (!e.empty()) return "element " + std::to_string(i) + ": " + e;
        }
        return {};
    }
    static DataValue write(const std::vector<U>& v) {
        DataValue a = DataValue::array();
        for (const U& e : v) a.push(FieldTraits<U>::write(e));
        return a;
    }
};

}  // namespace rw

#define RW_DETAIL_CAT2(a, b) a##b
#define RW_DETAIL_CAT(a, b) RW_DETAIL_CAT2(a, b)

/// Registers a component type under its class name; the braces that follow describe its fields and
/// operations.
#define RW_COMPONENT(T) RW_COMPONENT_NAMED(T, #T)
#define RW_COMPONENT_NAMED(T, NAME)                                                      \
    static void RW_DETAIL_CAT(rwDescribe_, __LINE__)(::rw::TypeBuilder<T> & r);          \
    [[maybe_unused]] static const bool RW_DETAIL_CAT(rwRegistered_, __LINE__) =          \
        ::rw::detail::registerComponent<T>(NAME, &RW_DETAIL_CAT(rwDescribe_, __LINE__)); \
    static void RW_DETAIL_CAT(rwDescribe_, __LINE__)([[maybe_unused]] ::rw::TypeBuilder<T> & r)

/// Registers a process-wide record (a class of static fields) under its class name.
#define RW_RECORD(T)                                                                \
    static void RW_DETAIL_CAT(rwDescribe_, __LINE__)(::rw::TypeBuilder<T> & r);     \
    [[maybe_unused]] static const bool RW_DETAIL_CAT(rwRegistered_, __LINE__) =     \
        ::rw::detail::registerRecord<T>(#T, &RW_DETAIL_CAT(rwDescribe_, __LINE__)); \
    static void RW_DETAIL_CAT(rwDescribe_, __LINE__)([[maybe_unused]] ::rw::TypeBuilder<T> & r)

/// Names the values of an enumeration (which must count up from 0), for data and scripts.
/// Use at global scope with the enumeration's full name: RW_ENUM_NAMES(e_GameState, "None", "Gameplay").
#define RW_ENUM_NAMES(E, ...)                                          \
    template <>                                                        \
    struct rw::EnumNames<E> {                                          \
        static std::span<const std::string_view> get() {               \
            static constexpr std::string_view names[] = {__VA_ARGS__}; \
            return names;                                              \
        }                                                              \
    }
