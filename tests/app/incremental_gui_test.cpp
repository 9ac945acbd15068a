// Tools > Generate wxHTML Help in the window, after each edit of the
// differential table and after each of a seeded sequence of edits, leaves and
// says what "-r -w" of a fresh copy of the folder leaves and says. Edits of
// the project are made through the window's project as the window makes
// them; file edits by another program on disk.

#include "app/appwindowfixture.h"
#include "app/hecommandids.h"
#include "app/hereportdlg.h"
#include "app/incrementalfixture.h"
#include "app/settingsdlg.h"
#include "generate/hegenrun.h"
#include "help/hereport.h"
#include "help/heutils.h"
#include "pages/texteditorctrl.h"
#include "pages/texteditorview.h"
#include "support/dialogdriver.h"

#include <wx/bookctrl.h>
#include <wx/listbox.h>
#include <wx/statusbr.h>

using namespace incremental;

namespace
{
// Rows that differ from a run from scratch today: none. A row that comes
// to differ is a fault to mend, not one to list here.
const std::set<std::string> kWindowRowsKnownToFail = {};

// Rows a sequence leaves out while a known fault makes them fail after
// other rows: none.
const std::set<std::string> kWindowRowsKeptOutOfSequences = {};

// Drives a page of the settings dialog and closes it with OK.
using SettingsDriver = std::function<void(const wxString& page, const std::function<void(wxWindow*)>& drive)>;

void SelectListRow(wxWindow* page, int id, const wxString& text)
{
    wxListBox* list = pmCheckedCast<wxListBox>(page->FindWindow(id));
    ASSERT_NE(list, nullptr) << id;
    const int row = list->FindString(text, true);
    ASSERT_NE(row, wxNOT_FOUND) << text;
    list->SetSelection(row);
    wxCommandEvent event(wxEVT_LISTBOX, id);
    event.SetEventObject(list);
    event.SetInt(row);
    list->GetEventHandler()->ProcessEvent(event);
}

class WindowEditor : public Editor
{
public:
    WindowEditor(heProjectManager& manager, pmDocumentTemplate* pages, qsScriptedPrompter& prompter,
                 SettingsDriver settings, std::function<void(int)> command, std::function<pmDocument*()> shown)
        : m_manager(manager), m_pages(pages), m_prompter(prompter), m_settings(std::move(settings)),
          m_command(std::move(command)), m_shown(std::move(shown))
    {
    }

    // Typed into the page's editor at its end.
    void Type(heTextEditorDocument* page, const std::string& text) override
    {
        ASSERT_TRUE(page);
        ASSERT_TRUE(m_manager.ShowDocument(page, true, nullptr));
        qsLetWindowsSettle(1);
        heTextEditorView* view = pmCheckedCast<heTextEditorView>(page->GetView());
        ASSERT_TRUE(view && view->GetTextCtrl());
        view->GetTextCtrl()->DocumentEnd();
        view->GetTextCtrl()->AddText(U8(text));
        qsLetWindowsSettle(1);
        EXPECT_TRUE(page->IsModified());
    }
    // New Page with the parent shown (it lands where the window's rule puts
    // it), named through the rename question, its text typed.
    void NewPage(pmDocument* parent, const wxString& title, const std::string& text) override
    {
        ASSERT_TRUE(m_manager.ShowDocument(parent, true, nullptr));
        qsLetWindowsSettle(1);
        m_command(heID_NEW_HTML_PAGE);
        heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(m_shown());
        ASSERT_TRUE(page && page != parent);
        Rename(page, title);
        Type(page, text);
    }

    // The Page page's header and footer of the multipage formats.
    void SetHeaderAndFooter(const wxString& header, const wxString& footer) override
    {
        m_settings(wxT("Page"), [&](wxWindow* page) {
            qsType(page, 2504, header);
            qsType(page, 2505, footer);
        });
        EXPECT_EQ(project->m_pageHeader, header);
        EXPECT_EQ(project->m_pageFooter, footer);
    }
    void SetOptions(const wxString& options) override
    {
        m_settings(wxT("Macros"), [&](wxWindow* page) { qsType(page, 2307, options); });
        EXPECT_EQ(project->m_customPreprocessorOptions, options);
    }
    void SetMacroBody(const wxString& name, const wxString& body) override
    {
        m_settings(wxT("Macros"), [&](wxWindow* page) {
            SelectListRow(page, 2302, name);
            qsType(page, 2301, body);
        });
        const heMacroDef* def = project->GetMacroDb().FindMacro(name);
        EXPECT_TRUE(def && def->GetBody() == body) << name;
    }
    void RenameKeyword(const wxString& keyword, const wxString& renamed) override
    {
        m_settings(wxT("Index"), [&](wxWindow* page) {
            SelectListRow(page, 2500, keyword);
            m_prompter.AnswerText(renamed);
            qsClick(page, 2504);
        });
    }

