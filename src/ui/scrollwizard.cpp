/*
 * Runs a chain of wizard pages in one dialog, modally through RunWizard or modelessly when the
 * caller uses ShowPage and shows the dialog itself. Create builds the bitmap row, the buttons and
 * an empty page area. Steps then go through ShowPage, which asks the old page for leave, swaps the
 * pages, updates bitmap and buttons and sends the wizard events. The first page shown also fixes
 * the layout and sets m_hasStarted, after which SetPageSize, SetBorder and FitToPage do nothing.
 * Pages added to the page-area sizer are placed by it; others enter the bitmap row one at a time.
 */
#include "ui/scrollwizard.h"

#include "ui/uiutils.h"
#include "utils/checkedcast.h"

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/statbmp.h>
#include <wx/statline.h>

#include <set>

namespace
{
bool IsHandheld()
{
    // The screen types are ordered by size with wxSYS_SCREEN_NONE first, so an unknown screen
    // counts as handheld too.
    return wxSystemSettings::GetScreenType() <= wxSYS_SCREEN_PDA;
}

// Each dimension grown to the larger of the two.
void Grow(wxSize& size, const wxSize& other)
{
    size.IncTo(other);
}
} // namespace

// ---- the page area ----

wxScrollingWizardSizer::wxScrollingWizardSizer(wxScrollingWizard* owner)
    : m_owner(owner), m_childSize(wxDefaultSize)
{
}

// Adding a page here switches the wizard to the page-area route: ShowPage then leaves placing to
// RecalcSizes, and GetPageSize takes the pages' own sizes into account.
wxSizerItem* wxScrollingWizardSizer::Insert(size_t index, wxSizerItem* item)
{
    m_owner->SetUsingSizer(true);
    // Marked shown without drawing, so that the layout counts the page.
    if (item->IsWindow())
        item->GetWindow()->wxWindowBase::Show();
    return wxSizer::Insert(index, item);
}

void wxScrollingWizardSizer::HidePages()
{
    // Takes back the flag set by Insert. Show() acts on a change of that flag, so a page still
    // marked shown would not appear when ShowPage calls it.
    for (wxSizerItem* item : GetChildren())
        if (item->IsWindow())
            item->GetWindow()->wxWindowBase::Show(false);
}

// The answer comes by way of the wizard, whose GetPageSize calls back into GetMaxChildSize. That
// method must therefore not call CalcMin on this sizer, or the two would recurse without end.
wxSize wxScrollingWizardSizer::CalcMin()
{
    return m_owner->GetPageSize();
}

void wxScrollingWizardSizer::RecalcSizes()
{
    if (wxWizardPage* page = m_owner->GetCurrentPage())
        page->SetSize(wxRect(m_position, m_size), wxSIZE_AUTO);
}

// Width and height are taken separately: pages of 200x300 and 250x100 give 250x300. Before the
// start the size is measured afresh on each call, as pages may still be added. The first result
// after it is kept, so later growth of a page does not count.
wxSize wxScrollingWizardSizer::GetMaxChildSize()
{
    if (m_childSize.IsFullySpecified())
        return m_childSize;
    wxSize size(0, 0);
    for (wxSizerItem* item : GetChildren())
    {
        Grow(size, item->CalcMin());
        Grow(size, SiblingSize(item));
    }
    if (m_owner->IsStarted())
        m_childSize = size;
    return size;
}

// Measures the pages that follow the item's own page, which need not have been added to this sizer
// themselves. They are asked through their sizers, so a page without one adds nothing.
wxSize wxScrollingWizardSizer::SiblingSize(wxSizerItem* item)
{
    wxSize size(0, 0);
    if (!item->IsWindow())
        return size;
    wxWizardPage* page = pmCheckedCast<wxWizardPage>(item->GetWindow());
    if (!page)
        return size;
    // Guards against a chain that loops back on itself.
    std::set<wxWizardPage*> seen;
    for (wxWizardPage* next = page->GetNext(); next && seen.insert(next).second;
         next = next->GetNext())
        if (wxSizer* sizer = next->GetSizer())
            Grow(size, sizer->CalcMin());
    return size;
}

int wxScrollingWizardSizer::GetBorder() const
{
    return m_owner->GetPageBorder();
}

// ---- the wizard ----

wxIMPLEMENT_DYNAMIC_CLASS(wxScrollingWizard, wxDialog);

