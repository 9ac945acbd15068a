// The ledger's file: read back whole at every size its pieces come in, the
// same bytes whatever the workers and when it is let go as it is written,
// written in one step or not at all; and
// files read ahead for a later look, which the look takes only while the
// file stands as it was read. Looks kept between the window's rounds see a
// file changed between them, and files read again after a generation tell
// what they hold when next looked at.

#include "generate/hebatch.h"
#include "generate/hefilelooks.h"
#include "generate/hehash.h"
#include "generate/heledger.h"
#include "generate/hestamp.h"
#include "generate/heworkers.h"

#include "support/envguard.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filefn.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The names entry i of MakeLedger asked for, in order: a few that many
// entries ask for, and one of its own.
std::vector<uint32_t> AskedOf(size_t i)
{
    std::vector<uint32_t> names;
    for (const char* word : {"NAME", "Größe", "页", "„quoted“"})
        names.push_back(heLedger::NameKey(word + std::to_string(i % 5)));
    names.push_back(heLedger::NameKey("page" + std::to_string(i)));
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// A project file's place in a folder of its own, its ledger under a cache
// folder of its own.
struct LedgerProject
{
    qsTempDir dir;
    qsTempDir cache;
    const wxString cachePath = cache.Path();
    qsEnvGuard cacheGuard{wxT("XDG_CACHE_HOME"), &cachePath};
    const wxString project = dir.Path() + wxString::FromUTF8("/Projekt „Größe“ 项目.qsx");
};

// A ledger of rows files and entries entries, with names and words in
// German, Chinese and with typographic quotes.
heLedger MakeLedger(const wxString& folder, size_t rows, size_t entries)
{
    heLedger ledger;
    std::vector<uint32_t> files;
    for (size_t i = 0; i < rows; ++i)
        files.push_back(ledger.File(folder + wxString::Format(wxString::FromUTF8("/Übersicht „%zu“ 页.htm"), i),
                                    i % 2 == 0));
    for (size_t i = 0; i < entries; ++i)
    {
        heLedgerEntry& entry = ledger.Start("page:" + std::to_string(i) + "-größe.htm");
        entry.params = 1000 + i;
        entry.quick = i * 7;
        entry.failed = i % 5 == 0;
        entry.fromMemory = i % 7 == 0;
        for (size_t u = 0; u < i % 4 && !files.empty(); ++u)
            entry.uses.push_back({files[(i + u) % files.size()], heLedgerUse::Kind(u % 4), i * 31 + u});
        if (i % 3 == 0)
        {
            heReportItem item;
            item.page = folder + wxString::FromUTF8("/Seite „") + wxString::Format(wxT("%zu"), i) +
                        wxString::FromUTF8("“.htd");
            item.line = int(i);
            item.text = wxString::FromUTF8("Makro „Größe“ 未定义");
            entry.said.push_back(item);
        }
        entry.extra.assign(i % 300, char('a' + i % 26));
        if (i % 2 == 0)
            entry.asked = ledger.KeepAsked(AskedOf(i));
    }
    return ledger;
}

// Both rows of one file (as itself and through links) hash what it holds
// now, or are not hashed when now is null (the file is gone).
void ExpectHoldNow(heLedger& ledger, const uint32_t (&rows)[2], const char* now, const char* what)
{
    for (const uint32_t row : rows)
    {
        uint64_t hash = 0;
        const bool hashed = ledger.HashNow(row, hash);
        EXPECT_EQ(hashed, now != nullptr) << what << " " << row;
        if (hashed && now)
        {
            EXPECT_EQ(hash, uint64_t(heHashBytes(std::string(now)))) << what << " " << row;
        }
    }
}
} // namespace

