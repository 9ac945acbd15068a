/*
 * Shows a font sample that opens the font dialog on a click, and moves fonts between controls and
 * variables. The control keeps its state in one wxFontData: painting reads the font and colour
 * from it, and a click hands it to the dialog and replaces it on OK. The validator holds pointers
 * it does not own, so the bound variables must outlive it and its clones. Its transfers and
 * Validate start with CheckValidator, and the transfers treat a spin control apart, where only the
 * point size of a bound wxFont moves.
 */
#include "ui/fontselector.h"

#include "ui/uiutils.h"
#include "utils/checkedcast.h"
#include "utils/prompt.h"

#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/fontdlg.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/spinctrl.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(wxFontSelectorCtrlEvent, wxNotifyEvent);
wxDEFINE_EVENT(wxEVT_COMMAND_FONT_SELECTION_CHANGED, wxFontSelectorCtrlEvent);

// The control has no default constructor, so it gets type information without dynamic creation.
wxIMPLEMENT_CLASS(wxFontSelectorCtrl, wxControl);

wxBEGIN_EVENT_TABLE(wxFontSelectorCtrl, wxControl)
    EVT_PAINT(wxFontSelectorCtrl::OnPaint)
    EVT_MOUSE_EVENTS(wxFontSelectorCtrl::OnMouseEvent)
wxEND_EVENT_TABLE()

wxFontSelectorCtrl::wxFontSelectorCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                       const wxSize& size, long style, const wxValidator& validator)
{
    // wxBORDER_NONE is itself a bit in the mask, so a caller who asks for no border keeps that
    // choice.
    if ((style & wxBORDER_MASK) == 0)
        style |= UIUtilities::GetControlBorderStyle();
    Create(parent, id, pos, size, style, validator, wxT("control"));
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    m_fontData.SetInitialFont(GetFont());
    m_fontData.SetChosenFont(GetFont());
    // Read after SetForegroundColour, so the sample starts in the window text colour.
    m_fontData.SetColour(GetForegroundColour());
    m_sampleText = wxT("abcdeABCDE");
    SetInitialSize(size);
}

wxPoint wxFontSelectorCtrl::SampleTextOrigin(const wxSize& client, const wxSize& text)
{
    // A 60 by 16 text in a 100 by 30 client area starts at (20, 7). A text 120 wide would start at
    // -10, so the limit moves it to 2 and the excess is cut at the right, keeping the beginning
    // readable.
    return wxPoint(std::max(2, (client.x - text.x) / 2), std::max(2, (client.y - text.y) / 2));
}

void wxFontSelectorCtrl::OnPaint(wxPaintEvent&)
{
    // A paint handler has to create a wxPaintDC, or on Windows the area stays invalid and paint
    // events keep coming.
    wxPaintDC dc(this);
    dc.SetFont(m_fontData.GetChosenFont());
    wxCoord width = 0, height = 0;
    dc.GetTextExtent(m_sampleText, &width, &height);
    const wxPoint at = SampleTextOrigin(GetClientSize(), wxSize(width, height));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(m_fontData.GetColour());
    dc.DrawText(m_sampleText, at);
    dc.SetFont(wxNullFont);
}

void wxFontSelectorCtrl::OnMouseEvent(wxMouseEvent& event)
{
    // The event table sends moves, releases and other buttons here too; only a left press opens
    // the dialog.
    if (event.GetEventType() != wxEVT_LEFT_DOWN)
        return;

    // Climbs to the nearest enclosing dialog or frame, so that the modal font dialog belongs to a
    // top-level window and not to a panel. It ends as null if there is none.
    wxWindow* dialogParent = GetParent();
    while (dialogParent && !pmCheckedCast<wxDialog>(dialogParent) &&
           !pmCheckedCast<wxFrame>(dialogParent))
        dialogParent = dialogParent->GetParent();

    wxFontDialog* dialog = new wxFontDialog(dialogParent, m_fontData);
    dialog->SetTitle(_("Please choose a font"));
    if (dialog->ShowModal() == wxID_OK)
    {
        m_fontData = dialog->GetFontData();
        // The next opening of the dialog then starts from the font just chosen. After a cancel,
        // m_fontData is untouched.
        m_fontData.SetInitialFont(m_fontData.GetChosenFont());
    }
    dialog->Destroy();
    Refresh();

    // The event can live on the stack because ProcessEvent runs the handlers before it returns.
    wxFontSelectorCtrlEvent changed(wxEVT_COMMAND_FONT_SELECTION_CHANGED, GetId());
    changed.SetEventObject(this);
    GetEventHandler()->ProcessEvent(changed);
}

// ---- the validator ----

wxIMPLEMENT_DYNAMIC_CLASS(wxFontSelectorValidator, wxValidator);

// The table is empty, but the class declares one, so it must be defined for the program to link.
wxBEGIN_EVENT_TABLE(wxFontSelectorValidator, wxValidator)
wxEND_EVENT_TABLE()

wxFontSelectorValidator::wxFontSelectorValidator(wxFontData* fontData)
{
    Init();
    m_fontData = fontData;
}

wxFontSelectorValidator::wxFontSelectorValidator(wxFont* font, wxColour* colour)
{
    Init();
    m_font = font;
    m_colour = colour;
}

wxFontSelectorValidator::wxFontSelectorValidator(int* pointSize, int* family, int* weight,
                                                 int* style, bool* underlined, wxString* faceName)
{
    Init();
    m_pointSize = pointSize;
    m_family = family;
    m_weight = weight;
    m_style = style;
    m_underlined = underlined;
    m_faceName = faceName;
}

