#include "app/heprogressdlg.h"

#include <wx/progdlg.h>

#include <climits>

namespace
{
int s_showAfter = 300;
int s_updateEvery = 50;
std::function<void(heProgressDialog&)> s_observer;
} // namespace

void heProgressDialog::SetTiming(int showAfter, int updateEvery)
{
    s_showAfter = showAfter;
    s_updateEvery = updateEvery;
}

void heProgressDialog::SetObserver(std::function<void(heProgressDialog&)> observer)
{
    s_observer = std::move(observer);
}

heProgressDialog::heProgressDialog(wxWindow* parent, const wxString& title) : m_parent(parent), m_title(title)
{
}

heProgressDialog::~heProgressDialog()
{
    delete m_dialog;
}

bool heProgressDialog::Update(size_t done, size_t total, const wxString& what)
{
    if (m_cancelled)
        return false;
    m_lastStep = what;
    const long now = m_clock.Time();
    if (!m_dialog)
    {
        // Short work never flashes a dialog.
        if (now < s_showAfter)
            return true;
        // Application-modal: the other windows are painted, but take no
        // command until the work is over.
        m_dialog = new wxGenericProgressDialog(m_title, what, 100, m_parent,
                                               wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME);
        m_range = 100;
    }
    else if (now - m_shownAt < s_updateEvery)
        return true;
    m_shownAt = now;

    // Updating lets the windows paint and the Cancel button be pressed.
    bool goOn;
    if (total == 0)
        goOn = m_dialog->Pulse(what);
    else
    {
        const int range = total > size_t(INT_MAX) ? INT_MAX : int(total);
        if (range != m_range)
        {
            m_dialog->SetRange(range);
            m_range = range;
        }
        const int value = done >= total ? range - 1 : int(done);
        goOn = m_dialog->Update(value < 0 ? 0 : value, what);
    }
    if (!goOn || m_dialog->WasCancelled())
        m_cancelled = true;
    if (s_observer)
        s_observer(*this);
    if (m_dialog->WasCancelled())
        m_cancelled = true;
    return !m_cancelled;
}
