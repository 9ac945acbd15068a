#include "framework/pmapppath.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace
{
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    ADD_FAILURE() << "toolkit assertion " << cond << " " << msg << " in " << func << " at "
                  << file << ":" << line;
}

// Turns the toolkit's assertion dialogs into test failures for one test.
class AssertGuard
{
public:
    AssertGuard() : m_old(wxSetAssertHandler(FailOnAssert)) {}
    ~AssertGuard() { wxSetAssertHandler(m_old); }

private:
    wxAssertHandler_t m_old;
};

// Owns a frame for the windows of one test.
class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, wxT("helpers")); }
    void TearDown() override { frame->Destroy(); }
    AssertGuard asserts;
    wxFrame* frame = nullptr;
};

wxKeyEvent KeyEvent(int code)
{
    wxKeyEvent event(wxEVT_CHAR);
    event.m_keyCode = code;
    return event;
}
} // namespace

TEST(Colours, ColoursAreWrittenAsSixUpperCaseHexDigits)
{
    EXPECT_EQ(pmColourToHexString(wxColour(255, 0, 0)), wxT("FF0000"));
    EXPECT_EQ(pmColourToHexString(wxColour(1, 0xab, 255)), wxT("01ABFF"));
}

TEST(Colours, TextBecomesANamedNotatedOrBareHexColourElseBlack)
{
    const struct
    {
        const wchar_t* text;
        wxColour expected;
    } cases[] = {
        {L"red", wxColour(255, 0, 0)},
        {L"#00FF00", wxColour(0, 255, 0)},
        {L"rgb(1, 2, 3)", wxColour(1, 2, 3)},
        {L"1A2B3C", wxColour(0x1a, 0x2b, 0x3c)},
        {L"0000ff", wxColour(0, 0, 255)},
        {L"1A2B3", *wxBLACK},
        {L"12345G", *wxBLACK},
        {L"-1-2-3", *wxBLACK},
        {L"no such colour", *wxBLACK},
        {L"", *wxBLACK},
    };
    AssertGuard asserts;
    for (const auto& c : cases)
    {
        const wxColour colour = pmStringToColour(c.text);
        EXPECT_TRUE(colour.IsOk()) << c.text;
        EXPECT_EQ(colour, c.expected) << c.text << " gave " << colour.GetAsString(wxC2S_HTML_SYNTAX);
    }
}

