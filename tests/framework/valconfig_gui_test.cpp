/*
 * Tests the validator that moves a settings entry into a control and back. The fixture supplies a
 * frame, a settings file in a temporary folder and a Bind helper; a test writes an entry, binds a
 * control to its key, calls TransferToWindow and checks the control, then changes the control and
 * checks the entry after TransferFromWindow. The bound kind decides how the entry is interpreted.
 * Transfers touch only the settings object in memory, and the last test adds the Flush that brings
 * the values to disk.
 */
#include "framework/valconfig.h"

#include "support/testenv.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
// Turns an assertion inside the toolkit into a test failure that names its place, so a bad call on
// a control is not lost. The failure is not fatal and the test runs on.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    ADD_FAILURE() << "toolkit assertion " << cond << " " << msg << " in " << func << " at "
                  << file << ":" << line;
}

// A frame to put controls on and a settings file in a temporary folder.
class ConfigValidatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before the frame is created, so that assertions raised while building it are
        // caught too.
        m_oldAssert = wxSetAssertHandler(FailOnAssert);
        frame = new wxFrame(nullptr, wxID_ANY, wxT("validators"));
        config.reset(NewConfig());
    }
    void TearDown() override
    {
        frame->Destroy();
        wxSetAssertHandler(m_oldAssert);
    }

    // Opens another independent settings object on the same file; the caller owns it. It sees only
    // what earlier objects have flushed.
    wxFileConfig* NewConfig()
    {
        return new wxFileConfig(wxEmptyString, wxEmptyString, path, wxEmptyString,
                                wxCONFIG_USE_LOCAL_FILE);
    }

    // Binds the control and answers the validator the window holds.
    wxValidator* Bind(wxWindow* control, const wxString& key, int kind, int value = 0)
    {
        // SetValidator stores a clone, so the temporary may go away. The pointer returned belongs
        // to the window and is valid until the next SetValidator call or the window's end. The
        // validator gets a bare pointer to the settings, which stay owned by the fixture.
        control->SetValidator(wxConfigValidator(key, kind, value, config.get()));
        return control->GetValidator();
    }

    // The order of these members matters. The path is built from dir, so dir comes first; and as
    // members are destroyed in reverse, the settings object, which saves when destroyed, is gone
    // before its folder is.
    qsTempDir dir;
    wxString path = dir.File(wxT("settings.ini"));
    std::unique_ptr<wxFileConfig> config;
    // Not held by a smart pointer because toolkit windows are released through Destroy, which
    // takes the child controls along.
    wxFrame* frame = nullptr;

private:
    wxAssertHandler_t m_oldAssert = nullptr;
};

// Tests rely on these positions: red is 0, green 1 and blue 2.
wxArrayString Items()
{
    wxArrayString items;
    items.Add(wxT("red"));
    items.Add(wxT("green"));
    items.Add(wxT("blue"));
    return items;
}
} // namespace

