#ifndef QS_HELP_HEPROJECT_H
#define QS_HELP_HEPROJECT_H

// The help project: the framework's project with the preprocessor settings,
// the page header and footer texts of every output kind, the encodings of
// the generated files, its macro database and keyword index, and the two
// special documents "Help Files" and "Resources".

#include "framework/pmproject.h"
#include "help/hegenstate.h"
#include "help/heids.h"
#include "help/heindexfile.h"
#include "help/henametable.h"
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

class heTextEditorDocument;
class qsFolderBounds;
struct gppIncludeCache;
class wxFile;
class wxSimpleHtmlTag;
class wxTextFile;
class wxWindow;
struct heZipData;
class heZipPrevious;
class heFileLooks;
class heQuickPagesWriter;
class heSitemapNodes;

// Makes a topic name usable as a C identifier-like alias: blanks and "-"
// become "_", quotes and punctuation go.
void heEnsureTopicValid(wxString& topic);

// The fields of a [WINDOWS] definition (what follows "name="), split at the
// commas that separate them, each as written (quotes kept).
std::vector<wxString> heSplitWindowFields(const wxString& definition);

// Writes a zip archive: entry names[i] holds the file sources[i]. Sources
// that do not exist are skipped; a file that cannot be added, or a name that
// would lead out of the archive's folder, makes the result false. With
// readFrom, a source that lies outside that folder once links are followed
// is left out and reported as a warning.
// The name a help book gives its own project, contents and index entries
// for a project file's base name: folded to ASCII, since the book's viewer
// reads the names in its project file byte for byte as Latin-1; "book" when
// nothing is left.
wxString heBookBaseName(const wxString& base);

bool CreateZipArchive(const wxString& archive, const wxArrayString& sources,
                      const wxArrayString& names, const qsFolderBounds* readFrom = nullptr);

// One entry of an archive: its name and either the file it holds (source)
// or, when made is set, the bytes made for it.
struct heArchiveEntry
{
    wxString name;
    wxString source;
    std::string bytes;
    bool made = false;
    // A made entry's bytes compressed already, when they were made ahead.
    std::shared_ptr<const heZipData> zipped;
    // A made entry's bytes kept elsewhere for the next book, in place of
    // bytes: a large index is not copied for each one.
    std::shared_ptr<const std::string> shared;

    const std::string& Bytes() const { return shared ? *shared : bytes; }
};

// The same for entries of both kinds, written in their order; a made entry
// is never left out.
bool CreateZipArchive(const wxString& archive, const std::vector<heArchiveEntry>& entries,
                      const qsFolderBounds* readFrom = nullptr);

// The page outputs one generation made or found current, by full path
// (UTF-8, which takes less room than the wide strings for tens of thousands
// of pages); the last note of a path counts. The window holds the names
// between generations, so that noting thousands of pages again in the next
// takes no fresh memory: a name counts only once noted in this generation.
class heNotedOutputs
{
public:
    struct Noted
    {
        size_t round = 0;
        // Made: its bytes compressed for the book.
        std::shared_ptr<const heZipData> data;
        // Found current and left as it was.
        bool current = false;
    };

    void Made(const std::string& path, std::shared_ptr<const heZipData> data);
    void Current(const std::string& path);
    // Neither made nor current (a failed page): the book reads the file.
    void Neither(const std::string& path);
    // Room for names of count outputs.
    void Reserve(size_t count) { m_noted.Reserve(count); }
    // What this generation noted of path; null when nothing.
    const Noted* Find(const std::string& path) const;
    // Whether an output was made in this generation, and how many notes
    // said so.
    bool AnyMade() const { return m_made != 0; }
    size_t MadeCount() const { return m_made; }
    // Lets go of the compressed outputs and starts the next generation's
    // notes; keep: the names are held for it.
    void Restart(bool keep);

private:
    Noted& Note(const std::string& path);

    heNameTable<Noted> m_noted;
    size_t m_round = 1;
    size_t m_count = 0;   // notes in this generation
    size_t m_made = 0;    // of them made
};

// What one generation knows of the page outputs that go into its book.
struct heBookOutputs
{
    // The outputs it made (compressed) and those it found current.
    heNotedOutputs outputs;
    // Files of the book written in this run (the contents) and being
    // compressed meanwhile on a thread of their own, by full path as above;
    // null when that failed.
    std::unordered_map<std::string, std::shared_future<std::shared_ptr<const heZipData>>> coming;
};

