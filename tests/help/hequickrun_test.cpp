// The record that lets a batch run end at once holds only while every file
// the recorded run read or made is as that run left it; any change, a torn
// record or an input changed while the run read it, and it does not.

#include "help/hegenstate.h"
#include "help/heids.h"
#include "help/heproject.h"
#include "help/hepagerun.h"
#include "help/hequickpages.h"
#include "help/hequickrun.h"
#include "help/hereport.h"
#include "help/texteditor.h"
#include "helpfixture.h"

#include "support/envguard.h"

#include <wx/filename.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace
{
// Gives the start time that the tests hand to heRecordQuickRun and heQuickRun. The coarse clock
// moves only with the kernel's tick, so it can lag the fine one. With a fine reading of 10.0035 s
// and ticks at 10.000 and 10.004, the loop passes over 10.000 and returns 10.004, later than
// anything written before the call.
timespec CoarseNow()
{
    // The coarse clock once it is past the fine one's time now: every file
    // written before, however finely stamped, is older.
    timespec fine{}, now{};
    clock_gettime(CLOCK_REALTIME, &fine);
    do
    {
        // A millisecond's sleep keeps the loop from spinning while it waits for the next tick.
        usleep(1000);
        clock_gettime(CLOCK_REALTIME_COARSE, &now);
    } while (now.tv_sec < fine.tv_sec || (now.tv_sec == fine.tv_sec && now.tv_nsec <= fine.tv_nsec));
    return now;
}

// Reads the whole file and writes it back longer. The assertion returns only from this helper, so
// after a failed write the calling test is marked failed but goes on.
void Append(const wxString& path, const std::string& text)
{
    ASSERT_TRUE(qsWriteBytes(path, qsReadBytes(path) + text));
}

// A record answers only to the key it was made under; the tests also ask with kKey + 1 to see that
// refused.
const size_t kKey = 4711;
// Not plain ASCII on purpose: the record has to give back these UTF-8 bytes exactly as it got
// them.
const char kSaid[] = "quillstack: warning: „Grüße“ 你好\n";
} // namespace

// Sets up a saved project with one page, two named pictures and a settings file, and makes its
// book once. Tests then run the book again, record that run, change something and ask whether the
// record still holds. No record is made in SetUp, so each test starts without one.
class QuickRun : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        // XDG_CACHE_HOME points to a temporary folder before the project is made, so that code
        // finding its cache through the variable does not meet the user's own.
        cacheValue = cache.Path();
        cacheGuard.reset(new qsEnvGuard(wxT("XDG_CACHE_HOME"), &cacheValue));
        project = NewProject(wxString::FromUTF8("Hilfe Über/projekt.qsx"));
        ASSERT_NE(project, nullptr);
        folder = wxPathOnly(project->GetFilename());
        ASSERT_TRUE(qsWriteBytes(folder + wxT("/bild.png"), "PNG one"));
        // The page names two pictures, of which only bild.png exists. The missing fehlt.png gives
        // the run something to report, and its later appearance is a change that must be noticed
        // too.
        page = AddPage(project->GetHelpRootNode(), wxString::FromUTF8("Kapitel „Eins“"),
                       wxString::FromUTF8("<P>你好</P>\n<IMG SRC=\"bild.png\">\n<IMG SRC=\"fehlt.png\">\n"));
        ASSERT_NE(page, nullptr);
        // Saved before any run, because a project with unsaved changes is refused a record.
        ASSERT_TRUE(project->Save());
        // This file is no part of the project. It counts as an input only because the tests pass
        // it to heRecordQuickRun in the list of further files.
        settings = dir.File(wxT("einstellungen.conf"));
        ASSERT_TRUE(qsWriteBytes(settings, "[General]\n"));
        // The first book also makes the keyword index: an input of the runs after it.
        ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString));
    }

    // A run of the book as a batch run does it, recorded.
    bool RunAndRecord()
    {
        // Taken before the book is made: an input stamped later than this may have changed while
        // the run was reading it, and then nothing may be recorded.
        const timespec started = CoarseNow();
        // When making the book fails, the && stops there and no record is written for that run.
        return project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString) &&
               heRecordQuickRun(*project, kKey, {settings}, kSaid, started);
    }

    // Members are destroyed in reverse order, so the guard goes first, while the string it was
    // given and the cache folder still exist. Keep these three in this order.
    qsTempDir cache;
    wxString cacheValue;
    std::unique_ptr<qsEnvGuard> cacheGuard;
    heProject* project = nullptr;
    heTextEditorDocument* page = nullptr;
    wxString folder, settings;
};

