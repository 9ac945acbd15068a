#ifndef QS_UTILS_APPRESOURCES_H
#define QS_UTILS_APPRESOURCES_H

// Loads bitmaps, icons, images and texts from the zip archive beside the
// application (the resource archive), falling back to a plain file of the
// same name in the application folder.

#include <wx/arrstr.h>
#include <wx/gdicmn.h>
#include <wx/object.h>
#include <wx/string.h>

#include <string>

class wxBitmap;
class wxFSFile;
class wxFileSystem;
class wxIcon;
class wxImage;

class wxAppResources : public wxObject
{
public:
    wxAppResources();
    ~wxAppResources() override;

    // Records the folder and the archive (absolute, or relative to the
    // folder) and makes the file system the loaders read through.
    bool Init(const wxString& appDir, const wxString& archiveName);

    wxString GetAppDir() const { return m_appDir; }
    // The folder and name joined with exactly one "/".
    wxString GetFullAppPath(const wxString& name) const;
    wxString GetAppResourcesFilename() const;
    wxString GetAppResourcesURL() const;
    // The archive's URL, "#zip:" and the entry name.
    wxString GetFullResourceName(const wxString& name) const;

    // With registerFile, what loaded is also added to the memory file system
    // under name.
    virtual bool LoadBitmapResource(wxBitmap& bitmap, const wxString& name, wxBitmapType type,
                                    bool registerFile = false);
    virtual bool LoadBitmapResourceWithScaling(wxBitmap& bitmap, const wxString& name,
                                               wxBitmapType type, double scale,
                                               bool registerFile = false);
    virtual bool LoadIconResource(wxIcon& icon, const wxString& name, wxBitmapType type,
                                  bool registerFile = false);
    virtual bool LoadImageResource(wxImage& image, const wxString& name, wxBitmapType type,
                                   bool registerFile = false);
    virtual bool LoadTextResource(wxString& text, const wxString& name, bool registerFile = false);
    virtual bool CopyTextResourceToFile(const wxString& name, const wxString& path);
    virtual bool GetMemoryTextResource(const wxString& name, wxString& text);
    // The entry's non-empty lines (UTF-8), in order; false when it cannot be opened.
    virtual bool GetArray(const wxString& name, wxArrayString& lines);

private:
    wxFSFile* OpenEntry(const wxString& name) const;
    bool ReadEntry(const wxString& name, std::string& bytes) const;
    bool ReadImageEntry(const wxString& name, wxBitmapType type, wxImage& image) const;

    wxString m_appDir;
    wxString m_archiveName;
    wxFileSystem* m_fileSystem;

    static bool sm_archiveHandlerAdded;

    wxDECLARE_NO_COPY_CLASS(wxAppResources);
};

// A native path as a "file:" URL.
wxString wxNativePathToURL(const wxString& path);

#endif
