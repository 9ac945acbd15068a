#ifndef QS_HELP_HEGENSTATE_H
#define QS_HELP_HEGENSTATE_H

// What one generation learned that the next needs to pass over what did not
// change: per page what its output was made from and holds (heOutputMemory,
// kept by the pages), per output format what the project-wide steps (the
// contents and project files, the book, the reference check) were made from
// and said. A window keeps it on the loaded project; a batch run keeps it in
// a file of the program's cache between runs. It is only ever a cache: any
// doubt about it and the full work is done.

#include "help/hepagerun.h"
#include "help/hereport.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

class heProject;

// A list of names that moves as a list should: the toolkit's array (3.2)
// has no move, and a copy of many thousand names costs each generation.
class heNameArray : public wxArrayString
{
public:
    heNameArray() = default;
    heNameArray(const heNameArray&) = default;
    heNameArray(heNameArray&& other) noexcept { swap(other); }
    heNameArray& operator=(const heNameArray&) = default;
    heNameArray& operator=(heNameArray&& other) noexcept
    {
        if (this != &other)
        {
            Clear();
            swap(other);
        }
        return *this;
    }
    heNameArray& operator=(const wxArrayString& names)
    {
        wxArrayString::operator=(names);
        return *this;
    }
};

// What the project-wide steps of one output format were made from and said.
struct heTailMemory
{
    // The contents, project and alias files: the key of their inputs, and
    // each file as it was left (path, stamp).
    size_t filesKey = 0;
    std::vector<std::pair<wxString, heFileStamp>> files;
    std::vector<heReportItem> filesSaid;
    // What the files the pages use were found from (UsedFilesKey): while it
    // holds, the project file lists the same files.
    size_t usedKey = 0;
    // The book: the key of its entries and their files, the book as it was
    // left, the page outputs and files they use (GetHTMLFiles), its entry
    // names and what writing it said.
    size_t bookKey = 0;
    heFileStamp bookStamp;
    heNameArray pageFiles;
    heNameArray bookNames;
    std::vector<heReportItem> bookSaid;
    // The reference check: the key of what it read, and what it said.
    size_t checkKey = 0;
    std::vector<heReportItem> checkSaid;
};

// The used links and page links of an output as bytes, and back; false
// (and nothing filled) when the bytes are no such thing.
std::string heEncodeOutputLinks(const std::vector<heUsedLink>& links, const std::vector<wxString>& pageLinks);
bool heDecodeOutputLinks(const std::string& bytes, std::vector<heUsedLink>& links, std::vector<wxString>& pageLinks);

// FNV-1a, continued from h: the keys of the state.
size_t heHashMore(size_t h, const void* data, size_t size);
size_t heHashMore(size_t h, const wxString& text);
size_t heHashMore(size_t h, const heFileStamp& stamp);
const size_t heHashStart = size_t(14695981039346656037ull);
// The hash of a file's bytes, read a piece at a time: a large project file
// (megabytes at ten thousand pages) is not held whole while the book's
// compressed outputs are. False when it is no file or cannot be read.
bool heHashFile(const wxString& path, size_t& hash);

// A number as eight bytes, lowest first, and back from bytes[at..end)
// (at moved past it; false when fewer bytes are left).
void hePutU64(std::string& out, uint64_t value);
bool heGetU64(const std::string& bytes, size_t& at, size_t end, uint64_t& value);
// Bytes as their length and themselves (heByteReader::Bytes reads them).
void hePutBytes(std::string& out, const std::string& bytes);
// A file stamp as seven such numbers, and back.
void hePutStamp(std::string& out, const heFileStamp& stamp);
bool heGetStamp(const std::string& bytes, size_t& at, size_t end, heFileStamp& stamp);

// Reads what hePutU64 and hePutStamp wrote, from bytes[at..end). Once a
// read fails (too few bytes, a count the bytes left cannot hold) Ok() stays
// false and every later read gives nothing.
class heByteReader
{
public:
    heByteReader(const std::string& bytes, size_t at, size_t end) : m_bytes(bytes), m_at(at), m_end(end) {}
    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_at == m_end; }
    size_t At() const { return m_at; }
    uint64_t U64()
    {
        uint64_t value = 0;
        m_ok = m_ok && heGetU64(m_bytes, m_at, m_end, value);
        return value;
    }
    bool Flag()
    {
        const uint64_t value = U64();
        m_ok = m_ok && value <= 1;
        return value == 1;
    }
    // A count of things each at least minSize bytes long: never more than
    // the bytes left could hold, so garbage cannot make it reserve much.
    size_t Count(size_t minSize)
    {
        const uint64_t count = U64();
        if (!m_ok || count > (m_end - m_at) / minSize)
        {
            m_ok = false;
            return 0;
        }
        return size_t(count);
    }
    std::string Bytes()
    {
        size_t size = 0;
        const char* at = Bytes(size);
        return std::string(at, size);
    }
    // Bytes in place: no copy of every path of a large project.
    const char* Bytes(size_t& size)
    {
        size = Count(1);
        if (!m_ok)
            return "";
        const char* at = m_bytes.data() + m_at;
        m_at += size;
        return at;
    }
    wxString Text()
    {
        size_t size = 0;
        const char* at = Bytes(size);
        wxString text = wxString::FromUTF8(at, size);
        if (text.empty() && size)
            m_ok = false;
        return text;
    }
    timespec Time()
    {
        timespec when{};
        when.tv_sec = time_t(U64());
        when.tv_nsec = long(U64());
        return when;
    }
    heFileStamp Stamp()
    {
        heFileStamp stamp;
        m_ok = m_ok && heGetStamp(m_bytes, m_at, m_end, stamp);
        return stamp;
    }

private:
    const std::string& m_bytes;
    size_t m_at;
    size_t m_end;
    bool m_ok = true;
};

// The path with its links followed; the path as given when it has none.
wxString heRealPath(const wxString& path);

// The folder of the program's cache that generation keeps its files in:
// "quillstack/generation" in $XDG_CACHE_HOME, else in ~/.cache.
wxString heGenerationCacheFolder();

// Whether that folder may be used: it and the program's folder above it
// are this user's own, 0700 and no links, or not there yet (then made so
// when something is kept). Otherwise nothing is read from it or written to
// it, and problem says why in words naming the folder, to be said once a
// run.
bool heCheckGenerationCache(wxString& problem);

// Where a batch run keeps the state of the project file at path: in the
// generation cache folder, one file per project named after the hash of its
// real path. Its files are written private (0600).
wxString heGenerationStatePath(const wxString& projectFile);

// The state file's bytes for project as its pages and tails know it now,
// and the reverse. Reading checks everything a state from another program
// version, project or project file content would differ in, and every
// byte; false (nothing taken) when one check fails.
std::string heEncodeGenerationState(heProject& project);
bool heDecodeGenerationState(heProject& project, const std::string& bytes);

// Reads the state file of project into its pages and tails; silent, and
// false when there is none it can trust.
bool heLoadGenerationState(heProject& project);
// Writes it in one step (a cache: false, and nothing said, when it cannot).
bool heSaveGenerationState(heProject& project);

#endif