TEST(SunkenRect, EachEdgeIsDrawnInItsSystemColour)
{
    AssertGuard asserts;
    wxBitmap bitmap(20, 20, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    pmDrawSunkenRect(dc, wxRect(2, 2, 12, 10));
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();

    auto pixel = [&image](int x, int y) {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    auto system = [](wxSystemColour c) {
        const wxColour s = wxSystemSettings::GetColour(c);
        return wxColour(s.Red(), s.Green(), s.Blue());
    };
    // Rectangle x 2..13, y 2..11: outer then inner edge of each side.
    EXPECT_EQ(pixel(2, 6), system(wxSYS_COLOUR_BTNSHADOW)) << "outer left";
    EXPECT_EQ(pixel(7, 2), system(wxSYS_COLOUR_BTNSHADOW)) << "outer top";
    EXPECT_EQ(pixel(3, 6), system(wxSYS_COLOUR_3DDKSHADOW)) << "inner left";
    EXPECT_EQ(pixel(7, 3), system(wxSYS_COLOUR_3DDKSHADOW)) << "inner top";
    EXPECT_EQ(pixel(7, 11), system(wxSYS_COLOUR_BTNHIGHLIGHT)) << "outer bottom";
    EXPECT_EQ(pixel(13, 6), system(wxSYS_COLOUR_BTNHIGHLIGHT)) << "outer right";
    EXPECT_EQ(pixel(7, 10), system(wxSYS_COLOUR_3DLIGHT)) << "inner bottom";
    EXPECT_EQ(pixel(12, 6), system(wxSYS_COLOUR_3DLIGHT)) << "inner right";
    EXPECT_EQ(pixel(7, 6), wxColour(255, 255, 255)) << "inside untouched";
    EXPECT_EQ(pixel(14, 6), wxColour(255, 255, 255)) << "outside untouched";
}

TEST_F(FrameTest, AWrapperPanelKeepsItsChildFillingIt)
{
    auto* panel = new pmWrapperPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(50, 50), wxBORDER_SIMPLE);
    EXPECT_EQ(panel->GetName(), wxT("panel"));
    EXPECT_TRUE(panel->HasFlag(wxCLIP_CHILDREN));
    EXPECT_FALSE(panel->HasFlag(wxBORDER_SIMPLE));
    EXPECT_EQ(panel->GetChildWindow(), nullptr);

    auto* child = new wxWindow(panel, wxID_ANY, wxPoint(5, 5), wxSize(10, 10));
    panel->SetChildWindow(child);
    panel->SetSize(160, 90);
    wxSizeEvent size(panel->GetSize(), panel->GetId());
    size.SetEventObject(panel);
    panel->GetEventHandler()->ProcessEvent(size);
    EXPECT_EQ(child->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(child->GetSize(), panel->GetClientSize());
}

TEST_F(FrameTest, AWrapperPanelWithoutAChildLeavesLayoutToItsSizer)
{
    auto* panel = new pmWrapperPanel(frame);
    auto* inner = new wxWindow(panel, wxID_ANY, wxDefaultPosition, wxSize(10, 10));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(inner, 1, wxEXPAND | wxALL, 4);
    panel->SetSizer(sizer);
    panel->SetSize(120, 80);
    wxSizeEvent size(panel->GetSize(), panel->GetId());
    size.SetEventObject(panel);
    panel->GetEventHandler()->ProcessEvent(size);
    const wxSize client = panel->GetClientSize();
    EXPECT_EQ(inner->GetPosition(), wxPoint(4, 4));
    EXPECT_EQ(inner->GetSize(), wxSize(client.x - 8, client.y - 8));
}

TEST_F(FrameTest, TheIntegerValidatorSwallowsPrintableNonDigits)
{
    wxValidator::SuppressBellOnError(true);
    int value = 0;
    auto* text = new wxTextCtrl(frame, wxID_ANY);
    text->SetValidator(pmIntValidator(&value));
    auto* validator = static_cast<pmIntValidator*>(text->GetValidator());

    const struct
    {
        int code;
        bool passes;
    } cases[] = {
        {'0', true}, {'9', true}, {WXK_BACK, true}, {WXK_TAB, true}, {WXK_DELETE, true},
        {WXK_LEFT, true}, {WXK_END, true}, {301, true},
        {'a', false}, {'-', false}, {'+', false}, {' ', false}, {'.', false}, {300, false},
    };
    for (const auto& c : cases)
    {
        wxKeyEvent event = KeyEvent(c.code);
        validator->OnChar(event);
        EXPECT_EQ(event.GetSkipped(), c.passes) << c.code;
    }

    // A validator without a window lets everything through.
    pmIntValidator unbound(&value);
    wxKeyEvent letter = KeyEvent('a');
    unbound.OnChar(letter);
    EXPECT_TRUE(letter.GetSkipped());
    wxValidator::SuppressBellOnError(false);
}

TEST_F(FrameTest, TheIntegerValidatorAcceptsNumbersAndDisabledControls)
{
    int value = 42;
    auto* text = new wxTextCtrl(frame, wxID_ANY);
    text->SetValidator(pmIntValidator(&value));
    wxValidator* validator = text->GetValidator();
    ASSERT_TRUE(validator->TransferToWindow());
    EXPECT_EQ(text->GetValue(), wxT("42"));

    const struct
    {
        const wchar_t* text;
        bool enabled;
        bool valid;
    } cases[] = {
        {L"123", true, true}, {L"-12", true, true}, {L"+7", true, true},
        {L"", true, false}, {L"-", true, false}, {L"12a", true, false}, {L"1.5", true, false}, {L" 1", true, false},
        {L"abc", false, true},
    };
    for (const auto& c : cases)
    {
        text->ChangeValue(c.text);
        text->Enable(c.enabled);
        EXPECT_EQ(validator->Validate(frame), c.valid) << wxString(c.text) << " enabled " << c.enabled;
    }

    text->Enable(true);
    text->ChangeValue(wxT("17"));
    ASSERT_TRUE(validator->TransferFromWindow());
    EXPECT_EQ(value, 17);
}

TEST(FontEnumerator, FaceNamesAreCollectedInOrder)
{
    AssertGuard asserts;
    pmFontEnumerator enumerator;
    EXPECT_TRUE(enumerator.OnFacename(wxT("Serif One")));
    EXPECT_TRUE(enumerator.OnFacename(wxT("Sans Two")));
    ASSERT_EQ(enumerator.GetFacenames().GetCount(), 2u);
    EXPECT_EQ(wxString(enumerator.GetFacenames().Item(1)->GetData()), wxT("Sans Two"));

    pmFontEnumerator system;
    system.EnumerateFacenames();
    EXPECT_EQ(system.GetFacenames().GetCount(), wxFontEnumerator::GetFacenames().GetCount());
}
