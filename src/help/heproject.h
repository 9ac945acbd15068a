#ifndef QS_HELP_HEPROJECT_H
#define QS_HELP_HEPROJECT_H

// The help project: the framework's project with the preprocessor settings,
// the page header and footer texts of every output kind, the encodings of
// the generated files, its macro database and keyword index, and the two
// special documents "Help Files" and "Resources".

#include "framework/pmproject.h"
#include "help/heids.h"
#include "help/heindexfile.h"
#include "help/helinks.h"
#include "help/macrodb.h"

#include <ctime>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <wx/dynarray.h>

class heOutputSink;
class heProject;
class heTextEditorDocument;
class qsFolderBounds;
class wxFile;
class wxSimpleHtmlTag;
class wxTextFile;
class wxWindow;
class heSitemapNodes;

// Makes a topic name usable as a C identifier-like alias: blanks and "-"
// become "_", quotes and punctuation go.
void heEnsureTopicValid(wxString& topic);

// The fields of a [WINDOWS] definition (what follows "name="), split at the
// commas that separate them, each as written (quotes kept).
std::vector<wxString> heSplitWindowFields(const wxString& definition);

// The name a help book gives its own project, contents and index entries
// for a project file's base name: folded to ASCII, since the book's viewer
// reads the names in its project file byte for byte as Latin-1; "book" when
// nothing is left.
wxString heBookBaseName(const wxString& base);


// The book's contents entries made ahead (see heProject::UpdateHTML), with
// the format, root and topics they were made for.
struct heContentsAhead
{
    int code = 0;
    const pmDocument* root = nullptr;
    wxArrayString topics;
    wxArrayInt ids;
    // In UTF-8 as hePlainUtf8 writes it (none are made ahead that hold a
    // zero or a surrogate): held from the pages' making to the contents
    // file, a large book's entries as wide characters were a large part of
    // the peak.
    std::string entries;
    // Whether they are the entries of code from root with these topics.
    bool Matches(int forCode, const pmDocument* from, const wxArrayString& withTopics,
                 const wxArrayInt& withIds) const;
    // Appends the entries to text, in room made once for them and room
    // more, and lets them go.
    void TakeEntriesInto(wxString& text, size_t more);
};
// What the window keeps of a project's generations between them (the
// generation library says what); the project only holds it.
class heGenerationMemo
{
public:
    virtual ~heGenerationMemo() = default;
};

// The links of a page's output as a generation knows them; null when it
// does not (they are read from the output then).
using heLinksProvider = std::function<std::shared_ptr<const heOutputLinks>(const heTextEditorDocument&)>;
// A page's output name (relative, with "/") as the caller keeps it; null
// where it keeps none, and the page's own is made.
using heOutputNameProvider = std::function<const wxString*(const heTextEditorDocument&)>;

// The generation library's entry points, installed by it: the project's
// members that generate hand the work on through them.
struct heGenerationService
{
    bool (*generateHelpFile)(heProject& project, int code, bool show, bool includeProjectFiles,
                             const wxString& bookName) = nullptr;
    bool (*updatePages)(heProject& project, pmDocument* doc, bool force) = nullptr;
    bool (*makePage)(heTextEditorDocument& page, bool force) = nullptr;
};
// The service installed; its entries are null before.
const heGenerationService& heGetGenerationService();
void heSetGenerationService(const heGenerationService& service);

class heProject : public pmProject
{
    wxDECLARE_ABSTRACT_CLASS(heProject);

public:
    // While it lives, pages that make their defines one after another
    // outside a page run find the index page once, as in a run.
    class PageWalk
    {
    public:
        explicit PageWalk(heProject& project) : PageWalk(project, nullptr, true) {}
        // The index page found already (the walk over the whole tree picks it
        // among its pages).
        PageWalk(heProject& project, heTextEditorDocument* index) : PageWalk(project, index, false) {}
        ~PageWalk()
        {
            if (m_outer)
                m_project.m_inPageWalk = false;
        }
        PageWalk(const PageWalk&) = delete;
        PageWalk& operator=(const PageWalk&) = delete;

