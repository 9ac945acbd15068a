#ifndef QS_TESTS_WORKSPACE_IMAGEFIXTURE_H
#define QS_TESTS_WORKSPACE_IMAGEFIXTURE_H

// Image notes in a temporary project: a manager that answers the preview
// setting as the help application does (or not, when a test says so), the
// image note type registered as the application registers it, and pictures
// made of four flat quarters so that any lossless write reads back exactly.

#include "../framework/docfixture.h"

#include "workspace/pmimage.h"
#include "utils/checkedcast.h"

#include <wx/bitmap.h>
#include <wx/image.h>

class pmPreviewSettingManager : public pmProjectManager
{
public:
    using pmProjectManager::GetConfigValue;
    bool GetConfigValue(const wxString& key, wxVariant& value) override
    {
        if (key != wxT("General/UseImagePreviews"))
            return false;
        value = previews;
        return true;
    }

    bool previews = true;
};

class ImageFixture : public DocFixture
{
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
            wxInitAllImageHandlers();
        manager.reset();
        settings = new pmPreviewSettingManager;
        manager.reset(settings);
        manager->SetAppTitle(wxT("Quillstack"));
        manager->SetProjectExtension(wxT("qsx"));
        manager->SetIOMethod(0);
        noteTemplate = new pmTextNoteTemplate(wxCLASSINFO(pmTextNoteDocument), nullptr,
                                              wxT("Text document"), wxT("text-document"), wxT("txt"));
        folderTemplate = new pmDocumentTemplate(wxCLASSINFO(pmFolderDocument), nullptr,
                                                wxT("Folder"), wxT("folder-document"),
                                                wxEmptyString, true);
        imageTemplate = new pmImageNoteTemplate(wxCLASSINFO(pmImageNoteDocument), nullptr,
                                                wxT("Image document"), wxT("image-document"),
                                                wxT("qsi"));
        imageTemplate->SetUseFileNameAsTitle(true);
        manager->AddTemplate(noteTemplate);
        manager->AddTemplate(folderTemplate);
        manager->AddTemplate(imageTemplate);
        pmImageNoteDocument::SetDefaultImageType(wxBITMAP_TYPE_PNG);
    }

    void TearDown() override
    {
        pmImageNoteDocument::SetDefaultImageType(wxBITMAP_TYPE_PNG);
        DocFixture::TearDown();
    }

    // Quarters: red, green / blue, white.
    static wxImage Quarters(int w, int h)
    {
        wxImage image(w, h);
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                const bool right = x >= w / 2;
                const bool bottom = y >= h / 2;
                if (!bottom)
                    image.SetRGB(x, y, right ? 0 : 255, right ? 255 : 0, 0);
                else if (!right)
                    image.SetRGB(x, y, 0, 0, 255);
                else
                    image.SetRGB(x, y, 255, 255, 255);
            }
        }
        return image;
    }

    // A new note of the project root holding the picture, written to its file.
    pmImageNoteDocument* AddImage(pmProject* project, const wxImage& picture)
    {
        auto* note = pmCheckedCast<pmImageNoteDocument>(
            manager->CreateNewDocument(wxT("Picture"), imageTemplate,
                                       project->GetProjectRootNode(), nullptr, wxEmptyString));
        if (note)
        {
            note->SetBitmap(wxBitmap(picture));
            note->SetLoaded(true);
            note->SetModified(true);
            note->Save();
            project->Save();
        }
        return note;
    }

    pmPreviewSettingManager* settings = nullptr;
    pmImageNoteTemplate* imageTemplate = nullptr;
};

#endif
