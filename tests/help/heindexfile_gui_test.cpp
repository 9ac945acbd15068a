// The toolkit's help viewer reads the keyword index we write; its reader
// needs the GUI font mapper, hence a display.

#include "help/heindexfile.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <wx/html/helpdata.h>

#include <algorithm>
#include <vector>

namespace
{
// Builds an index with one page per keyword, given as {keyword, {title, url}}. The definitions are
// allocated with new and not deleted here, because the index holds them once AddKeyword has taken
// the pointer.
heIndexFile MakeIndex(const std::vector<std::pair<const char*, std::pair<const char*, const char*>>>& keywords)
{
    heIndexFile index;
    for (const auto& k : keywords)
    {
        heKeywordDef* def = new heKeywordDef(wxString::FromUTF8(k.first));
        def->AddURL(wxString::FromUTF8(k.second.first), wxString::FromUTF8(k.second.second));
        index.AddKeyword(def);
    }
    return index;
}
} // namespace

TEST(IndexFileWrite, TheToolkitHelpViewerReadsTheIndex)
{
    qsTempDir dir;
    heIndexFile index = MakeIndex({
        {"compost", {"compost", "soil.htm"}},
        {"Tips & tricks", {"Feeding the soil", "soil.htm#feed"}},
    });
    ASSERT_TRUE(index.SaveFile(dir.File(wxT("guide.hhk")), wxT("utf-8"), 0));
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("soil.htm")), "<html><body>soil</body></html>"));
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("guide.hhc")),
                             "<HTML><BODY><UL><LI><OBJECT type=\"text/sitemap\">"
                             "<param name=\"Name\" value=\"Soil\"><param name=\"Local\" "
                             "value=\"soil.htm\"></OBJECT></UL></BODY></HTML>"));
    // The project file ties the set together: it names the contents and index files written beside
    // it, and its Charset has to agree with the utf-8 passed to SaveFile, since the viewer decodes
    // the index by it.
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("guide.hhp")),
                             "[OPTIONS]\nContents file=guide.hhc\nIndex file=guide.hhk\n"
                             "Title=Guide\nDefault topic=soil.htm\nCharset=UTF-8\n"));

    wxHtmlHelpData data;
    ASSERT_TRUE(data.AddBook(dir.File(wxT("guide.hhp"))));
    const wxHtmlHelpDataItems& items = data.GetIndexArray();
    ASSERT_EQ(2u, items.GetCount());
    // Names are collected and then searched, so the order in which the viewer lists them does not
    // matter. The item carries the keyword, not the page title: "Tips & tricks" is expected
    // although its page is titled "Feeding the soil". The ampersand must come back as one plain
    // character.
    std::vector<wxString> names;
    for (size_t i = 0; i < items.GetCount(); i++)
    {
        names.push_back(items[i].name);
        // A prefix test, because the second keyword points to an anchor, soil.htm#feed.
        EXPECT_TRUE(items[i].page.StartsWith(wxT("soil.htm"))) << items[i].page;
    }
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), wxString(wxT("compost"))));
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), wxString(wxT("Tips & tricks"))));
}
