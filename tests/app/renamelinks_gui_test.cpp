// A page's file renamed in its Properties: the pages that link to its old
// output name, the keyword index entries and the contents entries that lead
// to it are listed at once, and follow the new name only when the writer
// says so; pages shown and not shown, one undo step each.

#include "app/appwindowfixture.h"
#include "app/hecommandids.h"
#include "app/hereportdlg.h"
#include "framework/pmlistof.h"
#include "help/heindexfile.h"
#include "help/helinks.h"
#include "help/texteditor.h"
#include "pages/hepageids.h"
#include "pages/pageproperties.h"
#include "pages/texteditorctrl.h"
#include "pages/texteditorview.h"
#include "support/dialogdriver.h"
#include "utils/checkedcast.h"
#include "workspace/pmurl.h"

namespace
{
wxString U8(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

class RenameLinks : public AppWindowFixture
{
protected:
    // The linking page stays shown in its tab while the renamed one is.
    void Configure(heSettings& settings) override { settings.m_showDocumentsInTabs = true; }

    void SetUp() override
    {
        AppWindowFixture::SetUp();
        project = OpenSample();
        ASSERT_TRUE(project);
        for (pmDocument* doc : pmListOf<pmDocument>(project->GetHelpRootNode()->GetChildren()))
            if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc))
                pages.push_back(page);
        ASSERT_GE(pages.size(), 4u);
        renamed = pages[0];
        closed = pages[1];
        shown = pages[2];
        untouched = pages[3];
        oldOutput = renamed->GetRelativeOutputHtmlFilename(true);
        // Titles beyond ASCII are listed as they are.
        closed->SetName(U8("Über „Links“"));
        shown->SetName(U8("链接页面"));
        Write(closed, Link(closed, oldOutput) + wxT(" and ") + Link(closed, oldOutput + wxT("#anchor")) +
                          wxT(" and <A HREF=\"elsewhere.htm\">x</A>"));
        Write(shown, Link(shown, oldOutput.Upper() + wxT("#teil")));
        Write(untouched, wxT("<P>No links here.</P>"));
        ASSERT_TRUE(project->Save());
        ASSERT_TRUE(manager()->ShowDocument(shown, true, nullptr));
        ASSERT_TRUE(manager()->ShowDocument(renamed, true, nullptr));
        qsLetWindowsSettle(3);
    }

    // A link as written in page to target (relative to the project folder).
    static wxString Link(heTextEditorDocument* page, const wxString& target)
    {
        const wxString folder = heFolderOf(page->GetRelativeOutputHtmlFilename(true));
        return wxT("<A href=\"") + heRelativeLink(folder, target) + wxT("\">Link</A>");
    }

    void Write(heTextEditorDocument* page, const wxString& text)
    {
        page->Load();
        page->SetText(text);
        page->SetModified(true);
        ASSERT_TRUE(page->Save());
    }

    // The page's text as the writer sees it, or as the project holds it.
    wxString Text(heTextEditorDocument* page)
    {
        if (heTextEditorView* view = pmCheckedCast<heTextEditorView>(page->GetView()))
            return view->GetTextCtrl()->GetValue();
        std::string bytes;
        project->ReadContent(page->GetFilename(), bytes);
        return wxString::FromUTF8(bytes.c_str());
    }

    // File > Document Properties on the renamed page, the file name typed, OK.
    void RenameThroughProperties(const wxString& name)
    {
        wxTEST_DIALOG(Command(heID_PROPERTIES),
                      qsExpectDriven<heTextEditorPropertiesDialog>([&](heTextEditorPropertiesDialog* dialog) {
                          // As showing it does: the fields hold the page's properties.
                          dialog->TransferDataToWindow();
                          qsType(dialog, heID_PAGE_FILENAME, name);
                          dialog->TransferDataFromWindow();
                          return wxID_OK;
                      }));
        qsLetWindowsSettle(3);
    }

    heProject* project = nullptr;
    std::vector<heTextEditorDocument*> pages;
    heTextEditorDocument* renamed = nullptr;
    heTextEditorDocument* closed = nullptr;
    heTextEditorDocument* shown = nullptr;
    heTextEditorDocument* untouched = nullptr;
    wxString oldOutput;
};
} // namespace

