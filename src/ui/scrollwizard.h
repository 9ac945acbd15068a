#ifndef QS_UI_SCROLLWIZARD_H
#define QS_UI_SCROLLWIZARD_H

// A wizard dialog of our own: one page at a time beside a bitmap, a line and
// Help, Back, Next/Finish and Cancel buttons. It offers the toolkit's wizard
// interface (pages, wizard events) but keeps its own state and controls, so
// that its pages can become scrolled panels when the wizard does not fit on
// the display.

#include <wx/bitmap.h>
#include <wx/sizer.h>
#include <wx/wizard.h>

class wxButton;
class wxStaticBitmap;
class wxScrollingWizard;

// The page area: its minimum size is the largest page of all chains, and
// only the current page is placed.
class wxScrollingWizardSizer : public wxSizer
{
public:
    explicit wxScrollingWizardSizer(wxScrollingWizard* owner);

    wxSizerItem* Insert(size_t index, wxSizerItem* item) override;
    wxSize CalcMin() override;
    void RecalcSizes() override;

    void HidePages();
    wxSize GetMaxChildSize();
    int GetBorder() const;

private:
    wxSize SiblingSize(wxSizerItem* item);

    wxScrollingWizard* m_owner;
    wxSize m_childSize;
};

class wxScrollingWizard : public wxWizard
{
public:
    wxScrollingWizard() { Init(); }
    ~wxScrollingWizard() override;

    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                const wxBitmap& bitmap = wxNullBitmap, const wxPoint& pos = wxDefaultPosition,
                long style = wxDEFAULT_DIALOG_STYLE);
    void Init();

    bool DoLayoutAdaptation() override;
    bool RunWizard(wxWizardPage* firstPage) override;
    wxWizardPage* GetCurrentPage() const override { return m_currentPage; }
    void SetPageSize(const wxSize& size) override;
    wxSize GetPageSize() const override;
    void FitToPage(const wxWizardPage* firstPage) override;
    wxSizer* GetPageAreaSizer() const override;
    void SetBorder(int border) override;
    bool ShowPage(wxWizardPage* page, bool goingForward = true) override;
    void DoCreateControls() override;
    void DoWizardLayout() override;
    bool ResizeBitmap(wxBitmap& bitmap) override;

    void SetBitmap(const wxBitmap& bitmap);
    int GetBitmapPlacement() const { return m_bitmapPlacement; }
    int GetMinimumBitmapWidth() const { return m_bitmapMinimumWidth; }
    bool WasCreated() const { return m_backButton != nullptr; }

    // The sizer tells the wizard that pages were added to it.
    void SetUsingSizer(bool used) { m_pagesInSizer = used; }
    bool IsStarted() const { return m_hasStarted; }
    int GetPageBorder() const { return m_pageBorder; }

protected:
    void AddBitmapRow(wxBoxSizer* mainColumn);
    void AddStaticLine(wxBoxSizer* mainColumn);
    void AddButtonRow(wxBoxSizer* mainColumn);
    void AddBackNextPair(wxBoxSizer* buttonRow);
    bool TileBitmap(const wxRect& rect, wxDC& dc, const wxBitmap& bitmap);

    void OnCancel(wxCommandEvent& event);
    void OnBackOrNext(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnWizEvent(wxWizardEvent& event);

    // Ends the run with code: the modal loop when there is one, else hides.
    void EndRun(int code);

    // The toolkit's wizard keeps members of the same meaning; these are ours
    // and the base's stay unused.
    wxSize m_requestedSize;
    wxPoint m_position;
    wxWizardPage* m_currentPage;
    wxButton* m_backButton;
    wxButton* m_nextButton;
    wxStaticBitmap* m_bitmapControl;
    wxBoxSizer* m_bitmapRow;
    wxScrollingWizardSizer* m_pageSizer;
    int m_pageBorder;
    bool m_hasStarted;
    bool m_runModal;
    bool m_pagesInSizer;
    wxBitmap m_defaultBitmap;
    wxColour m_bitmapBackgroundColour;
    int m_bitmapPlacement;
    int m_bitmapMinimumWidth;

private:
    wxDECLARE_DYNAMIC_CLASS(wxScrollingWizard);
    wxDECLARE_EVENT_TABLE();
};

#endif
