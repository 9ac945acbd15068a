// Loads a project template made from the input. With the first byte even,
// the rest is the archive itself; otherwise the pieces between "\n%%\n"
// lines become the entries of an archive written here: an index (binary or
// XML), a page, the macros, a keyword index, an entry named to lead out of
// the project and one in a sub-folder.
#include "fuzzhelp.h"

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace
{
void WriteArchive(const wxString& path, const std::vector<std::string>& pieces)
{
    const char* names[] = {"help.qsx", "page1.htd", "macros.db", "help.hhk", "../evil.htm",
                           "sub/page2.htd"};
    wxFFileOutputStream file(path, wxT("wb"));
    wxZipOutputStream zip(file);
    for (size_t i = 0; i < pieces.size(); i++)
    {
        zip.PutNextEntry(wxString::FromUTF8(names[i]));
        zip.Write(pieces[i].data(), pieces[i].size());
    }
    zip.Close();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    fuzzhelp::Manager();
    static const wxString base = fuzzhelp::FreshFolder("template");
    const wxString archive = base + wxT("/t.htb");
    if (data[0] % 2 == 0)
        fuzzhelp::WriteFile(archive, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    else
        WriteArchive(archive, fuzzhelp::Pieces(data + 1, size - 1, 6));
    const wxString folder = base + wxT("/project");
    if (wxFileName::DirExists(folder))
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    heProject* project = fuzzhelp::NewProject(folder + wxT("/new.qsx"));
    if (project)
        project->LoadFromTemplate(archive);
    fuzzhelp::Discard(project);
    return 0;
}
