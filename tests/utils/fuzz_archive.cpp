// Reads arbitrary bytes as a zip, a tar and a gzip file and extracts them
// into a folder, then as the application's resource archive. Whatever the
// archive names, nothing may appear beside the extraction folder.
#include "utils/appresources.h"
#include "utils/archiveutils.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <cstdlib>

namespace
{
void Empty(const wxString& folder)
{
    if (wxFileName::DirExists(folder))
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
}

// The folder holds only what the run put there itself.
void CheckNothingEscaped(const wxString& folder, std::initializer_list<const wxChar*> expected)
{
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
         more; more = dir.GetNext(&name))
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static wxLogNull quiet;
    static const wxString base =
        wxFileName::GetTempDir() + wxString::Format(wxT("/fuzz-archive-%d"), int(getpid()));
    Empty(base);
    const wxString archive = base + wxT("/in.zip");
    {
        wxFFile file(archive, wxT("wb"));
        file.Write(data, size);
    }
    const wxString out = base + wxT("/out/a/b");
    Empty(out);
    ArchiveUtilities::GetZipEntryCount(archive);
    ArchiveUtilities::UnzipTo(archive, out, nullptr);
    Empty(out);
    ArchiveUtilities::UntarTo(archive, out, nullptr);
    ArchiveUtilities::GUnzipTo(archive, base + wxT("/gunzipped"));
    CheckNothingEscaped(base, {wxT("in.zip"), wxT("out"), wxT("gunzipped")});
    CheckNothingEscaped(base + wxT("/out"), {wxT("a")});
    CheckNothingEscaped(base + wxT("/out/a"), {wxT("b")});

    // The same bytes as the resource archive beside the application folder.
    const wxString app = base + wxT("/app");
    Empty(app);
    wxCopyFile(archive, app + wxT("/res.zip"));
    wxAppResources resources;
    if (resources.Init(app, wxT("res.zip")))
    {
        wxString text;
        resources.LoadTextResource(text, wxT("helpfiles.htm"));
        wxArrayString lines;
        resources.GetArray(wxT("list.txt"), lines);
    }
    return 0;
}
