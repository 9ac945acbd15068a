// The welcome dialog and the About box: what they show, where their links
// go, what each welcome button leads start-up to do, and that neither moves
// the process's working folder.

#include "app/appwindowfixture.h"
#include "app/heabout.h"
#include "app/hewelcome.h"
#include "ui/htmlaboutdlg.h"
#include "utils/checkedcast.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filehistory.h>
#include <wx/filename.h>

namespace
{
class Welcome : public AppWindowFixture
{
protected:
    void Configure(heSettings& settings) override { settings.m_multipleProjectsOpen = false; }

    // A copy of the application folder's sample where the welcome dialog
    // looks for it.
    wxString UseCopiedSampleFolder()
    {
        const std::string sample =
            std::string(std::getenv("QS_BUILD_DIR")) + "/Resources/Samples";
        std::filesystem::copy(sample, std::string(appCopy.File(wxT("Samples")).utf8_str()),
                              std::filesystem::copy_options::recursive);
        core->SetAppDir(appCopy.Path());
        return appCopy.File(wxT("Samples/Taletracks/taletracks.qsx"));
    }

    qsTempDir appCopy;
};
} // namespace

TEST_F(Welcome, ThePageShowsTheVersionAndTheLastProjectButtonNeedsARecentFile)
{
    const wxString cwd = wxGetCwd();
    const wxString page = heGetWelcomePageText();
    EXPECT_FALSE(page.Contains(wxT("$VERSION$")));
    EXPECT_FALSE(page.Contains(wxT("$DATE$")));
    EXPECT_FALSE(page.Contains(wxT("could not find resource")));

    wxFileHistory& history = manager()->GetFileHistory();
    while (history.GetCount())
        history.RemoveFileFromHistory(0);
    {
        heWelcomeDialog dialog(frame, wxID_ANY, wxT("Welcome to Quillstack"));
        EXPECT_FALSE(dialog.FindWindow(heID_WELCOME_OPEN_LAST)->IsEnabled());
        EXPECT_TRUE(dialog.FindWindow(heID_WELCOME_SAMPLE)->IsEnabled());
    }
    history.AddFileToHistory(dir.File(wxT("gone.qsx")));
    heWelcomeDialog dialog(frame, wxID_ANY, wxT("Welcome to Quillstack"));
    EXPECT_TRUE(dialog.FindWindow(heID_WELCOME_OPEN_LAST)->IsEnabled());
    EXPECT_EQ(wxGetCwd(), cwd);

    dialog.Show();
    qsLetWindowsSettle(10);
    // No control hides another.
    const wxRect html = dialog.FindWindow(heID_WELCOME_HTML)->GetRect();
    const int ids[] = {heID_WELCOME_SAMPLE, heID_WELCOME_NEW, heID_WELCOME_OPEN_LAST,
                       heID_WELCOME_OPEN,   heID_WELCOME_HELP, wxID_CANCEL,
                       heID_WELCOME_SHOW_AGAIN};
    for (int id : ids)
    {
        const wxRect rect = dialog.FindWindow(id)->GetRect();
        EXPECT_FALSE(rect.Intersects(html)) << id;
        EXPECT_TRUE(wxRect(dialog.GetClientSize()).Contains(rect)) << id;
    }
    EXPECT_FALSE(qsSaveScreenshot(&dialog, wxT("app_welcome")).empty());
    dialog.Hide();
}

