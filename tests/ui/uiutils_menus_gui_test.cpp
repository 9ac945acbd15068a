/*
 * Builds small menus and checks what UIUtilities derives from them: accelerator tables, copies,
 * context menus, positions, and the items or menus a key press belongs to. MakeMenuBar supplies
 * the bar for most tests, and its ids and labels are what the expected values refer to. KeyPress
 * feeds the lookups by key, while CommandFor asks a finished accelerator table. The position test
 * needs a shown frame, as it compares screen coordinates.
 */
#include "ui/uiutils.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>

#include <memory>
#include <vector>

namespace
{

// File: Open (Ctrl+O), Save (no accelerator), Recent > Last (Ctrl+Shift+L);
// Edit: Cut (Ctrl+X), a separator, Select All (Ctrl+A).
wxMenuBar* MakeMenuBar()
{
    wxMenu* file = new wxMenu;
    file->Append(10, wxT("&Open\tCtrl+O"), wxT("Opens"));
    file->Append(11, wxT("&Save"));
    wxMenu* recent = new wxMenu;
    recent->Append(12, wxT("Last\tCtrl+Shift+L"));
    file->AppendSubMenu(recent, wxT("Recent"));
    wxMenu* edit = new wxMenu;
    edit->Append(20, wxT("Cu&t\tCtrl+X"));
    edit->AppendSeparator();
    edit->Append(21, wxT("Select &All\tCtrl+A"));
    wxMenuBar* bar = new wxMenuBar;
    bar->Append(file, wxT("&File"));
    bar->Append(edit, wxT("&Edit"));
    // The caller owns the bar. The bar owns its menus and the File menu owns Recent, so deleting
    // the bar frees them all.
    return bar;
}

// A key press as the frame sees it before any window does.
wxKeyEvent KeyPress(int keyCode, int modifiers)
{
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    // The key code is a public field of wxKeyEvent and is set directly; the modifiers have
    // setters.
    event.m_keyCode = keyCode;
    event.SetControlDown(modifiers & wxMOD_CONTROL);
    event.SetAltDown(modifiers & wxMOD_ALT);
    event.SetShiftDown(modifiers & wxMOD_SHIFT);
    return event;
}

// Gives the command id that the table holds for Ctrl and the key, with Shift if asked, or -1 when
// no entry matches. Ctrl is held down in every lookup.
int CommandFor(const wxAcceleratorTable& table, int key, bool shift = false)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = key;
    event.SetControlDown(true);
    event.SetShiftDown(shift);
    return table.GetCommand(event);
}

}  // namespace

TEST(MenuAccelerators, EntriesFromLabelsInMenuOrderWithSubmenus)
{
    std::unique_ptr<wxMenuBar> bar(MakeMenuBar());
    std::vector<wxAcceleratorEntry> entries;
    UIUtilities::AddAccelerators(entries, bar->GetMenu(0));
    ASSERT_EQ(entries.size(), 2u) << "Save has none";
    EXPECT_EQ(entries[0].GetCommand(), 10);
    EXPECT_EQ(entries[0].GetKeyCode(), 'O');
    EXPECT_EQ(entries[0].GetFlags(), wxACCEL_CTRL);
    // Save adds no entry, so the item from the submenu follows Open directly.
    EXPECT_EQ(entries[1].GetCommand(), 12);
    EXPECT_EQ(entries[1].GetFlags(), wxACCEL_CTRL | wxACCEL_SHIFT);

    // Names are matched against the titles without their ampersands. They need not follow the
    // order of the bar, and a name that is not in it is skipped without spoiling the rest.
    wxArrayString names;
    names.Add(wxT("Edit"));
    names.Add(wxT("Nothing"));
    names.Add(wxT("File"));
    const wxAcceleratorTable table = UIUtilities::CreateAcceleratorTableForMenuBar(bar.get(), names);
    ASSERT_TRUE(table.IsOk());
    EXPECT_EQ(CommandFor(table, 'X'), 20);
    EXPECT_EQ(CommandFor(table, 'A'), 21);
    EXPECT_EQ(CommandFor(table, 'O'), 10);
    EXPECT_EQ(CommandFor(table, 'L', true), 12);

    // CorvanticUI offers the same tables.
    const wxAcceleratorTable edit = CorvanticUI::CreateAcceleratorTableForMenu(bar->GetMenu(1));
    EXPECT_EQ(CommandFor(edit, 'X'), 20);
    // Ctrl+O belongs to File, so a table made from Edit alone must not know it.
    EXPECT_EQ(CommandFor(edit, 'O'), -1);

    wxArrayString none;
    none.Add(wxT("Missing"));
    // With no entries to hold, the result is an invalid table. The same goes for a menu whose
    // items have no accelerators.
    EXPECT_FALSE(UIUtilities::CreateAcceleratorTableForMenuBar(bar.get(), none).IsOk());
    wxMenu empty;
    empty.Append(30, wxT("Plain"));
    EXPECT_FALSE(UIUtilities::CreateAcceleratorTableForMenu(&empty).IsOk());
}

