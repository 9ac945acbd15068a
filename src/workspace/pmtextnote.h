#ifndef QS_WORKSPACE_PMTEXTNOTE_H
#define QS_WORKSPACE_PMTEXTNOTE_H

// Text notes: plain UTF-8 text kept in a file of their own in the project
// folder, with the font and caret position stored in the project index.

#include "framework/pmdoctemplate.h"
#include "framework/pmdocview.h"
#include "framework/pmproject.h"

class pmTextNoteDocument : public pmDocument
{
    wxDECLARE_DYNAMIC_CLASS(pmTextNoteDocument);

public:
    explicit pmTextNoteDocument(const wxString& title = wxEmptyString);

    bool CreateNewDocument() override;
    bool RemoveFile() override;
    bool Save() override;
    bool Load() override;
    pmDocument* Clone() override;
    bool EnumerateAttributes(pmVariantArray& values) override;
    void HashAttributes(pmAttributeHash& hash) const override;
    bool RecogniseAttribute(const wxVariant& value) override;
    long SearchContent(const wxString& text, long, int flags) override;
    wxString* GetReplaceableText() override { return &m_text; }
    int GetPastePreference(pmDocument*) override { return 0; }
    bool GenerateHTMLBody(wxTextOutputStream& stream, bool flag) override;
    wxString GetSmallHTMLIconName() const override;
    bool SerializeContent(std::string& bytes) override;

    // The current text, read from the file when it is not in memory.
    wxString GetContent();

    const wxString& GetText() const { return m_text; }
    void SetText(const wxString& text) { m_text = text; }
    const wxString& GetFacename() const { return m_facename; }
    void SetFacename(const wxString& name) { m_facename = name; }
    int GetPointSize() const { return m_pointSize; }
    void SetPointSize(int size) { m_pointSize = size; }
    int GetFamily() const { return m_family; }
    long GetInsertionPoint() const { return m_insertionPoint; }
    void SetInsertionPoint(long pos) { m_insertionPoint = pos; }

protected:
    void CopyTextFields(const pmTextNoteDocument& other);

    wxString m_text;
    wxString m_facename;
    int m_pointSize;
    int m_family;
    long m_insertionPoint;
};

class pmTextNoteTemplate : public pmDocumentTemplate
{
    wxDECLARE_CLASS(pmTextNoteTemplate);

public:
    pmTextNoteTemplate(wxClassInfo* documentClass, wxClassInfo* viewClass,
                       const wxString& displayName, const wxString& typeName,
                       const wxString& defaultExtension);

    pmDocument* PasteNewFromClipboard() override;
    bool CanPasteNewFromClipboard() override;

    // The title a pasted text gets: its first line, trimmed, at most 40
    // characters before "...".
    static wxString TitleFromText(const wxString& text);
};

// Whether the system clipboard (not open elsewhere) offers plain text.
bool pmClipboardOffersText();
// Reads plain text from the system clipboard; false when it is open
// elsewhere or offers none.
bool pmReadClipboardText(wxString& text);

// A note's text as its file holds it: UTF-8 without a byte-order mark.
std::string pmNoteTextBytes(const wxString& text);
// A note's text from its file's bytes, in the encoding they declare or look
// like; false when they cannot be decoded. path names the file in messages.
bool pmDecodeNoteText(const std::string& bytes, const wxString& path, wxString& text);

#endif
