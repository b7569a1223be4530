// The .c document template: the fields of its document string and the untitled names.
#include "document/CMultiDocTemplate.h"
#include "res/ResourceIds.h"

#include <gtest/gtest.h>

namespace {

TEST(DocTemplate, ReadsTheFieldsOfItsDocumentString)
{
    const CMultiDocTemplate tmpl(IDR_BriskTYPE);
    const struct {
        CMultiDocTemplate::DocStringIndex index;
        const char* text;
    } cases[] = {
        {CMultiDocTemplate::windowTitle, ""},
        {CMultiDocTemplate::docName, "Brisk"},
        {CMultiDocTemplate::filterName, "Brisk Files (*.c)"},
        {CMultiDocTemplate::filterExt, ".c"},
        {CMultiDocTemplate::regFileTypeName, "Brisk.Document"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tmpl.GetDocString(c.index), c.text) << c.index;
    // A resource without such a string has empty fields.
    EXPECT_EQ(CMultiDocTemplate(1).GetDocString(CMultiDocTemplate::filterExt), "");
}

TEST(DocTemplate, NumbersUntitledDocumentsOnwardsPerTemplate)
{
    CMultiDocTemplate tmpl(IDR_BriskTYPE);
    EXPECT_EQ(tmpl.NextUntitledTitle(), "Brisk1");
    EXPECT_EQ(tmpl.NextUntitledTitle(), "Brisk2");
    EXPECT_EQ(CMultiDocTemplate(IDR_BriskTYPE).NextUntitledTitle(), "Brisk1");
}

} // namespace
