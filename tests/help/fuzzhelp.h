/*
 * Gives each fuzz target a process-wide project manager plus helpers to turn one input into files
 * and a project. A target calls Manager() first, since that starts wxWidgets and installs the
 * silent prompter and the stub services. It then lays out bytes with FreshFolder, Pieces and
 * WriteFile, and may open a project with NewProject. Discard ends that project, because the
 * manager outlives the input and is shared by the next one.
 */
#ifndef QS_TESTS_HELP_FUZZHELP_H
#define QS_TESTS_HELP_FUZZHELP_H

// What the help fuzz targets share: a help project manager with the
// document types of the application, no questions asked, and files laid out
// from the fuzzer's bytes.

#include "utils/checkedcast.h"
#include "framework/pmdoctemplate.h"
#include "framework/pmroot.h"
#include "help/heprojman.h"
#include "help/heproject.h"
#include "help/heservices.h"
#include "help/texteditor.h"
#include "utils/prompt.h"
#include "workspace/pmhtmldoc.h"
#include "workspace/pmhtmlfolder.h"
#include "workspace/pmimage.h"
#include "workspace/pmtextnote.h"
#include "workspace/pmurl.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fuzzhelp
{
class Silent : public qsPrompter
{
public:
    int Ask(const wxString&, const wxString&, long style, wxWindow*) override
    {
        // Answers from the style flags alone, so a run never waits for a user.
        return qsDefaultAnswer(style);
    }
};

class NoResources : public heAppServices
{
public:
    bool LoadTextResource(wxString& text, const wxString&, bool) override
    {
        // Every request succeeds with the same small page, so results do not depend on installed
        // resource files.
        text = wxT("<P>page</P>");
        return true;
    }
};

// The manager, made once for the whole run.
inline heProjectManager* Manager()
{
    // These statics are built in this order on the first call, wxWidgets before anything that uses
    // it. The prompter and services are registered by address, so they must be static too.
    static wxInitializer init;
    static wxLogNull quiet;
    static Silent silent;
    static NoResources services;
    static heProjectManager* manager = [] {
        qsSetPrompter(&silent);
        heSetAppServices(&services);
        heProjectManager* m = new heProjectManager;
        m->SetAppTitle(wxT("Quillstack"));
        m->SetProjectExtension(wxT("qsx"));
        m->AddTemplate(new pmTextNoteTemplate(wxCLASSINFO(pmTextNoteDocument), nullptr,
                                              wxT("Text document"), wxT("text-document"),
                                              wxT("txt")));
        m->AddTemplate(new pmHTMLFolderTemplate(wxCLASSINFO(pmHTMLFolderDocument), nullptr,
                                                wxT("Folder"), wxT("html-folder-document"),
                                                wxEmptyString, true));
        m->AddTemplate(new pmDocumentTemplate(wxCLASSINFO(heTextEditorDocument), nullptr,
                                              wxT("HTML document"), wxT("text-editor-document"),
                                              wxT("htd"), true));
        m->AddTemplate(new pmURLNoteTemplate(wxCLASSINFO(pmURLDocument), nullptr,
                                             wxT("URL document"), wxT("url-document"),
                                             wxT("qsu")));
        m->AddTemplate(new pmImageNoteTemplate(wxCLASSINFO(pmImageNoteDocument), nullptr,
                                               wxT("Image document"), wxT("image-document"),
                                               wxT("qsi")));
        m->AddTemplate(new pmDocumentTemplate(wxCLASSINFO(pmHTMLDocument), nullptr,
                                              wxT("HTML information document"),
                                              wxT("html-document"), wxT("htn"), false));
        return m;
    }();
    return manager;
}

// A folder of this process's own below the temporary folder, emptied.
inline wxString FreshFolder(const char* name)
{
    // The process id keeps fuzzers running in parallel out of each other's files.
    const wxString folder = wxFileName::GetTempDir() +
                            wxString::Format(wxT("/fuzz-%s-%d"), name, int(getpid()));
    if (wxFileName::DirExists(folder))
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return folder;
}

inline void WriteFile(const wxString& path, const std::string& bytes)
{
    // Creates missing parent folders, as a name like book/sub/b.html needs. Opening with "wb" then
    // drops whatever an earlier input left in the file.
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxFFile file(path, wxT("wb"));
    if (file.IsOpened())
        file.Write(bytes.data(), bytes.size());
}

// Splits the input at each "\n%%\n" into pieces; missing pieces are empty.
inline std::vector<std::string> Pieces(const uint8_t* data, size_t size, size_t count)
{
    std::vector<std::string> pieces(count);
    const std::string all(reinterpret_cast<const char*>(data), size);
    size_t at = 0;
    // "a\n%%\nb" with count 6 gives "a", "b" and four empty pieces. An input ending in a separator
    // leaves at equal to the size, where substr still validly returns an empty piece.
    for (size_t i = 0; i < count && at <= all.size(); i++)
    {
        // The last piece takes all the rest, further separators included.
        size_t end = i + 1 == count ? std::string::npos : all.find("\n%%\n", at);
        pieces[i] = all.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (end == std::string::npos)
            break;
        at = end + 4;
    }
    return pieces;
}

// A fresh help project named path, not yet saved.
inline heProject* NewProject(const wxString& path)
{
    // Callers check the result for null before using it.
    return pmCheckedCast<heProject>(Manager()->New(path, false));
}

inline void Discard(pmProject* project)
{
    // Null is accepted, so callers can pass on a failed NewProject unchecked.
    if (!project)
        return;
    // Cleared before Close, so that the project no longer counts as having unsaved changes.
    project->SetModified(false);
    // Deleted here only when Close reports failure; after a success the pointer is not touched
    // again.
    if (!project->Close())
        delete project;
}
} // namespace fuzzhelp

#endif
