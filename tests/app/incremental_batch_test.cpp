// The command line's "-w" after each edit of the differential table leaves
// and says what "-r -w" of a fresh copy leaves and says; and after each of a
// seeded sequence of edits.

#include "app/incrementalfixture.h"
#include "workspace/pmhtmldoc.h"

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cstdlib>
#include <cstring>

using namespace incremental;

namespace
{
// Rows that differ from a run from scratch today: none. A row that comes
// to differ is a fault to mend, not one to list here.
const std::set<std::string> kBatchRowsKnownToFail = {};

// Edits of the project as a writer's script makes them between runs: the
// project opened, changed through the model, saved and closed again, so the
// program finds it as a writer leaves it.
class ScriptEditor : public Editor
{
public:
    ScriptEditor(heProjectManager& manager, pmDocumentTemplate* pages) : m_manager(manager), m_pages(pages) {}

    void Rename(heTextEditorDocument* page, const wxString& title) override
    {
        page->SetName(title, true);
        page->SetModified(true);
        project->SetModified(true);
    }
    void SetHeaderAndFooter(const wxString& header, const wxString& footer) override
    {
        project->m_pageHeader = header;
        project->m_pageFooter = footer;
        project->SetModified(true);
    }
    void SetOptions(const wxString& options) override
    {
        project->m_customPreprocessorOptions = options;
        project->SetModified(true);
    }
    void SetMacroBody(const wxString& name, const wxString& body) override
    {
        heMacroDef* def = project->GetMacroDb().FindMacro(name);
        ASSERT_TRUE(def) << name;
        def->SetBody(body);
        project->GetMacroDb().SetModified(true);
        EXPECT_TRUE(project->SaveMacros(true));
    }
    void RenameKeyword(const wxString& keyword, const wxString& renamed) override
    {
        heIndexFile& index = project->GetKeywordIndex();
        for (heKeywordDefList::compatibility_iterator node = index.GetKeywords().GetFirst(); node;
             node = node->GetNext())
            if (node->GetData()->GetKeyword() == keyword)
                node->GetData()->SetKeyword(renamed);
        project->KeywordIndexChanged();
    }
    heProjectManager& Manager() override { return m_manager; }
    pmDocumentTemplate* PageTemplate() override { return m_pages; }

private:
    heProjectManager& m_manager;
    pmDocumentTemplate* m_pages;
};

class IncrementalBatch : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        // The "Help Files" and "Resources" documents, which a script that
        // opens and saves the project keeps as the program does.
        manager->AddTemplate(new pmDocumentTemplate(wxCLASSINFO(pmHTMLDocument), nullptr,
                                                    wxT("HTML information document"), wxT("html-document"),
                                                    wxT("htn"), false));
        folder = fs::path(Utf8(dir.Path())) / kFolder;
        heProject* project = BuildProject(*manager, pageTemplate, folder);
        ASSERT_TRUE(project);
        ASSERT_TRUE(project->Close());
        editor.reset(new ScriptEditor(*manager, pageTemplate));
        editor->folder = folder;
    }

    void TearDown() override
    {
        editor.reset();
        HelpFixture::TearDown();
    }

    // "-w" in the project folder, as a writer's script runs it (under the C
    // locale, which names the files beyond ASCII all the same), with the
    // trace of why each output was remade or kept, which is then taken out
    // of what it says.
    Outcome Run()
    {
        const ProgramRun run = RunProgram({"-w", (folder / kProjectFile).string()}, U8(folder.string()), home.Path(),
                                          false, true, {"WXTRACE=generate", "LC_ALL=C"});
        Outcome outcome;
        outcome.status = run.status;
        std::istringstream err(run.err);
        for (std::string line; std::getline(err, line);)
            if (!TakeReason(line, outcome))
                outcome.said += line + (err.eof() ? "" : "\n");
        outcome.outputs = qsCollectGeneratedOutputs(folder);
        return outcome;
    }

    // The first run, which leaves the outputs and the cache the edits find.
    void RunFirst()
    {
        const Outcome first = Run();
        ASSERT_EQ(first.status, 0) << first.said;
        editor->olderBook = qsFileBytes(folder / kBook);
        editor->olderBookTime = ModifiedTime(folder / kBook);
        LetTheClockMoveOn();
    }

    // Makes an edit; the project is open for one of the project.
    void Edit(const std::function<void(Editor&)>& edit, Row::Kind kind)
    {
        ++editor->step;
        if (kind == Row::FileEdit)
        {
            editor->project = nullptr;
            edit(*editor);
            return;
        }
        heProject* project = pmCheckedCast<heProject>(manager->Open(U8((folder / kProjectFile).string()), true));
        ASSERT_TRUE(project);
        editor->project = project;
        edit(*editor);
        editor->project = nullptr;
        EXPECT_TRUE(project->Save());
        EXPECT_TRUE(project->Close());
    }

    fs::path folder;
    qsTempDir home, scratch;
    std::unique_ptr<ScriptEditor> editor;
};

