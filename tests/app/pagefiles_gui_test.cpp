// Page files in the main window that are not as the project left them:
// another program wrote a page that is open, and the writer's save asks
// before replacing it; a page whose file cannot be read (a folder in its
// place) is said at opening, also in the project saved under another name,
// and takes no typing; a save that cannot write a page never says "Saved."
// and keeps its text, also in the recovery copy.

#include "appwindowfixture.h"

#include "framework/pmlistof.h"
#include "framework/pmrecovery.h"
#include "help/texteditor.h"
#include "pages/texteditorctrl.h"
#include "pages/texteditorview.h"
#include "utils/promptwords.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

namespace
{
std::string U8(const wxString& text)
{
    return std::string(text.utf8_str());
}

class PageFilesWindow : public AppWindowFixture
{
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        project = OpenSample();
        ASSERT_TRUE(project);
        page = pmCheckedCast<heTextEditorDocument>(project->FindDocumentForFilename(wxT("welcome.htd")));
        ASSERT_TRUE(page);
        path = page->GetFullPath();
    }

    heTextEditorCtrl* Display(pmDocument* doc)
    {
        manager()->ShowDocument(doc, true, nullptr);
        qsLetWindowsSettle(3);
        auto* view = pmCheckedCast<heTextEditorView>(doc->GetView());
        return view ? view->GetTextCtrl() : nullptr;
    }

    // Types at the end of the page, with the keyboard when the display
    // gives the editor the focus, else as the keys would.
    void Type(heTextEditorCtrl* editor, const wxString& text)
    {
        frame->Raise();
        editor->SetFocus();
        editor->DocumentEnd();
        qsLetWindowsSettle(3);
        if (wxWindow::FindFocus() == editor)
        {
            wxUIActionSimulator sim;
            sim.Text(text.utf8_str());
            qsLetWindowsSettle(5);
        }
        else if (!editor->GetReadOnly())
            editor->AddText(text);
    }

    // Another process writes the file, as an editor or a checkout would.
    static void OtherProgramWrites(const wxString& file, const std::string& bytes)
    {
        ASSERT_EQ(qsRunProgram({"sh", "-c", "printf '%s' \"$1\" > \"$2\"", "sh", bytes, U8(file)}), 0);
    }

    wxString StatusLine() const
    {
        return frame && frame->GetStatusBar() ? frame->GetStatusBar()->GetStatusText(0) : wxString();
    }

    heProject* project = nullptr;
    heTextEditorDocument* page = nullptr;
    wxString path;
};
} // namespace

TEST_F(PageFilesWindow, AnotherProgramWroteAnOpenPageAndTheSaveAsksFirst)
{
    heTextEditorCtrl* editor = Display(page);
    ASSERT_TRUE(editor);
    const wxString title = page->GetName();

    // Keep the file as the other program left it: the page shows it.
    OtherProgramWrites(path, "<p>Aus dem Editor nebenan: „Grüße“</p>");
    Type(editor, wxT("Getippt"));
    ASSERT_TRUE(page->IsModified());
    size_t asked = prompter->Asked().size();
    prompter->Answer(wxYES);
    Command(wxID_SAVE);
    ASSERT_EQ(prompter->Asked().size(), asked + 1);
    const qsScriptedPrompter::Question question = prompter->Asked().back();
    EXPECT_NE(question.message.Find(path), wxNOT_FOUND) << question.message;
    EXPECT_NE(question.message.Find(wxT("\"") + title + wxT("\"")), wxNOT_FOUND) << question.message;
    EXPECT_NE(question.message.Find(wxT("changed on disk")), wxNOT_FOUND) << question.message;
    {
        qsButtonWords words(question.yes, question.no);
        qsSaveMessageScreenshot(frame, question.message, question.caption, question.style,
                                wxT("page_changed_on_disk"));
    }
    EXPECT_EQ(qsReadBytes(path), "<p>Aus dem Editor nebenan: „Grüße“</p>");
    EXPECT_EQ(editor->GetValue(), wxString::FromUTF8("<p>Aus dem Editor nebenan: „Grüße“</p>"));
    EXPECT_FALSE(page->IsModified());
    EXPECT_FALSE(project->IsModified());

    // Replace it: the typed text goes to the file.
    OtherProgramWrites(path, "<p>Wieder von außen</p>");
    Type(editor, wxT("Meins"));
    asked = prompter->Asked().size();
    prompter->Answer(wxNO);
    Command(wxID_SAVE);
    ASSERT_EQ(prompter->Asked().size(), asked + 1);
    EXPECT_EQ(qsReadBytes(path), "<p>Aus dem Editor nebenan: „Grüße“</p>Meins");
    EXPECT_FALSE(project->IsModified());
    EXPECT_EQ(StatusLine(), wxT("Saved."));
}