wxFontSelectorValidator::wxFontSelectorValidator(const wxFontSelectorValidator& other)
    : wxValidator()
{
    Init();
    Copy(other);
}

// Null means "not bound": the transfers skip such a variable. Each constructor therefore calls
// this before it sets its own pointers.
void wxFontSelectorValidator::Init()
{
    m_fontData = nullptr;
    m_pointSize = nullptr;
    m_family = nullptr;
    m_weight = nullptr;
    m_style = nullptr;
    m_underlined = nullptr;
    m_faceName = nullptr;
    m_font = nullptr;
    m_colour = nullptr;
}

// Copies the pointers and not what they point to, so a validator made by Clone reads and writes
// the same variables as its original.
bool wxFontSelectorValidator::Copy(const wxFontSelectorValidator& other)
{
    wxValidator::Copy(other);
    m_fontData = other.m_fontData;
    m_pointSize = other.m_pointSize;
    m_family = other.m_family;
    m_weight = other.m_weight;
    m_style = other.m_style;
    m_underlined = other.m_underlined;
    m_faceName = other.m_faceName;
    m_font = other.m_font;
    m_colour = other.m_colour;
    return true;
}

bool wxFontSelectorValidator::CheckValidator() const
{
    if (!pmCheckedCast<wxFontSelectorCtrl>(m_validatorWindow) &&
        !pmCheckedCast<wxSpinCtrl>(m_validatorWindow))
        return false;
    // A colour alone, or a family, weight, style, underline or face name without a point size,
    // does not count as bound; the transfers and Validate then return false.
    return m_fontData || m_font || m_pointSize;
}

bool wxFontSelectorValidator::TransferToWindow()
{
    if (!CheckValidator())
        return false;

    if (wxSpinCtrl* spin = pmCheckedCast<wxSpinCtrl>(m_validatorWindow))
    {
        if (m_font)
            spin->SetValue(m_font->GetPointSize());
        return true;
    }

    wxFontSelectorCtrl* control = pmCheckedCast<wxFontSelectorCtrl>(m_validatorWindow);
    if (m_fontData)
        control->SetFontData(*m_fontData);
    // Changes a copy of the control's data and sets it back, so the colour and the other dialog
    // settings survive a change of font.
    auto useFont = [control](const wxFont& font) {
        wxFontData data = control->GetFontData();
        data.SetChosenFont(font);
        data.SetInitialFont(font);
        control->SetFontData(data);
    };
    if (m_font)
        useFont(*m_font);
    if (m_pointSize || m_family || m_weight || m_style || m_underlined || m_faceName)
    {
        // Unbound parts fall back to defaults: with only a point size of 10 and a bold weight
        // bound, the result is a 10 point bold upright font of the default family. wxFont takes
        // the style before the weight, the reverse of this class's constructor.
        wxFont font(m_pointSize ? *m_pointSize : 12,
                    static_cast<wxFontFamily>(m_family ? *m_family : wxFONTFAMILY_DEFAULT),
                    static_cast<wxFontStyle>(m_style ? *m_style : wxFONTSTYLE_NORMAL),
                    static_cast<wxFontWeight>(m_weight ? *m_weight : wxFONTWEIGHT_NORMAL),
                    m_underlined ? *m_underlined : false, m_faceName ? *m_faceName : wxString());
        useFont(font);
    }
    // Comes after the font data has been set, since that would overwrite the colour.
    if (m_colour)
    {
        wxFontData data = control->GetFontData();
        data.SetColour(*m_colour);
        control->SetFontData(data);
    }
    // SetFontData only stores the data, so the repaint has to be requested here.
    control->Refresh();
    return true;
}

bool wxFontSelectorValidator::TransferFromWindow()
{
    if (!CheckValidator())
        return false;

    if (wxSpinCtrl* spin = pmCheckedCast<wxSpinCtrl>(m_validatorWindow))
    {
        if (m_font)
            m_font->SetPointSize(spin->GetValue());
        return true;
    }

    wxFontSelectorCtrl* control = pmCheckedCast<wxFontSelectorCtrl>(m_validatorWindow);
    const wxFontData& data = control->GetFontData();
    const wxFont chosen = data.GetChosenFont();
    if (m_fontData)
        *m_fontData = data;
    if (m_font)
        *m_font = chosen;
    if (m_pointSize)
        *m_pointSize = chosen.GetPointSize();
    if (m_family)
        *m_family = chosen.GetFamily();
    if (m_style)
        *m_style = chosen.GetStyle();
    if (m_weight)
        *m_weight = chosen.GetWeight();
    if (m_underlined)
        *m_underlined = chosen.GetUnderlined();
    if (m_faceName)
        *m_faceName = chosen.GetFaceName();
    if (m_colour)
        *m_colour = data.GetColour();
    return true;
}

bool wxFontSelectorValidator::Validate(wxWindow* parent)
{
    if (!CheckValidator())
        return false;
    if (pmCheckedCast<wxSpinCtrl>(m_validatorWindow))
        return true;
    // A disabled control passes whatever its variables hold, so it cannot block the dialog.
    if (!m_validatorWindow->IsEnabled())
        return true;

    if ((m_fontData && !m_fontData->GetChosenFont().IsOk()) || (m_font && !m_font->IsOk()))
    {
        qsAsk(_("The font is invalid."), _("Validation conflict"),
                     wxOK | wxICON_EXCLAMATION, parent);
        return false;
    }
    if (m_colour && !m_colour->IsOk())
    {
        qsAsk(_("The colour is invalid."), _("Validation conflict"),
                     wxOK | wxICON_EXCLAMATION, parent);
        return false;
    }
    return true;
}