TEST(LedgerFile, ReadsBackWholeAtEverySizeAndIsTheSameWhateverTheWorkers)
{
    qsTempDir dir;
    struct Case
    {
        size_t rows;
        size_t entries;
    };
    // Around the sizes the rows and entries are encoded in pieces of.
    const Case cases[] = {{0, 0}, {0, 3}, {1, 1}, {255, 0}, {256, 256}, {257, 513}, {700, 300}};
    for (const Case& c : cases)
    {
        const heLedger ledger = MakeLedger(dir.Path(), c.rows, c.entries);
        heSetGenerationJobs(1);
        const std::string one = ledger.Encode();
        heSetGenerationJobs(8);
        const std::string eight = ledger.Encode();
        heSetGenerationJobs(0);
        EXPECT_EQ(one, eight) << c.rows << " " << c.entries;

        heLedger read;
        ASSERT_TRUE(read.Decode(eight)) << c.rows << " " << c.entries;
        EXPECT_EQ(read.FileCount(), c.rows);
        EXPECT_EQ(read.EntryCount(), c.entries);
        EXPECT_EQ(read.Encode(), eight) << c.rows << " " << c.entries;
        // Written out, letting go as it goes: the same bytes, and nothing held after.
        heLedger out;
        ASSERT_TRUE(out.Decode(eight));
        std::string written;
        EXPECT_TRUE(out.WriteOut([&written](const char* bytes, size_t size) {
            written.append(bytes, size);
            return true;
        }));
        EXPECT_EQ(written, eight) << c.rows << " " << c.entries;
        EXPECT_EQ(out.FileCount(), 0u);
        EXPECT_EQ(out.EntryCount(), 0u);
        ledger.ForEach([&](const std::string& key, const heLedgerEntry& entry) {
            const heLedgerEntry* back = read.Find(key);
            ASSERT_NE(back, nullptr) << key;
            EXPECT_EQ(back->params, entry.params);
            EXPECT_EQ(back->said, entry.said);
            EXPECT_EQ(back->extra, entry.extra);
            ASSERT_EQ(back->uses.size(), entry.uses.size());
            for (size_t u = 0; u < entry.uses.size(); ++u)
                EXPECT_EQ(read.PathOf(back->uses[u].file), ledger.PathOf(entry.uses[u].file));
            // The names asked for, as kept and as read back.
            std::vector<uint32_t> kept, readBack;
            EXPECT_TRUE(ledger.AskedNames(entry.asked, kept)) << key;
            EXPECT_TRUE(read.AskedNames(back->asked, readBack)) << key;
            EXPECT_EQ(readBack, kept) << key;
            if (!entry.asked.empty())
            {
                EXPECT_EQ(kept, AskedOf(std::stoul(key.substr(5)))) << key;
            }
        });
        // Cut short by a byte: nothing of it is taken.
        heLedger cut;
        EXPECT_FALSE(cut.Decode(eight.substr(0, eight.size() - 1)));
        EXPECT_EQ(cut.EntryCount(), 0u);
    }
}

TEST(LedgerFile, ALedgerReadAndChangedIsWrittenAsTheSameLedgerMadeAfresh)
{
    qsTempDir dir;
    struct Case
    {
        const char* what;
        std::vector<std::string> started;   // new keys or keys it holds, made afresh
        std::vector<std::string> removed;
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"an entry made again", {"page:7-größe.htm"}, {}},
        {"entries added before, between and after",
         {"book:/Buch „a“.htb", "page:12-größe.htm0", "page:99-größe.htm", "zz", "page:3-größe.htm"},
         {}},
        {"one removed", {}, {"page:5-größe.htm"}},
        {"one added, one removed", {"page:50-neu"}, {"page:0-größe.htm"}},
    };
    for (const Case& c : cases)
    {
        // The same changes to the ledger as made and to the ledger read back.
        heLedger made = MakeLedger(dir.Path(), 40, 600);
        heLedger read;
        ASSERT_TRUE(read.Decode(made.Encode())) << c.what;
        for (heLedger* ledger : {&made, &read})
        {
            for (const std::string& key : c.started)
            {
                heLedgerEntry& entry = ledger->Start(key);
                entry.params = key.size();
                entry.extra = key + " neu";
            }
            for (const std::string& key : c.removed)
                ledger->Remove(key);
        }
        const std::string bytes = made.Encode();
        EXPECT_EQ(read.Encode(), bytes) << c.what;
        std::string written;
        EXPECT_TRUE(read.WriteOut([&written](const char* part, size_t size) {
            written.append(part, size);
            return true;
        }));
        EXPECT_EQ(written, bytes) << c.what;
    }
}

TEST(LedgerFile, AByteChangedAnywhereIsRefusedWhole)
{
    qsTempDir dir;
    struct Case
    {
        size_t rows;
        size_t entries;
    };
    // Rows and entries in several pieces, in one, or none at all.
    for (const Case c : {Case{600, 300}, Case{300, 0}, Case{0, 300}, Case{1, 1}})
    {
        const std::string bytes = MakeLedger(dir.Path(), c.rows, c.entries).Encode();
        // The head, the first piece's size, a tenth of the way at a time,
        // the tables at the end and the sum.
        std::vector<size_t> places = {0, 9, 17, 25, 30, bytes.size() - 12, bytes.size() - 1};
        for (size_t k = 1; k < 10; ++k)
            places.push_back(bytes.size() * k / 10);
        for (const size_t at : places)
        {
            std::string damaged = bytes;
            damaged[at] = char(damaged[at] ^ 0x10);
            heLedger read;
            EXPECT_FALSE(read.Decode(damaged)) << c.rows << " " << c.entries << " at " << at;
            EXPECT_EQ(read.EntryCount(), 0u) << c.rows << " " << c.entries << " at " << at;
        }
        heLedger read;
        EXPECT_TRUE(read.Decode(bytes)) << c.rows << " " << c.entries;
        EXPECT_EQ(read.EntryCount(), c.entries);
    }
}

