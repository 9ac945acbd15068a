#ifndef QS_UTILS_FILEUTILS_H
#define QS_UTILS_FILEUTILS_H

// File-system functions of the utility library: static operations only.

#include <wx/arrstr.h>
#include <wx/string.h>

class wxInputStream;
class wxOutputStream;
class wxWindow;

class FileUtilities
{
public:
    // ---- file names, paths and folders ----

    // ---- copying files and streams ----

    // ---- declared encodings and encoding guessing ----

    // The encoding named by "encoding=" or "charset=" in the first 1000 bytes,
    // unchecked; "" when none is declared or the file cannot be read.
    static wxString FindHtmlEncoding(const wxString& path);
    // The "<!DOCTYPE ...>" declaration in the first 1000 bytes, or "".
    static wxString FindDocType(const wxString& path);
    static bool FileHasUTF8Mark(const wxString& path);
    // True when the file has the UTF-8 mark or decodes as UTF-8 throughout.
    static bool IsUTF8(const wxString& path);
    // An encoding name that reads the whole file ("UTF-16", "UTF-8" or
    // "ISO8859-2"), or "" when none does.
    static wxString GuessEncoding(const wxString& path);
    // Repairs text whose UTF-8 bytes were taken one byte per character.
    static wxString TryConvertFromUTF8(const wxString& text);
    // Rewrites a text file from one encoding into another; the file is only
    // replaced once every line has been converted and written.
    static bool ConvertEncoding(const wxString& path, const wxMBConv& source,
                                const wxMBConv& target);

    // ---- safe writing and text files ----

private:
    FileUtilities() = delete;
};

#endif
