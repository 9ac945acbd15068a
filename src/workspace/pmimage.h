#ifndef QS_WORKSPACE_PMIMAGE_H
#define QS_WORKSPACE_PMIMAGE_H

// Image notes: one picture file in the project folder (or linked from
// anywhere on disk), a small JPEG preview for folder pages, and the HTML that
// stands for the picture in generated pages.

#include "framework/pmdoctemplate.h"
#include "framework/pmdocview.h"

#include <wx/bitmap.h>
#include <wx/icon.h>

#include <functional>

class pmImageData;
class wxImage;

class pmImageNoteDocument : public pmDocument
{
    wxDECLARE_DYNAMIC_CLASS(pmImageNoteDocument);

public:
    explicit pmImageNoteDocument(const wxString& title = wxEmptyString);

    bool CreateNewDocument() override;
    bool RemoveFile() override;
    bool Save() override;
    bool Load() override;
    // A picture may be linked where it lies, outside the project folder.
    bool CanLinkOutsideFile() const override { return true; }
    pmDocument* Clone() override;
    bool EnumerateAttributes(pmVariantArray& values) override;
    void HashAttributes(pmAttributeHash& hash) const override;
    bool RecogniseAttribute(const wxVariant& value) override;
    int GetPastePreference(pmDocument*) override { return 0; }
    bool ProvidesPreview() const override { return true; }
    wxString GetPreviewHTML(const wxString& link) override;
    bool GenerateHTMLBody(wxTextOutputStream& stream, bool useFileURL) override;
    wxString GetSmallHTMLIconName() const override;

    bool SerializeContent(std::string& bytes) override;
    // A copied picture is written into the project folder at once.
    bool CopyOriginalFile() override;
    // The bitmap encoded in the type the path's extension names.
    bool EncodePicture(const wxString& path, std::string& bytes);

    // Brings the preview file up to date; with force it is always rewritten.
    // False when there is no picture to preview or the preview was not written.
    bool MakePreview(bool force);
    // The preview's full path; empty when the note has no full path. It lies
    // beside a picture of the project folder, and inside the project folder
    // (named after the picture's path) for a picture linked from elsewhere.
    wxString GetPreviewFilename() const;

    // The image type of a file name by its extension; this note's own table,
    // which knows PNM but not XBM. -1 for anything else.
    int DetermineImageType(const wxString& path) const;

    bool ClipboardCopy();
    bool ClipboardPaste();

    wxBitmap& GetBitmap() { return m_bitmap; }
    void SetBitmap(const wxBitmap& bitmap) { m_bitmap = bitmap; }
    wxIcon& GetIcon() { return m_icon; }
    long GetZoomLevel() const { return m_zoomLevel; }
    void SetZoomLevel(long level) { m_zoomLevel = level; }
    bool GetScaleToFit() const { return m_scaleToFit; }
    void SetScaleToFit(bool scale) { m_scaleToFit = scale; }

    static void SetDefaultImageType(int type) { sm_defaultImageType = type; }
    static int GetDefaultImageType() { return sm_defaultImageType; }

    // Whether the manager says previews are made ("General/UseImagePreviews").
    static bool UseImagePreviews();

protected:
    wxBitmap m_bitmap;
    wxIcon m_icon;
    long m_zoomLevel;
    bool m_scaleToFit;

    static int sm_defaultImageType;
};

// Encodes the image in the given type, as a file of that path would hold it
// (an XPM's array is named after the path); false when it cannot be.
bool pmEncodeImage(wxImage& image, const wxString& path, int type, std::string& bytes);

// Writes the image in the given type through a temporary file beside path;
// path is replaced only when the whole picture was written.
bool pmSaveImageSafely(wxImage& image, const wxString& path, int type);

// A file name typed by the user names a file in the project folder itself:
// no folder part, no "..", nothing absolute.
bool pmIsPlainFileName(const wxString& name);

// What applying the image properties dialog's values came to.
enum class pmImagePropertiesOutcome
{
    Applied,            // every step asked for was done
    NoWriterForType,    // done, but nothing writes the new type: the picture keeps its own
    UnknownType,        // the new name has no known image type; nothing changed
    BadName,            // the new name leads out of the project folder; nothing changed
    NameTaken,          // another note's picture has the new name; nothing changed
    RenameFailed,       // the file kept its name; the later steps were not done
    TitleRenameRefused, // the note's title (its file name) could not change; the rename said why
    ConvertFailed       // the picture could not be written in the new type; the title kept
};

// The steps of applying that need the person or the view: whether an
// existing file that no note owns may be replaced by the renamed picture,
// and the rename of a note whose title is its file name.
struct pmImagePropertiesSteps
{
    std::function<bool(const wxString& path)> confirmOverwrite;
    std::function<bool(const wxString& title)> renameByTitle;
};

struct pmImagePropertiesResult
{
    pmImagePropertiesOutcome outcome = pmImagePropertiesOutcome::Applied;
    bool resampled = false; // the picture changed size
    bool retitled = false;  // the note got the new title

    bool Succeeded() const
    {
        return outcome == pmImagePropertiesOutcome::Applied ||
               outcome == pmImagePropertiesOutcome::NoWriterForType;
    }
};

// Applies the properties dialog's values to a note of project: rename within
// the type, resample, convert to another type, title, in this order; a
// refused step stops the later ones. The converted picture and the removal
// of the old file wait for the project's save.
pmImagePropertiesResult pmApplyImageProperties(pmImageNoteDocument& doc, pmProject& project,
                                               const pmImageData& oldData, pmImageData newData,
                                               const pmImagePropertiesSteps& steps);

class pmImageNoteTemplate : public pmDocumentTemplate
{
    wxDECLARE_CLASS(pmImageNoteTemplate);

public:
    pmImageNoteTemplate(wxClassInfo* documentClass, wxClassInfo* viewClass,
                        const wxString& displayName, const wxString& typeName,
                        const wxString& defaultExtension);

    pmDocument* PasteNewFromClipboard() override;
    bool CanPasteNewFromClipboard() override;
    pmDocument* CreateDocumentForExtension(const wxString& extension) override;
};

#endif