TEST(LedgerFile, SavedOnThisThreadOrAsideItIsWholeOrTheOneBeforeStays)
{
    LedgerProject at;
    const qsTempDir& dir = at.dir;
    const wxString& project = at.project;
    ASSERT_TRUE(qsWriteBytes(project, "<project/>"));
    const std::string before = MakeLedger(dir.Path(), 3, 5).Encode();
    struct Case
    {
        bool aside;
        bool diskFull;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}})
    {
        ASSERT_TRUE(heSaveLedger(project, MakeLedger(dir.Path(), 3, 5)));
        heLedger ledger = MakeLedger(dir.Path(), 700, 600);
        const std::string bytes = ledger.Encode();
        bool saved = false;
        {
            // Past the ledger before, short of this one.
            std::unique_ptr<qsFileSizeLimit> full(c.diskFull ? new qsFileSizeLimit(long(before.size()) + 64)
                                                             : nullptr);
            if (c.aside)
                saved = heSaveLedgerAside(project, std::move(ledger)).get();
            else
                saved = heSaveLedger(project, ledger);
        }
        EXPECT_EQ(saved, !c.diskFull) << c.aside;
        EXPECT_TRUE(qsReadBytes(heLedgerPath(project)) == (c.diskFull ? before : bytes)) << c.aside;
        // Nothing half written is left beside it.
        wxArrayString files;
        wxDir::GetAllFiles(wxPathOnly(heLedgerPath(project)), &files);
        EXPECT_EQ(files.size(), 1u) << c.aside;
    }
}

namespace
{
// The changes a run makes to a ledger it read, each made to a ledger read
// back and to the same ledger as made; inParts: saved by a part appended.
struct LedgerChange
{
    const char* what;
    std::function<void(heLedger&)> change;
    bool inParts;
};

std::vector<LedgerChange> LedgerChanges(const wxString& folder)
{
    return {
        {"nothing", [](heLedger&) {}, true},
        {"an entry made again",
         [](heLedger& ledger) {
             heLedgerEntry& entry = ledger.Start("page:7-größe.htm");
             entry.params = 7;
             entry.extra = "neu „7“ 页";
         },
         true},
        {"an entry changed in place", [](heLedger& ledger) { ledger.Find("page:8-größe.htm")->quick = 99; }, true},
        {"entries added, one removed",
         [](heLedger& ledger) {
             ledger.Start("page:50-neu").params = 50;
             ledger.Start("a-first").params = 1;
             ledger.Remove("page:0-größe.htm");
         },
         true},
        {"a file looked at anew and one added",
         [folder](heLedger& ledger) {
             heFileStamp stamp;
             stamp.inode = 77;
             stamp.size = 5;
             stamp.changed.tv_sec = 1600000000;
             ledger.Read(3, stamp, 42, timespec{1600000005, 0});
             const uint32_t added = ledger.File(folder + wxString::FromUTF8("/neu „Größe“.inc"), true);
             ledger.Start("page:9-größe.htm").uses.push_back({added, heLedgerUse::Read, 9});
         },
         true},
        {"names asked for anew",
         [](heLedger& ledger) {
             ledger.Find("page:4-größe.htm")->asked = ledger.KeepAsked({heLedger::NameKey("NEU")});
         },
         true},
        {"most entries made again",
         [](heLedger& ledger) {
             for (size_t i = 0; i < 500; ++i)
                 ledger.Start("page:" + std::to_string(i) + "-größe.htm").extra.assign(200, 'n');
         },
         false},
        {"files no entry uses forgotten",
         [folder](heLedger& ledger) {
             ledger.File(folder + wxT("/unused.htm"), false);
             ledger.Compact();
         },
         false},
    };
}
} // namespace