TEST_F(RenameLinks, YesUpdatesEveryLinkAndEachPageUndoesInOneStep)
{
    ASSERT_EQ(Shown(), renamed);
    const wxString untouchedText = Text(untouched);
    prompter->Answer(wxYES);
    const size_t asked = prompter->Asked().size();
    RenameThroughProperties(U8("neue Seite.htd"));
    ASSERT_EQ(renamed->GetFilename(), U8("neue Seite.htd"));
    const wxString newOutput = renamed->GetRelativeOutputHtmlFilename(true);

    ASSERT_EQ(prompter->Asked().size(), asked + 1);
    const auto& question = prompter->Asked().back();
    EXPECT_NE(question.message.Find(oldOutput), wxNOT_FOUND);
    EXPECT_NE(question.message.Find(U8("\"Über „Links“\" (2 links)")), wxNOT_FOUND) << question.message.utf8_str();
    EXPECT_NE(question.message.Find(U8("\"链接页面\" (1 link)")), wxNOT_FOUND);
    EXPECT_EQ(question.message.Find(untouched->GetName()), wxNOT_FOUND);
    EXPECT_EQ(question.yes, wxT("Update Links"));

    // The closed page is changed without a view; anchors stay.
    EXPECT_FALSE(closed->GetView());
    EXPECT_EQ(Text(closed), Link(closed, newOutput) + wxT(" and ") + Link(closed, newOutput + wxT("#anchor")) +
                                wxT(" and <A HREF=\"elsewhere.htm\">x</A>"));
    EXPECT_EQ(Text(untouched), untouchedText);
    // The shown page changed in its editor, and one undo takes it back.
    heTextEditorCtrl* editor = pmCheckedCast<heTextEditorView>(shown->GetView())->GetTextCtrl();
    EXPECT_EQ(editor->GetValue(), Link(shown, newOutput + wxT("#teil")));
    EXPECT_TRUE(shown->IsModified());
    wxCommandEvent undo(wxEVT_MENU, wxID_UNDO);
    editor->GetEventHandler()->ProcessEvent(undo);
    EXPECT_EQ(editor->GetValue(), Link(shown, oldOutput.Upper() + wxT("#teil")));

    // The save writes the closed page's new links.
    ASSERT_TRUE(project->Save());
    EXPECT_EQ(wxString::FromUTF8(qsReadBytes(closed->GetFullPath()).c_str()), Text(closed));
}

TEST_F(RenameLinks, NoChangesNothing)
{
    const wxString closedText = Text(closed);
    const wxString shownText = Text(shown);
    prompter->Answer(wxNO);
    RenameThroughProperties(wxT("anders.htd"));
    ASSERT_EQ(renamed->GetFilename(), wxT("anders.htd"));
    EXPECT_EQ(prompter->Asked().back().no, wxT("Leave Them"));
    EXPECT_EQ(Text(closed), closedText);
    EXPECT_EQ(Text(shown), shownText);
    EXPECT_FALSE(shown->IsModified());
    EXPECT_FALSE(closed->GetView());
}

TEST_F(RenameLinks, YesAlsoUpdatesTheKeywordIndexAndTheContentsAndGenerationFindsThem)
{
    // Keywords that lead to the page (one with an anchor, a sub-keyword, a
    // "See Also" that names the file), one that names a keyword only, and a
    // link document of the contents.
    heIndexFile& index = project->GetKeywordIndex();
    auto* keyword = new heKeywordDef(U8("Umbenennung „neu“"));
    keyword->AddTarget(U8("Seite"), oldOutput + wxT("#teil"));
    auto* sub = new heKeywordDef(U8("重命名"));
    sub->AddTarget(U8("Seite"), oldOutput);
    keyword->AddSubKeyword(sub);
    keyword->GetSeeAlso().Add(oldOutput);
    keyword->GetSeeAlso().Add(wxT("chapters"));
    index.AddKeyword(keyword);
    project->KeywordIndexChanged();
    auto* link = pmCheckedCast<pmURLDocument>(manager()->CreateNewDocument(
        U8("Zur Seite „alt“"), manager()->FindTemplateByType(wxT("url-document")), project->GetHelpRootNode(),
        nullptr, wxEmptyString));
    ASSERT_TRUE(link);
    ASSERT_TRUE(link->Load());
    link->SetURL(oldOutput + wxT("#oben"));
    link->SetModified(true);
    ASSERT_TRUE(link->Save());
    ASSERT_TRUE(project->Save());

    prompter->Answer(wxYES);
    RenameThroughProperties(U8("neue Seite.htd"));
    const wxString newOutput = renamed->GetRelativeOutputHtmlFilename(true);
    ASSERT_NE(newOutput, oldOutput);
    const wxString question = prompter->Asked().back().message;
    EXPECT_NE(question.Find(wxT("the keyword index (3 entries)")), wxNOT_FOUND) << question.utf8_str();
    EXPECT_NE(question.Find(U8("the contents entry \"Zur Seite „alt“\"")), wxNOT_FOUND) << question.utf8_str();

    EXPECT_EQ(keyword->GetURLs()[0], newOutput + wxT("#teil"));
    EXPECT_EQ(sub->GetURLs()[0], newOutput);
    EXPECT_EQ(keyword->GetSeeAlso()[0], newOutput);
    EXPECT_EQ(keyword->GetSeeAlso()[1], wxT("chapters"));
    EXPECT_EQ(link->GetURL(), newOutput + wxT("#oben"));
    EXPECT_TRUE(project->IsKeywordIndexChanged());

    // Saved, the index file holds the new name, and the generation finds
    // every keyword and contents entry in its output (the fixture's link to
    // a page that never was stays told).
    ASSERT_TRUE(project->Save());
    heIndexFile saved;
    saved.LoadFile(project->GetKeywordIndexFilename(), project->GetKeywordIndexEncoding());
    const heKeywordDef* reread = saved.FindKeyword(U8("Umbenennung „neu“"));
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->GetURLs()[0], newOutput + wxT("#teil"));
    Command(heID_GENERATE_MSHTML);
    qsLetWindowsSettle(3);
    if (heReportDialog* results = frame->GetReportDialog())
    {
        for (const heReportItem& item : results->GetItems())
        {
            EXPECT_EQ(item.text.Find(oldOutput), wxNOT_FOUND) << item.text.utf8_str();
            EXPECT_EQ(item.text.Find(U8("Zur Seite")), wxNOT_FOUND) << item.text.utf8_str();
        }
    }
}
