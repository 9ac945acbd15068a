/*
 * Shows a note's or a text folder's text in an edit control and carries changes back to the
 * document. Activate loads the document if needed and fills the control; TransferDataToDocument
 * copies the text back; Deactivate saves and then empties the control. The flag m_active marks the
 * time in which the control's text belongs to the document, and transfers back do nothing outside
 * it. Text put in by the program uses ChangeValue where it must not count as an edit, because
 * SetValue sends the text event that marks the document modified. The folder view replaces only
 * the steps that depend on the document type.
 */
#include "workspace/pmtextnoteview.h"
#include "framework/pmapppath.h"
#include "utils/checkedcast.h"
#include "framework/pmencoding.h"
#include "framework/pmproject.h"
#include "framework/pmprojman.h"
#include "ui/besttoolbar.h"
#include "utils/prompt.h"
#include "workspace/pmcontain.h"
#include "workspace/pmtextfolder.h"
#include "workspace/pmtextnote.h"

#include <wx/combobox.h>
#include <wx/settings.h>

wxIMPLEMENT_DYNAMIC_CLASS(pmTextNoteView, pmView);
wxIMPLEMENT_DYNAMIC_CLASS(pmTextFolderView, pmTextNoteView);

namespace
{
const int kTextCtrlId = 602;
// These two ids tie the combo boxes made in InitToolBar to the handlers in the view's event table.
const int kPointSizeId = 612;
const int kFacenameId = 613;

} // namespace

pmDocument* pmGetContainerDocument(wxWindow* window)
{
    pmViewContainerWindow* container = pmGetContainerWindow(window);
    pmView* view = container ? container->GetView() : nullptr;
    return view ? view->GetDocument() : nullptr;
}

