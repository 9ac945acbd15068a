#ifndef QS_WORKSPACE_PMURL_H
#define QS_WORKSPACE_PMURL_H

// Web link notes: a web address and a description, kept in a note record
// file (one attribute list) of their own in the project folder.

#include "framework/pmdoctemplate.h"
#include "framework/pmdocview.h"

class pmURLDocument : public pmDocument
{
    wxDECLARE_DYNAMIC_CLASS(pmURLDocument);

public:
    explicit pmURLDocument(const wxString& title = wxEmptyString,
                           const wxString& text = wxEmptyString);

    bool CreateNewDocument() override;
    bool RemoveFile() override;
    bool Save() override;
    bool Load() override;
    pmDocument* Clone() override;
    long SearchContent(const wxString& text, long, int flags) override;
    wxString* GetReplaceableText() override { return &m_text; }
    int GetPastePreference(pmDocument*) override { return 0; }
    bool GenerateHTMLBody(wxTextOutputStream& stream, bool flag) override;
    wxString GetSmallHTMLIconName() const override;
    bool SerializeContent(std::string& bytes) override;

    // Opens the address in the browser; only web, mail and file addresses
    // are handed on.
    bool OpenInBrowser() const;

    const wxString& GetText() const { return m_text; }
    void SetText(const wxString& text) { m_text = text; }
    const wxString& GetURL() const { return m_url; }
    void SetURL(const wxString& url) { m_url = url; }
    const wxString& GetFacename() const { return m_facename; }
    void SetFacename(const wxString& name) { m_facename = name; }
    int GetPointSize() const { return m_pointSize; }
    void SetPointSize(int size) { m_pointSize = size; }
    int GetFamily() const { return m_family; }
    void SetFamily(int family) { m_family = family; }

    // The address the browser gets: "http://" in front of an address that
    // names no scheme; empty for one whose scheme is not allowed.
    static wxString BrowserAddress(const wxString& url);

protected:
    void ReleaseText();

    wxString m_text;
    wxString m_url;
    wxString m_facename;
    int m_pointSize;
    int m_family;
};

class pmURLNoteTemplate : public pmDocumentTemplate
{
    wxDECLARE_CLASS(pmURLNoteTemplate);

public:
    pmURLNoteTemplate(wxClassInfo* documentClass, wxClassInfo* viewClass,
                      const wxString& displayName, const wxString& typeName,
                      const wxString& defaultExtension);

    pmDocument* PasteNewFromClipboard() override;
    bool CanPasteNewFromClipboard() override;
    // Whether clipboard text looks like a web address: at most two line
    // feeds and 150 characters, and a known scheme, "www." or a backslash.
    bool IsTextURL(const wxString& text) const;
};

// How many times the character occurs in the text.
int pmCountOccurrences(const wxString& text, wxChar ch);

#endif