// The time the book's entries carry: the moment of writing, or the one a
// reproducible build names in SOURCE_DATE_EPOCH.
time_t heBookEntryTime();
// The time a book is stamped with (see heTimeAfterWrites in its file): with
// wait, once the coarse clock moved on, so every file written before is older.
// since: the time the writes ended, when known (the clock may have moved on
// from it already); without it, now.
timespec heTimeAfterWrites(bool wait, const timespec* since = nullptr);

// One look at a file of the book: its stamp, links followed, and the times of
// the link itself (the file's own when it is none).
struct heFileLook
{
    bool found = false;   // a plain file
    heFileStamp stamp;
    timespec linkModified{}, linkChanged{};
};

// With looks, answered by the window's kept looks where they know the file.
heFileLook heLookAt(const wxString& path, heFileLooks* looks = nullptr);
// The same with the path in the file system's bytes.
heFileLook heLookAt(const char* path, heFileLooks* looks = nullptr);

// Looks at the book's first files.size() entries' files, taken at or after
// the time taken: the book that trusts them carries that time, so a file
// changed after its look is newer than the book.
struct heBookLooks
{
    timespec taken{};
    std::vector<heFileLook> files;
};

// The help book: the same result as CreateZipArchive with readFrom, but the
// entries are compressed on jobs threads, the outputs come from outputs when
// it has them, and what the previous book at archive holds unchanged is
// copied from it as it stands. When no entry changed, the book is left as
// it is. previousMadeHere: the book at archive is, by its stamp, the one
// this program left: its entries are copied on without being checked again,
// and its time tells which outputs are older than it; any other book's
// entries are read and compared.
// looks: the files of the first entries as looked at just before (they are
// not looked at again); the book carries the time they were taken.
// keptBook: the previous book as an earlier call left it, taken while it is
// still the file at archive; the book written is left there for the next call.
bool heWriteBook(const wxString& archive, const std::vector<heArchiveEntry>& entries,
                 const qsFolderBounds& readFrom, const heBookOutputs* outputs, unsigned jobs,
                 bool previousMadeHere = false, const heBookLooks* looks = nullptr,
                 heZipPrevious* keptBook = nullptr);

struct heIndexReadAhead;
struct heReferenceMemory;

// The book's contents entries made ahead (see heProject::UpdateHTML), with
// the format, root and topics they were made for.
struct heContentsAhead
{
    int code = 0;
    const pmDocument* root = nullptr;
    wxArrayString topics;
    wxArrayInt ids;
    wxString entries;
    // Whether they are the entries of code from root with these topics.
    bool Matches(int forCode, const pmDocument* from, const wxArrayString& withTopics,
                 const wxArrayInt& withIds) const;
};
// Says items again, in their order, as heReportWarning and heReportError.
void heRetell(const std::vector<heReportItem>& items);

class heProject : public pmProject
{
    wxDECLARE_ABSTRACT_CLASS(heProject);

public:
    // While it lives, pages that make their defines one after another
    // outside a page run find the index page once, as in a run.
    class PageWalk
    {
    public:
        explicit PageWalk(heProject& project) : m_project(project), m_outer(!project.m_inPageWalk)
        {
            if (!m_outer)
                return;
            project.m_walkIndexDocument = project.GetIndexDocument();
            project.m_inPageWalk = true;
        }
        ~PageWalk()
        {
            if (m_outer)
                m_project.m_inPageWalk = false;
        }
        PageWalk(const PageWalk&) = delete;
        PageWalk& operator=(const PageWalk&) = delete;

