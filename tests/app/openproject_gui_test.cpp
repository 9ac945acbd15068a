// Opening something that is not a project through File > Open Project and
// the command line: the file is looked at before anything is closed or
// written, the message names the file and why, nothing is written beside
// it, no project and no link to one is left behind.

#include "app/appwindowfixture.h"
#include "app/batchfixture.h"
#include "workspace/pmhtmlfolder.h"

#include <wx/dir.h>
#include <wx/html/htmlwin.h>

#include <sys/stat.h>

namespace
{
class OpenProject : public AppWindowFixture
{
protected:
    // The files of a folder, by name.
    static wxArrayString Listing(const wxString& folder)
    {
        wxArrayString names;
        wxDir::GetAllFiles(folder, &names, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
        for (wxString& name : names)
            name = name.Mid(folder.length() + 1);
        names.Sort();
        return names;
    }

    // What the root page shows as text.
    wxString RootPageText()
    {
        pmHTMLFolderView* view = pmCheckedCast<pmHTMLFolderView>(manager()->GetRootView());
        if (!view || !view->GetHtmlContainerWindow())
            return wxEmptyString;
        return view->GetHtmlContainerWindow()->GetHtmlWindow()->ToText();
    }
};

// What a file that is no project holds, and what the message says of it.
struct NotAProject
{
    const char* name;
    const char* bytes; // null: a folder of that name
    size_t length;
    const char* headline;
    const char* reason;
    bool pipe = false; // a named pipe of that name, which is never opened
};

const char* const kCannotOpen = "Sorry, cannot open this project file.";
const char* const kNotValid = "Sorry, this is not a valid project file.";

const NotAProject kNotProjects[] = {
    {"notes.qsx", "My notes\nabout the book.\n", 25, kCannotOpen, "neither the binary nor the XML form"},
    {"empty.qsx", "", 0, kCannotOpen, "It is empty."},
    {"data.qsx", "<?xml version=\"1.0\"?>\n<shopping><item/></shopping>\n", 51, kNotValid,
     "an XML file, but not a project index"},
    {"binary.qsx", "\x01\x00\x00\x00garbage", 11, kNotValid, "does not begin as a project index does"},
    {"folder.qsx", nullptr, 0, kCannotOpen, "It is a folder."},
    {"pipe.qsx", nullptr, 0, kCannotOpen, "It is a named pipe (FIFO), not a file.", true},
};
} // namespace

TEST_F(OpenProject, SomethingThatIsNoProjectChangesNothing)
{
    heProject* sample = OpenSample();
    ASSERT_TRUE(sample);
    for (const NotAProject& c : kNotProjects)
    {
        SCOPED_TRACE(c.name);
        qsTempDir where;
        const wxString path = where.File(wxString::FromUTF8(c.name));
        if (c.pipe)
            ASSERT_EQ(mkfifo(path.utf8_str(), 0644), 0);
        else if (c.bytes)
            ASSERT_TRUE(qsWriteBytes(path, std::string(c.bytes, c.length)));
        else
            ASSERT_TRUE(wxFileName::Mkdir(path));
        const wxArrayString before = Listing(where.Path());
        const size_t asked = prompter->Asked().size();

        prompter->AnswerFile(path);
        Command(wxID_OPEN);
        qsLetWindowsSettle(3);

        // The open project stays open, and nothing else was opened.
        ASSERT_EQ(manager()->GetProjects().GetCount(), 1u);
        EXPECT_EQ(manager()->GetProjects().GetFirst()->GetData(), sample);
        EXPECT_EQ(wxJoin(Listing(where.Path()), '|'), wxJoin(before, '|'));
        // Asked for the file, then told: the file and why.
        ASSERT_EQ(prompter->Asked().size(), asked + 2);
        const wxString message = prompter->Asked().back().message;
        EXPECT_TRUE(message.StartsWith(wxString::FromUTF8(c.headline))) << message;
        EXPECT_TRUE(message.Contains(path)) << message;
        EXPECT_TRUE(message.Contains(wxString::FromUTF8(c.reason))) << message;
        for (size_t i = 0; i < manager()->GetFileHistory().GetCount(); i++)
            EXPECT_NE(manager()->GetFileHistory().GetHistoryFile(i), path);
    }
}

TEST_F(OpenProject, ADamagedIndexLeavesNoLinkOnTheRootPageAndNothingBesideIt)
{
    // It begins as an index does, so only reading it finds the damage.
    qsTempDir where;
    const wxString path = where.File(wxT("damaged.qsx"));
    const char damaged[] = "\x0a\x00\x00\x00" "guide-utf8" "\xff\xff\xff\xff\xff\xff damaged";
    ASSERT_TRUE(qsWriteBytes(path, std::string(damaged, sizeof damaged - 1)));
    ASSERT_TRUE(manager()->ShowDocument(manager()->GetRootNode(), true, nullptr));
    qsLetWindowsSettle(3);

    prompter->AnswerFile(path);
    Command(wxID_OPEN);
    qsLetWindowsSettle(5);
    EXPECT_TRUE(manager()->GetProjects().IsEmpty());
    EXPECT_EQ(wxJoin(Listing(where.Path()), '|'), wxT("damaged.qsx"));
    EXPECT_FALSE(RootPageText().Contains(wxT("damaged"))) << RootPageText();
}

TEST(OpenProjectCommandLine, AFileThatIsNoProjectGetsNothingWrittenBesideIt)
{
    qsTempDir work;
    qsTempDir home;
    ASSERT_TRUE(qsWriteBytes(work.File(wxT("notes.qsx")), "My notes\n"));
    ProgramRun run = RunProgram({"-w", "notes.qsx"}, work.Path(), home.Path());
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("notes.qsx"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("neither the binary nor the XML form"), std::string::npos) << run.err;
    wxArrayString files;
    wxDir::GetAllFiles(work.Path(), &files, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    EXPECT_EQ(files.GetCount(), 1u);
}
