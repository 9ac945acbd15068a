// The HTML About box: it fits its page, sends outside links to the browser
// through the launcher, loads other links in itself from its base location
// (a folder or the resource archive, never the working folder), and closes
// with its button or Escape.

#include "ui/htmlaboutdlg.h"
#include "utils/checkedcast.h"

#include "support/logcapture.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/html/htmlcell.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <memory>

namespace
{
// File system handlers are registered for the whole process, and wxFileSystem takes ownership of
// the one passed. The static flag keeps a second call from adding another.
void AddArchiveHandler()
{
    static bool added = false;
    if (!added)
    {
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
        added = true;
    }
}

wxHtmlLinkInfo Link(const wxString& href)
{
    return wxHtmlLinkInfo(href);
}

// Writes the window's client area as it shows on the screen.
void SavePicture(wxWindow* window, const wxString& name)
{
    // Without the variable there is nowhere to write, and the picture is skipped without failing
    // the test.
    wxString build;
    if (!wxGetEnv(wxT("QS_BUILD_DIR"), &build))
        return;
    const wxString folder = build + wxT("/screenshots");
    // Makes missing parent folders as well, and does not mind a folder that is already there.
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const wxSize size = window->GetClientSize();
    wxBitmap bitmap(size);
    {
        // The inner scope ends the memory DC before SaveFile, as a bitmap should not be used
        // elsewhere while it is selected into a DC.
        wxClientDC screen(window);
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    }
    EXPECT_TRUE(bitmap.SaveFile(folder + wxT("/") + name, wxBITMAP_TYPE_PNG));
}

// Gives the window at least 20 x 10 ms of event handling to appear and paint. SavePicture copies
// from the screen, so it has to come after this.
void ShowAndPaint(wxWindow* window)
{
    window->Show();
    window->Raise();
    window->Update();
    for (int i = 0; i < 20; i++)
    {
        wxYield();
        wxMilliSleep(10);
    }
}
} // namespace

TEST(HtmlAboutDialog, ASmallPageMakesABoxThatFitsIt)
{
    wxHtmlAboutDialog dialog(wxT("<html><body><p>Hi</p></body></html>"), wxT("About Quillstack"),
                             nullptr, wxSize(400, 290));
    EXPECT_EQ(dialog.GetTitle(), wxT("About Quillstack"));
    EXPECT_EQ(dialog.GetName(), wxT("dialog"));
    wxAboutDialogHtmlWindow* html = dialog.GetHtmlWindow();
    ASSERT_NE(html, nullptr);
    EXPECT_EQ(html->GetName(), wxT("htmlWindow"));
    // A paragraph fills the width it is given; its height is its own.
    const wxHtmlContainerCell* page = html->GetInternalRepresentation();
    // The box takes the page's height plus 10 pixels. The 290 asked for is no minimum: this page
    // ends up below 100.
    EXPECT_EQ(html->GetSize().y, page->GetHeight() + 10);
    EXPECT_LT(html->GetSize().y, 100);
    EXPECT_GE(html->GetSize().x, 400);
    EXPECT_LE(html->GetSize().x, 420);
    // The box holds the page and its button, and no more.
    wxButton* close = pmCheckedCast<wxButton>(dialog.FindWindow(wxID_CANCEL));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetLabel(), wxT("Close"));
    EXPECT_EQ(dialog.GetDefaultItem(), close);
    // The 25 pixels leave room for the spacing around page and button; a box of the requested
    // height would exceed the sum.
    EXPECT_LE(dialog.GetClientSize().y, html->GetSize().y + close->GetSize().y + 25);
}

TEST(HtmlAboutDialog, OutsideLinksGoToTheBrowserAndTheRestLoadInTheBox)
{
    qsTempDir dir;
    // A space, "#" and "%" all have a meaning in URLs. Left unescaped, the "#" would cut the
    // folder name short as if an anchor followed.
    const wxString folder = dir.File(wxT("about #1 100%"));
    ASSERT_TRUE(wxFileName::Mkdir(folder));
    ASSERT_TRUE(qsWriteBytes(folder + wxT("/second.htm"),
                             "<html><head><title>Second page</title></head><body>2</body></html>"));
    const wxString cwd = wxGetCwd();

    // Collects the addresses handed to the launcher, so the test can compare them and no browser
    // has to start.
    qsRecordingLauncher launcher;
    qsLogCapture log; // the capitals link names no page the box can load
    wxHtmlAboutDialog dialog(wxT("<p>first</p>"), wxT("About"), nullptr, wxSize(400, 290),
                             wxID_ANY, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
                             folder);
    wxAboutDialogHtmlWindow* html = dialog.GetHtmlWindow();

    // An address loses its anchor on the way to the browser: "news.htm#today" is launched as
    // "news.htm". Keep "second.htm" last, as the checks after the loop look at the page opened by
    // the final click.
    const struct
    {
        const char* href;
        const char* launched; // null: stays in the box
    } cases[] = {
        {"https://quillstack.example.org/news.htm#today", "https://quillstack.example.org/news.htm"},
        {"http://example.org/", "http://example.org/"},
        {"ftp://example.org/file.zip", "ftp://example.org/file.zip"},
        {"mailto:help@example.org", "mailto:help@example.org"},
        {"file:///tmp/page.htm#x", "file:///tmp/page.htm"},
        {"HTTPS://EXAMPLE.ORG/", nullptr},
        {"second.htm", nullptr},
    };
    for (const auto& c : cases)
    {
        // Cleared for each link, so that a size of 1 means this click launched exactly one
        // address.
        launcher.urls.clear();
        html->OnLinkClicked(Link(c.href));
        if (c.launched)
        {
            ASSERT_EQ(launcher.urls.size(), 1u) << c.href;
            EXPECT_EQ(launcher.urls[0], c.launched);
        }
        else
            EXPECT_TRUE(launcher.urls.empty()) << c.href;
    }
    // The relative link came from the base location.
    EXPECT_TRUE(html->GetOpenedPage().EndsWith(wxT("/about%20%231%20100%25/second.htm")))
        << html->GetOpenedPage();
    // The "2" stands only in the body of second.htm, not in its title, so finding it shows that
    // the page itself was loaded.
    EXPECT_TRUE(html->ToText().Contains(wxT("2"))) << html->ToText();
    // Loading from the base location must not work by changing the working folder.
    EXPECT_EQ(wxGetCwd(), cwd);
    EXPECT_TRUE(launcher.runs.empty());
}