    private:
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
    // doc) up to date, parent before children.
    // A progress in place is told of each page and may stop the walk, which
    // then returns false.
    bool UpdateHTML(bool force);
    bool UpdateHTML(pmDocument* doc, bool force);
    // For a batch run, where nothing changes between its steps: every page
    // was just made whole for the present format, so the next walk over the
    // whole help tree that only brings them up to date (the generation's,
    // in that format) passes them over. Any later walk looks again.
    void SetPagesJustMade() { m_pagesJustMadeFormat = m_currentHelpFormat; }
    // The pages from doc down.
    static size_t CountPages(pmDocument* doc);
    // What the project-wide steps of each output format were made from and
    // said last (see heTailMemory), for the generation state.
    const std::map<int, heTailMemory>& GetTailMemories() const { return m_tails; }
    void SetTailMemory(int code, heTailMemory&& memory);
    // The hash of the project file's bytes, read again only
    // when its stamp changed; false when it cannot be read.
    bool GetProjectFileHash(size_t& hash);
    // Whether a generation learned something since the state was last read
    // or written (a page output made, a project-wide step done).
    void SetGenerationStateChanged(bool changed = true) { m_generationStateChanged = changed; }
    bool IsGenerationStateChanged() const { return m_generationStateChanged; }
    // A batch run, which collects no report, tells again what the
    // preprocessor found in outputs found current, as a run that made them
    // would.
    void SetRepeatOutputReports(bool repeat) { m_repeatOutputReports = repeat; }
    bool GetRepeatOutputReports() const { return m_repeatOutputReports; }
    // Every page forgets what it knew of its output: older outputs were put
    // back in place of those it made.
    void ForgetPageOutputs();
    // While UpdateHTML runs, what including the macro header gave the pages
    // before, so each page starts from that instead of reading it again;
    // null outside a page walk.
    gppIncludeCache* GetIncludeCache() const { return m_includeCache.get(); }
    // While set, the page outputs made or found current are noted for the
    // book that follows (the -r step before a book, and the book's own run).
    void SetCollectBookOutputs(bool collect);
    bool GetCollectBookOutputs() const { return m_collectBookOutputs; }
    // While set (a batch run that records itself), each page the walks make
    // is handed to it as it is applied.
    void SetQuickPagesRecord(std::shared_ptr<heQuickPagesWriter> record) { m_quickPagesRecord = std::move(record); }
    const std::shared_ptr<heQuickPagesWriter>& GetQuickPagesRecord() const { return m_quickPagesRecord; }
    // Lets go of what was noted for the book (see heNotedOutputs::Restart).
    void ForgetBookOutputs();
    // Notes a page output made (data: compressed for the book) or found current.
    void NoteBookOutput(const wxString& output, std::shared_ptr<const heZipData> data, bool current);
    // The same with the output's full path in UTF-8.
    void NoteBookOutput(const std::string& output, std::shared_ptr<const heZipData> data, bool current);
    // Notes a file of the book just written with bytes, which are compressed
    // on a thread of their own while the book's other steps go on.
    void NoteBookFileWritten(const wxString& output, std::string bytes);
    // The keyword index file at path read in the index's encoding: parsed
    // once in a generation while the file stays as it is (the book and the
    // check of its links read the same file). What failed is told unless
    // quiet, and the index says it failed.
    std::shared_ptr<const heIndexFile> ReadKeywordIndexFile(const wxString& path, bool quiet);
    // Starts reading the keyword index file at path, and making the book's
    // entry of it, on a thread of its own while the pages are made; the
    // book's entry list takes it when the file is still the one read.
    void ReadKeywordIndexAhead(const wxString& path);
    // The previous book the window keeps between generations; none for a
    // run that makes one book (the command line).
    heZipPrevious* KeptBook();
    // The looks at files the window keeps between generations, told by the
    // kernel what changed; none for a run that makes one book, nor where
    // the kernel gives no watch.
    heFileLooks* FileLooks();
    // Whether what a generation learns is kept for the next one: not in a
    // run that only reads its project (the command line), which makes one.
    static bool KeepsForNextRun();

    // The alias and id headers, the keyword index when there is none, the
    // project and contents files of code; false when the project or the
    // contents file could not be written, whole false when another could not.
    bool MakeGeneratedFiles(int code, const wxString& indexFile, bool& whole);
    // Keys of what the project-wide steps are made from; 0 when it cannot
    // be known (keywords changed and not saved, a file missing).
    size_t GeneratedFilesKey(int code);
    // A key of the settings and the documents' tree as the project file
    // would hold them now, made in memory; 0 when it cannot be made.
    size_t SettingsAndTreeKey();
    // The files key with the stamps the files were left with.
    static size_t FilesState(size_t filesKey, const std::vector<std::pair<wxString, heFileStamp>>& files);
    // looks: filled with the looks at the files the key is made of, for the
    // book that follows.
    size_t BookKey(size_t filesKey, const wxString& bookPath, bool withIndex, const wxArrayString& pageFiles,
                   heBookLooks* looks = nullptr);
    size_t CheckKey(size_t bookKey);
    // A key of what the files the pages use are found from: every page's
    // output links and the stamps of the used files that are no page
    // output (pageFiles, as the book last listed them); 0 when a page's
    // links are not known.
    size_t UsedFilesKey(size_t filesKey, const wxArrayString& pageFiles);
    // Whether every file is as its stamp says it was left.
    static bool FilesAsLeft(const std::vector<std::pair<wxString, heFileStamp>>& files);

