// What the window says is true at each moment: a step of long work leaves
// the status bar with the work, the title's unsaved mark follows what is
// saved (after Save, in tabs, after Save Project As), and the question
// before closing names only what the writer changed.

#include "app/appwindowfixture.h"
#include "app/hecommandids.h"
#include "app/heprogressdlg.h"
#include "help/texteditor.h"
#include "pages/findreplace.h"
#include "pages/texteditorctrl.h"
#include "pages/texteditorview.h"
#include "utils/checkedcast.h"

#include <wx/statusbr.h>

namespace
{
wxString U8(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

class WindowTexts : public AppWindowFixture
{
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        heProgressDialog::SetTiming(0, 0);
    }

    void TearDown() override
    {
        heProgressDialog::SetTiming(1000, 200);
        heProgressDialog::SetObserver(nullptr);
        AppWindowFixture::TearDown();
    }

    wxString StatusLine() { return frame->GetStatusBar() ? frame->GetStatusBar()->GetStatusText() : wxString(); }

    std::vector<heTextEditorDocument*> Pages(heProject* project)
    {
        std::vector<heTextEditorDocument*> pages;
        for (pmDocument* doc = project->GetHelpRootNode(); doc;
             doc = manager()->FindNextDocument(doc, project->GetHelpRootNode()))
            if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc))
                pages.push_back(page);
        return pages;
    }

    // The page shown, with text typed at its start.
    heTextEditorCtrl* ShowAndType(heTextEditorDocument* page, const wxString& text)
    {
        manager()->ShowDocument(page, true, nullptr);
        qsLetWindowsSettle(3);
        heTextEditorView* view = pmCheckedCast<heTextEditorView>(page->GetView());
        if (!view)
            return nullptr;
        view->GetTextCtrl()->GotoPos(0);
        view->GetTextCtrl()->AddText(text);
        return view->GetTextCtrl();
    }
};

class WindowTextsInTabs : public WindowTexts
{
protected:
    void Configure(heSettings& settings) override { settings.m_showDocumentsInTabs = true; }
};
} // namespace

TEST_F(WindowTexts, AStepOfLongWorkLeavesTheStatusBarWithTheWork)
{
    // Each row: whether the work ends with words of its own.
    for (bool ownWords : {false, true})
    {
        SCOPED_TRACE(ownWords);
        frame->SetStatusText(wxT("Vorher"));
        wxString during;
        {
            heProgressDialog progress(frame, U8("Arbeit „lang“"));
            for (size_t i = 0; i < 5; ++i)
                progress.Update(i, 5, [i] { return wxString::Format(U8("Seite %zu von 5: 章节"), i + 1); });
            during = StatusLine();
            if (ownWords)
                frame->SetStatusText(U8("Fertig: 5 Seiten."));
        }
        EXPECT_EQ(during, U8("Seite 5 von 5: 章节"));
        EXPECT_EQ(StatusLine(), ownWords ? U8("Fertig: 5 Seiten.") : wxString());
    }

    // Replace All, which ends with a message and no words of its own there.
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    std::vector<wxString> steps;
    heProgressDialog::SetObserver([&](heProgressDialog& progress) { steps.push_back(progress.GetLastStep()); });
    prompter->SetDefaultAnswer(wxOK);
    heFindReplaceDialog::ReplaceAll(wxT("Taletracks"), wxT("Taletracks"), true, false);
    qsLetWindowsSettle(2);
    ASSERT_FALSE(steps.empty());
    EXPECT_TRUE(steps.back().StartsWith(wxT("Replace All: document"))) << steps.back();
    EXPECT_FALSE(StatusLine().StartsWith(wxT("Replace All"))) << StatusLine();
    qsSaveScreenshot(frame, wxT("windowtexts_after_replace_all"));
}