    // Through the tree's rename, which asks for the title of the page shown.
    void Rename(heTextEditorDocument* page, const wxString& title) override
    {
        ASSERT_TRUE(m_manager.ShowDocument(page, true, nullptr));
        qsLetWindowsSettle(1);
        m_prompter.AnswerText(title);
        ASSERT_TRUE(m_manager.RenameDocument(page));
        EXPECT_EQ(page->GetName(), title);
    }
    heProjectManager& Manager() override { return m_manager; }
    pmDocumentTemplate* PageTemplate() override { return m_pages; }

private:
    heProjectManager& m_manager;
    pmDocumentTemplate* m_pages;
    qsScriptedPrompter& m_prompter;
    SettingsDriver m_settings;
    std::function<void(int)> m_command;
    std::function<pmDocument*()> m_shown;
};

class IncrementalWindow : public AppWindowFixture
{
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        cache.reset(new EnvSetting("XDG_CACHE_HOME", Utf8(cacheHome.Path())));
        // Why each output was remade or kept, as WXTRACE=generate tells it.
        wxLog::AddTraceMask(heTraceGenerate);
        folder = fs::path(Utf8(dir.Path())) / kFolder;
        pmDocumentTemplate* pages = manager()->FindTemplateByType(wxT("text-editor-document"));
        ASSERT_TRUE(pages);
        heProject* built = BuildProject(*manager(), pages, folder);
        ASSERT_TRUE(built);
        ASSERT_TRUE(built->Close());
        qsLetWindowsSettle(1);
        // As a writer who starts the program in the project folder: the
        // options name an include folder relative to it.
        working = wxGetCwd();
        ASSERT_TRUE(wxSetWorkingDirectory(U8(folder.string())));
        editor.reset(new WindowEditor(*manager(), pages, *prompter,
                                      [this](const wxString& page, const std::function<void(wxWindow*)>& drive) {
                                          Settings(page, drive);
                                      },
                                      [this](int id) { Command(id); }, [this] { return Shown(); }));
        editor->folder = folder;
    }

    // The viewer is not wanted after each generation.
    void Configure(heSettings& settings) override { settings.m_viewAfterGenerating = false; }

    void TearDown() override
    {
        wxLog::RemoveTraceMask(heTraceGenerate);
        editor.reset();
        if (!working.empty())
            wxSetWorkingDirectory(working);
        AppWindowFixture::TearDown();
        cache.reset();
    }

    void Open()
    {
        project = pmCheckedCast<heProject>(manager()->Open(U8((folder / kProjectFile).string()), true));
        ASSERT_TRUE(project);
        qsLetWindowsSettle(3);
    }

    // Generate wxHTML Help as the Tools menu sends it: the status bar says
    // whether it was done, the result list and the log what it found, told
    // as the command line tells it, the trace why each output was remade.
    Outcome Generate()
    {
        const size_t logged = log->messages.size();
        const size_t errors = log->errors.size();
        Command(heID_GENERATE_WXHTML);
        qsLetWindowsSettle(3);
        Outcome outcome;
        const wxString line = frame->GetStatusBar() ? frame->GetStatusBar()->GetStatusText() : wxString();
        outcome.status = line.StartsWith(wxT("Generated the wxHTML help book ")) ? 0 : 1;
        for (size_t i = logged; i < log->messages.size(); ++i)
            if (log->levels[i] == wxLOG_Trace)
                TakeReason(Utf8(log->messages[i]), outcome);
            else if (log->levels[i] <= wxLOG_Warning)
                outcome.said += std::string(log->levels[i] == wxLOG_Warning ? "quillstack: warning: " : "quillstack: ") +
                                Utf8(log->messages[i]) + "\n";
        // Told here, and judged against the run from scratch.
        log->errors.resize(errors);
        heReportDialog* results = frame->GetReportDialog();
        if (results && results->IsShown())
            for (heReportItem item : results->GetItems())
            {
                // The list names the page a failure belongs to, so a double
                // click can open it; the command line names the output.
                if (item.level == heReportLevel::Error && item.text.StartsWith(wxT("could not make ")))
                    item.page.clear();
                outcome.said += std::string(item.level == heReportLevel::Warning ? "quillstack: warning: "
                                                                                   : "quillstack: ") +
                                Utf8(heFormatReportItem(item)) + "\n";
            }
        if (outcome.status != 0)
            outcome.said += kGenerationFailed;
        outcome.outputs = qsCollectGeneratedOutputs(folder);
        return outcome;
    }