pmViewContainerWindow* pmGetContainerWindow(wxWindow* window)
{
    // The walk starts at the window itself, so a container passed in is its own answer, and a null
    // window ends the loop at once.
    for (wxWindow* w = window; w; w = w->GetParent())
    {
        if (pmViewContainerWindow* container = pmCheckedCast<pmViewContainerWindow>(w))
            return container;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// pmTextNoteCtrl

wxBEGIN_EVENT_TABLE(pmTextNoteCtrl, wxTextCtrl)
    EVT_MENU(wxID_CUT, pmTextNoteCtrl::OnCut)
    EVT_MENU(wxID_PASTE, pmTextNoteCtrl::OnPaste)
    EVT_TEXT(wxID_ANY, pmTextNoteCtrl::OnTextUpdated)
wxEND_EVENT_TABLE()

pmTextNoteCtrl::pmTextNoteCtrl(wxWindow* parent, wxWindowID id, const wxString& value,
                               const wxPoint& pos, const wxSize& size, long style)
    : wxTextCtrl(parent, id, value, pos, size, style, wxDefaultValidator, wxT("text"))
{
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
}

void pmTextNoteCtrl::MarkModified()
{
    if (pmDocument* doc = pmGetContainerDocument(this))
        doc->SetModified(true);
}

// Only changes of the text mark the note: key presses that move the caret or
// select do not. The text event comes for typing, every kind of paste, drag
// and drop, undo and redo alike.
void pmTextNoteCtrl::OnTextUpdated(wxCommandEvent& event)
{
    // Command events travel up from child windows, so one that began elsewhere is not taken for a
    // change of this text. Skip lets further handlers see the event.
    if (event.GetEventObject() == this)
        MarkModified();
    event.Skip();
}

void pmTextNoteCtrl::OnCut(wxCommandEvent&)
{
    // Outside a view container there is no document to mark, so the command does nothing there.
    if (pmGetContainerWindow(this) && CanCut())
    {
        Cut();
        MarkModified();
    }
}

void pmTextNoteCtrl::OnPaste(wxCommandEvent&)
{
    if (pmGetContainerWindow(this) && CanPaste())
    {
        Paste();
        MarkModified();
    }
}

// ---------------------------------------------------------------------------
// pmTextNoteView

wxBEGIN_EVENT_TABLE(pmTextNoteView, pmView)
    EVT_COMBOBOX(kPointSizeId, pmTextNoteView::OnPointSize)
    EVT_COMBOBOX(kFacenameId, pmTextNoteView::OnFacename)
wxEND_EVENT_TABLE()

pmTextNoteView::pmTextNoteView()
    : pmView(wxT("Notes")),
      m_textCtrl(nullptr),
      m_pointSizeCtrl(nullptr),
      m_facenameCtrl(nullptr),
      m_active(false)
{
    // The face names are gathered once here and kept, ready for InitToolBar to fill its list from.
    pmFontEnumerator fonts;
    fonts.EnumerateFacenames();
    for (wxStringList::compatibility_iterator node = fonts.GetFacenames().GetFirst(); node;
         node = node->GetNext())
        m_facenames.Add(node->GetData());
}

bool pmTextNoteView::CreateWindows(pmContainerWindow* container)
{
    // The panel starts hidden, tiny and out of sight; Activate shows it once there is a document
    // to display.
    pmViewContainerWindow* panel = new pmViewContainerWindow(
        container, wxID_ANY, wxPoint(-10, -10), wxSize(6, 6), wxCLIP_CHILDREN | wxNO_BORDER);
    m_window = panel;
    panel->Hide();
    panel->SetView(this);
    m_textCtrl = new pmTextNoteCtrl(panel, kTextCtrlId, wxEmptyString, wxDefaultPosition,
                                    wxSize(100, 100), wxTE_MULTILINE | wxTE_RICH2);
    m_textCtrl->SetHelpText(_("Type text into this control."));
    panel->SetContainerClientWindow(m_textCtrl);
    return true;
}

bool pmTextNoteView::DestroyWindows(pmContainerWindow*)
{
    if (m_toolbar)
        m_toolbar->Destroy();
    if (m_window)
        m_window->Destroy();
    // The text control is a child of the panel and the combo boxes are children of the toolbar, so
    // they go with their parents. All the pointers are cleared, since later calls test them for
    // null.
    m_toolbar = nullptr;
    m_window = nullptr;
    m_textCtrl = nullptr;
    m_pointSizeCtrl = nullptr;
    m_facenameCtrl = nullptr;
    m_active = false;
    return true;
}

void pmTextNoteView::ApplyStandardFont()
{
    pmProjectManager* manager = pmGetProjectManager();
    if (m_textCtrl && manager)
        m_textCtrl->SetFont(manager->GetStandardFont(1));
}

bool pmTextNoteView::Activate()
{
    pmDocument* doc = GetDocument();
    pmViewContainerWindow* panel = pmCheckedCast<pmViewContainerWindow>(m_window);
    if (!doc || !panel || !m_textCtrl)
        return false;
    panel->Show();
    panel->ShowHeader(doc->GetEffectiveName());
    ApplyStandardFont();
    // A document already in memory may hold unsaved changes, so its modified flag is left alone.
    // The other branch loads here because the folder view's TransferDataToView does not load by
    // itself.
    if (doc->IsLoaded())
        TransferDataToView(doc);
    else
    {
        doc->Load();
        TransferDataToView(doc);
        // Comes last, so that nothing done while loading and filling the control leaves a freshly
        // read document marked as changed.
        doc->SetModified(false);
    }
    m_textCtrl->Refresh();
    return true;
}

bool pmTextNoteView::Deactivate(bool hide)
{
    pmDocument* doc = GetDocument();
    // Folders keep no caret position.
    pmTextNoteDocument* note = pmCheckedCast<pmTextNoteDocument>(doc);
    // The caret is read before the control is emptied below, which would move it to 0.
    if (note && m_textCtrl)
        note->SetInsertionPoint(m_textCtrl->GetInsertionPoint());
    // A save that failed (or was let go with "continue anyway") leaves the
    // text in the note and the note modified: nothing typed is dropped.
    if (doc && doc->IsModified() && doc->Save())
        doc->SetModified(false);
    // Cleared after the save, which may still need the control's text, and before the control is
    // emptied, so that no later transfer copies the empty text into the document.
    m_active = false;
    if (m_textCtrl)
        m_textCtrl->ChangeValue(wxEmptyString);
    if (hide && m_window)
        m_window->Hide();
    return true;
}

bool pmTextNoteView::SetDocumentText(pmDocument* doc, const wxString& text)
{
    pmTextNoteDocument* note = pmCheckedCast<pmTextNoteDocument>(doc);
    if (!note)
        return false;
    note->SetText(text);
    return true;
}

bool pmTextNoteView::TransferDataToDocument(pmDocument* doc)
{
    // Having nothing to transfer counts as success, so callers need not ask first whether the view
    // is showing.
    if (!doc || !m_textCtrl || !m_active)
        return true;
    // The document's memory now holds the current text. Setting the loaded flag stops a later Load
    // from replacing it with the file's content.
    if (SetDocumentText(doc, m_textCtrl->GetValue()))
        doc->SetLoaded(true);
    return true;
}

bool pmTextNoteView::TransferDataToView(pmDocument* document)
{
    pmTextNoteDocument* doc = pmCheckedCast<pmTextNoteDocument>(document);
    if (!doc || !m_textCtrl)
        return false;
    if (!doc->IsLoaded())
        doc->Load();
    // Text first, then caret: a position is only meaningful within the text it was taken from.
    // Only after both does the control count as holding the document's text.
    m_textCtrl->ChangeValue(doc->GetText());
    m_textCtrl->SetInsertionPoint(doc->GetInsertionPoint());
    m_active = true;
    return true;
}

bool pmTextNoteView::SetFocus()
{
    if (m_textCtrl)
        m_textCtrl->SetFocus();
    return true;
}

void pmTextNoteView::RefreshAppearance()
{
    pmView::RefreshAppearance();
    ApplyStandardFont();
}

bool pmTextNoteView::Import(wxWindow* parent)
{
    wxString path = qsAskFileName(_("Import text file"), wxEmptyString,
                                  _("Text files (*.txt)|*.txt|All files (*.*)|*.*"), false, parent);
    // An empty path means the file dialog was cancelled.
    if (path.empty() || !wxFileExists(path) || !m_textCtrl || !GetDocument())
        return false;
    // Read the way note files are read (UTF-8, else the fallback encodings),
    // so the import does not depend on the process's locale.
    wxString text;
    if (!pmReadText(path, text, wxEmptyString, 1))
        return false;
    GetDocument()->SetModified(true);
    // Replaces the whole text in the control. It reaches the document with the next transfer, like
    // typed text.
    m_textCtrl->SetValue(text);
    return true;
}

void pmTextNoteView::InitToolBar(wxBestToolBar* toolbar)
{
    if (!toolbar)
        return;
    wxArrayString sizes;
    for (int size = 5; size <= 30; size++)
        sizes.Add(wxString::Format(wxT("%d"), size));
    m_pointSizeCtrl = new wxComboBox(toolbar, kPointSizeId, wxEmptyString, wxPoint(1, 1),
                                     wxSize(40, 100), sizes, wxCB_READONLY);
    // The list starts at 5, so index 9 is size 14. A change to the range above moves this default
    // too.
    m_pointSizeCtrl->SetSelection(9);
    m_facenameCtrl = new wxComboBox(toolbar, kFacenameId, wxEmptyString, wxPoint(44, 1),
                                    wxSize(170, 100), wxArrayString(), wxCB_READONLY | wxCB_SORT);
    m_facenameCtrl->Hide();
    m_facenameCtrl->Append(m_facenames);
    m_facenameCtrl->Show();
    // An empty list has no index 0 to select. With wxCB_SORT that index is the first name in sort
    // order, not the first one found.
    if (!m_facenames.empty())
        m_facenameCtrl->SetSelection(0);
}

void pmTextNoteView::OnPointSize(wxCommandEvent& event)
{
    long size = 0;
    // An empty choice or one that is not a number leaves both the control and the document
    // untouched.
    if (event.GetString().empty() || !event.GetString().ToLong(&size) || !m_textCtrl)
        return;
    // GetFont gives a copy, so the changed font has to be set again to take effect.
    wxFont font = m_textCtrl->GetFont();
    font.SetPointSize(int(size));
    m_textCtrl->SetFont(font);
    m_textCtrl->Refresh();
    pmDocument* doc = GetDocument();
    // Notes and text folders share no setter for the size, so each type is tried; the shared
    // marking follows below.
    if (pmTextNoteDocument* note = pmCheckedCast<pmTextNoteDocument>(doc))
        note->SetPointSize(int(size));
    else if (pmTextFolderDocument* folder = pmCheckedCast<pmTextFolderDocument>(doc))
        folder->SetPointSize(int(size));
    if (doc)
    {
        doc->SetModified(true);
        // The font is stored with the project's data and not in the text file, so the project has
        // to be saved as well.
        if (doc->GetProject())
            doc->GetProject()->SetModified(true);
    }
}

void pmTextNoteView::OnFacename(wxCommandEvent& event)
{
    if (event.GetString().empty() || !m_textCtrl)
        return;
    wxFont font = m_textCtrl->GetFont();
    font.SetFaceName(event.GetString());
    m_textCtrl->SetFont(font);
    m_textCtrl->Refresh();
    pmDocument* doc = GetDocument();
    // Works as in OnPointSize: at most one of the two casts succeeds, and then document and
    // project are both marked.
    if (pmTextNoteDocument* note = pmCheckedCast<pmTextNoteDocument>(doc))
        note->SetFacename(event.GetString());
    else if (pmTextFolderDocument* folder = pmCheckedCast<pmTextFolderDocument>(doc))
        folder->SetFacename(event.GetString());
    if (doc)
    {
        doc->SetModified(true);
        if (doc->GetProject())
            doc->GetProject()->SetModified(true);
    }
}

wxWindow* pmTextNoteView::GetFocusTextCtrl() const
{
    pmViewContainerWindow* panel = pmCheckedCast<pmViewContainerWindow>(m_window);
    // An edit field in the header wins only while it has the focus, so that edit commands go to
    // the title being typed.
    wxWindow* header = panel ? panel->GetFocusedHeaderEdit() : nullptr;
    return header ? header : m_textCtrl;
}

// ---------------------------------------------------------------------------
// pmTextFolderView

pmTextFolderView::pmTextFolderView() {}

bool pmTextFolderView::SetDocumentText(pmDocument* doc, const wxString& text)
{
    // A document of another type gives false, and TransferDataToDocument then leaves its loaded
    // flag alone.
    pmTextFolderDocument* folder = pmCheckedCast<pmTextFolderDocument>(doc);
    if (!folder)
        return false;
    folder->SetText(text);
    return true;
}

bool pmTextFolderView::TransferDataToView(pmDocument* document)
{
    pmTextFolderDocument* doc = pmCheckedCast<pmTextFolderDocument>(document);
    if (!doc || !m_textCtrl)
        return false;
    // Shows what is in memory; Activate has loaded the folder before this is called. The caret
    // goes to the start because folders store no position.
    m_textCtrl->ChangeValue(doc->GetText());
    m_textCtrl->SetInsertionPoint(0);
    m_active = true;
    return true;
}
