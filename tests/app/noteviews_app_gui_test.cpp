// The note types in the application's own main window: each opens in its
// view, and the frame's commands reach the view of the note shown.
#include "appwindowfixture.h"

#include "utils/checkedcast.h"
#include "framework/pmproject.h"
#include "help/heproject.h"
#include "workspace/pmhtmldoc.h"
#include "workspace/pmhtmlview.h"
#include "workspace/pmimage.h"
#include "workspace/pmimageview.h"
#include "workspace/pmtextnoteview.h"
#include "workspace/pmtreectrl.h"
#include "workspace/pmurlview.h"

#include <wx/generic/statusbr.h>

namespace
{
const int kImport = 750;
} // namespace

class AppNoteViews : public AppWindowFixture
{
protected:
    pmDocument* NewNote(heProject* project, const wxString& type, const wxString& title)
    {
        return manager()->CreateNewDocument(title, manager()->FindTemplateByType(type),
                                            project->GetHelpRootNode(),
                                            manager()->GetCurrentMultiDocumentContainerWindow(),
                                            wxEmptyString);
    }
};

TEST_F(AppNoteViews, EachNoteTypeOpensInItsViewInTheMainWindow)
{
    heProject* project = OpenSample();
    ASSERT_NE(project, nullptr);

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
    cover.SetRGB(wxRect(0, 0, 160, 90), 40, 90, 160);
    cover.SetRGB(wxRect(20, 20, 120, 50), 240, 200, 60);
    ASSERT_TRUE(cover.SaveFile(picture, wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(image->GetTreeItem().IsOk());
    manager()->GetTreeCtrl()->SelectItem(image->GetTreeItem());
    qsLetWindowsSettle(3);
    EXPECT_TRUE(Enabled(kImport));
    prompter->AnswerFile(picture).Answer(wxYES).Answer(wxYES);
    Command(kImport);
    qsLetWindowsSettle(5);
    EXPECT_EQ(image->GetFilename(), wxT("cover.png"));
    EXPECT_EQ(image->GetName(), wxT("cover.png"));
    EXPECT_EQ(image->GetBitmap().GetSize(), wxSize(160, 90));
    EXPECT_TRUE(wxFileExists(project->GetFullPath(wxT("cover.png"))));
    qsSaveScreenshot(frame, wxT("app_note_image"));
}
