// Two instances of the program on one project: the real program holding a
// project is named to a second instance, which may open it read-only or not
// at all, and a program that is killed leaves no lock behind.

#include "appwindowfixture.h"
#include "app/programdriver.h"


namespace
{
class TwoInstances : public AppWindowFixture
{
};
} // namespace

TEST_F(TwoInstances, TheProgramHoldingAProjectIsNamedAndAKilledOneLeavesNoLock)
{
    if (!qsHaveXdotool())
        GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
    qsTempDir work;
    qsTempDir home;
    const wxString folder = CopySampleProject(work);
    const wxString file = folder + wxT("/taletracks.qsx");
    qsRunningProgram program(work.Path(), home.Path(), {"Taletracks/taletracks.qsx"});
    // This process has a main window of that name too: the program is
    // waited for until it holds the project.
    for (int i = 0; i < 100 && !program.Ended() && pmProjectLock::Probe(file) != pmLOCK_HELD_ELSEWHERE; i++)
        qsPause(200);
    ASSERT_EQ(pmProjectLock::Probe(file), pmLOCK_HELD_ELSEWHERE) << "the program did not open the project";
    const long pid = program.Pid();
    ASSERT_GT(pid, 0);
    const auto before = OwnFiles(folder);

    const struct
    {
        int answer;
        bool opened;
    } cases[] = {{wxNO, false}, {wxYES, true}};
    for (const auto& c : cases)
    {
        const size_t asked = prompter->Asked().size();
        prompter->Answer(c.answer);
        heProject* project = pmCheckedCast<heProject>(manager()->Open(file, true));
        ASSERT_EQ(prompter->Asked().size(), asked + 1);
        const wxString question = prompter->Asked().back().message;
        EXPECT_NE(question.Find(wxString::Format(wxT("Quillstack (process %ld)"), pid)), wxNOT_FOUND)
            << question;
        EXPECT_NE(question.Find(wxT("Open it read-only (Yes)")), wxNOT_FOUND) << question;
        ASSERT_EQ(project != nullptr, c.opened);
        if (!project)
            continue;
        EXPECT_TRUE(project->IsReadOnly());
        // The window says so where the page is shown.
        pmDocument* welcome = project->FindDocumentForFilename(wxT("welcome.htd"));
        ASSERT_NE(welcome, nullptr);
        ASSERT_TRUE(manager()->ShowDocument(welcome, true, nullptr));
        qsLetWindowsSettle(3);
        EXPECT_NE(frame->GetTitle().Find(wxT("(read-only)")), wxNOT_FOUND) << frame->GetTitle();
        EXPECT_FALSE(qsSaveScreenshot(frame, wxT("readonly_project")).empty());
        // Generation works read-only; the project's own files stay.
        EXPECT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString));
        EXPECT_TRUE(wxFileExists(folder + wxT("/taletracks.htb")));
        EXPECT_EQ(OwnFiles(folder).count(file), 1u);
        EXPECT_EQ(OwnFiles(folder)[file], before.at(file));
        EXPECT_TRUE(project->Close());
    }

    // Killed as a crash ends it: the next instance opens it for editing.
    program.Kill();
    const size_t asked = prompter->Asked().size();
    heProject* project = pmCheckedCast<heProject>(manager()->Open(file, true));
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(prompter->Asked().size(), asked);
    EXPECT_FALSE(project->IsReadOnly());
    EXPECT_TRUE(project->HoldsLock());
}
