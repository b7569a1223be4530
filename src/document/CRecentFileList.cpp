/*
 * Keeps a newest-first list of distinct paths, loads and stores it through a profile, and turns it
 * into menu labels. Loading and adding both refuse empty paths, keep one copy of each path and
 * hold the list to m_nSize. For a label, MenuTexts takes each entry through GetDisplayName, which
 * strips the current directory and lets AbbreviateName shorten the rest. The stored paths stay
 * whole.
 */
#include "document/CRecentFileList.h"

#include "platform/CProfile.h"

#include <algorithm>
#include <cstdio>

namespace {

// Length in characters of UTF-8 text (continuation bytes do not count).
int CharCount(std::string_view text)
{
    return int(std::count_if(text.begin(), text.end(),
                             [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace

CRecentFileList::CRecentFileList(std::string section, std::string entryFormat, int nSize,
                                 int nMaxDisplayLength)
    : m_section(std::move(section)), m_entryFormat(std::move(entryFormat)), m_nSize(nSize),
      m_nMaxDisplayLength(nMaxDisplayLength)
{
}

std::string CRecentFileList::EntryName(int index) const
{
    char name[64];
    // The index counts from 0, the stored names from 1.
    std::snprintf(name, sizeof name, m_entryFormat.c_str(), index + 1);
    return name;
}

void CRecentFileList::ReadList(CProfile& profile)
{
    m_entries.clear();
    for (int i = 0; i < m_nSize; ++i) {
        std::string path = profile.GetProfileString(m_section, EntryName(i), {});
        // Empty slots and repeats are skipped, so the entries close up and a gap in the profile
        // leaves no hole.
        if (!path.empty() && std::find(m_entries.begin(), m_entries.end(), path) == m_entries.end())
            m_entries.push_back(std::move(path));
    }
}

void CRecentFileList::WriteList(CProfile& profile) const
{
    // Writes every slot, not just the used ones: with 4 slots and 2 entries the last two become
    // empty, so older paths there do not come back.
    for (int i = 0; i < m_nSize; ++i)
        profile.WriteProfileString(m_section, EntryName(i),
                                   i < Count() ? std::string_view(m_entries[std::size_t(i)]) : std::string_view());
}

void CRecentFileList::Add(const std::string& path)
{
    if (path.empty())
        return;
    std::erase(m_entries, path);
    m_entries.insert(m_entries.begin(), path);
    if (Count() > m_nSize)
        m_entries.resize(std::size_t(m_nSize));
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < Count())
        m_entries.erase(m_entries.begin() + index);
}

std::string CRecentFileList::AbbreviateName(std::string_view path, int nMax)
{
    if (CharCount(path) <= nMax)
        return std::string(path);
    const auto slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Keep the root, then as many of the last folders as fit after "...".
    const auto rootEnd = path.front() == '/' ? std::string_view::size_type(0) : path.find('/');
    if (slash != std::string_view::npos && rootEnd != std::string_view::npos && rootEnd < slash) {
        const std::string_view root = path.substr(0, rootEnd + 1);
        // Drops leading folders one at a time, so the first candidate that fits keeps the most.
        // For "/home/dev/src/main.c" and nMax 16, "/.../dev/src/main.c" has 19 characters, then
        // "/.../src/main.c" fits with 15.
        for (auto pos = path.find('/', rootEnd + 1); pos != std::string_view::npos && pos <= slash;
             pos = path.find('/', pos + 1)) {
            std::string candidate = std::string(root) + "..." + std::string(path.substr(pos));
            if (CharCount(candidate) <= nMax)
                return candidate;
        }
    }
    // The name is returned whole even when it alone is longer than nMax.
    return std::string(name);
}

std::string CRecentFileList::GetDisplayName(int index, std::string_view currentDir) const
{
    // The index is not checked here, unlike in Remove; it must be below Count().
    std::string_view path = m_entries[std::size_t(index)];
    if (!currentDir.empty()) {
        std::string dir(currentDir);
        if (dir.back() != '/')
            dir += '/';
        // The closing slash keeps "/src" from matching "/srcold/a.c". A file in a subfolder of
        // currentDir keeps its full path.
        if (path.size() > dir.size() && path.substr(0, dir.size()) == dir &&
            path.find('/', dir.size()) == std::string_view::npos)
            path.remove_prefix(dir.size());
    }
    return AbbreviateName(path, m_nMaxDisplayLength);
}

std::vector<std::string> CRecentFileList::MenuTexts(std::string_view currentDir) const
{
    std::vector<std::string> texts;
    for (int i = 0; i < Count(); ++i) {
        std::string name;
        for (char c : GetDisplayName(i, currentDir)) {
            name += c;
            if (c == '&')
                name += '&';
        }
        texts.push_back("&" + std::to_string(i + 1) + " " + name);
    }
    return texts;
}
