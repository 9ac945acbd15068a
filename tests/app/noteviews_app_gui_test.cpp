// The note types in the application's own main window: each opens in its
// view, and the frame's commands reach the view of the note shown.
#include "appwindowfixture.h"

#include "support/envguard.h"
#include "utils/checkedcast.h"
#include "utils/launcher.h"
#include "framework/pmproject.h"
#include "help/heproject.h"
#include "workspace/pmhtmldoc.h"
#include "workspace/pmhtmlview.h"
#include "workspace/pmimage.h"
#include "workspace/pmimageview.h"
#include "workspace/pmtextnoteview.h"
#include "workspace/pmtreectrl.h"
#include "workspace/pmurlview.h"

#include <wx/bmpbuttn.h>
#include <wx/generic/statusbr.h>

#include <sys/stat.h>

namespace
{
// Menu id under which the tests ask whether Import is enabled and then send it to the frame.
const int kImport = 750;
} // namespace

class AppNoteViews : public AppWindowFixture
{
protected:
    // Puts the new note directly under the project's help root, with the template looked up by its
    // type string. The result can be null, so the callers assert it before they show the note.
    pmDocument* NewNote(heProject* project, const wxString& type, const wxString& title)
    {
        return manager()->CreateNewDocument(title, manager()->FindTemplateByType(type),
                                            project->GetHelpRootNode(),
                                            manager()->GetCurrentMultiDocumentContainerWindow(),
                                            wxEmptyString);
    }
};