// Runs the same round trip over nine kinds of control. The entry holds 2 and must show up in the
// control; the control is then set to 1 and must change the entry.
TEST_F(ConfigValidatorTest, IntegerEntriesMoveToAndFromNumericControls)
{
    // The functions hide the concrete control type, so the loop can treat the controls alike.
    struct Case
    {
        const char* control;
        std::function<wxWindow*()> make;
        std::function<int(wxWindow*)> get;
        std::function<void(wxWindow*, int)> set;
    };
    // A local copy, because the lambdas can capture a variable by value but not a member of the
    // fixture on its own.
    wxWindow* f = frame;
    // The values 2 and 1 must be valid in every row. The lists have three items, so 2 is the last
    // index, and the ranged controls go up to 100. The scroll bar and spin button get their range
    // after creation.
    const std::vector<Case> cases = {
        {"gauge", [f] { return new wxGauge(f, wxID_ANY, 100); },
         [](wxWindow* w) { return static_cast<wxGauge*>(w)->GetValue(); },
         [](wxWindow* w, int v) { static_cast<wxGauge*>(w)->SetValue(v); }},
        {"radio box", [f] { return new wxRadioBox(f, wxID_ANY, wxT("r"), wxDefaultPosition, wxDefaultSize, Items()); },
         [](wxWindow* w) { return static_cast<wxRadioBox*>(w)->GetSelection(); },
         [](wxWindow* w, int v) { static_cast<wxRadioBox*>(w)->SetSelection(v); }},
        {"scroll bar", [f] { auto* s = new wxScrollBar(f, wxID_ANY); s->SetScrollbar(0, 1, 100, 10); return s; },
         [](wxWindow* w) { return static_cast<wxScrollBar*>(w)->GetThumbPosition(); },
         [](wxWindow* w, int v) { static_cast<wxScrollBar*>(w)->SetThumbPosition(v); }},
        {"spin control", [f] { return new wxSpinCtrl(f, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 100); },
         [](wxWindow* w) { return static_cast<wxSpinCtrl*>(w)->GetValue(); },
         [](wxWindow* w, int v) { static_cast<wxSpinCtrl*>(w)->SetValue(v); }},
        {"spin button", [f] { auto* s = new wxSpinButton(f, wxID_ANY); s->SetRange(0, 100); return s; },
         [](wxWindow* w) { return static_cast<wxSpinButton*>(w)->GetValue(); },
         [](wxWindow* w, int v) { static_cast<wxSpinButton*>(w)->SetValue(v); }},
        {"slider", [f] { return new wxSlider(f, wxID_ANY, 0, 0, 100); },
         [](wxWindow* w) { return static_cast<wxSlider*>(w)->GetValue(); },
         [](wxWindow* w, int v) { static_cast<wxSlider*>(w)->SetValue(v); }},
        {"choice", [f] { return new wxChoice(f, wxID_ANY, wxDefaultPosition, wxDefaultSize, Items()); },
         [](wxWindow* w) { return static_cast<wxChoice*>(w)->GetSelection(); },
         [](wxWindow* w, int v) { static_cast<wxChoice*>(w)->SetSelection(v); }},
        {"combo box", [f] { return new wxComboBox(f, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, Items()); },
         [](wxWindow* w) { return static_cast<wxComboBox*>(w)->GetSelection(); },
         [](wxWindow* w, int v) { static_cast<wxComboBox*>(w)->SetSelection(v); }},
        {"text", [f] { return new wxTextCtrl(f, wxID_ANY); },
         [](wxWindow* w) { return wxAtoi(static_cast<wxTextCtrl*>(w)->GetValue()); },
         [](wxWindow* w, int v) { static_cast<wxTextCtrl*>(w)->SetValue(wxString::Format(wxT("%d"), v)); }},
    };
    for (const Case& c : cases)
    {
        wxWindow* control = c.make();
        // A key per control keeps the result of one row from being mistaken for that of the next.
        const wxString key = wxString(wxT("Numbers/")) + c.control;
        config->Write(key, 2L);
        wxValidator* validator = Bind(control, key, wxCONFIG_VALIDATOR_INTEGER);
        ASSERT_TRUE(validator->TransferToWindow()) << c.control;
        EXPECT_EQ(c.get(control), 2) << c.control;

        c.set(control, 1);
        ASSERT_TRUE(validator->TransferFromWindow()) << c.control;
        // The default of -1 differs from both values, so a vanished entry would not pass.
        EXPECT_EQ(config->ReadLong(key, -1), 1) << c.control;
    }
}

// For a button or static text the label carries the entry, for a text control its value. The old
// captions differ from the stored ones, so a transfer that does nothing would fail.
TEST_F(ConfigValidatorTest, TextEntriesMoveToAndFromLabelsAndTextControls)
{
    auto* button = new wxButton(frame, wxID_ANY, wxT("old"));
    auto* label = new wxStaticText(frame, wxID_ANY, wxT("old"));
    auto* text = new wxTextCtrl(frame, wxID_ANY);
    config->Write(wxT("button"), wxT("Press"));
    config->Write(wxT("label"), wxT("Caption"));
    config->Write(wxT("text"), wxT("some words"));
    wxValidator* vb = Bind(button, wxT("button"), wxCONFIG_VALIDATOR_TEXT);
    wxValidator* vl = Bind(label, wxT("label"), wxCONFIG_VALIDATOR_TEXT);
    wxValidator* vt = Bind(text, wxT("text"), wxCONFIG_VALIDATOR_TEXT);
    ASSERT_TRUE(vb->TransferToWindow() && vl->TransferToWindow() && vt->TransferToWindow());
    EXPECT_EQ(button->GetLabel(), wxT("Press"));
    EXPECT_EQ(label->GetLabel(), wxT("Caption"));
    EXPECT_EQ(text->GetValue(), wxT("some words"));

    button->SetLabel(wxT("Go"));
    label->SetLabel(wxT("Title"));
    text->SetValue(wxT("other words"));
    ASSERT_TRUE(vb->TransferFromWindow() && vl->TransferFromWindow() && vt->TransferFromWindow());
    EXPECT_EQ(config->Read(wxT("button"), wxString()), wxT("Go"));
    EXPECT_EQ(config->Read(wxT("label"), wxString()), wxT("Title"));
    EXPECT_EQ(config->Read(wxT("text"), wxString()), wxT("other words"));
}

