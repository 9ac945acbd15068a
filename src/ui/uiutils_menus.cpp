/*
 * Turns menu labels into accelerator tables, matches key presses against those labels, and copies
 * menus and places them as popups. The menus themselves are the only source: labels are parsed
 * again on each call, so a changed label or translation counts at once and no state is kept here.
 * Table building goes through AddAccelerators, while key lookup goes through FindItemForKeyIn and
 * IsAcceleratorKey, which compare keys after MainKeyboardKey has brought both to one form.
 * CreateContextMenu builds its submenus with CopyMenu, leaving the source menus as they were.
 */
#include "ui/uiutils_menus.h"

#include <wx/event.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <memory>

namespace
{

// An empty vector gets the default table, so no zero count or null data pointer is passed on.
wxAcceleratorTable MakeTable(const std::vector<wxAcceleratorEntry>& entries)
{
    if (entries.empty())
        return wxAcceleratorTable();
    return wxAcceleratorTable(static_cast<int>(entries.size()), entries.data());
}

// The main keyboard's key for a key of the numeric keypad; other keys as
// they are. Letters compare in upper case, as accelerators name them.
int MainKeyboardKey(int keyCode)
{
    static const struct
    {
        int keypad;
        int main;
    } twins[] = {
        {WXK_NUMPAD_ENTER, WXK_RETURN},   {WXK_NUMPAD_DELETE, WXK_DELETE},
        {WXK_NUMPAD_INSERT, WXK_INSERT},  {WXK_NUMPAD_UP, WXK_UP},
        {WXK_NUMPAD_DOWN, WXK_DOWN},      {WXK_NUMPAD_LEFT, WXK_LEFT},
        {WXK_NUMPAD_RIGHT, WXK_RIGHT},    {WXK_NUMPAD_HOME, WXK_HOME},
        {WXK_NUMPAD_END, WXK_END},        {WXK_NUMPAD_PAGEUP, WXK_PAGEUP},
        {WXK_NUMPAD_PAGEDOWN, WXK_PAGEDOWN}, {WXK_NUMPAD_TAB, WXK_TAB},
        {WXK_NUMPAD_SPACE, WXK_SPACE},    {WXK_NUMPAD_ADD, '+'},
        {WXK_NUMPAD_SUBTRACT, '-'},       {WXK_NUMPAD_MULTIPLY, '*'},
        {WXK_NUMPAD_DIVIDE, '/'},         {WXK_NUMPAD_DECIMAL, '.'},
        {WXK_NUMPAD_SEPARATOR, ','},      {WXK_NUMPAD_EQUAL, '='},
    };
    // The ten digit codes are consecutive, so the offset gives the digit: WXK_NUMPAD7 is 7 past
    // WXK_NUMPAD0 and becomes '7'.
    if (keyCode >= WXK_NUMPAD0 && keyCode <= WXK_NUMPAD9)
        return '0' + (keyCode - WXK_NUMPAD0);
    for (const auto& twin : twins)
        if (twin.keypad == keyCode)
            return twin.main;
    if (keyCode >= 'a' && keyCode <= 'z')
        return keyCode - 'a' + 'A';
    return keyCode;
}

// Searches depth first in menu order, so when two items share an accelerator the earlier one wins.
// The menu must not be null.
wxMenuItem* FindItemForKeyIn(wxMenu* menu, int keyCode, int modifiers)
{
    for (wxMenuItem* item : menu->GetMenuItems())
    {
        if (wxMenu* sub = item->GetSubMenu())
        {
            if (wxMenuItem* found = FindItemForKeyIn(sub, keyCode, modifiers))
                return found;
            continue;
        }
        const wxString label = item->GetItemLabel();
        // The accelerator follows a tab in the label, so items without one, separators included,
        // are passed over before any parsing.
        if (label.Find(wxT('\t')) == wxNOT_FOUND)
            continue;
        // Create returns a new object, or null when the label holds no accelerator it can read;
        // the pointer frees it on each way out of the loop.
        std::unique_ptr<wxAcceleratorEntry> entry(wxAcceleratorEntry::Create(label));
        if (entry && UIAcceleratorUtilities::IsAcceleratorKey(*entry, keyCode, modifiers))
            return item;
    }
    return nullptr;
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
        // The parsed entry does not know the item, so a new one is made with the item's id, which
        // is the command the table will send.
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
            // The name is tried as given and only then translated, so callers can pass either the
            // shown title or the untranslated one. Names that match no menu are skipped.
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

bool UIAcceleratorUtilities::IsAcceleratorKey(const wxAcceleratorEntry& entry, int keyCode,
                                              int modifiers)
{
    const int kinds = wxMOD_CONTROL | wxMOD_ALT | wxMOD_SHIFT;
    const int flags = entry.GetFlags() & (wxACCEL_CTRL | wxACCEL_ALT | wxACCEL_SHIFT);
    // Accelerator flags and key event modifiers are separate sets of constants, so the flags are
    // translated before comparing.
    const int wanted = ((flags & wxACCEL_CTRL) ? wxMOD_CONTROL : 0) |
                       ((flags & wxACCEL_ALT) ? wxMOD_ALT : 0) |
                       ((flags & wxACCEL_SHIFT) ? wxMOD_SHIFT : 0);
    // The modifiers must match exactly among Ctrl, Alt and Shift: Ctrl+Shift+S is not Ctrl+S.
    // Others, such as Meta, are masked out. Both key codes are normalised, so it does not matter
    // which side names the keypad key.
    return (modifiers & kinds) == wanted &&
           MainKeyboardKey(keyCode) == MainKeyboardKey(entry.GetKeyCode());
}

wxMenuItem* UIAcceleratorUtilities::FindItemForKey(wxMenuBar* bar, const wxKeyEvent& event)
{
    if (!bar)
        return nullptr;
    // Shift alone does not make a key a command, so Shift+A returns early below, while F5, Delete
    // or Return without modifiers are still looked up.
    const int modifiers = event.GetModifiers();
    const int keyCode = event.GetKeyCode();
    // Typing never walks the menus: a printable key without Ctrl or Alt
    // is text.
    if (keyCode == WXK_NONE ||
        (!(modifiers & (wxMOD_CONTROL | wxMOD_ALT)) && keyCode > WXK_SPACE && keyCode < WXK_DELETE))
        return nullptr;
    for (size_t i = 0; i < bar->GetMenuCount(); i++)
        if (wxMenuItem* found = FindItemForKeyIn(bar->GetMenu(i), keyCode, modifiers))
            return found;
    return nullptr;
}

bool UIAcceleratorUtilities::IsMenuBarMnemonic(wxMenuBar* bar, const wxKeyEvent& event)
{
    // Alt must be the only one of the three modifiers held, so Ctrl+Alt+F opens no menu.
    if (!bar || (event.GetModifiers() & (wxMOD_CONTROL | wxMOD_ALT | wxMOD_SHIFT)) != wxMOD_ALT)
        return false;
    const int key = MainKeyboardKey(event.GetKeyCode());
    for (size_t i = 0; i < bar->GetMenuCount(); i++)
    {
        const wxString label = bar->GetMenuLabel(i);
        // The step of 2 passes over both characters of "&&". In "A&&B &C" the first hit is at 1,
        // the search goes on from 3, and the mark at 5 gives C.
        for (size_t at = label.find(wxT('&')); at != wxString::npos && at + 1 < label.length();
             at = label.find(wxT('&'), at + 2))
        {
            // "&&" is an ampersand shown, not a mark.
            const wxUniChar marked = label[at + 1];
            if (marked == wxT('&'))
                continue;
            // MainKeyboardKey also upper-cases, so "&file" answers to Alt+F. Marks outside ASCII
            // are not compared.
            if (marked.IsAscii() && MainKeyboardKey(int(marked.GetValue())) == key)
                return true;
            // Only the first real mark of a title counts, so the search moves on to the next menu.
            break;
        }
    }
    return false;
}

void UIMenuUtilities::SetMenuFont(wxMenuBar*, const wxFont&) {}

void UIMenuUtilities::SetMenuFont(wxMenu*, const wxFont&) {}

// The caller owns the result. Submenus are copied recursively with the same exclusions, and one
// whose items are all excluded stays as an empty submenu.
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
        // A menu item belongs to one menu, so a new one is made with the copy as its parent
        // instead of appending the original.
        copy->Append(new wxMenuItem(copy, item->GetId(), item->GetItemLabel(), item->GetHelp(),
                                    item->GetKind()));
    }
    return copy;
}

