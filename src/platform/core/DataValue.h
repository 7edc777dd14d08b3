#pragma once
// A small tree of data values (null, bool, int, float, string, array, object) used to move
// field values between scene files, input scripts, the inspector and state dumps without
// exposing the JSON library in every header.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rw {

class DataValue {
public:
    enum class Type { Null, Bool, Int, Float, String, Array, Object };

    DataValue() = default;
    DataValue(std::nullptr_t) {}
    DataValue(bool b) : m_type(Type::Bool), m_int(b ? 1 : 0) {}
    DataValue(int i) : m_type(Type::Int), m_int(i) {}
    DataValue(int64_t i) : m_type(Type::Int), m_int(i) {}
    DataValue(float f) : m_type(Type::Float), m_float(f) {}
    DataValue(double f) : m_type(Type::Float), m_float(f) {}
    DataValue(const char* s) : m_type(Type::String), m_string(s) {}
    DataValue(std::string s) : m_type(Type::String), m_string(std::move(s)) {}
    DataValue(std::string_view s) : m_type(Type::String), m_string(s) {}
    static DataValue array() {
        DataValue v;
        v.m_type = Type::Array;
        return v;
    }
    static DataValue object() {
        DataValue v;
        v.m_type = Type::Object;
        return v;
    }

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isBool() const { return m_type == Type::Bool; }
    bool isNumber() const { return m_type == Type::Int || m_type == Type::Float; }
    bool isInt() const { return m_type == Type::Int; }
    bool isString() const { return m_type == Type::String; }
    bool isArray() const { return m_type == Type::Array; }
    bool isObject() const { return m_type == Type::Object; }
    /// A short name of the type for error messages ("a number", "a string" …).
    const char* typeDescription() const;

    bool asBool() const { return m_int != 0; }
    int64_t asInt() const { return m_type == Type::Float ? static_cast<int64_t>(m_float) : m_int; }
    double asFloat() const { return m_type == Type::Float ? m_float : static_cast<double>(m_int); }
    const std::string& asString() const { return m_string; }

    // Arrays.
    size_t size() const { return m_type == Type::Object ? m_members.size() : m_items.size(); }
    const DataValue& operator[](size_t i) const { return m_items[i]; }
    const std::vector<DataValue>& items() const { return m_items; }
    void push(DataValue v) {
        m_type = Type::Array;
        m_items.push_back(std::move(v));
    }

    // Objects (members keep their order).
    const DataValue* find(std::string_view key) const;
    DataValue* find(std::string_view key);
    /// Sets (or adds) a member.
    void set(std::string key, DataValue v);
    const std::vector<std::pair<std::string, DataValue>>& members() const { return m_members; }

    bool operator==(const DataValue& o) const;

    /// Compact JSON text (or indented when `indent` > 0).
    std::string toJson(int indent = 0) const;
    /// Parses JSON text. On failure returns false with a message "line L, column C: …" in `error`.
    static bool parseJson(std::string_view text, DataValue& out, std::string& error);
    /// Reads a value the way a person writes it in a script: numbers, true/false, "quoted strings",
    /// JSON arrays/objects, and anything else as a plain string.
    static DataValue parseLoose(std::string_view text);

private:
    Type m_type = Type::Null;
    int64_t m_int = 0;
    double m_float = 0;
    std::string m_string;
    std::vector<DataValue> m_items;
    std::vector<std::pair<std::string, DataValue>> m_members;
};

}  // namespace rw
