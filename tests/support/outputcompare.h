#ifndef QS_TESTS_SUPPORT_OUTPUTCOMPARE_H
#define QS_TESTS_SUPPORT_OUTPUTCOMPARE_H

// What a generation left in a project folder, and how what two runs left
// differs: every generated file byte for byte, each help book entry by entry
// (name, bytes, time and extra fields, order) and the book file itself. The
// differences are told in words, one a line, so that a failing comparison
// says which file or entry differs and how.

#include "support/zipentries.h"

#include <wx/string.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

// One entry of a zip archive as its central directory records it.
struct qsZipRecord
{
    std::string name;
    uint16_t method = 0;
    uint16_t dosTime = 0;
    uint16_t dosDate = 0;
    uint32_t crc = 0;
    uint32_t size = 0;
    std::string extra;
    std::string bytes;   // uncompressed
};

// The book's entries in the order of its central directory; false when the
// bytes hold no readable archive.
inline bool qsReadZipRecords(const std::string& archive, const wxString& path, std::vector<qsZipRecord>& records)
{
    records.clear();
    auto u16 = [&](size_t at) { return uint16_t(uint8_t(archive[at]) | uint8_t(archive[at + 1]) << 8); };
    auto u32 = [&](size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
    if (archive.size() < 22)
        return false;
    size_t end = archive.size() - 22;
    // The end record, searched backwards past a comment.
    while (u32(end) != 0x06054b50)
    {
        if (end == 0 || archive.size() - end > 22 + 65535)
            return false;
        --end;
    }
    const size_t count = u16(end + 10);
    size_t at = u32(end + 16);
    for (size_t i = 0; i < count; ++i)
    {
        if (at + 46 > archive.size() || u32(at) != 0x02014b50)
            return false;
        qsZipRecord record;
        record.method = u16(at + 10);
        record.dosTime = u16(at + 12);
        record.dosDate = u16(at + 14);
        record.crc = u32(at + 16);
        record.size = u32(at + 24);
        const size_t nameLength = u16(at + 28), extraLength = u16(at + 30), commentLength = u16(at + 32);
        if (at + 46 + nameLength + extraLength + commentLength > archive.size())
            return false;
        record.name = archive.substr(at + 46, nameLength);
        record.extra = archive.substr(at + 46 + nameLength, extraLength);
        records.push_back(record);
        at += 46 + nameLength + extraLength + commentLength;
    }
    const std::map<std::string, std::string> bytes = qsZipEntryBytes(path);
    for (qsZipRecord& record : records)
    {
        const auto found = bytes.find(record.name);
        if (found != bytes.end())
            record.bytes = found->second;
    }
    return true;
}

inline std::string qsDosTimeText(uint16_t date, uint16_t time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", 1980 + (date >> 9), (date >> 5) & 15, date & 31,
                  time >> 11, (time >> 5) & 63, (time & 31) * 2);
    return text;
}

// The files a generation writes, beside the sources it reads: page outputs,
// help books, the MS HTML Help project, contents and keyword index files
// (the index is a source too, which the first book makes), and the alias
// and id headers.
inline bool qsIsGeneratedFile(const std::filesystem::path& path)
{
    const std::string ext = path.extension().string();
    const std::string name = path.filename().string();
    auto endsWith = [&](const std::string& tail) {
        return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    return ext == ".htm" || ext == ".htb" || ext == ".hhc" || ext == ".hhp" || ext == ".hhk" ||
           endsWith("_alias.h") || endsWith("_ids.h");
}

// What a generation left: each generated file's bytes by its path relative
// to the project folder, and each book's entries.
struct qsGeneratedOutputs
{
    std::map<std::string, std::string> files;
    std::map<std::string, std::vector<qsZipRecord>> books;
    std::set<std::string> unreadableBooks;
};

inline std::string qsFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Links are not followed: a generated file is a plain file of the folder.
inline qsGeneratedOutputs qsCollectGeneratedOutputs(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    qsGeneratedOutputs made;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        if (entry.is_symlink() || !entry.is_regular_file() || !qsIsGeneratedFile(entry.path()))
            continue;
        const std::string relative = fs::relative(entry.path(), folder).generic_string();
        made.files[relative] = qsFileBytes(entry.path());
        if (entry.path().extension() == ".htb" &&
            !qsReadZipRecords(made.files[relative], wxString::FromUTF8(entry.path().string()), made.books[relative]))
            made.unreadableBooks.insert(relative);
    }
    return made;
}

