#ifndef QS_WORKSPACE_PMHTMLVIEW_H
#define QS_WORKSPACE_PMHTMLVIEW_H

// The read-only view of an HTML note, and the template that can make a note
// from text on the clipboard.

#include "framework/pmdoctemplate.h"
#include "framework/pmdocview.h"

class pmHTMLFolderHTMLWindow;

class pmHTMLView : public pmView
{
    wxDECLARE_DYNAMIC_CLASS(pmHTMLView);

public:
    pmHTMLView();

    bool Activate() override;
    bool Deactivate(bool hide) override;
    bool TransferDataToDocument(pmDocument* doc) override;
    bool TransferDataToView(pmDocument* doc) override;
    bool CreateWindows(pmContainerWindow* container) override;
    bool DestroyWindows(pmContainerWindow* container) override;
    bool SetFocus() override;
    bool Import(wxWindow*) override { return false; }

    // The focused title header edit field, else null.
    wxWindow* GetFocusTextCtrl() const;
    pmHTMLFolderHTMLWindow* GetHtmlWindow() const { return m_htmlWindow; }

private:
    pmHTMLFolderHTMLWindow* m_htmlWindow;
};

class pmHTMLTemplate : public pmDocumentTemplate
{
    wxDECLARE_CLASS(pmHTMLTemplate);

public:
    pmHTMLTemplate(wxClassInfo* documentClass, wxClassInfo* viewClass,
                   const wxString& displayName, const wxString& typeName,
                   const wxString& defaultExtension, bool visible);

    pmDocument* PasteNewFromClipboard() override;
    bool CanPasteNewFromClipboard() override;
};

#endif
