#pragma once

// A small, strict JSON reader for the requests the browser extension sends: the whole
// grammar, UTF-8 only, a depth limit, and a message that says where the text went wrong.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SJsonValue {
    enum class EKind { Null, Bool, Number, String, Array, Object };
    EKind kind = EKind::Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<SJsonValue> items;                 // Array
    std::vector<std::pair<std::string, SJsonValue>> members; // Object, in order

    // The member named key of an object, or null when there is none.
    const SJsonValue* Find(std::string_view key) const;
};

namespace json {
// Parses the whole text as one value. False with error set ("第 12 个字节：…") on any fault.
bool Parse(std::string_view text, SJsonValue& value, std::string& error, int maxDepth = 32);
} // namespace json