// Each case starts from a fresh run and record, proves that the record holds, makes one change and
// expects a refusal. The changes are not undone, so later cases work on the files as earlier ones
// left them; the run in between takes those into its new record.
TEST_F(QuickRun, HoldsOnlyWhileEveryFileTheRunReadOrMadeIsAsItLeftIt)
{
    const struct
    {
        const char* what;
        // The lambdas capture by reference and run only inside the loop, after the case's record
        // is made. An ASSERT in one of them leaves just that lambda.
        std::function<void()> change;
    } cases[] = {
        {"a page's source", [&] { Append(page->GetFullPath(), "<P>mehr</P>\n"); }},
        {"a page's output edited by hand", [&] { Append(page->GetOutputHtmlFilename(), "<!-- von Hand -->"); }},
        {"the macro header", [&] { Append(project->GetMacroHeaderFilename(), "#define NEU 1\n"); }},
        {"a picture the page shows", [&] { ASSERT_TRUE(qsWriteBytes(folder + wxT("/bild.png"), "PNG two")); }},
        {"a picture the page names appears",
         [&] { ASSERT_TRUE(qsWriteBytes(folder + wxT("/fehlt.png"), "PNG later")); }},
        {"the keyword index", [&] { Append(project->GetKeywordIndexFilename(), "<!-- von Hand -->\n"); }},
        {"the contents file", [&] { Append(folder + wxT("/projekt.hhc"), "<!-- von Hand -->\n"); }},
        {"the book deleted", [&] { wxRemoveFile(folder + wxT("/projekt.htb")); }},
        {"the program's settings", [&] { Append(settings, "Jobs=2\n"); }},
        {"the project file rewritten with its time put back",
         [&] {
             const wxString file = project->GetFilename();
             // The times are read before the rewrite, to be put back after it.
             struct stat was {};
             ASSERT_EQ(stat(file.fn_str(), &was), 0);
             // One blank more: the size grows by a byte while the modification time will look
             // untouched, so comparing times alone would miss this change.
             ASSERT_TRUE(qsWriteBytes(file, qsReadBytes(file) + " "));
             const timespec times[2] = {was.st_atim, was.st_mtim};
             // Sets access and modification time only. The inode's change time cannot be set this
             // way and still moves on.
             ASSERT_EQ(utimensat(AT_FDCWD, file.fn_str(), times, 0), 0);
         }},
        {"the project file rewritten, its size and time as they were",
         [&] {
             const wxString file = project->GetFilename();
             struct stat was {};
             ASSERT_EQ(stat(file.fn_str(), &was), 0);
             std::string bytes = qsReadBytes(file);
             // Swapping one character for another keeps the length. With the times restored as
             // well, neither size nor modification time shows that the contents differ.
             const size_t at = bytes.rfind('>');
             ASSERT_NE(at, std::string::npos);
             bytes[at] = '<';
             ASSERT_TRUE(qsWriteBytes(file, bytes));
             const timespec times[2] = {was.st_atim, was.st_mtim};
             ASSERT_EQ(utimensat(AT_FDCWD, file.fn_str(), times, 0), 0);
         }},
        {"the record cut short",
         [&] {
             const wxString record = heQuickRunPath(project->GetFilename());
             // Leaves the first half of the record: 301 bytes would become 150, by whole-number
             // division. A reader must notice the missing rest rather than use what is there.
             ASSERT_EQ(truncate(record.fn_str(), off_t(wxFileName::GetSize(record).GetValue() / 2)), 0);
         }},
        {"the record written over",
         [&] { ASSERT_TRUE(qsWriteBytes(heQuickRunPath(project->GetFilename()), std::string(512, 'x'))); }},
        {"the record forgotten", [&] { heForgetQuickRun(project->GetFilename()); }},
    };
    for (const auto& c : cases)
    {
        // Recorded anew for each case, since the case before has left a record that no longer
        // holds.
        ASSERT_TRUE(RunAndRecord()) << c.what;
        std::string said;
        ASSERT_TRUE(heQuickRunHolds(project->GetFilename(), kKey, said)) << c.what;
        EXPECT_EQ(said, kSaid) << c.what;
        // Asked before the change, while everything else still matches, so that only the key can
        // be the cause of the refusal.
        EXPECT_FALSE(heQuickRunHolds(project->GetFilename(), kKey + 1, said)) << c.what << ": another run's key";
        c.change();
        EXPECT_FALSE(heQuickRunHolds(project->GetFilename(), kKey, said)) << c.what;
    }
}

