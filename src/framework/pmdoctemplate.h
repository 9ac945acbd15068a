/*
 * Describes one document type to the rest of the framework: which classes to create, what the type
 * is called and how its documents are titled. The create methods and most getters are virtual with
 * usable defaults, so a derived template overrides only what differs.
 */
#ifndef QS_FRAMEWORK_PMDOCTEMPLATE_H
#define QS_FRAMEWORK_PMDOCTEMPLATE_H

// One registered document type: the classes of its documents and views,
// the type name stored in project indexes and the names shown to the user.

#include <wx/object.h>
#include <wx/string.h>

class pmDocument;
class pmView;
class wxMenu;

class pmDocumentTemplate : public wxObject
{
    wxDECLARE_ABSTRACT_CLASS(pmDocumentTemplate);

public:
    enum { MaxDisplayNames = 50 };

    pmDocumentTemplate(wxClassInfo* documentClass, wxClassInfo* viewClass,
                       const wxString& displayName, const wxString& typeName,
                       const wxString& defaultExtension, bool visible);
    ~pmDocumentTemplate() override;

    // Pasting from the system clipboard is off unless a derived template overrides both methods of
    // this pair.
    virtual pmDocument* PasteNewFromClipboard() { return nullptr; }
    virtual bool CanPasteNewFromClipboard() { return false; }
    virtual pmDocument* CreateDocumentForExtension(const wxString& extension);
    virtual pmDocument* CreateDocument();
    virtual pmDocument* CreateDocumentForName(const wxString& displayName);
    virtual bool CanCreateAsChild(pmDocument* parent, pmDocument* document, const wxString& title,
                                  const wxString& displayName, wxString& message);
    virtual pmView* CreateView();
    virtual wxMenu* CreateMenu(pmDocument* document);
    virtual void OnNewDocument(pmDocument* parent, pmDocument* document);
    virtual int GetDisplayNameCount() const { return m_displayNameCount; }
    virtual wxString GetDisplayName(int index) const;
    virtual wxString GetDefaultExtension() const { return m_defaultExtension; }
    virtual wxString GetTypeName() const { return m_typeName; }
    virtual bool IsVisible() const { return m_visible; }
    virtual void SetUseFileNameAsTitle(bool use) { m_useFileNameAsTitle = use; }
    virtual bool GetUseFileNameAsTitle() const { return m_useFileNameAsTitle; }

    // Stores a display name; indices outside the table are ignored.
    void SetDisplayName(const wxString& name, int index);

    wxClassInfo* GetDocumentClassInfo() const { return m_documentClass; }
    wxClassInfo* GetViewClassInfo() const { return m_viewClass; }

protected:
    // The descriptors belong to the wxWidgets class system and are not deleted with the template.
    // Either may be null.
    wxClassInfo* m_documentClass;
    wxClassInfo* m_viewClass;
    wxString m_typeName;
    // Used entries of m_displayNames, from 1 to MaxDisplayNames; the constructor fills entry 0, so
    // the count starts at 1.
    int m_displayNameCount;
    wxString m_displayNames[MaxDisplayNames];
    wxString m_defaultExtension;
    bool m_visible;
    // Shared by the documents of this type: pmDocument reads and changes it through the template,
    // so a change made for one document holds for the others too.
    bool m_useFileNameAsTitle;
};

#endif
