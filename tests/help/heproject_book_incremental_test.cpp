// A book made again after a change copies what did not change from the
// previous book and still equals, byte for byte, one made from scratch; a
// previous book that cannot be trusted is not used; with nothing changed the
// book is left as it is.

#include "generate/hebook.h"
#include "generate/hegenerate.h"
#include "generate/hegenrun.h"
#include "generate/hehash.h"
#include "generate/hekept.h"
#include "generate/hepagenames.h"
#include "generate/hepagewalk.h"
#include "generate/heworkers.h"
#include "help/heindexfile.h"
#include "generate/hepagerun.h"
#include "help/heprogress.h"
#include "help/heproject.h"
#include "generate/hezipbook.h"
#include "help/texteditor.h"
#include "helpfixture.h"

#include "support/envguard.h"
#include "support/logcapture.h"
#include "support/zipentries.h"

#include <wx/dir.h>
#include <wx/filename.h>


#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
struct Stamp
{
    ino_t inode = 0;
    timespec modified{};
    bool operator==(const Stamp& other) const
    {
        return inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

Stamp StampOf(const wxString& path)
{
    Stamp stamp;
    struct stat st;
    if (lstat(path.fn_str(), &st) == 0)
    {
        stamp.inode = st.st_ino;
        stamp.modified = st.st_mtim;
    }
    return stamp;
}
} // namespace

class IncrementalBook : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        folder = dir.File(wxT("Projekt „Bücher“ äö"));
        ASSERT_TRUE(wxMkdir(folder));
        ASSERT_TRUE(wxMkdir(folder + wxT("/bilder")));
        project = NewProject(wxT("Projekt „Bücher“ äö/Handbuch 手册.qsx"));
        ASSERT_NE(project, nullptr);
        project->SetTitle(wxT("Handbuch 手册"));
        ASSERT_TRUE(qsWriteBytes(folder + wxT("/bilder/logo.png"), std::string(700, 'L')));
        ASSERT_TRUE(qsWriteBytes(folder + wxT("/stil.css"), "body { background: url(bilder/logo.png) }\n"));
        pmDocument* root = project->GetHelpRootNode();
        ASSERT_NE(root, nullptr);
        for (int i = 0; i < 40; ++i)
        {
            wxString body = wxString::Format(wxT("<P>Seite %d: „Grüße“ 你好</P>\n"), i);
            if (i % 9 == 2)
                body += wxT("<LINK rel=\"stylesheet\" href=\"stil.css\"><IMG src=\"bilder/logo.png\">\n");
            // A few long pages, so that entries are deflated, not stored.
            if (i % 10 == 0)
                for (int line = 0; line < 200; ++line)
                    body += wxString::Format(wxT("<P>Zeile %d über „Bücher“ und 书</P>\n"), line * i);
            heTextEditorDocument* page = AddPage(root, wxString::Format(wxT("Seite %d – 第%d页"), i, i), body);
            ASSERT_NE(page, nullptr);
            pages.push_back(page);
        }
        ASSERT_TRUE(project->Save());
        book = folder + wxT("/Handbuch 手册.htb");
    }

    bool Generate(unsigned jobs)
    {
        heSetGenerationJobs(jobs);
        qsLogCapture log;
        const bool ok = project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString);
        log.Text();
        return ok;
    }

    // The book made from nothing: no book, no page output, every page made
    // again (the keyword index is the writer's file and stays).
    std::string FromScratch(unsigned jobs)
    {
        wxArrayString files;
        wxDir::GetAllFiles(folder, &files, wxT("*.htm"), wxDIR_FILES);
        for (const wxString& file : files)
            wxRemoveFile(file);
        wxRemoveFile(book);
        project->ForgetPageOutputs();
        EXPECT_TRUE(Generate(jobs));
        return qsReadBytes(book);
    }

    // A page's output as the book names it.
    std::string Output(size_t page) const
    {
        return std::string(pages[page]->GetRelativeOutputHtmlFilename(true).utf8_str());
    }

    // Every entry that a file of the project folder holds holds what the
    // file holds now: no stale entry.
    void ExpectNoStaleEntry(const std::string& what)
    {
        const std::map<std::string, std::string> entries = qsZipEntryBytes(book);
        ASSERT_FALSE(entries.empty()) << what;
        for (const auto& entry : entries)
        {
            // The index goes in as the book's own form of it.
            if (wxString::FromUTF8(entry.first).EndsWith(wxT(".hhk")))
                continue;
            wxString file = folder + wxT("/") + wxString::FromUTF8(entry.first);
            if (wxString::FromUTF8(entry.first).EndsWith(wxT(".hhp")) ||
                wxString::FromUTF8(entry.first).EndsWith(wxT(".hhc")))
                file = folder + wxT("/Handbuch 手册.") + wxString::FromUTF8(entry.first).AfterLast(wxT('.'));
            EXPECT_TRUE(entry.second == qsReadBytes(file)) << what << ": " << entry.first;
        }
    }

    wxString folder, book;
    heProject* project = nullptr;
    std::vector<heTextEditorDocument*> pages;
    JobsGuard jobsGuard;
};

