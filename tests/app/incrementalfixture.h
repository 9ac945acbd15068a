#ifndef QS_TESTS_APP_INCREMENTALFIXTURE_H
#define QS_TESTS_APP_INCREMENTALFIXTURE_H

// The differential test of incremental generation. A small project (pages in
// folders, titles in German and Chinese with typographic quotes, a folder
// path with both, a page that includes a file of the project, macros, a
// keyword index, page header and footer, a picture) is generated, edited as
// a row of the table says, and generated again: what the incremental run
// leaves and says must be what a run from scratch ("-r -w" on a fresh copy
// of the folder, with a fresh cache) leaves and says, byte for byte. The
// command line's "-w" and the window's Generate take the same table; each
// names the rows it is known to fail today.
//
// A row is an edit, made through an Editor so that the window makes it its
// own way and a writer's script through the project model; the builder
// methods of Row say when it runs (after an edit of its own, under another
// SOURCE_DATE_EPOCH or time zone, in the window only, over outputs of an
// earlier run) and which outputs it should make the run remake, as the run's
// trace of its verdicts (WXTRACE=generate) tells them.

#include "app/batchfixture.h"
#include "framework/pmlistof.h"
#include "help/macrodb.h"
#include "support/envguard.h"
#include "support/outputcompare.h"

#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace incremental
{
namespace fs = std::filesystem;

// The folder holds blanks, umlauts, typographic quotes and Chinese.
const char* const kFolder = "Hilfe „Über“ 中文";
const char* const kProjectFile = "projekt.qsx";
const char* const kBook = "projekt.htb";
// SOURCE_DATE_EPOCH of every run, and the one a row changes it to.
const char* const kEpoch = "1700000000";
const char* const kLaterEpoch = "1710000000";

// The pages by title, and the files the rows touch.
const char* const kWelcome = "Willkommen";
const char* const kChapterOne = "Kapitel „Eins“";
const char* const kChinese = "章节";
const char* const kIncluding = "Grüße mit „Fuß“";
const char* const kChapterTwo = "Zweites Kapitel";
const char* const kEnd = "Ende";
const char* const kWelcomeOutput = "willkommen.htm";
const char* const kChapterOneOutput = "kapitel.htm";
const char* const kChineseSource = "zhangjie.htd";
const char* const kChineseOutput = "zhangjie.htm";
const char* const kEndOutput = "ende.htm";
// The including page lies in a folder of its own, so the search for what it
// includes starts beside it, goes on in the folder the custom options name
// and ends in the project folder, where the file is.
const char* const kIncludingOutput = "seiten/gruesse.htm";
const char* const kIncludeFile = "inc/footer.inc";
const char* const kPicture = "bilder/blümchen.png";
const char* const kOptions = "-I vorrang -DFARBE=gruen";
const char* const kUnsavedOptions = "-I vorrang -DFARBE=rot";
const char* const kUnsavedHeader = "<P>Kopf „ungespeichert“</P>\n";
// The reference check as the trace names it: made again when a page it spoke
// of changes (the lines it names may move).
const char* const kReferenceCheck = "the reference check";

inline wxString U8(const std::string& text)
{
    return wxString::FromUTF8(text);
}

inline bool WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    return qsWriteBytes(U8(path.string()), bytes);
}

inline timespec ModifiedTime(const fs::path& path)
{
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mtim;
}