TEST_F(QuickRun, AnInputChangedWhileTheRunReadItIsNeverRecorded)
{
    // The start is taken first, then the book is made, then the picture is rewritten. The
    // picture's stamp is therefore not older than the start, just as if it had changed during the
    // run.
    const timespec started = CoarseNow();
    ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString));
    // Changed after the run began: the run may have read it before or after.
    ASSERT_TRUE(qsWriteBytes(folder + wxT("/bild.png"), "PNG while"));
    EXPECT_FALSE(heRecordQuickRun(*project, kKey, {settings}, kSaid, started));
    std::string said;
    // The refused recording must not leave anything behind that a later batch run would accept.
    EXPECT_FALSE(heQuickRunHolds(project->GetFilename(), kKey, said));
}

TEST_F(QuickRun, AProjectWithUnsavedChangesIsNeverRecorded)
{
    const timespec started = CoarseNow();
    ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString));
    // Set only after the book is made, so no file has changed since the run. The flag alone must
    // prevent the record, as the project in memory may no longer be what the project file says.
    project->SetModified(true);
    EXPECT_FALSE(heRecordQuickRun(*project, kKey, {settings}, kSaid, started));
}

// Covers heQuickRun, which remakes changed pages alone when it can and otherwise returns false,
// leaving the work to a full run. First one page is remade with success, then each refusal is
// tried, and last comes a session that has lost its page reports.
TEST_F(QuickRun, RemakesAFewChangedPagesAsTheFullRunWouldAndNothingItCannotVouchFor)
{
    // This page names no picture, so no message concerns it, unlike the fixture's page with its
    // missing fehlt.png. That difference decides which of the two may be remade alone.
    heTextEditorDocument* plain =
        AddPage(project->GetHelpRootNode(), wxString::FromUTF8("Übersicht"), wxString::FromUTF8("<P>„Grüße“</P>\n"));
    ASSERT_NE(plain, nullptr);
    ASSERT_TRUE(project->Save());
    // What the run's log says of an item, and what the record keeps of it.
    const heSayItem say = [](const heReportItem& item) {
        return std::string((wxT("quillstack: ") + heFormatReportItem(item) + wxT("\n")).utf8_str());
    };
    // A full run as a batch makes it: book, saved state, then the record with the text said. Its
    // assertions leave only the lambda, not the test.
    const auto runAndRecord = [&] {
        const timespec started = CoarseNow();
        ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString));
        // The quick run amends this saved state, so it has to be there; one of the refused cases
        // removes it to show that.
        ASSERT_TRUE(heSaveGenerationState(*project));
        // Gathered in a fixed order: the pages' own messages first, then those on the files, the
        // book and the check. The test compares this text as a whole, so the order matters.
        std::string said;
        // A page found current without what its making said says nothing.
        for (heTextEditorDocument* each : {page, plain})
            if (const std::vector<heReportItem>* report = each->GetOutputReport())
                for (const heReportItem& item : *report)
                    said += say(item);
        const heTailMemory& tail = project->GetTailMemories().at(heFORMAT_WXHTML);
        for (const std::vector<heReportItem>* items : {&tail.filesSaid, &tail.bookSaid, &tail.checkSaid})
            for (const heReportItem& item : *items)
                said += say(item);
        // The same say function goes to the recording and later to heQuickRun, so that lines
        // formed anew match those kept.
        ASSERT_TRUE(heRecordQuickRun(*project, kKey, {settings}, said, started, say));
    };
    runAndRecord();
    std::string before;
    ASSERT_TRUE(heQuickRunHolds(project->GetFilename(), kKey, before));
    // Makes sure there is a message at all; without it, the comparison after the quick run could
    // pass on two empty texts.
    ASSERT_NE(before.find("fehlt.png"), std::string::npos) << before;

    // The page no message names: remade alone, its output, the book and
    // the record as a full run leaves them.
    Append(plain->GetFullPath(), "<P>再见</P>\n");
    std::string said;
    // CoarseNow is called after the page was changed, so the new source is older than the start of
    // this quick run and counts as settled input.
    ASSERT_TRUE(heQuickRun(project->GetFilename(), kKey, say, CoarseNow(), said));
    EXPECT_EQ(said, before);
    const std::string output = qsReadBytes(plain->GetOutputHtmlFilename());
    // Both spellings are accepted. The characters U+518D and U+89C1 are 20877 and 35265 in
    // decimal, which gives the numeric references searched for here.
    EXPECT_TRUE(output.find("&#20877;&#35265;") != std::string::npos || output.find("再见") != std::string::npos)
        << output;
    std::string again;
    // The quick run must have renewed the record as well: the page's source and output differ from
    // what the full run recorded, yet the record holds again.
    ASSERT_TRUE(heQuickRunHolds(project->GetFilename(), kKey, again));
    EXPECT_EQ(again, before);

    // Every case here changes a page and expects heQuickRun to decline. Most add a second
    // obstacle, so that the changed page is not what stands in the way.
    const struct
    {
        const char* what;
        std::function<void()> change;
    } refused[] = {
        {"the page the reference check names", [&] { Append(page->GetFullPath(), "<P>mehr</P>\n"); }},
        {"a page and the macro header",
         [&] {
             // The header is no page, so remaking the one changed page would not cover this
             // change.
             Append(plain->GetFullPath(), "<P>mehr</P>\n");
             Append(project->GetMacroHeaderFilename(), "#define NEU 2\n");
         }},
        {"a page and its output",
         [&] {
             Append(plain->GetFullPath(), "<P>mehr</P>\n");
             // The output no longer matches what the last run wrote, besides the source being
             // newer.
             Append(plain->GetOutputHtmlFilename(), "<!-- von Hand -->");
         }},
        {"a page whose links changed", [&] { Append(plain->GetFullPath(), "<A HREF=\"weg.htm\">weg</A>\n"); }},
        {"a page, without a state to amend",
         [&] {
             Append(plain->GetFullPath(), "<P>mehr</P>\n");
             wxRemoveFile(heGenerationStatePath(project->GetFilename()));
         }},
        {"a page, how the pages are made written over",
         [&] {
             // The page change alone could be handled; the file that says how pages are made now
             // holds 4096 bytes of filler instead.
             Append(plain->GetFullPath(), "<P>mehr</P>\n");
             ASSERT_TRUE(qsWriteBytes(heQuickPagesPath(project->GetFilename()), std::string(4096, 'x')));
         }},
        {"a page, how the pages are made in the layout before",
         [&] {
             Append(plain->GetFullPath(), "<P>mehr</P>\n");
             const wxString pages = heQuickPagesPath(project->GetFilename());
             std::string bytes = qsReadBytes(pages);
             // The version word follows the magic and its terminator.
             const size_t at = std::string("QSQUICKPAGES").size() + 1;
             ASSERT_GT(bytes.size(), at + 8);
             // The length 8 is given explicitly, because a string built from the literal alone
             // would end at the first zero byte. The word written is 1 in little-endian order.
             bytes.replace(at, 8, std::string("\x01\0\0\0\0\0\0\0", 8));
             ASSERT_TRUE(qsWriteBytes(pages, bytes));
         }},
        {"a page, a byte of how the pages are made changed",
         [&] {
             Append(plain->GetFullPath(), "<P>mehr</P>\n");
             const wxString pages = heQuickPagesPath(project->GetFilename());
             std::string bytes = qsReadBytes(pages);
             // Within the parts, which lie between the lead and the tail.
             const size_t at = bytes.find(std::string(plain->GetFilename().utf8_str()));
             ASSERT_NE(at, std::string::npos);
             // Flips the lowest bit of the first byte of the page's file name. The length stays
             // the same, so only a check of the contents can find it.
             bytes[at] ^= 1;
             ASSERT_TRUE(qsWriteBytes(pages, bytes));
         }},
        {"a page, how the pages are made cut short",
         [&] {
             Append(plain->GetFullPath(), "<P>mehr</P>\n");
             const wxString pages = heQuickPagesPath(project->GetFilename());
             // Removes the last nine bytes, so the beginning still reads as before and the damage
             // is at the end alone.
             ASSERT_EQ(truncate(pages.fn_str(), off_t(wxFileName::GetSize(pages).GetValue() - 9)), 0);
         }},
    };
    for (const auto& c : refused)
    {
        // The full run the refusal leads to.
        runAndRecord();
        c.change();
        EXPECT_FALSE(heQuickRun(project->GetFilename(), kKey, say, CoarseNow(), said)) << c.what;
    }

    // A session that knows nothing of how the outputs were made (the
    // program updated, its kept state gone) finds them current and says
    // nothing of those pages: its record still lets a page be remade alone,
    // and the quick run says what that session said with the page's part anew.
    // The page as it was, no longer named by the reference check.
    ASSERT_TRUE(qsWriteBytes(plain->GetFullPath(), "<P>„Grüße“</P>\n"));
    // Brings the output up to date with the restored source, so that the run after
    // ForgetPageOutputs has nothing to remake.
    runAndRecord();
    project->ForgetPageOutputs();
    runAndRecord();
    // A null report shows that this run found the output current and did not make the page again;
    // otherwise the case would prove nothing new.
    ASSERT_EQ(plain->GetOutputReport(), nullptr);
    std::string fresh;
    ASSERT_TRUE(heQuickRunHolds(project->GetFilename(), kKey, fresh));
    Append(plain->GetFullPath(), "<P>„Nach dem Update“ 更新后</P>\n");
    ASSERT_TRUE(heQuickRun(project->GetFilename(), kKey, say, CoarseNow(), said));
    EXPECT_EQ(said, fresh);
    // Looks for the plain ASCII part only, as the other characters may stand in the output as
    // numeric references.
    EXPECT_NE(qsReadBytes(plain->GetOutputHtmlFilename()).find("Nach dem Update"), std::string::npos);
}

