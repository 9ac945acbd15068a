/*
 * Passes search text and stepping clicks on to the project manager, from a field that can stand
 * alone and from a bar that combines one with buttons. Return or Go starts a search with the
 * field's whole text. The four stepping buttons go through kSteps, which names the manager method
 * to run and the one that tells whether the button is enabled. The search position is not kept
 * here: handlers ask for the manager anew at each event and do nothing, or disable the button,
 * when there is none.
 */
#include "workspace/pmsearchwin.h"

#include "framework/pmcommandids.h"
#include "framework/pmprojman.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

namespace
{
enum
{
    ID_FIELD = pmID_SEARCH_FIELD,
    ID_GO = pmID_ONE_OFF_SEARCH,
    ID_FIRST = pmID_SEARCH_FIRST,
    ID_LAST = pmID_SEARCH_LAST,
    ID_PREVIOUS = pmID_SEARCH_PREVIOUS,
    ID_NEXT = pmID_SEARCH_NEXT,
    ID_OPTIONS = pmID_SEARCH_OPTIONS
};

// Ties a button's id to the manager's action and to the test for whether that action is possible
// now, so that clicking and enabling cannot drift apart.
struct Step
{
    int id;
    bool (pmProjectManager::*run)();
    bool (pmProjectManager::*can)() const;
};

// A further stepping button needs a row here, and also an entry in the bar's event table and a
// place in DoLayout.
const Step kSteps[] = {
    {ID_FIRST, &pmProjectManager::SearchFirst, &pmProjectManager::CanSearchFirst},
    {ID_LAST, &pmProjectManager::SearchLast, &pmProjectManager::CanSearchLast},
    {ID_PREVIOUS, &pmProjectManager::SearchPrevious, &pmProjectManager::CanSearchPrevious},
    {ID_NEXT, &pmProjectManager::SearchNext, &pmProjectManager::CanSearchNext},
};

const Step* FindStep(int id)
{
    for (const Step& step : kSteps)
    {
        if (step.id == id)
            return &step;
    }
    return nullptr;
}
} // namespace

wxBEGIN_EVENT_TABLE(pmSearchTextCtrl, wxTextCtrl)
    EVT_TEXT_ENTER(ID_FIELD, pmSearchTextCtrl::OnEnterKey)
wxEND_EVENT_TABLE()

pmSearchTextCtrl::pmSearchTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value,
                                   const wxPoint& pos, const wxSize& size, long style)
    : wxTextCtrl(parent, id, value, pos, size, style, wxDefaultValidator, wxT("text"))
{
}

// The event is not skipped, so it ends here and does not travel up to the bar, whose OnGo would
// run the same search again. The event table ties this to ID_FIELD; a field made with another id
// does not come here.
void pmSearchTextCtrl::OnEnterKey(wxCommandEvent&)
{
    if (pmProjectManager* manager = pmGetProjectManager())
        manager->Search(GetValue());
}

// The update range relies on the numbering of the ids: those of Last and Previous must lie between
// ID_FIRST and ID_NEXT, or their buttons would never be enabled or disabled.
wxBEGIN_EVENT_TABLE(pmSearchContainerWindow, wxWindow)
    EVT_SIZE(pmSearchContainerWindow::OnSize)
    EVT_PAINT(pmSearchContainerWindow::OnPaint)
    EVT_TEXT_ENTER(ID_FIELD, pmSearchContainerWindow::OnGo)
    EVT_BUTTON(ID_GO, pmSearchContainerWindow::OnGo)
    EVT_BUTTON(ID_FIRST, pmSearchContainerWindow::OnStep)
    EVT_BUTTON(ID_LAST, pmSearchContainerWindow::OnStep)
    EVT_BUTTON(ID_PREVIOUS, pmSearchContainerWindow::OnStep)
    EVT_BUTTON(ID_NEXT, pmSearchContainerWindow::OnStep)
    EVT_BUTTON(ID_OPTIONS, pmSearchContainerWindow::OnOptions)
    EVT_UPDATE_UI_RANGE(ID_FIRST, ID_NEXT, pmSearchContainerWindow::OnUpdateStep)
wxEND_EVENT_TABLE()

