#ifndef QS_HELP_TEXTEDITOR_H
#define QS_HELP_TEXTEDITOR_H

// The help page: a document whose HTML body lives in a ".htd" source file
// of its own, and which makes its ".htm" output file through the
// preprocessor. The page view belongs to the page editor.

#include "framework/pmdocview.h"
#include "help/helinks.h"
#include "help/hepagerun.h"
#include "help/hereport.h"

#include <wx/arrstr.h>

#include <ctime>
#include <string>
#include <vector>

class heProject;
struct hePageJob;
struct hePageResult;
struct hePageRunSettings;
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
    void SetTopicName(const wxString& name) { m_topicName = name; }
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

    // Brings the output file up to date (always remade with force). The new
    // output takes the old one's place only when it is whole. False when it
    // could not be made (no source, an output that would replace the source,
    // a failed write, a preprocessor run that failed); the log then says
    // "could not make" with the page's output name and the reason.
    bool MakeHtmlOutputFile(bool force);
    // The two ends of making the output on the thread that owns the page:
    // what a worker needs to make it (job.failure says when it cannot be
    // made), and taking in what it made: the report told, the links and
    // the kept copy noted. Once the run was stopped only the kept copy is
    // noted. False when the output was not made.
    void PrepareOutputJob(const hePageRunSettings& run, bool force, hePageJob& job);
    bool ApplyOutputResult(const hePageJob& job, hePageResult& result, bool stopped);
    // The used links of the output this page made last in this session, so
    // the help book need not read the output again; null when it made none.
    const std::vector<heUsedLink>* GetOutputLinks() const;
    // The links of that output that lead to other pages, likewise.
    const std::vector<wxString>* GetOutputPageLinks() const;
    // What the preprocessor found when it made that output (input left
    // unfinished, a missing include), with the lines of the page source;
    // null when the output was not made in this session. Making the output
    // tells these through heReportWarning and heReportError, and an output
    // found up to date tells them again to a report that collects them.
    const std::vector<heReportItem>* GetOutputReport() const
    {
        return m_outputReportKnown ? &m_outputReport : nullptr;
    }
    // Makes the source's and the output's names a walk over the pages
    // looks at for the project folder, unless they were made for that
    // folder and the page's present file name: a walk runs for every page
    // and the names rarely change. On one thread at a time for each page.
    void KnowWalkNames(const heWalkFolder& folder);
    // The output's full path in UTF-8 (as the book names it), as
    // KnowWalkNames made it; empty when it made none.
    const std::string& GetWalkOutputName() const { return m_walkNames.output; }
    // Whether the output is known current without looking at its inputs:
    // it was found current or made by a run of the same project key, the
    // page is not changed in memory and neither its source nor its output
    // changed on disk since. Looks at the names KnowWalkNames made (none
    // made for this folder and file name: not known current).
    bool OutputUnchangedSince(const hePageRunSettings& run, const heWalkFolder& folder) const;
    // The key of the project's tree, page settings and project settings
    // that page outputs are made from (see hePageRunSettings::projectKey).
    static size_t ProjectOutputKey(heProject& project, const hePageRunSettings& run);
    // Forgets what is known of the output: an older one was put back.
    void ForgetOutput();
    // The stamps of the source and the output when the output was last
    // known current; false when they are not known.
    bool GetOutputStamps(heFileStamp& source, heFileStamp& output) const;
    // A key of the links of the output last made or found current
    // (GetOutputLinks and GetOutputPageLinks); false when they are not known.
    bool GetOutputLinksKey(size_t& key) const;
    // What the page knows of its output, for a later run; false when it
    // does not know it current with its stamps and links.
    bool GetOutputMemory(heOutputMemory& memory) const;
    // Takes that back from an earlier run; the stamps are checked before
    // the output is trusted.
    void SetOutputMemory(heOutputMemory&& memory);
    // Appends the page definitions, names and values in parallel.
    void MakeDefines(wxArrayString& names, wxArrayString& values);

    // The help project the page belongs to, or null.
    heProject* GetHelpProject() const;

private:
    // Gives the body up again after a search or HTML output when the page
    // is not shown.
    void Release(bool wasLoaded);
    wxString GetEncoding() const;
    // Tells what the last making found again, to a report that collects.
    void RepeatOutputReport() const;
    void UnpackOutputLinks() const;
    void SetOutputLinks(std::vector<heUsedLink>&& links, std::vector<wxString>&& pageLinks);
    // Fills defines with the page definitions and returns a key of every
    // input of the output besides the body and the macro header: the
    // definitions (neighbours, titles), the frame and the engine options
    // (those of the run's project).
    size_t OutputInputsKey(const hePageRunSettings& run, wxArrayString& defines);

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
    // Links taken from an earlier run stay packed as it kept them until
    // they are asked for: a run that changes nothing never needs them.
    mutable std::vector<heUsedLink> m_outputLinks;
    mutable std::vector<wxString> m_outputPageLinks;
    mutable std::string m_outputLinksPacked;
    mutable bool m_outputLinksPackedOnly = false;
    bool m_outputLinksKnown = false;
    // The links' key, kept until the links change: asked for every page at
    // every Generate, and packing them again for it cost the most of that.
    mutable bool m_outputLinksKeyKnown = false;
    mutable size_t m_outputLinksKey = 0;
    std::vector<heReportItem> m_outputReport;
    bool m_outputReportKnown = false;
    size_t m_outputInputsKey = 0;
    bool m_outputInputsKnown = false;
    // The project key and the stamps of the source and the output when the
    // output was last found current or made from the source file.
    bool m_outputStampsKnown = false;
    size_t m_outputProjectKey = 0;
    heFileStamp m_sourceStamp, m_outputStamp;
    bool m_sourceHashKnown = false;
    size_t m_sourceHash = 0;
    // What KnowWalkNames made, beside what it made it from.
    struct WalkNames
    {
        size_t folderKey = 0;              // made from the folder of that key
        wxString filename;                 // and this file name
        std::string source;                // the source's full path in the file system's bytes
        size_t stem = 0;                   // its length without the extension
        size_t inFolder = 0;               // where its name within the folder starts; 0: it has none
        std::string output;                // the output's full path in UTF-8
    };
    WalkNames m_walkNames;
};

// A page output as a help reader needs it: output that has neither an <html>
// nor a <head> tag is put into a minimal document whose head carries the
// title and the charset (its own <body> is kept, else one is added; a leading
// DOCTYPE stays first). Output that has either tag is returned as it is. The
// added text is in the named encoding, like the output around it.
std::string heWholeHtmlDocument(const std::string& output, const wxString& title,
                                const wxString& encoding);

#endif
