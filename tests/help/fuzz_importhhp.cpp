// Imports an MS HTML Help project laid out from the input: the pieces
// between "\n%%\n" lines become the project file, its contents and keyword
// files, two pages (one in a sub-folder) and a file beside the book's folder,
// which the import must never take in.
#include "fuzzhelp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzhelp::Manager();
    static const wxString base = fuzzhelp::FreshFolder("hhp");
    const std::vector<std::string> pieces = fuzzhelp::Pieces(data, size, 6);
    const wxString book = base + wxT("/book");
    const wxString target = base + wxT("/target");
    if (wxFileName::DirExists(book))
        wxFileName::Rmdir(book, wxPATH_RMDIR_RECURSIVE);
    if (wxFileName::DirExists(target))
        wxFileName::Rmdir(target, wxPATH_RMDIR_RECURSIVE);
    const wxChar* names[] = {wxT("book/book.hhp"), wxT("book/book.hhc"), wxT("book/book.hhk"),
                             wxT("book/a.htm"),    wxT("book/sub/b.html"), wxT("outside.htm")};
    for (size_t i = 0; i < pieces.size(); i++)
        fuzzhelp::WriteFile(base + wxT("/") + names[i], pieces[i]);
    wxFileName::Mkdir(target, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);

    heProject* project = fuzzhelp::NewProject(target + wxT("/help.qsx"));
    if (project)
        project->ImportFromHHP(book + wxT("/book.hhp"));
    fuzzhelp::Discard(project);
    return 0;
}