pmSearchContainerWindow::pmSearchContainerWindow(wxWindow* parent, wxWindowID id,
                                                 const wxPoint& pos, const wxSize& size,
                                                 long style)
    : wxWindow(parent, id, pos, size, style, wxT("panel"))
{
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    pmProjectManager* manager = pmGetProjectManager();
    wxString app = manager ? manager->GetAppTitle() : wxString();

    // wxTE_PROCESS_ENTER is what makes the field report Return at all.
    m_text = new pmSearchTextCtrl(this, ID_FIELD, wxEmptyString, wxDefaultPosition,
                                  wxDefaultSize, wxTE_PROCESS_ENTER);
    m_text->SetToolTip(_("Type your search text and press <return> or Go"));
    auto button = [&](int buttonId, const wxString& label, const wxString& tip) {
        wxButton* b = new wxButton(this, buttonId, label, wxDefaultPosition, wxDefaultSize,
                                   wxBU_EXACTFIT, wxDefaultValidator, wxT("button"));
        b->SetToolTip(tip);
        return b;
    };
    m_go = button(ID_GO, _("Go"), _("Start the search"));
    m_first = button(ID_FIRST, wxT("|<"),
                     wxString::Format(_("Go to the first document that %s found"), app));
    m_previous = button(ID_PREVIOUS, wxT("<<"),
                        wxString::Format(_("Go to the previous document that %s found"), app));
    m_next = button(ID_NEXT, wxT(">>"),
                    wxString::Format(_("Go to the next document that %s found"), app));
    m_last = button(ID_LAST, wxT(">|"),
                    wxString::Format(_("Go to the last document that %s found"), app));
    m_options = button(ID_OPTIONS, wxT("..."), _("Edit the search settings"));
    // Must stay last, since DoLayout uses the field and all six buttons without checking them.
    DoLayout();
}

// Buttons are 30 wide and 32 apart, placed from the right edge, and the field takes the rest. In a
// client area 400 wide, Options starts at 362 and Go at 202, while the field runs from 4 to 200.
void pmSearchContainerWindow::DoLayout()
{
    const wxSize size = GetClientSize();
    const int w = size.x;
    // Four pixels stay free above and below: a bar 28 high gives controls of 20. The floor of zero
    // keeps negative sizes from SetSize, which reads -1 as a default.
    const int h = std::max(size.y - 8, 0);
    const struct
    {
        wxButton* button;
        int fromRight;
    } places[] = {{m_options, 38}, {m_last, 70},   {m_next, 102},
                  {m_previous, 134}, {m_first, 166}, {m_go, 198}};
    for (const auto& place : places)
        place.button->SetSize(w - place.fromRight, 4, 30, h);
    m_text->SetSize(4, 4, std::max(w - 200 - 4, 0), h);
}

void pmSearchContainerWindow::OnSize(wxSizeEvent&)
{
    DoLayout();
}

// The paint DC has to be created even though nothing is drawn; on Windows the area would otherwise
// stay invalid and paint events would keep coming.
void pmSearchContainerWindow::OnPaint(wxPaintEvent&)
{
    // Only the children draw; the bar's own area stays as the theme left it.
    wxPaintDC dc(this);
}

void pmSearchContainerWindow::OnGo(wxCommandEvent&)
{
    if (pmProjectManager* manager = pmGetProjectManager())
        manager->Search(m_text->GetValue());
}

void pmSearchContainerWindow::OnStep(wxCommandEvent& event)
{
    pmProjectManager* manager = pmGetProjectManager();
    const Step* step = FindStep(event.GetId());
    // An id without a row in kSteps gives null and is ignored.
    if (manager && step)
        (manager->*(step->run))();
}

void pmSearchContainerWindow::OnOptions(wxCommandEvent&)
{
    // The options live in the application's settings dialog.
}

// wxWidgets sends these events by itself, usually when idle, so the buttons follow the manager's
// state without being told of changes. The test is called only when both the manager and the step
// exist.
void pmSearchContainerWindow::OnUpdateStep(wxUpdateUIEvent& event)
{
    pmProjectManager* manager = pmGetProjectManager();
    const Step* step = FindStep(event.GetId());
    event.Enable(manager && step && (manager->*(step->can))());
}
