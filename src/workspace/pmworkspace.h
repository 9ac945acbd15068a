#ifndef QS_WORKSPACE_PMWORKSPACE_H
#define QS_WORKSPACE_PMWORKSPACE_H

// The notebook of the framework's own main frame layout: the project tree
// page and the search page.

#include <wx/aui/auibook.h>

class pmProjectManager;
class wxBoxSizer;
class wxImageList;

// Page flags of the workspace.
enum
{
    pmWORKSPACE_TREE_PAGE = 1,
    pmWORKSPACE_SEARCH_PAGE = 2
};

class pmWorkspace : public wxAuiNotebook
{
    wxDECLARE_DYNAMIC_CLASS(pmWorkspace);

public:
    pmWorkspace();
    // The image list is not used: the tree takes the manager's own.
    pmWorkspace(wxWindow* parent, pmProjectManager* manager, wxWindowID id, int pages,
                wxImageList* images);

    bool SetPageText(size_t page, const wxString& text) override;
    // Every page answers an empty text.
    wxString GetPageText(size_t page) const override;
    wxAuiNotebook* GetNotebook() { return this; }

private:
    wxBoxSizer* m_treePageSizer;
};

#endif