TEST(MenuCopies, CopiesKeepItemsAndLeaveOutExcludedIds)
{
    wxMenu menu;
    menu.Append(1, wxT("&Plain\tCtrl+P"), wxT("help one"));
    menu.AppendCheckItem(2, wxT("Check"), wxT("help two"));
    menu.AppendSeparator();
    menu.AppendRadioItem(3, wxT("Radio"));
    wxMenu* sub = new wxMenu;
    sub->Append(4, wxT("Inner"));
    sub->Append(5, wxT("Dropped"));
    // The menu takes ownership of sub here and deletes it with itself.
    menu.Append(6, wxT("Sub"), sub, wxT("sub help"));

    // One id is at the top level and one inside the submenu, which shows that the exclusion
    // reaches nested menus.
    wxArrayInt excluded;
    excluded.Add(2);
    excluded.Add(5);
    std::unique_ptr<wxMenu> copy(UIUtilities::CopyMenu(&menu, excluded));
    ASSERT_TRUE(copy);
    // Five items, counting the separator and the submenu, less the excluded check item.
    ASSERT_EQ(copy->GetMenuItemCount(), 4u);
    const wxMenuItemList& items = copy->GetMenuItems();
    auto it = items.begin();
    EXPECT_EQ((*it)->GetId(), 1);
    EXPECT_EQ((*it)->GetItemLabel(), wxT("&Plain\tCtrl+P"));
    EXPECT_EQ((*it)->GetHelp(), wxT("help one"));
    ++it;
    EXPECT_TRUE((*it)->IsSeparator());
    ++it;
    EXPECT_EQ((*it)->GetKind(), wxITEM_RADIO);
    ++it;
    ASSERT_TRUE((*it)->GetSubMenu());
    EXPECT_EQ((*it)->GetId(), 6);
    // The help text of a submenu item is not carried over, unlike that of the plain item above.
    EXPECT_EQ((*it)->GetHelp(), wxEmptyString);
    EXPECT_EQ((*it)->GetSubMenu()->GetMenuItemCount(), 1u);
    EXPECT_NE((*it)->GetSubMenu(), sub) << "a copy, not the original";

    EXPECT_EQ(UIUtilities::CopyMenu(nullptr, excluded), nullptr);
}

TEST(MenuCopies, ContextMenuTakesMenuBarMenusAndTheExtraMenu)
{
    std::unique_ptr<wxMenuBar> bar(MakeMenuBar());
    // This menu lives on the stack, while the context menu deletes its submenus. The context menu
    // must therefore hold a copy, or the same menu would be deleted twice.
    wxMenu extra;
    extra.Append(40, wxT("Extra item"));
    wxArrayString names;
    names.Add(wxT("Edit"));
    names.Add(wxT("Tools"));    // neither in the bar nor the extra: skipped
    names.Add(wxT("Special"));  // the extra menu's name
    std::unique_ptr<wxMenu> context(
        UIUtilities::CreateContextMenu(bar.get(), names, wxT("Special"), &extra));
    // Of three names two give a submenu, in the order of the names.
    ASSERT_EQ(context->GetMenuItemCount(), 2u);
    wxMenuItem* first = context->FindItemByPosition(0);
    wxMenuItem* second = context->FindItemByPosition(1);
    EXPECT_EQ(first->GetItemLabelText(), wxT("Edit"));
    ASSERT_TRUE(first->GetSubMenu());
    // Cut, the separator and Select All.
    EXPECT_EQ(first->GetSubMenu()->GetMenuItemCount(), 3u);
    EXPECT_EQ(second->GetItemLabelText(), wxT("Special"));
    ASSERT_TRUE(second->GetSubMenu());
    EXPECT_TRUE(second->GetSubMenu()->FindItem(40));
}

TEST(MenuPosition, MenusEndAtTheBottomOfTheTopLevelWindow)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("menus"), wxPoint(0, 0), wxSize(400, 300));
    wxPanel* panel = new wxPanel(frame, wxID_ANY, wxPoint(20, 30), wxSize(200, 200));
    frame->Show();
    // Lets the pending window events run, so that the frame has its place before its rectangle is
    // read.
    wxYield();
    // GetBottom gives the last row inside the rectangle, so one is added for the edge below it: a
    // frame at 0 with height 300 gives 299 and then 300.
    const int bottom = frame->GetScreenRect().GetBottom() + 1;

    wxPoint high(10, 5);
    ASSERT_TRUE(UIUtilities::EnsureMenuPositionValid(panel, high, 40));
    EXPECT_EQ(high, wxPoint(10, 5)) << "fits: unchanged";

    // The menu would end at 250 + 100 = 350 in the panel, more than the frame's whole height of
    // 300. Only y may change, and by just enough for the menu to end at the edge.
    wxPoint low(10, 250);
    ASSERT_TRUE(UIUtilities::EnsureMenuPositionValid(panel, low, 100));
    EXPECT_EQ(low.x, 10);
    EXPECT_EQ(panel->ClientToScreen(low).y + 100, bottom);

    // Three items and a separator: 68 pixels.
    wxMenu menu;
    menu.Append(1, wxT("a"));
    menu.Append(2, wxT("b"));
    menu.AppendSeparator();
    menu.Append(3, wxT("c"));
    // 260 + 68 = 328 is also past the frame, so the height worked out from the items decides the
    // result.
    wxPoint byItems(0, 260);
    ASSERT_TRUE(UIUtilities::EnsureMenuPositionValid(panel, byItems, &menu));
    EXPECT_EQ(panel->ClientToScreen(byItems).y + 68, bottom);

    // The default position stands for the mouse position. The pointer may be below the frame, in
    // which case y is moved up, so y is only required not to be larger.
    wxPoint mouse = wxDefaultPosition;
    ASSERT_TRUE(UIUtilities::EnsureMenuPositionValid(panel, mouse, 0));
    const wxPoint expected = panel->ScreenToClient(wxGetMousePosition());
    EXPECT_EQ(mouse.x, expected.x);
    EXPECT_LE(mouse.y, expected.y);
    // Destroying a frame is deferred, so the event loop gets a turn before the test ends.
    frame->Destroy();
    wxYield();
}