TEST_F(WindowTexts, SaveAsTakesTheUnsavedMarkAway)
{
    heProject* project = OpenSample(U8("Hilfe Grüße"));
    ASSERT_TRUE(project);
    heTextEditorDocument* page = Pages(project).front();
    ASSERT_TRUE(ShowAndType(page, U8("<P>Neu: „Grüße“ 你好</P>")));
    EXPECT_TRUE(frame->GetTitle().Contains(page->GetName() + wxT("*"))) << frame->GetTitle();

    const wxString copy = dir.File(U8("Kopie 副本/hilfe.qsx"));
    ASSERT_TRUE(wxFileName::Mkdir(dir.File(U8("Kopie 副本"))));
    prompter->AnswerFile(copy);
    Command(wxID_SAVEAS);
    ASSERT_EQ(project->GetFilename(), copy);
    EXPECT_FALSE(project->IsModified());
    EXPECT_TRUE(frame->GetTitle().Contains(wxT("[") + page->GetName() + wxT("]"))) << frame->GetTitle();
    EXPECT_FALSE(frame->GetTitle().Contains(wxT("*"))) << frame->GetTitle();
}

namespace
{
// What the window's title said at each step of the work it watches.
class TitleRecorder : public heProgress
{
public:
    explicit TitleRecorder(wxFrame* frame) : m_frame(frame) {}
    bool Update(size_t, size_t, const std::function<wxString()>&) override
    {
        titles.push_back(m_frame->GetTitle());
        return true;
    }
    std::vector<wxString> titles;

private:
    wxFrame* m_frame;
};
} // namespace

TEST_F(WindowTextsInTabs, ThroughoutASaveTheTitleNamesThePageInFrontAndItsMark)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    const std::vector<heTextEditorDocument*> pages = Pages(project);
    ASSERT_GE(pages.size(), 3u);
    // Three pages changed in their tabs, the first one in front.
    ASSERT_TRUE(ShowAndType(pages[2], wxT("<P>drei</P>")));
    ASSERT_TRUE(ShowAndType(pages[1], wxT("<P>zwei</P>")));
    ASSERT_TRUE(ShowAndType(pages[0], U8("<P>eins „1“</P>")));
    ASSERT_EQ(Shown(), pages[0]);
    const wxString marked = wxT("[") + pages[0]->GetName() + wxT("*]");
    EXPECT_TRUE(frame->GetTitle().EndsWith(marked)) << frame->GetTitle();

    // The save tells each file it writes; the title is read at each.
    TitleRecorder recorder(frame);
    {
        heProgressScope told(recorder);
        Command(wxID_SAVE);
    }
    qsLetWindowsSettle(3);
    ASSERT_GE(recorder.titles.size(), 3u);
    for (const wxString& title : recorder.titles)
        EXPECT_TRUE(title.EndsWith(marked)) << title;
    EXPECT_FALSE(project->IsModified());
    EXPECT_EQ(Shown(), pages[0]);
    EXPECT_TRUE(frame->GetTitle().EndsWith(wxT("[") + pages[0]->GetName() + wxT("]"))) << frame->GetTitle();
}

TEST_F(WindowTexts, TheQuestionBeforeClosingANewProjectListsNoRootFolders)
{
    const wxString folder = dir.File(U8("Neues Handbuch 手册"));
    ASSERT_TRUE(wxFileName::Mkdir(folder));
    heProject* project = pmCheckedCast<heProject>(manager()->New(folder + wxT("/handbuch.qsx"), true));
    ASSERT_TRUE(project && project->GetHelpRootNode());
    // A page the writer made is a new document; the root folders are not.
    pmDocument* page = manager()->CreateNewDocument(U8("Erste Seite „eins“"),
                                                    manager()->FindTemplateByType(wxT("text-editor-document")),
                                                    project->GetHelpRootNode(), nullptr, wxEmptyString);
    ASSERT_TRUE(page);
    prompter->Answer(wxCANCEL);
    EXPECT_FALSE(manager()->Close(false));
    const wxString question = prompter->Asked().back().message;
    EXPECT_NE(question.Find(U8("- new documents: \"Erste Seite „eins“\"")), wxNOT_FOUND) << question.utf8_str();
    EXPECT_EQ(question.Find(wxT("Help Files")), wxNOT_FOUND) << question.utf8_str();
    EXPECT_EQ(question.Find(wxT("Resources")), wxNOT_FOUND) << question.utf8_str();
}
