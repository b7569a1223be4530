/*
 * Keeps integers and strings under a section and an entry name, behind an abstract interface with
 * one in-memory implementation. That implementation holds text only: an integer is converted when
 * written and parsed when read, so a value written as an integer can also be read as a string. A
 * read never creates an entry; it hands back the caller's default when none exists.
 */
#pragma once

#include <map>
#include <string>
#include <string_view>

// The application's settings store, addressed by section and entry name as the settings
// files of earlier versions are. Strings are UTF-8.
class CProfile {
public:
    virtual ~CProfile() = default;
    virtual int GetProfileInt(std::string_view section, std::string_view entry, int def) = 0;
    virtual void WriteProfileInt(std::string_view section, std::string_view entry, int value) = 0;
    virtual std::string GetProfileString(std::string_view section, std::string_view entry,
                                         std::string_view def = {}) = 0;
    virtual void WriteProfileString(std::string_view section, std::string_view entry,
                                    std::string_view value) = 0;
};

// A profile held in memory: for tests, and for a process without a settings store.
class CMemoryProfile : public CProfile {
public:
    int GetProfileInt(std::string_view section, std::string_view entry, int def) override
    {
        auto it = m_values.find(Key(section, entry));
        if (it == m_values.end())
            return def;
        try {
            // stoi throws when the text does not begin with a number or the number does not fit an
            // int, and both cases give def. Trailing text is ignored, so "12abc" reads as 12.
            return std::stoi(it->second);
        } catch (...) {
            return def;
        }
    }
    void WriteProfileInt(std::string_view section, std::string_view entry, int value) override
    {
        m_values[Key(section, entry)] = std::to_string(value);
    }
    std::string GetProfileString(std::string_view section, std::string_view entry,
                                 std::string_view def) override
    {
        auto it = m_values.find(Key(section, entry));
        return it == m_values.end() ? std::string(def) : it->second;
    }
    void WriteProfileString(std::string_view section, std::string_view entry,
                            std::string_view value) override
    {
        m_values[Key(section, entry)] = std::string(value);
    }

private:
    static std::string Key(std::string_view s, std::string_view e)
    {
        // Section "View" and entry "Tab" give the key "View\Tab". Names match by exact bytes, case
        // included.
        return std::string(s) + '\\' + std::string(e);
    }
    std::map<std::string, std::string> m_values;
};
