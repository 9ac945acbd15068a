// The scrolling wizard: its controls with and without a bitmap and a Help
// button, moving along the pages' own chain, vetoes, finishing and
// cancelling, and the page size fixed once it has started.

#include "support/dialogdriver.h"
#include "support/testenv.h"
#include "ui/scrollwizard.h"

#include <gtest/gtest.h>

#include <wx/scrolwin.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/wizard.h>

#include <vector>

namespace
{
typedef qsExpectDriven<wxScrollingWizard> ExpectWizard;

// Records the wizard events the wizard itself receives.
class RecordingWizard : public wxScrollingWizard
{
public:
    std::vector<wxEventType> events;

    // The Wizard fixture binds this for wxEVT_WIZARD_FINISHED alone, so events holds nothing else
    // unless more bindings are added. Skip lets other handlers still see the event.
    void OnAny(wxWizardEvent& event)
    {
        events.push_back(event.GetEventType());
        event.Skip();
    }
};

class VetoingPage : public wxWizardPageSimple
{
public:
    VetoingPage(wxWizard* parent) : wxWizardPageSimple(parent)
    {
        // The flag is read when the event arrives, not when the page is made, so a test can switch
        // the veto on and off between clicks.
        Bind(wxEVT_WIZARD_PAGE_CHANGING, [this](wxWizardEvent& event) {
            if (veto)
                event.Veto();
        });
        // The text gives the page a minimum size, and a sizer that a test can add more to.
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, wxID_ANY, wxT("A page of the wizard")), 0, wxALL, 5);
        SetSizer(sizer);
    }
    bool veto = false;
};

// Owns one wizard with two linked pages. The pages are the wizard's children and go with it, so a
// and b are not deleted separately. Copying this struct would call Destroy twice on the same
// wizard.
struct Wizard
{
    Wizard(long extraStyle, const wxBitmap& bitmap)
    {
        wizard = new RecordingWizard;
        // Must come between the default constructor and Create, because the Help button is made
        // during creation; setting the style later would not add it.
        wizard->SetExtraStyle(extraStyle);
        wizard->Create(nullptr, wxID_ANY, wxT("Wizard"), bitmap);
        wizard->Bind(wxEVT_WIZARD_FINISHED, &RecordingWizard::OnAny, wizard);
        a = new VetoingPage(wizard);
        b = new VetoingPage(wizard);
        // Links both ways: a's next page is b, and b's previous page is a. With nothing after b,
        // the forward button there reads Finish.
        wxWizardPageSimple::Chain(a, b);
        wizard->GetPageAreaSizer()->Add(a);
        wizard->GetPageAreaSizer()->Add(b);
    }
    ~Wizard() { wizard->Destroy(); }

    RecordingWizard* wizard;
    VetoingPage* a;
    VetoingPage* b;
};

// Looks at direct children only, not deeper, and accepts classes derived from the one given.
bool HasChildOf(wxWindow* window, wxClassInfo* info)
{
    for (wxWindow* child : window->GetChildren())
        if (child->IsKindOf(info))
            return true;
    return false;
}
} // namespace

TEST(ScrollingWizard, BitmapAndHelpButtonOnlyWhenAsked)
{
    struct Case
    {
        long extraStyle;
        bool bitmap;
    };
    for (const Case& c : {Case{0, false}, Case{wxWIZARD_EX_HELPBUTTON, true}})
    {
        // The bitmap's 400 is above the 270 minimum, so the two cases show each of the two heights
        // deciding the page area.
        Wizard w(c.extraStyle, c.bitmap ? wxBitmap(40, 400) : wxNullBitmap);
        EXPECT_TRUE(w.wizard->WasCreated());
        EXPECT_EQ(w.wizard->FindWindow(wxID_HELP) != nullptr, c.extraStyle != 0);
        EXPECT_EQ(HasChildOf(w.wizard, wxCLASSINFO(wxStaticBitmap)), c.bitmap);
        // The page area is at least 270 high, and as high as the bitmap.
        EXPECT_EQ(w.wizard->GetPageSize().y, c.bitmap ? 400 : 270);
        // With no first page there is nothing to run, so the answer is false.
        EXPECT_FALSE(w.wizard->RunWizard(nullptr));
    }
}