// This table is searched before the base wizard's. The button handlers do not skip their events,
// so the base's own handling of the buttons does not run.
wxBEGIN_EVENT_TABLE(wxScrollingWizard, wxWizard)
    EVT_BUTTON(wxID_CANCEL, wxScrollingWizard::OnCancel)
    EVT_BUTTON(wxID_BACKWARD, wxScrollingWizard::OnBackOrNext)
    EVT_BUTTON(wxID_FORWARD, wxScrollingWizard::OnBackOrNext)
    EVT_BUTTON(wxID_HELP, wxScrollingWizard::OnHelp)
    EVT_WIZARD_PAGE_CHANGED(wxID_ANY, wxScrollingWizard::OnWizEvent)
    EVT_WIZARD_PAGE_CHANGING(wxID_ANY, wxScrollingWizard::OnWizEvent)
    EVT_WIZARD_CANCEL(wxID_ANY, wxScrollingWizard::OnWizEvent)
    EVT_WIZARD_FINISHED(wxID_ANY, wxScrollingWizard::OnWizEvent)
    EVT_WIZARD_HELP(wxID_ANY, wxScrollingWizard::OnWizEvent)
wxEND_EVENT_TABLE()

void wxScrollingWizard::Init()
{
    m_requestedSize = wxSize(0, 0);
    m_position = wxDefaultPosition;
    m_currentPage = nullptr;
    m_backButton = nullptr;
    m_nextButton = nullptr;
    m_bitmapControl = nullptr;
    m_bitmapRow = nullptr;
    m_pageSizer = nullptr;
    m_pageBorder = 5;
    m_hasStarted = false;
    m_runModal = false;
    m_pagesInSizer = false;
    m_bitmapBackgroundColour = *wxWHITE;
    m_bitmapPlacement = 0;
    m_bitmapMinimumWidth = 115;
}

wxScrollingWizard::~wxScrollingWizard()
{
    // Once placed in the layout the page area belongs to it.
    if (!m_pagesInSizer || !m_hasStarted)
        delete m_pageSizer;
}

bool wxScrollingWizard::Create(wxWindow* parent, wxWindowID id, const wxString& title,
                               const wxBitmap& bitmap, const wxPoint& pos, long style)
{
    // Bypasses wxWizard::Create, which would build the base's own controls. An extra style such as
    // wxWIZARD_EX_HELPBUTTON must be set before this call, because the buttons are made during it.
    if (!wxDialog::Create(parent, id, title, wxDefaultPosition, wxDefaultSize, style,
                          wxT("dialog")))
        return false;
    m_position = pos;
    // Has to precede DoCreateControls, which looks at this bitmap to decide whether to make the
    // bitmap control.
    m_defaultBitmap = bitmap;
    DoCreateControls();
    return true;
}

void wxScrollingWizard::DoCreateControls()
{
    if (WasCreated())
        return;
    const bool handheld = IsHandheld();
    wxBoxSizer* outer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    // On a handheld wxALL is left out, so the border width given here has no effect.
    outer->Add(column, 1, handheld ? wxEXPAND : wxEXPAND | wxALL, HiDPI::Scale(5));
    AddBitmapRow(column);
    if (!handheld)
        AddStaticLine(column);
    AddButtonRow(column);
    SetSizer(outer);
}

// Without a valid default bitmap there is no bitmap control, and then the pages' own bitmaps are
// not shown either, as ShowPage and SetBitmap check for the control.
void wxScrollingWizard::AddBitmapRow(wxBoxSizer* mainColumn)
{
    m_bitmapRow = new wxBoxSizer(wxHORIZONTAL);
    mainColumn->Add(m_bitmapRow, 1, wxEXPAND);
    mainColumn->Add(0, HiDPI::Scale(5), 0, wxEXPAND);
    if (m_defaultBitmap.IsOk())
    {
        wxSize size = wxDefaultSize;
        if (m_bitmapPlacement)
            size.x = HiDPI::Scale(m_bitmapMinimumWidth);
        m_bitmapControl = new wxStaticBitmap(this, wxID_ANY, m_defaultBitmap, wxDefaultPosition,
                                             size, 0, wxT("staticBitmap"));
        m_bitmapRow->Add(m_bitmapControl, 0, wxALL, HiDPI::Scale(5));
        m_bitmapRow->Add(HiDPI::Scale(5), 0, 0, wxEXPAND);
    }
    // Not added to the row yet: ShowPage does that on the first show if pages were put into it.
    // Until then the wizard owns it.
    m_pageSizer = new wxScrollingWizardSizer(this);
}

