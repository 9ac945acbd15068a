#ifndef QS_UI_UIUTILS_WINDOWS_H
#define QS_UI_UIUTILS_WINDOWS_H

// Window-tree helpers of UIUtilities: windows under a point, ancestry,
// notebook pages, headings and modal state. Reach them as UIUtilities::
// (the window under a point also as CorvanticUI::).

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxAuiNotebook;
class wxBookCtrlBase;
class wxClassInfo;
class wxComboBox;
class wxDialog;
class wxWindow;

class UIWindowPointUtilities
{
public:
    // The deepest window under a screen point, or null. A depth of 0 looks
    // at the window alone; a negative depth has no limit.
    static wxWindow* ChildWindowFromPoint(wxWindow* window, const wxPoint& screenPoint,
                                          bool includeHidden, int depth);
    // The same over every top-level window, the most recent first.
    static wxWindow* ChildWindowFromPoint(const wxPoint& screenPoint, bool includeHidden,
                                          int depth);

protected:
    UIWindowPointUtilities() = delete;
};

class UIWindowUtilities : public UIWindowPointUtilities
{
public:
    // Whether the window is the ancestor or lies below it.
    static bool IsDescendant(wxWindow* ancestor, wxWindow* window);
    static bool HasDescendant(wxWindow* ancestor, wxWindow* window);

    // Page indexes, -1 when there is no such page.
    static int FindNotebookPage(wxBookCtrlBase* notebook, const wxString& text);
    static int FindNotebookPage(wxAuiNotebook* notebook, const wxString& text);
    static int FindNotebookPage(wxBookCtrlBase* notebook, long id);
    static int FindNotebookPage(wxBookCtrlBase* notebook, wxWindow* page);
    static int FindNotebookPage(wxAuiNotebook* notebook, wxWindow* page);

    // The window itself or its nearest parent of that notebook class.
    static wxWindow* FindNotebookAncestor(wxWindow* window);
    static wxAuiNotebook* FindAuiNotebookAncestor(wxWindow* window);
    // Brings every AUI notebook tab that holds the window to the front.
    static void EnsureParentAuiTabSelected(wxWindow* window);

    // The window or the first shown descendant (depth first) of the class.
    static wxWindow* FindDescendantOfClass(wxWindow* window, wxClassInfo* classInfo);

    // Bold static texts get the system's GUI font in bold.
    static void FixBoldHeadings(wxWindow* window, bool recurse = true);
    // The text field inside a combo box, else the box.
    static wxWindow* GetTextFocusWindow(wxComboBox* box);
    static bool IsModalDialogShowing();
    // Lets Escape pressed anywhere in the dialog reach it, also through the
    // windows below it that keep their events to themselves (settings
    // pages, wizard steps), so that it closes the dialog as Cancel does.
    static void PassEscapeToDialog(wxDialog* dialog);

protected:
    UIWindowUtilities() = delete;
};

#endif
