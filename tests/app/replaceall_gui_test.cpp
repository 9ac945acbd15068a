// Replace All over a project of a few hundred pages, with documents shown in
// tabs and without: the pages no view shows are changed without opening one,
// the shown ones through their editor; Undo right after it, on any page,
// takes every page back in one step and Redo does it again, until another
// edit comes between; Cancel changes nothing, and the save writes what was
// replaced.

#include "app/appwindowfixture.h"
#include "app/hecommandids.h"
#include "app/heprogressdlg.h"
#include "help/texteditor.h"
#include "pages/docedits.h"
#include "pages/findreplace.h"
#include "pages/texteditorctrl.h"
#include "pages/texteditorview.h"
#include "support/windowmanager.h"
#include "utils/checkedcast.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/progdlg.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <vector>

namespace
{
const size_t kPages = 240;

wxString U(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

// Page n's text before the command: most pages hold the phrase twice, every
// seventh holds it only inside a longer word, where a whole-word replace
// leaves it.
wxString Before(size_t n)
{
    if (n % 7 == 3)
        return wxString::Format(U("<P>Seite %zu: alter Textbaustein.</P>\n"), n);
    return wxString::Format(U("<P>Seite %zu: alter Text, \u201ezitiert\u201c.</P>\n<P>Noch ein alter Text. 中文</P>\n"), n);
}

wxString After(size_t n)
{
    if (n % 7 == 3)
        return Before(n);
    return wxString::Format(U("<P>Seite %zu: neuer \u201eText\u201c, \u201ezitiert\u201c.</P>\n<P>Noch ein neuer \u201eText\u201c. 中文</P>\n"), n);
}

class ReplaceAll : public AppWindowFixture, public ::testing::WithParamInterface<bool>
{
protected:
    void Configure(heSettings& settings) override { settings.m_showDocumentsInTabs = GetParam(); }

    void SetUp() override
    {
        wm.reset(new qsWindowManager);
        AppWindowFixture::SetUp();
        heProgressDialog::SetTiming(0, 0);
        const wxString folder = dir.File(U("Große Hilfe"));
        ASSERT_TRUE(wxFileName::Mkdir(folder));
        project = pmCheckedCast<heProject>(manager()->New(folder + wxT("/hilfe.qsx"), true));
        ASSERT_TRUE(project && project->GetHelpRootNode());
        pmDocumentTemplate* pageTemplate = manager()->FindTemplateByType(wxT("text-editor-document"));
        ASSERT_TRUE(pageTemplate);
        pmDocument* part = nullptr;
        for (size_t n = 0; n < kPages; ++n)
        {
            if (n % 40 == 0)
                part = manager()->CreateNewDocument(wxString::Format(U("Teil %zu \u201eÜbersicht\u201c"), n / 40),
                                                    pageTemplate, project->GetHelpRootNode(), nullptr,
                                                    wxEmptyString);
            ASSERT_TRUE(part);
            auto* page = pmCheckedCast<heTextEditorDocument>(manager()->CreateNewDocument(
                wxString::Format(n % 2 ? U("Seite %zu") : U("页面 %zu"), n), pageTemplate, part, nullptr,
                wxEmptyString));
            ASSERT_TRUE(page);
            page->SetText(Before(n));
            page->SetLoaded(true);
            page->SetModified(true);
            ASSERT_TRUE(page->Save());
            pages.push_back(page);
        }
        // A note of the project holds the phrase too.
        note = manager()->CreateNewDocument(U("Notiz „Entwurf“"), manager()->FindTemplateByType(wxT("text-document")),
                                            project->GetHelpRootNode(), nullptr, wxEmptyString);
        ASSERT_TRUE(note);
        wxString noteText = U("Ein alter Text als Notiz. 笔记");
        ASSERT_TRUE(note->TakeReplaceableText(noteText));
        ASSERT_TRUE(project->Save());
        ASSERT_FALSE(project->IsModified());
    }

    wxString NoteText()
    {
        wxString text;
        heReadDocumentText(note, text);
        return text;
    }

    void TearDown() override
    {
        heProgressDialog::SetTiming(1000, 200);
        heProgressDialog::SetObserver(nullptr);
        heFindReplaceDialog::sm_findData.SetFindString(wxEmptyString);
        CloseFindDialog();
        AppWindowFixture::TearDown();
        wm.reset();
    }

    void CloseFindDialog()
    {
        if (wxDialog* dialog = frame ? frame->GetFindReplaceDialog() : nullptr)
        {
            frame->SetFindReplaceDialog(nullptr);
            dialog->Destroy();
            qsLetWindowsSettle(3);
        }
    }

    // The page's text as the project holds it (what its file holds once saved).
    wxString Held(heTextEditorDocument* page)
    {
        if (page->GetView())
            return pmCheckedCast<heTextEditorView>(page->GetView())->GetTextCtrl()->GetValue();
        std::string bytes;
        project->ReadContent(page->GetFilename(), bytes);
        return wxString::FromUTF8(bytes.c_str());
    }

    heTextEditorCtrl* Show(heTextEditorDocument* page)
    {
        manager()->ShowDocument(page, true, nullptr);
        qsLetWindowsSettle(3);
        heTextEditorView* view = pmCheckedCast<heTextEditorView>(page->GetView());
        return view ? view->GetTextCtrl() : nullptr;
    }

    // Replace All through the dialog, as the writer fills it in and presses
    // its button.
    void PressReplaceAll(const wxString& find, const wxString& replace)
    {
        Command(heID_FIND_REPLACE);
        qsLetWindowsSettle(3);
        heFindReplaceDialog* dialog = dynamic_cast<heFindReplaceDialog*>(frame->GetFindReplaceDialog());
        ASSERT_TRUE(dialog);
        std::vector<wxTextCtrl*> fields;
        for (wxWindow* child : dialog->GetChildren())
            if (wxTextCtrl* field = wxDynamicCast(child, wxTextCtrl))
                fields.push_back(field);
        ASSERT_EQ(fields.size(), 2u);
        fields[0]->SetValue(find);
        fields[1]->SetValue(replace);
        // Whole words only: the phrase inside a longer word stays.
        for (wxWindow* child : dialog->GetChildren())
            if (wxCheckBox* box = wxDynamicCast(child, wxCheckBox))
                if (box->GetLabel().Contains(wxT("hole")))
                    box->SetValue(true);
        wxWindow* button = dialog->FindWindow(wxID_REPLACE_ALL);
        ASSERT_TRUE(button);
        wxCommandEvent click(wxEVT_BUTTON, wxID_REPLACE_ALL);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        qsLetWindowsSettle(3);
    }

    std::unique_ptr<qsWindowManager> wm;
    pmDocument* note = nullptr;
    heProject* project = nullptr;
    std::vector<heTextEditorDocument*> pages;
};
} // namespace

TEST_P(ReplaceAll, ChangesEveryPageWithoutOpeningViewsAndUndoesInOneStep)
{
    ASSERT_TRUE(Show(pages[0]));
    ASSERT_TRUE(Show(pages[kPages - 1]));
    const bool tabs = GetParam();
    // With tabs both pages stay shown; without, only the last one.
    ASSERT_EQ(pages[0]->GetView() != nullptr, tabs);
    const size_t views = pmView::GetViews().GetCount();

    std::vector<wxString> steps;
    heProgressDialog::SetObserver([&](heProgressDialog& progress) {
        steps.push_back(progress.GetLastStep());
        if (steps.size() == 3)
            qsSaveScreenshot(progress.GetDialog(), wxString::Format(wxT("replaceall_progress_%s"), tabs ? wxT("tabs") : wxT("single")));
    });
    prompter->SetDefaultAnswer(wxOK);
    const size_t asked = prompter->Asked().size();
    // The page in the window shows its preview meanwhile.
    Command(heID_SHOW_PREVIEW_TAB);
    wxNotebook* notebook = pmCheckedCast<heTextEditorView>(pages[kPages - 1]->GetView())->GetNotebook();
    ASSERT_EQ(notebook->GetSelection(), 1);
    PressReplaceAll(wxT("alter Text"), U("neuer \u201eText\u201c"));
    EXPECT_EQ(notebook->GetSelection(), 0) << "the changed source is in front";

    size_t expected = 1;
    for (size_t n = 0; n < kPages; ++n)
        expected += n % 7 == 3 ? 0 : 2;
    ASSERT_GT(prompter->Asked().size(), asked);
    EXPECT_EQ(prompter->Asked().back().message, wxString::Format(wxT("%zu replacements made."), expected));
    EXPECT_FALSE(steps.empty()) << "the progress was told";
    EXPECT_EQ(pmView::GetViews().GetCount(), views) << "no view was opened";
    for (size_t n = 0; n < kPages; ++n)
    {
        EXPECT_EQ(Held(pages[n]), After(n)) << n;
        const bool shown = pages[n] == pages[kPages - 1] || (tabs && n == 0);
        EXPECT_EQ(pages[n]->GetView() != nullptr, shown) << n;
    }
    EXPECT_TRUE(project->IsModified());
    EXPECT_EQ(NoteText(), U("Ein neuer \u201eText\u201c als Notiz. 笔记"));

    // Undo on a page the Replace All found closed takes every page back in
    // one step, the shown ones and the closed ones, and leaves nothing to save.
    CloseFindDialog();
    heTextEditorCtrl* other = Show(pages[7]);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->GetValue(), After(7));
    EXPECT_FALSE(other->CanUndo()) << "the page's own history is empty";
    EXPECT_TRUE(Enabled(wxID_UNDO));
    frame->Raise();
    other->SetFocus();
    qsLetWindowsSettle(3);
    if (wxWindow::FindFocus() != other)
        GTEST_SKIP() << "the display gives no keyboard focus";
    wxUIActionSimulator keys;
    keys.Char('z', wxMOD_CONTROL);
    qsLetWindowsSettle(5);
    for (size_t n = 0; n < kPages; ++n)
        EXPECT_EQ(Held(pages[n]), Before(n)) << n;
    EXPECT_EQ(NoteText(), U("Ein alter Text als Notiz. 笔记"));
    EXPECT_FALSE(project->IsModified());
    for (heTextEditorDocument* page : pages)
        EXPECT_FALSE(page->IsModified()) << page->GetName();
    EXPECT_TRUE(frame->GetTitle().EndsWith(wxT("[") + pages[7]->GetName() + wxT("]"))) << frame->GetTitle();
    EXPECT_FALSE(Enabled(wxID_UNDO)) << "nothing is left to undo";
    qsSaveScreenshot(frame, wxString::Format(wxT("replaceall_undone_%s"), tabs ? wxT("tabs") : wxT("single")));
    EXPECT_FALSE(other->CanUndo()) << "undone the page's text cannot be replaced again on its own";