// Drives one wizard through a veto, forward, back and finish, then a second one through Cancel.
// The lambda's return code becomes the dialog's result, from which RunWizard gets true or false.
TEST(ScrollingWizard, NextBackVetoFinishAndCancel)
{
    Wizard w(wxWIZARD_EX_HELPBUTTON, wxNullBitmap);
    bool finished = false;
    wxTEST_DIALOG(finished = w.wizard->RunWizard(w.a), ExpectWizard([&](wxScrollingWizard* wizard) {
                      wizard->Show();
                      EXPECT_EQ(wizard->GetCurrentPage(), w.a);
                      EXPECT_FALSE(wizard->FindWindow(wxID_BACKWARD)->IsEnabled());
                      EXPECT_EQ(wizard->FindWindow(wxID_FORWARD)->GetLabel(), wxT("&Next >"));
                      // Fixed once started.
                      const wxSize size = wizard->GetPageSize();
                      wizard->SetPageSize(wxSize(900, 900));
                      EXPECT_EQ(wizard->GetPageSize(), size);

                      // A refused change must leave the page both current and visible.
                      w.a->veto = true;
                      qsClick(wizard, wxID_FORWARD);
                      EXPECT_EQ(wizard->GetCurrentPage(), w.a);
                      EXPECT_TRUE(w.a->IsShown());
                      w.a->veto = false;

                      qsClick(wizard, wxID_FORWARD);
                      EXPECT_EQ(wizard->GetCurrentPage(), w.b);
                      EXPECT_FALSE(w.a->IsShown());
                      EXPECT_EQ(wizard->FindWindow(wxID_FORWARD)->GetLabel(), wxT("&Finish"));
                      EXPECT_TRUE(wizard->FindWindow(wxID_BACKWARD)->IsEnabled());
                      qsClick(wizard, wxID_BACKWARD);
                      EXPECT_EQ(wizard->FindWindow(wxID_FORWARD)->GetLabel(), wxT("&Next >"));
                      // Back on the first page, so two clicks are needed: one to reach b, one to
                      // finish. Finishing leaves no current page.
                      qsClick(wizard, wxID_FORWARD);
                      qsClick(wizard, wxID_FORWARD);
                      EXPECT_EQ(wizard->GetCurrentPage(), nullptr);
                      return wizard->GetReturnCode();
                  }));
    EXPECT_TRUE(finished);
    ASSERT_FALSE(w.wizard->events.empty());
    EXPECT_EQ(w.wizard->events.back(), wxEVT_WIZARD_FINISHED);

    Wizard again(0, wxNullBitmap);
    // The variable is still true from the first wizard, so the check for false below proves that
    // Cancel set it.
    wxTEST_DIALOG(finished = again.wizard->RunWizard(again.a),
                  ExpectWizard([&](wxScrollingWizard* wizard) {
                      qsClick(wizard, wxID_FORWARD);
                      qsClick(wizard, wxID_CANCEL);
                      return wizard->GetReturnCode();
                  }));
    EXPECT_FALSE(finished);
}

TEST(ScrollingWizard, PagesTallerThanTheDisplayScrollWhenAdaptationIsOn)
{
    Wizard w(0, wxNullBitmap);
    // 3000 pixels is meant to exceed the display's height. It is added before the run, since the
    // layout is adapted when the wizard starts.
    w.b->GetSizer()->Add(new wxWindow(w.b, wxID_ANY, wxDefaultPosition, wxSize(300, 3000), 0, wxT("tall")));
    w.wizard->SetLayoutAdaptationMode(wxDIALOG_ADAPTATION_MODE_ENABLED);
    wxTEST_DIALOG(w.wizard->RunWizard(w.a), ExpectWizard([&](wxScrollingWizard* wizard) {
                      // Both pages must get a scrolled window, even the short first one, not just
                      // the page that is too tall.
                      for (wxWizardPage* page : {static_cast<wxWizardPage*>(w.a),
                                                 static_cast<wxWizardPage*>(w.b)})
                          EXPECT_TRUE(HasChildOf(page, wxCLASSINFO(wxScrolledWindow)));
                      EXPECT_TRUE(wizard->GetLayoutAdaptationDone());
                      EXPECT_LE(wizard->GetSize().y, wxGetDisplaySize().y);
                      qsClick(wizard, wxID_CANCEL);
                      return wizard->GetReturnCode();
                  }));
}
