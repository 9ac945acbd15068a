#include "ui/uiutils_menus.h"

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <memory>

namespace
{

wxAcceleratorTable MakeTable(const std::vector<wxAcceleratorEntry>& entries)
{
    if (entries.empty())
        return wxAcceleratorTable();
    return wxAcceleratorTable(static_cast<int>(entries.size()), entries.data());
}

}  // namespace

void UIAcceleratorUtilities::AddAccelerators(std::vector<wxAcceleratorEntry>& entries,
                                             wxMenu* menu)
{
    if (!menu)
        return;
    for (wxMenuItem* item : menu->GetMenuItems())
    {
        if (item->GetSubMenu())
        {
            AddAccelerators(entries, item->GetSubMenu());
            continue;
        }
        const wxString label = item->GetItemLabel();
        if (label.empty())
            continue;
        std::unique_ptr<wxAcceleratorEntry> entry(wxAcceleratorEntry::Create(label));
        if (entry)
            entries.emplace_back(entry->GetFlags(), entry->GetKeyCode(), item->GetId());
    }
}

wxAcceleratorTable UIAcceleratorUtilities::CreateAcceleratorTableForMenuBar(
    wxMenuBar* bar, const wxArrayString& menuNames)
{
    std::vector<wxAcceleratorEntry> entries;
    if (bar)
        for (const wxString& name : menuNames)
        {
            int index = bar->FindMenu(name);
            if (index == wxNOT_FOUND)
                index = bar->FindMenu(wxGetTranslation(name));
            if (index != wxNOT_FOUND)
                AddAccelerators(entries, bar->GetMenu(static_cast<size_t>(index)));
        }
    return MakeTable(entries);
}

wxAcceleratorTable UIAcceleratorUtilities::CreateAcceleratorTableForMenu(wxMenu* menu)
{
    std::vector<wxAcceleratorEntry> entries;
    AddAccelerators(entries, menu);
    return MakeTable(entries);
}

void UIMenuUtilities::SetMenuFont(wxMenuBar*, const wxFont&) {}

void UIMenuUtilities::SetMenuFont(wxMenu*, const wxFont&) {}

wxMenu* UIMenuUtilities::CopyMenu(wxMenu* menu, const wxArrayInt& excludedIds)
{
    if (!menu)
        return nullptr;
    wxMenu* copy = new wxMenu;
    for (wxMenuItem* item : menu->GetMenuItems())
    {
        if (item->GetSubMenu())
        {
            copy->Append(item->GetId(), item->GetItemLabel(),
                         CopyMenu(item->GetSubMenu(), excludedIds), wxEmptyString);
            continue;
        }
        if (excludedIds.Index(item->GetId()) != wxNOT_FOUND)
            continue;
        copy->Append(new wxMenuItem(copy, item->GetId(), item->GetItemLabel(), item->GetHelp(),
                                    item->GetKind()));
    }
    return copy;
}

wxMenu* UIMenuUtilities::CreateContextMenu(wxMenuBar* bar, wxArrayString menuNames,
                                           const wxString& extraName, wxMenu* extraMenu)
{
    wxMenu* context = new wxMenu;
    for (const wxString& name : menuNames)
    {
        const wxString title = wxGetTranslation(name);
        const int index = bar ? bar->FindMenu(title) : wxNOT_FOUND;
        wxMenu* copy = nullptr;
        if (index != wxNOT_FOUND)
            copy = CopyMenu(bar->GetMenu(static_cast<size_t>(index)));
        else if (name == extraName && extraMenu)
            copy = CopyMenu(extraMenu);
        if (copy)
            context->AppendSubMenu(copy, title);
    }
    return context;
}

bool UIMenuUtilities::EnsureMenuPositionValid(wxWindow* window, wxPoint& position, int menuHeight)
{
    if (!window)
        return false;
    if (position == wxDefaultPosition)
        position = window->ScreenToClient(wxGetMousePosition());
    wxWindow* top = wxGetTopLevelParent(window);
    if (top)
    {
        const wxRect frame = top->GetScreenRect();
        const int bottom = window->ScreenToClient(wxPoint(frame.x, frame.GetBottom() + 1)).y;
        if (position.y + menuHeight > bottom)
            position.y = bottom - menuHeight;
    }
    return true;
}

bool UIMenuUtilities::EnsureMenuPositionValid(wxWindow* window, wxPoint& position, wxMenu* menu)
{
    int height = 0;
    if (menu)
        for (wxMenuItem* item : menu->GetMenuItems())
            height += item->IsSeparator() ? 8 : 20;
    return EnsureMenuPositionValid(window, position, height);
}
