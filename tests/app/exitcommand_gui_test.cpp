// File > Exit asks as closing the window does: Yes saves and quits, No
// quits with every file as it was last saved, Cancel keeps the program and
// the change. Only a close nobody can refuse goes without the question.

#include "appwindowfixture.h"

#include "help/texteditor.h"
#include "pages/texteditorctrl.h"
#include "pages/texteditorview.h"


namespace
{
struct ExitCase
{
    int answer;
    const char* name;
    bool quits;
};

void PrintTo(const ExitCase& c, std::ostream* out)
{
    *out << c.name;
}

class ExitCommand : public AppWindowFixture, public ::testing::WithParamInterface<ExitCase>
{
protected:
    // The Exit command as the File menu and Alt+X send it.
    void Exit()
    {
        wxCommandEvent event(wxEVT_MENU, wxID_EXIT);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    }
};
} // namespace

TEST_P(ExitCommand, ExitAsksAboutWhatIsUnsavedAndTheAnswerKeepsTheWork)
{
    const ExitCase& c = GetParam();
    const wxString name = wxString::FromUTF8(c.name);
    heProject* project = OpenSample(name);
    ASSERT_NE(project, nullptr);
    const auto saved = OwnFiles(dir.File(name));
    pmDocument* welcome = project->FindDocumentForFilename(wxT("welcome.htd"));
    ASSERT_NE(welcome, nullptr);
    ASSERT_TRUE(manager()->ShowDocument(welcome, true, nullptr));
    qsLetWindowsSettle(3);
    heTextEditorView* view = pmCheckedCast<heTextEditorView>(welcome->GetView());
    ASSERT_NE(view, nullptr);
    view->GetTextCtrl()->DocumentEnd();
    view->GetTextCtrl()->AddText(wxString::FromUTF8("<p>Getippt: „Grüße“ 你好</p>"));

    const wxString title = welcome->GetName();
    prompter->Answer(c.answer);
    Exit();
    const bool closing = wxTheApp->IsScheduledForDestruction(frame);
    EXPECT_EQ(closing, c.quits);
    if (closing)
        frame = nullptr;
    qsLetWindowsSettle(3);
    ASSERT_EQ(prompter->Asked().size(), 1u);
    const wxString question = prompter->Asked().front().message;
    EXPECT_NE(question.Find(wxT("Do you want to save changes")), wxNOT_FOUND) << question;
    EXPECT_NE(question.Find(wxT("\"") + title + wxT("\"")), wxNOT_FOUND) << question;

    if (!c.quits)
    {
        // Still there, with the change, and nothing written.
        ASSERT_EQ(manager()->GetProjects().GetCount(), 1u);
        EXPECT_TRUE(project->IsModified() || welcome->IsModified());
        EXPECT_NE(view->GetTextCtrl()->GetText().Find(wxString::FromUTF8("„Grüße“")), wxNOT_FOUND);
        EXPECT_EQ(OwnFiles(dir.File(name)), saved);
        return;
    }
    EXPECT_EQ(manager()->GetProjects().GetCount(), 0u);
    const std::string page = qsReadBytes(dir.File(name + wxT("/welcome.htd")));
    if (c.answer == wxNO)
        EXPECT_EQ(OwnFiles(dir.File(name)), saved);
    else
        EXPECT_NE(page.find("Getippt: „Grüße“ 你好"), std::string::npos) << page;
}

INSTANTIATE_TEST_SUITE_P(EachAnswer, ExitCommand,
                         ::testing::Values(ExitCase{wxYES, "yes", true}, ExitCase{wxNO, "no", true},
                                           ExitCase{wxCANCEL, "cancel", false}),
                         [](const ::testing::TestParamInfo<ExitCase>& info) {
                             return std::string(info.param.name);
                         });
