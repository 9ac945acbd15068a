#ifndef QS_PAGES_PAGEHOST_H
#define QS_PAGES_PAGEHOST_H

// What the page editor needs of the application: a few setting values, the
// element catalog, help, and the main frame's hooks. The application core
// installs its own host; the defaults here ask for nothing, so the editor's
// windows work in tests and without the main frame.

#include <wx/font.h>
#include <wx/string.h>

class heAttributeEditorContainer;
class heTagDb;
class pmDocument;
class pmFrame;
class wxDialog;
class wxWindow;

class hePageHost
{
public:
    virtual ~hePageHost() = default;

    // ---- setting values ----
    virtual bool UsingTooltips() const { return false; }
    virtual bool GetWordWrap() const { return false; }
    // The page editor's font; an invalid font keeps the control's own.
    virtual wxFont GetEditorFont() const { return wxFont(); }
    // The preview's text size, 0 to 4 ("Style/HtmlPreviewSize").
    virtual int GetPreviewSize() const { return 1; }
    virtual bool GetShowAttributeDescription() const { return true; }
    // The find dialog's starting flags; it records whole-word matching.
    virtual bool GetSearchMatchWholeWord() const { return false; }
    virtual bool GetSearchIgnoreCase() const { return true; }
    virtual void SetSearchMatchWholeWord(bool) {}

    // The element catalog; null when there is none.
    virtual heTagDb* GetTagDb() { return nullptr; }

    virtual void ShowHelp(const wxString&, wxWindow*) {}

    // ---- the frames ----
    // The main frame; null when there is none.
    virtual pmFrame* GetTopFrame() { return nullptr; }
    // The document a frame (the main one or an undocked one) shows; null
    // when it shows none.
    virtual pmDocument* GetFrameDocument(pmFrame*) { return nullptr; }
    // The insertion panel that follows the page editor's caret; null when
    // there is none.
    virtual heAttributeEditorContainer* GetInsertionPanel() { return nullptr; }
    // Brings the main frame's page to its editor tab.
    virtual void SelectEditorTab() {}
    // The find dialog the main frame keeps (one at a time).
    virtual wxDialog* GetFindDialog() { return nullptr; }
    virtual void SetFindDialog(wxDialog*) {}
};

// The installed host; a default object when none was installed.
hePageHost& heGetPageHost();

// Installs a host (not owned; null restores the default). Returns the
// previous one, or null when the default was in place.
hePageHost* heSetPageHost(hePageHost* host);

#endif
