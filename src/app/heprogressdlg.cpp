#include "app/heprogressdlg.h"

#include "ui/paintwhile.h"
#include "utils/busy.h"

#include <wx/app.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/progdlg.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <algorithm>
#include <climits>

namespace
{
int s_showAfter = 1000;
// Five times a second keeps the step readable and the windows painted, at
// about a percent of the work.
int s_updateEvery = 200;
std::function<void(heProgressDialog&)> s_observer;

// Work that will not be done within this long gets the dialog with Cancel
// as soon as that is clear.
const long kLongWork = 2000;

// How long (ms) a new dialog waits at most for the window manager to show
// it, and how long the display must have asked for no painting of it.
const long kMapWait = 1000;
const long kQuiet = 40;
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

heProgressDialog::heProgressDialog(wxWindow* parent, const wxString& title)
    : m_parent(parent), m_title(title), m_updateEvery(s_updateEvery)
{
}

heProgressDialog::~heProgressDialog()
{
    delete m_dialog;
    // The step is over with the work: it leaves the status bar, unless
    // what the work ended with stands there by now.
    wxFrame* frame = wxDynamicCast(m_parent, wxFrame);
    wxStatusBar* bar = frame ? frame->GetStatusBar() : nullptr;
    if (bar && !m_lastStep.empty() && bar->GetStatusText() == m_lastStep)
        bar->SetStatusText(wxEmptyString);
}

bool heProgressDialog::WantsDialog(size_t done, size_t total, long now, long showAfter)
{
    // A new window costs a moment to show: short work goes without one.
    if (now < showAfter)
        return now >= showAfter / 3 && total > 0 && done > 0 && now * long(total / done) >= kLongWork;
    // Nor does work that is sure to end within half that wait: the dialog
    // would only flash by, and cost more than Cancel could save. Where the
    // step tells nothing of what is left, twice the wait decides.
    if (total == 0 || done == 0 || done >= total)
        return now >= 2 * showAfter;
    return now * long(total - done) / long(done) >= showAfter / 2;
}

bool heProgressDialog::IsStepDue(long now, long shownAt, long updateEvery, bool dialogDue)
{
    // The first step too waits its turn, unless the dialog is due at once:
    // work that is over by then shows none, and costs no painting.
    if (shownAt < 0)
        return dialogDue || now >= updateEvery;
    return now - shownAt >= updateEvery;
}

long heProgressDialog::NextWait(long cost, long updateEvery)
{
    // Where showing a step is slow (a busy machine, a slow display) the
    // steps are shown less often, up to three times the usual wait, so that
    // the progress stays a small part of the work.
    return std::min(std::max(cost * 40, updateEvery), 3 * updateEvery);
}

bool heProgressDialog::Update(size_t done, size_t total, const std::function<wxString()>& what)
{
    if (m_cancelled)
        return false;
    const long now = m_clock.Time();
    if (!IsStepDue(now, m_shownAt, m_updateEvery, m_shownAt < 0 && WantsDialog(done, total, now, s_showAfter)))
        return true;
    m_shownAt = now;
    m_lastStep = what();
    const bool goOn = ShowStep(done, total, m_lastStep, now);
    m_updateEvery = NextWait(m_clock.Time() - now, s_updateEvery);
    return goOn;
}

void heProgressDialog::FitTitle(wxTopLevelWindow* dialog, const wxString& title)
{
    // The title bar is the window manager's: its bold text and buttons are
    // allowed for, so that the title is read whole above a short step.
    wxFont bold = dialog->GetFont();
    bold.MakeBold();
    int width = 0;
    dialog->GetTextExtent(title, &width, nullptr, nullptr, nullptr, &bold);
    const int wanted = width + width / 5 + 160;
    if (dialog->GetSize().x >= wanted)
        return;
    dialog->SetMinSize(wxSize(wanted, dialog->GetMinSize().y));
    dialog->SetSize(wanted, dialog->GetSize().y);
    dialog->CentreOnParent();
}

namespace
{
// The font the dialog's message is drawn in; window may be null.
wxFont MessageFont(wxWindow* window)
{
    return window ? window->GetFont() : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
}

// The width (pixels) of the dialog's message for the font and screen of
// window.
int MessageWidth(wxWindow* window)
{
    wxScreenDC dc;
    dc.SetFont(MessageFont(window));
    const int charWidth = dc.GetCharWidth();
    // Room for a path of some length, yet well inside a small screen.
    const wxDisplay display = window ? wxDisplay(window) : wxDisplay();
    return std::max(std::min(60 * charWidth, display.GetClientArea().GetWidth() * 3 / 5), 20 * charWidth);
}

// Brings a window just shown onto the screen painted whole: the work
// goes on right after it, and until the next step the window would stand
// blank. The window manager maps it in its own time; until then there is
// nothing to paint, so the display is given a moment for it.
void PaintWhole(wxWindow* window)
{
    // The window manager may size and place it after its first painting
    // (a wider title, the centre of its parent): the paintings it asks
    // for are waited for too, until it has been quiet for a moment.
    long lastPaint = -1;
    wxStopWatch waited;
    const auto count = [&lastPaint, &waited](wxPaintEvent& event) {
        lastPaint = waited.Time();
        event.Skip();
    };
    window->Bind(wxEVT_PAINT, count);
    while (wxTheApp && waited.Time() < kMapWait && (lastPaint < 0 || waited.Time() - lastPaint < kQuiet))
    {
        qsLetWindowsPaint();
        wxMilliSleep(2);
    }
    window->Unbind(wxEVT_PAINT, count);
    // Whatever is still due is drawn and sent to the display now.
    window->Update();
}

// A step's words as the message shows them.
wxString FitStep(wxWindow* window, const wxString& what, int width)
{
    // Cut in the middle: a path keeps its start and its file's name. An
    // ampersand is shown as itself, not taken for a keyboard mnemonic.
    wxScreenDC dc;
    dc.SetFont(MessageFont(window));
    return wxControl::EscapeMnemonics(wxControl::Ellipsize(what, dc, wxELLIPSIZE_MIDDLE, width,
                                                           wxELLIPSIZE_FLAGS_EXPAND_TABS));
}
} // namespace

bool heProgressDialog::ShowStep(size_t done, size_t total, const wxString& what, long now)
{
    // Setting the cursor and setting it back cost a pass over every window
    // each: short work, which never shows a step, goes without.
    if (!m_busy)
        m_busy = std::make_unique<qsBusyCursor>();
    // The step stands in the status bar, the dialog's or not, so that the
    // two never tell different steps.
    wxFrame* frame = wxDynamicCast(m_parent, wxFrame);
    if (frame && frame->GetStatusBar())
        frame->GetStatusBar()->SetStatusText(what);
    if (!m_dialog && !WantsDialog(done, total, now, s_showAfter))
    {
        // Until the dialog the windows are painted; what the writer types
        // or clicks waits for the end.
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_UI);
        return true;
    }
    if (!m_dialog)
    {
        // The message keeps one width for every step: a step longer than the
        // first would otherwise wrap out of sight, and a long path widen the
        // dialog past the screen.
        m_messageWidth = MessageWidth(m_parent);
        // Application-modal: the other windows are painted, but take no
        // command until the work is over.
        m_dialog = new wxGenericProgressDialog(m_title, FitStep(m_parent, what, m_messageWidth), 100, m_parent,
                                               wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME);
        m_range = 100;
        for (wxWindow* child : m_dialog->GetChildren())
            if (wxStaticText* text = wxDynamicCast(child, wxStaticText))
            {
                text->SetMinSize(wxSize(m_messageWidth, -1));
                break;
            }
        m_dialog->SetMinSize(wxDefaultSize);
        m_dialog->Fit();
        FitTitle(m_dialog, m_title);
        m_dialog->CentreOnParent();
        PaintWhole(m_dialog);
    }
    const wxString shown = FitStep(m_dialog, what, m_messageWidth);

