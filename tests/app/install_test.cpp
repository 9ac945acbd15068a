// `cmake --install` into a temporary prefix: the program, its application
// folder, the desktop entry, icons and the project files' MIME type land
// where the desktop looks for them, and the installed program, with no
// Resources folder beside it, runs from there without a display.

#include "batchfixture.h"

#include "app/htmleditor.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
std::string ReadText(const wxString& path)
{
    std::string bytes;
    qsReadBytes(path, bytes);
    return bytes;
}

class Install : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = new qsTempDir;
        ProgramRun run;
        run.status = qsRunProgram({QS_CMAKE_COMMAND, "--install", QS_BINARY_DIR, "--prefix",
                                   Utf8(dir->File(wxT("prefix")))},
                                  &run.out, &run.err);
        installStatus = run.status;
        installOutput = run.All();
    }

    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }

    void SetUp() override { ASSERT_EQ(installStatus, 0) << installOutput; }

    static wxString Installed(const char* relative)
    {
        return dir->File(wxT("prefix/") + wxString::FromUTF8(relative));
    }

    // The installed program, run with a fresh home in cwd.
    static ProgramRun RunInstalled(const std::vector<std::string>& args, const wxString& cwd)
    {
        std::vector<std::string> argv = {"env",
                                         "-u",
                                         "QUILLSTACKDIR",
                                         "-u",
                                         "DISPLAY",
                                         "-u",
                                         "WAYLAND_DISPLAY",
                                         "-C",
                                         Utf8(cwd),
                                         "HOME=" + Utf8(dir->File(wxT("home"))),
                                         "XDG_CONFIG_HOME=" + Utf8(dir->File(wxT("home/.config"))),
                                         "XDG_DATA_HOME=" + Utf8(dir->File(wxT("home/.local/share"))),
                                         Utf8(Installed("bin/quillstack"))};
        argv.insert(argv.end(), args.begin(), args.end());
        ProgramRun run;
        run.status = qsRunProgram(argv, &run.out, &run.err);
        return run;
    }

    static qsTempDir* dir;
    static int installStatus;
    static std::string installOutput;
};

qsTempDir* Install::dir = nullptr;
int Install::installStatus = -1;
std::string Install::installOutput;
} // namespace

TEST_F(Install, EverythingLandsWhereTheDesktopLooks)
{
    const char* files[] = {
        "bin/quillstack",
        "share/quillstack/quillstack.bin",
        "share/quillstack/quillstack.htb",
        "share/quillstack/tags.db",
        "share/quillstack/Templates/Topic Page.htd",
        "share/quillstack/Samples/Taletracks/taletracks.qsx",
        "share/applications/quillstack.desktop",
        "share/mime/packages/quillstack.xml",
        "share/icons/hicolor/16x16/apps/quillstack.png",
        "share/icons/hicolor/32x32/apps/quillstack.png",
        "share/icons/hicolor/64x64/apps/quillstack.png",
        "share/icons/hicolor/128x128/apps/quillstack.png",
    };
    for (const char* file : files)
        EXPECT_TRUE(wxFileExists(Installed(file))) << file;
    EXPECT_FALSE(wxDirExists(Installed("Resources")));
    // The build's own copy of the sample may hold generated files; those
    // stay behind.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             Utf8(Installed("share/quillstack/Samples"))))
    {
        const std::string ext = entry.path().extension().string();
        EXPECT_TRUE(ext != ".htm" && ext != ".htb" && ext != ".hhp" && ext != ".chm")
            << entry.path();
    }
}

TEST_F(Install, TheDesktopEntryIsValidAndStartsTheInstalledProgram)
{
    const wxString entry = Installed("share/applications/quillstack.desktop");
    ProgramRun check;
    check.status = qsRunProgram({"desktop-file-validate", Utf8(entry)}, &check.out, &check.err);
    EXPECT_EQ(check.status, 0) << check.All();
    EXPECT_EQ(check.All(), "");
    const std::string text = ReadText(entry);
    EXPECT_NE(text.find("\nExec=" + Utf8(Installed("bin/quillstack")) + " %f\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\nIcon=quillstack\n"), std::string::npos);
    EXPECT_NE(text.find("\nMimeType=application/x-quillstack-project;\n"), std::string::npos);
}

TEST_F(Install, TheMimeDatabaseMapsProjectFilesToTheirType)
{
    // The desktop's own tool builds the database from the installed package.
    const wxString mime = Installed("share/mime");
    ProgramRun update;
    update.status = qsRunProgram({"env", "XDG_DATA_DIRS=" + Utf8(Installed("share")),
                                  "update-mime-database", Utf8(mime)},
                                 &update.out, &update.err);
    ASSERT_EQ(update.status, 0) << update.All();
    EXPECT_EQ(update.err, "");
    const std::string globs = ReadText(mime + wxT("/globs2"));
    EXPECT_NE(globs.find(":application/x-quillstack-project:*.qsx"), std::string::npos) << globs;
    const std::string icons = ReadText(mime + wxT("/icons"));
    EXPECT_NE(icons.find("application/x-quillstack-project:quillstack"), std::string::npos)
        << icons;
}

TEST_F(Install, TheInstalledProgramRunsFromItsPrefix)
{
    ASSERT_TRUE(wxFileName::Mkdir(dir->File(wxT("home")), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const ProgramRun version = RunInstalled({"--version"}, dir->Path());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, Utf8(heVersionText())) << version.All();

    // The installed sample, generated by the installed program.
    const std::string work = Utf8(dir->File(wxT("work")));
    std::filesystem::copy(Utf8(Installed("share/quillstack/Samples/Taletracks")), work,
                          std::filesystem::copy_options::recursive);
    const ProgramRun batch = RunInstalled({"-r", "-w", "-c", "taletracks.qsx"}, dir->File(wxT("work")));
    EXPECT_EQ(batch.status, 0) << batch.All();
    for (const char* made : {"taletracks.htb", "taletracks.hhp", "taletracks.hhc",
                             "taletracks.hhk", "welcome.htm"})
        EXPECT_TRUE(wxFileExists(dir->File(wxT("work/") + wxString::FromUTF8(made)))) << made;
}
