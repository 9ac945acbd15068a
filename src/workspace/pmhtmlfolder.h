#ifndef QS_WORKSPACE_PMHTMLFOLDER_H
#define QS_WORKSPACE_PMHTMLFOLDER_H

// The HTML folder: a folder shown as a generated page that lists its
// children. Base of the root nodes.

#include "framework/pmdoctemplate.h"
#include "framework/pmfolder.h"

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/html/htmlwin.h>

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

protected:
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

class pmHtmlContainerWindow;
class pmHTMLFolderHTMLWindow;

// The view of an HTML folder: the folder page in an HTML window on a painted
// background. The page shows quickly without previews when the view is
// activated; the full page follows at the next idle time.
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
    pmHtmlContainerWindow* GetHtmlContainerWindow() const { return m_htmlContainerWindow; }
    // The focused window when it is the title header's edit field.
    wxWindow* GetFocusTextCtrl() const;

protected:
    pmHtmlContainerWindow* m_htmlContainerWindow;
    bool m_displayFull;
};

// A child link of a folder page is "$" and the child's number in decimal,
// digits only. The number when href is one for a folder with childCount
// children, else -1.
int pmParseChildLink(const wxString& href, int childCount);

// Where the folder page's HTML window goes in a client area: no wider than
// maxSize and the client less twice border; centred on both axes no taller
// than its content (plus 18 pixels), or from the top over the full height.
wxRect pmFolderPageRect(const wxSize& client, const wxSize& maxSize, int border, bool centred,
                        int contentHeight);

// The folder page's HTML window: "$N" links show child N, other links open
// in the browser; relative ones resolve against the page's folder.
class pmHTMLFolderHTMLWindow : public wxHtmlWindow
{
public:
    pmHTMLFolderHTMLWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                           const wxSize& size, long style);

    // Shows the page with relative references resolved against folder (when
    // not empty); the process's working folder is left alone.
    void SetPageIn(const wxString& page, const wxString& folder);
    const wxString& GetBaseFolder() const { return m_baseFolder; }

    void OnLinkClicked(const wxHtmlLinkInfo& link) override;

private:
    wxString m_baseFolder;
};

class pmHtmlContainerWindow : public wxWindow
{
public:
    pmHtmlContainerWindow(pmHTMLFolderView* view, wxWindow* parent, wxWindowID id,
                          const wxPoint& pos, const wxSize& size, long style);

    pmHTMLFolderView* GetView() const { return m_view; }
    pmHTMLFolderHTMLWindow* GetHtmlWindow() const { return m_htmlWindow; }
    pmHTMLFolderTemplate* GetTemplate() const;
    // The template's background colour; invalid without a template.
    wxColour GetColour() const;
    const wxBitmap* GetBitmapTexture() const;
    bool CanUseBitmapTexture() const { return GetBitmapTexture() != nullptr; }
    void RefreshWindow();
    void DoLayout();

    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnColourChange(wxSysColourChangedEvent& event);

private:
    pmHTMLFolderView* m_view;
    pmHTMLFolderHTMLWindow* m_htmlWindow;

    wxDECLARE_EVENT_TABLE();
};

#endif
