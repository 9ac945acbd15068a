// The font sample control and its validator: border style, size and where
// the sample is drawn, the font dialog it opens, and the validator's
// transfers between the control (or a spin control) and bound variables.

#include "ui/fontselector.h"

#include "support/dialogdriver.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/fontdlg.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <memory>

namespace
{
// An unshown frame with a panel to put controls on. Tests declare it before their variables, so it
// is destroyed last and the variables bound to a validator are gone by then: nothing may transfer
// during teardown.
struct Host
{
    Host()
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxT("Fonts"));
        panel = new wxPanel(frame);
    }
    // The panel and the controls on it are children of the frame and go with it, so tests do not
    // delete them.
    ~Host() { frame->Destroy(); }
    wxFrame* frame;
    wxPanel* panel;
};

// Bold, italic and underlined, so that each of these attributes differs from the plain defaults
// and a value that was not carried over shows up in a comparison.
wxFont SampleFont(int size = 15)
{
    return wxFont(size, wxFONTFAMILY_SWISS, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD, true,
                  wxT("DejaVu Sans"));
}

TEST(FontSelectorCtrl, BorderStyleSizeAndStartingFont)
{
    Host host;
    // With no border in the style the control takes the themed one; a border that is given,
    // wxBORDER_NONE included, is kept.
    const struct
    {
        long style;
        long border;
    } cases[] = {{0, wxBORDER_THEME}, {wxBORDER_SIMPLE, wxBORDER_SIMPLE}, {wxBORDER_NONE, wxBORDER_NONE}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.style);
        wxFontSelectorCtrl* control =
            new wxFontSelectorCtrl(host.panel, 2227, wxDefaultPosition, wxSize(200, 30), c.style);
        EXPECT_EQ(control->GetWindowStyleFlag() & wxBORDER_MASK, c.border);
        EXPECT_EQ(control->GetName(), wxT("control"));
        EXPECT_EQ(control->GetSampleText(), wxT("abcdeABCDE"));
        // A new control's font data mirrors its own font and text colour, so a dialog opened at
        // once would start from what the control shows.
        EXPECT_EQ(control->GetFontData().GetChosenFont(), control->GetFont());
        EXPECT_EQ(control->GetFontData().GetInitialFont(), control->GetFont());
        EXPECT_EQ(control->GetFontData().GetColour(), control->GetForegroundColour());
        // A child window is deleted at once, so the next round can use the same id on the same
        // panel.
        control->Destroy();
    }

    // A layout keeps the size the control was made with.
    wxFontSelectorCtrl* control =
        new wxFontSelectorCtrl(host.panel, 2227, wxDefaultPosition, wxSize(200, 30));
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    // Added without a proportion or wxEXPAND, so the sizer gives the control its own minimum size
    // and does not stretch it.
    sizer->Add(control);
    host.panel->SetSizerAndFit(sizer);
    EXPECT_EQ(control->GetBestSize(), wxSize(200, 30));
    EXPECT_EQ(control->GetSize(), wxSize(200, 30));
}