class IncrementalBatchRow : public IncrementalBatch, public ::testing::WithParamInterface<Row>
{
};
} // namespace

TEST_P(IncrementalBatchRow, GivesWhatARunFromScratchGives)
{
    const Row& row = GetParam();
    EnvSetting epoch("SOURCE_DATE_EPOCH", kEpoch);
    std::unique_ptr<EnvSetting> zone(row.zone ? new EnvSetting("TZ", row.zone) : nullptr);
    ASSERT_NO_FATAL_FAILURE(RunFirst());
    if (row.prepare)
    {
        ASSERT_NO_FATAL_FAILURE(Edit(row.prepare, Row::ProjectEdit));
        LetTheClockMoveOn();
        const Outcome prepared = Run();
        ASSERT_EQ(prepared.status, 0) << prepared.said;
        LetTheClockMoveOn();
    }
    ASSERT_NO_FATAL_FAILURE(Edit(row.edit, row.kind));
    std::unique_ptr<EnvSetting> later(row.epochAfter ? new EnvSetting("SOURCE_DATE_EPOCH", row.epochAfter) : nullptr);
    const Outcome run = Run();
    const Outcome fresh = FromScratch(folder, fs::path(Utf8(scratch.Path())), row.epochAfter ? row.epochAfter : kEpoch);
    ExpectRemade(row, run, folder);
    Judge(row, Differences(run, fresh), kBatchRowsKnownToFail, "kBatchRowsKnownToFail");
}

INSTANTIATE_TEST_SUITE_P(Table, IncrementalBatchRow, ::testing::ValuesIn(RowsFor(false)), RowName);

TEST_F(IncrementalBatch, ASeededSequenceOfEditsGivesWhatRunsFromScratchGive)
{
    const unsigned seed = SequenceSeed(60601);
    std::mt19937 random(seed);
    const std::vector<Row> rows = SequenceRows(false, kBatchRowsKnownToFail);
    ASSERT_FALSE(rows.empty());
    std::string epoch = kEpoch;
    std::unique_ptr<EnvSetting> epochSetting(new EnvSetting("SOURCE_DATE_EPOCH", epoch));
    ASSERT_NO_FATAL_FAILURE(RunFirst());
    editor->random = &random;
    std::string steps;
    for (int step = 1; step <= 12; ++step)
    {
        const Row& row = rows[std::uniform_int_distribution<size_t>(0, rows.size() - 1)(random)];
        steps += std::string(steps.empty() ? "" : ", ") + row.id;
        ASSERT_NO_FATAL_FAILURE(Edit(row.edit, row.kind)) << "seed " << seed << ", after " << steps;
        if (row.epochAfter)
        {
            epoch = epoch == kEpoch ? kLaterEpoch : kEpoch;
            // The setting before goes first: going, it puts back what was there
            // before it, which would undo the new one.
            epochSetting.reset();
            epochSetting.reset(new EnvSetting("SOURCE_DATE_EPOCH", epoch));
        }
        const Outcome run = Run();
        const Outcome fresh = FromScratch(folder, fs::path(Utf8(scratch.Path())), epoch);
        const std::vector<std::string> differences = Differences(run, fresh);
        std::string told;
        for (const std::string& d : differences)
            told += "\n  " + d;
        ASSERT_TRUE(differences.empty()) << "seed " << seed << " (QS_INCREMENTAL_SEED repeats it), after " << steps
                                         << ":" << told;
        LetTheClockMoveOn();
    }
    std::cout << "[ SEQUENCE ] seed " << seed << ": " << steps << std::endl;
}

