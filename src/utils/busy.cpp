#include "utils/busy.h"

#include <wx/app.h>
#include <wx/thread.h>
#include <wx/utils.h>

qsBusyCursor::qsBusyCursor()
    // Only the main thread may touch the cursor; work on another thread shows none.
    : m_active(wxThread::IsMain() && wxAppConsole::GetInstance() && wxAppConsole::GetInstance()->IsGUI())
{
    if (m_active)
        wxBeginBusyCursor();
}

qsBusyCursor::~qsBusyCursor()
{
    if (m_active)
        wxEndBusyCursor();
}