TEST(MenuAccelerators, AKeyPressFindsTheItemItIsTheAcceleratorOf)
{
    std::unique_ptr<wxMenuBar> bar(MakeMenuBar());
    wxMenu* view = new wxMenu;
    view->Append(30, wxT("&Properties\tCtrl+Alt+Enter"));
    view->Append(31, wxT("&Next\tAlt+Down"));
    view->Append(32, wxT("&Preview\tF3"));
    bar->Append(view, wxT("&View"));
    struct Case
    {
        const char* what;
        int keyCode;
        int modifiers;
        int id; // -1: no item
    };
    // The modifiers must match exactly: one missing is enough to find nothing. Keypad keys count
    // as their main counterparts, and a function key works without any modifier, whereas a letter
    // alone or with Shift does not.
    const Case cases[] = {
        {"Ctrl+O", 'O', wxMOD_CONTROL, 10},
        {"a submenu's key", 'L', wxMOD_CONTROL | wxMOD_SHIFT, 12},
        {"Shift missing", 'L', wxMOD_CONTROL, -1},
        {"Ctrl+Alt+Return", WXK_RETURN, wxMOD_CONTROL | wxMOD_ALT, 30},
        {"keypad Enter is Return", WXK_NUMPAD_ENTER, wxMOD_CONTROL | wxMOD_ALT, 30},
        {"Return without Alt", WXK_RETURN, wxMOD_CONTROL, -1},
        {"keypad Down is Down", WXK_NUMPAD_DOWN, wxMOD_ALT, 31},
        {"a function key", WXK_F3, wxMOD_NONE, 32},
        {"plain typing", 'O', wxMOD_NONE, -1},
        {"Shift and a letter is typing too", 'X', wxMOD_SHIFT, -1},
        {"no item has it", 'Q', wxMOD_CONTROL, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        wxMenuItem* item = UIUtilities::FindItemForKey(bar.get(), KeyPress(c.keyCode, c.modifiers));
        // A null result becomes -1, so one comparison covers both found and not found.
        EXPECT_EQ(item ? item->GetId() : -1, c.id);
    }
    EXPECT_EQ(UIUtilities::FindItemForKey(nullptr, wxKeyEvent(wxEVT_CHAR_HOOK)), nullptr);
}

TEST(MenuAccelerators, AltAndAnUnderlinedLetterOpensAMenuOfTheBar)
{
    std::unique_ptr<wxMenuBar> bar(new wxMenuBar);
    bar->Append(new wxMenu, wxT("&File"));
    // The doubled ampersand is shown as one and underlines nothing. The single one before the x
    // makes X the letter of this menu.
    bar->Append(new wxMenu, wxT("Save && E&xport"));
    bar->Append(new wxMenu, wxString::FromUTF8("&Übersicht"));
    struct Case
    {
        const char* what;
        int keyCode;
        int modifiers;
        bool opens;
    };
    // Alt must be the only modifier, since Ctrl+Alt and Alt+Shift combinations are left for other
    // uses. The letter may come in either case.
    const Case cases[] = {
        {"Alt+F", 'F', wxMOD_ALT, true},
        {"the letter in either case", 'f', wxMOD_ALT, true},
        {"after a shown ampersand", 'X', wxMOD_ALT, true},
        {"a shown ampersand marks nothing", ' ', wxMOD_ALT, false},
        {"a letter not underlined", 'E', wxMOD_ALT, false},
        {"Ctrl+Alt+F", 'F', wxMOD_ALT | wxMOD_CONTROL, false},
        {"Alt+Shift+F", 'F', wxMOD_ALT | wxMOD_SHIFT, false},
        {"F without Alt", 'F', wxMOD_NONE, false},
        {"a letter beyond ASCII", 'U', wxMOD_ALT, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UIUtilities::IsMenuBarMnemonic(bar.get(), KeyPress(c.keyCode, c.modifiers)), c.opens);
    }
    EXPECT_FALSE(UIUtilities::IsMenuBarMnemonic(nullptr, wxKeyEvent(wxEVT_CHAR_HOOK)));
}
