/*
 * Converts between JSON text and the DataValue tree, keeping the JSON library inside this source.
 * Reading first scans the text for excessive nesting, then lets the library parse it, then copies
 * the result node by node; writing builds a library tree and dumps it. Both copies recurse once
 * per level, which is why the depth scan must come before the parse. Failures come back as a
 * message, with a line and column where an offset is known.
 */
#include "platform/core/DataValue.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace rw {
namespace {
using json = nlohmann::json;

DataValue fromJson(const json& j) {
    switch (j.type()) {
        case json::value_t::null:
            return {};
        case json::value_t::boolean:
            return DataValue(j.get<bool>());
        case json::value_t::number_integer:
            return DataValue(j.get<int64_t>());
        case json::value_t::number_unsigned:
            // The library reports non-negative integers such as 7 as unsigned, so they are cast to
            // share the signed Int type with negative ones.
            return DataValue(static_cast<int64_t>(j.get<uint64_t>()));
        case json::value_t::number_float:
            return DataValue(j.get<double>());
        case json::value_t::string:
            return DataValue(j.get<std::string>());
        case json::value_t::array: {
            DataValue a = DataValue::array();
            for (const auto& e : j) a.push(fromJson(e));
            return a;
        }
        case json::value_t::object: {
            DataValue o = DataValue::object();
            // The library's object is a sorted map, so members arrive in key order, not in the
            // order of the text: {"b":1,"a":2} gives a, then b.
            for (auto it = j.begin(); it != j.end(); ++it) o.set(it.key(), fromJson(it.value()));
            return o;
        }
        default:
            return {};
    }
}

json toJsonValue(const DataValue& v) {
    switch (v.type()) {
        case DataValue::Type::Null:
            return nullptr;
        case DataValue::Type::Bool:
            return v.asBool();
        case DataValue::Type::Int:
            return v.asInt();
        case DataValue::Type::Float: {
            double f = v.asFloat();
            // JSON cannot spell NaN or infinity, so such a number is written as null and reads
            // back as Null.
            if (!std::isfinite(f)) return nullptr;
            return f;
        }
        case DataValue::Type::String:
            return v.asString();
        case DataValue::Type::Array: {
            json a = json::array();
            for (const auto& e : v.items()) a.push_back(toJsonValue(e));
            return a;
        }
        case DataValue::Type::Object: {
            json o = json::object();
            for (const auto& [k, e] : v.members()) o[k] = toJsonValue(e);
            return o;
        }
    }
    return nullptr;
}

// Turns a byte offset into "line L, column C".
std::string positionText(std::string_view text, size_t byte) {
    int line = 1, col = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}
}  // namespace

const char* DataValue::typeDescription() const {
    switch (m_type) {
        case Type::Null:
            return "null";
        case Type::Bool:
            return "a boolean";
        case Type::Int:
        case Type::Float:
            return "a number";
        case Type::String:
            return "a string";
        case Type::Array:
            return "an array";
        case Type::Object:
            return "an object";
    }
    return "?";
}

// A linear scan in member order. The pointer refers into the member vector, so adding a member may
// invalidate it.
const DataValue* DataValue::find(std::string_view key) const {
    for (const auto& [k, v] : m_members)
        if (k == key) return &v;
    return nullptr;
}

DataValue* DataValue::find(std::string_view key) {
    for (auto& [k, v] : m_members)
        if (k == key) return &v;
    return nullptr;
}

void DataValue::set(std::string key, DataValue v) {
    // Setting a member makes this an object whatever type it had before. An existing key is
    // overwritten in place and keeps its position, so keys stay unique.
    m_type = Type::Object;
    if (DataValue* existing = find(key)) {
        *existing = std::move(v);
        return;
    }
    m_members.emplace_back(std::move(key), std::move(v));
}

bool DataValue::operator==(const DataValue& o) const {
    // Numbers compare across types, so Int 1 equals Float 1.0. Two Ints are compared as integers
    // because a double cannot tell apart all values beyond 2^53.
    if (isNumber() && o.isNumber()) {
        if (m_type == Type::Int && o.m_type == Type::Int) return m_int == o.m_int;
        return asFloat() == o.asFloat();
    }
    if (m_type != o.m_type) return false;
    switch (m_type) {
        case Type::Null:
            return true;
        case Type::Bool:
            return m_int == o.m_int;
        case Type::String:
            return m_string == o.m_string;
        case Type::Array:
            return m_items == o.m_items;
        case Type::Object:
            // Members are compared as an ordered list, so the same keys and values in a different
            // order are unequal.
            return m_members == o.m_members;
        default:
            return false;
    }
}

std::string DataValue::toJson(int indent) const {
    // Text that is not valid UTF-8 (a damaged store, a --store-set of raw bytes) is written with
    // U+FFFD in place of the bad bytes rather than refused.
    return toJsonValue(*this).dump(indent > 0 ? indent : -1, ' ', false, json::error_handler_t::replace);
}

namespace {

// Lists and objects nested deeper than this are refused before they are converted, so that a
// hostile file cannot exhaust the stack (scene data needs a few levels, never hundreds).
constexpr int kMaxJsonDepth = 256;

// The byte offset where `text` first nests deeper than kMaxJsonDepth, or npos.
size_t tooDeepAt(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skipping the character after a backslash keeps an escaped quote from ending the
            // string, after which brackets in the text would be counted as nesting.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Depth 256 is still accepted; the 257th unclosed bracket is the one whose offset is
            // returned.
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

// The library's message without its prefix "[json.exception.parse_error.101] parse error at …: ".
std::string detailOf(const json::exception& e) {
    std::string what = e.what();
    auto colon = what.find(": ");
    // Without a colon only the bracketed tag is cut: "[json.exception.out_of_range.406] number
    // overflow" becomes "number overflow".
    if (colon != std::string::npos) return what.substr(colon + 2);
    auto bracket = what.find("] ");
    return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

}  // namespace

bool DataValue::parseJson(std::string_view text, DataValue& out, std::string& error) {
    if (size_t at = tooDeepAt(text); at != std::string_view::npos) {
        error = positionText(text, at) + ": lists and objects nested more than " +
                std::to_string(kMaxJsonDepth) + " deep";
        return false;
    }
    try {
        json j = json::parse(text.begin(), text.end());
        // Assigned only after the whole text has parsed, so a syntax error leaves the caller's
        // value as it was.
        out = fromJson(j);
        return true;
    } catch (const json::parse_error& e) {
        // The library counts bytes from 1 and positionText from 0. The test for zero keeps the
        // unsigned subtraction from wrapping.
        error = positionText(text, e.byte > 0 ? e.byte - 1 : 0) + ": " + detailOf(e);
        return false;
    } catch (const json::exception& e) {
        // Out-of-range numbers (1e400) and the like: the library reports no position.
        error = detailOf(e);
        return false;
    }
}

DataValue DataValue::parseLoose(std::string_view text) {
    if (text.empty()) return DataValue(std::string());
    DataValue v;
    std::string err;
    // Text that fails to parse is kept unchanged as a string and the error is dropped: 12 gives an
    // Int, "12" in quotes the string 12, and hello the string hello.
    if (parseJson(text, v, err)) return v;
    return DataValue(text);
}

}  // namespace rw