TEST_F(QuickRun, InAProjectOfManyPagesAChangeToAnyOneOfItsFilesIsSeen)
{
    // Enough files that they are looked at on several threads: the change
    // must be seen whichever share holds it.
    std::vector<heTextEditorDocument*> pages{page};
    // Adds 199 pages to the fixture's one, which makes 200 with indexes 0 to 199.
    for (int i = 1; i < 200; ++i)
    {
        pages.push_back(AddPage(project->GetHelpRootNode(),
                                wxString::Format(wxString::FromUTF8("Seite %d – 第%d页"), i, i),
                                wxString::Format(wxString::FromUTF8("<P>„Absatz“ %d</P>\n"), i)));
        ASSERT_NE(pages.back(), nullptr);
    }
    ASSERT_TRUE(project->Save());
    // The first, one from the middle and the last page, each with source and output: six rounds
    // that touch both ends and the inside of the list.
    for (const size_t at : {size_t(0), size_t(101), size_t(199)})
        for (const bool output : {false, true})
        {
            const wxString file = output ? pages[at]->GetOutputHtmlFilename() : pages[at]->GetFullPath();
            SCOPED_TRACE(std::string(output ? "the output" : "the source") + " of page " + std::to_string(at));
            // A new record each round, as the previous round's change has made the old one
            // useless.
            ASSERT_TRUE(RunAndRecord());
            std::string said;
            ASSERT_TRUE(heQuickRunHolds(project->GetFilename(), kKey, said));
            Append(file, "<!-- „geändert“ 改 -->\n");
            EXPECT_FALSE(heQuickRunHolds(project->GetFilename(), kKey, said));
        }
}

