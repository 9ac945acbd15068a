#ifndef QS_UTILS_ARCHIVEUTILS_H
#define QS_UTILS_ARCHIVEUTILS_H

// Archive functions of the utility library: static operations over the
// toolkit's zip, tar and zlib streams.
//
// Entry names from an archive are outside input: extraction refuses names
// that are absolute, hold a ".." component, a backslash or a drive colon,
// and names that would lead through a symbolic link; the refused entries are
// logged and the others extracted, and the answer is then false.

#include <wx/arrstr.h>
#include <wx/gdicmn.h>
#include <wx/strconv.h>
#include <wx/string.h>

class wxImage;
class wxInputStream;
class wxOutputStream;
class wxProgressDialog;
class wxZipEntry;
class wxZipInputStream;

class ArchiveUtilities
{
public:
    // Reads on from the stream's position until the entry of exactly that
    // internal name; the caller owns the entry. Null at the end.
    static wxZipEntry* FindEntry(wxZipInputStream& zip, const wxString& name);

    static bool BufferedCopy(wxInputStream& in, wxOutputStream& out, size_t count);
    static bool CopyStreamToFile(wxInputStream& in, const wxString& path, size_t count);
    // Writes the entry's bytes into a new file; false when the file cannot be
    // written or the entry is damaged.
    static bool CopyEntryToFile(wxZipInputStream& zip, const wxString& path, wxZipEntry& entry);
    // Appends the entry, decoded as UTF-8, to the text; false for a damaged
    // entry.
    static bool CopyEntryToText(wxZipInputStream& zip, wxString& text, wxZipEntry& entry);

    // Extract every file under the folder. The progress dialog (may be null,
    // its range set by the caller) gets one step per entry; cancelling stops.
    // Entry names are read with the given conversion.
    static bool UnzipTo(const wxString& zipFile, const wxString& folder,
                        wxProgressDialog* progress, wxMBConv& names = wxConvUTF8);
    // Regular files only, with their permission bits but never setuid/setgid.
    static bool UntarTo(const wxString& tarFile, const wxString& folder,
                        wxProgressDialog* progress);
    // Decompresses a gzip or zlib file.
    static bool GUnzipTo(const wxString& gzipFile, const wxString& outputFile);

    // The check extraction makes of one zip entry before writing it under
    // folder; a refusal is logged.
    static bool AcceptZipEntry(const wxString& zipFile, const wxZipEntry& entry,
                               const wxString& folder);

    // Entries in the central directory, folders included; 0 when unreadable.
    static int GetZipEntryCount(const wxString& zipFile, wxMBConv& names = wxConvUTF8);
    // The location may point into an archive ("book.zip#zip:pic.png").
    static bool ExtractImage(const wxString& location, wxImage& image, wxBitmapType type);

    // Copies the files into the folder, keeping their paths relative to base.
    static bool CopyTo(const wxString& base, const wxArrayString& files, const wxString& folder,
                       wxProgressDialog* progress);
    // The i-th file becomes the entry of the i-th name; missing files are
    // passed over; a file that cannot be added is logged and makes the
    // answer false, the others are still written.
    static bool CreateZipArchive(const wxString& zipFile, const wxArrayString& files,
                                 const wxArrayString& names);

private:
    ArchiveUtilities() = delete;
};

#endif
