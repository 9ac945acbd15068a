#include "framework/pmapppath.h"

#include "support/envguard.h"
#include "support/testenv.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/mimetype.h>
#include <wx/utils.h>

namespace
{
void RegisterTestFileTypes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    wxFileTypeInfo viewer(wxT("application/x-qs-test-viewer"));
    viewer.SetOpenCommand(wxT("qsviewer --open %s"));
    viewer.AddExtension(wxT("qsview"));
    wxTheMimeTypesManager->AddFallback(viewer);

    wxFileTypeInfo url(wxT("application/x-qs-test-url"));
    url.SetOpenCommand(wxT("qsbrowser \"file://%s\" --new-window"));
    url.AddExtension(wxT("qsurl"));
    wxTheMimeTypesManager->AddFallback(url);

    wxFileTypeInfo piped(wxT("application/x-qs-test-piped"));
    piped.SetOpenCommand(wxT("gunzip -c %s | qsviewer -"));
    piped.AddExtension(wxT("qspiped"));
    wxTheMimeTypesManager->AddFallback(piped);
}
} // namespace

TEST(FindAppPath, TheEnvironmentVariableWinsEvenForAMissingFolder)
{
    const wxString value = wxT("/no/such/quillstack/folder");
    qsEnvGuard env(wxT("QUILLSTACKDIR"), &value);
    EXPECT_EQ(pmFindAppPath(wxT("/usr/bin/quillstack"), wxT("/tmp"), wxT("QUILLSTACKDIR"),
                            wxT("Quillstack")),
              value);
    // Without a variable name the environment is not consulted.
    EXPECT_EQ(pmFindAppPath(wxT("/usr/bin/quillstack"), wxT("/tmp"), wxString(), wxT("Quillstack")),
              wxT("/usr/bin"));
}

TEST(FindAppPath, WithoutTheVariableTheProgramPathIsWorkedOut)
{
    qsTempDir dir;
    ASSERT_TRUE(wxFileName::Mkdir(dir.File(wxT("bin")), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("bin/quillstack")), "#!"));
    ASSERT_TRUE(wxFileName::Mkdir(dir.File(wxT("Quillstack.app")), wxS_DIR_DEFAULT, 0));
    ASSERT_TRUE(wxFileName::Mkdir(dir.File(wxT("path/tools")), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("path/tools/qstool")), "#!"));

    const wxString emptyValue;
    const wxString pathValue = wxT("/nonexistent:") + dir.File(wxT("path/tools"));
    qsEnvGuard path(wxT("PATH"), &pathValue);
    const wxString& d = dir.Path();

    const struct
    {
        const wxString* variable; // null: unset
        wxString argv0;
        wxString cwd;
        wxString appName;
        wxString expected;
    } cases[] = {
        {nullptr, wxT("/opt/qs/bin/quillstack"), d, wxT("Quillstack"), wxT("/opt/qs/bin")},
        {&emptyValue, wxT("/opt/qs/bin/quillstack"), d, wxT("Quillstack"), wxT("/opt/qs/bin")},
        // Relative to the current folder, the dot component kept.
        {nullptr, wxT("./bin/quillstack"), d, wxT("Quillstack"), d + wxT("/./bin")},
        {nullptr, wxT("bin/quillstack"), d + wxT("/"), wxT("Quillstack"), d + wxT("/bin")},
        // Not beside the current folder: an application bundle there.
        {nullptr, wxT("elsewhere"), d, wxT("Quillstack"), d + wxT("/Quillstack.app/Contents/MacOS")},
        // Found along PATH.
        {nullptr, wxT("qstool"), wxString(), wxT("Quillstack"), dir.File(wxT("path/tools"))},
        {nullptr, wxT("qstool"), d, wxString(), dir.File(wxT("path/tools"))},
        {nullptr, wxT("nowhere"), d, wxString(), wxString()},
    };
    for (const auto& c : cases)
    {
        qsEnvGuard env(wxT("QUILLSTACKDIR"), c.variable);
        EXPECT_EQ(pmFindAppPath(c.argv0, c.cwd, wxT("QUILLSTACKDIR"), c.appName), c.expected)
            << c.argv0 << " in " << c.cwd;
    }
}