TEST(LedgerFile, ALedgerSavedInPartsReadsBackAsTheOneSavedWhole)
{
    qsTempDir dir;
    for (const LedgerChange& c : LedgerChanges(dir.Path()))
    {
        heLedger made = MakeLedger(dir.Path(), 40, 600);
        const std::string bytes = made.Encode();
        heLedger read;
        ASSERT_TRUE(read.Decode(bytes)) << c.what;
        c.change(made);
        c.change(read);
        std::string part;
        ASSERT_EQ(read.Amendment(part), c.inParts) << c.what;
        // One that has let go of how it was read (the window's) is written
        // whole, and keeps no removals for a part.
        heLedger whole;
        ASSERT_TRUE(whole.Decode(bytes)) << c.what;
        whole.ForgetHowRead();
        c.change(whole);
        std::string none;
        EXPECT_FALSE(whole.Amendment(none)) << c.what;
        if (!c.inParts)
            continue;
        heLedger back;
        ASSERT_TRUE(back.Decode(bytes + part)) << c.what;
        EXPECT_EQ(back.Encode(), made.Encode()) << c.what;
        // A second part on the first: read back, the same ledger again.
        for (heLedger* ledger : {&made, &back})
            ledger->Start("page:1-größe.htm").params = 2;
        std::string second;
        ASSERT_TRUE(back.Amendment(second)) << c.what;
        EXPECT_FALSE(second.empty()) << c.what;
        heLedger again;
        ASSERT_TRUE(again.Decode(bytes + part + second)) << c.what;
        EXPECT_EQ(again.Encode(), made.Encode()) << c.what;
        EXPECT_EQ(again.EntryCount(), made.EntryCount()) << c.what;
    }
}

TEST(LedgerFile, APartCutShortOrAppendedOutOfTurnIsRefusedWhole)
{
    qsTempDir dir;
    const std::string bytes = MakeLedger(dir.Path(), 40, 600).Encode();
    const std::string other = MakeLedger(dir.Path(), 41, 600).Encode();
    // Two runs that read the same ledger, each changing one page.
    std::string parts[2];
    for (int k = 0; k < 2; ++k)
    {
        heLedger read;
        ASSERT_TRUE(read.Decode(bytes));
        read.Start("page:neu-" + std::to_string(k)).params = uint64_t(k);
        ASSERT_TRUE(read.Amendment(parts[k]));
        ASSERT_FALSE(parts[k].empty());
    }
    heLedger whole;
    ASSERT_TRUE(whole.Decode(bytes + parts[0]));
    EXPECT_NE(whole.Find("page:neu-0"), nullptr);
    std::string damaged = bytes + parts[0];
    damaged[bytes.size() + parts[0].size() / 2] ^= 0x10;
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a part's first bytes", bytes + parts[0].substr(0, 9)},
        {"half a part", bytes + parts[0].substr(0, parts[0].size() / 2)},
        {"a part but its last byte", bytes + parts[0].substr(0, parts[0].size() - 1)},
        {"two parts made from the same ledger", bytes + parts[0] + parts[1]},
        {"a part of another ledger", other + parts[0]},
        {"a byte changed in a part", damaged},
    };
    for (const auto& c : cases)
    {
        heLedger read;
        EXPECT_FALSE(read.Decode(c.bytes)) << c.what;
        EXPECT_EQ(read.EntryCount(), 0u) << c.what;
    }
}

TEST(LedgerFile, ASmallChangeIsAppendedToTheFileReadOnlyWhileItIsTheOneRead)
{
    LedgerProject at;
    const qsTempDir& dir = at.dir;
    const wxString& project = at.project;
    ASSERT_TRUE(qsWriteBytes(project, "<project/>"));
    const struct
    {
        const char* what;
        bool replaced;   // another run wrote the ledger whole meanwhile
        bool diskFull;
    } cases[] = {{"appended", false, false}, {"replaced meanwhile", true, false}, {"disk full", false, true}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(heSaveLedger(project, MakeLedger(dir.Path(), 300, 400)));
        heLedger ledger;
        ASSERT_TRUE(heLoadLedger(project, ledger)) << c.what;
        heLedger made = MakeLedger(dir.Path(), 300, 400);
        // Larger than the room the full disk leaves.
        for (heLedger* one : {&ledger, &made})
            one->Start("page:7-größe.htm").extra.assign(2000, 'n');
        if (c.replaced)
        {
            ASSERT_TRUE(heSaveLedger(project, MakeLedger(dir.Path(), 300, 400)));
        }
        const std::string before = qsReadBytes(heLedgerPath(project));
        bool saved = false;
        {
            std::unique_ptr<qsFileSizeLimit> full(c.diskFull ? new qsFileSizeLimit(long(before.size()) + 64)
                                                             : nullptr);
            saved = heSaveLedgerAside(project, std::move(ledger)).get();
        }
        EXPECT_EQ(saved, !c.diskFull) << c.what;
        const std::string after = qsReadBytes(heLedgerPath(project));
        if (c.diskFull)
        {
            EXPECT_TRUE(after == before) << c.what;
        }
        else if (c.replaced)
        {
            EXPECT_TRUE(after == made.Encode()) << c.what;
        }
        else
        {
            // What was there stays as it was, the change after it.
            EXPECT_GT(after.size(), before.size()) << c.what;
            EXPECT_LT(after.size() - before.size(), before.size() / 4) << c.what;
            EXPECT_TRUE(after.compare(0, before.size(), before) == 0) << c.what;
        }
        heLedger back;
        ASSERT_TRUE(heLoadLedger(project, back)) << c.what;
        if (!c.diskFull)
        {
            EXPECT_TRUE(back.Encode() == made.Encode()) << c.what;
        }
        wxArrayString files;
        wxDir::GetAllFiles(wxPathOnly(heLedgerPath(project)), &files);
        EXPECT_EQ(files.size(), 1u) << c.what;
    }
}

