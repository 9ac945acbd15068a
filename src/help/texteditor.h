#ifndef QS_HELP_TEXTEDITOR_H
#define QS_HELP_TEXTEDITOR_H

// The help page: a document whose HTML body lives in a ".htd" source file
// of its own, and which makes its ".htm" output file through the
// preprocessor. The page view belongs to the page editor.

#include "framework/pmdocview.h"
#include "help/helinks.h"
#include "help/hereport.h"

#include <wx/arrstr.h>

#include <ctime>
#include <string>
#include <vector>

class heProject;
struct hePreprocessMessage;

// The text in UTF-8, without the toolkit's iconv passes over a page of
// megabytes. A character UTF-8 cannot hold (a lone surrogate) fails the
// conversion, or becomes U+FFFD when replaceUnheld is set.
bool heEncodeUtf8(const wxString& text, std::string& bytes, bool replaceUnheld);

// UTF-8 as text, the same way back, the text's room taken once. A stray
// byte, a cut or overlong sequence or a surrogate fails the conversion
// (text empty), or becomes U+FFFD when replaceBad is set.
bool heDecodeUtf8(const char* bytes, size_t length, wxString& text, bool replaceBad);

// A page source's bytes in the named encoding (the project's). UTF-8 holds
// every character but a lone surrogate, which fails. In another encoding a
// character it cannot hold is written as a character reference, and
// firstUnheld (when given) gets the first such one, 0 for none; an encoding
// the toolkit does not know is written as ASCII that way.
bool heEncodePageSource(const wxString& text, const wxString& encoding, std::string& bytes,
                        wxUint32* firstUnheld);

// A page source's text from its bytes, up to the first zero byte; false
// when they are not text in the encoding.
bool heDecodePageSource(const std::string& bytes, const wxString& encoding, wxString& text);

class heTextEditorDocument : public pmDocument
{
    wxDECLARE_DYNAMIC_CLASS(heTextEditorDocument);

public:
    explicit heTextEditorDocument(const wxString& title = wxEmptyString);
    ~heTextEditorDocument() override;

    bool CreateNewDocument() override;
    bool RemoveFile() override;
    bool Save() override;
    bool Load() override;
    bool SerializeContent(std::string& bytes) override;
    pmDocument* Clone() override;
    bool EnumerateAttributes(pmVariantArray& values) override;
    void HashAttributes(pmAttributeHash& hash) const override;
    bool RecogniseAttribute(const wxVariant& value) override;
    long SearchContent(const wxString& text, long, int flags) override;
    wxString* GetReplaceableText() override { return &m_text; }
    int GetPastePreference(pmDocument*) override { return m_isFolder ? 2 : 0; }
    pmView* CreateViewObject() const override;
    bool GenerateHTMLBody(wxTextOutputStream& stream, bool flag) override;
    bool IsFolder() override { return m_isFolder; }
    wxString GetSmallHTMLIconName() const override { return wxT("text.gif"); }

    void SetFolder(bool folder);
    const wxString& GetText() const { return m_text; }
    void SetText(const wxString& text) { m_text = text; }
    // Takes text over without copying a page of megabytes; text is left
    // holding what the page had.
    void SwapText(wxString& text) { m_text.swap(text); }
    const wxString& GetTopicName() const { return m_topicName; }
    void SetTopicName(const wxString& name) { m_topicName = pmIndexText(name); }
    bool GetIconLinkedToPage() const { return m_linkIconToPage; }
    void SetIconLinkedToPage(bool linked) { m_linkIconToPage = linked; }
    bool IsVisibleInContents() const { return m_visibleInContents; }
    void SetVisibleInContents(bool visible) { m_visibleInContents = visible; }
    bool IsDefaultPage() const { return m_defaultPage; }
    void SetDefaultPage(bool isDefault) { m_defaultPage = isDefault; }
    bool GetUseHeaderFooter() const { return m_useHeaderFooter; }
    void SetUseHeaderFooter(bool use) { m_useHeaderFooter = use; }
    bool GetPageBreak() const { return m_pageBreak; }
    void SetPageBreak(bool pageBreak) { m_pageBreak = pageBreak; }
    // The anchor inside the page that its contents entry opens at; empty for
    // the top of the page.
    const wxString& GetContentsAnchor() const { return m_contentsAnchor; }
    void SetContentsAnchor(const wxString& anchor) { m_contentsAnchor = anchor; }
    // A numeric context id of the page's own (an imported map kept it);
    // 0 when the topic mapping numbers the page.
    long GetContextId() const { return m_contextId; }
    void SetContextId(long id) { m_contextId = id; }

    // The body after a shown page's view has handed over its text.
    wxString GetContent();

    // The output file: the source's full path with ".htm" for its extension.
    wxString GetOutputHtmlFilename() const;
    // The stored relative name with ".htm" for its extension; with
    // forwardSlashes every backslash becomes "/". The page's URL in outputs.
    wxString GetRelativeOutputHtmlFilename(bool forwardSlashes) const;
    // The topic name, or one made from the relative output name.
    wxString GetEffectiveTopicName() const;
    // The page's anchor in the single-file outputs: "Main_Contents" for the
    // contents page, else the stored file name without folder and extension,
    // blanks made "_". Links into the single file use the same name.
    wxString GetSingleFileTopicName() const;
    // The same for callers that already know the contents page (or null).
    wxString GetSingleFileTopicName(const heTextEditorDocument* index) const;

    // Brings the output file up to date (always remade with force), as the
    // generation library does, in the window's ledger of the project. False
    // when it could not be made; the log then says "could not make" with the
    // page's output name and the reason.
    bool MakeHtmlOutputFile(bool force);
    // The pages before and after this one in the help tree's order.
    struct Neighbours
    {
        heTextEditorDocument* previous = nullptr;
        heTextEditorDocument* next = nullptr;
    };
    // Found by searching the tree around the page; a walk over the whole
    // tree knows them without a search.
    Neighbours FindNeighbours() const;
    // Appends the page definitions, names and values in parallel.
    void MakeDefines(wxArrayString& names, wxArrayString& values);
    void MakeDefines(wxArrayString& names, wxArrayString& values, const Neighbours& neighbours);

    // The help project the page belongs to, or null.
    heProject* GetHelpProject() const;

    // The encoding the page source is read in.
    wxString GetEncoding() const;

private:
    // Gives the body up again after a search or HTML output when the page
    // is not shown.
    void Release(bool wasLoaded);

    wxString m_text;
    wxString m_topicName;
    bool m_isFolder;
    bool m_linkIconToPage;
    bool m_visibleInContents;
    bool m_defaultPage;
    bool m_useHeaderFooter;
    bool m_pageBreak;
    // Set while Save hands the text over: only then is the writer asked
    // about characters the project's encoding cannot hold.
    bool m_askIfUnheld = false;
    // The index gave the icon: the folder flag read with it does not
    // replace it, so a save writes back what was read.
    bool m_iconRead = false;
    wxString m_contentsAnchor;
    long m_contextId = 0;
};

// A page output as a help reader needs it: output that has neither an <html>
// nor a <head> tag is put into a minimal document whose head carries the
// title and the charset (its own <body> is kept, else one is added; a leading
// DOCTYPE stays first). Output that has either tag is returned as it is. The
// added text is in the named encoding, like the output around it.
std::string heWholeHtmlDocument(const std::string& output, const wxString& title,
                                const wxString& encoding);

#endif
