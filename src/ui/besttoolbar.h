#ifndef QS_UI_BESTTOOLBAR_H
#define QS_UI_BESTTOOLBAR_H

// A tool bar that keeps the width it has as its best size and, when the
// system option "osx.auitoolbar.nodisabled" is 1, makes the disabled image
// of a tool itself by flattening the image onto light grey before graying it.

#include <wx/aui/auibar.h>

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

protected:
    wxSize DoGetBestSize() const override;
};

#endif
