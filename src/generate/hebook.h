#ifndef QS_GENERATE_HEBOOK_H
#define QS_GENERATE_HEBOOK_H

// The wxHTML help book: its entries (page outputs and what they use, the
// project and contents files, the keyword index as the book holds it), the
// archive writer that copies what the previous book holds unchanged, and the
// keyword index read while the pages are made.

#include "generate/henametable.h"
#include "generate/hestamp.h"
#include "generate/hezipspill.h"
#include "help/heindexfile.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

class heGenerationRun;
class heOutputSink;
class heProject;
class heZipPrevious;
class qsFolderBounds;
struct heZipData;

// How the book's entry of a keyword index is made from its file: read in
// encoding and written with the contents' charset code.
struct heIndexEntryMaking
{
    wxString encoding;
    int charset = 0;
};

// One entry of an archive: its name and either the file it holds (source)
// or, when made is set, the bytes made for it.
struct heArchiveEntry
{
    heArchiveEntry() = default;
    heArchiveEntry(const heArchiveEntry&) = default;
    heArchiveEntry& operator=(const heArchiveEntry&) = default;
    // The toolkit's strings have no move of their own: they are swapped, so
    // that a vector of thousands of entries grows without copying them.
    heArchiveEntry(heArchiveEntry&& other) noexcept
        : bytes(std::move(other.bytes)), made(other.made), zipped(std::move(other.zipped)),
          shared(std::move(other.shared)), fromIndex(std::move(other.fromIndex))
    {
        name.swap(other.name);
        source.swap(other.source);
    }
    heArchiveEntry& operator=(heArchiveEntry&& other) noexcept
    {
        name.swap(other.name);
        source.swap(other.source);
        bytes = std::move(other.bytes);
        made = other.made;
        zipped = std::move(other.zipped);
        shared = std::move(other.shared);
        fromIndex = std::move(other.fromIndex);
        return *this;
    }

    wxString name;
    wxString source;
    std::string bytes;
    bool made = false;
    // A made entry's bytes compressed already, when they were made ahead.
    std::shared_ptr<const heZipData> zipped;
    // A made entry's bytes kept elsewhere for the next book, in place of
    // bytes: a large index is not copied for each one.
    std::shared_ptr<const std::string> shared;
    // Not made: the keyword index at source as the book holds it, copied
    // from the previous book while that book took the file as it is now,
    // else made from the file.
    std::shared_ptr<const heIndexEntryMaking> fromIndex;

    const std::string& Bytes() const { return shared ? *shared : bytes; }
};

// Writes a zip archive: entry names[i] holds the file sources[i]. Sources
// that do not exist are skipped; a file that cannot be added, or a name that
// would lead out of the archive's folder, makes the result false. With
// readFrom, a source that lies outside that folder once links are followed
// is left out and reported as a warning (to sink, when given). sink also
// hears of the steps and keeps the archive replaced.
bool CreateZipArchive(const wxString& archive, const wxArrayString& sources, const wxArrayString& names,
                      const qsFolderBounds* readFrom = nullptr, heOutputSink* sink = nullptr);
// The same for entries of both kinds, written in their order; a made entry
// is never left out.
bool CreateZipArchive(const wxString& archive, const std::vector<heArchiveEntry>& entries,
                      const qsFolderBounds* readFrom = nullptr, heOutputSink* sink = nullptr);

// The page outputs one generation made or found current, by full path
// (UTF-8, which takes less room than the wide strings for tens of thousands
// of pages); the last note of a path counts. The window holds the names
// between generations, so that noting thousands of pages again in the next
// takes no fresh memory: a name counts only once noted in this generation.
// The page walk notes only what it made: the book takes an output not
// noted as it finds it, through the ledger, as one found current.
class heNotedOutputs
{
public:
    struct Noted
    {
        size_t round = 0;
        // Made: its bytes compressed for the book, held or set aside.
        std::shared_ptr<const heZipData> data;
        bool spilled = false;
        heSpilledZip spill;
        // Found current and left as it was.
        bool current = false;
    };

    void Made(const std::string& path, std::shared_ptr<const heZipData> data);
    // The compressed bytes of a made output set aside (Noted::spill), valid
    // until the next call; null when they cannot be read back.
    const char* Spilled(const heSpilledZip& spill);
    void Current(const std::string& path);
    // Neither made nor current (a failed page): the book reads the file.
    void Neither(const std::string& path);
    void Reserve(size_t count) { m_noted.Reserve(count); }
    // What this generation noted of path; null when nothing.
    const Noted* Find(const std::string& path) const;
    bool AnyMade() const { return m_made != 0; }
    size_t MadeCount() const { return m_made; }
    // Lets go of the compressed outputs and starts the next generation's
    // notes; keep: the names are held for it.
    void Restart(bool keep);
    // Restart(true), giving what it lets go of to be freed elsewhere (null
    // when nothing): the names of thousands of pages after a small change.
    std::shared_ptr<void> RestartKeeping();

private:
    Noted& Note(const std::string& path);

    heNameTable<Noted> m_noted;
    // Where made outputs are set aside, beside the first of them.
    std::unique_ptr<heZipSpill> m_spill;
    size_t m_round = 1;
    size_t m_count = 0;   // notes in this generation
    size_t m_made = 0;    // of them made
};

