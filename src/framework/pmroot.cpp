/*
 * Sets up the tree's fixed nodes, copies them and picks their views. Constructors run base first,
 * so a project root node starts with the root document's icon and name, then replaces the icon.
 * Each Clone default-constructs its own class, then copies the state over those defaults.
 */
#include "framework/pmroot.h"

#include "framework/pmprojman.h"

#include <wx/txtstrm.h>

wxIMPLEMENT_DYNAMIC_CLASS(pmRootDocument, pmHTMLFolderDocument);
wxIMPLEMENT_DYNAMIC_CLASS(pmProjectRootNode, pmRootDocument);
wxIMPLEMENT_DYNAMIC_CLASS(pmDataDocument, pmDocument);
wxIMPLEMENT_DYNAMIC_CLASS(pmRootView, pmHTMLFolderView);

namespace
{
wxString ProjectsTerm()
{
    // Without a manager the plain word stands in, so "projects" becomes "Projects"; an empty term
    // skips the capital, as it has no first character to change.
    pmProjectManager* manager = pmGetProjectManager();
    wxString term = manager ? manager->GetStandardTerminology(5, false) : wxString(wxT("projects"));
    if (!term.empty())
        term[0] = wxToupper(term[0]);
    return term;
}
} // namespace

pmRootDocument::pmRootDocument() : pmHTMLFolderDocument(wxT("Root"))
{
    SetIconName(wxT("toplevel"));
    SetName(ProjectsTerm(), false);
}

pmDocument* pmRootDocument::Clone()
{
    pmRootDocument* doc = new pmRootDocument;
    // The qualified call runs the folder document's copy directly, without virtual dispatch.
    doc->pmHTMLFolderDocument::CopyObject(*this);
    return doc;
}

pmView* pmRootDocument::CreateViewObject() const
{
    return new pmRootView;
}

bool pmRootDocument::GenerateHTMLBody(wxTextOutputStream&, bool)
{
    // Reports success with nothing written to the stream, unlike the data document, which returns
    // false.
    return true;
}

pmProjectRootNode::pmProjectRootNode()
{
    // Runs after the root document's constructor, so "project" replaces its "toplevel" icon.
    SetTypeName(wxT("root-document"));
    SetIconName(wxT("project"));
    SetLocked(true);
}

pmDocument* pmProjectRootNode::Clone()
{
    pmProjectRootNode* doc = new pmProjectRootNode;
    doc->pmHTMLFolderDocument::CopyObject(*this);
    return doc;
}

pmView* pmProjectRootNode::CreateViewObject() const
{
    return new pmRootView;
}

bool pmProjectRootNode::GenerateHTMLBody(wxTextOutputStream&, bool)
{
    return true;
}

wxString pmProjectRootNode::GetSmallHTMLIconName() const
{
    return GetHTMLIconName(wxT("ArtProject"));
}

pmDataDocument::pmDataDocument(const wxString& title) : pmDocument(title)
{
    SetTypeName(wxT("data-document"));
}

pmDocument* pmDataDocument::Clone()
{
    pmDataDocument* doc = new pmDataDocument;
    doc->CopyObject(*this);
    return doc;
}

bool pmDataDocument::GenerateHTMLBody(wxTextOutputStream&, bool)
{
    return false;
}
