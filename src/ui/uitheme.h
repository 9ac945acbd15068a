#ifndef QS_UI_UITHEME_H
#define QS_UI_UITHEME_H

// An optional colour theme: a table of colours by system colour id (and ids
// above the system's that only a theme has), with the tab and dock art that
// paint notebook tabs and frame-manager panes in the theme's base colour.

#include <wx/aui/framemanager.h>
#include <wx/aui/dockart.h>
#include <wx/aui/tabart.h>
#include <wx/colour.h>
#include <wx/dynarray.h>
#include <wx/settings.h>

#include <vector>

class wxWindow;

// Colour ids that exist only in a theme, after the system's (0 to 32).
enum wxSystemColourEx
{
    wxSYS_COLOUR_EX_FIRST = 33,
    // The base colour of the tab and dock art.
    wxSYS_COLOUR_EX_AUI_BASE = 36
};

typedef std::vector<wxColour> wxColourArray;

class wxUITheme
{
public:
    wxUITheme() { Init(); }
    virtual ~wxUITheme() = default;

    void Init();

    wxColour GetColour(int id) const;
    wxColour GetColour(wxSystemColourEx id) const { return GetColour(int(id)); }
    wxColour GetColour(wxSystemColour id) const { return GetColour(int(id)); }
    int FindColour(int id) const;
    void SetColour(int id, const wxColour& colour);

    bool IsEnabled() const { return m_enabled; }
    void Enable(bool enable) { m_enabled = enable; }
    bool IsThemeEngineActive() const { return false; }

    // Gives the window the theme's panel colour (id 15); false when the
    // theme is disabled or has none.
    bool SetPanelBackground(wxWindow* window) const;
    // New art owned by the caller: the theme's while enabled, else the
    // toolkit's own.
    wxAuiTabArt* GetAuiTabArt() const;
    virtual wxAuiDockArt* GetAuiDockArt() const;

    void Copy(const wxUITheme& other);

private:
    wxArrayInt m_ids;
    wxColourArray m_colours;
    bool m_enabled;
};

class wxUIThemeAuiTabArt : public wxAuiGenericTabArt
{
public:
    explicit wxUIThemeAuiTabArt(const wxColour& base);
    ~wxUIThemeAuiTabArt() override = default;

    wxAuiTabArt* Clone() override;
    void DrawTab(wxDC& dc, wxWindow* wnd, const wxAuiNotebookPage& page, const wxRect& inRect,
                 int closeButtonState, wxRect* outTabRect, wxRect* outButtonRect,
                 int* xExtent) override;

    const wxColour& GetBaseColour() const { return m_baseColour; }
    const wxPen& GetBorderPen() const { return m_borderPen; }

private:
    wxColour m_themeColour;
};

class wxUIThemeAuiDockArt : public wxAuiDefaultDockArt
{
public:
    explicit wxUIThemeAuiDockArt(const wxColour& base);
    ~wxUIThemeAuiDockArt() override = default;

    void DrawPaneButton(wxDC& dc, wxWindow* window, int button, int buttonState,
                        const wxRect& rect, wxAuiPaneInfo& pane) override;

    const wxPen& GetBorderPen() const { return m_borderPen; }
    const wxPen& GetGripperPen(int which) const
    {
        return which == 1 ? m_gripperPen1 : which == 2 ? m_gripperPen2 : m_gripperPen3;
    }
};

// A colour's light-contrast form: lighter by 60 when it is dark in every
// channel, else by 20.
wxColour qsLightContrastColour(const wxColour& colour);

#endif