    private:
        PageWalk(heProject& project, heTextEditorDocument* index, bool find)
            : m_project(project), m_outer(!project.m_inPageWalk)
        {
            if (!m_outer)
                return;
            project.m_walkIndexDocument = find ? project.GetIndexDocument() : index;
            project.m_inPageWalk = true;
        }
        heProject& m_project;
        bool m_outer;
    };

    explicit heProject(bool addToManager);
    ~heProject() override;

    using pmProject::OpenIndex;
    using pmProject::SaveIndex;

    bool SaveIndex(const wxString& filename) override;
    // The keyword index goes with the project's save when it changed.
    bool StageProjectFiles(const wxString& filename, pmSaveCommit& commit) override;
    // The save's files are steps of the progress in scope (an import's
    // first save writes thousands).
    bool OnSaveStep(size_t done, size_t total) override;
    bool OpenIndex(const wxString& filename) override;
    // The framework's Save As, and the project's own files go along: the
    // macros and the keyword index are written at the new place too.
    bool SaveAs() override;
    bool EnumerateAttributes(pmVariantArray& values) override;
    bool RecogniseAttribute(const wxVariant& value) override;
    void OnNewProject() override;
    void OnDeleteDocument(pmDocument* doc) override;
    bool CreateSpecialDocuments() override;
    // Pages under "Help Files", text notes under "Resources".
    wxString GetPreferredChildType(pmDocument* parent) const override;
    // Also the MS HTML Help files named after GetMSHelpBaseName.
    bool IsProjectOwnFile(const wxString& name) const override;

    // "macros.db" and "macros.h" in the project folder. A database that
    // could not be read completely is replaced only when byUser says the user
    // saves it on purpose.
    bool SaveMacros(bool byUser = false);
    // Fills the new project from a project template (a ".htb" zip): its
    // index, documents' files and macros; keeps the title, author and
    // description already set.
    bool LoadFromTemplate(const wxString& templatePath);
    // Reads only a template's project index into project, within the limits
    // the load keeps (for previews of untrusted templates).
    enum TemplateIndexResult
    {
        TemplateIndexRead,
        TemplateIndexMissing,     // no ".qsx" entry, or the archive is unreadable
        TemplateIndexUnreadable   // the entry is damaged, too large or no index
    };
    static TemplateIndexResult ReadTemplateIndexOnly(const wxString& templatePath,
                                                     pmProject& project);
    bool ResetSpecialDocuments();
    bool DoFindReplace(bool replace);

    // The contents page: the last default page of the help tree, else the
    // first page whose icon is linked to it; null when there is none.
    heTextEditorDocument* GetIndexDocument();

    // Brings the output file of every page under the help root (or under
    // doc) up to date, parent before children, as the generation library
    // does (it keeps what it learns for the window's next generations).
    bool UpdateHTML(bool force);
    bool UpdateHTML(pmDocument* doc, bool force);
    // The pages from doc down.
    static size_t CountPages(pmDocument* doc);
    // What the window keeps of the project's generations; null.
    heGenerationMemo* GetGenerationMemo() const { return m_generationMemo.get(); }
    void SetGenerationMemo(std::unique_ptr<heGenerationMemo> memo) { m_generationMemo = std::move(memo); }
    // Forgets what was kept: older outputs were put back in place of those
    // a generation made.
    void ForgetPageOutputs() { m_generationMemo.reset(); }
    // Whether what a generation learns is kept for the next one: not in a
    // run that only reads its project (the command line), which makes one.
    static bool KeepsForNextRun();

    // Help output; code is one of the heHelpFormat codes. Handed on to the
    // generation library, which says what it finds through the report scope
    // in place and keeps the outputs it replaces in the output keeper there.
    bool GenerateHelpFile(int code, bool show, bool includeProjectFiles,
                          const wxString& bookName);