TEST(LedgerFile, AFileReadAheadIsTakenOnlyWhileItStandsAsItWasRead)
{
    qsTempDir dir;
    struct Case
    {
        const char* what;
        // What happens to the file after it was read ahead; the bytes it
        // holds then (nullptr: no plain file is there).
        std::function<void(const wxString&)> change;
        const char* now;
    };
    const Case cases[] = {
        {"left as it was", [](const wxString&) {}, "Inhalt „eins“"},
        {"rewritten, as long", [](const wxString& path) { qsWriteBytes(path, "Inhalt „zwei“"); }, "Inhalt „zwei“"},
        {"grown", [](const wxString& path) { qsWriteBytes(path, "Inhalt „eins“ und mehr"); },
         "Inhalt „eins“ und mehr"},
        {"removed", [](const wxString& path) { wxRemoveFile(path); }, nullptr},
        {"a folder in its place",
         [](const wxString& path) {
             wxRemoveFile(path);
             wxMkdir(path);
         },
         nullptr},
    };
    for (const Case& c : cases)
    {
        const wxString path = dir.File(wxString::FromUTF8("Vorlage „") + c.what + wxString::FromUTF8("“ 文件.qsx"));
        const wxString other = dir.File(wxString::FromUTF8("andere Datei.txt"));
        ASSERT_TRUE(qsWriteBytes(path, "Inhalt „eins“"));
        ASSERT_TRUE(qsWriteBytes(other, "anders"));
        // Read ahead once the clock has passed the write, so that its stamp
        // vouches for what was read.
        heTimeAfterWrites(true);
        heLedger ledger;
        ledger.LookAhead({path});
        // A look at another file waits for what was read ahead.
        const uint32_t another = ledger.File(other, true);
        ledger.LookOne(another, nullptr);
        c.change(path);
        const uint32_t file = ledger.File(path, true);
        ledger.LookOne(file, nullptr);
        uint64_t hash = 0;
        const bool hashed = ledger.HashNow(file, hash);
        if (c.now)
        {
            ASSERT_TRUE(hashed) << c.what;
            EXPECT_EQ(hash, uint64_t(heHashBytes(std::string(c.now)))) << c.what;
        }
        else
            EXPECT_FALSE(hashed) << c.what;
        if (wxDirExists(path))
            wxRmdir(path);
        else if (wxFileExists(path))
            wxRemoveFile(path);
    }
}

// Room made for files before a run adds them, more or less than it adds,
// changes no row: the table and its twins are those of one grown file by file.
TEST(LedgerFile, RoomMadeForFilesLeavesTheTableAsOneGrownFileByFile)
{
    const auto fill = [](heLedger& ledger, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
        {
            const std::string path = "/p/page-" + std::to_string(i % 40) + ".htm";
            ledger.Read(ledger.File(path, i % 3 == 0), heFileStamp(), i, timespec{});
        }
    };
    heLedger grown;
    fill(grown, 0, 120);
    for (const size_t room : {size_t(0), size_t(1), size_t(7), size_t(1000)})
    {
        heLedger reserved;
        fill(reserved, 0, 30);
        reserved.ReserveFiles(room, room / 2);
        fill(reserved, 30, 60);
        reserved.ReserveFiles(room / 3, room);
        fill(reserved, 60, 120);
        EXPECT_EQ(reserved.Encode(), grown.Encode()) << room;
        for (size_t i = 0; i < 40; ++i)
            for (const bool follow : {false, true})
            {
                const wxString path = wxString::Format(wxT("/p/page-%zu.htm"), i);
                EXPECT_EQ(reserved.FindFile(path, follow), grown.FindFile(path, follow)) << room << " " << i;
            }
    }
}

