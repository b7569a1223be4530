/*
 * Cuts single fields out of one newline-separated resource string and numbers new untitled
 * documents after its name field.
 */
#include "document/CMultiDocTemplate.h"

#include "res/ResStrings.h"

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource)
    : m_nIDResource(nIDResource), m_strDocStrings(ResString(nIDResource))
{
}

std::string CMultiDocTemplate::GetDocString(DocStringIndex index) const
{
    std::string_view rest = m_strDocStrings;
    // Each pass drops one field with its newline; an index past the last field gives an empty
    // string.
    for (int i = 0; i < index; ++i) {
        const auto nl = rest.find('\n');
        if (nl == std::string_view::npos)
            return {};
        rest.remove_prefix(nl + 1);
    }
    return std::string(rest.substr(0, rest.find('\n')));
}

std::string CMultiDocTemplate::NextUntitledTitle()
{
    return GetDocString(docName) + std::to_string(++m_nUntitledCount);
}