void wxScrollingWizard::AddStaticLine(wxBoxSizer* mainColumn)
{
    mainColumn->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxLI_HORIZONTAL, wxT("staticLine")),
                    0, wxEXPAND | wxALL, HiDPI::Scale(5));
    mainColumn->Add(0, HiDPI::Scale(5), 0, wxEXPAND);
}

void wxScrollingWizard::AddButtonRow(wxBoxSizer* mainColumn)
{
    const bool help = (GetExtraStyle() & wxWIZARD_EX_HELPBUTTON) != 0;
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    // With a Help button the row takes the full width, so that the stretching space after Help can
    // push the others to the right. Without one the row itself is right-aligned.
    mainColumn->Add(row, 0, help ? int(wxEXPAND) : int(wxALIGN_RIGHT));
    const long exact = IsHandheld() ? wxBU_EXACTFIT : 0;

    // The order of creation sets the tab order, Help, Next, Cancel, Back, while the row shows
    // Help, Back, Next, Cancel.
    wxButton* helpButton = nullptr;
    if (help)
        helpButton = new wxButton(this, wxID_HELP, _("&Help"), wxDefaultPosition, wxDefaultSize,
                                  exact);
    m_nextButton = new wxButton(this, wxID_FORWARD, _("&Next >"));
    wxString cancelLabel = _("&Cancel");
    // The mnemonic mark is removed after translation, so the text looked up stays "&Cancel".
    cancelLabel.Replace(wxT("&"), wxEmptyString);
    wxButton* cancel = new wxButton(this, wxID_CANCEL, cancelLabel, wxDefaultPosition,
                                    wxDefaultSize, exact);
    m_backButton = new wxButton(this, wxID_BACKWARD, _("< &Back"), wxDefaultPosition,
                                wxDefaultSize, exact);

    if (helpButton)
    {
        row->Add(helpButton, 0, wxALL, HiDPI::Scale(5));
        row->Add(0, 0, 1, wxALIGN_CENTRE_VERTICAL);
    }
    AddBackNextPair(row);
    row->Add(cancel, 0, wxALL, HiDPI::Scale(5));
}

void wxScrollingWizard::AddBackNextPair(wxBoxSizer* buttonRow)
{
    wxBoxSizer* pair = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(pair, 0, wxALL, HiDPI::Scale(5));
    pair->Add(m_backButton);
    pair->Add(10, 0, 0, wxEXPAND);
    pair->Add(m_nextButton);
}

void wxScrollingWizard::SetPageSize(const wxSize& size)
{
    if (!m_hasStarted)
        m_requestedSize = size;
}

void wxScrollingWizard::SetBorder(int border)
{
    if (!m_hasStarted)
        m_pageBorder = border;
}

// Grows the requested size and never shrinks it, so it can be called for several chains in turn. A
// chain that loops back ends the walk.
void wxScrollingWizard::FitToPage(const wxWizardPage* firstPage)
{
    if (m_hasStarted)
        return;
    std::set<const wxWizardPage*> seen;
    for (const wxWizardPage* page = firstPage; page && seen.insert(page).second;
         page = page->GetNext())
        Grow(m_requestedSize, page->GetBestSize());
}

// Starts from a floor and grows each dimension by itself. At scale 1 on a desktop, a request of
// 400x200 gives 400x270, and a default bitmap 350 high then makes it 400x350. The bitmap's width
// is left out because it stands beside the page.
wxSize wxScrollingWizard::GetPageSize() const
{
    wxSize size(HiDPI::Scale(270), HiDPI::Scale(270));
    if (IsHandheld())
        size = wxSize(wxSystemSettings::GetMetric(wxSYS_SCREEN_X) / 2,
                      wxSystemSettings::GetMetric(wxSYS_SCREEN_Y) / 2);
    Grow(size, m_requestedSize);
    if (m_bitmapControl)
        Grow(size, wxSize(0, m_defaultBitmap.GetHeight()));
    if (m_pagesInSizer && m_pageSizer)
        Grow(size, m_pageSizer->GetMaxChildSize());
    return size;
}

wxSizer* wxScrollingWizard::GetPageAreaSizer() const
{
    return m_pageSizer;
}