    // Redo right after puts every replacement back; Undo takes them again.
    EXPECT_TRUE(Enabled(wxID_REDO));
    Command(wxID_REDO);
    for (size_t n = 0; n < kPages; ++n)
        EXPECT_EQ(Held(pages[n]), After(n)) << n;
    Command(wxID_UNDO);
    for (size_t n = 0; n < kPages; ++n)
        EXPECT_EQ(Held(pages[n]), Before(n)) << n;
    Command(wxID_REDO);

    // The save writes every page as replaced.
    Command(wxID_SAVE);
    qsLetWindowsSettle(2);
    EXPECT_FALSE(project->IsModified());
    for (size_t n = 0; n < kPages; ++n)
        EXPECT_EQ(wxString::FromUTF8(qsReadBytes(pages[n]->GetFullPath()).c_str()), After(n)) << n;
}

TEST_P(ReplaceAll, AnyLaterEditLeavesUndoToThatEditAlone)
{
    heTextEditorCtrl* shown = Show(pages[1]);
    ASSERT_TRUE(shown);
    prompter->SetDefaultAnswer(wxOK);
    PressReplaceAll(wxT("alter Text"), U("neuer \u201eText\u201c"));
    ASSERT_TRUE(Enabled(wxID_UNDO));
    CloseFindDialog();
    // Showing other pages and coming back is no edit.
    Show(pages[2]);
    shown = Show(pages[1]);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(Enabled(wxID_UNDO));

    // A word typed in another page is the last change now: Undo takes only
    // that word back, and the Replace All stays.
    heTextEditorCtrl* typed = Show(pages[4]);
    ASSERT_TRUE(typed);
    typed->GotoPos(0);
    typed->AddText(U("Grüße "));
    frame->Raise();
    typed->SetFocus();
    qsLetWindowsSettle(3);
    if (wxWindow::FindFocus() != typed)
        GTEST_SKIP() << "the display gives no keyboard focus";
    Command(wxID_UNDO);
    EXPECT_EQ(typed->GetValue(), After(4));
    Command(wxID_UNDO);
    for (size_t n = 0; n < kPages; ++n)
        EXPECT_EQ(Held(pages[n]), After(n)) << n;
    EXPECT_FALSE(Enabled(wxID_UNDO));
}