TEST(LedgerFile, APathLookedAtTheOtherWayTakesOnlyAPlainFileFoundAtThePathItself)
{
    qsTempDir dir;
    const wxString target = dir.File(wxString::FromUTF8("anderswo „Ziel“.htm"));
    ASSERT_TRUE(qsWriteBytes(target, "Ziel 目标"));
    struct Case
    {
        const char* what;
        bool link;                 // a link to target in its place, else a plain file
        bool throughLinksFirst;    // looked at through links first, then as itself
    };
    const Case cases[] = {
        {"a plain file, as itself first", false, false},
        {"a plain file, through links first", false, true},
        {"a link, as itself first", true, false},
        {"a link, through links first", true, true},
    };
    for (const Case& c : cases)
    {
        const wxString path = dir.File(wxString::FromUTF8("Ausgabe „") + c.what + wxString::FromUTF8("“.htm"));
        if (c.link)
            ASSERT_EQ(symlink(target.fn_str(), path.fn_str()), 0) << c.what;
        else
            ASSERT_TRUE(qsWriteBytes(path, "Seite „eins“")) << c.what;
        const uint64_t plain = heHashBytes(std::string("Seite „eins“"));
        const uint64_t linked = heHashBytes(std::string("Ziel 目标"));
        heLedger ledger;
        const uint32_t first = ledger.File(path, c.throughLinksFirst);
        ledger.LookOne(first, nullptr);
        // The row made now is not looked at: it knows only what the first
        // one found, and only where that is the file it would find itself.
        const uint32_t second = ledger.File(path, !c.throughLinksFirst);
        const uint32_t itself = c.throughLinksFirst ? second : first;
        const uint32_t through = c.throughLinksFirst ? first : second;
        uint64_t hash = 0;
        // What was found through a link is never what the path itself holds.
        const bool itselfKnown = ledger.HashNow(itself, hash);
        EXPECT_EQ(itselfKnown, !c.link && !c.throughLinksFirst) << c.what;
        if (itselfKnown)
        {
            EXPECT_EQ(hash, plain) << c.what;
        }
        // A plain file found at the path itself is what a look through links finds.
        const bool throughKnown = ledger.HashNow(through, hash);
        EXPECT_EQ(throughKnown, c.throughLinksFirst || !c.link) << c.what;
        if (throughKnown)
        {
            EXPECT_EQ(hash, c.link ? linked : plain) << c.what;
        }
        ledger.LookOne(itself, nullptr);
        EXPECT_EQ(ledger.HashNow(itself, hash), !c.link) << c.what;
        ledger.LookOne(through, nullptr);
        ASSERT_TRUE(ledger.HashNow(through, hash)) << c.what;
        EXPECT_EQ(hash, c.link ? linked : plain) << c.what;
        // Looked at with the whole table, where the path is looked at once
        // for both rows when it holds a plain file; then once more after
        // the file there was written again.
        for (const char* now : {"Seite „eins“", "Seite „zwei“, länger"})
        {
            if (!c.link)
            {
                ASSERT_TRUE(qsWriteBytes(path, now)) << c.what;
            }
            const uint64_t expected = heHashBytes(std::string(c.link ? "Ziel 目标" : now));
            for (const unsigned jobs : {1u, 4u})
            {
                ledger.LookNow(jobs);
                EXPECT_EQ(ledger.HashNow(itself, hash), !c.link) << c.what << " " << jobs;
                if (!c.link)
                {
                    EXPECT_EQ(hash, expected) << c.what << " " << jobs;
                }
                ASSERT_TRUE(ledger.HashNow(through, hash)) << c.what << " " << jobs;
                EXPECT_EQ(hash, expected) << c.what << " " << jobs;
            }
        }
    }
}