    // Appends, from doc down, every page with a topic name: its cleaned
    // topic, its relative output name and the next id (which then rises).
    void GenerateTopicMapping(pmDocument* doc, wxArrayString& topics, wxArrayString& files,
                              wxArrayInt& ids, int& nextId);
    // Writes "<base>_alias.h" and "<base>_ids.h" through sink; false when
    // either could not be written whole.
    bool GenerateAliasAndMap(const wxArrayString& topics, const wxArrayString& files,
                             const wxArrayInt& ids, heOutputSink& sink);
    // The page whose relative output name (with "/") is name, searched from
    // start (the help root when null).
    heTextEditorDocument* GetDocumentForHtmlFile(const wxString& name, pmDocument* start = nullptr);
    // Shows a generated output: a book in the program the system knows for
    // ".htb", else in the application's internal help viewer; anything else
    // in the program associated with its extension.
    static bool ShowHelpFile(const wxString& file, bool isBook, bool forceInternal);
    // Writes the keyword index file in the code page of the help language.
    bool SaveKeywordIndex();
    // Writes an existing keyword index file again when it does not declare
    // the code page of the help language; one that cannot be read stays.
    bool UpdateKeywordIndexCodePage(heOutputSink& sink);
    // The keyword index (its keywords or its encoding) changed: its file is
    // written with the project's next save, and until then the project
    // counts as changed.
    void KeywordIndexChanged();
    bool IsKeywordIndexChanged() const { return m_keywordIndexChanged; }
    // Marks it unchanged again (a dialog cancelled what it changed).
    void SetKeywordIndexChanged(bool changed) { m_keywordIndexChanged = changed; }

    // MS HTML Help project (".hhp") and contents (".hhc") files; codes 2 and 3.
    bool GenerateHHPFile(int code, heOutputSink& sink, const heLinksProvider& links = nullptr,
                         const heOutputNameProvider& names = nullptr);
    // Text for the MS HTML Help tools in the code page of the help language;
    // a line it cannot hold gets "?" and a warning naming the file (as the
    // writer reads it) and the page the line names.
    std::string HelpCodePageBytes(const wxString& text, const wxString& file, heOutputSink& sink);
    // contentsAhead: the entries made ahead, taken when they are this file's.
    // bookFile: called with the bytes written for the book (code 2).
    bool GenerateHHCFile(int code, const wxArrayString& topics, const wxArrayInt& ids, heOutputSink& sink,
                         std::shared_ptr<heContentsAhead> contentsAhead = nullptr,
                         const std::function<void(const wxString& path, std::string bytes)>& bookFile = nullptr,
                         const heOutputNameProvider& names = nullptr);
    // The contents file as GenerateHHCFile writes it from entries made ahead
    // for these topics, unwritten: its path and bytes, the entries let go.
    // False, ahead left as it was, where they are not taken as they stand
    // (made for other topics, or the file is not to be in UTF-8).
    bool HHCBytesAhead(int code, const wxArrayString& topics, const wxArrayInt& ids, heContentsAhead& ahead,
                       wxString& path, std::string& bytes);
    // The book's contents entries as GenerateHHCFile makes them, with the
    // topics it numbers; null when a link entry would have to load its file.
    std::shared_ptr<heContentsAhead> MakeContentsAhead();
    // The entries from doc down; with mayLoad false, false (and the text
    // unfinished) where a link entry would have to load its file first.
    // flush, when given, takes the text whenever it has grown past a piece,
    // and leaves it empty: a large book's entries need not be held whole as
    // wide characters.
    bool GenerateHHCFile(int code, wxString& text, pmDocument* doc, int depth,
                         const wxArrayString& topics, const wxArrayInt& ids, bool mayLoad = true,
                         const heOutputNameProvider& names = nullptr,
                         const std::function<void(wxString& text)>& flush = nullptr);

