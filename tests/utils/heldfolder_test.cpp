// A folder held open: every step below it is taken relative to it, and a link
// on the way (to a folder elsewhere or inside), a ".." or an absolute name is
// refused, the kernel's way and the step-by-step way alike; full paths below
// a write root go the same way, paths elsewhere as they stand.

#include "support/testenv.h"
#include "utils/heldfolder.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>

namespace
{
std::string U8(const wxString& text)
{
    return std::string(text.utf8_str());
}

size_t OpenDescriptors()
{
    size_t count = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd"); it != std::filesystem::directory_iterator(); ++it)
        ++count;
    return count;
}

// Runs the test body once with openat2 and once step by step.
class HeldFolder : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        qsHeldFolder::SetKernelResolution(GetParam());
        // "Projekt „Ü“" holds echt/seite.htd, a link to a folder elsewhere,
        // a link to its own folder echt, and a link to a file elsewhere.
        project = dir.File(wxT("Projekt „Ü“"));
        elsewhere = dir.File(wxT("anderswo 中文"));
        ASSERT_TRUE(wxFileName::Mkdir(project + wxT("/echt"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        ASSERT_TRUE(wxFileName::Mkdir(elsewhere, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        ASSERT_TRUE(qsWriteBytes(project + wxT("/echt/seite.htd"), "drinnen"));
        ASSERT_TRUE(qsWriteBytes(elsewhere + wxT("/seite.htd"), "draußen"));
        ASSERT_EQ(symlink(U8(elsewhere).c_str(), U8(project + wxT("/raus")).c_str()), 0);
        ASSERT_EQ(symlink("echt", U8(project + wxT("/innen")).c_str()), 0);
        ASSERT_EQ(symlink(U8(elsewhere + wxT("/seite.htd")).c_str(), U8(project + wxT("/datei.htd")).c_str()), 0);
        ASSERT_TRUE(held.Open(project));
    }

    void TearDown() override { qsHeldFolder::SetKernelResolution(true); }

    qsTempDir dir;
    wxString project, elsewhere;
    qsHeldFolder held;
};
} // namespace

TEST_P(HeldFolder, NoStepFollowsALinkOrLeavesTheFolder)
{
    const auto outside = qsFilesUnder(elsewhere);
    const struct
    {
        const char* what;
        std::function<bool()> step;
        int error;   // 0: the step works
    } cases[] = {
        {"write a new file", [&] {
             const int fd = held.OpenFile("echt/neu.htd", O_WRONLY | O_CREAT | O_EXCL, 0644);
             return fd >= 0 && write(fd, "neu", 3) == 3 && close(fd) == 0;
         }, 0},
        {"write through a link to elsewhere", [&] { return held.OpenFile("raus/neu.htd", O_WRONLY | O_CREAT, 0644) >= 0; },
         ELOOP},
        {"write through a link inside", [&] { return held.OpenFile("innen/neu2.htd", O_WRONLY | O_CREAT, 0644) >= 0; },
         ELOOP},
        {"write a file that is a link", [&] { return held.OpenFile("datei.htd", O_WRONLY | O_TRUNC) >= 0; }, ELOOP},
        {"climb with ..", [&] { return held.OpenFile("echt/../../anderswo 中文/x", O_WRONLY | O_CREAT, 0644) >= 0; },
         EXDEV},
        {"an absolute name", [&] { return held.OpenFile(U8(elsewhere + wxT("/x")), O_WRONLY | O_CREAT, 0644) >= 0; },
         EXDEV},
        {"make folders", [&] { return held.MakeFolders("echt/tief/tiefer"); }, 0},
        {"make folders through a link", [&] { return held.MakeFolders("raus/tief"); }, ELOOP},
        {"rename into a folder through a link", [&] { return held.Rename("echt/seite.htd", "raus/seite.htd"); }, ELOOP},
        {"remove through a link", [&] { return held.Unlink("raus/seite.htd"); }, ELOOP},
        {"open a folder through a link", [&] {
             const int fd = held.OpenFolder("innen");
             return fd >= 0 && close(fd) == 0;
         }, ELOOP},
        {"look through a link", [&] {
             struct stat st;
             return held.Stat("raus/seite.htd", st);
         }, ELOOP},
        // A link in the file's own place is the link: renamed over, removed.
        {"rename over a link", [&] { return held.Rename("echt/neu.htd", "datei.htd"); }, 0},
        {"remove a link", [&] { return held.Unlink("raus"); }, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        errno = 0;
        const bool done = c.step();
        EXPECT_EQ(done, c.error == 0);
        if (c.error)
        {
            EXPECT_EQ(errno, c.error);
        }
    }
    EXPECT_EQ(qsFilesUnder(elsewhere), outside);
    EXPECT_EQ(qsReadBytes(project + wxT("/datei.htd")), "neu");
    EXPECT_TRUE(wxDirExists(project + wxT("/echt/tief/tiefer")));
    EXPECT_FALSE(wxFileName::Exists(project + wxT("/raus"), wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW));
}

TEST_P(HeldFolder, AWriteRootSendsFullPathsBelowItThroughTheHeldFolder)
{
    const auto outside = qsFilesUnder(elsewhere);
    std::string name;
    qsHeldFolder found;
    EXPECT_FALSE(qsFindWriteRoot(project + wxT("/echt/seite.htd"), found, name));
    {
        qsWriteRoot root(project);
        ASSERT_TRUE(qsFindWriteRoot(project + wxT("/./echt//seite.htd"), found, name));
        EXPECT_EQ(name, "echt/seite.htd");
        EXPECT_TRUE(found.IsOpen());

        EXPECT_FALSE(qsRemoveFile(project + wxT("/raus/seite.htd")));
        EXPECT_EQ(errno, ELOOP);
        EXPECT_FALSE(qsRenameFile(project + wxT("/echt/seite.htd"), project + wxT("/raus/seite.htd")));
        EXPECT_FALSE(qsMakeFolders(project + wxT("/innen/neu")));
        struct stat st;
        EXPECT_FALSE(qsStatFile(project + wxT("/raus/seite.htd"), st));
        // ".." below the root is taken by name: it stays inside.
        EXPECT_TRUE(qsRenameFile(project + wxT("/echt/seite.htd"), project + wxT("/echt/../umbenannt.htd")));
        EXPECT_EQ(qsReadBytes(project + wxT("/umbenannt.htd")), "drinnen");
        EXPECT_EQ(qsFilesUnder(elsewhere), outside);
        // A file right in the root and one below it: each place is its own
        // folder, and a place let go leaves no descriptor behind.
        const size_t open = OpenDescriptors();
        for (const char* leaf : {"oben.htm", "echt/unten.htm"})
        {
            SCOPED_TRACE(leaf);
            const wxString name = wxString::FromUTF8(leaf);
            qsFilePlace place;
            ASSERT_TRUE(place.Open(project + wxT("/") + name));
            EXPECT_TRUE(place.IsHeld());
            const int fd = openat(place.GetDir(), place.GetName(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            ASSERT_GE(fd, 0);
            EXPECT_EQ(write(fd, "da", 2), 2);
            close(fd);
            EXPECT_EQ(qsReadBytes(project + wxT("/") + name), "da");
        }
        EXPECT_FALSE(qsFilePlace().Open(project + wxT("/innen/x.htm")));
        EXPECT_EQ(OpenDescriptors(), open);
    }
    // Without the root the path stands as it is, links and all.
    EXPECT_TRUE(qsRemoveFile(project + wxT("/raus/seite.htd")));
    EXPECT_FALSE(wxFileExists(elsewhere + wxT("/seite.htd")));
}

INSTANTIATE_TEST_SUITE_P(KernelAndStepByStep, HeldFolder, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("openat2") : std::string("openat");
                         });
