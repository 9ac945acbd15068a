#ifndef QS_PAGES_PAGEPROPERTIES_H
#define QS_PAGES_PAGEPROPERTIES_H

// A page's properties: the value the properties dialog edits, the dialog,
// and applying what changed to the page, its project and its source file.

#include <wx/dialog.h>

class heProject;
class heTextEditorDocument;
class heTextEditorView;

class heTextEditorData : public wxObject
{
public:
    heTextEditorData() = default;
    heTextEditorData(const heTextEditorData& other) : wxObject() { Copy(other); }
    heTextEditorData& operator=(const heTextEditorData& other)
    {
        Copy(other);
        return *this;
    }
    void Copy(const heTextEditorData& other);
    bool operator==(const heTextEditorData& other) const;

    wxString m_title;
    wxString m_filename;
    wxString m_topicName;
    bool m_folder = false;
    bool m_linkIconToPage = false;
    bool m_visibleInContents = true;
    bool m_defaultPage = false;
    bool m_useHeaderFooter = false;
    bool m_pageBreak = false;
};

class heTextEditorPropertiesDialog : public wxDialog
{
    wxDECLARE_CLASS(heTextEditorPropertiesDialog);

public:
    heTextEditorPropertiesDialog(const heTextEditorData& data, wxWindow* parent, wxWindowID id,
                                 const wxString& caption, const wxPoint& pos = wxDefaultPosition,
                                 const wxSize& size = wxDefaultSize,
                                 long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);

    const heTextEditorData& GetData() const { return m_data; }
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    void OnHelp(wxCommandEvent& event);
    void OnUpdateUseHeaderFooter(wxUpdateUIEvent& event);

private:
    void CreateControls();

    heTextEditorData m_data;

    wxDECLARE_EVENT_TABLE();
};

// The page's properties as the dialog shows them.
heTextEditorData heGetPageProperties(heTextEditorDocument* page);
// Applies each field that differs between before and after, in the
// dialog's order. A new file name is taken only when it stays inside the
// project folder and names no other document's file (or output); an
// existing file that is no document's is replaced only when the user says
// so. Questions and messages have parent as their parent.
void heApplyPageProperties(heTextEditorDocument* page, const heTextEditorData& before,
                           const heTextEditorData& after, wxWindow* parent);
// Makes page the default page (on) or takes the flag away from it (off);
// afterwards exactly one page of the project is the default page: with
// none left, the first page in tree order other than this one takes it
// (this one when it is the only page). Changed pages are marked modified.
void heSetDefaultPage(heTextEditorDocument* page, bool on);
// Runs the dialog for a view's page and applies the result; false when it
// was not closed with OK.
bool heShowPageProperties(heTextEditorView* view, wxWindow* parent);

#endif