TEST_F(IncrementalBook, AfterEachChangeTheBookHoldsItAndEqualsOneMadeFromScratch)
{
    const wxString epoch = wxT("1700000000");
    qsEnvGuard fixedTime(wxT("SOURCE_DATE_EPOCH"), &epoch);
    ASSERT_TRUE(Generate(8));
    const std::string firstBook = qsReadBytes(book);
    ASSERT_FALSE(firstBook.empty());
    std::string olderBook;

    const wxString outside = dir.File(wxT("fremd.htb"));
    const struct
    {
        const char* what;
        std::function<void()> change;
        const char* expected;   // text an entry now holds
        std::string entry;      // that entry (by its extension when it starts with "."), or none
    } cases[] = {
        {"one page changed",
         [&] {
             pages[5]->SetText(pages[5]->GetText() + wxT("<P>Neu: „geändert“ 改</P>\n"));
             pages[5]->SetModified(true);
             ASSERT_TRUE(pages[5]->Save());
         },
         "Neu: ", Output(5)},
        {"a long page changed",
         [&] {
             pages[10]->SetText(pages[10]->GetText() + wxT("<P>Ende „zehn“</P>\n"));
             pages[10]->SetModified(true);
             ASSERT_TRUE(pages[10]->Save());
         },
         "Ende ", Output(10)},
        {"the first page shrunk",
         [&] {
             pages[0]->SetText(wxT("<P>Kurz: „null“ 零</P>\n"));
             pages[0]->SetModified(true);
             ASSERT_TRUE(pages[0]->Save());
         },
         "Kurz: ", Output(0)},
        {"the last page grown",
         [&] {
             wxString more;
             for (int line = 0; line < 300; ++line)
                 more += wxString::Format(wxT("<P>Letzte „Zeile“ %d 末</P>\n"), line);
             pages.back()->SetText(pages.back()->GetText() + more);
             pages.back()->SetModified(true);
             ASSERT_TRUE(pages.back()->Save());
         },
         "Letzte ", Output(pages.size() - 1)},
        {"a picture changed, its size kept",
         [&] { ASSERT_TRUE(qsWriteBytes(folder + wxT("/bilder/logo.png"), std::string(700, 'N'))); }, "NNN",
         "bilder/logo.png"},
        {"a picture changed, its size and time kept",
         [&] {
             const wxString logo = folder + wxT("/bilder/logo.png");
             struct stat st;
             ASSERT_EQ(stat(logo.fn_str(), &st), 0);
             ASSERT_TRUE(qsWriteBytes(logo, std::string(700, 'T')));
             const timespec times[2] = {st.st_atim, st.st_mtim};
             ASSERT_EQ(utimensat(AT_FDCWD, logo.fn_str(), times, 0), 0);
         },
         "TTT", "bilder/logo.png"},
        {"a stylesheet changed",
         [&] { ASSERT_TRUE(qsWriteBytes(folder + wxT("/stil.css"), "body { color: red }\n")); }, "red", "stil.css"},
        {"a title changed",
         [&] {
             pages[7]->SetName(wxT("Kapitel „Sieben“ 七"));
             ASSERT_TRUE(project->Save());
         },
         "Kapitel", ".hhc"},
        {"a keyword added",
         [&] {
             heKeywordDef* keyword = new heKeywordDef(wxT("Schlüsselwort 关键词"));
             keyword->AddURL(pages[3]->GetName(), pages[3]->GetRelativeOutputHtmlFilename(true));
             project->GetKeywordIndex().AddKeyword(keyword);
             ASSERT_TRUE(project->SaveKeywordIndex());
         },
         "Schl", ".hhk"},
        {"a page added",
         [&] { pages.push_back(AddPage(project->GetHelpRootNode(), wxT("Neue Seite"), wxT("<P>Hinzugefügt 新</P>\n"))); },
         "Hinzugef", ""},
        {"a page removed", [&] { pages[20]->Delete(); pages.erase(pages.begin() + 20); }, nullptr, ""},
        {"the previous book truncated",
         [&] {
             const std::string bytes = qsReadBytes(book);
             ASSERT_TRUE(qsWriteBytes(book, bytes.substr(0, bytes.size() / 3)));
         },
         nullptr, ""},
        {"the previous book written over by the first one",
         [&] {
             ASSERT_TRUE(qsWriteBytes(book, firstBook));
             pages[3]->SetText(pages[3]->GetText() + wxT("<P>Drei „3“</P>\n"));
             pages[3]->SetModified(true);
             ASSERT_TRUE(pages[3]->Save());
         },
         "Drei ", Output(3)},
        // An older book put back by hand (a backup copied over it) is no
        // book this program left: an output that changed since, its size
        // kept, is not taken from it.
        {"a page changed, its size kept",
         [&] {
             olderBook = qsReadBytes(book);
             wxString text = pages[6]->GetText();
             const size_t at = text.find(wxT("<P>"));
             ASSERT_NE(at, wxString::npos);
             text.replace(at, 3, wxT("<p>"));
             pages[6]->SetText(text);
             pages[6]->SetModified(true);
             ASSERT_TRUE(pages[6]->Save());
         },
         "<p>", Output(6)},
        {"the book before that copied back over it", [&] { ASSERT_TRUE(qsWriteBytes(book, olderBook)); }, "<p>",
         Output(6)},
        {"the previous book replaced by a copy of itself",
         [&] {
             const wxString copy = dir.File(wxT("Kopie „Buch“.htb"));
             ASSERT_TRUE(qsWriteBytes(copy, qsReadBytes(book)));
             ASSERT_EQ(rename(copy.fn_str(), book.fn_str()), 0);
             pages[4]->SetText(pages[4]->GetText() + wxT("<P>Vier „4“</P>\n"));
             pages[4]->SetModified(true);
             ASSERT_TRUE(pages[4]->Save());
         },
         "Vier ", Output(4)},
        {"the previous book's data damaged behind its directory",
         [&] {
             // The directory still names the entries and their checksums:
             // what would be copied is found damaged and made afresh.
             std::string bytes = qsReadBytes(book);
             for (size_t i = 200; i < bytes.size() / 2; i += 97)
                 bytes[i] = char(bytes[i] ^ 0x55);
             ASSERT_TRUE(qsWriteBytes(book, bytes));
             pages[2]->SetText(pages[2]->GetText() + wxT("<P>Zwei</P>\n"));
             pages[2]->SetModified(true);
             ASSERT_TRUE(pages[2]->Save());
         },
         "Zwei", Output(2)},
        // Its time put back hides nothing: the book is read as one this
        // program did not leave, and what is damaged is made afresh.
        {"the previous book damaged in place, its size and times put back",
         [&] {
             struct stat st;
             ASSERT_EQ(stat(book.fn_str(), &st), 0);
             std::string bytes = qsReadBytes(book);
             for (size_t i = 200; i < bytes.size() / 2; i += 89)
                 bytes[i] = char(bytes[i] ^ 0x33);
             ASSERT_TRUE(qsWriteBytes(book, bytes));
             const timespec times[2] = {st.st_atim, st.st_mtim};
             ASSERT_EQ(utimensat(AT_FDCWD, book.fn_str(), times, 0), 0);
             pages[8]->SetText(pages[8]->GetText() + wxT("<P>Acht „8“</P>\n"));
             pages[8]->SetModified(true);
             ASSERT_TRUE(pages[8]->Save());
         },
         "Acht ", Output(8)},
        {"the previous book replaced by garbage", [&] { ASSERT_TRUE(qsWriteBytes(book, std::string(5000, 'x'))); },
         nullptr, ""},
    };
    for (const auto& c : cases)
    {
        wxMilliSleep(15);
        c.change();
        ASSERT_TRUE(Generate(8)) << c.what;
        struct stat st;
        ASSERT_EQ(lstat(book.fn_str(), &st), 0) << c.what;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << c.what;
        const std::string made = qsReadBytes(book);
        const std::map<std::string, std::string> entries = qsZipEntryBytes(book);
        if (!c.entry.empty())
        {
            const std::string& wanted = c.entry;
            auto found = entries.find(wanted);
            if (wanted[0] == '.')
                found = std::find_if(entries.begin(), entries.end(), [&wanted](const auto& entry) {
                    return entry.first.size() > wanted.size() &&
                           entry.first.compare(entry.first.size() - wanted.size(), wanted.size(), wanted) == 0;
                });
            ASSERT_TRUE(found != entries.end()) << c.what << ": " << c.entry;
            EXPECT_NE(found->second.find(c.expected), std::string::npos) << c.what;
        }
        else if (c.expected)
        {
            bool found = false;
            for (const auto& entry : entries)
                found = found || entry.second.find(c.expected) != std::string::npos;
            EXPECT_TRUE(found) << c.what;
        }
        ExpectNoStaleEntry(c.what);
        // Every entry's data whole, as an outside reader checks it.
        EXPECT_EQ(system(("unzip -tqq '" + std::string(book.fn_str()) + "' >/dev/null").c_str()), 0) << c.what;
        // One worker from scratch makes the same bytes.
        EXPECT_TRUE(FromScratch(1) == made) << c.what;
    }

    // A book that is a link to a file outside the project is neither read
    // nor written through: the generation refuses it, as it always has.
    ASSERT_TRUE(qsWriteBytes(outside, firstBook));
    ASSERT_TRUE(wxRemoveFile(book));
    ASSERT_EQ(symlink(outside.fn_str(), book.fn_str()), 0);
    pages[1]->SetText(pages[1]->GetText() + wxT("<P>Verlinkt</P>\n"));
    pages[1]->SetModified(true);
    ASSERT_TRUE(pages[1]->Save());
    EXPECT_FALSE(Generate(8));
    struct stat st;
    ASSERT_EQ(lstat(book.fn_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_TRUE(qsReadBytes(outside) == firstBook);
}

// The window keeps what it made of the pages' names between generations:
// after each change of the tree or of the names, a page edited next is in
// the book, and the book is the one made from scratch.
TEST_F(IncrementalBook, AfterEachChangeOfTheTreeAnEditIsInTheBookAsFromScratch)
{
    const wxString epoch = wxT("1700000000");
    qsEnvGuard fixedTime(wxT("SOURCE_DATE_EPOCH"), &epoch);
    ASSERT_TRUE(Generate(8));
    pmDocument* root = project->GetHelpRootNode();
    // A move is a cut and a paste: the page moved is a new document.
    const auto move = [&](size_t page, pmDocument* parent, pmDocument* before) {
        pmDocument* moved = manager->DragMoveDocument(pages[page], parent, before);
        ASSERT_NE(moved, nullptr);
        pages[page] = pmCheckedCast<heTextEditorDocument>(moved);
        ASSERT_NE(pages[page], nullptr);
    };
    const auto renameFile = [&](size_t page, const wxString& to) {
        ASSERT_TRUE(project->RenameDocumentFile(pages[page]->GetFilename(), to));
        pages[page]->SetFilename(to);
        ASSERT_TRUE(project->Save());
    };
    const wxString firstName = pages[12]->GetFilename();
    wxString removedName;
    const struct
    {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"nothing but the edit", [] {}},
        {"a page's file renamed", [&] { renameFile(12, wxT("umbenannt „zwölf“ 十二.htd")); }},
        {"the rename taken back", [&] { renameFile(12, firstName); }},
        {"a page moved under another", [&] { move(14, pages[3], nullptr); }},
        {"the move taken back", [&] { move(14, root, pages[15]); }},
        {"two pages swapped", [&] { move(16, root, pages[15]); }},
        {"a page removed",
         [&] {
             removedName = pages[21]->GetFilename();
             ASSERT_TRUE(pages[21]->DeleteDocument(pmDELETE_OBJECTS | pmDELETE_FILES));
             pages.erase(pages.begin() + 21);
             ASSERT_TRUE(project->Save());
         }},
        {"a page added",
         [&] { pages.push_back(AddPage(root, wxT("Neue Seite „neu“"), wxT("<P>Hinzugefügt 新</P>\n"))); }},
        {"the added page given the removed page's file",
         [&] { renameFile(pages.size() - 1, removedName); }},
        {"the project saved under another name",
         [&] {
             prompter->AnswerFile(folder + wxT("/Anderes „Buch“ 书.qsx"));
             ASSERT_TRUE(manager->SaveAs());
             book = folder + wxT("/Anderes „Buch“ 书.htb");
         }},
    };
    int round = 0;
    for (const auto& c : cases)
    {
        wxMilliSleep(15);
        c.change();
        // The writer goes on with one page.
        ++round;
        heTextEditorDocument* edited = pages[(7 * size_t(round)) % pages.size()];
        // The page's encoding holds the marks as references: looked for is the plain start.
        const std::string line = "Runde " + std::to_string(round) + ": ";
        edited->SetText(edited->GetText() + wxT("<P>") + wxString::FromUTF8(line.c_str()) +
                        wxT("„bearbeitet“ 改</P>\n"));
        edited->SetModified(true);
        ASSERT_TRUE(Generate(8)) << c.what;
        const std::string made = qsReadBytes(book);
        const std::map<std::string, std::string> entries = qsZipEntryBytes(book);
        const std::string output(edited->GetRelativeOutputHtmlFilename(true).utf8_str());
        ASSERT_TRUE(entries.count(output)) << c.what << ": " << output;
        EXPECT_NE(entries.at(output).find(line), std::string::npos) << c.what;
        EXPECT_TRUE(FromScratch(1) == made) << c.what;
    }
}

// What the window's ledger keeps of the book and of its list of files
// (which the command line's next run makes the book from), and the names its
// reference check was judged on, are, after each change, what a run that
// kept nothing before records: the window's names of the book, kept and
// filled again in place, grow, shrink and stand as a fresh run's.
TEST_F(IncrementalBook, TheWindowRecordsTheBookAsARunOfItsOwnDoes)
{
    const wxString epoch = wxT("1700000000");
    qsEnvGuard fixedTime(wxT("SOURCE_DATE_EPOCH"), &epoch);
    ASSERT_TRUE(Generate(8));
    pmDocument* root = project->GetHelpRootNode();
    // One the project's Chinese names convert to, and the one it had.
    const int was = project->GetCHMContentsEncoding();
    const int charset = was == 134 ? 136 : 134;
    const struct
    {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"nothing changed", [] {}},
        {"a page's text changed", [&] {
             pages[5]->SetText(pages[5]->GetText() + wxT("<P>Mehr „Text“ 多</P>\n"));
             pages[5]->SetModified(true);
         }},
        {"the contents' character set changed", [&] {
             project->SetCHMContentsEncoding(charset);
             project->SetModified(true);
         }},
        {"the character set taken back", [&] {
             project->SetCHMContentsEncoding(was);
             project->SetModified(true);
         }},
        {"a page added",
         [&] { pages.push_back(AddPage(root, wxT("Neue Seite „neu“"), wxT("<P>Hinzugefügt 新</P>\n"))); }},
        {"a page's file renamed", [&] {
             const wxString to = wxT("umbenannt „zwölf“ 十二.htd");
             ASSERT_TRUE(project->RenameDocumentFile(pages[12]->GetFilename(), to));
             pages[12]->SetFilename(to);
             ASSERT_TRUE(project->Save());
         }},
        {"two pages removed", [&] {
             for (const size_t page : {30, 4})
             {
                 ASSERT_TRUE(pages[page]->DeleteDocument(pmDELETE_OBJECTS | pmDELETE_FILES));
                 pages.erase(pages.begin() + long(page));
             }
             ASSERT_TRUE(project->Save());
         }},
        {"nothing changed since the removal", [] {}},
        {"a page added at the top", [&] {
             heTextEditorDocument* added = AddPage(root, wxT("Erste „neu“"), wxT("<P>Vorne 前</P>\n"));
             ASSERT_NE(added, nullptr);
             pmDocument* moved = manager->DragMoveDocument(added, root, pages[0]);
             ASSERT_NE(moved, nullptr);
             pages.insert(pages.begin(), pmCheckedCast<heTextEditorDocument>(moved));
         }},
    };
    const std::string bookKey = "book:" + std::string(book.utf8_str());
    const std::string filesKey = "files:" + std::to_string(heFORMAT_WXHTML);
    const std::string checkKey = "check:" + std::to_string(heFORMAT_WXHTML);
    const auto checkOf = [&checkKey](heLedger& ledger) {
        const heLedgerEntry* entry = ledger.Find(checkKey);
        return entry ? entry->params : size_t(0);
    };
    const auto extraOf = [](heLedger& ledger, const std::string& key) {
        const heLedgerEntry* entry = ledger.Find(key);
        return entry ? entry->extra : std::string("(none)");
    };
    for (const auto& c : cases)
    {
        c.change();
        {
            qsLogCapture log;
            ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString))
                << c.what << ": " << log.Text();
        }
        heKeptGeneration& window = heKeptFor(*project);
        // The hash of the book as written, also where its entries were
        // copied as they stood and the book was read back beside the check.
        const heLedgerEntry* made = window.ledger.Find(bookKey);
        ASSERT_NE(made, nullptr) << c.what;
        EXPECT_FALSE(made->failed) << c.what;
        size_t onDisk = 0;
        ASSERT_TRUE(heHashFile(book, onDisk)) << c.what;
        const auto wrote = std::find_if(made->uses.begin(), made->uses.end(),
                                        [](const heLedgerUse& use) { return use.kind == heLedgerUse::Written; });
        ASSERT_NE(wrote, made->uses.end()) << c.what;
        EXPECT_EQ(wrote->hash, uint64_t(onDisk)) << c.what;
        const std::string windowBook = extraOf(window.ledger, bookKey);
        const std::string windowFiles = extraOf(window.ledger, filesKey);
        const size_t windowCheck = checkOf(window.ledger);
        heKeptGeneration alone(false);
        {
            heGenerationRun run(*project, heFORMAT_WXHTML, &alone);
            qsLogCapture log;
            ASSERT_TRUE(heGenerate(run, false, false, wxEmptyString)) << c.what;
        }
        EXPECT_TRUE(windowBook == extraOf(alone.ledger, bookKey)) << c.what;
        EXPECT_TRUE(windowFiles == extraOf(alone.ledger, filesKey)) << c.what;
        EXPECT_NE(windowCheck, 0u) << c.what;
        EXPECT_EQ(windowCheck, checkOf(alone.ledger)) << c.what;
        heBookExtra extra;
        ASSERT_TRUE(heReadBookExtra(windowBook, extra)) << c.what;
        EXPECT_EQ(extra.charset, project->GetCHMContentsEncoding()) << c.what;
    }
}

