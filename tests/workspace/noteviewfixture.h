/*
 * Registers URL, image and HTML templates with their view classes on top of the base window
 * fixture, then creates the project whose root receives the notes. Tests add a document, show it
 * through the manager and let the windows settle before they look at its view. The helpers share
 * one project pointer, which changes when the project is reopened, so documents and views fetched
 * earlier must be looked up again. The free functions work without the fixture.
 */
#ifndef QS_TESTS_WORKSPACE_NOTEVIEWFIXTURE_H
#define QS_TESTS_WORKSPACE_NOTEVIEWFIXTURE_H

// The main frame of the window tests with every note kind shown in its own
// view, a project to put the notes in, and small helpers for files and
// pictures.

#include "windowfixture.h"

#include "support/logcapture.h"

#include "framework/pmimageblock.h"
#include "workspace/pmhtmldoc.h"
#include "workspace/pmhtmlview.h"
#include "workspace/pmimage.h"
#include "workspace/pmimageprops.h"
#include "workspace/pmimageview.h"
#include "workspace/pmtextfolder.h"
#include "workspace/pmtextnoteview.h"
#include "workspace/pmurl.h"
#include "workspace/pmurlview.h"

#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dataobj.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/generic/statusbr.h>
#include <wx/process.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdlib>
#include <functional>

// An unreadable file and an empty one both give empty text, so a test that must tell them apart
// has to check for the file itself.
inline wxString qsReadFileText(const wxString& path)
{
    wxString text;
    wxFFile file(path, wxT("rb"));
    if (file.IsOpened())
        file.ReadAll(&text, wxConvUTF8);
    return text;
}

// Red wraps at 256: column 36 gives 252, column 37 gives 259 & 255 = 3. Blue is 200 in the left
// half and 40 in the right, so a mirrored picture differs from its source.
inline wxImage qsStripes(int w, int h)
{
    wxImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetRGB(x, y, (x * 7) & 255, (y * 5) & 255, x < w / 2 ? 200 : 40);
    return image;
}

inline void qsPutClipboardText(const wxString& text)
{
    ASSERT_TRUE(wxTheClipboard->Open());
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
}

class NoteViews : public WindowFixture
{
protected:
    wxClassInfo* NoteViewClass() const override { return wxCLASSINFO(pmTextNoteView); }

    void SetUp() override
    {
        WindowFixture::SetUp();
        urlTemplate = new pmURLNoteTemplate(wxCLASSINFO(pmURLDocument), wxCLASSINFO(pmURLView),
                                            wxT("URL document"), wxT("url-document"), wxT("qsu"));
        manager->AddTemplate(urlTemplate);
        imageTemplate = new pmImageNoteTemplate(wxCLASSINFO(pmImageNoteDocument),
                                                wxCLASSINFO(pmImageNoteView),
                                                wxT("Image document"), wxT("image-document"),
                                                wxT("qsi"));
        imageTemplate->SetUseFileNameAsTitle(true);
        manager->AddTemplate(imageTemplate);
        htmlTemplate = new pmHTMLTemplate(wxCLASSINFO(pmHTMLDocument), wxCLASSINFO(pmHTMLView),
                                          wxT("HTML information document"), wxT("html-document"),
                                          wxT("htn"), false);
        manager->AddTemplate(htmlTemplate);
        // The default type is static and outlives a test, so it is set anew for each one.
        pmImageNoteDocument::SetDefaultImageType(wxBITMAP_TYPE_PNG);
        project = NewProject(wxT("notes.qsx"));
        ASSERT_NE(project, nullptr);
    }

    pmDocument* Add(pmDocumentTemplate* temp, const wxString& title)
    {
        return manager->CreateNewDocument(title, temp, project->GetProjectRootNode(), area,
                                          wxEmptyString);
    }

    void Show(pmDocument* doc)
    {
        ASSERT_TRUE(manager->ShowDocument(doc, true, nullptr));
        qsLetWindowsSettle(5);
    }

    // Shows something else, so that the note's view is left.
    void Leave() { Show(project->GetProjectRootNode()); }

    // Saves everything, closes the project, opens it again and answers the
    // document of that title.
    pmDocument* Reopen(const wxString& title)
    {
        // Copied before closing, because the project object may not be used after Close. If
        // opening fails, the shared pointer stays null and so does the answer.
        const wxString path = project->GetFilename();
        EXPECT_TRUE(manager->Save(true));
        manager->Close(true);
        qsLetWindowsSettle(3);
        project = manager->Open(path, true);
        return project ? project->FindDocumentForTitle(title, true) : nullptr;
    }

    // An image note holding a picture written to the project folder.
    pmImageNoteDocument* AddPicture(const wxImage& picture, const wxString& name)
    {
        const wxString path = project->GetFullPath(name);
        // The format follows from the file name, so the name passed in needs the extension of an
        // image type.
        EXPECT_TRUE(picture.SaveFile(path, static_cast<wxBitmapType>(pmDetermineImageType(path))));
        pmImageNoteDocument* note = pmCheckedCast<pmImageNoteDocument>(
            manager->CreateNewDocument(wxT("Picture"), imageTemplate,
                                       project->GetProjectRootNode(), nullptr, wxEmptyString));
        if (!note)
            return nullptr;
        // The note's own new file goes; it takes the picture written above.
        if (wxFileExists(note->GetFullPath()))
            wxRemoveFile(note->GetFullPath());
        // Points the note at the picture's file and drops what it holds in memory. Unmodified, it
        // has nothing to write over that file; unloaded and without a bitmap, it has to take its
        // picture from there.
        note->SetFilename(name);
        note->SetOwnsFile(true);
        note->SetModified(false);
        note->SetLoaded(false);
        note->SetBitmap(wxNullBitmap);
        return note;
    }

    // A null document is passed on as a null view. The answer is good only while the document
    // keeps that view.
    pmImageNoteView* ImageView(pmDocument* doc)
    {
        return pmCheckedCast<pmImageNoteView>(doc ? doc->GetView() : nullptr);
    }

    pmProject* project = nullptr;
    pmURLNoteTemplate* urlTemplate = nullptr;
    pmImageNoteTemplate* imageTemplate = nullptr;
    pmHTMLTemplate* htmlTemplate = nullptr;
};

#endif
