// The files a save makes where nothing stood are made in their places at the
// commit, on several threads: never over a file another program made there
// meanwhile, and a save that fails on one of them leaves the folder as it
// was. Each test runs with files written unnamed and linked, and with the
// temporary name renamed without replacing.

#include "docfixture.h"

#include "framework/pmlistof.h"
#include "framework/pmsavecommit.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <map>
#include <string>
#include <vector>

namespace
{
class SaveNew : public DocFixture, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        pmSaveCommit::SetUnnamedFiles(GetParam());
    }

    void TearDown() override
    {
        pmSaveCommit::SetUnnamedFiles(true);
        DocFixture::TearDown();
    }

    wxString Index() const { return dir.File(wxT("Mappe „Ä“ mit Leerzeichen/werk.qsx")); }
    wxString Folder() const { return wxPathOnly(Index()); }

    // A saved project of one note, then count new notes, unsaved; the n-th
    // holds text(n).
    pmProject* ProjectWithNewNotes(int count, const std::function<wxString(int)>& text)
    {
        pmProject* project = manager->New(Index(), false);
        AddNote(project->GetProjectRootNode(), wxT("Vorwort „alt“"), wxT("schon gespeichert"));
        EXPECT_TRUE(project->Save());
        for (int n = 0; n < count; ++n)
            AddNote(project->GetProjectRootNode(), wxString::Format(wxT("Notiz %d – 中文"), n), text(n));
        return project;
    }

    // The path of the n-th new note's file.
    static wxString NewFile(pmProject* project, int n)
    {
        return project->GetFullPath(Child(project->GetProjectRootNode(), size_t(n) + 1)->GetFilename());
    }

    // Everything in the folder but the project's lock, which the holder keeps.
    std::map<wxString, std::string> Everything() const
    {
        auto files = qsFilesUnder(Folder());
        files.erase(pmProjectLock::LockFileFor(Index()));
        return files;
    }
};

// Writes a file where a new one of the project is to be, once the save has
// staged everything and before it commits: another program at work.
class Intruder : public pmModule
{
public:
    explicit Intruder(const wxString& path) : m_path(path) {}
    bool OnInit() override { return true; }
    bool OnInitUI() override { return true; }
    void OnExit() override {}
    bool OnProjectSavePre(pmProject*, const wxString&) override
    {
        if (!m_path.empty())
            qsWriteBytes(m_path, "fremd – „von einem anderen Programm“");
        m_path.clear();
        return true;
    }

private:
    wxString m_path;
};
} // namespace

INSTANTIATE_TEST_SUITE_P(BothWays, SaveNew, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("unnamed") : std::string("renamed");
                         });

// The foreign file stays, the save makes nothing and says which file it met;
// the next save asks about it as about any file changed on disk, and does
// what the writer answers.
TEST_P(SaveNew, AFileAnotherProgramMadeMeanwhileIsNotOverwrittenAndSaid)
{
    const std::string foreign = "fremd – „von einem anderen Programm“";
    const struct
    {
        const char* what;
        int answer;           // to the question of the next save
        std::string written;  // what the note's file then holds
    } cases[] = {{"replace it", wxNO, "Text 1 „neu“"}, {"keep the file", wxYES, foreign}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        pmProject* project =
            ProjectWithNewNotes(3, [](int n) { return wxString::Format(wxT("Text %d „neu“"), n); });
        const wxString taken = NewFile(project, 1);
        const auto before = Everything();
        pmModule::RegisterModule(new Intruder(taken));
        prompter->SetDefaultAnswer(wxOK);
        const size_t asked = prompter->Asked().size();

        EXPECT_FALSE(project->Save());
        auto expected = before;
        expected[taken] = foreign;
        EXPECT_EQ(Everything(), expected);
        ASSERT_EQ(prompter->Asked().size(), asked + 1);
        EXPECT_NE(prompter->Asked().back().message.Find(taken), wxNOT_FOUND) << prompter->Asked().back().message;
        EXPECT_NE(prompter->Asked().back().message.Find(wxT("not overwritten")), wxNOT_FOUND) << prompter->Asked().back().message;
        EXPECT_FALSE(wxFileExists(pmSaveCommit::GetRecordName(Index())));
        EXPECT_TRUE(project->IsModified());
        EXPECT_EQ(project->GetStoredContent().size(), 3u);

        prompter->Answer(c.answer);
        ASSERT_TRUE(project->Save());
        EXPECT_EQ(qsReadBytes(taken), c.written);
        EXPECT_EQ(qsReadBytes(NewFile(project, 0)), "Text 0 „neu“");
        EXPECT_EQ(qsReadBytes(NewFile(project, 2)), "Text 2 „neu“");
        EXPECT_EQ(prompter->Pending(), 0u);
        project->SetModified(false);
        ASSERT_TRUE(project->Close());
        pmModule::CleanUpModules();
        wxFileName::Rmdir(Folder(), wxPATH_RMDIR_RECURSIVE);
    }
}

// Many new files, made on several threads, one of them too large for the
// room left on the disk (the index and the record fit), at any place among
// them: nothing of the save stays, and with room again the same save goes
// through whole.
TEST_P(SaveNew, AFailingWriteAmongManyNewFilesLeavesTheFolderAsItWas)
{
    const int count = 700;
    for (int large : {0, count / 2, count - 1})
    {
        SCOPED_TRACE(large);
        auto text = [large](int n) {
            return n == large ? wxString(wxT('ü'), 1024 * 1024) : wxString::Format(wxT("Notiz %d"), n);
        };
        pmProject* project = ProjectWithNewNotes(count, text);
        const auto before = Everything();
        {
            qsFileSizeLimit full(1024 * 1024);
            prompter->SetDefaultAnswer(wxCANCEL);
            EXPECT_FALSE(project->Save());
            prompter->SetDefaultAnswer(wxNO);
        }
        EXPECT_EQ(Everything(), before);
        EXPECT_TRUE(project->IsModified());
        EXPECT_EQ(project->GetStoredContent().size(), size_t(count));

        ASSERT_TRUE(project->Save());
        EXPECT_FALSE(project->IsModified());
        for (int n = 0; n < count; ++n)
            ASSERT_EQ(qsReadBytes(NewFile(project, n)), std::string(text(n).utf8_str())) << n;
        // Each note's file, and the index's backup.
        EXPECT_EQ(Everything().size(), before.size() + size_t(count) + 1);
        project->SetModified(false);
        ASSERT_TRUE(project->Close());
        wxFileName::Rmdir(Folder(), wxPATH_RMDIR_RECURSIVE);
    }
}