// The comparison itself: each kind of difference is found and named.
TEST(GeneratedOutputComparison, NamesEachFileAndBookEntryThatDiffersAndHow)
{
    qsTempDir dir;
    const fs::path a = fs::path(Utf8(dir.Path())) / "a", b = fs::path(Utf8(dir.Path())) / "b";
    struct Entry
    {
        const char* name;
        const char* bytes;
        int hour;
    };
    const auto book = [](const fs::path& path, const std::vector<Entry>& entries, const char* comment) {
        fs::create_directories(path.parent_path());
        wxFFileOutputStream file(U8(path.string()));
        wxZipOutputStream zip(file);
        zip.SetComment(comment);
        for (const Entry& e : entries)
        {
            zip.PutNextEntry(new wxZipEntry(U8(e.name), wxDateTime(14, wxDateTime::Nov, 2023, e.hour, 13, 20)));
            zip.Write(e.bytes, std::strlen(e.bytes));
        }
        ASSERT_TRUE(zip.Close());
    };
    const struct
    {
        const char* what;
        std::vector<Entry> first, second;
        std::vector<std::string> files;   // extra files of the second run, name and bytes
        std::vector<std::string> said;    // the start of each line said
        const char* comment = "";         // the second book's
    } cases[] = {
        {"the same", {{"a.htm", "A", 1}, {"ü.htm", "B", 1}}, {{"a.htm", "A", 1}, {"ü.htm", "B", 1}}, {}, {}},
        {"bytes", {{"a.htm", "Alt", 1}}, {{"a.htm", "Neu", 1}}, {},
         {"projekt.htb entry a.htm: bytes differ, 3 vs 3 bytes, first difference at byte 0: \"Alt\" vs \"Neu\""}},
        {"time", {{"a.htm", "A", 1}}, {{"a.htm", "A", 3}}, {},
         {"projekt.htb entry a.htm: time 2023-11-14 01:13:20 vs 2023-11-14 03:13:20"}},
        {"order", {{"a.htm", "A", 1}, {"b.htm", "B", 1}}, {{"b.htm", "B", 1}, {"a.htm", "A", 1}}, {},
         {"projekt.htb: the same entries in another order"}},
        {"an entry missing", {{"a.htm", "A", 1}}, {{"a.htm", "A", 1}, {"章节.htm", "B", 1}}, {},
         {"projekt.htb entry 章节.htm: only in the book of the run from scratch"}},
        {"a file left over", {{"a.htm", "A", 1}}, {{"a.htm", "A", 1}}, {"seiten/x.htm", "X"},
         {"seiten/x.htm: left only by the run from scratch"}},
        {"the archive alone", {{"a.htm", "A", 1}}, {{"a.htm", "A", 1}}, {},
         {"projekt.htb: the entries are the same but the archive's bytes are not, 109 vs 110 bytes, first "
          "difference at byte 107"},
         "x"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(a);
        fs::remove_all(b);
        book(a / kBook, c.first, "");
        book(b / kBook, c.second, c.comment);
        if (!c.files.empty())
        {
            ASSERT_TRUE(WriteFile(b / c.files[0], c.files[1]));
        }
        const std::vector<std::string> said =
            qsCompareGeneratedOutputs(qsCollectGeneratedOutputs(a), qsCollectGeneratedOutputs(b));
        ASSERT_EQ(said.size(), c.said.size()) << (said.empty() ? std::string() : said[0]);
        for (size_t i = 0; i < said.size(); ++i)
            EXPECT_EQ(said[i].substr(0, c.said[i].size()), c.said[i]);
    }
}