// After a tree edit the window takes the contents made while the pages
// were (compressed for the book before they are written, when they are to
// be UTF-8) and its own list of the book's files: the contents and project
// files, and the book's copies of them, are those a run that kept nothing
// makes from the tree, in UTF-8 and in a charset of its own.
TEST_F(IncrementalBook, AfterATreeEditTheContentsAndProjectFilesAreThoseOfAFreshRun)
{
    const wxString epoch = wxT("1700000000");
    qsEnvGuard fixedTime(wxT("SOURCE_DATE_EPOCH"), &epoch);
    pmDocument* root = project->GetHelpRootNode();
    const auto renameFile = [&](size_t page, const wxString& to) {
        ASSERT_TRUE(project->RenameDocumentFile(pages[page]->GetFilename(), to));
        pages[page]->SetFilename(to);
        ASSERT_TRUE(project->Save());
    };
    const auto move = [&](size_t page, pmDocument* parent, pmDocument* before) {
        pmDocument* moved = manager->DragMoveDocument(pages[page], parent, before);
        ASSERT_NE(moved, nullptr);
        pages[page] = pmCheckedCast<heTextEditorDocument>(moved);
        ASSERT_NE(pages[page], nullptr);
    };
    const struct
    {
        const char* what;
        std::function<void(int round, const wxString& words)> change;
    } edits[] = {
        {"a page added",
         [&](int round, const wxString& words) {
             pages.push_back(AddPage(root, wxString::Format(wxT("%s 新页 %d"), words, round),
                                     wxT("<P>Hinzugefügt 新</P>\n")));
         }},
        {"a page's file renamed",
         [&](int round, const wxString& words) {
             renameFile(12 + round, wxString::Format(wxT("%s 十二 %d.htd"), words, round));
         }},
        {"a page moved under another",
         [&](int round, const wxString&) { move(14 + round, pages[3 + round], nullptr); }},
        {"a page retitled",
         [&](int round, const wxString& words) {
             pages[7 + round]->SetName(wxString::Format(wxT("%s 第七 %d"), words, round));
             project->SetModified(true);
         }},
        {"a page removed",
         [&](int round, const wxString&) {
             ASSERT_TRUE(pages[21 + round]->DeleteDocument(pmDELETE_OBJECTS | pmDELETE_FILES));
             pages.erase(pages.begin() + 21 + round);
             ASSERT_TRUE(project->Save());
         }},
    };
    // The book's copy of the file with that extension.
    const auto entryOf = [this](const wxString& extension) {
        for (const auto& entry : qsZipEntryBytes(book))
            if (wxString::FromUTF8(entry.first).EndsWith(extension))
                return entry.second;
        return std::string("(none)");
    };
    const wxString stem = folder + wxT("/Handbuch 手册");
    // A Chinese charset the names convert to, and UTF-8, which holds German
    // ones too.
    const struct
    {
        int charset;
        const wxChar* words;
    } charsets[] = {{134, wxT("章节")}, {0, wxT("Größe „neu“")}};
    int round = 0;
    for (const auto& set : charsets)
    {
        ++round;
        const int charset = set.charset;
        project->SetCHMContentsEncoding(charset);
        project->SetModified(true);
        {
            qsLogCapture log;
            ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString))
                << charset << ": " << log.Text();
        }
        for (const auto& c : edits)
        {
            c.change(round, set.words);
            ASSERT_TRUE(Generate(8)) << charset << ", " << c.what;
            const std::string contents = qsReadBytes(stem + wxT(".hhc"));
            const std::string projectFile = qsReadBytes(stem + wxT(".hhp"));
            EXPECT_TRUE(entryOf(wxT(".hhc")) == contents) << charset << ", " << c.what;
            EXPECT_TRUE(entryOf(wxT(".hhp")) == projectFile) << charset << ", " << c.what;
            heKeptGeneration alone(false);
            {
                heGenerationRun run(*project, heFORMAT_WXHTML, &alone);
                qsLogCapture log;
                ASSERT_TRUE(heGenerate(run, false, false, wxEmptyString)) << charset << ", " << c.what;
            }
            EXPECT_TRUE(qsReadBytes(stem + wxT(".hhc")) == contents) << charset << ", " << c.what;
            EXPECT_TRUE(qsReadBytes(stem + wxT(".hhp")) == projectFile) << charset << ", " << c.what;
            EXPECT_TRUE(entryOf(wxT(".hhc")) == contents) << charset << ", " << c.what;
        }
    }
}