inline void SetModifiedTime(const fs::path& path, const timespec& when)
{
    const struct timespec times[2] = {when, when};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Lets the clock move on past the coarse tick files are stamped with, so
// that what is written next is newer than what was written before.
inline void LetTheClockMoveOn()
{
    usleep(30000);
}

// Sets an environment variable for the setting's life; a time zone takes
// effect in this process too.
class EnvSetting
{
public:
    EnvSetting(const char* name, const std::string& value)
        : m_name(name), m_value(U8(value)), m_guard(new qsEnvGuard(m_name, &m_value))
    {
        tzset();
    }
    ~EnvSetting()
    {
        m_guard.reset();
        tzset();
    }
    EnvSetting(const EnvSetting&) = delete;
    EnvSetting& operator=(const EnvSetting&) = delete;

private:
    wxString m_name, m_value;
    std::unique_ptr<qsEnvGuard> m_guard;
};

// A picture of a few pixels in a colour of its own, as PNG bytes.
inline std::string PictureBytes(int shade)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image(4, 3);
    image.SetRGB(wxRect(0, 0, 4, 3), (unsigned char)shade, (unsigned char)(255 - shade), 128);
    wxMemoryOutputStream out;
    image.SaveFile(out, wxBITMAP_TYPE_PNG);
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

// ---- the project ----

inline heTextEditorDocument* AddPage(heProjectManager& manager, pmDocumentTemplate* pages, pmDocument* parent,
                                     const wxString& title, const wxString& body)
{
    heTextEditorDocument* page =
        pmCheckedCast<heTextEditorDocument>(manager.CreateNewDocument(title, pages, parent, nullptr, wxEmptyString));
    if (!page)
        return nullptr;
    page->SetText(body);
    page->SetModified(true);
    page->Save();
    return page;
}

// Makes the project in folder with manager, saved and open; null when it
// could not be made.
inline heProject* BuildProject(heProjectManager& manager, pmDocumentTemplate* pages, const fs::path& folder)
{
    fs::create_directories(folder / "seiten");
    if (!WriteFile(folder / kIncludeFile, "<P CLASS=\"fuss\">Gemeinsamer „Fuß“ aus inc</P>\n") ||
        !WriteFile(folder / kPicture, PictureBytes(0)))
        return nullptr;
    heProject* project = pmCheckedCast<heProject>(manager.New(U8((folder / kProjectFile).string()), false));
    if (!project)
        return nullptr;
    project->SetHTMLEncoding(wxT("utf-8"));
    project->m_usePageHeaderFooter = true;
    project->m_usePreprocessor = true;
    project->m_pageFooter = U8("<HR><P>Fußzeile: „_HELP_TITLE“</P>\n</FONT></BODY></HTML>\n");
    project->m_customPreprocessorOptions = U8(kOptions);
    project->GetMacroDb().AddMacro(new heMacroDef(wxT("GRUSS"), U8("„Grüß Gott“")));
    project->GetMacroDb().AddMacro(new heMacroDef(wxT("ZITAT"), U8("<Q>text</Q>"), wxT("text")));
    if (!project->SaveMacros(true))
        return nullptr;

    const struct
    {
        const char* title;
        int parent;   // index of the page above; -1: the help root
        const char* file;
        const char* body;
    } made[] = {
        {kWelcome, -1, "willkommen.htd", "<P>GRUSS aus der Küche, Farbe FARBE.</P>\n<IMG SRC=\"bilder/blümchen.png\">\n"},
        {kChapterOne, -1, "kapitel.htd", "<P>Kapitel: _HELP_TITLE</P>\n"},
        {kChinese, 1, kChineseSource, "<P>你好，世界。ZITAT(„引用“)</P>\n<A HREF=\"weg.htm\">不在</A>\n"},
        {kIncluding, 1, "seiten/gruesse.htd", "<P>Seite mit Fuß</P>\n#include \"inc/footer.inc\"\n"},
        {kChapterTwo, -1, "zweites.htd", "<P>Zweitens</P>\n"},
        {kEnd, 4, "ende.htd", "<P>Ende. ZITAT(Schluss)</P>\n<A HREF=\"_HELP_INDEX_FILE\">Anfang</A>\n"},
    };
    std::vector<heTextEditorDocument*> added;
    for (const auto& m : made)
    {
        pmDocument* parent = m.parent < 0 ? project->GetHelpRootNode() : added[size_t(m.parent)];
        heTextEditorDocument* page = AddPage(manager, pages, parent, U8(m.title), U8(m.body));
        if (!page || !project->RenameDocumentFile(page->GetFilename(), U8(m.file)))
            return nullptr;
        page->SetFilename(U8(m.file));
        added.push_back(page);
    }
    added[0]->SetDefaultPage(true);
    added[1]->SetFolder(true);
    added[4]->SetFolder(true);

    heIndexFile& index = project->GetKeywordIndex();
    const struct
    {
        const char* keyword;
        size_t page;
    } keywords[] = {{"Grüße", 0}, {"Fuß", 3}, {"世界", 2}, {"Schluss", 5}};
    for (const auto& k : keywords)
    {
        heKeywordDef* def = new heKeywordDef(U8(k.keyword));
        def->AddURL(added[k.page]->GetName(), added[k.page]->GetRelativeOutputHtmlFilename(true));
        index.AddKeyword(def);
    }
    project->KeywordIndexChanged();
    if (!project->Save())
        return nullptr;
    return project;
}

// ---- what a run leaves and says ----

struct Outcome
{
    // The exit status; for the window 0 when Generate said it was done.
    int status = -1;
    // What was said, a line for each message, as the command line says it.
    std::string said;
    qsGeneratedOutputs outputs;
    // Each output the run judged and what its trace said of it ("current"
    // or the reason), in the order judged.
    std::vector<std::pair<std::string, std::string>> reasons;
};

// The trace's "output: reason" after the mask it went out under; false for a
// line of no trace of the generation.
inline bool TakeReason(const std::string& line, Outcome& outcome)
{
    const std::string mask = "(generate) ";
    const size_t at = line.find(mask);
    if (at == std::string::npos)
        return false;
    const std::string told = line.substr(at + mask.size());
    const size_t colon = told.find(": ");
    if (colon == std::string::npos)
        outcome.reasons.emplace_back(told, std::string());
    else
        outcome.reasons.emplace_back(told.substr(0, colon), told.substr(colon + 2));
    return true;
}

inline void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

const char* const kRebuildFailed = "quillstack: rebuilding the HTML files failed\n";
const char* const kGenerationFailed = "quillstack: generating the wxHTML help book failed\n";

// A run from scratch of a fresh copy of folder: the copy without anything
// generated (the keyword index, which the project owns, stays), a cache of
// its own, started in the copy, "-r -w", in UTC; what it says is told with
// the original folder's name. When the rebuild step fails, the book's step
// tries the pages again and says it all again: then what that step says
// alone is what "-w" says.
inline Outcome FromScratch(const fs::path& folder, const fs::path& scratch, const std::string& epoch)
{
    static int copies = 0;
    const fs::path copy = scratch / ("von vorn " + std::to_string(++copies)) / kFolder;
    fs::create_directories(copy.parent_path());
    fs::copy(folder, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    std::vector<fs::path> generated;
    for (const auto& entry : fs::recursive_directory_iterator(copy))
        if (!entry.is_symlink() && entry.is_regular_file() && qsIsGeneratedFile(entry.path()) &&
            entry.path().extension() != ".hhk")
            generated.push_back(entry.path());
    for (const fs::path& path : generated)
        fs::remove(path);
    qsTempDir home;
    EnvSetting zone("TZ", "UTC");
    EnvSetting time("SOURCE_DATE_EPOCH", epoch);
    const ProgramRun run =
        RunProgram({"-r", "-w", (copy / kProjectFile).string()}, U8(copy.string()), home.Path(), false, true);
    Outcome outcome;
    outcome.status = run.status;
    outcome.said = run.err;
    const size_t rebuildFailed = outcome.said.find(kRebuildFailed);
    if (rebuildFailed != std::string::npos)
        outcome.said.erase(0, rebuildFailed + std::string(kRebuildFailed).size());
    ReplaceAll(outcome.said, copy.string(), folder.string());
    outcome.outputs = qsCollectGeneratedOutputs(copy);
    return outcome;
}

// How an incremental run's outcome differs from the run from scratch. A run
// that failed keeps the outputs it had, while one from scratch has none:
// then only the status and the words count.
inline std::vector<std::string> Differences(const Outcome& run, const Outcome& fresh)
{
    std::vector<std::string> differences;
    if (run.status != fresh.status)
        differences.push_back("exit status " + std::to_string(run.status) + " vs " + std::to_string(fresh.status));
    if (run.said != fresh.said)
    {
        std::string told = "what was said differs:";
        std::istringstream a(run.said), b(fresh.said);
        for (std::string line; std::getline(a, line);)
            told += "\n    incremental: " + line;
        for (std::string line; std::getline(b, line);)
            told += "\n    from scratch: " + line;
        differences.push_back(told);
    }
    if (fresh.status == 0)
        for (const std::string& d : qsCompareGeneratedOutputs(run.outputs, fresh.outputs))
            differences.push_back(d);
    return differences;
}

// ---- the edits ----

// What an edit works on. A file edit is made on disk by another program; an
// edit of the project is made on the project open as the window holds it
// (or as a writer's script opens it between runs) and saved afterwards,
// unless the row says it is not.
class Editor
{
public:
    virtual ~Editor() = default;

    fs::path folder;
    // Open for an edit of the project; null for a file edit.
    heProject* project = nullptr;
    // A sequence's choices; without it every choice takes the first candidate.
    std::mt19937* random = nullptr;
    // Grows with each edit, so that each writes something new.
    int step = 0;
    // The book as the first run left it, with its time.
    std::string olderBook;
    timespec olderBookTime{};

    // What the window does through its tree and its settings dialog, and a
    // writer's script through the project model.
    virtual void Rename(heTextEditorDocument* page, const wxString& title) = 0;
    virtual void SetHeaderAndFooter(const wxString& header, const wxString& footer) = 0;
    virtual void SetOptions(const wxString& options) = 0;
    virtual void SetMacroBody(const wxString& name, const wxString& body) = 0;
    virtual void RenameKeyword(const wxString& keyword, const wxString& renamed) = 0;
    // A macro added, or given a new body when it is there, through the
    // project's macro database and saved with its header: the same for the
    // window and a script.
    virtual void AddMacro(const wxString& name, const wxString& body)
    {
        heMacroDb& macros = project->GetMacroDb();
        if (heMacroDef* def = macros.FindMacro(name))
            def->SetBody(body);
        else
            macros.AddMacro(new heMacroDef(name, body));
        macros.SetModified(true);
        EXPECT_TRUE(project->SaveMacros(true));
    }
    virtual heProjectManager& Manager() = 0;
    virtual pmDocumentTemplate* PageTemplate() = 0;

    fs::path Path(const std::string& relative) const { return folder / relative; }
    std::string Read(const std::string& relative) const { return qsFileBytes(Path(relative)); }
    void Write(const std::string& relative, const std::string& bytes) const
    {
        EXPECT_TRUE(WriteFile(Path(relative), bytes)) << relative;
    }
    void Append(const std::string& relative, const std::string& text) const { Write(relative, Read(relative) + text); }
    // text with the step's number, so that each edit writes something new.
    std::string Numbered(const std::string& text) const { return text + std::to_string(step); }

    size_t Choose(size_t count)
    {
        if (!random || count < 2)
            return 0;
        return std::uniform_int_distribution<size_t>(0, count - 1)(*random);
    }

    // The pages below the help root, in the tree's order.
    std::vector<heTextEditorDocument*> Pages() const
    {
        std::vector<heTextEditorDocument*> pages;
        if (!project)
            return pages;
        std::vector<pmDocument*> pending{project->GetHelpRootNode()};
        while (!pending.empty())
        {
            pmDocument* doc = pending.back();
            pending.pop_back();
            if (heTextEditorDocument* page = dynamic_cast<heTextEditorDocument*>(doc))
                pages.push_back(page);
            std::vector<pmDocument*> children;
            for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
                children.push_back(child);
            pending.insert(pending.end(), children.rbegin(), children.rend());
        }
        return pages;
    }

    heTextEditorDocument* Page(const char* title) const
    {
        for (heTextEditorDocument* page : Pages())
            if (page->GetName() == U8(title))
                return page;
        return nullptr;
    }

    // The page of that title, or in a sequence any page; null when none.
    heTextEditorDocument* PickPage(const char* title)
    {
        std::vector<heTextEditorDocument*> pages = Pages();
        if (random)
            return pages.empty() ? nullptr : pages[Choose(pages.size())];
        return Page(title);
    }

    // The file of the folder (relative name) preferred, or in a sequence any
    // with its extension; empty when there is none.
    std::string PickFile(const char* preferred)
    {
        if (!random)
            return fs::exists(Path(preferred)) ? std::string(preferred) : std::string();
        std::vector<std::string> files;
        const fs::path extension = fs::path(preferred).extension();
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().extension() == extension)
                files.push_back(fs::relative(entry.path(), folder).generic_string());
        std::sort(files.begin(), files.end());
        return files.empty() ? std::string() : files[Choose(files.size())];
    }

    // Gives a page new text as the editor hands it to the project.
    void SetPageText(heTextEditorDocument* page, const wxString& text)
    {
        ASSERT_TRUE(page);
        if (!page->IsLoaded())
            page->Load();
        page->SetText(text);
        page->SetModified(true);
        EXPECT_TRUE(page->Save());
    }
    // Types text at the end of a page (the window in its editor).
    virtual void Type(heTextEditorDocument* page, const std::string& text)
    {
        ASSERT_TRUE(page);
        if (!page->IsLoaded())
            page->Load();
        SetPageText(page, page->GetText() + U8(text));
    }
    // A new page as the last child of parent (the window through its New
    // Page command and the rename question).
    virtual void NewPage(pmDocument* parent, const wxString& title, const std::string& text)
    {
        EXPECT_TRUE(AddPage(Manager(), PageTemplate(), parent, title, U8(text)));
    }
};

// One row of the table.
struct Row
{
    enum Kind
    {
        FileEdit,      // another program changes files on disk
        ProjectEdit,   // the project is changed and saved
        UnsavedEdit    // the window's project is changed in memory only
    };
    Row(const char* name, const char* words, Kind how, std::function<void(Editor&)> change)
        : id(name), what(words), kind(how), edit(std::move(change))
    {
    }

    const char* id;     // the test's name
    const char* what;   // what the row does, in words
    Kind kind;
    std::function<void(Editor&)> edit;
    // An edit of the project made and generated before the row's edit.
    std::function<void(Editor&)> prepare = nullptr;
    // SOURCE_DATE_EPOCH from the edit on (the run from scratch has it too).
    const char* epochAfter = nullptr;
    // The time zone of the incremental side from its first run on; the run
    // from scratch is in UTC.
    const char* zone = nullptr;
    bool inBatch = true;
    bool inWindow = true;
    // The window opens outputs an earlier run of the program made, instead
    // of generating them itself first.
    bool earlierSession = false;
    // Whether a seeded sequence may take the edit (without what the row
    // prepares: the edits before it do): it leaves a project that generates.
    bool inSequence = true;
    // The outputs (relative paths, or the step in the trace's words) the
    // edit makes the run remake, every other output being kept.
    std::optional<std::set<std::string>> remade;
    // An output the run remakes, and the reason its trace gives, with the
    // file it names relative to the project folder.
    struct Reason
    {
        std::string output, words, file;
    };
    std::optional<Reason> because;

    Row After(std::function<void(Editor&)> first) const
    {
        Row row = *this;
        row.prepare = std::move(first);
        return row;
    }
    Row EpochAfter(const char* epoch) const
    {
        Row row = *this;
        row.epochAfter = epoch;
        return row;
    }
    Row InZone(const char* name) const
    {
        Row row = *this;
        row.zone = name;
        row.inSequence = false;
        return row;
    }
    Row WindowOnly() const
    {
        Row row = *this;
        row.inBatch = false;
        row.inSequence = false;
        return row;
    }
    Row OverEarlierSession() const
    {
        Row row = *this;
        row.earlierSession = true;
        return row;
    }
    Row NotInSequence() const
    {
        Row row = *this;
        row.inSequence = false;
        return row;
    }
    Row Remakes(std::set<std::string> outputs) const
    {
        Row row = *this;
        row.remade = std::move(outputs);
        return row;
    }
    Row Because(const std::string& output, const std::string& words, const std::string& file) const
    {
        Row row = *this;
        row.because = Reason{output, words, file};
        return row;
    }
};

inline void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.id;
}

