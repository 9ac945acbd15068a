/*
 * Declares a folder document that holds a text and font settings next to its folder role, plus the
 * template that pairs its document class with a view class. The document overrides the load, save,
 * serialise, attribute and search steps of pmFolderDocument, so callers treat it as they treat
 * other documents. It keeps no caret position.
 */
#ifndef QS_WORKSPACE_PMTEXTFOLDER_H
#define QS_WORKSPACE_PMTEXTFOLDER_H

// A folder that carries a plain text of its own, kept like a text note's.

#include "framework/pmdoctemplate.h"
#include "framework/pmfolder.h"

// Not a pmTextNoteDocument, so a checked cast to that type gives null for a folder. View code that
// changes the font therefore tries both types in turn.
class pmTextFolderDocument : public pmFolderDocument
{
    wxDECLARE_DYNAMIC_CLASS(pmTextFolderDocument);

public:
    explicit pmTextFolderDocument(const wxString& title = wxEmptyString);

    bool CreateNewDocument() override;
    bool RemoveFile() override;
    bool Save() override;
    bool Load() override;
    pmDocument* Clone() override;
    bool EnumerateAttributes(pmVariantArray& values) override;
    void HashAttributes(pmAttributeHash& hash) const override;
    bool RecogniseAttribute(const wxVariant& value) override;
    long SearchContent(const wxString& text, long, int flags) override;
    bool GenerateHTMLBody(wxTextOutputStream& stream, bool flag) override;
    wxString GetSmallHTMLIconName() const override;
    bool SerializeContent(std::string& bytes) override;

    wxString GetContent();
    // Returns what is in memory and loads nothing, so call Load() first when the document may not
    // be loaded.
    const wxString& GetText() const { return m_text; }
    void SetText(const wxString& text) { m_text = text; }
    const wxString& GetFacename() const { return m_facename; }
    void SetFacename(const wxString& name) { m_facename = name; }
    int GetPointSize() const { return m_pointSize; }
    void SetPointSize(int size) { m_pointSize = size; }

protected:
    wxString m_text;
    wxString m_facename;
    int m_pointSize;
    int m_family;
};

class pmTextFolderTemplate : public pmDocumentTemplate
{
    wxDECLARE_CLASS(pmTextFolderTemplate);

public:
    pmTextFolderTemplate(wxClassInfo* documentClass, wxClassInfo* viewClass,
                         const wxString& displayName, const wxString& typeName,
                         const wxString& defaultExtension)
        : pmDocumentTemplate(documentClass, viewClass, displayName, typeName, defaultExtension,
                             true)
    {
    }
};

#endif