// What the window keeps of one generation's walk and of the pages' links
// for the next follows the tree as it changes: each page is judged and its
// links learnt as its own, never as the page that stood in its place before.
TEST_F(IncrementalBook, WhatAWalkKeepsFollowsTheTreeAsItChanges)
{
    // Each page leads to another, so that the links of two pages differ.
    for (size_t i = 0; i < pages.size(); ++i)
        pages[i]->SetText(pages[i]->GetText() + wxT("<A href=\"") +
                          wxString::FromUTF8(Output((i * 7 + 3) % pages.size()).c_str()) + wxT("\">weiter</A>\n"));
    for (heTextEditorDocument* page : pages)
        page->SetModified(true);
    ASSERT_TRUE(project->Save());
    ASSERT_TRUE(Generate(8));
    pmDocument* root = project->GetHelpRootNode();
    heKeptGeneration& kept = heKeptFor(*project);
    const auto remove = [&](size_t page) {
        ASSERT_TRUE(pages[page]->DeleteDocument(pmDELETE_OBJECTS | pmDELETE_FILES));
        pages.erase(pages.begin() + long(page));
    };
    const struct
    {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"nothing changed", [] {}},
        {"pages removed", [&] { for (size_t page : {30, 10, 2}) remove(page); }},
        {"more pages added than were removed",
         [&] {
             for (size_t i = 0; i < 6; ++i)
                 pages.push_back(AddPage(root, wxString::Format(wxT("Neu %zu"), i),
                                         wxT("<A href=\"") + wxString::FromUTF8(Output(i).c_str()) + wxT("\">zu</A>\n")));
         }},
        {"a page moved under another",
         [&] {
             pmDocument* moved = manager->DragMoveDocument(pages[4], pages[1], nullptr);
             ASSERT_NE(moved, nullptr);
             pages[4] = pmCheckedCast<heTextEditorDocument>(moved);
         }},
        {"all but a few pages removed", [&] { while (pages.size() > 3) remove(pages.size() - 1); }},
    };
    size_t round = 0;
    for (const auto& c : cases)
    {
        c.change();
        // One page edited and saved too: made by the generation, found
        // current by the walk after it, as every page whose text is its file.
        heTextEditorDocument* edited = pages[(5 * ++round) % pages.size()];
        edited->SetText(edited->GetText() + wxString::Format(wxT("<P>Runde %zu</P>\n"), round));
        edited->SetModified(true);
        ASSERT_TRUE(project->Save()) << c.what;
        wxMilliSleep(15);
        ASSERT_TRUE(Generate(8)) << c.what;
        heGenerationRun run(*project, heFORMAT_WXHTML, &kept);
        std::vector<std::string> remade;
        size_t judged = 0;
        run.SetListener([&](const std::string& key, const heVerdict& verdict) {
            ++judged;
            // Text the project holds unsaved is made from memory each time.
            if (!verdict.Current() && verdict.remake != heRemake::InMemory)
                remade.push_back(key + ": " + std::string(heDescribeVerdict(verdict, key).utf8_str()));
        });
        ASSERT_TRUE(heUpdatePages(run)) << c.what;
        EXPECT_EQ(judged, pages.size()) << c.what;
        EXPECT_TRUE(remade.empty()) << c.what << ": " << remade.front();
        heLearnPageLinks(run);
        for (size_t i = 0; i < pages.size(); ++i)
        {
            const heLedgerEntry* entry = kept.ledger.Find(hePageKey(*pages[i]));
            std::string packed;
            ASSERT_TRUE(entry && heEntryLinks(*entry, packed)) << c.what << ": " << i;
            heOutputLinks held;
            ASSERT_TRUE(heDecodeOutputLinks(packed, held.used, held.pages)) << c.what << ": " << i;
            EXPECT_EQ(held.pages.size(), 1u) << c.what << ": " << i;
            const std::shared_ptr<const heOutputLinks> learnt = heLearntLinksOf(run, *pages[i]);
            ASSERT_NE(learnt, nullptr) << c.what << ": " << i;
            EXPECT_EQ(learnt->pages, held.pages) << c.what << ": " << i;
            size_t key = 0;
            EXPECT_TRUE(heLinksKeyOf(run, *pages[i], key)) << c.what << ": " << i;
            EXPECT_EQ(key, heHashBytes(packed)) << c.what << ": " << i;
        }
        kept.EndGeneration();
    }
}

