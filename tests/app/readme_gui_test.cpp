// The picture of the main window the README shows: the sample project open
// at a page in the editor, the whole window with its menu bar. The test
// writes it into docs/ of the source tree, so the picture follows the
// program; commit it when it changed.

#include "appwindowfixture.h"

#include "help/texteditor.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>

namespace
{
class ReadmePicture : public AppWindowFixture
{
};

// What the display shows of the window, frame and menu bar included.
wxImage WindowAsShown(wxWindow* window)
{
    qsLetWindowsSettle(20);
    const wxRect rect = window->GetScreenRect();
    wxScreenDC screen;
    wxBitmap bitmap(rect.GetSize());
    {
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    return bitmap.ConvertToImage();
}
} // namespace

TEST_F(ReadmePicture, TheMainWindowWithTheSampleAtAPage)
{
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    pmDocument* page = project->FindDocumentForTitle(wxT("Your First Story"), true);
    ASSERT_TRUE(page);
    ASSERT_TRUE(manager()->ShowDocument(page, true, nullptr));
    frame->SetSize(0, 0, 1024, 640);
    frame->Raise();
    qsLetWindowsSettle(20);
    ASSERT_EQ(Shown(), page);
    EXPECT_TRUE(pmCheckedCast<heTextEditorDocument>(page)->GetText().Contains(wxT("MENU(File")));

    const wxImage picture = WindowAsShown(frame);
    ASSERT_TRUE(picture.IsOk());
    EXPECT_EQ(picture.GetSize(), frame->GetSize());
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    // For the manual's pictures as for the other windows' ...
    EXPECT_TRUE(wxFileName::Mkdir(wxT(QS_BINARY_DIR "/screenshots"), wxS_DIR_DEFAULT,
                                  wxPATH_MKDIR_FULL));
    EXPECT_TRUE(picture.SaveFile(wxT(QS_BINARY_DIR "/screenshots/readme_main_window.png"),
                                 wxBITMAP_TYPE_PNG));
    // ... and for the README.
    EXPECT_TRUE(picture.SaveFile(wxT(QS_SOURCE_DIR "/docs/main-window.png"), wxBITMAP_TYPE_PNG));
}
