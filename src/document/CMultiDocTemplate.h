#pragma once

#include "platform/CommandIds.h"

#include <string>
#include <string_view>

// The document template's texts (the seven newline-separated fields of its document
// string) and the running number of untitled documents.
class CMultiDocTemplate {
public:
    enum DocStringIndex {
        windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName,
    };

    explicit CMultiDocTemplate(UINT nIDResource);

    UINT ResourceId() const { return m_nIDResource; }
    std::string GetDocString(DocStringIndex index) const;
    // "Brisk1", "Brisk2", ...: the document name and the next number, never reused.
    std::string NextUntitledTitle();

private:
    UINT m_nIDResource;
    std::string m_strDocStrings;
    int m_nUntitledCount = 0;
};
