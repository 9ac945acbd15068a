#include "ui/besttoolbar.h"

#include <wx/dcmemory.h>
#include <wx/sysopt.h>

wxIMPLEMENT_CLASS(wxBestToolBar, wxAuiToolBar);

wxBestToolBar::wxBestToolBar(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size,
                             long style)
    : wxAuiToolBar(parent, id, pos, size, style)
{
}

bool wxBestToolBar::Create(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size,
                           long style)
{
    return wxAuiToolBar::Create(parent, id, pos, size, style);
}

wxSize wxBestToolBar::DoGetBestSize() const
{
    return wxSize(GetSize().x, GetMinSize().y);
}

wxBitmap wxBestToolBar::ChooseDisabledBitmap(const wxBitmap& bitmap,
                                             const wxBitmap& disabledBitmap)
{
    if (disabledBitmap.IsOk())
        return disabledBitmap;
    if (wxSystemOptions::GetOptionInt(wxT("osx.auitoolbar.nodisabled")) != 1 || !bitmap.IsOk())
        return wxNullBitmap;
    // Transparent parts come out grey, not transparent, before graying.
    wxBitmap flat(int(bitmap.GetScaledWidth()), int(bitmap.GetScaledHeight()), -1);
    {
        wxMemoryDC dc(flat);
        dc.SetBackground(wxBrush(wxColour(192, 192, 192), wxBRUSHSTYLE_SOLID));
        dc.Clear();
        dc.DrawBitmap(bitmap, 0, 0, true);
        dc.SelectObject(wxNullBitmap);
    }
    return flat.ConvertToDisabled(255);
}

void wxBestToolBar::AddTool(int id, const wxString& label, const wxBitmap& bitmap,
                            const wxBitmap& disabledBitmap, wxItemKind kind,
                            const wxString& shortHelp, const wxString& longHelp)
{
    wxAuiToolBar::AddTool(id, label, bitmap, ChooseDisabledBitmap(bitmap, disabledBitmap), kind,
                          shortHelp, longHelp, nullptr);
}

void wxBestToolBar::AddTool(int id, const wxString& label, const wxBitmap& bitmap,
                            const wxString& shortHelp, wxItemKind kind)
{
    AddTool(id, label, bitmap, wxNullBitmap, kind, shortHelp, wxEmptyString);
}
