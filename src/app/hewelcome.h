#ifndef QS_APP_HEWELCOME_H
#define QS_APP_HEWELCOME_H

// The dialog that greets an interactive start: the welcome page beside the
// buttons that open the sample, make, reopen or open a project, show the
// help, or close. It only reports the button; start-up carries it out.

#include "ui/htmlaboutdlg.h"

#include <wx/dialog.h>

enum
{
    heID_WELCOME_HTML = 1800,
    heID_WELCOME_OPEN = 1801,
    heID_WELCOME_OPEN_LAST = 1802,
    heID_WELCOME_NEW = 1803,
    heID_WELCOME_SAMPLE = 1804,
    heID_WELCOME_HELP = 1805,
    heID_WELCOME_SHOW_AGAIN = 1806,
    heID_WELCOME_TIPS = 1807
};

// Links open in the user's browser; relative ones against the application
// folder, without their fragment.
class heWelcomeHtmlWindow : public wxAboutDialogHtmlWindow
{
public:
    heWelcomeHtmlWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                        const wxSize& size = wxDefaultSize, long style = 0);

    void OnLinkClicked(const wxHtmlLinkInfo& link) override;
};

class heWelcomeDialog : public wxDialog
{
public:
    heWelcomeDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = wxDEFAULT_DIALOG_STYLE);

    bool AddControls(wxWindow* parent);

    void OnClose(wxCommandEvent& event);
    void OnOpenFile(wxCommandEvent& event);
    void OnOpenLastFile(wxCommandEvent& event);
    void OnNewFile(wxCommandEvent& event);
    void OnOpenSampleFile(wxCommandEvent& event);
    void OnBrowseHelp(wxCommandEvent& event);
    void OnTips(wxCommandEvent&) {}

private:
    void EndWith(int id);

    wxDECLARE_EVENT_TABLE();
};

// "welcome.htm" with "$VERSION$" filled in; a warning page
// when the resource is missing.
wxString heGetWelcomePageText();

// Where Open sample project puts its copies: the desktop's documents folder
// (XDG_DOCUMENTS_DIR), or ~/Documents where that names the home folder itself
// and ~/Documents exists.
wxString heGetDocumentsFolder();

// Copies the sample project folder into a new folder named after it in
// intoFolder ("Taletracks", else "Taletracks 2", "Taletracks 3" …), never
// over anything there, every file of the copy writable by the user even when
// the installed sample is not. Returns the new folder; empty, with the reason
// in error, when it could not be made, and then no half copy stays.
wxString heCopySampleFolder(const wxString& sampleFolder, const wxString& intoFolder,
                            wxString& error);

// Where a link of the welcome page leads: addresses as they stand, other
// targets as files of the application folder; the fragment goes.
wxString heResolveWelcomeLink(const wxString& href, const wxString& appDir);

#endif