inline std::string RowName(const ::testing::TestParamInfo<Row>& info)
{
    return info.param.id;
}

// Rewrites a part of the included file.
inline void ChangeInclude(Editor& e, const std::string& from, const std::string& to)
{
    std::string text = e.Read(kIncludeFile);
    const size_t at = text.find(from);
    if (at == std::string::npos)
        return;
    text.replace(at, from.size(), to);
    e.Write(kIncludeFile, text);
}

inline const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = {
        Row("nothing_changed", "nothing changed", Row::FileEdit, [](Editor&) {}).Remakes({}),

        // What a page includes.
        Row("include_larger", "the included file made larger", Row::FileEdit,
            [](Editor& e) { e.Append(kIncludeFile, e.Numbered("<P>Noch mehr „Fuß“ ") + "</P>\n"); })
            .Remakes({kIncludingOutput, kBook})
            .Because(kIncludingOutput, "input changed", kIncludeFile),
        Row("include_smaller", "the included file made smaller", Row::FileEdit,
            [](Editor& e) { e.Write(kIncludeFile, e.Numbered("<P>Fuß ") + "</P>\n"); }),
        // "ß" is two bytes in UTF-8, as "ss" is.
        Row("include_same_size", "the included file changed, its size the same", Row::FileEdit,
            [](Editor& e) { ChangeInclude(e, "Fuß", "Fuss"); })
            .NotInSequence(),
        Row("include_same_size_time_back", "the included file changed, its size and time put back", Row::FileEdit,
            [](Editor& e) {
                const timespec was = ModifiedTime(e.Path(kIncludeFile));
                ChangeInclude(e, "Gemeinsamer", "Geteilter  ");
                SetModifiedTime(e.Path(kIncludeFile), was);
            })
            .NotInSequence(),
        Row("include_removed", "the included file removed: the run fails as one from scratch does", Row::FileEdit,
            [](Editor& e) { fs::remove(e.Path(kIncludeFile)); })
            .NotInSequence(),
        Row("include_found_earlier_beside_the_page", "a file of the included name made beside the including page",
            Row::FileEdit,
            [](Editor& e) { e.Write(std::string("seiten/") + kIncludeFile, "<P>Der „Fuß“ von nebenan</P>\n"); })
            .NotInSequence()
            .Remakes({kIncludingOutput, kBook})
            .Because(kIncludingOutput, "a file appeared where none was", std::string("seiten/") + kIncludeFile),
        Row("include_found_earlier_on_the_search_path",
            "a file of the included name made in the include folder the options name", Row::FileEdit,
            [](Editor& e) { e.Write(std::string("vorrang/") + kIncludeFile, "<P>Der „Fuß“ mit Vorrang</P>\n"); })
            .NotInSequence(),

        // Outputs and the book changed by another program.
        Row("output_rewritten_size_and_time_kept", "a page output rewritten, its size and time put back",
            Row::FileEdit,
            [](Editor& e) {
                const std::string output = e.PickFile(kWelcomeOutput);
                ASSERT_FALSE(output.empty());
                const timespec was = ModifiedTime(e.Path(output));
                std::string bytes = e.Read(output);
                const size_t at = bytes.find("</P>");
                ASSERT_NE(at, std::string::npos) << output;
                bytes.replace(at, 4, "</p>");
                e.Write(output, bytes);
                SetModifiedTime(e.Path(output), was);
            })
            .Remakes({kWelcomeOutput}),
        Row("output_deleted", "a page output deleted", Row::FileEdit,
            [](Editor& e) {
                const std::string output = e.PickFile(kEndOutput);
                if (!output.empty())
                    fs::remove(e.Path(output));
            })
            .Remakes({kEndOutput}),
        Row("output_edited", "a page output edited", Row::FileEdit,
            [](Editor& e) {
                const std::string output = e.PickFile(kChapterOneOutput);
                if (!output.empty())
                    e.Append(output, e.Numbered("<!-- von Hand ") + " -->\n");
            })
            .Remakes({kChapterOneOutput})
            .Because(kChapterOneOutput, "output changed", kChapterOneOutput),
        Row("book_deleted", "the book deleted", Row::FileEdit, [](Editor& e) { fs::remove(e.Path(kBook)); })
            .Remakes({kBook}),
        Row("book_replaced_by_an_older_copy", "the book replaced by the copy the first run left", Row::FileEdit,
            [](Editor& e) {
                ASSERT_FALSE(e.olderBook.empty());
                e.Write(kBook, e.olderBook);
                SetModifiedTime(e.Path(kBook), e.olderBookTime);
            })
            .After([](Editor& e) { e.Type(e.Page(kEnd), "<P>Später „mehr“.</P>\n"); }),
        Row("source_time_set_back", "a page source's time set back before its output", Row::FileEdit,
            [](Editor& e) {
                const std::string source = e.PickFile(kChineseSource);
                if (!source.empty())
                    SetModifiedTime(e.Path(source), {1600000000, 0});
            })
            .Remakes({}),
        Row("source_rewritten_and_dated_back", "a page source rewritten by another program and dated before its output",
            Row::FileEdit,
            [](Editor& e) {
                const std::string source = e.PickFile(kChineseSource);
                if (source.empty())
                    return;
                const timespec was = ModifiedTime(e.Path(source));
                e.Append(source, e.Numbered("<P>改写 ") + "</P>\n");
                SetModifiedTime(e.Path(source), {was.tv_sec - 60, was.tv_nsec});
            }),
        Row("source_rewritten_after_an_edit", "a page source rewritten by another program after the page was edited",
            Row::FileEdit,
            [](Editor& e) {
                const std::string source = e.PickFile(kChineseSource);
                if (!source.empty())
                    e.Append(source, e.Numbered("<P>又改写 ") + "</P>\n");
            })
            .After([](Editor& e) { e.Type(e.Page(kChinese), "<P>先写</P>\n"); }),

        // Times.
        Row("epoch_changed", "SOURCE_DATE_EPOCH changed, no page changed", Row::FileEdit, [](Editor&) {})
            .EpochAfter(kLaterEpoch)
            .Remakes({kBook}),
        Row("time_zone", "a page edited, every run but the one from scratch in another time zone", Row::ProjectEdit,
            [](Editor& e) { e.Type(e.Page(kEnd), "<P>Zeit „zone“</P>\n"); })
            .InZone("Pacific/Auckland"),

        // The window's project changed and generated before it is saved.
        Row("header_unsaved", "the page header changed in the window, not saved", Row::UnsavedEdit,
            [](Editor& e) { e.SetHeaderAndFooter(e.project->m_pageHeader + U8(kUnsavedHeader), e.project->m_pageFooter); })
            .WindowOnly(),
        Row("options_unsaved", "the preprocessor options changed in the window, not saved", Row::UnsavedEdit,
            [](Editor& e) { e.SetOptions(U8(kUnsavedOptions)); })
            .WindowOnly(),
        Row("header_unsaved_over_an_earlier_session",
            "the page header changed in the window over outputs of an earlier run, not saved", Row::UnsavedEdit,
            [](Editor& e) { e.SetHeaderAndFooter(e.project->m_pageHeader + U8(kUnsavedHeader), e.project->m_pageFooter); })
            .WindowOnly()
            .OverEarlierSession(),
        Row("options_unsaved_over_an_earlier_session",
            "the preprocessor options changed in the window over outputs of an earlier run, not saved",
            Row::UnsavedEdit,
            [](Editor& e) { e.SetOptions(U8(kUnsavedOptions)); })
            .WindowOnly()
            .OverEarlierSession(),

        // Edits of the project.
        Row("page_edited", "a page's text edited", Row::ProjectEdit,
            [](Editor& e) { e.Type(e.PickPage(kChinese), e.Numbered("<P>又一段 ") + "</P>\n"); })
            .Remakes({kChineseOutput, kBook, kReferenceCheck}),
        Row("warning_said_again", "a page that makes the preprocessor warn, and another page edited",
            Row::ProjectEdit, [](Editor& e) { e.Type(e.PickPage(kChinese), e.Numbered("<P>再一段 ") + "</P>\n"); })
            .After([](Editor& e) { e.Type(e.Page(kEnd), "#ifdef NIRGENDS\n<P>nirgends</P>\n"); }),
        Row("page_added", "a page added", Row::ProjectEdit,
            [](Editor& e) {
                pmDocument* parent = e.Page(kChapterTwo);
                if (e.random)
                {
                    const std::vector<heTextEditorDocument*> pages = e.Pages();
                    const size_t at = e.Choose(pages.size() + 1);
                    parent = at == pages.size() ? e.project->GetHelpRootNode() : pages[at];
                }
                ASSERT_TRUE(parent);
                e.NewPage(parent, U8(e.Numbered("Neue „Seite“ ")), "<P>Neu: _HELP_TITLE, GRUSS</P>\n");
            }),
        Row("page_removed", "a page removed", Row::ProjectEdit,
            [](Editor& e) {
                heTextEditorDocument* page = e.PickPage(kChinese);
                // A sequence keeps a few pages, the contents page and the one that includes.
                if (!page || (e.random && (e.Pages().size() < 5 || page->GetName() == U8(kIncluding) ||
                                           page->IsDefaultPage() || page->GetChildren().GetCount() > 0)))
                    return;
                EXPECT_TRUE(e.Manager().DeleteDocument(page));
            }),
        Row("page_renamed", "a page renamed", Row::ProjectEdit,
            [](Editor& e) {
                heTextEditorDocument* page = e.PickPage(kChinese);
                ASSERT_TRUE(page);
                e.Rename(page, U8(e.Numbered("章节 „neu“ ")));
            }),
        Row("page_moved", "a page moved to another folder", Row::ProjectEdit,
            [](Editor& e) {
                heTextEditorDocument* page = e.PickPage(kEnd);
                pmDocument* parent = e.Page(kChapterOne);
                pmDocument* before = e.Page(kIncluding);
                if (e.random)
                {
                    const std::vector<heTextEditorDocument*> pages = e.Pages();
                    parent = pages.empty() ? nullptr : pages[e.Choose(pages.size())];
                    before = nullptr;
                }
                if (!page || !parent)
                    return;
                for (pmDocument* up = parent; up; up = up->GetParent())
                    if (up == page)
                        return;   // not below itself
                EXPECT_NE(e.Manager().DragMoveDocument(page, parent, before), nullptr);
            }),
        Row("macro_changed", "a macro changed", Row::ProjectEdit,
            [](Editor& e) { e.SetMacroBody(wxT("GRUSS"), U8(e.Numbered("„Servus“ "))); }),
        // A macro some pages call: only they change.
        Row("macro_used_by_some_changed", "a macro that some pages use changed", Row::ProjectEdit,
            [](Editor& e) { e.SetMacroBody(wxT("ZITAT"), U8(e.Numbered("<Q>„text“ ") + "</Q>")); })
            .Remakes({kChineseOutput, kEndOutput, kBook}),
        // A name a page holds that no macro had: the page asked for it.
        Row("macro_added_that_a_page_names", "a macro added that a page names", Row::ProjectEdit,
            [](Editor& e) { e.AddMacro(wxT("Schluss"), U8(e.Numbered("„Ende“ "))); })
            .Remakes({kEndOutput, kBook}),
        Row("macro_added_that_no_page_names", "a macro added that no page names", Row::ProjectEdit,
            [](Editor& e) { e.AddMacro(wxT("NIRGENDWO"), U8(e.Numbered("nirgends "))); })
            .Remakes({}),
        Row("keyword_changed", "a keyword changed", Row::ProjectEdit,
            [](Editor& e) {
                const heKeywordDefList& keywords = e.project->GetKeywordIndex().GetKeywords();
                ASSERT_GT(keywords.GetCount(), 1u);
                const heKeywordDef* def = keywords.Item(1 + e.Choose(keywords.GetCount() - 1))->GetData();
                e.RenameKeyword(def->GetKeyword(), U8(e.Numbered("Fußnote ")));
            }),
        Row("header_and_footer_changed", "the page header and footer changed", Row::ProjectEdit,
            [](Editor& e) {
                e.SetHeaderAndFooter(e.project->m_pageHeader + U8(e.Numbered("<P>Kopf „neu“ ") + "</P>\n"),
                                     U8(e.Numbered("<HR><P>Neuer Fuß „_HELP_TITLE“ ") + "</P>\n</BODY></HTML>\n"));
            }),
        Row("options_changed", "the preprocessor options changed", Row::ProjectEdit,
            [](Editor& e) { e.SetOptions(U8(e.Numbered("-I vorrang -DFARBE=blau"))); }),
        Row("picture_changed", "a picture changed", Row::FileEdit,
            [](Editor& e) { e.Write(kPicture, PictureBytes(e.step * 37 % 256)); })
            .Remakes({kBook})
            .Because(kBook, "input changed", kPicture),
    };
    return rows;
}

