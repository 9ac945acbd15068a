#ifndef QS_WORKSPACE_PMSEARCHWIN_H
#define QS_WORKSPACE_PMSEARCHWIN_H

// The search field and a ready-made search bar (field, Go and stepping
// buttons) over the project manager's search.

#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/window.h>

class pmSearchTextCtrl : public wxTextCtrl
{
public:
    pmSearchTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     long style = wxTE_PROCESS_ENTER);

    void OnEnterKey(wxCommandEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};

class pmSearchContainerWindow : public wxWindow
{
public:
    pmSearchContainerWindow(wxWindow* parent, wxWindowID id,
                            const wxPoint& pos = wxDefaultPosition,
                            const wxSize& size = wxDefaultSize, long style = 0);

    pmSearchTextCtrl* GetTextCtrl() const { return m_text; }
    // Places the field and the buttons for the client size.
    void DoLayout();

    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnGo(wxCommandEvent& event);
    void OnStep(wxCommandEvent& event);
    void OnOptions(wxCommandEvent& event);
    void OnUpdateStep(wxUpdateUIEvent& event);

private:
    pmSearchTextCtrl* m_text;
    wxButton* m_go;
    wxButton* m_first;
    wxButton* m_previous;
    wxButton* m_next;
    wxButton* m_last;
    wxButton* m_options;

    wxDECLARE_EVENT_TABLE();
};

#endif
