/*
 * Connects a widget's event to a registered operation on a component of some object. A binding is
 * filled either by bind in code or by FieldTraits::read from scene data, which checks names and
 * argument first and leaves object paths to callbacks given to the field context. invoke then
 * locks the weak target, looks the component up again and chooses the argument. The target is held
 * weakly, so a binding does not keep its object alive.
 */
#include "platform/ui/ClickBinding.h"

#include "platform/core/Engine.h"

namespace rw {
namespace {

// The result must hold the alternative that matches `kind`, hence the explicit std::string and the
// typed null pointer.
OpArg defaultArg(ArgKind kind) {
    switch (kind) {
        case ArgKind::Int:
            return 0;
        case ArgKind::Float:
            return 0.0f;
        case ArgKind::Bool:
            return false;
        case ArgKind::String:
            return std::string();
        case ArgKind::Object:
            return static_cast<GameObject*>(nullptr);
        case ArgKind::Vector2:
            return Vector2{};
        case ArgKind::Vector3:
            return Vector3{};
        case ArgKind::Color:
            return Color::white();
        case ArgKind::None:
            break;
    }
    return std::monostate{};
}

// std::visit needs a call operator for each alternative of OpArg, so a new argument kind needs one
// here too. Objects are written as their path, the form in which read expects them.
DataValue argToData(const OpArg& a) {
    struct V {
        DataValue operator()(std::monostate) const { return {}; }
        DataValue operator()(int i) const { return DataValue(i); }
        DataValue operator()(float f) const { return DataValue(f); }
        DataValue operator()(bool b) const { return DataValue(b); }
        DataValue operator()(const std::string& s) const { return DataValue(s); }
        DataValue operator()(GameObject* o) const { return o ? DataValue(o->path()) : DataValue(); }
        DataValue operator()(const Vector2& v) const { return FieldTraits<Vector2>::write(v); }
        DataValue operator()(const Vector3& v) const { return FieldTraits<Vector3>::write(v); }
        DataValue operator()(const Color& c) const { return FieldTraits<Color>::write(c); }
    };
    return std::visit(V{}, a);
}

}  // namespace

// A null object still binds the type and operation, and the result only reports whether those two
// were found. Any argument from an earlier bind is dropped.
bool ClickBinding::bind(GameObject* object, std::string_view typeName, std::string_view opName) {
    target = object ? object->weak_from_this() : std::weak_ptr<GameObject>();
    targetPath = object ? object->path() : "";
    type = Registry::find(typeName);
    op = type ? type->findOp(opName) : nullptr;
    hasArg = false;
    arg = std::monostate{};
    return type && op;
}

// The argument is converted once, here, so invoke can pass it on unchanged. If the conversion
// fails, the result is false and the binding is left without an argument.
bool ClickBinding::bind(GameObject* object, std::string_view typeName, std::string_view opName,
                        const OpArg& argument) {
    if (!bind(object, typeName, opName)) return false;
    OpArg converted;
    if (!convertArg(argument, op->arg, converted)) return false;
    arg = converted;
    hasArg = true;
    return true;
}

void ClickBinding::invoke(const OpArg& value) const {
    if (!type || !op) return;
    // The shared pointer keeps the object's memory alive until invoke returns, even if the
    // operation drops the other references to it.
    std::shared_ptr<GameObject> obj = target.lock();
    if (!obj || obj->isDestroyed()) {
        Log::error("binding {}.{}: the target object '{}' no longer exists", type->name, op->name,
                   targetPath);
        return;
    }
    // Looked up on each call rather than cached, because the component may have been removed since
    // binding.
    Component* c = obj->getComponent(*type);
    if (!c) {
        Log::writeFor(LogLevel::Error, obj.get(), "binding: no component " + type->name + " for " + op->name);
        return;
    }
    // The argument is chosen in this order: nothing for an operation that takes none, the
    // binding's own argument, the widget's value if it converts, and finally the default for the
    // kind.
    OpArg a;
    if (op->arg == ArgKind::None)
        a = std::monostate{};
    else if (hasArg)
        a = arg;
    else if (!convertArg(value, op->arg, a))
        a = defaultArg(op->arg);
    obj->engine().safeCall(*c, op->name.c_str(), [&] { op->invoke(c, a); });
}

// Each binding gets the same `value`. One whose target or component is gone logs an error and
// returns, so those after it still run.
void invokeAll(const std::vector<ClickBinding>& bindings, const OpArg& value) {
    // A binding may change the widget that owns the list (a scene load, a destroyed button):
    // work on a copy.
    std::vector<ClickBinding> copy = bindings;
    for (const ClickBinding& b : copy) b.invoke(value);
}

// Returns an empty string on success and otherwise the message of the first problem found.
std::string FieldTraits<ClickBinding>::read(const DataValue& v, ClickBinding& out, FieldContext& ctx) {
    if (!v.isObject()) return expectedError("a binding {\"target\", \"type\", \"op\", \"arg\"}", v);
    // Unknown keys are rejected so that a misspelt "arg" is reported instead of silently ignored;
    // "comment" is accepted and not used.
    for (const auto& [key, value] : v.members())
        if (key != "target" && key != "type" && key != "op" && key != "arg" && key != "comment")
            return "unknown key \"" + key + "\" in a binding (target, type, op, arg)";
    const DataValue* target = v.find("target");
    const DataValue* type = v.find("type");
    const DataValue* op = v.find("op");
    if (!target || !target->isString()) return "a binding needs \"target\": the path of an object";
    if (!type || !type->isString()) return "a binding needs \"type\": a component type";
    if (!op || !op->isString()) return "a binding needs \"op\": an operation name";
    out = ClickBinding{};
    out.targetPath = target->asString();
    out.type = Registry::find(type->asString());
    // The registry also holds record types, which cannot be looked up as components on an object.
    if (!out.type || out.type->isRecord)
        return "unknown component type \"" + type->asString() + "\" in a binding";
    out.op = out.type->findOp(op->asString());
    if (!out.op) return "component type " + out.type->name + " has no operation \"" + op->asString() + "\"";
    const DataValue* arg = v.find("arg");
    // A null "arg" counts as left out, so hasArg stays false and invoke falls back to the widget's
    // value.
    if (arg && !arg->isNull()) {
        if (out.op->arg == ArgKind::None) return out.type->name + "." + out.op->name + " takes no argument";
        if (out.op->arg == ArgKind::Object) {
            if (!arg->isString()) return expectedError("an object path", *arg);
            out.hasArg = true;
            // Holds a typed null until the callback below supplies the object.
            out.arg = static_cast<GameObject*>(nullptr);
            ClickBinding* slot = &out;
            ctx.resolveObject(arg->asString(), [slot](GameObject* o) {
                slot->arg = o;
                return std::string();
            });
        } else {
            if (!argFromData(*arg, out.op->arg, out.arg))
                return out.type->name + "." + out.op->name + " takes " + argKindName(out.op->arg) +
                       ", found " + arg->typeDescription();
            out.hasArg = true;
        }
    }
    // The callbacks write through this pointer, so `out` must stay at the same address until the
    // context has run them.
    ClickBinding* slot = &out;
    const TypeInfo* t = out.type;
    ctx.resolveObject(out.targetPath, [slot, t](GameObject* o) -> std::string {
        if (!o) return "binding target '" + slot->targetPath + "' not found";
        if (!o->getComponent(*t))
            return "binding target '" + slot->targetPath + "' has no component " + t->name;
        slot->target = o->weak_from_this();
        return {};
    });
    return {};
}

DataValue FieldTraits<ClickBinding>::write(const ClickBinding& b) {
    DataValue v = DataValue::object();
    auto obj = b.target.lock();
    // Prefers the live object's current path, which may differ from the one that was read; the
    // stored path serves when the object is gone.
    v.set("target", obj ? obj->path() : b.targetPath);
    v.set("type", b.type ? b.type->name : std::string());
    v.set("op", b.op ? b.op->name : std::string());
    if (b.hasArg) v.set("arg", argToData(b.arg));
    return v;
}

}  // namespace rw
