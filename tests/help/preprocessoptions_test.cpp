// The check of a project's custom preprocessor options before they are
// taken: nothing that names an output or input file or an include folder
// outside the project. The settings dialog and the project loader use the
// one check, so both refuse the same options.

#include "help/helpfixture.h"
#include "help/hepreprocess.h"
#include "help/hereport.h"
#include "help/preprocessoptionscases.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace ppoptionscases;

// The project gets a folder of its own inside the temporary one, so there are places outside the
// project that an option can name.
class CustomPreprocessorOptions : public HelpFixture
{
protected:
    void SetUp() override
    {
        // The base class comes first: the temporary folder and the document manager used here are
        // its members.
        HelpFixture::SetUp();
        project = dir.File(wxT("guide"));
        ASSERT_TRUE(wxMkdir(project) && MakeFolders(project));
    }

    wxString project;
};

TEST_F(CustomPreprocessorOptions, TheDialogsCheckRefusesThoseThatNameFilesOutsideTheProject)
{
    for (const OptionsCase& c : kCases)
    {
        const wxString options = Expand(c.options, project);
        const wxString why = heCheckCustomPreprocessorOptions(options, project);
        // A case without a refused part has to pass with an empty message. Otherwise the message
        // has to name that part, expanded with the same project folder as the options.
        if (!c.refusedFor)
            EXPECT_TRUE(why.empty()) << options << ": " << why;
        else
            EXPECT_TRUE(why.Contains(Expand(c.refusedFor, project) + wxT(" cannot be used"))) << options << ": " << why;
    }
}

TEST_F(CustomPreprocessorOptions, OptionsFromAProjectFileAreRefusedAsTypedOnesAre)
{
    int n = 0;
    for (const OptionsCase& c : kCases)
    {
        const wxString options = Expand(c.options, project);
        SCOPED_TRACE(std::string(options.utf8_str()));
        const wxString file = project + wxString::Format(wxT("/help%d.qsx"), n++);
        {
            heProject* made = pmCheckedCast<heProject>(manager->New(file, false));
            ASSERT_NE(made, nullptr);
            // Set directly on the member, past the dialog's check, so the file can hold options
            // that the dialog would refuse.
            made->m_customPreprocessorOptions = options;
            ASSERT_TRUE(made->Save());
            // Closed before it is opened again, so the options come from the file and not from the
            // project in memory.
            ASSERT_TRUE(manager->Close(true));
        }
        heReport report;
        heProject* opened = nullptr;
        {
            // Collects what opening the project reports. The scope ends before the report is read.
            heReportScope scope(report);
            opened = pmCheckedCast<heProject>(manager->Open(file, false));
        }
        ASSERT_NE(opened, nullptr);
        // The stored text stays as the writer's file has it.
        EXPECT_EQ(opened->GetCustomPreprocessorOptions(), options);
        // Compared as lists of arguments, so a difference in blanks or quoting alone does not
        // count.
        const wxArrayString usable =
            heConvertStringToArgs(opened->GetUsablePreprocessorOptions().wc_str(), false);
        if (!c.refusedFor)
        {
            EXPECT_TRUE(report.IsEmpty()) << heFormatReportItem(report.GetItems()[0]);
            EXPECT_EQ(usable, heConvertStringToArgs(options.wc_str(), false));
        }
        else
        {
            const wxString refused = Expand(c.refusedFor, project);
            // One refused part gives exactly one message, and its page is the project file.
            ASSERT_EQ(report.GetItems().size(), 1u);
            const heReportItem& item = report.GetItems()[0];
            EXPECT_EQ(item.page, file);
            EXPECT_TRUE(item.text.Contains(refused + wxT(" cannot be used"))) << item.text;
            // Asking again tells nothing new; what is refused is not used.
            heReport again;
            {
                heReportScope scope(again);
                EXPECT_EQ(opened->GetUsablePreprocessorOptions(), opened->GetUsablePreprocessorOptions());
            }
            EXPECT_TRUE(again.IsEmpty());
            // Searched in the joined text, so the refused part is also found inside a longer
            // argument.
            EXPECT_EQ(wxJoin(usable, wxT(' ')).Find(refused), wxNOT_FOUND) << wxJoin(usable, wxT(' '));
        }
        ASSERT_TRUE(manager->Close(true));
    }
}

TEST(PreprocessorArgs, JoinedArgumentsSplitBackIntoTheSame)
{
    // The 0 turns off the escape character of wxSplit, which is the backslash by default and would
    // swallow some of those tested here. Empty arguments, blank ones and those ending in a
    // backslash would vanish or run together if they were joined without quoting.
    const wxArrayString cases[] = {
        wxArrayString(),
        wxSplit(wxT("-D|A B|+c|\"|\\"), wxT('|'), 0),
        wxSplit(wxT("-M|\\n#\\w|\\n| | |\\n||"), wxT('|'), 0),
        wxSplit(wxT("-DX=\"quoted\\\"\"|a\\\\b|end\\"), wxT('|'), 0),
    };
    for (const wxArrayString& args : cases)
        EXPECT_EQ(heConvertStringToArgs(heJoinArgs(args).wc_str(), false), args) << heJoinArgs(args);
}
