// Generation and saving walk the tree in proportion to it: on a project
// whose pages lie side by side at the top level, where every search of a
// parent's list for a page looks through all of them, four times the pages
// cost at most a little more than four times the siblings searched.

#include "generate/hegenerate.h"
#include "generate/hegenrun.h"
#include "generate/hekept.h"
#include "help/heids.h"
#include "help/heproject.h"
#include "help/texteditor.h"
#include "helpfixture.h"

#include "support/logcapture.h"

#include <functional>

namespace
{
class LinearWalks : public HelpFixture
{
protected:
    // A project of count pages side by side, with a default page and a few
    // macros and definitions in use, saved.
    heProject* Flat(const wxString& name, int count)
    {
        heProject* made = NewProject(name + wxT("/projekt.qsx"));
        if (!made)
            return nullptr;
        made->m_usePageHeaderFooter = true;
        made->m_pageHeader = wxT("<P>_HELP_TITLE „vor“ _HELP_PREVIOUS_TITLE, „nach“ _HELP_NEXT_TITLE</P>\n");
        for (int i = 0; i < count; ++i)
        {
            heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(manager->CreateNewDocument(
                wxString::Format(wxT("Seite %d „Grüße“ 页"), i), pageTemplate, made->GetHelpRootNode(), nullptr,
                wxEmptyString));
            if (!page)
                return nullptr;
            page->SetText(wxString::Format(wxT("<P>Text %d, _HELP_INDEX_TITLE</P>\n"), i));
            page->SetModified(true);
            if (!page->Save())
                return nullptr;
            if (i == count / 2)
                page->SetDefaultPage(true);
            last = page;
        }
        return made->Save() ? made : nullptr;
    }

    heTextEditorDocument* last = nullptr;
};
} // namespace

TEST_F(LinearWalks, FourTimesThePagesSearchAtMostFourAndAHalfTimesTheSiblings)
{
    const struct
    {
        const char* what;
        std::function<bool(heProject&)> work;
    } steps[] = {
        {"a rebuild", [](heProject& p) { return p.UpdateHTML(true); }},
        {"the book", [](heProject& p) { return p.GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString); }},
        {"the book again, nothing changed",
         [](heProject& p) { return p.GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString); }},
        {"a page added, and the book",
         [this](heProject& p) {
             heTextEditorDocument* added = pmCheckedCast<heTextEditorDocument>(
                 manager->CreateNewDocument(wxT("Neu"), pageTemplate, p.GetHelpRootNode(), nullptr, wxEmptyString));
             if (!added)
                 return false;
             added->SetText(wxT("<P>neu</P>\n"));
             added->SetModified(true);
             return added->Save() && p.GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString);
         }},
        {"the MS HTML Help files",
         [](heProject& p) { return p.GenerateHelpFile(heFORMAT_MSHTML, false, false, wxEmptyString); }},
        {"one HTML file", [](heProject& p) { return p.GenerateHelpFile(heFORMAT_SINGLE_HTML, false, false, wxEmptyString); }},
        {"PegHelp", [](heProject& p) { return p.GenerateHelpFile(heFORMAT_PEGHELP, false, false, wxEmptyString); }},
        {"one page made for the preview", [this](heProject&) { return last->MakeHtmlOutputFile(false); }},
        {"the project saved", [](heProject& p) { return p.Save(); }},
    };
    const int few = 60;
    heProject* small = Flat(wxT("Klein „60“"), few);
    ASSERT_NE(small, nullptr);
    heTextEditorDocument* smallLast = last;
    heProject* large = Flat(wxT("Groß „240“"), 4 * few);
    ASSERT_NE(large, nullptr);
    heTextEditorDocument* largeLast = last;
    for (const auto& step : steps)
    {
        size_t searched[2] = {0, 0};
        int i = 0;
        for (auto [project, page] : {std::make_pair(small, smallLast), std::make_pair(large, largeLast)})
        {
            last = page;
            qsLogCapture log;
            const size_t before = pmDocument::SiblingsSearched();
            EXPECT_TRUE(step.work(*project)) << step.what << "\n" << log.Text();
            searched[i++] = pmDocument::SiblingsSearched() - before;
        }
        // A few searches per page at the top level cost the page count each;
        // none of them may grow with the tree.
        EXPECT_LE(searched[1], searched[0] * 9 / 2 + 4 * few) << step.what << ": " << searched[0] << " siblings for "
                                                               << few << " pages, " << searched[1] << " for "
                                                               << 4 * few;
    }
}
