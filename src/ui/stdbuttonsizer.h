#ifndef QS_UI_STDBUTTONSIZER_H
#define QS_UI_STDBUTTONSIZER_H

// A row of standard dialog buttons laid out in one order on every platform
// (help and No at the left, Cancel, Apply and the affirmative button at the
// right), and the property sheet dialog whose button row it makes.

#include <wx/propdlg.h>
#include <wx/sizer.h>

class wxDialog;

class wxStdDialogButtonSizerEx : public wxStdDialogButtonSizer
{
public:
    wxStdDialogButtonSizerEx() = default;

    // Hides the base's platform-dependent layout.
    void Realize();

    // A realized row of the buttons named by flags (wxOK, wxCANCEL, wxYES,
    // wxNO, wxAPPLY, wxCLOSE, wxHELP, wxNO_DEFAULT), children of dialog;
    // sets the default button and the dialog's affirmative id. The caller
    // adds the row to a sizer, which then owns it.
    static wxStdDialogButtonSizerEx* CreateButtons(wxDialog* dialog, int flags);

    // Margin around each button, in dialog units.
    static int sm_marginSize;

private:
    wxDECLARE_CLASS(wxStdDialogButtonSizerEx);
};

class wxScrollingPropertySheetDialog : public wxPropertySheetDialog
{
public:
    wxScrollingPropertySheetDialog() = default;

    void CreateButtons(int flags = wxOK | wxCANCEL) override;
    // Escape on any page closes the dialog as Cancel does.
    int ShowModal() override;

private:
    wxDECLARE_DYNAMIC_CLASS(wxScrollingPropertySheetDialog);
};

#endif
