/*
 * Reads the car table and turns its entries into component settings. table loads and checks the
 * data, entry finds one car and lays it over the shared defaults, and applyFields writes a section
 * of the result to a component through its registered type. Failures come back as text for the
 * caller to handle; nothing here throws by itself.
 */
#include "platform/vehicle/CarTable.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace rw {

namespace {

/// Field reads from the table never name scene objects.
class NoObjects : public FieldContext {
public:
    // Has no way to return an error, so it stores one in `failed`, which applyFields checks after
    // each read.
    void resolveObject(const std::string& path, std::function<std::string(GameObject*)> assign) override {
        failed = "object references (\"" + path + "\") are not allowed in the car table";
        assign(nullptr);
    }
    std::string failed;
};

/// `base` with the members of `over` laid over it (objects merge one level deep).
DataValue overlay(const DataValue& base, const DataValue& over) {
    DataValue out = base.isObject() ? base : DataValue::object();
    for (const auto& [key, value] : over.members()) {
        const DataValue* mine = out.find(key);
        if (mine && mine->isObject() && value.isObject()) {
            // Defaults {"a": 1, "b": 2} under a car's {"b": 3} give {"a": 1, "b": 3}. Anything
            // nested deeper, and any array, is replaced whole.
            DataValue merged = *mine;
            for (const auto& [k, v] : value.members()) merged.set(k, v);
            out.set(key, std::move(merged));
        } else {
            out.set(key, value);
        }
    }
    return out;
}

}  // namespace

const DataValue* CarTable::table(Engine& engine, std::string& error) {
    const DataValue* data = engine.resources().loadData(kPath, error);
    if (!data) return nullptr;
    const DataValue* cars = data->find("cars");
    // numbers and entry rely on this check: they use "cars" without testing it again.
    if (!data->isObject() || !cars || !cars->isArray()) {
        error = std::string(kPath) + ": expected an object with a \"cars\" array";
        return nullptr;
    }
    return data;
}

// A table that fails to load gives an empty list and the reason is dropped; call table to get it.
// Entries without an integer number are skipped.
std::vector<int> CarTable::numbers(Engine& engine) {
    std::vector<int> out;
    std::string error;
    const DataValue* data = table(engine, error);
    if (!data) return out;
    for (const DataValue& car : data->find("cars")->items())
        if (const DataValue* n = car.find("number"); n && n->isInt())
            out.push_back(static_cast<int>(n->asInt()));
    return out;
}

// The first entry with the number wins if it occurs twice. `out` is left untouched on failure.
bool CarTable::entry(Engine& engine, int number, DataValue& out, std::string& error) {
    const DataValue* data = table(engine, error);
    if (!data) return false;
    for (const DataValue& car : data->find("cars")->items()) {
        const DataValue* n = car.find("number");
        if (!n || !n->isInt() || n->asInt() != number) continue;
        const DataValue* defaults = data->find("defaults");
        out = defaults && defaults->isObject() ? overlay(*defaults, car) : car;
        return true;
    }
    error = std::string(kPath) + ": no car number " + std::to_string(number);
    return false;
}

// Fields are written one by one, so when a problem is returned the fields before it have already
// been changed.
std::string CarTable::applyFields(Component& component, const DataValue& fields) {
    const TypeInfo* type = component.typeInfo();
    if (!type) return "the component type is not registered";
    if (!fields.isObject()) return "expected an object of fields";
    NoObjects ctx;
    for (const auto& [key, value] : fields.members()) {
        // Lets a section of the table carry a note without it being taken for a field.
        if (key == "comment") continue;
        const FieldInfo* f = type->findField(key);
        if (!f) return type->name + " has no field '" + key + "'";
        std::string e = f->read(&component, value, ctx);
        if (e.empty()) e = ctx.failed;
        if (!e.empty()) return type->name + "." + key + ": " + e;
    }
    return {};
}

}  // namespace rw
