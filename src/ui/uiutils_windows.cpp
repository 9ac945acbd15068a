/*
 * Searches and adjusts the wxWidgets window tree: which window lies under a screen point, which
 * notebook page holds a window, which ancestor or descendant is of a given class. Most helpers
 * walk up through GetParent or recurse down through GetChildren, and the notebook overloads share
 * two page searches. They keep no state and return borrowed window pointers, with null or -1 for
 * nothing found. PassEscapeToDialog is different in that its effect lasts: it binds a key handler
 * to windows inside a dialog, and that handler runs later, on key presses.
 */
#include "ui/uiutils_windows.h"

#include "utils/checkedcast.h"

#include <wx/aui/auibook.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/mdi.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

namespace
{

// The first page with the text wins when several share it.
int FindPageByText(wxBookCtrlBase* notebook, const wxString& text)
{
    if (notebook)
        for (size_t i = 0; i < notebook->GetPageCount(); ++i)
            if (notebook->GetPageText(i) == text)
                return static_cast<int>(i);
    return -1;
}

int FindPageByWindow(wxBookCtrlBase* notebook, wxWindow* page)
{
    if (notebook && page)
        for (size_t i = 0; i < notebook->GetPageCount(); ++i)
            if (notebook->GetPage(i) == page)
                return static_cast<int>(i);
    return -1;
}

// An MDI child that is not its frame's active child is hidden behind it.
bool IsInactiveMDIChild(wxWindow* window)
{
    wxMDIChildFrame* child = pmCheckedCast<wxMDIChildFrame>(window);
    if (!child)
        return false;
    // A child without a parent frame also counts as hidden.
    wxMDIParentFrame* parent = child->GetMDIParent();
    return !parent || parent->GetActiveChild() != child;
}

}  // namespace

wxWindow* UIWindowPointUtilities::ChildWindowFromPoint(wxWindow* window, const wxPoint& screenPoint,
                                                       bool includeHidden, int depth)
{
    // A window rejected here takes its whole subtree with it. includeHidden lifts only the shown
    // test; an inactive MDI child is refused either way.
    if (!window || !(window->IsShown() || includeHidden) || IsInactiveMDIChild(window))
        return nullptr;
    // Each level down takes one off the depth: 0 tests only this window, 1 its children too. A
    // negative depth does not reach 0 on the way down, so it sets no limit.
    if (depth != 0)
    {
        // Notebook pages cover the same area, so the current page is tried before the children in
        // general.
        if (wxNotebook* notebook = pmCheckedCast<wxNotebook>(window))
            if (wxWindow* page = notebook->GetCurrentPage())
                if (wxWindow* found =
                        ChildWindowFromPoint(page, screenPoint, includeHidden, depth - 1))
                    return found;
        // Children are asked before the window itself, so the innermost match is returned, and the
        // last child goes first where siblings overlap.
        const wxWindowList& children = window->GetChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (wxWindow* found = ChildWindowFromPoint(*it, screenPoint, includeHidden, depth - 1))
                return found;
    }
    // A child's rectangle is relative to its parent, so it is moved to screen coordinates; that of
    // a top-level window is in them already.
    wxRect rect = window->GetRect();
    if (!window->IsTopLevel() && window->GetParent())
        rect.SetPosition(window->GetParent()->ClientToScreen(rect.GetPosition()));
    return rect.Contains(screenPoint) ? window : nullptr;
}

wxWindow* UIWindowPointUtilities::ChildWindowFromPoint(const wxPoint& screenPoint,
                                                       bool includeHidden, int depth)
{
    // The most recently added top-level window is tried first.
    for (auto it = wxTopLevelWindows.rbegin(); it != wxTopLevelWindows.rend(); ++it)
        if (wxWindow* found = ChildWindowFromPoint(*it, screenPoint, includeHidden, depth))
            return found;
    return nullptr;
}

bool UIWindowUtilities::IsDescendant(wxWindow* ancestor, wxWindow* window)
{
    // The walk starts at the window itself, so a window counts as its own descendant. It does not
    // stop at top-level windows, so a dialog counts as a descendant of its parent frame.
    for (wxWindow* w = window; w; w = w->GetParent())
        if (w == ancestor)
            return true;
    return false;
}

bool UIWindowUtilities::HasDescendant(wxWindow* ancestor, wxWindow* window)
{
    return IsDescendant(ancestor, window);
}

int UIWindowUtilities::FindNotebookPage(wxBookCtrlBase* notebook, const wxString& text)
{
    return FindPageByText(notebook, text);
}

int UIWindowUtilities::FindNotebookPage(wxAuiNotebook* notebook, const wxString& text)
{
    return FindPageByText(notebook, text);
}

int UIWindowUtilities::FindNotebookPage(wxBookCtrlBase* notebook, long id)
{
    if (notebook)
        for (size_t i = 0; i < notebook->GetPageCount(); ++i)
            if (notebook->GetPage(i) && notebook->GetPage(i)->GetId() == id)
                return static_cast<int>(i);
    return -1;
}

int UIWindowUtilities::FindNotebookPage(wxBookCtrlBase* notebook, wxWindow* page)
{
    return FindPageByWindow(notebook, page);
}

