// The book's archive writer: what it writes is read back whole, in order, by
// the toolkit's zip reader and by unzip, and a failed write keeps the old book.
#include "generate/hebook.h"
#include "help/heproject.h"

#include "support/envguard.h"
#include "support/logcapture.h"
#include "support/testenv.h"

#include <gtest/gtest.h>
#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cerrno>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace
{
// Bytes that deflate cannot shrink, so the stored entry is as large as the file.
std::string Noise(size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = char(generator() & 0xff);
    return bytes;
}

std::string Repeated(const std::string& piece, size_t times)
{
    std::string bytes;
    for (size_t i = 0; i < times; ++i)
        bytes += piece;
    return bytes;
}

struct Entry
{
    std::string name;
    std::string bytes;
};

struct ZipItem
{
    std::string name;
    std::string bytes;
    bool checked = false;   // the reader reached the end and found the checksum right
    bool sizesAfter = true; // sizes and checksum only after the data, not in the header
    wxDateTime time;
};

// Every entry as the toolkit's reader gives it, in the archive's order.
std::vector<ZipItem> ReadZip(const wxString& path)
{
    std::vector<ZipItem> items;
    wxFFileInputStream file(path);
    if (!file.IsOk())
        return items;
    wxZipInputStream zip(file, wxConvUTF8);
    while (wxZipEntry* entry = zip.GetNextEntry())
    {
        ZipItem item;
        item.name = entry->GetName(wxPATH_UNIX).utf8_string();
        item.sizesAfter = (entry->GetFlags() & wxZIP_SUMS_FOLLOW) != 0;
        item.time = entry->GetDateTime();
        char buffer[8192];
        while (zip.Read(buffer, sizeof buffer).LastRead() > 0)
            item.bytes.append(buffer, zip.LastRead());
        item.checked = zip.Eof() && zip.GetLastError() == wxSTREAM_EOF;
        items.push_back(item);
        delete entry;
    }
    return items;
}

bool HaveUnzip()
{
    return qsRunProgram({"sh", "-c", "command -v unzip >/dev/null"}) == 0;
}

size_t FilesIn(const wxString& folder)
{
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    return files.size();
}
} // namespace

TEST(BookArchive, EveryEntryReadsBackWholeInItsOrder)
{
    qsTempDir work;
    // Entries larger than any buffer on the way, and enough small ones that
    // what is written goes out in several pieces.
    std::vector<Entry> expected = {
        {"empty.htm", ""},
        {"first/a.htm", "<p>alpha</p>\n"},
        {"pictures/noise.png", Noise(700 * 1024, 1)},
        {"caf\xc3\xa9/long.htm", Repeated("<p>The same paragraph, again and again.</p>\n", 20000)},
    };
    for (unsigned i = 0; i < 300; ++i)
        expected.push_back({"pages/page-" + std::to_string(i) + ".htm", Noise(500 + 37 * i % 4000, i)});
    expected.push_back({"last.hhc", "<ul></ul>\n"});

    wxArrayString sources, names;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const wxString source = work.File(wxString::Format(wxT("source-%zu"), i));
        ASSERT_TRUE(qsWriteBytes(source, expected[i].bytes));
        sources.Add(source);
        names.Add(wxString::FromUTF8(expected[i].name));
    }

    // Entry times hold the fields of the time in UTC, whatever the zone the
    // book was made in; a zone far from UTC shows one taken as the other.
    const wxString zone = wxT("IST-5:30");
    qsEnvGuard tz(wxT("TZ"), &zone);
    tzset();
    const wxString book = work.File(wxT("book.htb"));
    const time_t before = time(nullptr);
    ASSERT_TRUE(CreateZipArchive(book, sources, names));
    const time_t after = time(nullptr);

    const std::vector<ZipItem> read = ReadZip(book);
    ASSERT_EQ(read.size(), expected.size());
    for (size_t i = 0; i < read.size(); ++i)
    {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(read[i].name, expected[i].name);
        EXPECT_TRUE(read[i].bytes == expected[i].bytes);
        EXPECT_TRUE(read[i].checked);
        // The local header holds the sizes, as the toolkit writes a file it
        // can go back in.
        EXPECT_FALSE(read[i].sizesAfter);
        // Zip times count in steps of two seconds.
        ASSERT_TRUE(read[i].time.IsValid());
        const wxDateTime utc = read[i].time.FromTimezone(wxDateTime::UTC);
        EXPECT_GE(utc.GetTicks(), before - 2);
        EXPECT_LE(utc.GetTicks(), after + 2);
    }
    tzset();

    if (!HaveUnzip())
        GTEST_SKIP() << "unzip is not installed";
    std::string out, err;
    EXPECT_EQ(0, qsRunProgram({"unzip", "-t", book.utf8_string()}, &out, &err)) << out << err;
    EXPECT_NE(std::string::npos, out.find("No errors detected")) << out;
}

TEST(BookArchive, AFailedWriteKeepsTheOldBookAndLeavesNothingBehind)
{
    // The disk fills while the entries go out, or only when the last of a
    // small archive is written as it is finished.
    const struct
    {
        const char* why;
        unsigned pages; // of 20 KB each
        long limit;
    } rows[] = {
        {"full while writing", 40, 200 * 1024},
        {"full at the end", 4, 1024},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.why);
        qsTempDir work;
        wxArrayString sources, names;
        for (unsigned i = 0; i < row.pages; ++i)
        {
            const wxString source = work.File(wxString::Format(wxT("page-%u.htm"), i));
            ASSERT_TRUE(qsWriteBytes(source, Noise(20 * 1024, i)));
            sources.Add(source);
            names.Add(wxString::Format(wxT("page-%u.htm"), i));
        }
        const wxString book = work.File(wxT("book.htb"));
        ASSERT_TRUE(qsWriteBytes(book, "old book"));
        const size_t files = FilesIn(work.Path());
        {
            qsLogCapture log;
            qsFileSizeLimit full(row.limit);
            EXPECT_FALSE(CreateZipArchive(book, sources, names));
            // Said, with the book's name and the reason.
            EXPECT_TRUE(log.Contains(wxT("Could not save ") + book)) << log.messages.size();
            EXPECT_TRUE(log.Contains(wxSysErrorMsgStr(EFBIG)));
        }
        EXPECT_EQ(qsReadBytes(book), "old book");
        EXPECT_EQ(FilesIn(work.Path()), files);
    }
}
