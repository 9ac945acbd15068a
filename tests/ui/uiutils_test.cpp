/*
 * Checks how UI helpers turn file paths into browser addresses, join menu labels to accelerators,
 * and report border styles and HiDPI sizes. In the address cases a recording launcher takes the
 * place of the real one, so no browser starts, and the test compares what the launcher was handed.
 * The label and border cases put the same question to UIUtilities and CorvanticUI, so the two must
 * not drift apart.
 */
#include "support/testenv.h"
#include "ui/uiutils.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <vector>

TEST(ViewHTMLFile, PathsBecomeFileURLsAndAddressesPassUnchanged)
{
    // The expected address for the bare name page.htm depends on where the test runs. The
    // directory is joined in unescaped, so that row holds only when its path has no character that
    // needs a percent escape.
    const wxString cwd = wxFileName::GetCwd();
    struct Row
    {
        wxString location;
        wxString url;
    };
    const std::vector<Row> rows = {
        {wxT("/tmp/help/index.htm"), wxT("file:///tmp/help/index.htm")},
        {wxT("/tmp/my help/a#b.htm"), wxT("file:///tmp/my%20help/a%23b.htm")},
        {wxString::FromUTF8("/tmp/Übersicht.htm"), wxT("file:///tmp/%c3%9cbersicht.htm")},
        {wxT("/tmp/x; rm -rf ~.htm"), wxT("file:///tmp/x%3b%20rm%20-rf%20%7e.htm")},
        {wxT("page.htm"), wxT("file://") + cwd + wxT("/page.htm")},
        {wxT("HTTP://Example.COM/a b?x=1"), wxT("HTTP://Example.COM/a b?x=1")},
        {wxT("https://example.com/"), wxT("https://example.com/")},
        {wxT("file:///already/a/url.htm"), wxT("file:///already/a/url.htm")},
        {wxT("mailto:help@example.org"), wxT("mailto:help@example.org")},
        {wxT("/tmp/a:b.htm"), wxT("file:///tmp/a:b.htm")},
    };
    qsRecordingLauncher launcher;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.location.utf8_str());
        // One launcher serves the whole table, so without this the size check of 1 would fail from
        // the second row on.
        launcher.urls.clear();
        EXPECT_TRUE(UIUtilities::ViewHTMLFile(row.location));
        ASSERT_EQ(launcher.urls.size(), 1u);
        EXPECT_EQ(launcher.urls[0], row.url);
    }
    // Nothing is run through a command line of its own.
    EXPECT_TRUE(launcher.runs.empty());
}

TEST(ViewHTMLFile, FalseOnlyWhenTheBrowserCannotBeStarted)
{
    qsRecordingLauncher launcher;
    launcher.result = false;
    EXPECT_FALSE(UIUtilities::ViewHTMLFile(wxT("/tmp/a.htm")));
}

TEST(ViewHTMLFile, TheDefaultLauncherPassesTheURLAsOneArgument)
{
    // The base launcher's OpenURL builds the vector; a recorder that keeps
    // the base OpenURL shows what would be started.
    struct VectorRecorder : qsLauncher
    {
        std::vector<wxArrayString> runs;
        bool Run(const wxArrayString& argv, const std::function<void()>&) override
        {
            runs.push_back(argv);
            return true;
        }
    } recorder;
    // The previous launcher has to go back before recorder leaves scope, or the global pointer
    // would dangle. Only an EXPECT stands between the two calls, so a failed check cannot skip the
    // restore.
    qsLauncher* previous = qsSetLauncher(&recorder);
    EXPECT_TRUE(UIUtilities::ViewHTMLFile(wxT("/tmp/a b; echo x.htm")));
    qsSetLauncher(previous);
    ASSERT_EQ(recorder.runs.size(), 1u);
    ASSERT_EQ(recorder.runs[0].size(), 2u);
    EXPECT_EQ(recorder.runs[0][0], wxT("xdg-open"));
    EXPECT_EQ(recorder.runs[0][1], wxT("file:///tmp/a%20b%3b%20echo%20x.htm"));
}

TEST(MakeAccelerator, TheAcceleratorFollowsATabAndTheAlternativeIsNeverShown)
{
    struct Row
    {
        wxString label, alternative, accelerator, expected;
    };
    // Without an accelerator no tab is added, but an empty label still gets one: "" and F1 give
    // "\tF1".
    const std::vector<Row> rows = {
        {wxT("&Delete Document"), wxT("Alt+Del"), wxEmptyString, wxT("&Delete Document")},
        {wxT("&Open"), wxEmptyString, wxT("Ctrl+O"), wxT("&Open\tCtrl+O")},
        {wxT("&Open"), wxT("Alt+O"), wxT("Ctrl+O"), wxT("&Open\tCtrl+O")},
        {wxEmptyString, wxEmptyString, wxT("F1"), wxT("\tF1")},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label.utf8_str());
        EXPECT_EQ(UIUtilities::MakeAccelerator(row.label, row.alternative, row.accelerator),
                  row.expected);
        EXPECT_EQ(CorvanticUI::MakeAccelerator(row.label, row.alternative, row.accelerator),
                  row.expected);
    }
}

TEST(UIUtilities, ControlsUseTheThemedBorder)
{
    EXPECT_EQ(UIUtilities::GetControlBorderStyle(), static_cast<long>(wxBORDER_THEME));
    EXPECT_EQ(CorvanticUI::GetControlBorderStyle(), 0x10000000L);
}

TEST(HiDPI, SizesPassUnchanged)
{
    for (int value : {0, 1, 200, -5})
        EXPECT_EQ(HiDPI::Scale(value, nullptr), value);
    EXPECT_EQ(HiDPI::Scale(wxDefaultSize), wxDefaultSize);
    EXPECT_EQ(HiDPI::Scale(wxSize(300, -1)), wxSize(300, -1));
    EXPECT_EQ(HiDPI::Scale(wxSize(16, 16)), wxSize(16, 16));
}
