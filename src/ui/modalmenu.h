#ifndef QS_UI_MODALMENU_H
#define QS_UI_MODALMENU_H

// Shows a popup menu and waits for it, recording the command chosen instead
// of sending it on. Made on the stack: construction shows the menu (and
// deletes it afterwards), then GetChosenId tells what was picked.

#include <wx/event.h>

class wxMenu;
class wxWindow;

class wxModalMenu : public wxEvtHandler
{
public:
    // Takes the menu over.
    wxModalMenu(wxWindow* window, wxMenu* menu);

    // The command chosen, -1 when the menu was closed without one.
    int GetChosenId() const { return m_chosenId; }

    void OnCommand(wxCommandEvent& event);

private:
    int m_chosenId;

    wxDECLARE_EVENT_TABLE();
};

#endif