// The first page is shown, and with it the layout done, before the modal loop starts. m_runModal
// then keeps OnWizEvent from destroying the window, which stays the caller's to delete.
bool wxScrollingWizard::RunWizard(wxWizardPage* firstPage)
{
    if (!firstPage)
        return false;
    ShowPage(firstPage, true);
    m_runModal = true;
    // Escape on any step leaves the wizard as Cancel does.
    UIUtilities::PassEscapeToDialog(this);
    return ShowModal() == wxID_OK;
}

void wxScrollingWizard::EndRun(int code)
{
    if (IsModal())
        EndModal(code);
    else
    {
        SetReturnCode(code);
        Hide();
    }
}

// Returns false, with the old page still in place, when a handler vetoes the change. A null page
// ends the wizard as finished.
bool wxScrollingWizard::ShowPage(wxWizardPage* page, bool goingForward)
{
    const int pageFlags = wxEXPAND | wxALL;
    if (!m_hasStarted && m_pagesInSizer && m_pageSizer)
    {
        // Done on the first show, when the pages and the border are settled. From here on the row
        // owns the page area.
        m_bitmapRow->Add(m_pageSizer, 1, pageFlags, m_pageBorder);
        m_pageSizer->HidePages();
    }

    // The button is created as Next, so true is the state to compare with on the first show: a
    // single page has no successor, the two values differ and the label becomes Finish.
    bool hadNext = true;
    wxBitmap oldBitmap;
    if (m_currentPage)
    {
        wxWizardEvent changing(wxEVT_WIZARD_PAGE_CHANGING, GetId(), goingForward, m_currentPage);
        // A veto counts if the event is also reported as handled. When every handler skips it,
        // ProcessEvent returns false and the change goes ahead.
        if (m_currentPage->GetEventHandler()->ProcessEvent(changing) && !changing.IsAllowed())
            return false;
        m_currentPage->Hide();
        hadNext = HasNextPage(m_currentPage);
        oldBitmap = m_currentPage->GetBitmap();
        if (!m_pagesInSizer)
            m_bitmapRow->Detach(m_currentPage);
    }

    m_currentPage = page;
    if (!page)
    {
        // EndModal lets the loop end once the current handler returns, so the finished event still
        // goes out before RunWizard does. In a modeless run that event makes OnWizEvent destroy
        // the wizard, so it comes last.
        EndRun(wxID_OK);
        wxWizardEvent finished(wxEVT_WIZARD_FINISHED, GetId(), false, nullptr);
        GetEventHandler()->ProcessEvent(finished);
        return true;
    }

    page->TransferDataToWindow();
    if (m_pagesInSizer)
        m_pageSizer->RecalcSizes();
    else
    {
        m_bitmapRow->Add(page, 1, pageFlags, m_pageBorder);
        // Each page gets the wizard's common page size as its minimum, so a small page does not
        // shrink the area.
        page->SetMinSize(GetPageSize());
    }

    // A page without a bitmap stands for the default one on both sides of the comparison. IsSameAs
    // compares the shared data, not the pixels.
    wxBitmap newBitmap = page->GetBitmap();
    if (!newBitmap.IsOk())
        newBitmap = m_defaultBitmap;
    if (!oldBitmap.IsOk())
        oldBitmap = m_defaultBitmap;
    if (m_bitmapControl && !m_bitmapPlacement && !newBitmap.IsSameAs(oldBitmap))
        m_bitmapControl->SetBitmap(newBitmap);

    m_backButton->Enable(HasPrevPage(page));
    const bool hasNext = HasNextPage(page);
    if (hasNext != hadNext)
        m_nextButton->SetLabel(hasNext ? _("&Next >") : _("&Finish"));
    m_nextButton->SetDefault();

    // Sent before the page is shown, so a handler can still change its contents unseen. The shown
    // event at the end comes when page and layout are in place.
    wxWizardEvent changed(wxEVT_WIZARD_PAGE_CHANGED, GetId(), goingForward, page);
    page->GetEventHandler()->ProcessEvent(changed);
    page->Show();
    page->SetFocus();
    if (!m_pagesInSizer)
        m_bitmapRow->Layout();

    if (!m_hasStarted)
    {
        // Set before the layout, which measures the pages, so that GetMaxChildSize keeps what it
        // finds there.
        m_hasStarted = true;
        DoWizardLayout();
    }

    // A placed bitmap is composed to the height of the page area, which is known once the first
    // layout is done, so this step has to follow it.
    if (m_bitmapPlacement && m_bitmapControl)
    {
        wxBitmap resized = newBitmap;
        ResizeBitmap(resized);
        if (!resized.IsSameAs(m_bitmapControl->GetBitmap()))
            m_bitmapControl->SetBitmap(resized);
        if (m_pagesInSizer)
            m_pageSizer->RecalcSizes();
    }

    wxWizardEvent shown(wxEVT_WIZARD_PAGE_SHOWN, GetId(), goingForward, page);
    page->GetEventHandler()->ProcessEvent(shown);
    return true;
}

