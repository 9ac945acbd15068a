#ifndef QS_PAGES_URLSELECTOR_H
#define QS_PAGES_URLSELECTOR_H

// The page link picker: the project's pages as a tree, the anchors of the
// chosen page, and the link they make ("sub/page.htm#anchor").

#include <wx/arrstr.h>
#include <wx/dialog.h>
#include <wx/treectrl.h>

class heProject;
class pmDocument;
class pmSimpleHtmlTag;
class wxComboBox;

class heURLSelectorData : public wxTreeItemData
{
public:
    explicit heURLSelectorData(pmDocument* doc) : m_document(doc) {}
    pmDocument* GetDocument() const { return m_document; }

private:
    pmDocument* m_document; // not owned
};

class heURLSelectorDialog : public wxDialog
{
    wxDECLARE_CLASS(heURLSelectorDialog);

public:
    heURLSelectorDialog(heProject* project, const wxString& url, wxWindow* parent,
                        wxWindowID id = wxID_ANY, const wxString& caption = wxEmptyString,
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    ~heURLSelectorDialog() override;

    const wxString& GetURLSelection() const { return m_url; }
    pmDocument* GetDocumentSelection() const { return m_selectedDocument; }

    void FillTree(const wxString& url);
    void FillTree(const wxTreeItemId& parent, pmDocument* doc, const wxString& url);
    void RefreshCombobox();
    void RefreshPreview();
    // The anchors of an output file read in the project's HTML encoding:
    // named A elements and elements with an id, in document order.
    bool GetAnchors(const wxString& filename, wxArrayString& anchors);
    static void GetAnchors(pmSimpleHtmlTag* first, wxArrayString& anchors);

    void OnSelAnchor(wxCommandEvent& event);
    void OnTreeSelect(wxTreeEvent& event);
    void OnHelp(wxCommandEvent& event);

    wxTreeCtrl* GetTree() const { return m_tree; }

private:
    void CreateControls();

    wxString m_url;
    pmDocument* m_selectedDocument;
    heProject* m_project;
    wxTreeCtrl* m_tree;

    wxDECLARE_EVENT_TABLE();
};

#endif