// The rows a kind of run takes.
inline std::vector<Row> RowsFor(bool window)
{
    std::vector<Row> taken;
    for (const Row& row : Rows())
        if (window ? row.inWindow : row.inBatch)
            taken.push_back(row);
    return taken;
}

// The trace's name of the command line's record of its last run, which is
// no output: what decides whether the run may pass over the project.
const char* const kLastRun = "the project as the last run read it";

// An output as the trace names it, relative to folder when it lies there.
inline std::string RelativeName(const std::string& name, const fs::path& folder)
{
    const std::string prefix = folder.string() + "/";
    return name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
}

// What the run remade, by its trace: each output whose last verdict was not
// "current" (a quick run that gives up leaves the verdicts to the full run
// after it).
inline std::set<std::string> RemadeOutputs(const Outcome& outcome, const fs::path& folder)
{
    std::map<std::string, std::string> last;
    for (const auto& reason : outcome.reasons)
        if (reason.first != kLastRun)
            last[RelativeName(reason.first, folder)] = reason.second;
    std::set<std::string> remade;
    for (const auto& output : last)
        if (output.second != "current")
            remade.insert(output.first);
    return remade;
}

// The outputs the row says the run remade, and the reason it gives, as the
// run's trace tells them. Every run judges the book.
inline void ExpectRemade(const Row& row, const Outcome& outcome, const fs::path& folder)
{
    if (!row.remade && !row.because)
        return;
    std::string trace;
    bool bookJudged = false;
    for (const auto& reason : outcome.reasons)
    {
        trace += "\n    " + reason.first + ": " + reason.second;
        bookJudged = bookJudged || RelativeName(reason.first, folder) == kBook;
    }
    ASSERT_TRUE(bookJudged) << row.what << ": the trace names no book:" << trace;
    if (row.remade)
    {
        EXPECT_EQ(RemadeOutputs(outcome, folder), *row.remade) << row.what << ":" << trace;
    }
    if (row.because)
    {
        const std::string expected = row.because->words + ": " + (folder / row.because->file).string();
        std::string said;
        for (const auto& reason : outcome.reasons)
            if (RelativeName(reason.first, folder) == row.because->output)
                said = reason.second;
        EXPECT_EQ(said, expected) << row.what << ": why " << row.because->output << " was remade:" << trace;
    }
}

