#ifndef QS_UI_FONTSELECTOR_H
#define QS_UI_FONTSELECTOR_H

// A control that shows a sample text in a chosen font and colour and opens
// the font dialog when clicked, and a validator that moves a font between
// such a control (or a spin control, for the point size) and variables.

#include <wx/fontdata.h>
#include <wx/control.h>
#include <wx/event.h>
#include <wx/validate.h>

class wxFontSelectorCtrlEvent : public wxNotifyEvent
{
public:
    wxFontSelectorCtrlEvent(wxEventType type = wxEVT_NULL, int id = 0) : wxNotifyEvent(type, id) {}

    wxEvent* Clone() const override { return new wxFontSelectorCtrlEvent(*this); }

private:
    wxDECLARE_DYNAMIC_CLASS(wxFontSelectorCtrlEvent);
};

// Sent by the control after its font dialog closed, chosen or cancelled.
wxDECLARE_EVENT(wxEVT_COMMAND_FONT_SELECTION_CHANGED, wxFontSelectorCtrlEvent);

class wxFontSelectorCtrl : public wxControl
{
public:
    wxFontSelectorCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize, long style = 0,
                       const wxValidator& validator = wxDefaultValidator);

    void SetFontData(const wxFontData& fontData) { m_fontData = fontData; }
    wxFontData& GetFontData() { return m_fontData; }
    const wxString& GetSampleText() const { return m_sampleText; }

    // Where the sample text starts in a client area of that size: centred,
    // but never closer than 2 pixels to the top left corner.
    static wxPoint SampleTextOrigin(const wxSize& client, const wxSize& text);

    void OnPaint(wxPaintEvent& event);
    void OnMouseEvent(wxMouseEvent& event);

protected:
    // Layouts keep the size the control was made with.
    wxSize DoGetBestSize() const override { return GetSize(); }

private:
    wxFontData m_fontData;
    wxString m_sampleText;

    wxDECLARE_CLASS(wxFontSelectorCtrl);
    wxDECLARE_EVENT_TABLE();
};

class wxFontSelectorValidator : public wxValidator
{
public:
    explicit wxFontSelectorValidator(wxFontData* fontData = nullptr);
    wxFontSelectorValidator(wxFont* font, wxColour* colour);
    // Note the order: the third variable receives the weight, the fourth
    // the style.
    wxFontSelectorValidator(int* pointSize, int* family, int* weight, int* style, bool* underlined,
                            wxString* faceName);
    wxFontSelectorValidator(const wxFontSelectorValidator& other);

    wxObject* Clone() const override { return new wxFontSelectorValidator(*this); }
    bool Validate(wxWindow* parent) override;
    bool TransferToWindow() override;
    bool TransferFromWindow() override;

    bool Copy(const wxFontSelectorValidator& other);
    // The window is a font selector or a spin control, and a font, font
    // data or a point size is bound.
    bool CheckValidator() const;
    void Init();

private:
    wxFontData* m_fontData;
    int* m_pointSize;
    int* m_family;
    int* m_weight;
    int* m_style;
    bool* m_underlined;
    wxString* m_faceName;
    wxFont* m_font;
    wxColour* m_colour;

    wxDECLARE_DYNAMIC_CLASS(wxFontSelectorValidator);
    wxDECLARE_EVENT_TABLE();
};

#endif
