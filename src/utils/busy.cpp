#include "utils/busy.h"

#include <wx/app.h>
#include <wx/utils.h>

qsBusyCursor::qsBusyCursor()
    : m_active(wxAppConsole::GetInstance() && wxAppConsole::GetInstance()->IsGUI())
{
    if (m_active)
        wxBeginBusyCursor();
}

qsBusyCursor::~qsBusyCursor()
{
    if (m_active)
        wxEndBusyCursor();
}