// Judges a row: no differences, or, for a row known to fail today, some
// (so the list stays true: a row mended comes off it).
inline void Judge(const Row& row, const std::vector<std::string>& differences, const std::set<std::string>& knownToFail,
                  const char* listName)
{
    std::string told;
    for (const std::string& d : differences)
        told += "\n  " + d;
    if (knownToFail.count(row.id))
    {
        if (differences.empty())
            ADD_FAILURE() << row.id << " (" << row.what << ") now gives what a run from scratch gives: take it off "
                          << listName;
        else
            std::cout << "[ KNOWN    ] " << row.id << " (" << row.what << ") differs:" << told << std::endl;
        return;
    }
    EXPECT_TRUE(differences.empty()) << row.id << " (" << row.what << "):" << told;
}

// The seed of a sequence: QS_INCREMENTAL_SEED when set, so that a failing
// sequence can be run again.
inline unsigned SequenceSeed(unsigned fallback)
{
    const char* set = std::getenv("QS_INCREMENTAL_SEED");
    return set && *set ? unsigned(std::strtoul(set, nullptr, 10)) : fallback;
}

// The rows a sequence draws from: those that leave a generating project,
// and that pass today.
inline std::vector<Row> SequenceRows(bool window, const std::set<std::string>& knownToFail)
{
    std::vector<Row> taken;
    for (const Row& row : RowsFor(window))
        if (row.inSequence && row.kind != Row::UnsavedEdit && !knownToFail.count(row.id))
            taken.push_back(row);
    return taken;
}
} // namespace incremental

#endif