    // What goes into a help book: page outputs (with the images they show
    // when scanImages, found through links, else read from the outputs), and
    // for a project template the project's own files. leftOut, when given,
    // is set when a used file was left out for leading outside the project
    // folder.
    bool GetHTMLFiles(pmDocument* doc, wxArrayString& list, bool scanImages, bool* leftOut = nullptr,
                      const heLinksProvider& links = nullptr, const heOutputNameProvider& names = nullptr);
    bool GetProjectFiles(pmDocument* doc, wxArrayString& list);
    // The existing files that only style text of the pages refers to
    // (through stylesheets, style elements and attributes): help compilers
    // follow the links of pages, not those of styles. Files left out are
    // told to tell.
    void GetFilesOfStyles(wxArrayString& list, const heLinksProvider& links, heOutputSink& tell,
                          const heOutputNameProvider& names = nullptr);
    bool GetProjectFiles1(pmDocument* doc, wxArrayString& list);
    // Every page's name and relative output name under the help root.
    bool GetProjectURLs(wxArrayString& titles, wxArrayString& urls);
    bool GetProjectURLs1(pmDocument* doc, wxArrayString& titles, wxArrayString& urls);
    // The project file's name without folder and extension; generated files
    // are named after it.
    wxString GetOutputBaseName() const;
    // heBookBaseName of the output base name.
    wxString GetBookBaseName() const;
    // The name of the files the MS HTML Help project names (contents, index,
    // compiled file, headers): the output base name where the code page of
    // the help language holds it, else folded as the book's is. The MS tools
    // take the names in that code page; one it cannot hold names no file.
    wxString GetMSHelpBaseName() const;
    // Where Generate wxHTML Help writes the book.
    wxString GetBookPath() const;

    // The single-file outputs (codes 1 and 4): header, the outputs of every
    // visible page, footer.
    bool GenerateMonolithicHtmlFile(int code, const wxString& target, heOutputSink& sink);
    bool GenerateMonolithicHtmlFile(pmDocument* doc, wxFile& file, int code, heOutputSink& sink);
    bool OutputPegHelpKeywords(wxString& text, const wxString& targetName, pmDocument* doc);

    // Imports. The dialogs in front of them belong to the windows, which pass
    // what was chosen.

    // A new project made from an MS HTML Help project file (".hhp").
    bool ImportFromHHP(const wxString& path);
    static bool GetHHPValue(wxTextFile& file, const wxString& section, const wxString& key,
                            wxString& value);
    static bool GetHHPEntries(wxTextFile& file, const wxString& section, wxArrayString& entries);
    // One list level of the contents from the node after its "UL" on, past
    // its closing "UL"; false when the import was cancelled.
    bool ParseHHCList(heSitemapNodes& nodes, pmDocument* parent, wxArrayString& oldNames,
                      wxArrayString& newNames);
    // indexCharset: what the keyword index is read in first.
    bool CopyHHPFiles(const wxString& hhpPath, const wxString& indexPath,
                      const wxArrayString& entries, wxArrayString& unlisted,
                      const wxString& indexCharset = wxString());
    void AssignNodeStatus(pmDocument* doc, const wxString& defaultTopic);
    void ReplaceHHPStrings(pmDocument* doc, const wxArrayString& oldNames,
                           const wxArrayString& newNames);
    static void NormalizeLocalFilename(wxString& name);
    // Whether a contents "Local" name (cut at "#") may name a file below the
    // contents file's folder: not absolute, no "..", no backslash, no drive.
    static bool IsSafeLocalName(const wxString& name);

    // Offered the names of the HTML files found, fills the chosen ones;
    // false when the user cancels.
    typedef std::function<bool(const wxArrayString& names, wxArrayString& chosen)> heChooseFiles;
    // Pages made from the chosen HTML files of a folder. False when the
    // folder cannot be read, holds no HTML file, or a copy failed.
    bool ImportHtmlFiles(wxWindow* parent, const wxString& folder, const heChooseFiles& choose);
    // The ".htm" and ".html" files directly in a folder, sorted; false when
    // the folder cannot be opened.
    static bool FindHtmlFiles(const wxString& folder, wxArrayString& names);
    // Image notes for the chosen image files, in order.
    bool ImportImages(wxWindow* parent, const wxArrayString& paths);
    // storedPath, when given, receives the full path of the file the note
    // names: the copy (numbered when the name was taken) or the file itself.
    bool ImportImage(const wxString& path, wxString* storedPath = nullptr);
    // An image note titled title for a file of the project folder, as the
    // last child of parent; not modified.
    pmDocument* AddImageNote(pmDocument* parent, const wxString& title, const wxString& filename);
    // Appends the macros of a macro database to the project's or replaces
    // them (asked); true when macros were imported.
    bool ImportMacros(wxWindow* parent, const wxString& path);
    // The text of a file's TITLE element, or empty.
    static wxString ExtractHTMLTitle(const wxString& path);

