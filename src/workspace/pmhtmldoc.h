#ifndef QS_WORKSPACE_PMHTMLDOC_H
#define QS_WORKSPACE_PMHTMLDOC_H

// HTML notes: a piece of HTML kept in a note record file of its own (one
// attribute list) and shown read-only. The help project's "Help Files" and
// "Resources" branches are HTML notes.

#include "framework/pmdocview.h"

class pmHTMLDocument : public pmDocument
{
    wxDECLARE_DYNAMIC_CLASS(pmHTMLDocument);

public:
    explicit pmHTMLDocument(const wxString& title = wxEmptyString);

    bool CreateNewDocument() override;
    bool RemoveFile() override;
    bool Save() override;
    bool Load() override;
    pmDocument* Clone() override;
    long SearchContent(const wxString& text, long, int flags) override;
    bool GenerateHTMLBody(wxTextOutputStream& stream, bool flag) override;
    bool IsFolder() override { return true; }
    wxString GetSmallHTMLIconName() const override;

    // The note record file's bytes.
    bool SerializeContent(std::string& bytes) override;

    // The text, read from the file when it is not in memory.
    wxString GetContent();

    const wxString& GetText() const { return m_text; }
    void SetText(const wxString& text)
    {
        m_text = text;
        SetLoaded(true);
    }
    const wxString& GetCwd() const { return m_cwd; }
    void SetCwd(const wxString& cwd) { m_cwd = cwd; }

    void CopyObject(const pmHTMLDocument& other);

protected:
    // Gives the text up again after a search or HTML generation when the
    // note is not shown.
    void Release(bool wasLoaded);

    wxString m_text;
    wxString m_cwd;
};

// A note that never has a file: nothing is written for it.
class pmHTMLDocumentNonPersistent : public pmHTMLDocument
{
    wxDECLARE_DYNAMIC_CLASS(pmHTMLDocumentNonPersistent);

public:
    explicit pmHTMLDocumentNonPersistent(const wxString& title = wxEmptyString)
        : pmHTMLDocument(title)
    {
    }

    bool CreateNewDocument() override;
    pmDocument* Clone() override;
};

#endif
