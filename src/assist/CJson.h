#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A JSON value, as the language server speaks it. Objects keep their keys in order of
// insertion, which makes the text we send predictable for tests.
class CJson {
public:
    enum class EType { Null, Bool, Number, String, Array, Object };

    CJson() = default;
    CJson(std::nullptr_t) {}
    CJson(bool b) : m_type(EType::Bool), m_bool(b) {}
    CJson(int n) : m_type(EType::Number), m_number(n) {}
    CJson(int64_t n) : m_type(EType::Number), m_number(static_cast<double>(n)) {}
    CJson(double n) : m_type(EType::Number), m_number(n) {}
    CJson(const char* s) : m_type(EType::String), m_string(s) {}
    CJson(std::string s) : m_type(EType::String), m_string(std::move(s)) {}
    CJson(std::string_view s) : m_type(EType::String), m_string(s) {}

    static CJson Array(std::initializer_list<CJson> items = {});
    static CJson Object(std::initializer_list<std::pair<std::string, CJson>> members = {});

    // Parses one JSON text; nullopt for anything that is not exactly one well-formed value
    // (nesting is limited, so hostile input cannot exhaust the stack).
    static std::optional<CJson> Parse(std::string_view text);
    // Compact text. Bytes that are not UTF-8 become U+FFFD, one for each byte, so the text
    // is always valid JSON and a position counted over it in UTF-16 stays where it was.
    std::string Dump() const;

    EType Type() const { return m_type; }
    bool IsNull() const { return m_type == EType::Null; }
    bool IsBool() const { return m_type == EType::Bool; }
    bool IsNumber() const { return m_type == EType::Number; }
    bool IsString() const { return m_type == EType::String; }
    bool IsArray() const { return m_type == EType::Array; }
    bool IsObject() const { return m_type == EType::Object; }

    bool AsBool(bool fallback = false) const { return IsBool() ? m_bool : fallback; }
    double AsNumber(double fallback = 0) const { return IsNumber() ? m_number : fallback; }
    // The number as an int when it is one (within int's range and whole), else fallback.
    int AsInt(int fallback = 0) const;
    const std::string& AsString() const; // empty for a non-string

    // Array items or object values; 0 for the others.
    size_t Size() const { return m_items.size(); }
    const CJson& operator[](size_t index) const;           // null when out of range
    const CJson& operator[](std::string_view key) const;   // null when missing
    const CJson* Find(std::string_view key) const;
    bool Has(std::string_view key) const { return Find(key) != nullptr; }
    const std::vector<CJson>& Items() const { return m_items; }
    const std::vector<std::string>& Keys() const { return m_keys; }

    CJson& Append(CJson value);                             // makes this an array
    CJson& Set(std::string_view key, CJson value);          // makes this an object

    bool operator==(const CJson& other) const;

private:
    void DumpTo(std::string& out) const;

    EType m_type = EType::Null;
    bool m_bool = false;
    double m_number = 0;
    std::string m_string;
    std::vector<CJson> m_items;       // array items, or object values
    std::vector<std::string> m_keys;  // object keys, parallel to m_items
};

// Appends s as a JSON string literal (quotes included).
void AppendJsonString(std::string& out, std::string_view s);