TEST_F(IncrementalBook, WithNothingChangedTheBookIsLeftAsItIs)
{
    // Made by the pages' walk and by a rebuild before it (the batch's -r -w),
    // with one worker and with eight.
    const struct
    {
        const char* what;
        bool rebuildFirst;
        unsigned jobs;
    } cases[] = {
        {"one worker", false, 1},
        {"eight workers", false, 8},
        {"after a rebuild that made every page again", true, 8},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(Generate(c.jobs)) << c.what;
        if (c.rebuildFirst)
        {
            wxMilliSleep(15);
            heGenerationRun run(*project, heFORMAT_WXHTML, &heKeptFor(*project));
            run.Kept()->collectBookOutputs = true;
            ASSERT_TRUE(heRebuildPages(run)) << c.what;
            run.Kept()->pagesJustMadeFormat = heFORMAT_WXHTML;
            ASSERT_TRUE(Generate(c.jobs)) << c.what;
        }
        const Stamp before = StampOf(book);
        const std::string bytes = qsReadBytes(book);
        wxMilliSleep(15);
        ASSERT_TRUE(Generate(c.jobs)) << c.what;
        EXPECT_TRUE(StampOf(book) == before) << c.what;
        EXPECT_TRUE(qsReadBytes(book) == bytes) << c.what;
        // And still after a page output was written again with what it held
        // (its time newer than the book's): the content is compared.
        const wxString output = pages[3]->GetOutputHtmlFilename();
        const std::string held = qsReadBytes(output);
        wxMilliSleep(15);
        ASSERT_TRUE(wxRemoveFile(output));
        ASSERT_TRUE(qsWriteBytes(output, held));
        ASSERT_TRUE(Generate(c.jobs)) << c.what;
        EXPECT_EQ(StampOf(book).inode, before.inode) << c.what;
        EXPECT_TRUE(qsReadBytes(book) == bytes) << c.what;
    }
}

