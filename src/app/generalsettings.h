#ifndef QS_APP_GENERALSETTINGS_H
#define QS_APP_GENERALSETTINGS_H

// The "General" page of the settings dialog: start-up and window options,
// the default image format, search options, the page editor's font and the
// preview text size, bound straight to the application's settings record.

#include <wx/arrstr.h>
#include <wx/panel.h>

class heGeneralSettingsDialog : public wxPanel
{
public:
    explicit heGeneralSettingsDialog(wxWindow* parent);

    void CreateControls();
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // Of "PNG", "JPG", "GIF", "PCX", "XPM" and "TIF", those the program can
    // write as an image note and read back now.
    static wxArrayString GetImageFormatChoices();

private:
    // One per preview text size, very small to very large.
    bool m_previewSize[5];

    wxDECLARE_CLASS(heGeneralSettingsDialog);
};

#endif
