#ifndef QS_WORKSPACE_PMRECOVERYDLG_H
#define QS_WORKSPACE_PMRECOVERYDLG_H

// The offer to bring back the unsaved work a recovery copy kept: what the
// copy holds, and three answers: Bring Back (wxID_YES), Discard (wxID_NO)
// and Later (wxID_CANCEL), which leaves the copy for the next opening.
// When a project has several copies each is offered in turn; once one is
// being brought back, the others can only be kept or discarded.

#include <wx/dialog.h>

struct pmRecoveryCopy;
class wxTextCtrl;

class pmRecoveryDialog : public wxDialog
{
public:
    pmRecoveryDialog(wxWindow* parent, const wxString& projectFile, const pmRecoveryCopy& copy,
                     size_t number = 1, size_t count = 1, bool canBringBack = true);

    // The offer's words: the project, when the copy was made and where it is.
    static wxString MakeMessage(const wxString& projectFile, const pmRecoveryCopy& copy,
                                size_t number = 1, size_t count = 1, bool canBringBack = true);

    wxTextCtrl* GetContentsCtrl() const { return m_contents; }

    void OnAnswer(wxCommandEvent& event);

private:
    wxTextCtrl* m_contents = nullptr;

    wxDECLARE_EVENT_TABLE();
};

#endif
