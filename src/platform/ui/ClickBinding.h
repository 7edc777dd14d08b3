#pragma once
// A named operation bound to a widget in scene data, invoked through the registry:
//
//   "onClick": [ { "target": "Canvas/Handler", "type": "UIInputHandler", "op": "InputRecieved", "arg":
//   "Pause" },
//                { "target": "Canvas/Sound",   "type": "SoundManager",   "op": "ButtonClickSound" } ]
//
// "target" is the object's path in the scene, "type" a registered component type on it, "op" one
// of that type's operations and "arg" its argument (left out for an operation without one; for an
// operation with one, leaving it out passes the widget's own value where it has one — a toggle's
// state, a carousel's index — or else 0, false or ""). An unknown type or operation, a target
// without that component, or an argument of the wrong kind is a load error.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Registry.h"

namespace rw {

class Component;
class GameObject;

struct ClickBinding {
    std::weak_ptr<GameObject> target;
    /// The path as written in the data (for messages).
    std::string targetPath;
    const TypeInfo* type = nullptr;
    const OpInfo* op = nullptr;
    /// The argument converted to the operation's kind (empty when none was given).
    OpArg arg;
    bool hasArg = false;

    /// Binds in code (tests, tools): false when the type or operation is unknown.
    bool bind(GameObject* object, std::string_view typeName, std::string_view opName);
    bool bind(GameObject* object, std::string_view typeName, std::string_view opName, const OpArg& argument);

    /// Invokes the operation on the first component of the type on the target. `value` is passed
    /// when no argument was given and the operation takes one. Failures are logged, never thrown.
    void invoke(const OpArg& value = {}) const;
};

/// Invokes every binding in order.
void invokeAll(const std::vector<ClickBinding>& bindings, const OpArg& value = {});

template <>
struct FieldTraits<ClickBinding> {
    static const char* typeName() { return "ClickBinding"; }
    static std::string read(const DataValue& v, ClickBinding& out, FieldContext& ctx);
    static DataValue write(const ClickBinding& b);
};

}  // namespace rw
