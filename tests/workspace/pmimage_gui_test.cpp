// Bitmap exchange with the system clipboard needs a display.
#include "imagefixture.h"
#include "utils/checkedcast.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace
{
bool SamePixels(const wxImage& a, const wxImage& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    for (int y = 0; y < a.GetHeight(); ++y)
    {
        for (int x = 0; x < a.GetWidth(); ++x)
        {
            if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                a.GetBlue(x, y) != b.GetBlue(x, y))
                return false;
        }
    }
    return true;
}

void PutText(const wxString& text)
{
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
}
} // namespace

TEST_F(ImageFixture, BitmapsTravelThroughTheClipboardAndNothingElseDoes)
{
    pmProject* project = NewProject(wxT("clip.qsx"));
    const wxImage picture = Quarters(48, 32);
    pmImageNoteDocument* source = AddImage(project, picture);
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->ClipboardCopy());
    EXPECT_FALSE(wxTheClipboard->IsOpened());
    EXPECT_TRUE(imageTemplate->CanPasteNewFromClipboard());

    // The target's file holds an older picture and is not loaded: the pasted
    // one must not be replaced by it when the preview is made.
    pmImageNoteDocument* target = AddImage(project, Quarters(20, 20).Mirror());
    ASSERT_NE(target, nullptr);
    target->SetBitmap(wxNullBitmap);
    target->SetLoaded(false);
    ASSERT_TRUE(target->ClipboardPaste());
    EXPECT_FALSE(wxTheClipboard->IsOpened());
    EXPECT_TRUE(target->IsModified());
    EXPECT_TRUE(target->IsLoaded());
    EXPECT_TRUE(SamePixels(target->GetBitmap().ConvertToImage(), picture));
    wxImage preview;
    ASSERT_TRUE(preview.LoadFile(target->GetPreviewFilename(), wxBITMAP_TYPE_JPEG));
    EXPECT_EQ(preview.GetSize(), wxSize(48, 32));

    // The paste reaches the file at the next save.
    ASSERT_TRUE(target->Save());
    ASSERT_TRUE(project->Save());
    wxImage written;
    ASSERT_TRUE(written.LoadFile(target->GetFullPath(), wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(SamePixels(written, picture));

    std::unique_ptr<pmDocument> made(imageTemplate->PasteNewFromClipboard());
    auto* pasted = pmCheckedCast<pmImageNoteDocument>(made.get());
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetName(), wxT("Untitled"));
    EXPECT_TRUE(pasted->IsModified());
    EXPECT_TRUE(SamePixels(pasted->GetBitmap().ConvertToImage(), picture));

    // Without a bitmap there, or with the clipboard already open, nothing
    // is exchanged. (One test: parallel GUI tests share one display, and so
    // one clipboard.)
    pmImageNoteDocument note(wxT("Note"));
    note.SetBitmap(wxBitmap(Quarters(8, 8)));

    PutText(wxT("only text"));
    EXPECT_FALSE(imageTemplate->CanPasteNewFromClipboard());
    EXPECT_EQ(imageTemplate->PasteNewFromClipboard(), nullptr);
    EXPECT_FALSE(note.ClipboardPaste());
    EXPECT_FALSE(note.IsModified());
    EXPECT_FALSE(wxTheClipboard->IsOpened());

    ASSERT_TRUE(wxTheClipboard->Open());
    EXPECT_FALSE(note.ClipboardCopy());
    EXPECT_FALSE(note.ClipboardPaste());
    EXPECT_FALSE(imageTemplate->CanPasteNewFromClipboard());
    wxTheClipboard->Close();

    // A note without a picture puts nothing there.
    pmImageNoteDocument empty(wxT("Empty"));
    EXPECT_FALSE(empty.ClipboardCopy());
}