    // Tools > Settings at the page of that title, driven, and OK.
    void Settings(const wxString& title, const std::function<void(wxWindow*)>& drive)
    {
        wxTEST_DIALOG(core->GetSettings()->ShowSettingsDialog(title, frame),
                      qsExpectDriven<heSettingsDialog>([&](heSettingsDialog* dialog) {
                          wxBookCtrlBase* book = dialog->GetBookCtrl();
                          const int index = heFindNotebookPage(book, title);
                          EXPECT_GE(index, 0) << title;
                          if (index >= 0)
                              drive(book->GetPage(size_t(index)));
                          wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                          dialog->OnOK(ok);
                          dialog->Validate();
                          dialog->TransferDataFromWindow();
                          return wxID_OK;
                      }));
        qsLetWindowsSettle(1);
    }

    // File > Save Project.
    void Save()
    {
        Command(wxID_SAVE);
        qsLetWindowsSettle(1);
        EXPECT_FALSE(project->IsModified());
    }

    // The first generation, which leaves the outputs the edits find: the
    // window's own, or an earlier run's of the program before the window
    // opens the project.
    void GenerateFirst(bool earlierSession)
    {
        if (earlierSession)
        {
            qsTempDir programHome;
            const ProgramRun first = RunProgram({"-w", (folder / kProjectFile).string()}, U8(folder.string()),
                                                programHome.Path(), false, true);
            ASSERT_EQ(first.status, 0) << first.All();
            ASSERT_NO_FATAL_FAILURE(Open());
        }
        else
        {
            ASSERT_NO_FATAL_FAILURE(Open());
            const Outcome first = Generate();
            ASSERT_EQ(first.status, 0) << first.said;
        }
        editor->olderBook = qsFileBytes(folder / kBook);
        editor->olderBookTime = ModifiedTime(folder / kBook);
        LetTheClockMoveOn();
    }

    void Edit(const std::function<void(Editor&)>& edit, Row::Kind kind)
    {
        ++editor->step;
        editor->project = kind == Row::FileEdit ? nullptr : project;
        edit(*editor);
        editor->project = nullptr;
        if (kind == Row::ProjectEdit)
            Save();
    }

    fs::path folder;
    heProject* project = nullptr;
    wxString working;
    qsTempDir cacheHome, scratch;
    std::unique_ptr<EnvSetting> cache;
    std::unique_ptr<WindowEditor> editor;
};

class IncrementalWindowRow : public IncrementalWindow, public ::testing::WithParamInterface<Row>
{
};
} // namespace

TEST_P(IncrementalWindowRow, GivesWhatARunFromScratchGives)
{
    const Row& row = GetParam();
    EnvSetting epoch("SOURCE_DATE_EPOCH", kEpoch);
    std::unique_ptr<EnvSetting> zone(row.zone ? new EnvSetting("TZ", row.zone) : nullptr);
    ASSERT_NO_FATAL_FAILURE(GenerateFirst(row.earlierSession));
    if (row.prepare)
    {
        ASSERT_NO_FATAL_FAILURE(Edit(row.prepare, Row::ProjectEdit));
        LetTheClockMoveOn();
        const Outcome prepared = Generate();
        ASSERT_EQ(prepared.status, 0) << prepared.said;
        LetTheClockMoveOn();
    }
    ASSERT_NO_FATAL_FAILURE(Edit(row.edit, row.kind));
    std::unique_ptr<EnvSetting> later(row.epochAfter ? new EnvSetting("SOURCE_DATE_EPOCH", row.epochAfter) : nullptr);
    const Outcome run = Generate();
    // The copy holds the project as the window held it.
    if (row.kind == Row::UnsavedEdit)
        Save();
    const Outcome fresh = FromScratch(folder, fs::path(Utf8(scratch.Path())), row.epochAfter ? row.epochAfter : kEpoch);
    ExpectRemade(row, run, folder);
    Judge(row, Differences(run, fresh), kWindowRowsKnownToFail, "kWindowRowsKnownToFail");
}

INSTANTIATE_TEST_SUITE_P(Table, IncrementalWindowRow, ::testing::ValuesIn(RowsFor(true)), RowName);

TEST_F(IncrementalWindow, ASeededSequenceOfEditsGivesWhatRunsFromScratchGive)
{
    const unsigned seed = SequenceSeed(60602);
    std::mt19937 random(seed);
    std::set<std::string> left = kWindowRowsKnownToFail;
    left.insert(kWindowRowsKeptOutOfSequences.begin(), kWindowRowsKeptOutOfSequences.end());
    const std::vector<Row> rows = SequenceRows(true, left);
    ASSERT_FALSE(rows.empty());
    std::string epoch = kEpoch;
    std::unique_ptr<EnvSetting> epochSetting(new EnvSetting("SOURCE_DATE_EPOCH", epoch));
    ASSERT_NO_FATAL_FAILURE(GenerateFirst(false));
    editor->random = &random;
    std::string steps;
    for (int step = 1; step <= 10; ++step)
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
        const Outcome run = Generate();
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
