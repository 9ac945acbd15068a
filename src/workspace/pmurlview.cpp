/*
 * Shows a link note in two text fields and moves their contents to and from the document. The view
 * creates the panel, Activate loads the note and fills the fields, and Deactivate saves a modified
 * note. Typing in either field marks the note modified, while filling the fields from the document
 * raises no change events. The view's m_active flag guards the way back: field contents are copied
 * to the document only after a successful fill and before the view is deactivated or its windows
 * are destroyed. The Go button and the Enter key open the address as it stands in the field.
 */
#include "workspace/pmurlview.h"
#include "utils/checkedcast.h"
#include "framework/pmprojman.h"
#include "utils/launcher.h"
#include "workspace/pmcontain.h"
#include "workspace/pmtextnoteview.h"
#include "workspace/pmurl.h"

#include <wx/bmpbuttn.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "workspace/art/browser_newwindow.xpm"

wxIMPLEMENT_DYNAMIC_CLASS(pmURLView, pmView);

namespace
{
// The event tables below match on these ids, so a control created with another id would lose its
// handler.
const int kDescriptionId = 602;
const int kAddressId = 660;
const int kGoId = 661;

void MarkNoteModified(wxWindow* field)
{
    // A field that belongs to no document is ignored.
    if (pmDocument* doc = pmGetContainerDocument(field))
        doc->SetModified(true);
}
} // namespace

// Only changes of the text mark the note; moving the caret or selecting
// does not.
wxBEGIN_EVENT_TABLE(pmURLTextCtrl, wxTextCtrl)
    EVT_TEXT(wxID_ANY, pmURLTextCtrl::OnTextUpdated)
wxEND_EVENT_TABLE()

pmURLTextCtrl::pmURLTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value,
                             const wxPoint& pos, const wxSize& size, long style)
    : wxTextCtrl(parent, id, value, pos, size, style | wxTE_RICH, wxDefaultValidator, wxT("text"))
{
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
}

void pmURLTextCtrl::OnTextUpdated(wxCommandEvent& event)
{
    // The table accepts every id, so this check keeps text events that come from another window
    // from marking the note.
    if (event.GetEventObject() == this)
        MarkNoteModified(this);
    // Skipping lets the event go on to further handlers after the note is marked.
    event.Skip();
}

wxBEGIN_EVENT_TABLE(pmURLDescriptionTextCtrl, wxTextCtrl)
    EVT_TEXT(kDescriptionId, pmURLDescriptionTextCtrl::OnTextUpdated)
wxEND_EVENT_TABLE()

pmURLDescriptionTextCtrl::pmURLDescriptionTextCtrl(wxWindow* parent, wxWindowID id,
                                                   const wxString& value, const wxPoint& pos,
                                                   const wxSize& size, long style)
    : wxTextCtrl(parent, id, value, pos, size, style | wxTE_RICH, wxDefaultValidator, wxT("text"))
{
    // Without a project manager the control keeps its default font.
    if (pmProjectManager* manager = pmGetProjectManager())
        SetFont(manager->GetStandardFont(1));
}

void pmURLDescriptionTextCtrl::OnTextUpdated(wxCommandEvent& event)
{
    MarkNoteModified(this);
    event.Skip();
}

// ---------------------------------------------------------------------------
// pmURLPanel

pmURLPanel::pmURLPanel(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxPoint(0, 0), wxDefaultSize, wxTAB_TRAVERSAL | wxCLIP_CHILDREN,
              wxT("panel")),
      m_view(nullptr),
      m_urlLabel(nullptr),
      m_urlCtrl(nullptr),
      m_goButton(nullptr),
      m_descriptionLabel(nullptr),
      m_descriptionCtrl(nullptr)
{
}