TEST_P(ReplaceAll, CancelMidwayLeavesEveryPageAsItWas)
{
    heTextEditorCtrl* shown = Show(pages[5]);
    ASSERT_TRUE(shown);
    const size_t views = pmView::GetViews().GetCount();
    size_t seen = 0;
    heProgressDialog::SetObserver([&](heProgressDialog& progress) {
        if (++seen != 100)
            return;
        wxWindow* cancel = progress.GetDialog()->FindWindow(wxID_CANCEL);
        ASSERT_TRUE(cancel);
        wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
        click.SetEventObject(cancel);
        cancel->GetEventHandler()->ProcessEvent(click);
    });
    prompter->SetDefaultAnswer(wxOK);
    PressReplaceAll(wxT("alter Text"), wxT("neuer Text"));
    ASSERT_GE(seen, 100u);
    EXPECT_EQ(prompter->Asked().back().message, wxT("Replace All was cancelled: no document was changed."));
    EXPECT_EQ(pmView::GetViews().GetCount(), views);
    for (size_t n = 0; n < kPages; ++n)
        EXPECT_EQ(Held(pages[n]), Before(n)) << n;
    EXPECT_FALSE(shown->CanUndo());
    EXPECT_FALSE(pages[5]->IsModified());
    EXPECT_FALSE(project->IsModified());
}

INSTANTIATE_TEST_SUITE_P(Tabs, ReplaceAll, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "InTabs" : "OneAtATime";
                         });
