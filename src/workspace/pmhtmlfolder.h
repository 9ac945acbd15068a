#ifndef QS_WORKSPACE_PMHTMLFOLDER_H
#define QS_WORKSPACE_PMHTMLFOLDER_H

// The HTML folder: a folder shown as a generated page that lists its
// children. Base of the root nodes.

#include "framework/pmdoctemplate.h"
#include "framework/pmfolder.h"

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>

class pmHTMLFolderDocument : public pmFolderDocument
{
    wxDECLARE_DYNAMIC_CLASS(pmHTMLFolderDocument);

public:
    explicit pmHTMLFolderDocument(const wxString& title = wxEmptyString);

    bool CreateNewDocument() override;
    bool Save() override;
    bool Load() override;
    pmDocument* Clone() override;
    long SearchContent(const wxString& text, long, int flags) override;
    bool GenerateHTMLBody(wxTextOutputStream& stream, bool flag) override;
    wxString GetSmallHTMLIconName() const override;

    virtual wxString GetContent(bool full);
    virtual wxString GetTitleContent();
    virtual wxString GetChildContent(bool full);

    using pmDocument::CopyObject;
    void CopyObject(const pmHTMLFolderDocument& other);
    const wxString& GetCwd() const { return m_cwd; }
    void SetCwd(const wxString& cwd) { m_cwd = cwd; }
    const wxString& GetHTMLText() const { return m_htmlText; }
    void SetHTMLText(const wxString& text) { m_htmlText = text; }

protected:
    wxString m_htmlText;
    wxString m_cwd;
};

class pmHTMLFolderTemplate : public pmDocumentTemplate
{
    wxDECLARE_CLASS(pmHTMLFolderTemplate);

public:
    pmHTMLFolderTemplate(wxClassInfo* documentClass, wxClassInfo* viewClass,
                         const wxString& displayName, const wxString& typeName,
                         const wxString& defaultExtension, bool visible);

    const wxString& GetHTMLText() const { return m_htmlText; }
    void SetHTMLText(const wxString& text) { m_htmlText = text; }
    const wxString& GetCwd() const { return m_cwd; }
    void SetCwd(const wxString& cwd) { m_cwd = cwd; }
    int GetVerticalAlignment() const { return m_verticalAlignment; }
    void SetVerticalAlignment(int alignment) { m_verticalAlignment = alignment; }
    const wxSize& GetMaxHtmlSize() const { return m_maxHtmlSize; }
    int GetMinHtmlBorderSize() const { return m_minHtmlBorder; }
    // The system window colour unless the template has its own.
    wxColour GetBackgroundColour() const;
    const wxBitmap& GetBackgroundBitmap() const { return m_backgroundBitmap; }
    bool GetUseBackgroundBitmap() const { return m_useBackgroundBitmap; }

    static long GetHtmlBorderStyle() { return sm_htmlBorderStyle; }
    static void SetHtmlBorderStyle(long style) { sm_htmlBorderStyle = style; }

private:
    wxSize m_maxHtmlSize;
    int m_minHtmlBorder;
    wxBitmap m_backgroundBitmap;
    wxColour m_backgroundColour;
    bool m_useBackgroundBitmap;
    int m_verticalAlignment;
    wxString m_htmlText;
    wxString m_cwd;

    static long sm_htmlBorderStyle;
};

// The view of an HTML folder. Its windows come with the workspace windows;
// the document side (loading, saving on deactivation) works without them.
class pmHTMLFolderView : public pmView
{
    wxDECLARE_DYNAMIC_CLASS(pmHTMLFolderView);

public:
    pmHTMLFolderView();

    bool Activate() override;
    bool Deactivate(bool hide) override;
    bool TransferDataToDocument(pmDocument* doc) override;
    bool TransferDataToView(pmDocument* doc) override;
    bool CreateWindows(pmContainerWindow* container) override;
    bool DestroyWindows(pmContainerWindow* container) override;
    bool SetFocus() override;
    bool OnChangeTitle(const wxString& title) override;
    void RefreshAppearance() override;
    virtual void UpdateDisplay(bool full);

    bool GetDisplayFull() const { return m_displayFull; }

protected:
    bool m_displayFull;
};

#endif
