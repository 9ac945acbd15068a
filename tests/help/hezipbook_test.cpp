// The book's own zip container: byte for byte what the toolkit's zip writer
// makes, its directory read back only when laid out as it writes it, and the
// ordered run that hands work done on threads back in order.

#include "generate/heworkers.h"
#include "generate/hezipbook.h"

#include "support/testenv.h"

#include <wx/filefn.h>
#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using Entries = std::vector<std::pair<wxString, std::string>>;

// What the toolkit's zip stream writes for these entries at that time.
std::string ToolkitArchive(const Entries& entries, time_t when)
{
    wxMemoryOutputStream memory;
    {
        wxZipOutputStream zip(memory, -1, wxConvUTF8);
        for (const auto& entry : entries)
        {
            zip.PutNextEntry(entry.first, wxDateTime(when));
            zip.WriteAll(entry.second.data(), entry.second.size());
        }
        zip.Close();
    }
    std::string bytes(size_t(memory.GetLength()), '\0');
    memory.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

// What our writer writes for them, into a file of the folder: each entry's
// data copied as it is added, or (held) written from where it lies. written,
// when given, takes the finished archive's directory from the writer.
std::string OurArchive(const Entries& entries, time_t when, const wxString& path, bool held = false,
                       heZipPrevious* written = nullptr)
{
    const int fd = open(path.fn_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    heZipWriter writer(fd, when);
    std::vector<heZipData> all(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
    {
        std::string name;
        EXPECT_TRUE(heZipEntryName(entries[i].first, name)) << entries[i].first;
        heZipData& data = all[i];
        EXPECT_TRUE(heZipCompress(entries[i].second.data(), entries[i].second.size(), data));
        if (held)
        {
            EXPECT_TRUE(writer.AddHeld(name, data.crc, data.size, data.stored, data.data.data(), data.data.size()));
        }
        else
        {
            EXPECT_TRUE(writer.Add(name, data));
            data = heZipData();
        }
    }
    EXPECT_TRUE(writer.Finish());
    close(fd);
    if (written)
    {
        EXPECT_TRUE(written->Open(path, writer));
    }
    return qsReadBytes(path);
}

// The same archive written again from the one our writer wrote at the same
// time: every entry but each third copied from it (neighbours as one range),
// the others compressed afresh.
std::string CopiedArchive(const Entries& entries, time_t when, const wxString& folder)
{
    heZipPrevious previous;
    OurArchive(entries, when, folder + wxT("/previous.zip"), false, &previous);
    const int fd = open((folder + wxT("/copied.zip")).fn_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    heZipWriter writer(fd, when);
    EXPECT_TRUE(writer.WritesAsIn(previous));
    for (size_t i = 0; i < entries.size(); ++i)
    {
        std::string name;
        EXPECT_TRUE(heZipEntryName(entries[i].first, name));
        const heZipOldEntry* old = previous.Find(name, i);
        if (!old || i % 3 == 1)
        {
            heZipData data;
            EXPECT_TRUE(heZipCompress(entries[i].second.data(), entries[i].second.size(), data));
            EXPECT_TRUE(writer.Add(name, data));
        }
        else
            EXPECT_TRUE(writer.AddCopied(name, *old, previous)) << name;
    }
    EXPECT_TRUE(writer.Finish());
    close(fd);
    return qsReadBytes(folder + wxT("/copied.zip"));
}

// Range copies as the system may give them: refused, or cut short.
ssize_t CopyRefused(int, off_t*, int, size_t)
{
    errno = EXDEV;
    return -1;
}

ssize_t CopyInSmallParts(int from, off_t* at, int to, size_t size)
{
    // Now and then nothing at all, as at a file's end.
    static std::atomic<int> calls{0};
    if (++calls % 5 == 0)
        return 0;
    loff_t offset = *at;
    const ssize_t n = copy_file_range(from, &offset, to, nullptr, std::min<size_t>(size, 777), 0);
    *at = off_t(offset);
    return n;
}

ssize_t CopyOnceThenUnsupported(int from, off_t* at, int to, size_t size)
{
    static std::atomic<int> calls{0};
    if (++calls % 2 == 0)
    {
        errno = EOPNOTSUPP;
        return -1;
    }
    loff_t offset = *at;
    const ssize_t n = copy_file_range(from, &offset, to, nullptr, std::min<size_t>(size, 100), 0);
    *at = off_t(offset);
    return n;
}

std::string Random(size_t size, unsigned seed, int repeatEvery)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = repeatEvery && i % size_t(repeatEvery) ? 'a' : char(random());
    return bytes;
}

std::string Page(size_t size)
{
    std::string text;
    while (text.size() < size)
        text += "<P>Grüße aus „Köln“, 你好 — Seite über Bücher.</P>\n";
    return text.substr(0, size);
}
} // namespace

TEST(ZipBook, WritesWhatTheToolkitWritesByteForByte)
{
    qsTempDir dir;
    struct Case
    {
        const char* what;
        Entries entries;
        time_t when;
    };
    Case cases[] = {
        {"pages, a picture, German and Chinese names",
         {{wxT("index.htm"), Page(3000)},
          {wxT("Übersicht „Bücher“.htm"), Page(9000)},
          {wxT("图片/标志.png"), Random(5000, 1, 0)},
          {wxT("sub/dir/page.htm"), Page(100)}},
         1700000000},
        // Around the size below which an entry deflate does not shrink is
        // stored as it is; odd seconds, which the old date format cannot hold.
        {"small entries stored or deflated",
         {{wxT("empty.txt"), ""},
          {wxT("one.txt"), "x"},
          {wxT("r4095"), Random(4095, 2, 0)},
          {wxT("r4096"), Random(4096, 3, 0)},
          {wxT("r4097"), Random(4097, 4, 0)},
          {wxT("m500"), Random(500, 5, 8)},
          {wxT("m1000"), Random(1000, 6, 8)},
          {wxT("m4095"), Random(4095, 7, 3)}},
         1700000001},
        {"large entries", {{wxT("big.htm"), Page(300000)}, {wxT("noise.bin"), Random(200000, 8, 0)}}, 946684799},
        {"no entries", {}, 1700000000},
        // More entries than are written in one call.
        {"many pages", {}, 1700000000},
    };
    Case& many = cases[std::size(cases) - 1];
    for (int i = 0; i < 1500; ++i)
        many.entries.emplace_back(wxString::Format(wxT("seite-%d „ü“.htm"), i), Page(size_t(50 + i % 7 * 900)));
    for (const Case& c : cases)
    {
        const std::string toolkit = ToolkitArchive(c.entries, c.when);
        for (const bool held : {false, true})
        {
            const std::string ours = OurArchive(c.entries, c.when, dir.File(wxT("ours.zip")), held);
            EXPECT_TRUE(ours == toolkit) << c.what << (held ? ", held" : "");
        }
        const struct
        {
            const char* how;
            heZipRangeCopy copy;
        } copies[] = {
            {"copied inside the system", nullptr},
            {"copied, the system refusing", CopyRefused},
            {"copied in small parts", CopyInSmallParts},
            {"copied, the system giving up after a part", CopyOnceThenUnsupported},
        };
        for (const auto& copy : copies)
        {
            const heZipRangeCopy before = heZipSetRangeCopy(copy.copy);
            EXPECT_TRUE(CopiedArchive(c.entries, c.when, dir.Path()) == toolkit) << c.what << ", " << copy.how;
            heZipSetRangeCopy(before);
        }
    }
    // A checksum taken in parts is the whole's.
    const std::string noise = Random(100000, 9, 0);
    for (const size_t cut : {size_t(0), size_t(1), size_t(32768), size_t(99999), size_t(100000)})
        EXPECT_EQ(heZipCrc(noise.data() + cut, noise.size() - cut, heZipCrc(noise.data(), cut)),
                  heZipCrc(noise.data(), noise.size()))
            << cut;
    // One that deflate makes exactly as long as it is: stored.
    std::mt19937 random(11);
    for (int tries = 0; tries < 100000; ++tries)
    {
        const std::string bytes = Random(20 + random() % 300, random(), 2 + random() % 6);
        heZipData data;
        ASSERT_TRUE(heZipCompress(bytes.data(), bytes.size(), data));
        if (!data.stored)
            continue;
        const Entries entries = {{wxT("equal"), bytes}};
        EXPECT_TRUE(OurArchive(entries, 1700000000, dir.File(wxT("equal.zip"))) == ToolkitArchive(entries, 1700000000));
        break;
    }
}

TEST(ZipBook, EntriesAreCopiedAsTheyStandOnlyFromTheirWriterAtTheSameTimeAndWhole)
{
    qsTempDir dir;
    const Entries entries = {{wxT("a „ä“.htm"), Page(5000)}, {wxT("b.htm"), Page(300)}};
    const wxString path = dir.File(wxT("alt „Buch“.htb"));
    heZipPrevious known;
    const std::string bytes = OurArchive(entries, 1700000000, path, false, &known);
    heZipPrevious read;
    ASSERT_TRUE(read.Open(path));
    const int fd = open(dir.File(wxT("neu.htb")).fn_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // Another time, or a book read back, would give other headers or
    // headers not looked at.
    EXPECT_TRUE(heZipWriter(fd, 1700000000).WritesAsIn(known));
    EXPECT_TRUE(known.CarriesTime(1700000000));
    EXPECT_FALSE(heZipWriter(fd, 1700000100).WritesAsIn(known));
    EXPECT_FALSE(known.CarriesTime(1700000100));
    EXPECT_FALSE(heZipWriter(fd, 1700000000).WritesAsIn(read));
    EXPECT_FALSE(read.CarriesTime(1700000000));

    // The book cut short after it was taken: the copy fails aloud, inside
    // the system or through memory.
    ASSERT_EQ(truncate(path.fn_str(), off_t(bytes.size() / 2)), 0);
    for (const heZipRangeCopy copy : {heZipRangeCopy(nullptr), heZipRangeCopy(CopyRefused)})
    {
        const heZipRangeCopy before = heZipSetRangeCopy(copy);
        ASSERT_EQ(ftruncate(fd, 0), 0);
        ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
        heZipWriter writer(fd, 1700000000);
        bool added = true;
        for (size_t i = 0; i < known.GetNames().size(); ++i)
            added = writer.AddCopied(known.GetNames()[i], *known.Find(known.GetNames()[i], i), known) && added;
        EXPECT_FALSE(added && writer.Finish());
        EXPECT_NE(writer.Error(), 0);
        heZipSetRangeCopy(before);
    }
    close(fd);
}

TEST(ZipBook, ReadsBackItsOwnDirectoryAndTheDataAsItStands)
{
    qsTempDir dir;
    const Entries entries = {
        {wxT("a.htm"), Page(5000)}, {wxT("Grüße/你好.htm"), Page(200)}, {wxT("leer"), ""}, {wxT("b.bin"), Random(3000, 9, 0)}};
    const wxString path = dir.File(wxT("book.htb"));
    OurArchive(entries, 1700000000, path);
    heZipPrevious previous;
    ASSERT_TRUE(previous.Open(path));
    std::vector<std::string> names;
    for (const auto& entry : entries)
        names.push_back(std::string(entry.first.utf8_str()));
    EXPECT_EQ(previous.GetNames(), names);
    for (const auto& entry : entries)
    {
        const heZipOldEntry* old = previous.Find(std::string(entry.first.utf8_str()));
        ASSERT_NE(old, nullptr) << entry.first;
        heZipData expected;
        ASSERT_TRUE(heZipCompress(entry.second.data(), entry.second.size(), expected));
        EXPECT_EQ(old->crc, expected.crc);
        EXPECT_EQ(old->size, expected.size);
        EXPECT_EQ(old->stored, expected.stored);
        std::string data;
        ASSERT_TRUE(previous.ReadData(*old, data)) << entry.first;
        EXPECT_TRUE(data == expected.data) << entry.first;
    }
    EXPECT_EQ(previous.Find("c.htm"), nullptr);
}

TEST(ZipBook, ABookJustWrittenIsKnownFromItsWriterUntilItsFileChanges)
{
    qsTempDir dir;
    Entries entries = {{wxT("a.htm"), Page(5000)}, {wxT("Grüße/你好 „x“.htm"), Page(200)}, {wxT("leer"), ""}};
    for (int i = 0; i < 600; ++i)
        entries.emplace_back(wxString::Format(wxT("s%d.htm"), i), Page(size_t(100 + i * 3)));
    const wxString path = dir.File(wxT("Buch „ä“.htb"));
    heZipPrevious written;
    OurArchive(entries, 1700000000, path, true, &written);
    heZipPrevious read;
    ASSERT_TRUE(read.Open(path));
    EXPECT_EQ(written.GetNames(), read.GetNames());
    ASSERT_TRUE(written.MapEntries());
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const std::string name(entries[i].first.utf8_str());
        // Found where it stands, elsewhere, and not by a wrong position.
        const heZipOldEntry* atItsPlace = written.Find(name, i);
        ASSERT_NE(atItsPlace, nullptr) << name;
        EXPECT_EQ(written.Find(name, i + 1), atItsPlace) << name;
        EXPECT_EQ(written.Find(name), atItsPlace) << name;
        const heZipOldEntry* old = read.Find(name);
        ASSERT_NE(old, nullptr) << name;
        EXPECT_EQ(atItsPlace->crc, old->crc);
        EXPECT_EQ(atItsPlace->size, old->size);
        EXPECT_EQ(atItsPlace->compressedSize, old->compressedSize);
        EXPECT_EQ(atItsPlace->stored, old->stored);
        EXPECT_EQ(atItsPlace->headerOffset, old->headerOffset);
        std::string alone;
        ASSERT_TRUE(read.ReadVerified(*old, alone)) << name;
        const char* data = written.DataIn(*atItsPlace, true);
        ASSERT_NE(data, nullptr) << name;
        EXPECT_TRUE(std::string(data, atItsPlace->compressedSize) == alone) << name;
        // Known from the writer, its data is where the checked read finds it.
        EXPECT_EQ(written.KnownDataIn(*atItsPlace), data) << name;
    }
    // A book read back is no book known from its writer.
    EXPECT_TRUE(written.FromWriter());
    EXPECT_FALSE(read.FromWriter());
    ASSERT_TRUE(read.MapEntries());
    EXPECT_EQ(read.KnownDataIn(*read.Find("a.htm")), nullptr);
    EXPECT_EQ(written.Find("fehlt.htm", 0), nullptr);
    EXPECT_TRUE(written.StillAt(path));

    // Whatever happens to the file afterwards, it is no longer the one known.
    const std::string bytes = qsReadBytes(path);
    const struct
    {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"its time set back", [&] {
             const timespec times[2] = {{0, UTIME_OMIT}, {1600000000, 0}};
             ASSERT_EQ(utimensat(AT_FDCWD, path.fn_str(), times, 0), 0);
         }},
        {"written over with the same bytes", [&] { ASSERT_TRUE(qsWriteBytes(path, bytes)); }},
        {"written over in place, its size and times put back", [&] {
             struct stat st;
             ASSERT_EQ(stat(path.fn_str(), &st), 0);
             std::string other = bytes;
             other[100] = char(other[100] ^ 0x55);
             ASSERT_TRUE(qsWriteBytes(path, other));
             const timespec times[2] = {st.st_atim, st.st_mtim};
             ASSERT_EQ(utimensat(AT_FDCWD, path.fn_str(), times, 0), 0);
         }},
        {"cut short", [&] { ASSERT_EQ(truncate(path.fn_str(), off_t(bytes.size() / 2)), 0); }},
        {"replaced by a copy", [&] {
             ASSERT_TRUE(qsWriteBytes(dir.File(wxT("copy")), bytes));
             ASSERT_EQ(rename(dir.File(wxT("copy")).fn_str(), path.fn_str()), 0);
         }},
        {"removed", [&] { ASSERT_EQ(unlink(path.fn_str()), 0); }},
        {"a folder in its place", [&] {
             ASSERT_EQ(unlink(path.fn_str()), 0);
             ASSERT_TRUE(wxMkdir(path));
         }},
    };
    for (const auto& c : cases)
    {
        heZipPrevious known;
        OurArchive(entries, 1700000000, path, true, &known);
        ASSERT_TRUE(known.StillAt(path)) << c.what;
        usleep(20000);
        c.change();
        EXPECT_FALSE(known.StillAt(path)) << c.what;
        rmdir(path.fn_str());
    }

    // The writer's directory is not taken for a file that is not the one written.
    ASSERT_TRUE(qsWriteBytes(path, bytes));
    const int fd = open(dir.File(wxT("other.htb")).fn_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    heZipWriter writer(fd, 1700000000);
    EXPECT_TRUE(writer.Add("a.htm", heZipData()));
    EXPECT_TRUE(writer.Finish());
    close(fd);
    heZipPrevious other;
    EXPECT_FALSE(other.Open(path, writer));
    EXPECT_FALSE(other.IsOpen());
}

TEST(ZipBook, EntriesReadInOnePieceAreCheckedAsEntriesReadAlone)
{
    qsTempDir dir;
    const Entries entries = {{wxT("erste „Seite“.htm"), Page(5000)},
                             {wxT("Grüße/你好.htm"), Page(200)},
                             {wxT("leer"), ""},
                             {wxT("letzte.bin"), Random(3000, 9, 0)}};
    const wxString path = dir.File(wxT("Buch „neu“.htb"));
    OurArchive(entries, 1700000000, path);
    const std::string good = qsReadBytes(path);
    const size_t firstData = 30 + std::string(entries[0].first.utf8_str()).size();
    const size_t second = good.find("Gr\xC3\xBC\xC3\x9F" "e/") - 30;   // the second entry's local header
    // What is damaged, and which entries are then found whole: by their
    // headers alone, and with their data inflated and checked.
    const struct
    {
        const char* what;
        std::function<void(std::string&)> damage;
        std::vector<bool> headersWhole, dataWhole;
    } cases[] = {
        {"nothing", [](std::string&) {}, {true, true, true, true}, {true, true, true, true}},
        {"the first entry's CRC in its local header", [](std::string& bytes) { bytes[14] ^= 1; },
         {false, true, true, true}, {false, true, true, true}},
        {"the second entry's name in its local header",
         [second](std::string& bytes) { bytes[second + 30] = 'g'; }, {true, false, true, true}, {true, false, true, true}},
        {"a byte of the first entry's data", [firstData](std::string& bytes) { bytes[firstData + 5] ^= 0x55; },
         {true, true, true, true}, {false, true, true, true}},
    };
    for (const auto& c : cases)
    {
        std::string bytes = good;
        c.damage(bytes);
        ASSERT_TRUE(qsWriteBytes(path, bytes)) << c.what;
        heZipPrevious previous;
        ASSERT_TRUE(previous.Open(path)) << c.what;
        ASSERT_TRUE(previous.MapEntries()) << c.what;
        // The entries end where the directory begins.
        const size_t areaSize = size_t(heZipEntryEnd(*previous.Find(std::string(entries.back().first.utf8_str()))));
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const heZipOldEntry* old = previous.Find(std::string(entries[i].first.utf8_str()));
            ASSERT_NE(old, nullptr) << c.what;
            std::string alone;
            for (const bool verify : {false, true})
            {
                const bool wanted = verify ? c.dataWhole[i] : c.headersWhole[i];
                const char* data = previous.DataIn(*old, verify);
                EXPECT_EQ(data != nullptr, wanted) << c.what << " " << i << " " << verify;
                EXPECT_EQ(verify ? previous.ReadVerified(*old, alone) : previous.ReadData(*old, alone), wanted)
                    << c.what << " " << i << " " << verify;
                if (data && wanted)
                {
                    EXPECT_TRUE(std::string(data, old->compressedSize) == alone) << c.what << " " << i;
                }
                // A stretch read from any entry on finds the entries in it
                // as the mapping does, and none before it.
                for (size_t from = 0; from < entries.size(); ++from)
                {
                    const heZipOldEntry* first = previous.Find(std::string(entries[from].first.utf8_str()));
                    ASSERT_NE(first, nullptr);
                    std::string stretch;
                    ASSERT_TRUE(previous.ReadStretch(first->headerOffset, areaSize - first->headerOffset, stretch))
                        << c.what;
                    const char* inStretch = previous.DataIn(stretch, first->headerOffset, *old, verify);
                    EXPECT_EQ(inStretch != nullptr, wanted && i >= from) << c.what << " " << i << " from " << from;
                    if (inStretch && data)
                    {
                        EXPECT_EQ(std::string(inStretch, old->compressedSize), std::string(data, old->compressedSize));
                    }
                }
            }
            // A stretch that ends inside the entry does not hold it.
            std::string cut;
            ASSERT_TRUE(previous.ReadStretch(old->headerOffset, heZipEntryEnd(*old) - old->headerOffset - 1, cut));
            EXPECT_EQ(previous.DataIn(cut, old->headerOffset, *old, false), nullptr) << c.what << " " << i;
        }
        // Nor is the directory read as entries.
        std::string past;
        EXPECT_FALSE(previous.ReadStretch(0, areaSize + 1, past)) << c.what;
    }
    // Cut short after it was opened: not mapped in one piece, nor entries
    // beyond the cut read alone.
    ASSERT_TRUE(qsWriteBytes(path, good));
    heZipPrevious previous;
    ASSERT_TRUE(previous.Open(path));
    ASSERT_EQ(truncate(path.fn_str(), off_t(second + 10)), 0);
    EXPECT_FALSE(previous.MapEntries());
    std::string stretch;
    EXPECT_FALSE(previous.ReadStretch(
        second, size_t(heZipEntryEnd(*previous.Find(std::string(entries[1].first.utf8_str()))) - second), stretch));
    std::string alone;
    EXPECT_TRUE(previous.ReadData(*previous.Find(std::string(entries[0].first.utf8_str())), alone));
    EXPECT_FALSE(previous.ReadData(*previous.Find(std::string(entries[3].first.utf8_str())), alone));

    // Cut short by another program after it was mapped: the entries beyond
    // the cut are not found whole, on this thread or another, and the
    // program goes on.
    ASSERT_TRUE(qsWriteBytes(path, good));
    heZipPrevious mapped;
    ASSERT_TRUE(mapped.Open(path));
    ASSERT_TRUE(mapped.MapEntries());
    ASSERT_EQ(truncate(path.fn_str(), 0), 0);
    for (const bool verify : {false, true})
    {
        const heZipOldEntry* last = mapped.Find(std::string(entries[3].first.utf8_str()));
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(mapped.DataIn(*last, verify), nullptr) << verify;
        const char* onThread = reinterpret_cast<const char*>(1);
        std::thread([&] { onThread = mapped.DataIn(*last, verify); }).join();
        EXPECT_EQ(onThread, nullptr) << verify;
    }
}

TEST(ZipBook, TakesNoPreviousArchiveItDidNotWriteWhole)
{
    qsTempDir dir;
    const Entries entries = {{wxT("a.htm"), Page(5000)}, {wxT("b.htm"), Page(7000)}};
    const std::string good = ToolkitArchive(entries, 1700000000);
    // Info-ZIP's archive of the same files: another layout (extra fields,
    // attributes).
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("a.htm")), entries[0].second));
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("b.htm")), entries[1].second));
    ASSERT_EQ(system(("cd '" + std::string(dir.Path().fn_str()) + "' && zip -q -X info.zip a.htm b.htm").c_str()), 0);
    std::string flipped = good;
    flipped[flipped.size() - 22 - 46 + 4] ^= 1;   // the last directory record's "made by"
    std::string comment = good;
    comment[comment.size() - 2] = 3;
    comment += "abc";
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"truncated by one byte", good.substr(0, good.size() - 1)},
        {"truncated in the middle", good.substr(0, good.size() / 2)},
        {"cut at the directory", good.substr(0, good.size() - 22)},
        {"a directory field changed", flipped},
        {"a comment", comment},
        {"garbage before it", "PK" + good},
        {"text", std::string(200, 'x')},
        {"another writer's", qsReadBytes(dir.File(wxT("info.zip")))},
    };
    const wxString path = dir.File(wxT("book.htb"));
    for (const auto& c : cases)
    {
        ASSERT_TRUE(qsWriteBytes(path, c.bytes)) << c.what;
        heZipPrevious previous;
        EXPECT_FALSE(previous.Open(path)) << c.what;
    }
    ASSERT_TRUE(qsWriteBytes(path, good));
    heZipPrevious previous;
    EXPECT_TRUE(previous.Open(path));
    // Through a link, or a folder in its place: not read.
    ASSERT_EQ(symlink(path.fn_str(), dir.File(wxT("link.htb")).fn_str()), 0);
    EXPECT_FALSE(previous.Open(dir.File(wxT("link.htb"))));
    ASSERT_TRUE(wxMkdir(dir.File(wxT("folder.htb"))));
    EXPECT_FALSE(previous.Open(dir.File(wxT("folder.htb"))));

    // A local header that no longer says what the directory says.
    std::string header = good;
    header[14] ^= 1;   // the first entry's CRC in its local header
    ASSERT_TRUE(qsWriteBytes(path, header));
    heZipPrevious changed;
    ASSERT_TRUE(changed.Open(path));
    std::string data;
    EXPECT_FALSE(changed.ReadData(*changed.Find("a.htm"), data));
    EXPECT_TRUE(changed.ReadData(*changed.Find("b.htm"), data));
}