int UIWindowUtilities::FindNotebookPage(wxAuiNotebook* notebook, wxWindow* page)
{
    return FindPageByWindow(notebook, page);
}

wxWindow* UIWindowUtilities::FindNotebookAncestor(wxWindow* window)
{
    for (wxWindow* w = window; w; w = w->GetParent())
        if (pmCheckedCast<wxNotebook>(w))
            return w;
    return nullptr;
}

wxAuiNotebook* UIWindowUtilities::FindAuiNotebookAncestor(wxWindow* window)
{
    for (wxWindow* w = window; w; w = w->GetParent())
        if (wxAuiNotebook* notebook = pmCheckedCast<wxAuiNotebook>(w))
            return notebook;
    return nullptr;
}

void UIWindowUtilities::EnsureParentAuiTabSelected(wxWindow* window)
{
    // The walk goes on after a notebook is found, so with nested notebooks each one brings its
    // page forward, the innermost first. It ends at the top-level window and leaves the notebooks
    // of a dialog's owner alone.
    for (wxWindow* w = window; w && !w->IsTopLevel(); w = w->GetParent())
        if (wxAuiNotebook* notebook = pmCheckedCast<wxAuiNotebook>(w->GetParent()))
        {
            const int index = notebook->GetPageIndex(w);
            // A direct child of the notebook need not be a page, hence the check for not found. A
            // page already selected is left alone, as selecting it again would serve no purpose.
            if (index != wxNOT_FOUND && notebook->GetSelection() != index)
                notebook->SetSelection(static_cast<size_t>(index));
        }
}

wxWindow* UIWindowUtilities::FindDescendantOfClass(wxWindow* window, wxClassInfo* classInfo)
{
    if (!window || !classInfo)
        return nullptr;
    // Only the match itself must be visible. The children of a window that fails the test are
    // still searched, depth first.
    if (window->IsShownOnScreen() && window->IsKindOf(classInfo))
        return window;
    for (wxWindow* child : window->GetChildren())
        if (wxWindow* found = FindDescendantOfClass(child, classInfo))
            return found;
    return nullptr;
}

void UIWindowUtilities::FixBoldHeadings(wxWindow* window, bool recurse)
{
    if (!window)
        return;
    for (wxWindow* child : window->GetChildren())
    {
        if (wxStaticText* text = pmCheckedCast<wxStaticText>(child))
        {
            if (text->GetFont().GetWeight() == wxFONTWEIGHT_BOLD)
            {
                // The whole font is replaced, so a heading's own size and face give way to the
                // system's default and only the weight is kept.
                wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
                font.SetWeight(wxFONTWEIGHT_BOLD);
                text->SetFont(font);
            }
        }
        else if (recurse && !child->GetChildren().empty())
        {
            FixBoldHeadings(child, true);
        }
    }
}

wxWindow* UIWindowUtilities::GetTextFocusWindow(wxComboBox* box)
{
    if (!box)
        return nullptr;
    // Where the combo box has a separate text control as a child, that is the window to use;
    // otherwise the box stands for itself.
    for (wxWindow* child : box->GetChildren())
        if (pmCheckedCast<wxTextCtrl>(child))
            return child;
    return box;
}

namespace
{
// Escape without modifiers that reached a window blocking the way up: the
// dialog hears of it as if nothing had stood between.
void PassEscape(wxKeyEvent& event)
{
    wxWindow* origin = wxDynamicCast(event.GetEventObject(), wxWindow);
    wxDialog* dialog = origin ? wxDynamicCast(wxGetTopLevelParent(origin), wxDialog) : nullptr;
    // The dialog is tested before its handler is used. If the dialog does not handle the event, or
    // it is not a plain Escape, it is skipped below so that normal processing continues.
    if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE && dialog &&
        dialog->GetEventHandler()->ProcessEvent(event))
        return;
    event.Skip();
}

void PassEscapeBelow(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren())
    {
        // A top-level child is a window in its own right, with its own handling of Escape.
        if (child->IsTopLevel())
            continue;
        // Windows with this style keep events from travelling up to their parents, so only they
        // need the handler.
        if (child->GetExtraStyle() & wxWS_EX_BLOCK_EVENTS)
        {
            // Once only, however often the dialog is shown.
            child->Unbind(wxEVT_CHAR_HOOK, &PassEscape);
            child->Bind(wxEVT_CHAR_HOOK, &PassEscape);
        }
        // The search goes on below windows with and without the style, since blocking windows can
        // be nested. Only windows that exist now are reached; ones created later need another
        // call.
        PassEscapeBelow(child);
    }
}
} // namespace

void UIWindowUtilities::PassEscapeToDialog(wxDialog* dialog)
{
    if (dialog)
        PassEscapeBelow(dialog);
}

bool UIWindowUtilities::IsModalDialogShowing()
{
    for (wxWindow* window : wxTopLevelWindows)
    {
        wxDialog* dialog = pmCheckedCast<wxDialog>(window);
        // A dialog shown without ShowModal does not count.
        if (dialog && dialog->IsModal())
            return true;
    }
    return false;
}
