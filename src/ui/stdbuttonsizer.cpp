/*
 * Builds a dialog's button row in two steps: CreateButtons makes the buttons asked for and hands
 * them to AddButton, which sorts them into the base's slots by id, and Realize then places the
 * filled slots. The property sheet dialog uses the same path for its own row.
 */
#include "ui/stdbuttonsizer.h"

#include "ui/uiutils_windows.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/utils.h>

wxIMPLEMENT_CLASS(wxStdDialogButtonSizerEx, wxStdDialogButtonSizer);
wxIMPLEMENT_DYNAMIC_CLASS(wxScrollingPropertySheetDialog, wxPropertySheetDialog);

int wxStdDialogButtonSizerEx::sm_marginSize = 3;

void wxStdDialogButtonSizerEx::Realize()
{
    wxWindow* previous = nullptr;
    // Skips empty slots and chains each button behind the one before it, so the tab order follows
    // the row and not the order of creation.
    auto add = [this, &previous](wxButton* button, int margin) {
        if (!button)
            return;
        Add(button, 0, wxALIGN_CENTRE | wxALL, button->ConvertDialogToPixels(wxSize(margin, 0)).x);
        if (previous)
            button->MoveAfterInTabOrder(previous);
        previous = button;
    };

    add(m_buttonHelp, sm_marginSize);
    add(m_buttonNegative, 2 * sm_marginSize);
    // This stretching space parts the left group from the right one.
    Add(0, 0, 1, wxEXPAND, 0);
    add(m_buttonCancel, sm_marginSize);
    add(m_buttonApply, sm_marginSize);
    add(m_buttonAffirmative, sm_marginSize);

    if (m_buttonAffirmative && m_buttonAffirmative->GetId() == wxID_SAVE)
    {
        m_buttonAffirmative->SetLabel(_("Save"));
        if (m_buttonNegative)
            m_buttonNegative->SetLabel(_("Don't Save"));
    }
}

wxStdDialogButtonSizerEx* wxStdDialogButtonSizerEx::CreateButtons(wxDialog* dialog, int flags)
{
    wxStdDialogButtonSizerEx* row = new wxStdDialogButtonSizerEx;

    static const struct
    {
        int flag;
        int id;
    } kinds[] = {{wxOK, wxID_OK},       {wxCANCEL, wxID_CANCEL}, {wxYES, wxID_YES}, {wxNO, wxID_NO},
                 {wxAPPLY, wxID_APPLY}, {wxCLOSE, wxID_CLOSE},   {wxHELP, wxID_HELP}};
    wxButton* ok = nullptr;
    wxButton* yes = nullptr;
    wxButton* no = nullptr;
    for (const auto& kind : kinds)
    {
        if (!(flags & kind.flag))
            continue;
        // An empty label makes the toolkit use the stock text for the id; Cancel gets its own,
        // without the mnemonic.
        wxString label;
        if (kind.id == wxID_CANCEL)
            label = wxStripMenuCodes(_("&Cancel"), wxStrip_Mnemonics);
        wxButton* button = new wxButton(dialog, kind.id, label, wxDefaultPosition, wxDefaultSize, 0,
                                        wxDefaultValidator, wxT("button"));
        row->AddButton(button);
        if (kind.id == wxID_OK)
            ok = button;
        else if (kind.id == wxID_YES)
            yes = button;
        else if (kind.id == wxID_NO)
            no = button;
    }

    // wxNO_DEFAULT counts only if there is a No button; otherwise OK comes before Yes. With
    // neither, the dialog's default and focus are left alone.
    wxButton* defaultButton = nullptr;
    if ((flags & wxNO_DEFAULT) && no)
        defaultButton = no;
    else
        defaultButton = ok ? ok : yes;
    if (defaultButton)
    {
        defaultButton->SetDefault();
        defaultButton->SetFocus();
    }

    if (flags & wxOK)
        dialog->SetAffirmativeId(wxID_OK);
    else if (flags & wxYES)
        dialog->SetAffirmativeId(wxID_YES);
    else if (flags & wxCLOSE)
        dialog->SetAffirmativeId(wxID_CLOSE);

    // Has to follow the loop, since it places just the buttons added so far.
    row->Realize();
    return row;
}

int wxScrollingPropertySheetDialog::ShowModal()
{
    UIWindowUtilities::PassEscapeToDialog(this);
    return wxPropertySheetDialog::ShowModal();
}

void wxScrollingPropertySheetDialog::CreateButtons(int flags)
{
    wxStdDialogButtonSizerEx* row = wxStdDialogButtonSizerEx::CreateButtons(this, flags);
    GetInnerSizer()->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM,
                         ConvertDialogToPixels(wxSize(1, 0)).x);
}