    // Help output; code is one of the heHelpFormat codes.
    bool GenerateHelpFile(int code, bool show, bool includeProjectFiles,
                          const wxString& bookName);

    // Tells, through heReportWarning, every reference of the output just
    // generated with code that leads to nothing the output holds: links and
    // pictures of the pages, contents entries and keywords. archived: the
    // entry names of a book (code 2); an existing file outside a book counts.
    // What it judged is kept for the next check of code, which judges again
    // only the pages whose links changed while nothing they may lead to did.
    void CheckReferences(int code, const wxArrayString* archived);
    // The next check judges every reference afresh, as the first one did.
    void ForgetReferenceChecks() { m_referenceMemories.clear(); }

    // Appends, from doc down, every page with a topic name: its cleaned
    // topic, its relative output name and the next id (which then rises).
    void GenerateTopicMapping(pmDocument* doc, wxArrayString& topics, wxArrayString& files,
                              wxArrayInt& ids, int& nextId);
    // Writes "<base>_alias.h" and "<base>_ids.h"; false when either could not
    // be written whole.
    bool GenerateAliasAndMap(const wxArrayString& topics, const wxArrayString& files,
                             const wxArrayInt& ids);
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
    bool UpdateKeywordIndexCodePage();
    // The keyword index (its keywords or its encoding) changed: its file is
    // written with the project's next save, and until then the project
    // counts as changed.
    void KeywordIndexChanged();
    bool IsKeywordIndexChanged() const { return m_keywordIndexChanged; }
    // Marks it unchanged again (a dialog cancelled what it changed).
    void SetKeywordIndexChanged(bool changed) { m_keywordIndexChanged = changed; }

    // MS HTML Help project (".hhp") and contents (".hhc") files; codes 2 and 3.
    bool GenerateHHPFile(int code);
    // Text for the MS HTML Help tools in the code page of the help language;
    // a line it cannot hold gets "?" and a warning naming the file (as the
    // writer reads it) and the page the line names.
    std::string HelpCodePageBytes(const wxString& text, const wxString& file);
    bool GenerateHHCFile(int code, const wxArrayString& topics, const wxArrayInt& ids);
    // The book's contents entries as GenerateHHCFile makes them, with the
    // topics it numbers; null when a link entry would have to load its file.
    std::shared_ptr<heContentsAhead> MakeContentsAhead();
    // The entries from doc down; with mayLoad false, false (and the text
    // unfinished) where a link entry would have to load its file first.
    bool GenerateHHCFile(int code, wxString& text, pmDocument* doc, int depth,
                         const wxArrayString& topics, const wxArrayInt& ids, bool mayLoad = true);

    // What goes into a help book: page outputs (with the images they show
    // when scanImages), and for a project template the project's own files.
    // leftOut, when given, is set when a used file was left out for leading
    // outside the project folder.
    bool GetHTMLFiles(pmDocument* doc, wxArrayString& list, bool scanImages, bool* leftOut = nullptr);
    bool GetProjectFiles(pmDocument* doc, wxArrayString& list);
    // The existing files that only style text of the pages refers to
    // (through stylesheets, style elements and attributes): help compilers
    // follow the links of pages, not those of styles.
    void GetFilesOfStyles(wxArrayString& list);
    bool GetProjectFiles1(pmDocument* doc, wxArrayString& list);
    // Every page's name and relative output name under the help root.
    bool GetProjectURLs(wxArrayString& titles, wxArrayString& urls);
    bool GetProjectURLs1(pmDocument* doc, wxArrayString& titles, wxArrayString& urls);
    // The entries of the help book, in order: page outputs and what they
    // show, the project's own files when asked, the project file, the
    // contents and, when there is one inside the project folder, the index
    // as the book holds it (a template's: the index file as it is).
    // pageFiles: GetHTMLFiles of the help root with images, when known.
    // Filled in place: the names of the book before are written over where
    // they stand, without fresh memory for thousands of them.
    void MakeBookEntries(bool includeProjectFiles, bool withIndex, const wxArrayString* pageFiles,
                         std::vector<heArchiveEntry>& entries);

