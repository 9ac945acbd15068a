#ifndef QS_APP_ENCODINGSDLG_H
#define QS_APP_ENCODINGSDLG_H

// Edits a help project's three encodings: that of its HTML files, and the
// character set and language of its compiled-help contents and index. The
// values reach the project only when the dialog is confirmed.

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/icon.h>
#include <wx/intl.h>

class heProject;

class heEncodingsDialog : public wxDialog
{
public:
    heEncodingsDialog();
    heEncodingsDialog(heProject* project, wxWindow* parent, wxWindowID id = 3400,
                      const wxString& caption = _("Encodings"),
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 300),
                      long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    bool Create(heProject* project, wxWindow* parent, wxWindowID id = 3400,
                const wxString& caption = _("Encodings"), const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxSize(400, 300),
                long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    void CreateControls();

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // Whether the last transfer from the window changed a project value.
    bool HasChanged() const { return m_changed; }

    static bool ShowToolTips();
    wxBitmap GetBitmapResource(const wxString& name);
    wxIcon GetIconResource(const wxString& name);

    void OnHelpClick(wxCommandEvent& event);
    void OnOkClick(wxCommandEvent& event);

private:
    heProject* m_project;
    int m_htmlEncodingIndex;
    int m_contentsCharsetIndex;
    int m_contentsLanguageIndex;
    // The selections the dialog opened with: an unchanged choice leaves the
    // project's value as it is, even where several names map to one row.
    int m_initialHtmlEncodingIndex;
    int m_initialCharsetIndex;
    int m_initialLanguageIndex;
    bool m_changed;

    wxDECLARE_DYNAMIC_CLASS(heEncodingsDialog);
    wxDECLARE_EVENT_TABLE();
};

#endif
