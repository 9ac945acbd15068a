#ifndef QS_UI_UIUTILS_MENUS_H
#define QS_UI_UIUTILS_MENUS_H

// Menu helpers of UIUtilities: accelerator tables made from menus, copies of
// menus for context menus, and where a popup menu may appear. Reach them as
// UIUtilities:: (the accelerator tables also as CorvanticUI::).

#include <wx/accel.h>
#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

class wxFont;
class wxKeyEvent;
class wxMenu;
class wxMenuBar;
class wxMenuItem;
class wxWindow;

class UIAcceleratorUtilities
{
public:
    // Appends an entry for every item whose label carries an accelerator
    // after a tab, submenus included, with the item's id.
    static void AddAccelerators(std::vector<wxAcceleratorEntry>& entries, wxMenu* menu);
    // The accelerators of the named menus (found by title, else by the
    // translated title), in that order; an empty table when there are none.
    static wxAcceleratorTable CreateAcceleratorTableForMenuBar(wxMenuBar* bar,
                                                               const wxArrayString& menuNames);
    static wxAcceleratorTable CreateAcceleratorTableForMenu(wxMenu* menu);

    // The item of the menu bar (submenus included) whose accelerator a key
    // press is; null when none. A key of the numeric keypad counts as its
    // twin on the main keyboard (keypad Enter as Return), as a writer means it.
    static wxMenuItem* FindItemForKey(wxMenuBar* bar, const wxKeyEvent& event);
    // Whether a key press is Alt with the underlined letter of a menu of
    // the bar, the key that opens that menu.
    static bool IsMenuBarMnemonic(wxMenuBar* bar, const wxKeyEvent& event);
    // Whether the key (a key code with wxMOD_ flags) is the accelerator.
    static bool IsAcceleratorKey(const wxAcceleratorEntry& entry, int keyCode, int modifiers);

protected:
    UIAcceleratorUtilities() = delete;
};

class UIMenuUtilities : public UIAcceleratorUtilities
{
public:
    // Menus keep the system's font on this platform.
    static void SetMenuFont(wxMenuBar* bar, const wxFont& font);
    static void SetMenuFont(wxMenu* menu, const wxFont& font);

    // A new menu with copies of the items, leaving out the plain items whose
    // id is excluded; null for a null menu.
    static wxMenu* CopyMenu(wxMenu* menu, const wxArrayInt& excludedIds = wxArrayInt());
    // A new menu with one submenu per name: a copy of the menu bar's menu of
    // that translated title, else of the extra menu when the name is its name.
    static wxMenu* CreateContextMenu(wxMenuBar* bar, wxArrayString menuNames,
                                     const wxString& extraName = wxEmptyString,
                                     wxMenu* extraMenu = nullptr);

    // A default position becomes the mouse position; a menu that would reach
    // below the window's top-level window is moved up to end there.
    static bool EnsureMenuPositionValid(wxWindow* window, wxPoint& position, int menuHeight);
    // The same with the height estimated from the items (20 pixels an item,
    // 8 a separator).
    static bool EnsureMenuPositionValid(wxWindow* window, wxPoint& position, wxMenu* menu);

protected:
    UIMenuUtilities() = delete;
};

#endif