TEST_F(IncrementalBook, APageOutputEditedByAnotherProgramIsMadeAgainAndTheBookHoldsItAsMade)
{
    ASSERT_TRUE(Generate(8));
    const wxString output = pages[4]->GetOutputHtmlFilename();
    const std::string made = qsReadBytes(output);
    // The output rewritten with the same size, its time set back to what it
    // was: its bytes tell it apart from what the page made.
    std::string bytes = made;
    struct stat st;
    ASSERT_EQ(stat(output.fn_str(), &st), 0);
    const size_t at = bytes.find("Seite 4");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 7, "SEITE 4");
    wxMilliSleep(15);
    ASSERT_TRUE(qsWriteBytes(output, bytes));
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, output.fn_str(), times, 0), 0);
    ASSERT_TRUE(Generate(8));
    EXPECT_TRUE(qsReadBytes(output) == made);
    const std::map<std::string, std::string> entries = qsZipEntryBytes(book);
    ASSERT_TRUE(entries.count(Output(4)));
    EXPECT_TRUE(entries.at(Output(4)) == made);
}

TEST_F(IncrementalBook, ABookFolderOrABookCopiedWithItsTimeIsNotTrusted)
{
    const wxString epoch = wxT("1700000000");
    qsEnvGuard fixedTime(wxT("SOURCE_DATE_EPOCH"), &epoch);
    ASSERT_TRUE(Generate(8));
    const std::string first = qsReadBytes(book);
    // A book given a later time after a page changed: its entries are
    // compared by their content, not taken for current by the times.
    heTextEditorDocument* page = pages[6];
    page->SetText(page->GetText() + wxT("<P>Neu: „Grüße“ 中文</P>\n"));
    page->SetModified(true);
    ASSERT_TRUE(page->Save());
    const timespec later[2] = {{0, UTIME_OMIT}, {time(nullptr) + 10, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, book.fn_str(), later, 0), 0);
    ASSERT_TRUE(Generate(8));
    const std::map<std::string, std::string> entries = qsZipEntryBytes(book);
    ASSERT_TRUE(entries.count(Output(6)));
    EXPECT_TRUE(entries.at(Output(6)) == qsReadBytes(page->GetOutputHtmlFilename()));
    EXPECT_NE(entries.at(Output(6)).find("Gr&#252;&#223;e"), std::string::npos);

    // A folder where the book goes: the generation fails and says so, the
    // folder is left.
    ASSERT_TRUE(wxRemoveFile(book));
    ASSERT_TRUE(wxMkdir(book));
    ASSERT_TRUE(qsWriteBytes(book + wxT("/inhalt"), "bleibt"));
    heSetGenerationJobs(8);
    {
        qsLogCapture log;
        EXPECT_FALSE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString));
        EXPECT_FALSE(log.Text().empty());
    }
    EXPECT_EQ(qsReadBytes(book + wxT("/inhalt")), "bleibt");
}