TEST(FontSelectorCtrl, SampleIsCentredButNeverCloserThanTwoPixelsToTheCorner)
{
    // Each axis is centred by itself and then raised to at least 2. For 200x30 that is (200 - 80)
    // / 2 = 60 and (30 - 14) / 2 = 8. For 81x15 both halves come to 0 and become 2. In the last
    // row only the height is short, so x stays 60.
    const struct
    {
        wxSize client, text;
        wxPoint at;
    } cases[] = {
        {{200, 30}, {80, 14}, {60, 8}},
        {{81, 15}, {80, 14}, {2, 2}},
        {{10, 10}, {80, 14}, {2, 2}},     // too small: clipped at 2, 2
        {{200, 10}, {80, 14}, {60, 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wxFontSelectorCtrl::SampleTextOrigin(c.client, c.text), c.at)
            << c.client.x << "x" << c.client.y;
}

TEST(FontSelectorCtrl, LeftClickOpensTheFontDialogAndAlwaysReportsTheSelection)
{
    Host host;
    wxFontSelectorCtrl* control =
        new wxFontSelectorCtrl(host.panel, 2227, wxDefaultPosition, wxSize(200, 30));
    int events = 0;
    // Bound on the panel, not on the control, so the count also proves that the event travels up
    // to the parent with the control's id.
    host.panel->Bind(wxEVT_COMMAND_FONT_SELECTION_CHANGED, [&events](wxFontSelectorCtrlEvent& event) {
        EXPECT_EQ(event.GetId(), 2227);
        ++events;
    });
    // Hands the event straight to the control's handlers. It returns only when they are done, so a
    // dialog opened by the press has ended before the next check.
    auto press = [control](wxEventType type) {
        wxMouseEvent event(type);
        event.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(event);
    };

    // Other mouse events do nothing (a dialog here would hang the test).
    for (wxEventType type : {wxEVT_RIGHT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION, wxEVT_LEFT_DCLICK})
        press(type);
    EXPECT_EQ(events, 0);

    const wxFont before = control->GetFontData().GetChosenFont();
    // The hook answers ShowModal in place of a user: the callback may change the dialog, and the
    // id it returns becomes the result. Here a font is chosen and then cancelled, so the control
    // has something to ignore.
    wxTEST_DIALOG(press(wxEVT_LEFT_DOWN), qsExpectDriven<wxFontDialog>([](wxFontDialog* dialog) {
                      EXPECT_EQ(dialog->GetTitle(), wxT("Please choose a font"));
                      dialog->GetFontData().SetChosenFont(SampleFont());
                      return wxID_CANCEL;
                  }));
    // A cancelled dialog still sends the event. Handlers must not take it as proof that the font
    // changed.
    EXPECT_EQ(events, 1);
    EXPECT_EQ(control->GetFontData().GetChosenFont(), before);

    // With OK the font and the colour are both taken over from the dialog's data.
    wxTEST_DIALOG(press(wxEVT_LEFT_DOWN), qsExpectDriven<wxFontDialog>([](wxFontDialog* dialog) {
                      dialog->GetFontData().SetChosenFont(SampleFont());
                      dialog->GetFontData().SetColour(*wxRED);
                      return wxID_OK;
                  }));
    EXPECT_EQ(events, 2);
    EXPECT_EQ(control->GetFontData().GetChosenFont(), SampleFont());
    // The next dialog opens on the font chosen.
    EXPECT_EQ(control->GetFontData().GetInitialFont(), SampleFont());
    EXPECT_EQ(control->GetFontData().GetColour(), *wxRED);
}

TEST(FontSelectorValidator, FontWithoutColourTransfersBothWaysAndLeavesTheColour)
{
    Host host;
    wxFontSelectorCtrl* control =
        new wxFontSelectorCtrl(host.panel, 2227, wxDefaultPosition, wxSize(200, 30));
    // Kept for comparison: with a null colour pointer, a transfer to the window must leave the
    // control's colour alone.
    const wxColour colour = control->GetFontData().GetColour();
    wxFont font = SampleFont(13);
    // The control keeps a clone of this temporary. The clone still points at the local font, so
    // the transfers below read and write that variable.
    control->SetValidator(wxFontSelectorValidator(&font, nullptr));

    ASSERT_TRUE(control->GetValidator()->TransferToWindow());
    EXPECT_EQ(control->GetFontData().GetChosenFont(), font);
    EXPECT_EQ(control->GetFontData().GetInitialFont(), font);
    EXPECT_EQ(control->GetFontData().GetColour(), colour);

    // Works on a copy and sets it back, as the choice of a font in the dialog would, without
    // opening one.
    wxFontData data = control->GetFontData();
    data.SetChosenFont(SampleFont(21));
    control->SetFontData(data);
    ASSERT_TRUE(control->GetValidator()->TransferFromWindow());
    EXPECT_EQ(font.GetPointSize(), 21);
    EXPECT_TRUE(control->GetValidator()->Validate(host.frame));
}

TEST(FontSelectorValidator, AttributesBuildAFontWithDefaultsForWhatIsNotBound)
{
    Host host;
    wxFontSelectorCtrl* control =
        new wxFontSelectorCtrl(host.panel, 2227, wxDefaultPosition, wxSize(200, 30));

    int size = 17;
    // The null pointers mark attributes that are not bound. A size alone is enough to build a
    // font; the rest falls back to normal style, normal weight and no underline.
    control->SetValidator(
        wxFontSelectorValidator(&size, nullptr, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(control->GetValidator()->TransferToWindow());
    const wxFont built = control->GetFontData().GetChosenFont();
    EXPECT_EQ(built.GetPointSize(), 17);
    EXPECT_EQ(built.GetStyle(), wxFONTSTYLE_NORMAL);
    EXPECT_EQ(built.GetWeight(), wxFONTWEIGHT_NORMAL);
    EXPECT_FALSE(built.GetUnderlined());
    // The initial font follows the chosen one, so a dialog opened next starts on the font just
    // transferred.
    EXPECT_EQ(control->GetFontData().GetInitialFont(), built);

    // All six: the third receives the weight, the fourth the style.
    int family = 0, weight = 0, style = 0;
    bool underlined = false;
    wxString face;
    // Cleared so that the 19 expected below can only come from the transfer, not from the 17
    // above.
    size = 0;
    // The first four pointers are all int*, so the compiler does not notice weight and style being
    // swapped; only the checks below do.
    control->SetValidator(
        wxFontSelectorValidator(&size, &family, &weight, &style, &underlined, &face));
    wxFontData data = control->GetFontData();
    data.SetChosenFont(SampleFont(19));
    control->SetFontData(data);
    ASSERT_TRUE(control->GetValidator()->TransferFromWindow());
    EXPECT_EQ(size, 19);
    // Family and face are compared with what such a font reports, not with the names asked for, as
    // the platform may settle on others.
    EXPECT_EQ(family, SampleFont().GetFamily());
    EXPECT_EQ(weight, wxFONTWEIGHT_BOLD);
    EXPECT_EQ(style, wxFONTSTYLE_ITALIC);
    EXPECT_TRUE(underlined);
    EXPECT_EQ(face, SampleFont().GetFaceName());

    // And back: the same font comes out of the six values.
    control->SetFontData(wxFontData());
    ASSERT_TRUE(control->GetValidator()->TransferToWindow());
    const wxFont again = control->GetFontData().GetChosenFont();
    EXPECT_EQ(again.GetPointSize(), 19);
    EXPECT_EQ(again.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(again.GetStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_TRUE(again.GetUnderlined());
}

TEST(FontSelectorValidator, FontDataAndColourTravelWhole)
{
    Host host;
    wxFontSelectorCtrl* control =
        new wxFontSelectorCtrl(host.panel, 2227, wxDefaultPosition, wxSize(200, 30));
    // Bound as one object, the font data carries font and colour together, with no separate colour
    // pointer.
    wxFontData data;
    data.SetChosenFont(SampleFont(11));
    data.SetColour(*wxBLUE);
    control->SetValidator(wxFontSelectorValidator(&data));
    ASSERT_TRUE(control->GetValidator()->TransferToWindow());
    EXPECT_EQ(control->GetFontData().GetChosenFont(), SampleFont(11));
    EXPECT_EQ(control->GetFontData().GetColour(), *wxBLUE);

    // The second half goes the other way, into empty variables. It builds on the first:
    // SampleFont(11) is still in the control and only the colour is changed.
    wxFont font;
    wxColour colour;
    wxFontData changed = control->GetFontData();
    changed.SetColour(*wxGREEN);
    control->SetFontData(changed);
    // Replaces the earlier validator, so this transfer writes to font and colour and no longer to
    // data.
    control->SetValidator(wxFontSelectorValidator(&font, &colour));
    ASSERT_TRUE(control->GetValidator()->TransferFromWindow());
    EXPECT_EQ(font, SampleFont(11));
    EXPECT_EQ(colour, *wxGREEN);
}

TEST(FontSelectorValidator, WrongWindowOrBindingFailsEveryTransfer)
{
    Host host;
    // Records message boxes, to show at the end that none of these failures asks the user
    // anything.
    qsScriptedPrompter prompter;
    wxFontSelectorCtrl* control =
        new wxFontSelectorCtrl(host.panel, 2227, wxDefaultPosition, wxSize(200, 30));
    wxTextCtrl* text = new wxTextCtrl(host.panel, wxID_ANY);
    // Starting values that the end of the test compares, so a failing transfer that still wrote to
    // its variable would be noticed.
    wxColour colour = *wxRED;
    int family = 3;
    wxFont font = SampleFont();

    // The first two rows bind too little to make a font: there is no font in one and no size in
    // the other. The third binds a good font, but to a window that is neither a font control nor a
    // spin control.
    const struct
    {
        const char* name;
        wxWindow* window;
        wxFontSelectorValidator validator;
    } cases[] = {
        {"only a colour", control, wxFontSelectorValidator(nullptr, &colour)},
        {"only a family", control,
         wxFontSelectorValidator(nullptr, &family, nullptr, nullptr, nullptr, nullptr)},
        {"a text field", text, wxFontSelectorValidator(&font, nullptr)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.window->SetValidator(c.validator);
        wxValidator* validator = c.window->GetValidator();
        EXPECT_FALSE(validator->TransferToWindow());
        EXPECT_FALSE(validator->TransferFromWindow());
        EXPECT_FALSE(validator->Validate(host.frame));
    }
    EXPECT_EQ(family, 3);
    EXPECT_EQ(colour, *wxRED);
    EXPECT_TRUE(prompter.Asked().empty());
}

TEST(FontSelectorValidator, ValidationChecksTheBoundVariablesUnlessDisabled)
{
    Host host;
    wxFontSelectorCtrl* control =
        new wxFontSelectorCtrl(host.panel, 2227, wxDefaultPosition, wxSize(200, 30));
    // In the last row both variables are invalid, yet validation passes because the control is
    // disabled.
    const struct
    {
        const char* name;
        wxFont font;
        wxColour colour;
        bool enabled;
        const char* message;   // null: valid
    } cases[] = {
        {"valid", SampleFont(), *wxRED, true, nullptr},
        {"no font", wxNullFont, *wxRED, true, "The font is invalid."},
        {"no colour", SampleFont(), wxColour(), true, "The colour is invalid."},
        {"disabled", wxNullFont, wxColour(), false, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new one for each row, so Asked() starts empty and its size counts this row's messages
        // alone.
        qsScriptedPrompter prompter;
        prompter.SetDefaultAnswer(wxOK);
        wxFont font = c.font;
        wxColour colour = c.colour;
        // The control is shared by the rows, so each sets its enabled state before validating.
        control->Enable(c.enabled);
        control->SetValidator(wxFontSelectorValidator(&font, &colour));
        // No transfer comes first: the verdict rests on the bound variables and not on what the
        // control holds.
        EXPECT_EQ(control->GetValidator()->Validate(host.frame), c.message == nullptr);
        if (c.message)
        {
            // Must stop the test on failure, since the next lines index the first entry.
            ASSERT_EQ(prompter.Asked().size(), 1u);
            EXPECT_EQ(prompter.Asked()[0].message, wxString(c.message));
            EXPECT_EQ(prompter.Asked()[0].caption, wxT("Validation conflict"));
            EXPECT_TRUE(prompter.Asked()[0].style & wxICON_EXCLAMATION);
        }
        else
            EXPECT_TRUE(prompter.Asked().empty());
    }
}

TEST(FontSelectorValidator, SpinControlCarriesThePointSize)
{
    Host host;
    wxSpinCtrl* spin = new wxSpinCtrl(host.panel, wxID_ANY);
    // Both sizes used below, 14 and 31, lie in this range, so the spin control does not clamp
    // them.
    spin->SetRange(1, 100);
    wxFont font = SampleFont(14);
    spin->SetValidator(wxFontSelectorValidator(&font, nullptr));
    ASSERT_TRUE(spin->GetValidator()->TransferToWindow());
    EXPECT_EQ(spin->GetValue(), 14);
    spin->SetValue(31);
    ASSERT_TRUE(spin->GetValidator()->TransferFromWindow());
    // Only the point size is written back; the bound font keeps its other attributes, such as the
    // bold weight.
    EXPECT_EQ(font.GetPointSize(), 31);
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_TRUE(spin->GetValidator()->Validate(host.frame));
}
} // namespace