// The notes are shown one after another in the same window, because leaving one for the next is
// part of what is checked.
TEST_F(AppNoteViews, EachNoteTypeOpensInItsViewInTheMainWindow)
{
    heProject* project = OpenSample();
    ASSERT_NE(project, nullptr);

    // The help root is itself an HTML note, so this type needs no NewNote.
    pmDocument* help = project->GetHelpRootNode();
    ASSERT_NE(pmCheckedCast<pmHTMLDocument>(help), nullptr);
    ASSERT_TRUE(manager()->ShowDocument(help, true, nullptr));
    qsLetWindowsSettle(5);
    EXPECT_NE(pmCheckedCast<pmHTMLView>(help->GetView()), nullptr);
    qsSaveScreenshot(frame, wxT("app_note_html"));

    pmDocument* text = NewNote(project, wxT("text-document"), wxT("Reminders"));
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(manager()->ShowDocument(text, true, nullptr));
    qsLetWindowsSettle(5);
    pmTextNoteView* textView = pmCheckedCast<pmTextNoteView>(text->GetView());
    ASSERT_NE(textView, nullptr);
    // The text goes into the control, not into the document. Showing the web link further down is
    // what makes the program leave this note.
    textView->GetTextCtrl()->SetValue(wxT("Check the index before the release."));
    qsSaveScreenshot(frame, wxT("app_note_text"));

    pmDocument* link = NewNote(project, wxT("url-document"), wxT("Project site"));
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(manager()->ShowDocument(link, true, nullptr));
    qsLetWindowsSettle(5);
    pmURLView* linkView = pmCheckedCast<pmURLView>(link->GetView());
    ASSERT_NE(linkView, nullptr);
    linkView->GetURLPanel()->GetURLTextCtrl()->SetValue(wxT("https://example.org/taletracks"));
    qsSaveScreenshot(frame, wxT("app_note_weblink"));

    // The text note was saved when it was left.
    EXPECT_FALSE(text->IsModified());

    // An image note filled through the frame's Import command.
    pmImageNoteDocument* image =
        pmCheckedCast<pmImageNoteDocument>(NewNote(project, wxT("image-document"), wxT("Untitled")));
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(manager()->ShowDocument(image, true, nullptr));
    qsLetWindowsSettle(5);
    ASSERT_NE(pmCheckedCast<pmImageNoteView>(image->GetView()), nullptr);
    const wxString picture = dir.File(wxT("cover.png"));
    wxImage cover(160, 90);
    // The second rectangle leaves a border of 20 pixels on each side: 20 + 120 + 20 = 160 across
    // and 20 + 50 + 20 = 90 down. As the picture is not square, a swapped width and height would
    // show in the size check.
    cover.SetRGB(wxRect(0, 0, 160, 90), 40, 90, 160);
    cover.SetRGB(wxRect(20, 20, 120, 50), 240, 200, 60);
    ASSERT_TRUE(cover.SaveFile(picture, wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(image->GetTreeItem().IsOk());
    // The tree item has to be valid before it can be selected. With the image note selected,
    // Import is expected to be enabled.
    manager()->GetTreeCtrl()->SelectItem(image->GetTreeItem());
    qsLetWindowsSettle(3);
    EXPECT_TRUE(Enabled(kImport));
    // The answers are queued before the command, since the questions come up while it runs: the
    // file first, then Yes twice.
    prompter->AnswerFile(picture).Answer(wxYES).Answer(wxYES);
    Command(kImport);
    qsLetWindowsSettle(5);
    // The import replaces the title "Untitled" by the file's name, and the picture must then exist
    // in the project's folder as well.
    EXPECT_EQ(image->GetFilename(), wxT("cover.png"));
    EXPECT_EQ(image->GetName(), wxT("cover.png"));
    EXPECT_EQ(image->GetBitmap().GetSize(), wxSize(160, 90));
    EXPECT_TRUE(wxFileExists(project->GetFullPath(wxT("cover.png"))));
    qsSaveScreenshot(frame, wxT("app_note_image"));
}

TEST_F(AppNoteViews, AWebLinkNoProgramCanOpenSaysSoOnTheScreen)
{
    heProject* project = OpenSample();
    ASSERT_NE(project, nullptr);
    pmDocument* link = NewNote(project, wxT("url-document"), wxT("Projektseite"));
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(manager()->ShowDocument(link, true, nullptr));
    qsLetWindowsSettle(5);
    pmURLView* view = pmCheckedCast<pmURLView>(link->GetView());
    ASSERT_NE(view, nullptr);
    // The address holds letters beyond ASCII, a question mark and an ampersand, which would not
    // survive a wrong encoding or an unquoted shell command.
    const wxString address = wxString::FromUTF8("https://example.org/grüße?a=1&b=2");
    view->GetURLPanel()->GetURLTextCtrl()->SetValue(address);

    // The program's own launcher, with an opener that behaves as xdg-open
    // does where it finds a browser (status 0) and where it finds none
    // (status 3, and nothing on the screen).
    qsTempDir bin;
    // Null selects the program's own launcher. The one in use until now is kept and put back at
    // the end.
    qsLauncher* recording = qsSetLauncher(nullptr);
    // PATH holds just this folder, so a search for xdg-open finds the script written below and not
    // the system's program.
    qsEnvGuard pathGuard(wxT("PATH"), &bin.Path());
    for (const int status : {0, 3})
    {
        SCOPED_TRACE(status);
        const wxString opener = bin.File(wxT("xdg-open"));
        // The script writes its first argument to xdg-open.got beside itself and ends with the
        // status of this round. It needs no PATH itself, as echo and exit are built into the
        // shell.
        ASSERT_TRUE(qsWriteBytes(opener, "#!/bin/sh\necho \"$1\" > \"$0.got\"\nexit " + std::to_string(status) + "\n"));
        ASSERT_EQ(chmod(opener.fn_str(), 0755), 0);
        // The file of the first round must go, or the second round could read the old address and
        // pass without a launch.
        if (wxFileExists(opener + wxT(".got")))
            wxRemoveFile(opener + wxT(".got"));
        const size_t asked = prompter->Asked().size();
        // The click is sent straight to the button's handler, so the test depends on neither
        // pointer nor keyboard focus.
        wxCommandEvent go(wxEVT_BUTTON, view->GetURLPanel()->GetGoButton()->GetId());
        go.SetEventObject(view->GetURLPanel()->GetGoButton());
        view->GetURLPanel()->GetGoButton()->GetEventHandler()->ProcessEvent(go);
        // The opener runs on its own; the window hears when it ends.
        for (int i = 0; i < 300 && prompter->Asked().size() == asked; ++i)
        {
            // A message ends the wait at once. With status 0 none is expected, so the loop goes on
            // to i = 101 even when the address has arrived, which gives a wrong message time to
            // appear.
            qsLetWindowsSettle(1);
            if (status == 0 && wxFileExists(opener + wxT(".got")) && i > 100)
                break;
        }
        // Trim takes off the line break that echo adds.
        EXPECT_EQ(wxString::FromUTF8(qsReadBytes(opener + wxT(".got"))).Trim(), address);
        if (status == 0)
        {
            EXPECT_EQ(prompter->Asked().size(), asked);
            continue;
        }
        // Exactly one message for the failed launch; it must exist before back() is read.
        ASSERT_EQ(prompter->Asked().size(), asked + 1);
        const auto& said = prompter->Asked().back();
        EXPECT_TRUE(said.message.Contains(address)) << said.message;
        EXPECT_EQ(said.caption, wxT("Browsing problem"));
        EXPECT_NE(said.style & wxICON_EXCLAMATION, 0);
        qsSaveMessageScreenshot(frame, said.message, said.caption, said.style, wxT("weblink_no_program"));
    }
    qsSetLauncher(recording);
}