namespace
{
// Stops the work at the nth step of writing the book.
class StopInBook : public heProgress
{
public:
    explicit StopInBook(size_t at) : m_at(at) {}
    bool Update(size_t, size_t, const std::function<wxString()>& what) override
    {
        if (!what().StartsWith(wxT("Writing ")))
            return true;
        return ++m_seen < m_at;
    }
    size_t Seen() const { return m_seen; }

private:
    size_t m_at;
    size_t m_seen = 0;
};
} // namespace

TEST_F(IncrementalBook, CancelWhileTheBookIsWrittenKeepsThePreviousBookWhole)
{
    ASSERT_TRUE(Generate(8));
    const std::string previous = qsReadBytes(book);
    const size_t entries = qsZipEntryBytes(book).size();
    const struct
    {
        unsigned jobs;
        size_t at;
    } cases[] = {{1, 1}, {8, 1}, {8, 20}, {1, entries}, {8, entries}};
    for (const auto& c : cases)
    {
        // A changed page and a changed picture: the book would be written again.
        pages[9]->SetText(pages[9]->GetText() + wxString::Format(wxT("<P>Abbruch %zu</P>\n"), c.at));
        pages[9]->SetModified(true);
        ASSERT_TRUE(pages[9]->Save());
        ASSERT_TRUE(qsWriteBytes(folder + wxT("/bilder/logo.png"), std::string(700 + c.at, 'C')));
        heSetGenerationJobs(c.jobs);
        StopInBook progress(c.at);
        {
            heProgressScope scope(progress);
            qsLogCapture log;
            EXPECT_FALSE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString)) << c.at;
        }
        EXPECT_EQ(progress.Seen(), c.at) << c.jobs << " " << c.at;
        EXPECT_TRUE(qsReadBytes(book) == previous) << c.jobs << " " << c.at;
        // Nothing is left beside it.
        wxArrayString left;
        wxDir::GetAllFiles(folder, &left, wxT("*.tmp*"), wxDIR_FILES | wxDIR_HIDDEN);
        EXPECT_TRUE(left.empty()) << c.jobs << " " << c.at << ": " << (left.empty() ? wxString() : left[0]);
    }
    // Let through, the book holds the last change.
    ASSERT_TRUE(Generate(8));
    EXPECT_NE(qsZipEntryBytes(book).at(Output(9)).find("Abbruch"), std::string::npos);
}

