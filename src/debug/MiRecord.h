#pragma once

// One line of gdb's machine interface, parsed: result records (^done), asynchronous
// records (*stopped, =breakpoint-modified, +download) and the stream records (~ console,
// @ target, & log). Values are strings, tuples {a="1",b=...} and lists [...] nested to any
// depth; strings come out as the raw bytes gdb meant (octal escapes decoded), so Chinese
// text reads as it was written.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct MiResult;

struct MiValue {
    enum class EKind { String, Tuple, List };
    EKind kind = EKind::String;
    std::string text;                                    // String
    std::vector<MiResult> items;                         // Tuple, and a List of results (names kept)
    std::vector<MiValue> values;                         // List of values

    // A field of a tuple (or of a list of results), or nullptr.
    const MiValue* Find(std::string_view name) const;
    // The text of a string field, or fallback.
    std::string Get(std::string_view name, std::string_view fallback = {}) const;
    int GetInt(std::string_view name, int fallback = -1) const;
    // The elements of a list, whichever of its two forms gdb used (frame={..},frame={..} or
    // {..},{..}).
    std::vector<const MiValue*> Elements() const;
};

struct MiResult {
    std::string name;
    MiValue value;
};

struct MiRecord {
    enum class EKind { Result, Exec, Status, Notify, Console, Target, Log, Prompt };
    EKind kind = EKind::Prompt;
    long token = -1;      // the command's token, -1 when none
    std::string cls;      // done, running, error, stopped, breakpoint-modified, ...
    MiValue results;      // a tuple of the record's results
    std::string text;     // stream records: the decoded text
};

// Parses one line without its line end; nullopt when it is not a record (such as the
// program's own output when it shares gdb's terminal).
std::optional<MiRecord> ParseMiRecord(std::string_view line);

// A string quoted for a command argument, so that gdb reads back exactly these bytes.
std::string MiQuote(std::string_view text);
