/*
 * Declares the node classes so that wxWidgets' run-time class information can create them by name,
 * which needs a constructor callable without arguments in each. The project root node derives from
 * the root document and inherits what it does not override, while the data document stands apart
 * on the plain document class.
 */
#ifndef QS_FRAMEWORK_PMROOT_H
#define QS_FRAMEWORK_PMROOT_H

// The fixed nodes of the tree: the manager's root document, each project's
// visible project root node and its hidden data root, and their view.

#include "framework/pmfolder.h"
#include "workspace/pmhtmlfolder.h"

class pmRootDocument : public pmHTMLFolderDocument
{
    wxDECLARE_DYNAMIC_CLASS(pmRootDocument);

public:
    pmRootDocument();

    pmDocument* Clone() override;
    pmView* CreateViewObject() const override;
    bool GenerateHTMLBody(wxTextOutputStream& stream, bool flag) override;
    // Holds for project root nodes too, which do not override it.
    bool UseFileNameAsTitle() override { return false; }
};

class pmProjectRootNode : public pmRootDocument
{
    wxDECLARE_DYNAMIC_CLASS(pmProjectRootNode);

public:
    pmProjectRootNode();

    pmDocument* Clone() override;
    pmView* CreateViewObject() const override;
    bool GenerateHTMLBody(wxTextOutputStream& stream, bool flag) override;
    wxString GetSmallHTMLIconName() const override;
};

class pmDataDocument : public pmDocument
{
    wxDECLARE_DYNAMIC_CLASS(pmDataDocument);

public:
    // The default title also makes this the default constructor that dynamic creation and Clone
    // use.
    explicit pmDataDocument(const wxString& title = wxEmptyString);

    pmDocument* Clone() override;
    // This node has no view, so callers must expect null.
    pmView* CreateViewObject() const override { return nullptr; }
    bool GenerateHTMLBody(wxTextOutputStream& stream, bool flag) override;
};

class pmRootView : public pmHTMLFolderView
{
    wxDECLARE_DYNAMIC_CLASS(pmRootView);

public:
    pmRootView() = default;
};

#endif
