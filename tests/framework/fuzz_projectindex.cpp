// Reads arbitrary bytes as a binary project index and as an XML project
// index into a fresh project, then closes it.
#include "framework/pmattributes.h"
#include "framework/pmdoctemplate.h"
#include "framework/pmproject.h"
#include "framework/pmprojman.h"
#include "workspace/pmhtmlfolder.h"
#include "workspace/pmtextfolder.h"
#include "workspace/pmtextnote.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cstdint>
#include <unistd.h>

namespace
{
// Built on the first call and kept for the life of the process, so each input reuses the same
// templates and only the project is new.
pmProjectManager* Manager()
{
    static pmProjectManager* manager = [] {
        pmProjectManager* m = new pmProjectManager;
        m->SetAppTitle(wxT("Quillstack"));
        m->AddTemplate(new pmTextNoteTemplate(wxCLASSINFO(pmTextNoteDocument), nullptr,
                                              wxT("Text"), wxT("text-document"), wxT("txt")));
        m->AddTemplate(new pmDocumentTemplate(wxCLASSINFO(pmTextFolderDocument), nullptr,
                                              wxT("Folder"), wxT("text-folder-document"),
                                              wxEmptyString, true));
        m->AddTemplate(new pmDocumentTemplate(wxCLASSINFO(pmHTMLFolderDocument), nullptr,
                                              wxT("HTML folder"), wxT("html-folder-document"),
                                              wxEmptyString, true));
        return m;
    }();
    return manager;
}

// Clearing the modified flag first leaves Close no unsaved changes to ask about. A true result
// from Close is taken to mean that the project is gone already; only after a refusal is it deleted
// here.
void Discard(pmProject* project)
{
    project->SetModified(false);
    if (!project->Close())
        delete project;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static wxLogNull quiet;
    // The process id in the name keeps fuzzers running side by side from overwriting each other's
    // file. One process reuses the same path for each input.
    static const wxString xmlPath =
        wxFileName::GetTempDir() + wxString::Format(wxT("/fuzz-index-%d.qsx"), int(getpid()));
    pmProjectManager* manager = Manager();

    {
        pmProject* project = manager->CreateProject();
        project->SetFilename(xmlPath);
        wxMemoryInputStream mem(data, size);
        // The reader wraps the same memory stream that is passed beside it, so both draw on one
        // read position.
        pmDataInputStream in(mem, wxConvUTF8);
        project->OpenIndex(mem, in);
        Discard(project);
    }
    {
        // Opening with "wb" empties the file, so no tail of a longer earlier input remains. It is
        // closed before the project opens it by name, so that the bytes have left the buffer.
        wxFFile file(xmlPath, wxT("wb"));
        file.Write(data, size);
        file.Close();
        pmProject* project = manager->CreateProject();
        project->SetFilename(xmlPath);
        project->OpenIndexXML(xmlPath);
        Discard(project);
    }
    return 0;
}