// What a run hands its record as it makes the pages is what preparing them
// again afterwards would give, on one worker and on several, also for a page
// made again after the walk; and a run that does not finish leaves nothing.
TEST_F(QuickRun, HowThePagesAreMadeIsRecordedAsTheRunMakesThemAsAPassAfterwardWouldRecordIt)
{
    std::vector<heTextEditorDocument*> pages{page};
    // Together with the fixture's page these are 40 pages, enough to be shared among eight
    // workers.
    for (int i = 1; i < 40; ++i)
    {
        pages.push_back(AddPage(project->GetHelpRootNode(),
                                wxString::Format(wxString::FromUTF8("Seite %d „Grüße“ 第%d页"), i, i),
                                wxString::Format(wxString::FromUTF8("<P>你好 %d</P>\n<A HREF=\"_HELP_NEXT_FILE\">"
                                                                    "weiter</A>\n#ifdef NIE\n"),
                                                 i)));
        ASSERT_NE(pages.back(), nullptr);
    }
    ASSERT_TRUE(project->Save());
    const wxString record = heQuickPagesPath(project->GetFilename());
    const wxString again = dir.File(wxString::FromUTF8("noch einmal „vorbereitet“.pages"));
    // Only page 7 is named here, so exactly one entry may come back with its told flag set.
    const std::set<wxString> told{pages[7]->GetFullPath()};
    // The number of jobs is a setting outside the fixture, so it is kept here and put back after
    // the rounds.
    const unsigned jobsBefore = heGenerationJobs();
    // Lists the names in the folder of the record, so that a leftover under any name is noticed
    // and not just one at the final path.
    const auto cacheFiles = [&] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(std::string(wxPathOnly(record).fn_str())))
            names.insert(entry.path().filename().string());
        return names;
    };
    for (const unsigned jobs : {1u, 8u})
        for (const bool remadeAfter : {false, true})
        {
            SCOPED_TRACE(std::to_string(jobs) + (remadeAfter ? " workers, a page made again" : " workers"));
            heSetGenerationJobs(jobs);
            unlink(record.fn_str());
            // Has to come before UpdateHTML: the project needs its writer while the pages are
            // being made, to hand them over.
            heStartQuickRunRecord(*project);
            ASSERT_TRUE(project->UpdateHTML(true));
            ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString));
            if (remadeAfter)
            {
                // By a walk that does not hand it over.
                const std::shared_ptr<heQuickPagesWriter> kept = project->GetQuickPagesRecord();
                project->SetQuickPagesRecord(nullptr);
                pages[3]->SetName(wxString::FromUTF8("Seite „Drei“ 第三页"), true);
                ASSERT_TRUE(project->Save());
                ASSERT_TRUE(project->UpdateHTML(false));
                // Given back with what it collected in the first walk, so the writing that follows
                // has to cope with a page changed since.
                project->SetQuickPagesRecord(kept);
            }
            size_t id = 0, againId = 0;
            // Uses up the writer the project holds. The second call, to the other path, finds none
            // and must prepare the pages itself, which gives the result to compare with.
            ASSERT_TRUE(heWriteQuickPages(*project, record, told, id));
            EXPECT_EQ(project->GetQuickPagesRecord(), nullptr) << "taken over by the file";
            ASSERT_TRUE(heWriteQuickPages(*project, again, told, againId));

            heQuickPages made, prepared;
            ASSERT_TRUE(made.Open(record, id));
            ASSERT_TRUE(prepared.Open(again, againId));
            // A file is opened only under the id returned when it was written; one more than the
            // id is refused.
            EXPECT_FALSE(heQuickPages().Open(record, againId + 1));
            EXPECT_EQ(made.GetBookPath(), prepared.GetBookPath());
            ASSERT_EQ(made.Count(), pages.size());
            ASSERT_EQ(prepared.Count(), made.Count());
            size_t toldCount = 0;
            // Entries are compared index by index, so the order must agree too, however the
            // workers finished.
            for (size_t i = 0; i < made.Count(); ++i)
            {
                heQuickPage a, b;
                ASSERT_TRUE(made.Read(i, a)) << i;
                ASSERT_TRUE(prepared.Read(i, b)) << i;
                SCOPED_TRACE(std::string(a.filename.utf8_str()));
                EXPECT_EQ(a.job.source, b.job.source);
                EXPECT_EQ(a.job.output, b.job.output);
                EXPECT_EQ(a.job.engineName, b.job.engineName);
                EXPECT_EQ(a.job.title, b.job.title);
                EXPECT_EQ(a.job.sourceEncoding, b.job.sourceEncoding);
                EXPECT_EQ(a.job.frame, b.job.frame);
                EXPECT_EQ(a.job.defines, b.job.defines);
                // Without this, two empty lists of defines would count as equal and hide that none
                // were recorded.
                EXPECT_FALSE(a.job.defines.empty());
                EXPECT_EQ(a.job.projectKey, b.job.projectKey);
                EXPECT_EQ(a.job.inputsKey, b.job.inputsKey);
                EXPECT_EQ(a.inputsKnown, b.inputsKnown);
                EXPECT_EQ(a.inputsKey, b.inputsKey);
                EXPECT_EQ(a.filename, b.filename);
                EXPECT_EQ(a.outputName, b.outputName);
                EXPECT_EQ(a.bookName, b.bookName);
                EXPECT_EQ(a.packedLinks, b.packedLinks);
                EXPECT_EQ(a.told, b.told);
                toldCount += a.told;
            }
            EXPECT_EQ(toldCount, 1u);
            // Removed so that the next round cannot read this round's file by mistake.
            wxRemoveFile(again);
        }
    heSetGenerationJobs(jobsBefore);

    // A run that ends before its record is finished leaves no file of it.
    unlink(record.fn_str());
    // Taken after the old record is gone, so the comparisons show just what the unfinished run
    // adds.
    const std::set<std::string> before = cacheFiles();
    heStartQuickRunRecord(*project);
    ASSERT_TRUE(project->UpdateHTML(true));
    // Even while the writer is still in use, no new name may appear in the folder.
    EXPECT_EQ(cacheFiles(), before);
    // Dropping the writer without heWriteQuickPages stands for a run that stops early.
    project->SetQuickPagesRecord(nullptr);
    EXPECT_EQ(cacheFiles(), before);
    EXPECT_FALSE(wxFileName::FileExists(record));
}