TEST(LedgerLooks, TheWholeTableLookedAtOnceFindsEachPathAsALookAtItAloneDoes)
{
    qsTempDir dir;
    const wxString real = dir.File(wxString::FromUTF8("Seiten „echt“ 页"));
    ASSERT_TRUE(wxMkdir(real));
    ASSERT_TRUE(qsWriteBytes(real + wxString::FromUTF8("/eins „a“.htm"), "eins"));
    ASSERT_TRUE(qsWriteBytes(real + wxT("/zwei.htm"), "zwei, länger"));
    ASSERT_EQ(symlink("zwei.htm", (real + wxT("/nah.htm")).fn_str()), 0);
    ASSERT_EQ(symlink("fehlt.htm", (real + wxT("/tot.htm")).fn_str()), 0);
    ASSERT_TRUE(wxMkdir(real + wxT("/Ordner")));
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("eine Datei")), "kein Ordner"));
    const wxString linked = dir.File(wxString::FromUTF8("Verknüpfung „Ordner“"));
    ASSERT_EQ(symlink(real.fn_str(), linked.fn_str()), 0);
    // Paths in one folder and in others, reached through a folder link, a
    // link beside, a link to nothing, a folder, none, under a file.
    const wxString paths[] = {real + wxString::FromUTF8("/eins „a“.htm"),
                              real + wxT("/zwei.htm"),
                              linked + wxT("/zwei.htm"),
                              real + wxT("/nah.htm"),
                              real + wxT("/tot.htm"),
                              real + wxT("/Ordner"),
                              real + wxT("/fehlt.htm"),
                              linked + wxString::FromUTF8("/eins „a“.htm"),
                              dir.File(wxT("fehlt/auch.htm")),
                              dir.File(wxT("eine Datei/darunter.htm")),
                              dir.File(wxT("eine Datei"))};
    heLedger whole;
    std::vector<uint32_t> rows;
    for (const wxString& path : paths)
        for (const bool follow : {false, true})
            rows.push_back(whole.File(path, follow));
    for (const unsigned jobs : {1u, 3u})
    {
        whole.LookNow(jobs);
        for (size_t i = 0; i < rows.size(); ++i)
        {
            heLedger alone;
            const uint32_t row = alone.File(paths[i / 2], i % 2 == 1);
            alone.LookOne(row, nullptr);
            const wxString what = paths[i / 2] + (i % 2 ? wxT(" through links") : wxT(" as itself"));
            EXPECT_EQ(whole.ExistsNow(rows[i]), alone.ExistsNow(row)) << what << " " << jobs;
            EXPECT_EQ(whole.FoundNow(rows[i]), alone.FoundNow(row)) << what << " " << jobs;
            uint64_t a = 0, b = 0;
            EXPECT_EQ(whole.HashNow(rows[i], a), alone.HashNow(row, b)) << what << " " << jobs;
            EXPECT_EQ(a, b) << what << " " << jobs;
        }
    }
    // Something looked for in each way: the table is no empty verdict.
    uint64_t hash = 0;
    EXPECT_TRUE(whole.HashNow(rows[5], hash));
    EXPECT_EQ(hash, uint64_t(heHashBytes(std::string("zwei, länger"))));
    EXPECT_FALSE(whole.FoundNow(rows[6]));
    EXPECT_TRUE(whole.FoundNow(rows[7]));
    EXPECT_TRUE(whole.ExistsNow(rows[8]));
    EXPECT_FALSE(whole.FoundNow(rows[8]));
}

TEST(LedgerLooks, AFileChangedBetweenTwoRoundsOfKeptLooksIsLookedAtAgain)
{
    qsTempDir dir;
    const wxString folder = dir.File(wxString::FromUTF8("Seiten „Blick“ 页"));
    ASSERT_TRUE(wxMkdir(folder));
    struct Case
    {
        const char* what;
        std::function<void(const std::string& path)> change;
        const char* now;   // what the file holds then; nullptr: no plain file
    };
    const auto write = [](const std::string& path, const std::string& bytes) {
        ASSERT_TRUE(qsWriteBytes(wxString(path.c_str(), wxConvFile), bytes));
    };
    const Case cases[] = {
        {"left as it was", [](const std::string&) {}, "Inhalt „eins“"},
        {"rewritten as long, its time put back",
         [&](const std::string& path) {
             struct stat st;
             ASSERT_EQ(lstat(path.c_str(), &st), 0);
             write(path, "Inhalt „zwei“");
             const timespec times[2] = {st.st_atim, st.st_mtim};
             ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
         },
         "Inhalt „zwei“"},
        {"removed", [](const std::string& path) { ASSERT_EQ(unlink(path.c_str()), 0); }, nullptr},
        {"another file renamed over it",
         [&](const std::string& path) {
             write(path + ".neu", "Inhalt „drei“, länger");
             ASSERT_EQ(rename((path + ".neu").c_str(), path.c_str()), 0);
         },
         "Inhalt „drei“, länger"},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        const wxString file = folder + wxString::Format(wxString::FromUTF8("/Seite „%d“.htm"), ++n);
        const std::string path(file.fn_str());
        write(path, "Inhalt „eins“");
        heTimeAfterWrites(true);
        std::unique_ptr<heFileLooks> looks = heFileLooks::Create();
        ASSERT_NE(looks, nullptr);
        heLedger ledger;
        // Looked at as the path itself and through links, as outputs and
        // sources are.
        const uint32_t rows[2] = {ledger.File(file, false), ledger.File(file, true)};
        for (const uint32_t row : rows)
            ledger.Start("page:" + std::to_string(row)).uses.push_back({row, heLedgerUse::Read, 0});
        looks->Catch();
        ledger.LookNow(4, looks.get());
        c.change(path);
        looks->Catch();
        ledger.LookNow(4, looks.get());
        ExpectHoldNow(ledger, rows, c.now, c.what);
    }
}