void wxScrollingWizard::DoWizardLayout()
{
    if (!IsHandheld())
    {
        if (CanDoLayoutAdaptation())
            DoLayoutAdaptation();
        else
            GetSizer()->SetSizeHints(this);
        if (m_position == wxDefaultPosition)
            CentreOnScreen();
    }
    // Marked done even when nothing was adapted, or showing the dialog would try the adaptation
    // again.
    SetLayoutAdaptationDone(true);
}

// Moves the contents of each page that has a sizer into a scrolled window filling that page, then
// fits the dialog to the display. It covers the pages in the page area and those that follow them.
bool wxScrollingWizard::DoLayoutAdaptation()
{
    wxWindowList scrolled;
    // Shared by all chains: a page reached twice would otherwise get one scrolled window inside
    // another.
    std::set<wxWizardPage*> handled;
    for (wxSizerItem* item : m_pageSizer->GetChildren())
    {
        if (!item->IsWindow())
            continue;
        for (wxWizardPage* page = pmCheckedCast<wxWizardPage>(item->GetWindow());
             page && handled.insert(page).second; page = page->GetNext())
        {
            wxSizer* old = page->GetSizer();
            if (!old)
                continue;
            wxScrolledWindow* window =
                new wxScrolledWindow(page, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxTAB_TRAVERSAL | wxVSCROLL | wxHSCROLL | wxBORDER_NONE,
                                     wxT("panel"));
            wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
            sizer->Add(window, 1, wxEXPAND);
            // Passing false keeps the old sizer alive, because the scrolled window takes it over
            // below.
            page->SetSizer(sizer, false);
            // The controls move before their sizer does, so that it manages
            // only children of its window.
            wxStandardDialogLayoutAdapter::DoReparentControls(page, window);
            window->SetSizer(old);
            scrolled.Append(window);
        }
    }
    wxStandardDialogLayoutAdapter::DoFitWithScrolling(this, scrolled);
    Layout();
    SetLayoutAdaptationDone(true);
    return true;
}

// Back validates and stores the page just as Next does. The neighbour is asked for after the data
// has been transferred, so a page can choose its successor by what was entered. On the last page
// GetNext gives null, which finishes the wizard.
void wxScrollingWizard::OnBackOrNext(wxCommandEvent& event)
{
    if (!m_currentPage)
        return;
    if (!m_currentPage->Validate() || !m_currentPage->TransferDataFromWindow())
        return;
    const bool forward = event.GetEventObject() == m_nextButton;
    // This veto covers button presses; the changing event in ShowPage also covers direct calls to
    // it.
    wxWizardEvent before(wxEVT_WIZARD_BEFORE_PAGE_CHANGED, GetId(), forward, m_currentPage);
    if (m_currentPage->GetEventHandler()->ProcessEvent(before) && !before.IsAllowed())
        return;
    ShowPage(forward ? m_currentPage->GetNext() : m_currentPage->GetPrev(), forward);
}

// The event goes out first because it can be vetoed. In a modeless run OnWizEvent may have called
// Destroy by the time EndRun is reached; deletion of a dialog is deferred, so the window can still
// be used.
void wxScrollingWizard::OnCancel(wxCommandEvent&)
{
    wxWizardEvent cancel(wxEVT_WIZARD_CANCEL, GetId(), false, m_currentPage);
    wxEvtHandler* handler = m_currentPage ? m_currentPage->GetEventHandler() : GetEventHandler();
    if (handler->ProcessEvent(cancel) && !cancel.IsAllowed())
        return;
    EndRun(wxID_CANCEL);
}

void wxScrollingWizard::OnHelp(wxCommandEvent&)
{
    if (!m_currentPage)
        return;
    wxWizardEvent help(wxEVT_WIZARD_HELP, GetId(), true, m_currentPage);
    m_currentPage->GetEventHandler()->ProcessEvent(help);
}