// With the text kind, a list control looks up the stored text among its items and does not treat
// it as an index.
TEST_F(ConfigValidatorTest, ListControlsSelectAStoredTextWhenItIsListed)
{
    auto* combo = new wxComboBox(frame, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, Items());
    auto* choice = new wxChoice(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, Items());
    wxValidator* vc = Bind(combo, wxT("combo"), wxCONFIG_VALIDATOR_TEXT);
    wxValidator* vh = Bind(choice, wxT("choice"), wxCONFIG_VALIDATOR_TEXT);

    config->Write(wxT("combo"), wxT("green"));
    config->Write(wxT("choice"), wxT("blue"));
    ASSERT_TRUE(vc->TransferToWindow() && vh->TransferToWindow());
    EXPECT_EQ(combo->GetSelection(), 1);
    EXPECT_EQ(choice->GetSelection(), 2);

    // Not in the list: the combo box takes it as its text, the choice keeps its selection.
    config->Write(wxT("combo"), wxT("purple"));
    config->Write(wxT("choice"), wxT("purple"));
    // An unlisted text is not an error: both transfers still report success.
    ASSERT_TRUE(vc->TransferToWindow() && vh->TransferToWindow());
    EXPECT_EQ(combo->GetValue(), wxT("purple"));
    EXPECT_EQ(choice->GetSelection(), 2);

    // The combo box writes whatever has been typed, listed or not. The choice writes the text of
    // the selected item, so position 0 is stored as red and not as 0.
    combo->SetValue(wxT("typed"));
    choice->SetSelection(0);
    ASSERT_TRUE(vc->TransferFromWindow() && vh->TransferFromWindow());
    EXPECT_EQ(config->Read(wxT("combo"), wxString()), wxT("typed"));
    EXPECT_EQ(config->Read(wxT("choice"), wxString()), wxT("red"));
}

TEST_F(ConfigValidatorTest, AStoredIndexOutsideTheListLeavesTheSelection)
{
    auto* choice = new wxChoice(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, Items());
    auto* radioBox = new wxRadioBox(frame, wxID_ANY, wxT("r"), wxDefaultPosition, wxDefaultSize, Items());
    auto* gauge = new wxGauge(frame, wxID_ANY, 10);
    // The starting positions are neither zero nor empty, so a control that was reset or clamped
    // would be noticed.
    choice->SetSelection(1);
    radioBox->SetSelection(1);
    gauge->SetValue(4);
    // Out of range for all three: the lists end at index 2 and the gauge at 10. The transfer
    // ignores the value but still answers true, so callers cannot learn of it from the result.
    config->Write(wxT("index"), 17L);
    for (wxWindow* w : {static_cast<wxWindow*>(choice), static_cast<wxWindow*>(radioBox),
                        static_cast<wxWindow*>(gauge)})
        EXPECT_TRUE(Bind(w, wxT("index"), wxCONFIG_VALIDATOR_INTEGER)->TransferToWindow());
    EXPECT_EQ(choice->GetSelection(), 1);
    EXPECT_EQ(radioBox->GetSelection(), 1);
    EXPECT_EQ(gauge->GetValue(), 4);
}

