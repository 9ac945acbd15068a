/*
 * Shows an HTML note under a title header and makes new notes from clipboard text. Activation
 * loads the note when it is not in memory and hands its text, with the folder for relative
 * references, to the same kind of HTML window that folder pages use. Nothing typed on the page
 * flows back, so the transfer to the document only sets a flag.
 */
#include "workspace/pmhtmlview.h"
#include "framework/pmapppath.h"
#include "utils/checkedcast.h"
#include "workspace/pmcontain.h"
#include "workspace/pmhtmldoc.h"
#include "workspace/pmhtmlfolder.h"
#include "workspace/pmtextnote.h"

#include <wx/filename.h>

wxIMPLEMENT_DYNAMIC_CLASS(pmHTMLView, pmView);
wxIMPLEMENT_CLASS(pmHTMLTemplate, pmDocumentTemplate);

pmHTMLView::pmHTMLView() : pmView(wxT("HTML View")), m_htmlWindow(nullptr) {}

bool pmHTMLView::CreateWindows(pmContainerWindow* container)
{
    pmViewContainerWindow* panel = new pmViewContainerWindow(
        container, wxID_ANY, wxDefaultPosition, wxSize(200, 100), wxNO_BORDER | wxCLIP_CHILDREN);
    m_window = panel;
    panel->SetView(this);
    m_htmlWindow = new pmHTMLFolderHTMLWindow(panel, wxID_ANY, wxDefaultPosition,
                                              wxSize(200, 100), pmGetControlBorderStyle());
    m_htmlWindow->SetName(wxT("htmlWindow"));
    panel->SetContainerClientWindow(m_htmlWindow);
    return true;
}

bool pmHTMLView::DestroyWindows(pmContainerWindow*)
{
    if (m_window)
        m_window->Destroy();
    m_window = nullptr;
    m_htmlWindow = nullptr;
    return true;
}

// Needs an HTML note and the panel made by CreateWindows; without either it returns false and
// shows nothing.
bool pmHTMLView::Activate()
{
    pmHTMLDocument* doc = pmCheckedCast<pmHTMLDocument>(GetDocument());
    pmViewContainerWindow* panel = pmCheckedCast<pmViewContainerWindow>(m_window);
    if (!doc || !panel)
        return false;
    panel->Show();
    panel->ShowHeader(doc->GetEffectiveName());
    if (doc->IsLoaded())
        TransferDataToView(doc);
    else
    {
        doc->Load();
        TransferDataToView(doc);
        // Reading a note is not a change, so Deactivate has nothing to save after a mere look.
        doc->SetModified(false);
    }
    if (m_htmlWindow)
        m_htmlWindow->Show();
    return true;
}

// The modified flag is cleared only when Save succeeds, so after a failure the next deactivation
// tries again.
bool pmHTMLView::Deactivate(bool hide)
{
    pmDocument* doc = GetDocument();
    if (doc && doc->IsModified() && doc->IsLoaded() && doc->Save())
        doc->SetModified(false);
    if (hide && m_window)
        m_window->Hide();
    return true;
}

// Relative references resolve against the note's folder, given to the HTML
// window alone: the process's working folder is never changed.
bool pmHTMLView::TransferDataToView(pmDocument* document)
{
    pmHTMLDocument* doc = pmCheckedCast<pmHTMLDocument>(document);
    if (!doc || !m_htmlWindow)
        return false;
    // Stays empty when the note has no folder or it is gone, and SetPageIn then clears the
    // previous page's base.
    wxString folder;
    if (!doc->GetCwd().empty() && wxDirExists(doc->GetCwd()))
        folder = doc->GetCwd();
    m_htmlWindow->SetPageIn(doc->GetText(), folder);
    return true;
}

bool pmHTMLView::TransferDataToDocument(pmDocument* doc)
{
    if (doc)
        doc->SetLoaded(true);
    return true;
}

bool pmHTMLView::SetFocus()
{
    if (m_htmlWindow)
        m_htmlWindow->SetFocus();
    return true;
}

wxWindow* pmHTMLView::GetFocusTextCtrl() const
{
    pmViewContainerWindow* panel = pmCheckedCast<pmViewContainerWindow>(m_window);
    return panel ? panel->GetFocusedHeaderEdit() : nullptr;
}

// ---------------------------------------------------------------------------
// pmHTMLTemplate

pmHTMLTemplate::pmHTMLTemplate(wxClassInfo* documentClass, wxClassInfo* viewClass,
                               const wxString& displayName, const wxString& typeName,
                               const wxString& defaultExtension, bool visible)
    : pmDocumentTemplate(documentClass, viewClass, displayName, typeName, defaultExtension,
                         visible)
{
}

bool pmHTMLTemplate::CanPasteNewFromClipboard()
{
    return pmClipboardOffersText();
}

// The clipboard text becomes the note's HTML unchanged. SetText also marks the note loaded, so the
// first activation shows this text and does not call Load. Returns null when no text can be read.
pmDocument* pmHTMLTemplate::PasteNewFromClipboard()
{
    wxString text;
    if (!pmReadClipboardText(text))
        return nullptr;
    pmHTMLDocument* doc = new pmHTMLDocument(pmTextNoteTemplate::TitleFromText(text));
    doc->SetText(text);
    return doc;
}