TEST_F(Welcome, LinksOpenAsAddressesOrAsFilesOfTheApplicationFolder)
{
    const wxString app = wxT("/opt/my app/Resources");
    const struct
    {
        const wxChar* href;
        wxString expected;
    } rows[] = {
        {wxT("https://example.org/news#latest"), wxT("https://example.org/news")},
        {wxT("mailto:help@example.org"), wxT("mailto:help@example.org")},
        {wxT("intro.htm#part2"), app + wxT("/intro.htm")},
        {wxT("docs/a%20b.htm"), app + wxT("/docs/a%20b.htm")},
        {wxT("/srv/page.htm"), wxT("/srv/page.htm")},
        {wxT("#only-here"), wxT("")},
    };
    for (const auto& row : rows)
        EXPECT_EQ(heResolveWelcomeLink(row.href, app), row.expected) << row.href;

    // A click goes to the browser as one address.
    heWelcomeDialog dialog(frame, wxID_ANY, wxT("Welcome"));
    heWelcomeHtmlWindow* html =
        pmCheckedCast<heWelcomeHtmlWindow>(dialog.FindWindow(heID_WELCOME_HTML));
    ASSERT_TRUE(html);
    launcher->urls.clear();
    html->OnLinkClicked(wxHtmlLinkInfo(wxT("https://example.org/a#b"), wxEmptyString));
    ASSERT_EQ(launcher->urls.size(), 1u);
    EXPECT_EQ(launcher->urls[0], wxT("https://example.org/a"));
    EXPECT_TRUE(launcher->runs.empty());
}

TEST_F(Welcome, UntickingTheBoxAndClosingTurnsTheDialogOff)
{
    core->GetSettings()->m_showWelcomeDialog = true;
    heWelcomeDialog dialog(frame, wxID_ANY, wxT("Welcome"));
    wxCheckBox* again = pmCheckedCast<wxCheckBox>(dialog.FindWindow(heID_WELCOME_SHOW_AGAIN));
    ASSERT_TRUE(again);
    dialog.CallAfter([&] {
        EXPECT_TRUE(again->GetValue());
        again->SetValue(false);
        wxCommandEvent close(wxEVT_BUTTON, wxID_CANCEL);
        close.SetEventObject(dialog.FindWindow(wxID_CANCEL));
        dialog.ProcessWindowEvent(close);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_FALSE(core->GetSettings()->m_showWelcomeDialog);
}

TEST_F(Welcome, EachAnswerLeadsToItsStart)
{
    const wxString sample = UseCopiedSampleFolder();
    core->DoWelcomeChoice(heID_WELCOME_SAMPLE);
    ASSERT_TRUE(manager()->GetSelectedProject());
    EXPECT_EQ(manager()->GetSelectedProject()->GetFilename(), sample);

    // The last project: only the newest recent file, the others stay shut.
    manager()->Close(true);
    wxFileHistory& history = manager()->GetFileHistory();
    while (history.GetCount())
        history.RemoveFileFromHistory(0);
    history.AddFileToHistory(dir.File(wxT("older.qsx")));
    history.AddFileToHistory(sample);
    core->DoWelcomeChoice(heID_WELCOME_OPEN_LAST);
    ASSERT_TRUE(manager()->GetSelectedProject());
    EXPECT_EQ(manager()->GetSelectedProject()->GetFilename(), sample);
    EXPECT_EQ(manager()->GetProjects().GetCount(), 1u);

    // Closing the dialog does nothing.
    manager()->Close(true);
    core->DoWelcomeChoice(wxID_CANCEL);
    EXPECT_EQ(manager()->GetSelectedProject(), nullptr);
}

TEST_F(Welcome, TheAboutBoxShowsTheVersionAndLeavesTheWorkingFolder)
{
    const wxString cwd = wxGetCwd();
    const wxString page = heGetAboutPageText(*core);
    EXPECT_TRUE(page.Contains(wxT("1.25.0 (64-bit)")));
    EXPECT_FALSE(page.Contains(wxT("$DATE$")));
    wxHtmlAboutDialog box(page, wxT("About Quillstack"), frame, wxSize(400, 290), wxID_ANY,
                          wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
                          core->GetResourceLocation());
    box.Show();
    qsLetWindowsSettle(10);
    EXPECT_FALSE(qsSaveScreenshot(&box, wxT("app_about")).empty());
    box.Hide();
    EXPECT_EQ(wxGetCwd(), cwd);
}