    heMacroDb& GetMacroDb() { return m_macroDb; }
    heIndexFile& GetKeywordIndex() { return KeywordIndex(); }

    pmDocument* GetHelpRootNode() const { return m_helpRootNode; }
    pmDocument* GetResourceRootNode() const { return m_resourceRootNode; }

    wxString GetMacroFilename() const;
    wxString GetMacroHeaderFilename() const;
    wxString GetKeywordIndexFilename() const;
    wxString GetKeywordIndexFilenameCHM() const { return GetKeywordIndexFilename(); }

    const wxString& GetHTMLEncoding() const { return m_htmlEncoding; }
    void SetHTMLEncoding(const wxString& encoding) { m_htmlEncoding = encoding; }
    // The HTML encoding with an empty value or "<System>" resolved to the
    // system encoding's name.
    wxString GetEffectiveHTMLEncoding() const;
    // The encoding of the help book's contents and index, and that of a
    // keyword index file that declares none: that of the CHM contents
    // character set, else the effective HTML encoding.
    wxString GetKeywordIndexEncoding() const;
    // The ANSI code page of the help language ("cp1252", "cp936" ...), in
    // which the MS HTML Help tools read the project, contents and index files.
    wxString GetHelpCodePage() const;

    // Asked when saving page cannot hold character in the project's
    // encoding: offers to switch the project to UTF-8. During one save of
    // the project's documents the first answer stands, so a save asks once.
    // True when the project is in UTF-8 afterwards; otherwise the page is
    // saved with character references, as the question said.
    bool AskSwitchToUtf8(const heTextEditorDocument& page, wxUint32 character);
    // Every page source in UTF-8 and the project's encoding "utf-8": the
    // sources are read in the old encoding and handed to the project, which
    // writes them with its next save. False, with nothing changed and
    // unreadable naming the source, when a source cannot be read.
    bool SwitchToUtf8(wxString* unreadable = nullptr);
    // A save of the documents is one question about unheld characters.
    bool SaveDocuments(bool force) override;
    using pmProject::SaveDocuments;