TEST(ZipBook, FolderNamesAreLeftToTheToolkitsWriter)
{
    std::string name;
    const struct
    {
        const wxChar* name;
        bool plain;
        const char* stored;
    } cases[] = {
        {wxT("a/b.htm"), true, "a/b.htm"},
        {wxT("Übersicht.htm"), true, "Übersicht.htm"},
        {wxT("ordner/"), false, ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(heZipEntryName(c.name, name), c.plain) << c.name;
        if (c.plain)
        {
            EXPECT_EQ(name, c.stored) << c.name;
        }
    }
}

TEST(ZipBook, WorkDoneOnThreadsIsTakenInOrderAndAStopEndsIt)
{
    // A slow taker lets the workers run as far ahead as they may and wait
    // for room; they go on as the taker catches up, woken in stretches.
    const struct
    {
        unsigned jobs;
        size_t count, stopAt, ahead;
        bool slowTaker;
    } cases[] = {{1, 50, 50, 8, false},      {8, 500, 500, 8, false},    {8, 500, 17, 8, false},
                 {3, 1, 1, 8, false},        {4, 0, 0, 8, false},        {8, 3000, 3000, 512, true},
                 {8, 3000, 1500, 512, true}, {8, 3000, 3000, 64, false}, {5, 700, 700, 9, true}};
    for (const auto& c : cases)
    {
        std::vector<int> worked(c.count, 0);
        std::vector<size_t> taken;
        std::atomic<size_t> workedCount{0};
        heRunInOrder(
            c.count, c.jobs, c.ahead,
            [&](size_t i) {
                // Later work finishes first now and then.
                if (i % 5 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                worked[i] = 1;
                ++workedCount;
            },
            [&](size_t i) {
                EXPECT_EQ(worked[i], 1) << i;
                if (c.slowTaker && i % 97 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                taken.push_back(i);
                return taken.size() < c.stopAt;
            });
        ASSERT_EQ(taken.size(), std::min(c.count, c.stopAt)) << c.jobs << " " << c.count;
        for (size_t i = 0; i < taken.size(); ++i)
            EXPECT_EQ(taken[i], i);
        // Stopped, the work ran ahead by no more than it may.
        EXPECT_LE(workedCount.load(), std::min(c.count, c.stopAt + c.ahead + c.jobs));
    }
}

TEST(ZipBook, SharesRunEveryItemOnceAlsoNestedAndFromTwoThreadsAtOnce)
{
    // The workers kept for shares serve one run at a time: a share that
    // asks for shares, and a second thread asking meanwhile, are served too.
    const struct
    {
        unsigned jobs;
        size_t count;
        bool nested, twoThreads;
    } cases[] = {{1, 100, false, false}, {8, 0, false, false},   {8, 63, false, false}, {8, 5000, false, false},
                 {3, 1000, true, false}, {8, 2000, false, true}, {8, 640, true, true}};
    for (const auto& c : cases)
    {
        const auto once = [&c](std::vector<std::atomic<int>>& seen) {
            heRunInShares(c.count, c.jobs, [&](size_t i) {
                if (c.nested && i % 200 == 0)
                {
                    std::vector<std::atomic<int>> inner(300);
                    heRunInShares(inner.size(), c.jobs, [&](size_t k) { ++inner[k]; });
                    for (const std::atomic<int>& n : inner)
                        EXPECT_EQ(n.load(), 1);
                }
                ++seen[i];
            });
        };
        std::vector<std::atomic<int>> first(c.count), second(c.count);
        std::thread other;
        if (c.twoThreads)
            other = std::thread([&] { once(second); });
        once(first);
        if (other.joinable())
            other.join();
        for (size_t i = 0; i < c.count; ++i)
        {
            EXPECT_EQ(first[i].load(), 1) << c.jobs << " " << c.count << " " << i;
            if (c.twoThreads)
            {
                EXPECT_EQ(second[i].load(), 1) << c.jobs << " " << c.count << " " << i;
            }
        }
    }
}

TEST(ZipBook, AThreadHeldUpLeavesTheItemsItHasNotBegunToTheOthers)
{
    // The thread of item 0 is held up until the others did all they can:
    // descheduled on a busy machine, it must not keep a fixed part of the
    // items meanwhile.
    using Run = void (*)(size_t, unsigned, const std::function<void(size_t)>&);
    const struct
    {
        const char* name;
        Run run;
        unsigned jobs;
        size_t count;
    } cases[] = {{"shares", heRunInShares, 4, 4000},
                 {"shares", heRunInShares, 8, 20000},
                 {"turns", heRunInTurns, 4, 4000}};
    for (const auto& c : cases)
    {
        std::vector<std::atomic<int>> seen(c.count);
        std::atomic<size_t> done{0};
        std::atomic<size_t> byHeldUp{0};
        // The threads are kept between runs: each marks the run it was held up in.
        static std::atomic<int> runs{0};
        thread_local int heldUpIn = -1;
        const int thisRun = ++runs;
        const size_t fixedPart = c.count / c.jobs;
        c.run(c.count, c.jobs, [&](size_t i) {
            if (i == 0)
            {
                heldUpIn = thisRun;
                // Until the others are past what a fixed part would leave them.
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (done.load() + fixedPart / 2 < c.count && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            else if (heldUpIn == thisRun)
                ++byHeldUp;
            ++seen[i];
            ++done;
        });
        for (size_t i = 0; i < c.count; ++i)
            ASSERT_EQ(seen[i].load(), 1) << c.name << " " << i;
        EXPECT_LT(byHeldUp.load(), fixedPart / 2) << c.name << " " << c.jobs << " " << c.count;
    }
}

// What is compressed for keeping comes back whole, and data that was changed
// or cut short is refused rather than read as something else.
TEST(ZipBook, InflatedDataIsTheBytesCompressedOrRefused)
{
    std::string lines;
    for (int i = 0; i < 400; ++i)
        lines += "-D_HELP_TITLE=Grüße „Seite“ 页面 " + std::to_string(i) + "\n";
    const struct
    {
        const char* what;
        std::string bytes;
        std::function<void(heZipData&)> spoil;
        bool whole;
    } cases[] = {
        {"compressed", lines, nullptr, true},
        {"small, held as it is", "ä", nullptr, true},
        {"nothing", std::string(), nullptr, true},
        {"a byte changed", lines, [](heZipData& d) { d.data[d.data.size() / 2] ^= 0x55; }, false},
        {"cut short", lines, [](heZipData& d) { d.data.resize(d.data.size() - 3); }, false},
        {"another size", lines, [](heZipData& d) { d.size += 1; }, false},
        {"another CRC", lines, [](heZipData& d) { d.crc ^= 1; }, false},
        {"held bytes changed", "ä", [](heZipData& d) { d.data[0] ^= 1; }, false},
    };
    for (const auto& c : cases)
    {
        heZipData data;
        ASSERT_TRUE(heZipCompress(c.bytes.data(), c.bytes.size(), data)) << c.what;
        if (c.spoil)
            c.spoil(data);
        std::string back = "left over";
        EXPECT_EQ(heZipInflate(data, back), c.whole) << c.what;
        if (c.whole)
        {
            EXPECT_EQ(back, c.bytes) << c.what;
        }
    }
}