TEST_F(PageFilesWindow, APageWhoseFileIsAFolderIsSaidAtOpeningAndTakesNoTyping)
{
    const wxString title = page->GetName();
    // The page's file replaced by a folder before the page is shown.
    ASSERT_TRUE(wxRemoveFile(path));
    ASSERT_TRUE(wxMkdir(path));
    page->SetLoaded(false);

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round ? "in the project saved under another name" : "in the project");
        qsLogCapture log;
        heTextEditorCtrl* editor = Display(page);
        ASSERT_TRUE(editor);
        const wxString said = log.Text();
        EXPECT_NE(said.Find(wxT("\"") + title + wxT("\"")), wxNOT_FOUND) << said;
        EXPECT_NE(said.Find(wxT("a folder is in its place")), wxNOT_FOUND) << said;
        EXPECT_TRUE(editor->GetReadOnly());
        EXPECT_TRUE(editor->GetValue().empty());
        Type(editor, wxT("Getippt"));
        // Nor does a paste or an insertion into it mark the page changed.
        if (wxTheClipboard->Open())
        {
            wxTheClipboard->SetData(new wxTextDataObject(wxT("Eingefügt „hier“")));
            wxTheClipboard->Close();
        }
        editor->SetFocus();
        Command(wxID_PASTE);
        editor->MarkModified();
        qsLetWindowsSettle(3);
        EXPECT_TRUE(editor->GetValue().empty());
        EXPECT_FALSE(page->IsModified());
        EXPECT_FALSE(page->HasUnsavedChanges());
        if (round == 0)
        {
            qsSaveScreenshot(frame, wxT("page_file_unreadable"));
            Command(wxID_SAVE);
            EXPECT_TRUE(wxDirExists(path));
            // Saved under another name, the page comes along without a file.
            const wxString moved = dir.File(wxT("Kopie „neu“/taletracks.qsx"));
            ASSERT_TRUE(wxMkdir(wxPathOnly(moved)));
            manager()->ShowDocument(project->GetHelpRootNode(), true, nullptr);
            prompter->AnswerFile(moved);
            qsLogCapture saving;
            ASSERT_TRUE(project->SaveAs());
            EXPECT_EQ(project->GetFilename(), moved);
            EXPECT_NE(saving.Text().Find(wxT("\"") + title + wxT("\"")), wxNOT_FOUND) << saving.Text();
            path = page->GetFullPath();
            EXPECT_FALSE(wxFileName::Exists(path));
            page->SetLoaded(false);
        }
    }
    EXPECT_FALSE(wxFileName::Exists(path));
    project->SetModified(false);
}

TEST_F(PageFilesWindow, ASaveThatCannotWriteAPageNeverSaysSavedAndKeepsItsText)
{
    manager()->GetRecovery().SetFolder(dir.File(wxT("recovery")));
    heTextEditorCtrl* editor = Display(page);
    ASSERT_TRUE(editor);
    const wxString title = page->GetName();
    Type(editor, wxT("Nicht verloren"));
    ASSERT_TRUE(page->IsModified());
    ASSERT_TRUE(wxRemoveFile(path));
    ASSERT_TRUE(wxMkdir(path));

    // Skip this page: the rest is saved, the page is not, and it says so.
    prompter->Answer(wxNO);
    Command(wxID_SAVE);
    EXPECT_NE(StatusLine(), wxT("Saved."));
    EXPECT_NE(StatusLine().Find(title), wxNOT_FOUND) << StatusLine();
    EXPECT_TRUE(project->IsModified());
    EXPECT_TRUE(page->HasUnsavedChanges());
    EXPECT_NE(project->DescribeUnsavedChanges().Find(title), wxNOT_FOUND);
    EXPECT_NE(editor->GetValue().Find(wxT("Nicht verloren")), wxNOT_FOUND);
    EXPECT_TRUE(wxDirExists(path));

    manager()->UpdateRecoveryCopies();
    std::string bytes;
    ASSERT_TRUE(qsReadBytes(manager()->GetRecovery().GetCopyPath(project->GetFilename()), bytes));
    pmRecoveryData data;
    wxString problem;
    ASSERT_TRUE(pmDecodeRecovery(bytes, project->GetFilename(), data, problem)) << problem;
    ASSERT_EQ(data.content.count(wxT("welcome.htd")), 1u);
    EXPECT_NE(data.content[wxT("welcome.htd")].find("Nicht verloren"), std::string::npos);
    project->DiscardStoredContent();
    project->SetModified(false);
    wxRmdir(path);
}
