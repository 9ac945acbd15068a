// Printing and previewing documents through the toolkit's HTML printing, and
// the folder question of the HTML export.

#include "framework/pmlistof.h"
#include "framework/pmprojman.h"

#include "framework/pmdocview.h"
#include "framework/pmproject.h"
#include "framework/pmroot.h"
#include "utils/busy.h"
#include "utils/prompt.h"
#include "utils/checkedcast.h"

#include <wx/app.h>
#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/html/htmprint.h>
#include <wx/prntbase.h>
#include <wx/txtstrm.h>
#include <wx/wfstream.h>

namespace
{
// The toolkit's preview frame can come up shrunk to its control bar (under a
// window manager it is shown at its smallest size): the newest one gets a
// page-sized window on the screen of the window it belongs to.
void MakePreviewReadable()
{
    // New top-level windows are appended to the list, so walking it from the end meets the newest
    // preview frame first. The loop stops at the first match, and with none found nothing is
    // resized.
    wxPreviewFrame* frame = nullptr;
    for (wxWindowList::compatibility_iterator node = wxTopLevelWindows.GetLast(); node && !frame;
         node = node->GetPrevious())
        frame = pmCheckedCast<wxPreviewFrame>(node->GetData());
    if (!frame)
        return;
    wxWindow* over = frame->GetParent() ? frame->GetParent() : frame;
    const int index = wxDisplay::GetFromWindow(over);
    // wxDisplay gives wxNOT_FOUND for a window that lies on no screen; the first display stands in
    // then, since an index of -1 would not be valid.
    const wxRect screen = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
    // The width is capped, the height is not: a client area of 1920 x 1080 gives 900 x 972, one of
    // 800 x 600 gives 720 x 540.
    frame->SetSize(wxSize(wxMin(900, screen.width * 9 / 10), screen.height * 9 / 10));
    frame->Centre(wxBOTH);
}

// Every way out of a print or preview that set the export flags clears them
// again, before any message it shows.
class ExportFlagsReset
{
public:
    explicit ExportFlagsReset(pmProjectManager& manager) : m_manager(manager) {}
    ~ExportFlagsReset() { Reset(); }
    ExportFlagsReset(const ExportFlagsReset&) = delete;
    ExportFlagsReset& operator=(const ExportFlagsReset&) = delete;

    void Set(int flags)
    {
        m_manager.SetExportFlags(flags);
        m_set = true;
    }
    // Does nothing until Set() was called and nothing the second time, so a failure can reset
    // early and the destructor may still run afterwards.
    void Reset()
    {
        if (m_set)
            m_manager.SetExportFlags(0);
        m_set = false;
    }

private:
    pmProjectManager& m_manager;
    bool m_set = false;
};
} // namespace

bool pmProjectManager::PrintOrPreviewDocument(pmDocument* doc, bool print, bool wholeSubtree,
                                              int exportFlags, wxArrayInt* ids)
{
    // Declared ahead of every return, so that its destructor covers them all; the flags themselves
    // are set only once the output file is open.
    ExportFlagsReset exporting(*this);
    // Returns false so that a failing step can report and leave in one statement. The flags are
    // cleared first because a message box handles events while it is open, and other code would
    // otherwise see them set.
    auto problem = [this, &exporting](const wxString& message) {
        exporting.Reset();
        MsgBox(message, _("Printing Problem"), wxOK | wxICON_EXCLAMATION, GetMainFrame(), -1, -1);
        return false;
    };
    if (!m_htmlPrinting)
        return problem(_("No print controller found, unable to continue."));
    if (!doc)
        return false;

    // This creates the file as well as naming it; an empty name means that it could not be
    // created.
    const wxString path = wxFileName::CreateTempFileName(GetAppTitle());
    if (path.empty())
        return false;
    wxFFile file(path, wxT("wb"));
    if (!file.IsOpened())
        return false;

    exporting.Set(exportFlags);
    AddTemporaryFile(path);
    pmProject* project = doc->GetProject();
    const wxString projectName = project ? project->GetProjectName() : wxString();
    // The streams only borrow the file. They must be gone before it is closed below, so the result
    // is carried out of their scope in this variable.
    bool written;
    {
        wxFFileOutputStream out(file);
        // wxConvAuto writes UTF-8, which has to agree with the charset named in the header below.
        wxTextOutputStream stream(out, wxEOL_NATIVE, wxConvAuto());
        if (wholeSubtree)
        {
            // A subtree gets one header of its own, titled after the project, because many
            // documents follow in the same page; a single document supplies its own.
            stream << wxT("<HTML><HEAD>\n");
            stream << wxT("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=")
                   << wxT("utf-8") << wxT("\">\n");
            stream << wxT("<TITLE>") << pmEscapeHTMLText(projectName) << wxT("</TITLE></HEAD>\n");
            stream << wxT("<BODY>\n");
            stream << wxT("<FONT FACE=\"Arial, Lucida Sans, Helvetica\">\n");
        }
        else
            doc->GenerateHTMLHeader(stream);
        if (project)
            project->SetCurrentHTMLFilename(path);
        if (!DoPrintOrPreviewDocument(doc, stream, wholeSubtree, ids))
            return problem(_("Sorry, could not print or preview this document."));
        doc->GenerateHTMLFooter(stream);
        stream.Flush();
        // Read after the flush, so that a failure to write out the last buffered text counts too.
        written = out.IsOk();
    }
    // A full disk must not print a shortened document as if it were whole.
    if (!file.Close() || !written)
        return problem(_("Sorry, could not print or preview this document."));

    // The toolkit replaces the two marks on each page, so page 2 of 5 ends in "(2/5)". The header
    // is HTML, hence the escaped name.
    m_htmlPrinting->SetHeader(pmEscapeHTMLText(projectName) + wxT(" (@PAGENUM@/@PAGESCNT@)<hr>"),
                              wxPAGE_ALL);
    bool ok = true;
    if (print)
    {
        if (!m_htmlPrinting->PrintFile(path))
            ok = problem(_("Sorry, printing failed."));
    }
    else if (!m_htmlPrinting->PreviewFile(path))
        ok = problem(_("Sorry, preview failed."));
    else
        MakePreviewReadable();
    return ok;
}

