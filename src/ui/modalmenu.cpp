/*
 * Shows a popup menu from the constructor, with the object pushed on the window's handler stack so
 * that it receives the chosen command's id.
 */
#include "ui/modalmenu.h"

#include "ui/uiutils.h"

#include <wx/menu.h>
#include <wx/window.h>

wxBEGIN_EVENT_TABLE(wxModalMenu, wxEvtHandler)
    EVT_MENU(wxID_ANY, wxModalMenu::OnCommand)
wxEND_EVENT_TABLE()

wxModalMenu::wxModalMenu(wxWindow* window, wxMenu* menu) : m_chosenId(-1)
{
    if (window && menu)
    {
        wxPoint position = wxDefaultPosition;
        UIUtilities::EnsureMenuPositionValid(window, position, menu);
        window->PushEventHandler(this);
        window->PopupMenu(menu, position);
        // False keeps the window from deleting this handler, which its creator owns.
        window->PopEventHandler(false);
    }
    delete menu;
}

void wxModalMenu::OnCommand(wxCommandEvent& event)
{
    m_chosenId = event.GetId();
}