// What one generation knows of the page outputs that go into its book.
struct heBookOutputs
{
    heNotedOutputs outputs;
    // Files of the book written in this run (the contents) and being
    // compressed meanwhile on a thread of their own, by full path as above;
    // null when that failed.
    std::unordered_map<std::string, std::shared_future<std::shared_ptr<const heZipData>>> coming;
};

// The time the book's entries carry: the one a reproducible build names in
// SOURCE_DATE_EPOCH (never one still to come), else the moment of writing.
time_t heBookEntryTime();
// Whether SOURCE_DATE_EPOCH names it, so that it is known before the book is
// written (and is an input of the book: a book of another time is another).
bool heBookEntryTimeFixed(time_t& when);

// The keyword index read, and its book entry made, on a thread of its own.
struct heIndexReadAhead;

// What the book's writer knows of the file it just put in place: the hash of
// its bytes and its stamp, taken when the coarse clock read takenBy. Not
// known (the file is read to know it) when the book was left as it was.
// When part of it was copied from the previous one inside the system, its
// bytes went by unseen: the hash is coming from a thread that reads the
// file at that stamp (nothing when it is no longer there to read).
struct heBookWritten
{
    bool known = false;
    heFileStamp stamp;
    uint64_t hash = 0;
    std::future<std::optional<uint64_t>> hashComing;
    timespec takenBy{};
    // Each entry's row in the ledger, found by the writer (UINT32_MAX for a
    // made one).
    std::vector<uint32_t> files;
};

// The help book written from entries: the entries are compressed on the
// run's workers, the outputs this run made come from memory, and what the
// previous book at archive holds unchanged is copied from it (checked by its
// entry's checksum unless hashes says the file holds what it held). When no
// entry changed, the book is left as it is. hashes: the hash of each entry's
// bytes as the book took them, filled for the ledger (0: not known).
// written: what is known of the book written, for the ledger.
bool heWriteBook(heGenerationRun& run, const wxString& archive, const std::vector<heArchiveEntry>& entries,
                 const qsFolderBounds& readFrom, std::vector<uint64_t>* hashes = nullptr,
                 heBookWritten* written = nullptr);

// What the book's ledger entry keeps beside, to make it again without the
// project.
struct heBookExtra
{
    wxArrayString names;   // of its entries
    wxString bookPath, folder, base, bookBase;
    wxString indexPath;    // empty: the book holds no index
    wxString encoding;
    int charset = 0;
};
std::string heWriteBookExtra(const heBookExtra& extra);
// The same with names in place of extra's.
std::string heWriteBookExtra(const heBookExtra& extra, const wxArrayString& names);
bool heReadBookExtra(const std::string& bytes, heBookExtra& extra);

// The entries of the book, in order: page outputs and what they use (names,
// GetHTMLFiles of the help root with images), the project file, the contents
// and, when withIndex, the index as the book holds it. Filled in place.
void heMakeBookEntries(heGenerationRun& run, bool withIndex, const wxArrayString& names,
                       std::vector<heArchiveEntry>& entries);
// The same without the project at hand: the files names in folder, the
// project and contents files named after base (bookBase in the book), and
// the keyword index at indexPath (none when empty) as the book holds it,
// converted to encoding with the contents' charset code. When the book at
// bookPath, by the ledger, made that entry from the file as it is now
// without a word, the entry is left to the book's writer to copy.
void heMakeBookEntriesFrom(heGenerationRun& run, const wxString& bookPath, const wxString& folder,
                           const wxString& base, const wxString& bookBase, const wxArrayString& names,
                           const wxString& indexPath, const wxString& encoding, int charset,
                           std::vector<heArchiveEntry>& entries);
// The same from what the book's ledger entry keeps beside, read already;
// names: its entries' names less the book's own files.
void heMakeBookEntriesFrom(heGenerationRun& run, const heBookExtra& extra, const wxArrayString& names,
                           std::vector<heArchiveEntry>& entries);
// For a project template: the project's own files too, the index as it is.
void heMakeTemplateEntries(heGenerationRun& run, bool withIndex, std::vector<heArchiveEntry>& entries);

// Starts reading the keyword index file at path, and making the book's entry
// of it, on a thread of its own while the pages are made.
void heReadKeywordIndexAhead(heGenerationRun& run, const wxString& path);
// The keyword index file read in the index's encoding: parsed once in a
// generation while the file stays as it is.
std::shared_ptr<const heIndexFile> heReadKeywordIndexFile(heGenerationRun& run, const wxString& path, bool quiet);
std::shared_ptr<const heIndexFile> heReadKeywordIndexFile(heGenerationRun& run, const wxString& path,
                                                          const wxString& encoding, bool quiet);

// A made file of the book, written just now (or about to be): compressed on
// a thread of its own while the other steps go on.
void heNoteBookFileWritten(heGenerationRun& run, const wxString& output, std::string bytes);
// The same, compressed already.
void heNoteBookFileZipped(heGenerationRun& run, const wxString& output, std::shared_ptr<const heZipData> zipped);

#endif