    int GetCHMContentsEncoding() const { return m_chmContentsEncoding; }
    void SetCHMContentsEncoding(int code) { m_chmContentsEncoding = code; }
    int GetCHMContentsLanguage() const { return m_chmContentsLanguage; }
    void SetCHMContentsLannguage(int code) { m_chmContentsLanguage = code; }
    int GetTopicIdStart() const { return m_topicIdStart; }
    int GetCurrentHelpFormat() const { return m_currentHelpFormat; }
    void SetCurrentHelpFormat(int format) { m_currentHelpFormat = format; }
    const wxString& GetTargetFilename() const { return m_targetFilename; }
    void SetTargetFilename(const wxString& name) { m_targetFilename = name; }
    const wxString& GetSingleFileTargetFilename() const { return m_singlePageFilename; }
    void SetSingleFileTargetFilename(const wxString& name) { m_singlePageFilename = name; }
    // The writer named this file in a save dialog just now: it may lie
    // outside the project folder, unlike a name read from the project file.
    void ChooseSingleFileTarget(const wxString& name)
    {
        m_singlePageFilename = name;
        m_singleTargetChosen = name;
    }
    const wxString& GetPageHeader() const { return m_pageHeader; }
    const wxString& GetPageFooter() const { return m_pageFooter; }
    const wxString& GetPageHeaderSinglePage() const { return m_pageHeaderSingle; }
    const wxString& GetPageFooterSinglePage() const { return m_pageFooterSingle; }
    const wxString& GetDocumentHeaderHTP() const { return m_documentHeaderHTP; }
    const wxString& GetDocumentFooterHTP() const { return m_documentFooterHTP; }
    const wxString& GetDocumentHeaderHTML() const { return m_documentHeaderHTML; }
    const wxString& GetDocumentFooterHTML() const { return m_documentFooterHTML; }
    bool GetUsePageHeaderFooter() const { return m_usePageHeaderFooter; }
    bool GetUsePreprocessor() const { return m_usePreprocessor; }
    bool GetUseCStyleComments() const { return m_useCStyleComments; }
    bool GetAutoGenerateFilenames() const { return m_autoGenerateFilenames; }
    wxString GetQuoteSymbol() const { return m_quoteSymbol; }
    wxString GetCustomPreprocessorOptions() const { return m_customPreprocessorOptions; }
    // The custom options that pass the options check, as the option text
    // the engine gets. The refused ones are told to tell, when given, naming
    // the project and the option.
    wxString GetUsablePreprocessorOptions(heOutputSink* tell = nullptr);
    // Tells the refused ones through heReportWarning (an open in the window).
    void TellRefusedOptions();
    // What the last check of them refused, in words.
    const std::vector<wxString>& GetRefusedOptions() const { return m_refusedOptions; }
    const wxString& GetDocumentBaseName() const { return m_documentBaseName; }

    // The settings dialog binds its controls to these fields.
    wxString m_pageHeader;
    wxString m_pageFooter;
    wxString m_pageHeaderSingle;
    wxString m_pageFooterSingle;
    wxString m_documentHeaderHTP;
    wxString m_documentFooterHTP;
    wxString m_documentHeaderHTML;
    wxString m_documentFooterHTML;
    bool m_usePageHeaderFooter;
    bool m_usePreprocessor;
    bool m_useCStyleComments;
    wxString m_quoteSymbol;
    wxString m_customPreprocessorOptions;
    bool m_autoGenerateFilenames;
    wxString m_htmlEncoding;
    int m_chmContentsEncoding;
    int m_chmContentsLanguage;
    int m_topicIdStart;
    wxString m_documentBaseName;
    wxString m_singlePageFilename;
    wxString m_singleTargetChosen;
    // The MS HTML Help window the project file names as its default; an
    // imported project keeps its own.
    wxString m_defaultWindow;
    // More of an imported MS HTML Help project, written back into the
    // project file: option lines ("key=value") beyond those the writer
    // makes, the [WINDOWS] definitions, the [TEXT POPUPS] files, the
    // [FILES] entries that are no pages, and the context ids ("#define name
    // id") that belong to no page. The contents file gets the book's own
    // contents properties back ("name=value", in their order).
    wxArrayString m_chmOptions;
    wxArrayString m_chmWindows;
    wxArrayString m_chmTextPopups;
    wxArrayString m_chmFiles;
    wxArrayString m_chmMapIds;
    wxArrayString m_chmContentsProperties;