// What one generation noted of its page outputs tells the book of that
// generation only: the last note of a path counts, and after the next start
// nothing is known until it is noted again, whether the names are kept or not.
TEST(NotedOutputs, TheLastNoteCountsAndOnlyInItsOwnGeneration)
{
    const std::string a = "/Projekt „Bücher“/Seite 1 页.htm";
    const std::string b = "/Projekt „Bücher“/Seite 2.htm";
    const auto data = std::make_shared<heZipData>();
    enum Expect { Nothing, Made, Current };
    const struct
    {
        const char* what;
        std::function<void(heNotedOutputs&)> notes;
        Expect a, b;
        bool anyMade;
    } cases[] = {
        {"nothing noted", [](heNotedOutputs&) {}, Nothing, Nothing, false},
        {"one made, one current", [&](heNotedOutputs& n) { n.Made(a, data); n.Current(b); }, Made, Current, true},
        {"made, then found current", [&](heNotedOutputs& n) { n.Made(a, data); n.Current(a); }, Current, Nothing, true},
        {"current, then made", [&](heNotedOutputs& n) { n.Current(a); n.Made(a, data); }, Made, Nothing, true},
        {"current, then failed", [&](heNotedOutputs& n) { n.Current(a); n.Neither(a); }, Nothing, Nothing, false},
        {"failed without a note before", [&](heNotedOutputs& n) { n.Neither(b); }, Nothing, Nothing, false},
    };
    const auto expectAs = [](const heNotedOutputs& noted, const std::string& path, Expect expect,
                             const std::string& what) {
        const heNotedOutputs::Noted* found = noted.Find(path);
        const Expect seen = !found ? Nothing : found->data ? Made : found->current ? Current : Nothing;
        EXPECT_EQ(seen, expect) << what << ": " << path;
    };
    for (const bool keep : {true, false})
    {
        heNotedOutputs noted;
        for (const auto& c : cases)
        {
            const std::string what = std::string(c.what) + (keep ? " (names kept)" : "");
            c.notes(noted);
            expectAs(noted, a, c.a, what);
            expectAs(noted, b, c.b, what);
            EXPECT_EQ(noted.AnyMade(), c.anyMade) << what;
            noted.Restart(keep);
            // The next generation knows nothing of it until told.
            expectAs(noted, a, Nothing, what + ", next generation");
            expectAs(noted, b, Nothing, what + ", next generation");
            EXPECT_FALSE(noted.AnyMade()) << what;
            if (c.a == Made)
            {
                EXPECT_EQ(data.use_count(), 1) << what << ": the made bytes are let go";
            }
        }
    }
}
