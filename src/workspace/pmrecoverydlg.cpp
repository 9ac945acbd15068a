/*
 * Shows one recovery copy in a modal dialog and ends it with the id of the button pressed. Intro
 * writes the opening sentences for both the dialog and MakeMessage, which gives the same offer as
 * plain text. The constructor builds the window, and its buttons all lead to OnAnswer, so the
 * answer comes back as the result of ShowModal. Nothing here restores or deletes a copy; acting on
 * the answer is left to whoever shows the dialog.
 */
#include "workspace/pmrecoverydlg.h"

#include "framework/pmrecovery.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

// One handler serves all three buttons because their ids are themselves the answers.
wxBEGIN_EVENT_TABLE(pmRecoveryDialog, wxDialog)
    EVT_BUTTON(wxID_YES, pmRecoveryDialog::OnAnswer)
    EVT_BUTTON(wxID_NO, pmRecoveryDialog::OnAnswer)
    EVT_BUTTON(wxID_CANCEL, pmRecoveryDialog::OnAnswer)
wxEND_EVENT_TABLE()

namespace
{
// An invalid wxDateTime must not be formatted, so a copy without a valid time gets words in place
// of a date.
wxString WhenWritten(const pmRecoveryCopy& copy)
{
    return copy.data.written.IsValid() ? copy.data.written.Format(wxT("%Y-%m-%d %H:%M:%S"))
                                       : wxString(_("an unknown time"));
}

// The opening lines: what was not saved, and which copy this is.
wxString Intro(const wxString& project, const pmRecoveryCopy& copy, size_t number, size_t count,
               bool canBringBack)
{
    const wxString when = WhenWritten(copy);
    // A lone copy is not numbered, so number plays no part here.
    if (count <= 1)
        return wxString::Format(_("Changes to the project %s were not saved when it was last open.\n"
                                  "They were kept at %s and can be brought back:"),
                                project, when);
    const wxString first = wxString::Format(
        _("Changes to the project %s were not saved in %zu runs, each kept in a recovery copy of "
          "its own."),
        project, count);
    // number is printed as it comes and so counts from 1: the second of three copies reads "Copy 2
    // of 3".
    if (!canBringBack)
        return first + wxT("\n") +
               wxString::Format(_("Copy %zu of %zu (newest first) was kept at %s. Another copy is "
                                  "being brought back, so this one can only be kept or discarded:"),
                                number, count, when);
    return first + wxT("\n") +
           wxString::Format(_("Copy %zu of %zu (newest first) was kept at %s and can be brought "
                              "back:"),
                            number, count, when);
}
} // namespace

wxString pmRecoveryDialog::MakeMessage(const wxString& projectFile, const pmRecoveryCopy& copy,
                                       size_t number, size_t count, bool canBringBack)
{
    wxString message = Intro(projectFile, copy, number, count, canBringBack) + wxT("\n") +
                       wxString::Format(_("Recovery copy: %s"), copy.path);
    // An empty description adds no line, so the message does not end in a bare line break.
    const wxString contents = pmDescribeRecovery(copy.data);
    if (!contents.empty())
        message += wxT("\n") + contents;
    return message;
}

pmRecoveryDialog::pmRecoveryDialog(wxWindow* parent, const wxString& projectFile,
                                   const pmRecoveryCopy& copy, size_t number, size_t count,
                                   bool canBringBack)
    : wxDialog(parent, wxID_ANY, _("Bring Back Unsaved Work"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    // Created first though laid out third, because its unwrapped width decides where the other
    // texts wrap. If FromDIP(460) is 460 and the longer path needs 600 pixels, everything wraps at
    // 600; a path of 300 leaves the width at 460.
    wxStaticText* where = new wxStaticText(
        this, wxID_ANY,
        wxString::Format(_("Project: %s\nRecovery copy: %s"), projectFile, copy.path));
    // The sentences take the width the paths need, and no less than a
    // comfortable line.
    const int width = std::max(FromDIP(460), where->GetBestSize().x);

    // The file name alone is enough here, as the full path stands in the text below; MakeMessage
    // passes Intro the path as given.
    wxStaticText* intro = new wxStaticText(
        this, wxID_ANY,
        Intro(wxFileName(projectFile).GetFullName(), copy, number, count, canBringBack));
    intro->Wrap(width);
    top->Add(intro, 0, wxALL | wxEXPAND, 10);

    m_contents = new wxTextCtrl(this, wxID_ANY, pmDescribeRecovery(copy.data), wxDefaultPosition,
                                wxSize(width, FromDIP(110)), wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
    // The only item with a proportion, so it alone takes the extra height when the dialog is
    // enlarged.
    top->Add(m_contents, 1, wxLEFT | wxRIGHT | wxEXPAND, 10);
    top->Add(where, 0, wxALL | wxEXPAND, 10);

    wxStaticText* choices = new wxStaticText(
        this, wxID_ANY,
        canBringBack ? _("Bring Back opens the project with these changes, not saved yet. Discard "
                         "gives them up for good. Later opens the project as it was saved and "
                         "keeps the copy until the project is saved.")
                     : _("Discard gives these changes up for good. Later keeps the copy until the "
                         "project is saved."));
    choices->Wrap(width);
    top->Add(choices, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    // Stays null when there is no Bring Back button, and the default then falls to Later instead
    // of Discard.
    wxButton* first = nullptr;
    if (canBringBack)
    {
        first = new wxButton(this, wxID_YES, _("&Bring Back"));
        buttons->Add(first, 0, wxALL, 5);
    }
    buttons->Add(new wxButton(this, wxID_NO, _("&Discard")), 0, wxALL, 5);
    wxButton* later = new wxButton(this, wxID_CANCEL, _("&Later"));
    buttons->Add(later, 0, wxALL, 5);
    top->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 5);

    // Nothing is given up by pressing Return.
    if (!first)
        first = later;
    first->SetDefault();
    first->SetFocus();
    // Escape and the close box count as Later, so dismissing the dialog keeps the copy.
    SetEscapeId(wxID_CANCEL);
    // Fitting sets the final size, so it must come before the centring.
    SetSizerAndFit(top);
    CentreOnParent();
    // Offered while the program starts, it must not wait unseen behind
    // the main window that appeared just before it.
    CallAfter([this] { Raise(); });
}

void pmRecoveryDialog::OnAnswer(wxCommandEvent& event)
{
    // The id becomes the return value of ShowModal; the dialog therefore has to be shown modally.
    EndModal(event.GetId());
}