TEST(HtmlAboutDialog, ABrowserThatCannotStartIsReported)
{
    qsRecordingLauncher launcher;
    // Makes the launcher report failure, which ViewHTMLFile must both return and tell the user.
    launcher.result = false;
    qsScriptedPrompter prompter;
    prompter.Answer(wxOK);
    wxHtmlAboutDialog dialog(wxT("<p>x</p>"), wxT("About"), nullptr, wxSize(400, 290));
    EXPECT_FALSE(dialog.ViewHTMLFile(wxT("https://example.org/")));
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].message,
              wxT("Could not determine the command for running the browser."));
    EXPECT_EQ(prompter.Asked()[0].caption, wxT("Browsing problem"));
}

TEST(HtmlAboutDialog, CloseAndEscapeEndTheBox)
{
    for (bool escape : {false, true})
    {
        wxHtmlAboutDialog dialog(wxT("<p>x</p>"), wxT("About"), nullptr, wxSize(400, 290));
        // Should the box not close, the timer ends it with another code.
        wxTimer guard;
        guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { dialog.EndModal(wxID_ABORT); });
        guard.StartOnce(5000);
        // Queued now but run by the dialog's own event loop, once ShowModal is under way. Done
        // directly, the click or key would come before there is a modal dialog to end.
        dialog.CallAfter([&dialog, escape] {
            if (escape)
            {
                dialog.Raise();
                // The simulator sends a real key press, which goes to whatever has the focus, so
                // the focus must be inside this dialog first.
                dialog.FindWindow(wxID_CANCEL)->SetFocus();
                wxUIActionSimulator().Char(WXK_ESCAPE);
            }
            else
            {
                wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
                click.SetEventObject(dialog.FindWindow(wxID_CANCEL));
                dialog.FindWindow(wxID_CANCEL)->GetEventHandler()->ProcessEvent(click);
            }
        });
        // The guard ends the box with wxID_ABORT, so a close that did not work fails here instead
        // of hanging the test.
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL) << (escape ? "Escape" : "Close");
    }
}

TEST(HtmlAboutDialog, TheApplicationsPageWithPicturesFromTheArchive)
{
    // Must come before the first OpenFile, which needs the handler to resolve a "#zip:" location.
    AddArchiveHandler();
    wxString build;
    ASSERT_TRUE(wxGetEnv(wxT("QS_BUILD_DIR"), &build));
    // FileNameToURL escapes the path; "#zip:" then leads into the archive, and an entry name can
    // be appended directly.
    const wxString archive =
        wxFileSystem::FileNameToURL(wxFileName(build + wxT("/Resources/quillstack.bin"))) +
        wxT("#zip:");
    wxFileSystem fs;
    std::unique_ptr<wxFSFile> file(fs.OpenFile(archive + wxT("about.htm")));
    ASSERT_TRUE(file);
    wxString page;
    {
        wxInputStream* in = file->GetStream();
        std::string bytes;
        char buffer[4096];
        // Appends only what was read, as the last block is usually shorter than the buffer.
        while (in->Read(buffer, sizeof buffer).LastRead() > 0)
            bytes.append(buffer, in->LastRead());
        // Decoded once all bytes are together, because a UTF-8 character may be split between two
        // blocks of 4096.
        page = wxString::FromUTF8(bytes.data(), bytes.size());
    }
    EXPECT_TRUE(page.Contains(wxT("Quillstack")));
    // The page is completed before the dialog gets it, with a sample version in place of the
    // marker.
    page.Replace(wxT("$VERSION$"), wxT("1.25.0 (64-bit)"));

    wxHtmlAboutDialog dialog(page, wxT("About Quillstack"), nullptr, wxSize(400, 290), wxID_ANY,
                             wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, archive);
    EXPECT_LE(dialog.GetHtmlWindow()->GetSize().x, 420);

    // Its picture comes out of the archive: alone, without a given size, it
    // makes the page as tall as the logo.
    wxHtmlAboutDialog logo(wxT("<img src=\"splash.png\">"), wxT("Logo"), nullptr,
                           wxSize(500, 290), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           wxDEFAULT_DIALOG_STYLE, archive);
    // The page is laid out when the box is made, so its height can be read although this second
    // box is never shown.
    EXPECT_GE(logo.GetHtmlWindow()->GetInternalRepresentation()->GetHeight(), 150);

    ShowAndPaint(&dialog);
    SavePicture(&dialog, wxT("about.png"));
}