// Makes the controls, which the constructor leaves null. Until this has run, both transfer methods
// return false.
bool pmURLPanel::CreateWindows()
{
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    m_urlLabel = new wxStaticText(this, wxID_STATIC, _("Web address:"));
    // The Enter style is required for the view's EVT_TEXT_ENTER entry to fire. The odd starting
    // position does not matter, since the sizer places the control.
    m_urlCtrl = new pmURLTextCtrl(this, kAddressId, wxEmptyString, wxPoint(-10, -10),
                                  wxDefaultSize, wxTE_PROCESS_ENTER);
    m_urlCtrl->SetHelpText(_("Enter your URL here."));
    m_goButton = new wxBitmapButton(this, kGoId, wxBitmap(browser_newwindow_xpm));
    m_goButton->SetHelpText(_("Click to show this address in your default web browser."));
    m_descriptionLabel = new wxStaticText(this, wxID_STATIC, _("Description:"));
    m_descriptionCtrl = new pmURLDescriptionTextCtrl(this, kDescriptionId, wxEmptyString,
                                                     wxPoint(-10, -10), wxSize(0, 0),
                                                     wxTE_MULTILINE);
    m_descriptionCtrl->SetHelpText(_("Type a description of the URL here."));

    // Just the address is bold. The font is changed on a copy and set back, because altering the
    // copy alone does not affect the control.
    wxFont bold = m_urlCtrl->GetFont();
    if (bold.IsOk())
    {
        bold.SetWeight(wxFONTWEIGHT_BOLD);
        m_urlCtrl->SetFont(bold);
    }
    // The tooltips are taken from the help texts, so those have to be set before this loop.
    for (wxWindow* w : {static_cast<wxWindow*>(m_urlCtrl), static_cast<wxWindow*>(m_goButton),
                        static_cast<wxWindow*>(m_descriptionCtrl)})
        w->SetToolTip(w->GetHelpText());

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    SetAutoLayout(true);
    sizer->Add(m_urlLabel, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(row, 0, wxEXPAND, 5);
    // The address takes the spare width of the row while the button keeps its own size. Below, the
    // description takes the spare height of the panel.
    row->Add(m_urlCtrl, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    row->Add(m_goButton, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    sizer->Add(m_descriptionLabel, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    sizer->Add(m_descriptionCtrl, 1, wxEXPAND | wxALL, 5);
    return true;
}

bool pmURLPanel::TransferDataToDocument(pmDocument* document)
{
    pmURLDocument* doc = pmCheckedCast<pmURLDocument>(document);
    if (!doc || !m_urlCtrl || !m_descriptionCtrl)
        return false;
    doc->SetText(m_descriptionCtrl->GetValue());
    doc->SetURL(m_urlCtrl->GetValue());
    // The description now comes from the field, so the document counts as loaded; SerializeContent
    // would refuse it otherwise.
    doc->SetLoaded(true);
    return true;
}

bool pmURLPanel::TransferDataToView(pmDocument* document)
{
    pmURLDocument* doc = pmCheckedCast<pmURLDocument>(document);
    if (!doc || !m_urlCtrl || !m_descriptionCtrl)
        return false;
    // Filling the fields is not an edit: no change events.
    if (doc->IsLoaded())
        m_descriptionCtrl->ChangeValue(doc->GetText());
    m_descriptionCtrl->SetInsertionPoint(0);
    m_urlCtrl->ChangeValue(doc->GetURL());
    m_urlCtrl->SetInsertionPoint(0);
    return true;
}

// ---------------------------------------------------------------------------
// pmURLView

wxBEGIN_EVENT_TABLE(pmURLView, pmView)
    EVT_BUTTON(kGoId, pmURLView::OnGo)
    EVT_TEXT_ENTER(kAddressId, pmURLView::OnGo)
    EVT_UPDATE_UI(kGoId, pmURLView::OnUpdateGo)
wxEND_EVENT_TABLE()

pmURLView::pmURLView() : pmView(wxT("Notes")), m_panel(nullptr), m_active(false) {}

// The panel is a child of the container window and its controls are made in a second step, after
// construction. Both the window and the panel are then told which view they serve.
bool pmURLView::CreateWindows(pmContainerWindow* container)
{
    pmViewContainerWindow* window = new pmViewContainerWindow(
        container, wxID_ANY, wxPoint(0, 0), wxDefaultSize, wxTAB_TRAVERSAL | wxCLIP_CHILDREN);
    m_window = window;
    m_panel = new pmURLPanel(window, wxID_ANY);
    m_panel->CreateWindows();
    window->SetContainerClientWindow(m_panel);
    window->SetView(this);
    m_panel->SetView(this);
    return true;
}

bool pmURLView::DestroyWindows(pmContainerWindow*)
{
    // Destroying the window also destroys the panel, its child, so both pointers are cleared and
    // the panel is not deleted separately.
    if (m_window)
        m_window->Destroy();
    m_window = nullptr;
    m_panel = nullptr;
    m_active = false;
    return true;
}

bool pmURLView::Activate()
{
    pmURLDocument* doc = pmCheckedCast<pmURLDocument>(GetDocument());
    pmViewContainerWindow* window = pmCheckedCast<pmViewContainerWindow>(m_window);
    if (!doc || !window || !m_panel)
        return false;
    window->ShowHeader(doc->GetEffectiveName());
    // A note whose last save failed still holds the only copy of its text.
    if (!doc->IsModified())
    {
        doc->Load();
        // A freshly read note has no edits, so the flag is cleared whatever loading did to it.
        doc->SetModified(false);
    }
    // Runs after loading, so that the fields get the current description, and sets m_active.
    TransferDataToView(doc);
    window->Show();
    m_panel->GetDescriptionTextCtrl()->SetFocus();
    m_panel->DoPanelLayout();
    window->DoLayout();
    return true;
}

bool pmURLView::Deactivate(bool hide)
{
    pmDocument* doc = GetDocument();
    // The modified flag is cleared only when the save succeeds. After a failure it stays set, and
    // the next Activate then skips loading and keeps the text in memory.
    if (doc && doc->IsModified() && doc->Save())
        doc->SetModified(false);
    // Cleared after the save, because from here on TransferDataToDocument no longer copies the
    // fields.
    m_active = false;
    if (hide && m_window)
        m_window->Hide();
    return true;
}

bool pmURLView::TransferDataToDocument(pmDocument* doc)
{
    // An inactive view has nothing to hand over. That counts as success, and the document keeps
    // its own values instead of receiving stale field contents.
    if (!m_panel || !m_active)
        return true;
    return m_panel->TransferDataToDocument(doc);
}

bool pmURLView::TransferDataToView(pmDocument* doc)
{
    if (!m_panel)
        return false;
    // A failed fill leaves the view inactive, so fields that do not hold the note are never copied
    // into it.
    m_active = m_panel->TransferDataToView(doc);
    return m_active;
}

bool pmURLView::SetFocus()
{
    if (m_panel && m_panel->GetURLTextCtrl())
        m_panel->GetURLTextCtrl()->SetFocus();
    return true;
}

void pmURLView::RefreshAppearance()
{
    pmView::RefreshAppearance();
    pmProjectManager* manager = pmGetProjectManager();
    // Only the description follows the manager's standard font; the address keeps the bold one set
    // when the panel was made.
    if (manager && m_panel && m_panel->GetDescriptionTextCtrl())
        m_panel->GetDescriptionTextCtrl()->SetFont(manager->GetStandardFont(1));
}

// Uses the text in the field rather than the document's address, so an address just typed can be
// opened before the note is saved.
void pmURLView::OnGo(wxCommandEvent&)
{
    if (!m_panel || !m_panel->GetURLTextCtrl())
        return;
    const wxString text = m_panel->GetURLTextCtrl()->GetValue();
    if (text.empty())
        return;
    // The browser gets the address alone, as one argument; schemes that run
    // code in the browser are refused.
    const wxString address = pmURLDocument::BrowserAddress(text);
    // A refused address ends here without a message; the message below is for a launcher that
    // could not open an accepted one.
    if (address.empty() || qsGetLauncher().OpenURL(address))
        return;
    if (pmProjectManager* manager = pmGetProjectManager())
        manager->MsgBox(wxString::Format(_("Sorry, no web browser could be started for %s.\n"
                                           "Install a browser and the xdg-open command "
                                           "(xdg-utils), then try again."),
                                         address),
                        _("Go"), wxOK | wxICON_EXCLAMATION, m_panel, -1, -1);
}

void pmURLView::OnUpdateGo(wxUpdateUIEvent& event)
{
    // The button follows the field's content and is disabled while that is empty, the same case in
    // which OnGo does nothing.
    event.Enable(m_panel && m_panel->GetURLTextCtrl() &&
                 !m_panel->GetURLTextCtrl()->GetValue().empty());
}