// The caller owns the result, which has no submenus when no name is found. The extra menu is
// copied, so it stays with its owner.
wxMenu* UIMenuUtilities::CreateContextMenu(wxMenuBar* bar, wxArrayString menuNames,
                                           const wxString& extraName, wxMenu* extraMenu)
{
    wxMenu* context = new wxMenu;
    for (const wxString& name : menuNames)
    {
        const wxString title = wxGetTranslation(name);
        // A null bar counts as not found, which still lets the extra menu be used.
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
    // The position is in the window's client coordinates, so the mouse's screen position has to be
    // converted.
    if (position == wxDefaultPosition)
        position = window->ScreenToClient(wxGetMousePosition());
    wxWindow* top = wxGetTopLevelParent(window);
    if (top)
    {
        const wxRect frame = top->GetScreenRect();
        // The first row below the frame, in the same client coordinates as the position. If it is
        // 600, a menu 100 high at 550 moves up to 500.
        const int bottom = window->ScreenToClient(wxPoint(frame.x, frame.GetBottom() + 1)).y;
        if (position.y + menuHeight > bottom)
            position.y = bottom - menuHeight;
    }
    return true;
}

bool UIMenuUtilities::EnsureMenuPositionValid(wxWindow* window, wxPoint& position, wxMenu* menu)
{
    // Five items and one separator give 108; a null menu counts as height 0.
    int height = 0;
    if (menu)
        for (wxMenuItem* item : menu->GetMenuItems())
            height += item->IsSeparator() ? 8 : 20;
    return EnsureMenuPositionValid(window, position, height);
}