TEST(FindResourceFolder, ABuildTreeFolderWinsOverAnInstalledOneAndTheConfiguredOneComesLast)
{
    qsTempDir dir;
    const wxString configured = dir.File(wxT("prefix/share/quillstack"));
    const struct
    {
        const char* made; // folders made under the temporary folder
        const char* expected;
    } cases[] = {
        {"build/bin build/Resources", "build/bin/../Resources"},
        {"usr/bin usr/share/quillstack", "usr/bin/../share/quillstack"},
        {"both/bin both/Resources both/share/quillstack", "both/bin/../Resources"},
        // Nothing found: the build tree's name, so messages name a folder.
        {"bare/bin", "bare/bin/../Resources"},
        // A program copied out of its prefix finds the configured one.
        {"moved/bin prefix/share/quillstack", "prefix/share/quillstack"},
        {"local/bin local/share/quillstack", "local/bin/../share/quillstack"},
    };
    for (const auto& c : cases)
    {
        wxString first;
        for (const wxString& folder : wxSplit(wxString::FromUTF8(c.made), wxT(' ')))
        {
            ASSERT_TRUE(wxFileName::Mkdir(dir.File(folder), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
            if (first.empty())
                first = folder;
        }
        EXPECT_EQ(pmFindResourceFolder(dir.File(first), configured),
                  dir.File(wxString::FromUTF8(c.expected)))
            << c.made;
    }
}

TEST(InvokeAppForFile, TheFileNameIsOneArgumentOfTheRegisteredProgram)
{
    RegisterTestFileTypes();
    qsRecordingLauncher launcher;
    const struct
    {
        wxString fileName;
        std::vector<wxString> argv;
    } cases[] = {
        {wxT("/tmp/plain.qsview"), {wxT("qsviewer"), wxT("--open"), wxT("/tmp/plain.qsview")}},
        {wxT("/tmp/it's \"quoted\"; rm -rf ~ $(reboot) `id` | x.qsview"),
         {wxT("qsviewer"), wxT("--open"), wxT("/tmp/it's \"quoted\"; rm -rf ~ $(reboot) `id` | x.qsview")}},
        {wxT("/tmp/a b.qsurl"), {wxT("qsbrowser"), wxT("file:///tmp/a b.qsurl"), wxT("--new-window")}},
    };
    for (const auto& c : cases)
    {
        launcher.runs.clear();
        EXPECT_TRUE(pmInvokeAppForFile(c.fileName)) << c.fileName;
        ASSERT_EQ(launcher.runs.size(), 1u);
        EXPECT_EQ(std::vector<wxString>(launcher.runs[0].begin(), launcher.runs[0].end()), c.argv);
    }

    launcher.result = false;
    EXPECT_FALSE(pmInvokeAppForFile(wxT("/tmp/plain.qsview")));
}

TEST(InvokeAppForFile, ACommandThatNeedsAShellIsNotRun)
{
    RegisterTestFileTypes();
    qsRecordingLauncher launcher;
    qsScriptedPrompter prompter;
    EXPECT_FALSE(pmInvokeAppForFile(wxT("/tmp/x.qspiped")));
    EXPECT_TRUE(launcher.runs.empty());
    EXPECT_TRUE(prompter.Asked().empty());
}

TEST(InvokeAppForFile, AnUnknownExtensionIsReportedAndNothingRuns)
{
    qsRecordingLauncher launcher;
    qsScriptedPrompter prompter;
    prompter.Answer(wxOK).Answer(wxOK);
    EXPECT_FALSE(pmInvokeAppForFile(wxT("/tmp/file.qsnosuchtype")));
    EXPECT_FALSE(pmInvokeAppForFile(wxT("/tmp/noextension")));
    EXPECT_TRUE(launcher.runs.empty());
    ASSERT_EQ(prompter.Asked().size(), 2u);
    EXPECT_EQ(prompter.Asked()[0].message,
              wxT("Sorry, could not determine what application to invoke for extension qsnosuchtype\n"
                  "You may need to edit your MIME types."));
    EXPECT_EQ(prompter.Asked()[0].caption, wxT("Application Invocation"));
    EXPECT_EQ(prompter.Asked()[0].style, wxOK | wxICON_EXCLAMATION);
    EXPECT_TRUE(prompter.Asked()[1].message.StartsWith(
        wxT("Sorry, could not determine what application to invoke for extension \n")));
}

TEST(StripExtension, OnlyTheLastExtensionGoesAndOnlyWhenListed)
{
    const struct
    {
        wxString in;
        wxString list;
        bool stripped;
        wxString out;
    } cases[] = {
        {wxT("dir/page.htd"), wxString(), true, wxT("dir/page")},
        {wxT("a.tar.gz"), wxString(), true, wxT("a.tar")},
        {wxT("name."), wxString(), false, wxT("name.")},
        {wxT(".profile"), wxString(), false, wxT(".profile")},
        {wxT("dir.d/readme"), wxString(), false, wxT("dir.d/readme")},
        {wxT("a.htm"), wxT("html"), true, wxT("a")},
        {wxT("a.HTM"), wxT("htm"), false, wxT("a.HTM")},
        {wxT("a.html"), wxT("htm;html"), true, wxT("a")},
        {wxT("a.css"), wxT("htm;html"), false, wxT("a.css")},
    };
    for (const auto& c : cases)
    {
        wxString name = c.in;
        EXPECT_EQ(pmStripExtension(name, c.list), c.stripped) << c.in;
        EXPECT_EQ(name, c.out) << c.in;
    }
}

TEST(FileURLs, PathsAndFileURLsConvertBothWays)
{
    const wxString path = wxT("/tmp/my pages/a#1.htm");
    const wxString url = pmNativePathToURL(path);
    EXPECT_TRUE(url.StartsWith(wxT("file:///tmp/my%20pages/"))) << url;
    EXPECT_EQ(pmURLToNativePath(url), path);
}
