#ifndef QS_WORKSPACE_PMRECOVERYDLG_H
#define QS_WORKSPACE_PMRECOVERYDLG_H

// The offer to bring back the unsaved work a recovery copy kept: what the
// copy holds, and three answers: Bring Back (wxID_YES), Discard (wxID_NO)
// and Later (wxID_CANCEL), which leaves the copy for the next opening.

#include <wx/dialog.h>

struct pmRecoveryCopy;
class wxTextCtrl;

class pmRecoveryDialog : public wxDialog
{
public:
    pmRecoveryDialog(wxWindow* parent, const wxString& projectFile, const pmRecoveryCopy& copy);

    // The offer's words: the project, when the copy was made and where it is.
    static wxString MakeMessage(const wxString& projectFile, const pmRecoveryCopy& copy);

    wxTextCtrl* GetContentsCtrl() const { return m_contents; }

    void OnAnswer(wxCommandEvent& event);

private:
    wxTextCtrl* m_contents = nullptr;

    wxDECLARE_EVENT_TABLE();
};

#endif