    // Updating lets the windows paint and the Cancel button be pressed.
    bool goOn;
    if (total == 0)
        goOn = m_dialog->Pulse(shown);
    else
    {
        const int range = total > size_t(INT_MAX) ? INT_MAX : int(total);
        if (range != m_range)
        {
            m_dialog->SetRange(range);
            m_range = range;
        }
        // The last value would end the dialog and wait for it to be closed.
        const int value = done >= total ? range - 1 : int(done);
        goOn = m_dialog->Update(value < 0 ? 0 : value, shown);
    }
    if (!goOn || m_dialog->WasCancelled())
        m_cancelled = true;
    if (s_observer)
        s_observer(*this);
    if (m_dialog->WasCancelled())
        m_cancelled = true;
    if (m_cancelled)
        ShowCancelling();
    return !m_cancelled;
}

void heProgressDialog::ShowCancelling()
{
    // What the work did is taken back next, which may take a while: the
    // dialog no longer names a step that is not being made.
    const wxString words = _("Cancelling...");
    wxFrame* frame = wxDynamicCast(m_parent, wxFrame);
    if (frame && frame->GetStatusBar())
        frame->GetStatusBar()->SetStatusText(words);
    for (wxWindow* child : m_dialog->GetChildren())
        if (wxStaticText* text = wxDynamicCast(child, wxStaticText))
        {
            text->SetLabel(words);
            break;
        }
    m_dialog->Update();
    qsLetWindowsPaint();
}
