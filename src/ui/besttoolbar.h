#ifndef QS_UI_BESTTOOLBAR_H
#define QS_UI_BESTTOOLBAR_H

// A tool bar that keeps the width it has as its best size and, when the
// system option "osx.auitoolbar.nodisabled" is 1, makes the disabled image
// of a tool itself by flattening the image onto light grey before graying it.
// Its images, drawn for a light bar, are mirrored in lightness on a dark one.

#include <wx/aui/auibar.h>
#include <wx/colour.h>

class wxBestToolBar : public wxAuiToolBar
{
    wxDECLARE_CLASS(wxBestToolBar);

public:
    wxBestToolBar(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = wxAUI_TB_DEFAULT_STYLE);

    bool Create(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxAUI_TB_DEFAULT_STYLE);

    // These hide the toolkit's overloads: call them through a wxBestToolBar.
    void AddTool(int id, const wxString& label, const wxBitmap& bitmap,
                 const wxBitmap& disabledBitmap, wxItemKind kind, const wxString& shortHelp,
                 const wxString& longHelp);
    void AddTool(int id, const wxString& label, const wxBitmap& bitmap,
                 const wxString& shortHelp = wxEmptyString, wxItemKind kind = wxITEM_NORMAL);

    // The disabled image a tool gets: the given one when valid; else, with
    // the option at 1, one made from the image on grey; else none, so that
    // the toolkit derives it.
    static wxBitmap ChooseDisabledBitmap(const wxBitmap& bitmap, const wxBitmap& disabledBitmap);

    // The image a tool shows on a bar of that background: as it is on a
    // light one; on a dark one (a dark desktop theme) each pixel's lightness
    // mirrored, as far above the bar's as it lay below white, hue,
    // saturation and transparency kept: dark strokes come out light, and
    // every part keeps the contrast it was drawn with.
    static wxBitmap ForBackground(const wxBitmap& bitmap, const wxColour& background);
    static wxColour ForBackground(const wxColour& colour, const wxColour& background);

protected:
    wxSize DoGetBestSize() const override;
};

#endif