// Where two byte strings first differ, with a few bytes of each around it.
inline std::string qsDescribeByteDifference(const std::string& a, const std::string& b)
{
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    auto excerpt = [at](const std::string& bytes) {
        const size_t from = at > 24 ? at - 24 : 0;
        std::string shown;
        for (size_t i = from; i < bytes.size() && i < at + 40; ++i)
        {
            const unsigned char c = static_cast<unsigned char>(bytes[i]);
            if (c == '\n')
                shown += "\\n";
            else if (c < 0x20 || c == 0x7f)
            {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02x", c);
                shown += hex;
            }
            else
                shown += char(c);
        }
        return shown;
    };
    return std::to_string(a.size()) + " vs " + std::to_string(b.size()) + " bytes, first difference at byte " +
           std::to_string(at) + ": \"" + excerpt(a) + "\" vs \"" + excerpt(b) + "\"";
}

// How what one run left (named first) differs from what another left
// (named second), one difference a line; empty when they are the same.
inline std::vector<std::string> qsCompareGeneratedOutputs(const qsGeneratedOutputs& a, const qsGeneratedOutputs& b,
                                                          const std::string& first = "the incremental run",
                                                          const std::string& second = "the run from scratch")
{
    std::vector<std::string> differences;
    std::set<std::string> names;
    for (const auto& file : a.files)
        names.insert(file.first);
    for (const auto& file : b.files)
        names.insert(file.first);
    for (const std::string& name : names)
    {
        const auto inA = a.files.find(name), inB = b.files.find(name);
        if (inB == b.files.end())
        {
            differences.push_back(name + ": left only by " + first);
            continue;
        }
        if (inA == a.files.end())
        {
            differences.push_back(name + ": left only by " + second);
            continue;
        }
        const auto bookA = a.books.find(name), bookB = b.books.find(name);
        if (bookA != a.books.end() || bookB != b.books.end())
        {
            if (a.unreadableBooks.count(name) || b.unreadableBooks.count(name))
                differences.push_back(name + ": no readable archive after " +
                                      (a.unreadableBooks.count(name) ? first : second));
            else
            {
                const size_t before = differences.size();
                std::map<std::string, const qsZipRecord*> entriesA, entriesB;
                std::vector<std::string> orderA, orderB;
                for (const qsZipRecord& r : bookA->second)
                {
                    entriesA[r.name] = &r;
                    orderA.push_back(r.name);
                }
                for (const qsZipRecord& r : bookB->second)
                {
                    entriesB[r.name] = &r;
                    orderB.push_back(r.name);
                }
                std::set<std::string> entryNames(orderA.begin(), orderA.end());
                entryNames.insert(orderB.begin(), orderB.end());
                for (const std::string& entry : entryNames)
                {
                    const std::string where = name + " entry " + entry + ": ";
                    const auto ea = entriesA.find(entry), eb = entriesB.find(entry);
                    if (eb == entriesB.end())
                        differences.push_back(where + "only in the book of " + first);
                    else if (ea == entriesA.end())
                        differences.push_back(where + "only in the book of " + second);
                    else
                    {
                        const qsZipRecord& x = *ea->second;
                        const qsZipRecord& y = *eb->second;
                        if (x.bytes != y.bytes)
                            differences.push_back(where + "bytes differ, " + qsDescribeByteDifference(x.bytes, y.bytes));
                        if (x.dosDate != y.dosDate || x.dosTime != y.dosTime)
                            differences.push_back(where + "time " + qsDosTimeText(x.dosDate, x.dosTime) + " vs " +
                                                  qsDosTimeText(y.dosDate, y.dosTime));
                        if (x.extra != y.extra)
                            differences.push_back(where + "extra fields differ, " +
                                                  qsDescribeByteDifference(x.extra, y.extra));
                        if (x.method != y.method)
                            differences.push_back(where + "stored with method " + std::to_string(x.method) + " vs " +
                                                  std::to_string(y.method));
                    }
                }
                if (differences.size() == before && orderA != orderB)
                    differences.push_back(name + ": the same entries in another order");
                if (differences.size() == before && inA->second != inB->second)
                    differences.push_back(name + ": the entries are the same but the archive's bytes are not, " +
                                          qsDescribeByteDifference(inA->second, inB->second));
            }
            continue;
        }
        if (inA->second != inB->second)
            differences.push_back(name + ": " + qsDescribeByteDifference(inA->second, inB->second));
    }
    return differences;
}

#endif
