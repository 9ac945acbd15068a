/*
 * Tests the points where questions to the user and program starts can be replaced. Creating a
 * scripted prompter, a set of button words or a recording launcher is enough to make it the
 * current one, as none of them is passed to the calls under test. They therefore have to be alive
 * while those calls run. The last test uses the default launcher with real paths.
 */
#include "support/envguard.h"
#include "support/testenv.h"
#include "utils/launcher.h"
#include "utils/prompt.h"
#include "utils/promptwords.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

TEST(PromptSeam, ScriptedAnswersAreGivenInOrderAndRecorded)
{
    qsScriptedPrompter prompter;
    prompter.Answer(wxYES).Answer(wxNO);
    EXPECT_TRUE(qsAskYesNo(wxT("first?"), wxT("Cap")));
    EXPECT_FALSE(qsAskYesNo(wxT("second?"), wxT("Cap")));
    ASSERT_EQ(prompter.Asked().size(), 2u);
    EXPECT_EQ(prompter.Asked()[1].message, wxT("second?"));
}

TEST(PromptSeam, WithoutAPersonTheSafeAnswerIsTaken)
{
    // No GUI in console tests: the default prompter must not block.
    EXPECT_EQ(qsAsk(wxT("retry?"), wxT("t"), wxYES_NO), wxNO);
    // Cancel is preferred to No when both are offered, since No would throw away unsaved work.
    EXPECT_EQ(qsAsk(wxT("save?"), wxT("t"), wxYES_NO | wxCANCEL), wxCANCEL);
    EXPECT_EQ(qsAsk(wxT("note"), wxT("t"), wxOK), wxOK);
}

TEST(PromptSeam, ButtonWordsHoldWhileTheyLiveAndNestedOnesGiveWayToTheOuter)
{
    EXPECT_EQ(qsButtonWords::Current(), nullptr);
    {
        qsButtonWords outer(wxT("Löschen"), wxT("Abbrechen"));
        {
            qsButtonWords inner(wxT("Try Again"), wxT("Skip"));
            EXPECT_EQ(qsButtonWords::Current(), &inner);
            // Without a person the answer is the safe one, words or not.
            EXPECT_EQ(qsAsk(wxT("retry?"), wxT("t"), wxYES_NO | wxNO_DEFAULT), wxNO);
        }
        // Leaving the inner block brings back the outer words. The check is an ASSERT because the
        // next line reads through the pointer.
        ASSERT_EQ(qsButtonWords::Current(), &outer);
        EXPECT_EQ(qsButtonWords::Current()->GetYes(), wxT("Löschen"));
    }
    EXPECT_EQ(qsButtonWords::Current(), nullptr);
}

TEST(LauncherSeam, RecorderReceivesArgumentVectors)
{
    qsRecordingLauncher rec;
    wxArrayString argv;
    argv.Add(wxT("viewer"));
    argv.Add(wxT("a file; rm -rf x"));
    EXPECT_TRUE(qsGetLauncher().Run(argv));
    ASSERT_EQ(rec.runs.size(), 1u);
    EXPECT_EQ(rec.runs[0][1], wxT("a file; rm -rf x"));
}

TEST(LauncherSeam, AProgramThatIsNotThereIsAFailureNotASilentChild)
{
    qsTempDir empty;
    const wxString path = empty.Path();
    // The guard is declared after the folder and the path, so it is destroyed before them.
    qsEnvGuard guard(wxT("PATH"), &path);
    wxArrayString missing;
    missing.Add(wxT("no-such-program-here"));
    wxArrayString absent;
    absent.Add(empty.File(wxT("gone")));
    wxArrayString present;
    present.Add(wxT("/bin/true"));
    const struct
    {
        const char* what;
        // The table holds references, so the three arrays must outlive it.
        const wxArrayString& argv;
        bool started;
    } cases[] = {
        {"a name on no folder of PATH", missing, false},
        {"a full path to nothing", absent, false},
        {"a full path to a program", present, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qsGetLauncher().Run(c.argv), c.started) << c.what;
    // The browser is started through a program PATH does not hold here.
    EXPECT_FALSE(qsGetLauncher().OpenURL(wxT("https://example.org/")));
}
