// Below a project's folder (a write root) every safe-save function takes its
// steps in the target's folder held open: a link on the way to a folder
// elsewhere fails the write (ELOOP) and nothing there changes. A save's
// staged files take their names in the folders they were staged in, even
// when a folder is swapped for a link between staging and commit.

#include "support/testenv.h"

#include "framework/pmsafesave.h"
#include "framework/pmsavecommit.h"
#include "utils/heldfolder.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/filename.h>

#include <cerrno>
#include <functional>
#include <unistd.h>

namespace
{
std::string U8(const wxString& text)
{
    return std::string(text.utf8_str());
}

// Each test runs with openat2 and step by step.
class HeldWrites : public ::testing::TestWithParam<bool>
{
protected:
    // "Projekt „Ü“" with the project's index and kapitel/seite.htd, and a
    // link raus to a folder elsewhere that holds a file of the same name.
    void SetUp() override
    {
        qsHeldFolder::SetKernelResolution(GetParam());
        project = dir.File(wxT("Projekt „Ü“"));
        elsewhere = dir.File(wxT("anderswo"));
        ASSERT_TRUE(wxFileName::Mkdir(project + wxT("/kapitel"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        ASSERT_TRUE(wxMkdir(elsewhere));
        ASSERT_TRUE(qsWriteBytes(project + wxT("/hilfe.qsx"), "index"));
        ASSERT_TRUE(qsWriteBytes(project + wxT("/kapitel/seite.htd"), "alt"));
        ASSERT_TRUE(qsWriteBytes(elsewhere + wxT("/seite.htd"), "fremd"));
        ASSERT_EQ(symlink(U8(elsewhere).c_str(), U8(project + wxT("/raus")).c_str()), 0);
        prompter.SetDefaultAnswer(wxNO);
    }

    void TearDown() override { qsHeldFolder::SetKernelResolution(true); }

    qsScriptedPrompter prompter;
    qsTempDir dir;
    wxString project, elsewhere;
};
} // namespace

TEST_P(HeldWrites, NoSafeSaveFunctionWritesThroughALinkBelowAWriteRoot)
{
    const wxString target = project + wxT("/raus/seite.htd");
    const wxString inside = project + wxT("/kapitel/seite.htd");
    const struct
    {
        const char* what;
        std::function<bool()> write;
    } writes[] = {
        {"write through a temporary", [&] { return pmWriteFileThroughTemp(target, "neu", 3, false) == pmWRITE_DONE; }},
        {"write an output", [&] { return pmWriteGeneratedFile(target, "neu", 3) == pmWRITE_DONE; }},
        {"write an output, keeping the old", [&] {
             wxString kept;
             return pmWriteGeneratedFile(target, "neu", 3, &kept) == pmWRITE_DONE;
         }},
        {"keep a copy", [&] { return !pmKeepCopyBeside(target).empty(); }},
        {"make a temporary", [&] {
             wxFile file;
             return !pmCreateTempFileBeside(target, file).empty();
         }},
        {"put a file in place", [&] {
             wxFile file;
             const wxString temp = pmCreateTempFileBeside(inside, file);
             return !temp.empty() && pmSafelyCopyFile(temp, target, target + wxT(".bak"), true);
         }},
        {"replace a file", [&] {
             wxFile file;
             const wxString temp = pmCreateTempFileBeside(inside, file);
             return !temp.empty() && pmReplaceFile(temp, target);
         }},
        {"copy into place", [&] { return pmCopyFileIntoPlace(inside, target); }},
        {"open to write", [&] {
             wxFile* file = nullptr;
             return pmSafelyCreateFile(&file, target) && pmSafelyCloseFile(&file);
         }},
        {"remove a file", [&] { return qsRemoveFile(target); }},
        {"remove leftovers", [&] { return pmRemoveLeftoverTemps(target) > 0; }},
    };
    ASSERT_TRUE(qsWriteBytes(elsewhere + wxT("/seite.htd.tmp-abc123"), "liegengeblieben"));
    const auto outside = qsFilesUnder(elsewhere);
    qsWriteRoot root(project);
    for (const auto& w : writes)
    {
        SCOPED_TRACE(w.what);
        errno = 0;
        EXPECT_FALSE(w.write());
        EXPECT_EQ(qsFilesUnder(elsewhere), outside);
    }
    // The same functions inside the folder write as ever.
    EXPECT_EQ(pmWriteFileThroughTemp(inside, "neu", 3, false), pmWRITE_DONE);
    EXPECT_EQ(qsReadBytes(inside), "neu");
}

TEST_P(HeldWrites, AStagedFileTakesItsNameInTheFolderItWasStagedIn)
{
    const auto outside = qsFilesUnder(elsewhere);
    pmSaveCommit commit(project + wxT("/hilfe.qsx"));
    ASSERT_TRUE(commit.Stage(project + wxT("/kapitel/seite.htd"), "neu", 3));
    // Staged through a link: refused at once.
    errno = 0;
    EXPECT_FALSE(commit.Stage(project + wxT("/raus/seite.htd"), "neu", 3));
    EXPECT_EQ(errno, ELOOP);
    EXPECT_FALSE(commit.StageRemoval(project + wxT("/raus/seite.htd")));

    // The folder goes and a link to elsewhere takes its name before the
    // commit: the file is still put in the folder it was staged in.
    ASSERT_TRUE(wxRenameFile(project + wxT("/kapitel"), project + wxT("/echt")));
    ASSERT_EQ(symlink(U8(elsewhere).c_str(), U8(project + wxT("/kapitel")).c_str()), 0);
    wxFile file;
    const wxString index = pmCreateTempFileBeside(project + wxT("/hilfe.qsx"), file);
    ASSERT_FALSE(index.empty());
    ASSERT_TRUE(pmWriteAllAndClose(file, "index neu", 9, false));
    ASSERT_TRUE(commit.Commit(index, project + wxT("/hilfe.qsx.bak"), false));
    EXPECT_EQ(qsFilesUnder(elsewhere), outside);
    EXPECT_EQ(qsReadBytes(project + wxT("/echt/seite.htd")), "neu");
    EXPECT_EQ(qsReadBytes(project + wxT("/hilfe.qsx")), "index neu");
    EXPECT_FALSE(wxFileExists(pmSaveCommit::GetRecordName(project + wxT("/hilfe.qsx"))));
}

INSTANTIATE_TEST_SUITE_P(KernelAndStepByStep, HeldWrites, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("openat2") : std::string("openat");
                         });
