#pragma once

#include <string>
#include <string_view>
#include <vector>

class CProfile;

// The recently-used files, newest first: at most nSize entries, stored in the profile
// section as "File1", "File2", ... and shown in the File menu with names shortened to
// nMaxDisplayLength characters.
class CRecentFileList {
public:
    CRecentFileList(std::string section, std::string entryFormat, int nSize, int nMaxDisplayLength);

    void ReadList(CProfile& profile);
    void WriteList(CProfile& profile) const;

    // Puts path first; an entry for the same file moves up instead of appearing twice.
    void Add(const std::string& path);
    void Remove(int index);

    int GetSize() const { return m_nSize; }
    int Count() const { return int(m_entries.size()); }
    const std::string& operator[](int index) const { return m_entries[std::size_t(index)]; }
    const std::vector<std::string>& Entries() const { return m_entries; }

    // The entry as the menu shows it: relative to currentDir when it lies there, then
    // shortened to the display length ("/.../folder/name.c", or the bare name).
    std::string GetDisplayName(int index, std::string_view currentDir) const;
    // "&1 name", with "&" in names doubled so they never become mnemonics.
    std::vector<std::string> MenuTexts(std::string_view currentDir) const;

    // Shortens a path to at most nMax characters, keeping the file name whole.
    static std::string AbbreviateName(std::string_view path, int nMax);

private:
    std::string EntryName(int index) const;

    std::string m_section;
    std::string m_entryFormat;
    int m_nSize;
    int m_nMaxDisplayLength;
    std::vector<std::string> m_entries;
};