    // The project file's name without folder and extension; generated files
    // are named after it.
    wxString GetOutputBaseName() const;
    // heBookBaseName of the output base name.
    wxString GetBookBaseName() const;
    // Where Generate wxHTML Help writes the book.
    wxString GetBookPath() const;

    // The single-file outputs (codes 1 and 4): header, the outputs of every
    // visible page, footer.
    bool GenerateMonolithicHtmlFile(int code, const wxString& target);
    bool GenerateMonolithicHtmlFile(pmDocument* doc, wxFile& file, int code);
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
    // the engine gets. The refused ones are reported, naming the project
    // and the option, once for each text and project folder.
    wxString GetUsablePreprocessorOptions();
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
    // Writes a generated file whole through a temporary file beside it (a
    // link in its place is replaced, not written through); tells the user
    // "Sorry, could not open %s" when the file cannot be made there, and
    // logs a failed write. The previous file stays on failure.
    // A file outside the project folder once links are followed is not
    // written, and the refusal is logged like a failed write.
    bool WriteOutputFile(const wxString& path, const char* data, size_t length);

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
    int m_pagesJustMadeFormat = -1;   // see SetPagesJustMade; -1: none
    std::map<int, heTailMemory> m_tails;
    // What UsedFilesKey sorted out last: the pages' outputs in the tree's
    // order, the used files it was given and which of those are no page
    // output. Checked name by name each time, found again when one differs.
    struct UsedFilesMemo
    {
        std::vector<wxString> outputs;
        wxArrayString pageFiles;
        std::vector<size_t> others;
    };
    UsedFilesMemo m_usedFiles;
    // What BookKey made of the names it was given last, in the project
    // folder then: each file's full path in the file system's bytes and the
    // key of its name. Made again when the folder or a name differs.
    struct BookKeyMemo
    {
        wxString folder;
        wxArrayString names;
        std::vector<std::string> paths;
        std::vector<size_t> nameKeys;
        std::vector<size_t> keys;
    };
    BookKeyMemo m_bookKeyMemo;
    // The looks BookKey took for the book, filled again where they stand.
    heBookLooks m_bookLooks;
    bool m_repeatOutputReports = false;
    bool m_generationStateChanged = true;
    // The project file's bytes, hashed, while its stamp stays.
    heFileStamp m_projectFileStamp;
    size_t m_projectFileHash = 0;
    std::shared_ptr<gppIncludeCache> m_includeCache;
    bool m_collectBookOutputs = false;
    heBookOutputs m_bookOutputs;
    std::shared_ptr<heQuickPagesWriter> m_quickPagesRecord;
    // The last keyword index file parsed in this generation, with what
    // identified the file then.
    std::string m_indexFileKey;
    std::shared_ptr<const heIndexFile> m_indexFileRead;
    // The keyword index being read on a thread of its own for the book.
    std::shared_ptr<heIndexReadAhead> m_indexAhead;
    // The last one read whole, kept in the window for the next book while
    // the file stays as it was.
    std::shared_ptr<heIndexReadAhead> m_indexKept;
    // The last book's entries, filled again for the next one.
    std::vector<heArchiveEntry> m_bookEntries;
    // The book last written, its directory known, kept in the window for the
    // next book while the file stays as it was left.
    std::shared_ptr<heZipPrevious> m_bookKept;
    std::shared_ptr<heFileLooks> m_fileLooks;
    bool m_fileLooksTried = false;
    // The book's contents entries, made on a thread of their own while a
    // full rebuild makes the pages, for the generation that follows.
    std::shared_ptr<heContentsAhead> m_contentsAhead;
    // What the reference check of each output format judged last.
    std::map<int, std::shared_ptr<heReferenceMemory>> m_referenceMemories;
    // The custom options last checked (with the folder they were checked
    // for) and what of them may be used.
    wxString m_checkedOptions;
    wxString m_usableOptions;
    // While the documents are saved (depth of nested saves), the answer
    // to the question about unheld characters; 0 while none was given.
    int m_documentSaves = 0;
    int m_unheldAnswer = 0;
};

#endif