    // The page header a new project starts with.
    static wxString GetDefaultPageHeader();

private:
    void LoadSpecialTexts(wxString& helpText, wxString& resourceText);
    // Points the help and resource roots at the root's "Help Files" and
    // "Resources" documents (the project root when missing), then expands
    // the help root.
    void FindSpecialDocuments(bool foldersToo);
    // Steps of the MS HTML Help import. A page for a file of the book
    // (source empty: none) under the file name pageFile, or a generated one
    // when that is taken or empty.
    heTextEditorDocument* AddHHPPage(pmDocument* parent, const wxString& title, const wxString& source,
                                     const wxString& pageFile);
    // A page hidden from the contents for a file of the book, titled from it.
    heTextEditorDocument* AddHiddenHHPPage(pmDocument* parent, const wxString& source);
    // The options, [WINDOWS] definitions and [TEXT POPUPS] files of the
    // book, kept for the project file; the files they name come along.
    void KeepHHPSections(const wxArrayString& options, const wxArrayString& windows,
                         const wxArrayString& popups);
    // A link entry of the contents: an anchor inside a page, a web address.
    pmDocument* AddHHPLink(pmDocument* parent, const wxString& title, const wxString& url);
    // A contents heading: an entry with a name and no target.
    pmDocument* AddHHCHeading(pmDocument* parent, const wxString& title);
    // What one contents entry becomes; returns it.
    pmDocument* AddHHCEntry(pmDocument* parent, const wxString& title, const wxString& local, bool hasLocal,
                            wxArrayString& oldNames, wxArrayString& newNames);
    // Follows the links of the pages and stylesheets to the book's other
    // files: HTML files become hidden pages, the rest files the pages use.
    void FindLinkedBookFiles(pmDocument* helpRoot);
    // A link value of a file in the book's folder, as written in a file of
    // the project's folder newFolder; html: the value stands in HTML text.
    wxString RenamedHHPLink(const wxString& folder, const wxString& newFolder, const wxString& value, bool html);
    void WriteHHPPageSources();
    void CopyHHPResources();
    // The [ALIAS] and [MAP] sections and the contents' "ID" parameters as
    // the pages' topic names and context ids.
    void ImportHHPContextIds(const wxArrayString& aliases, const wxArrayString& maps);
    // An imported page's text as the bytes of its source: protected from
    // the preprocessor (when the project uses it) so that the rebuild gives
    // the text back, in the project's encoding.
    std::string ImportedPageSource(const wxString& html) const;
    // A page made by an import, appended to parent, not loaded, created now.
    heTextEditorDocument* NewImportedPage(pmDocument* parent, const wxString& title);
    // A page for an imported HTML file, titled from that file, appended to
    // parent; its source file pageFile is already in place.
    heTextEditorDocument* AddImportedPage(pmDocument* parent, const wxString& htmlPath,
                                          const wxString& pageFile, bool visible);

    // The keyword index, read when first asked for if the open left it for later.
    heIndexFile& KeywordIndex();

    heMacroDb m_macroDb;
    heIndexFile m_keywordIndex;
    // A batch run only generates, and generation reads the index file
    // itself: the open leaves the reading to whoever asks first.
    bool m_keywordIndexPending = false;
    wxString m_pendingIndexPath, m_pendingIndexEncoding;
    bool m_keywordIndexChanged = false;
    // Whether the save under way staged the keyword index.
    bool m_keywordIndexStaged = false;
    pmDocument* m_helpRootNode;
    pmDocument* m_resourceRootNode;
    int m_currentHelpFormat;
    wxString m_targetFilename;
    // What an HHP import keeps between its steps; only while it runs.
    std::shared_ptr<struct heHHPImportState> m_hhpImport;
    heHHPImportState& GetHHPImportState();
    // A cancelled import takes back what it did: the documents added below
    // the two roots past the counts they had, the files it wrote (those not
    // in addedBefore), the keyword index file when there was none, and the
    // folders it made.
    void TakeBackHHPImport(pmDocument* helpRoot, size_t helpChildren, pmDocument* resourceRoot,
                           size_t resourceChildren, const wxArrayString& addedBefore, bool keywordFileExisted);
    // While a page walk runs, the contents page found at its start: every
    // page asks for it, and finding it walks the whole help tree.
    heTextEditorDocument* m_walkIndexDocument = nullptr;
    bool m_inPageWalk = false;
    std::unique_ptr<heGenerationMemo> m_generationMemo;
    // The custom options last checked (with the folder they were checked
    // for) and what of them may be used.
    wxString m_checkedOptions;
    wxString m_usableOptions;
    std::vector<wxString> m_refusedOptions;
    // While the documents are saved (depth of nested saves), the answer
    // to the question about unheld characters; 0 while none was given.
    int m_documentSaves = 0;
    int m_unheldAnswer = 0;
};

#endif