void wxScrollingWizard::OnWizEvent(wxWizardEvent& event)
{
    // With this style set, events do not rise from the dialog to its parent by themselves, so the
    // parent is offered the event here. Skipping it when nobody took it makes ProcessEvent report
    // it as unhandled.
    if (GetExtraStyle() & wxWS_EX_BLOCK_EVENTS)
    {
        wxWindow* parent = GetParent();
        if (!parent || !parent->GetEventHandler()->ProcessEvent(event))
            event.Skip();
    }
    else
        event.Skip();

    // A wizard run modally is left to its caller. A vetoed cancel must not destroy the window
    // either, hence the IsAllowed test.
    if (!m_runModal && event.IsAllowed() &&
        (event.GetEventType() == wxEVT_WIZARD_FINISHED ||
         event.GetEventType() == wxEVT_WIZARD_CANCEL))
        Destroy();
}

// The new bitmap also serves later pages that have none of their own, and its height counts in
// GetPageSize.
void wxScrollingWizard::SetBitmap(const wxBitmap& bitmap)
{
    m_defaultBitmap = bitmap;
    if (m_bitmapControl)
        m_bitmapControl->SetBitmap(bitmap);
}

// Returns false when no placement is set, and true otherwise, even if the bitmap was left as it
// was.
bool wxScrollingWizard::ResizeBitmap(wxBitmap& bitmap)
{
    if (!m_bitmapPlacement)
        return false;
    if (!bitmap.IsOk())
        return true;
    wxSize area = m_pageSizer ? m_pageSizer->GetSize() : wxSize(0, 0);
    // Before the first layout the page area has no size, so the planned page size stands in.
    if (area == wxSize(0, 0))
        area = GetPageSize();
    const int width = wxMax(bitmap.GetWidth(), HiDPI::Scale(m_bitmapMinimumWidth));
    const int height = area.y;
    const wxBitmap shown = m_bitmapControl ? m_bitmapControl->GetBitmap() : wxNullBitmap;
    if (shown.IsOk() && shown.GetHeight() == height)
        return true;
    wxBitmap column(width, height);
    wxMemoryDC dc(column);
    dc.SetBackground(wxBrush(m_bitmapBackgroundColour));
    dc.Clear();
    if (m_bitmapPlacement & wxWIZARD_TILE)
        TileBitmap(wxRect(0, 0, width, height), dc, bitmap);
    else
    {
        // Centred unless a flag says otherwise: a 95x300 bitmap in a 115x400 column goes to x 10,
        // y 50, or with right and bottom to x 20, y 100. A bitmap taller than the column gets a
        // negative y and is cropped at both ends.
        int x = (width - bitmap.GetWidth()) / 2;
        int y = (height - bitmap.GetHeight()) / 2;
        if (m_bitmapPlacement & wxWIZARD_HALIGN_LEFT)
            x = 0;
        else if (m_bitmapPlacement & wxWIZARD_HALIGN_RIGHT)
            x = width - bitmap.GetWidth();
        if (m_bitmapPlacement & wxWIZARD_VALIGN_TOP)
            y = 0;
        else if (m_bitmapPlacement & wxWIZARD_VALIGN_BOTTOM)
            y = height - bitmap.GetHeight();
        dc.DrawBitmap(bitmap, x, y, true);
    }
    // The column has to leave the DC before it can be used elsewhere.
    dc.SelectObject(wxNullBitmap);
    bitmap = column;
    return true;
}

// GetBottom and GetRight are inclusive, hence the + 1. With a height of 400 and tiles 150 high,
// rows start at 0, 150 and 300, the last running past the edge. A tile without width or height is
// refused, as the loops would not advance.
bool wxScrollingWizard::TileBitmap(const wxRect& rect, wxDC& dc, const wxBitmap& bitmap)
{
    const int w = bitmap.GetWidth();
    const int h = bitmap.GetHeight();
    if (w <= 0 || h <= 0)
        return false;
    wxMemoryDC source;
    source.SelectObjectAsSource(bitmap);
    for (int y = rect.y; y < rect.GetBottom() + 1; y += h)
        for (int x = rect.x; x < rect.GetRight() + 1; x += w)
            dc.Blit(x, y, w, h, &source, 0, 0);
    source.SelectObject(wxNullBitmap);
    return true;
}