bool pmProjectManager::DoPrintOrPreviewDocument(pmDocument* doc, wxTextOutputStream& stream,
                                                bool recurse, wxArrayInt* ids)
{
    if (!doc)
        return false;
    // The project's root node writes no body, and with a list of ids neither does a document
    // missing from it. Both still pass on to their children below, so with the ids 3 and 7 a
    // listed child is printed even under an unlisted parent.
    if (!pmCheckedCast<pmProjectRootNode>(doc) &&
        (!ids || ids->Index(int(doc->GetId())) != wxNOT_FOUND))
    {
        doc->GenerateHTMLBody(stream, true);
        stream << wxT("<P>");
    }
    if (!recurse)
        return true;
    // Parents come before their children and siblings keep their order. A failure further down
    // ends the whole walk.
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
    {
        if (!DoPrintOrPreviewDocument(child, stream, recurse,
                                      ids))
            return false;
    }
    return true;
}

bool pmProjectManager::Print()
{
    qsBusyCursor busy;
    if (!CanPrint())
        return false;
    return PrintOrPreviewDocument(SelectedForCommand(), true, true, 1, nullptr);
}

bool pmProjectManager::CanPrint() const
{
    pmDocument* doc = SelectedForCommand();
    if (!doc)
        return false;
    // The project's root node has no body of its own to print, so without children the output
    // would have no content.
    if (pmCheckedCast<pmProjectRootNode>(doc))
        return !doc->GetChildren().IsEmpty();
    return !pmCheckedCast<pmRootDocument>(doc);
}

bool pmProjectManager::PrintPreview()
{
    // Clears out the files of earlier runs; it has to come before the new file is created and
    // registered.
    DeleteTemporaryFiles();
    qsBusyCursor busy;
    if (!CanPrint())
        return false;
    return PrintOrPreviewDocument(SelectedForCommand(), false, true, 1, nullptr);
}

bool pmProjectManager::PageSetup()
{
    if (!m_htmlPrinting)
    {
        MsgBox(_("No print controller found, unable to continue."), _("Page Setup"),
               wxOK | wxICON_EXCLAMATION, GetMainFrame(), -1, -1);
        return false;
    }
    // The dialog reports no result here, so true means that it was shown, not that the user
    // confirmed it.
    m_htmlPrinting->PageSetup();
    return true;
}

wxString pmProjectManager::AskFolder(const wxString& title, const wxString& start)
{
    // A prompter put in the default's place (a test's, a batch run's) answers
    // this question like every other one; only the default shows the dialog.
    qsPrompter* installed = qsSetPrompter(nullptr);
    // Setting a prompter hands back the previous one, which is how it is read here. It must go
    // back at once, before anything can ask a question.
    qsSetPrompter(installed);
    if (!installed && wxTheApp && wxTheApp->IsGUI() && wxTheApp->GetTopWindow())
    {
        wxDirDialog dialog(wxTheApp->GetTopWindow(), title, start);
        // A cancelled dialog gives an empty string, so callers must take that as no folder chosen.
        return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
    }
    return qsAskFileName(title, start, wxEmptyString, true, nullptr);
}
