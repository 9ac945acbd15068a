#ifndef QS_TESTS_SUPPORT_ZIPENTRIES_H
#define QS_TESTS_SUPPORT_ZIPENTRIES_H

// The entries of a zip archive (a help book) with their bytes.

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <map>
#include <memory>
#include <string>

// Entry name (UTF-8) to bytes; empty when the archive cannot be read.
inline std::map<std::string, std::string> qsZipEntryBytes(const wxString& archive)
{
    std::map<std::string, std::string> entries;
    wxFFileInputStream file(archive, wxT("rb"));
    if (!file.IsOk())
        return entries;
    wxZipInputStream zip(file, wxConvUTF8);
    while (wxZipEntry* raw = zip.GetNextEntry())
    {
        std::unique_ptr<wxZipEntry> entry(raw);
        std::string bytes;
        char buffer[4096];
        while (zip.Read(buffer, sizeof buffer).LastRead() > 0)
            bytes.append(buffer, zip.LastRead());
        entries[std::string(entry->GetInternalName().utf8_str())] = bytes;
    }
    return entries;
}

#endif