TEST_F(ConfigValidatorTest, BooleanEntriesDriveCheckBoxesAndRadioButtons)
{
    auto* check = new wxCheckBox(frame, wxID_ANY, wxT("c"));
    // wxRB_GROUP starts a new group that the next button joins. The second button is needed
    // because a radio button goes off when another one in its group goes on.
    auto* radio = new wxRadioButton(frame, wxID_ANY, wxT("r"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    auto* other = new wxRadioButton(frame, wxID_ANY, wxT("o"));
    config->Write(wxT("check"), true);
    config->Write(wxT("radio"), true);
    wxValidator* vc = Bind(check, wxT("check"), wxCONFIG_VALIDATOR_BOOL);
    wxValidator* vr = Bind(radio, wxT("radio"), wxCONFIG_VALIDATOR_BOOL);
    ASSERT_TRUE(vc->TransferToWindow() && vr->TransferToWindow());
    EXPECT_TRUE(check->GetValue());
    EXPECT_TRUE(radio->GetValue());

    check->SetValue(false);
    other->SetValue(true);
    ASSERT_TRUE(vc->TransferFromWindow() && vr->TransferFromWindow());
    // The default is true, so false can only come from the entry.
    EXPECT_FALSE(config->ReadBool(wxT("check"), true));
    EXPECT_FALSE(config->ReadBool(wxT("radio"), true));
}

// Several buttons share one key, each standing for one number. Together they behave like a single
// setting with alternatives.
TEST_F(ConfigValidatorTest, AChoiceValueButtonIsOnForItsValueAndWritesOnlyWhenOn)
{
    auto* two = new wxRadioButton(frame, wxID_ANY, wxT("two"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    auto* three = new wxRadioButton(frame, wxID_ANY, wxT("three"));
    config->Write(wxT("mode"), 2L);
    wxValidator* v2 = Bind(two, wxT("mode"), wxCONFIG_VALIDATOR_CHOICE_VALUE, 2);
    wxValidator* v3 = Bind(three, wxT("mode"), wxCONFIG_VALIDATOR_CHOICE_VALUE, 3);
    ASSERT_TRUE(v2->TransferToWindow() && v3->TransferToWindow());
    EXPECT_TRUE(two->GetValue());
    EXPECT_FALSE(three->GetValue());

    // Switched off, the button leaves the entry alone; the one switched on writes its value.
    three->SetValue(true);
    // Confirms that the toolkit switched the partner off, since the next step depends on it.
    ASSERT_FALSE(two->GetValue());
    // Reports success without writing. If a button that is off wrote something, the result would
    // depend on the order in which the buttons are transferred.
    ASSERT_TRUE(v2->TransferFromWindow());
    EXPECT_EQ(config->ReadLong(wxT("mode"), 0), 2);
    ASSERT_TRUE(v3->TransferFromWindow());
    EXPECT_EQ(config->ReadLong(wxT("mode"), 0), 3);

    // A check box accepts the same kind. The entry holds 3 after the step above, which is this
    // box's value, so it goes on.
    auto* box = new wxCheckBox(frame, wxID_ANY, wxT("box"));
    wxValidator* vb = Bind(box, wxT("mode"), wxCONFIG_VALIDATOR_CHOICE_VALUE, 3);
    ASSERT_TRUE(vb->TransferToWindow());
    EXPECT_TRUE(box->GetValue());
}

// The controls start at 50, checked and with text, so the zero, false and empty results show that
// a missing entry overwrites the control and does not leave it as it was.
TEST_F(ConfigValidatorTest, MissingEntriesReadAsZeroFalseOrEmpty)
{
    auto* slider = new wxSlider(frame, wxID_ANY, 50, 0, 100);
    auto* check = new wxCheckBox(frame, wxID_ANY, wxT("c"));
    auto* text = new wxTextCtrl(frame, wxID_ANY, wxT("before"));
    check->SetValue(true);
    ASSERT_TRUE(Bind(slider, wxT("none/a"), wxCONFIG_VALIDATOR_INTEGER)->TransferToWindow());
    ASSERT_TRUE(Bind(check, wxT("none/b"), wxCONFIG_VALIDATOR_BOOL)->TransferToWindow());
    ASSERT_TRUE(Bind(text, wxT("none/c"), wxCONFIG_VALIDATOR_TEXT)->TransferToWindow());
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_FALSE(check->GetValue());
    EXPECT_EQ(text->GetValue(), wxString());
}

// Refusal means that both transfers return false and change nothing. The rows pair a control with
// a kind it has no use for; the plain panel stands for windows that are not supported at all.
TEST_F(ConfigValidatorTest, AKindTheControlCannotShowIsRefusedBothWays)
{
    auto* text = new wxTextCtrl(frame, wxID_ANY, wxT("keep"));
    auto* gauge = new wxGauge(frame, wxID_ANY, 10);
    auto* button = new wxButton(frame, wxID_ANY, wxT("keep"));
    auto* panel = new wxPanel(frame);
    config->Write(wxT("k"), wxT("value"));
    const struct
    {
        wxWindow* window;
        int kind;
    } cases[] = {
        {text, wxCONFIG_VALIDATOR_BOOL},
        {gauge, wxCONFIG_VALIDATOR_TEXT},
        {button, wxCONFIG_VALIDATOR_INTEGER},
        {panel, wxCONFIG_VALIDATOR_TEXT},
    };
    for (const auto& c : cases)
    {
        wxValidator* v = Bind(c.window, wxT("k"), c.kind);
        EXPECT_FALSE(v->TransferToWindow()) << c.window->GetClassInfo()->GetClassName();
        EXPECT_FALSE(v->TransferFromWindow()) << c.window->GetClassInfo()->GetClassName();
    }
    // Checked after the loop, so no row may have altered the text control or the shared entry.
    EXPECT_EQ(text->GetValue(), wxT("keep"));
    EXPECT_EQ(config->Read(wxT("k"), wxString()), wxT("value"));

    // Never handed to a window, so there is nothing to transfer to or from and both calls fail.
    // Validate still agrees, as it does not need a bound control.
    wxConfigValidator unbound(wxT("k"), wxCONFIG_VALIDATOR_TEXT, config.get());
    EXPECT_FALSE(unbound.TransferToWindow());
    EXPECT_FALSE(unbound.TransferFromWindow());
    EXPECT_TRUE(unbound.Validate(frame));
}

TEST_F(ConfigValidatorTest, TransferredValuesReachTheSettingsFile)
{
    auto* spin = new wxSpinCtrl(frame, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxSP_ARROW_KEYS, 0, 100);
    auto* text = new wxTextCtrl(frame, wxID_ANY);
    // A copy made by cloning is bound like the original.
    wxConfigValidator original(wxT("Page/Margin"), wxCONFIG_VALIDATOR_INTEGER, config.get());
    // Clone hands over a new object, owned here. SetValidator then clones it once more, so the
    // window does not depend on this one.
    std::unique_ptr<wxObject> clone(original.Clone());
    spin->SetValidator(*static_cast<wxConfigValidator*>(clone.get()));
    text->SetValidator(wxConfigValidator(wxT("Page/Title"), wxCONFIG_VALIDATOR_TEXT, config.get()));

    spin->SetValue(42);
    // Contains an equals sign, quotes and a character outside ASCII, which a line of key=value
    // text must store in a way that reads back unchanged.
    text->SetValue(wxT("Caf\u00e9 = \"menu\""));
    // Runs the validators of all child controls from the frame, the way a dialog does, and not one
    // by one as in the other tests.
    ASSERT_TRUE(frame->TransferDataFromWindow());
    // Without this the second settings object would open the file before the values had reached
    // it.
    ASSERT_TRUE(config->Flush());

    std::unique_ptr<wxFileConfig> reread(NewConfig());
    EXPECT_EQ(reread->ReadLong(wxT("Page/Margin"), 0), 42);
    EXPECT_EQ(reread->Read(wxT("Page/Title"), wxString()), wxT("Caf\u00e9 = \"menu\""));

    // And back from a file edited elsewhere.
    reread->Write(wxT("Page/Margin"), 7L);
    ASSERT_TRUE(reread->Flush());
    // The new object is built, and so reads the 7, before reset deletes the old one. The old one
    // has had no changes since its flush, so its destruction does not write 42 back over the file.
    config.reset(NewConfig());
    // The spin control has to be bound again, because its earlier validator was given the address
    // of the object just deleted.
    spin->SetValidator(wxConfigValidator(wxT("Page/Margin"), wxCONFIG_VALIDATOR_INTEGER, config.get()));
    ASSERT_TRUE(spin->GetValidator()->TransferToWindow());
    EXPECT_EQ(spin->GetValue(), 7);
}