TEST(LedgerLooks, LooksKeptAfterAGenerationStandOnlyWhileTheFilesStandAsTheRunLeftThem)
{
    qsTempDir dir;
    const wxString folder = dir.File(wxString::FromUTF8("Ausgaben „Blick“ 页"));
    ASSERT_TRUE(wxMkdir(folder));
    const std::string made = "Ausgabe „eins“";
    struct Case
    {
        const char* what;
        // Before the looks are kept (just after the run wrote the file, in
        // the same tick of the clock) and after.
        std::function<void(const wxString& path)> before, after;
        const char* now;   // nullptr: no plain file
    };
    const auto nothing = [](const wxString&) {};
    const auto rewrite = [](const wxString& path) { ASSERT_TRUE(qsWriteBytes(path, "Ausgabe „zwei“")); };
    // In place, at once: the stamp may well be the one the run took.
    const auto overwrite = [](const wxString& path) {
        const std::string bytes = "Ausgabe „zwei“";
        const int fd = open(path.fn_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        close(fd);
    };
    const auto remove = [](const wxString& path) { ASSERT_TRUE(wxRemoveFile(path)); };
    const Case cases[] = {
        {"left as the run wrote it", nothing, nothing, "Ausgabe „eins“"},
        {"rewritten as long before", rewrite, nothing, "Ausgabe „zwei“"},
        {"overwritten in place before", overwrite, nothing, "Ausgabe „zwei“"},
        {"rewritten as long after", nothing, rewrite, "Ausgabe „zwei“"},
        {"removed before", remove, nothing, nullptr},
        {"removed after", nothing, remove, nullptr},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        const wxString path = folder + wxString::Format(wxString::FromUTF8("/Seite „%d“ 输出.htm"), ++n);
        std::unique_ptr<heFileLooks> looks = heFileLooks::Create();
        ASSERT_NE(looks, nullptr);
        heLedger ledger;
        const uint32_t rows[2] = {ledger.File(path, false), ledger.File(path, true)};
        for (const uint32_t row : rows)
            ledger.Start("page:" + std::to_string(row)).uses.push_back({row, heLedgerUse::Written, 0});
        looks->Catch();
        ledger.LookNow(2, looks.get());
        // The run writes the file, as outputs are: its stamp does not vouch yet.
        ASSERT_TRUE(qsWriteBytes(path, made));
        heFileStamp stamp;
        ASSERT_TRUE(heFileStampOf(path, false, stamp));
        ledger.Wrote(rows[0], stamp, heHashBytes(made), stamp.changed);
        c.before(path);
        ledger.KeepRunLooks(2, *looks);
        ledger.SettleAhead(2);
        c.after(path);
        looks->Catch();
        ledger.LookNow(2, looks.get());
        ExpectHoldNow(ledger, rows, c.now, c.what);
    }
}

TEST(LedgerLooks, FilesReadAgainAfterAGenerationStillTellWhatTheyHoldNow)
{
    qsTempDir dir;
    struct Case
    {
        const char* what;
        std::function<void(const wxString& path)> change;
        const char* now;
    };
    const Case cases[] = {
        {"left as it was", [](const wxString&) {}, "Ausgabe „eins“"},
        {"rewritten as long", [](const wxString& path) { qsWriteBytes(path, "Ausgabe „zwei“"); }, "Ausgabe „zwei“"},
        {"removed", [](const wxString& path) { wxRemoveFile(path); }, nullptr},
    };
    for (const Case& c : cases)
    {
        const wxString path = dir.File(wxString::FromUTF8("Ausgabe „") + c.what + wxString::FromUTF8("“ 输出.htm"));
        ASSERT_TRUE(qsWriteBytes(path, "Ausgabe „eins“"));
        heLedger ledger;
        // Written just now: its stamp does not vouch yet. Then read through
        // links, as the book reads a page output, by the same stamp.
        heFileStamp stamp;
        ASSERT_TRUE(heFileStampOf(path, false, stamp));
        const uint32_t rows[2] = {ledger.File(path, false), ledger.File(path, true)};
        ledger.Wrote(rows[0], stamp, heHashBytes(std::string("Ausgabe „eins“")), stamp.changed);
        ledger.Read(rows[1], stamp, heHashBytes(std::string("Ausgabe „eins“")), stamp.changed);
        ledger.SettleAhead(2);
        c.change(path);
        ledger.LookNow(2);
        ExpectHoldNow(ledger, rows, c.now, c.what);
    }
}
