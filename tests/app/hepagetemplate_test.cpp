// The title a page pasted from the clipboard gets.

#include "app/hepagetemplate.h"

#include <gtest/gtest.h>

TEST(PageTemplateClipboard, TitlesAreTheFirstLineCut)
{
    const wxString forty(wxT('x'), 40);
    const struct
    {
        wxString text;
        wxString title;
    } rows[] = {
        {wxT("   First line\r\nSecond line"), wxT("First line")},
        {wxT("one\ntwo"), wxT("one")},
        {forty, forty},
        {forty + wxT("y"), forty + wxT("...")},
        {wxT("  \n"), wxT("")},
    };
    for (const auto& r : rows)
        EXPECT_EQ(heTitleFromClipboardText(r.text), r.title) << r.text;
}
