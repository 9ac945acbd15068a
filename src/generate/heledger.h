#ifndef QS_GENERATE_HELEDGER_H
#define QS_GENERATE_HELEDGER_H

// The ledger: for each output of a generation, what it was made from, and the
// one rule that says whether it is still what a generation from scratch would
// make.
//
// What it holds. Every output has an entry: a page's HTML file, the contents
// and project files of a format, the book, the reference check. The entry
// names the files the output was made from (its inputs: the page source,
// every file its preprocessing opened, the keyword index, every file the book
// holds), each with the hash of the bytes that were read, and every place
// where a file was looked for and none was found (an include looked there
// first: a file that appears there later would be read instead). Everything
// else the output was made from — settings, options, a page's definitions and
// title, the program itself, the book's entry time — is its params, kept as a
// key. The files the output wrote are named with the hash of what was
// written, and what making it said is kept, to be said again in its place.
// Files are held once, in a table by path, with the stamp they had when last
// looked at (see hestamp.h) and the hash of their bytes then.
//
// A page's macro header is a file read like any other, but the page asks
// only a few of the macros it sets: the ledger keeps, for each header as it
// was, a key of each macro it set and of all else it gave (a macro table),
// and for each page the table it was made with and every name its making
// asked for, whether a macro had it or not.
//
// The rule (Judge). An output is current when its entry's params key is the
// one now, every file it wrote still holds what was written, every file it
// read still holds what was read, and every place it found empty is still
// empty; a macro header that holds other bytes still counts as holding what
// was read when its table now differs from the page's only in macros under
// names the page never asked for. A file still holds the bytes of a hash when its stamp is the one the
// table keeps with that hash and that stamp vouches (it was taken after the
// clock moved past the file's last change); any other file is read and its
// hash compared. Content decides, time only spares reading: nothing is
// current for being newer than something else.

#include "generate/hestamp.h"
#include "help/hereport.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class heByteReader;
class heFileLooks;
class heLedgerFolderLooks;

// Why an output is made again (or None: it is current).
enum class heRemake
{
    None,
    Forced,          // the run makes everything afresh
    NoEntry,         // no generation made it that the ledger knows of
    Failed,          // the last try to make it failed
    Params,          // a setting, option, definition or the program changed
    OutputMissing,   // a file it wrote is gone, or no plain file any more
    OutputChanged,   // a file it wrote holds something else
    InputChanged,    // a file it read holds something else
    InputMissing,    // a file it read is gone
    InputAppeared,   // a file is now where it looked and found none
    InMemory,        // made from text not saved, or to be made from such text
    Shared           // another page of the run writes the same output
};

// An output's verdict: current, or why not and which file says so.
struct heVerdict
{
    heRemake remake = heRemake::NoEntry;
    std::string file;
    // Current through a macro header that holds other bytes now, which
    // gives the entry the same (see heLedger::RenewMacros).
    bool renewMacros = false;
    bool Current() const { return remake == heRemake::None; }
};

// "current", or the reason in words with the file it names; key: the
// output's entry, whose kind says what its params are made of.
wxString heDescribeVerdict(const heVerdict& verdict, const std::string& key = std::string());
// The output an entry's key stands for, as a writer knows it: a page's
// output name, the book's path, or the step in words.
wxString heDescribeOutput(const std::string& key);

// One use of a file by an entry: what was read from it or written to it.
struct heLedgerUse
{
    enum Kind : uint8_t
    {
        Read,      // read whole; hash: of its bytes then
        Missing,   // looked for and not found
        Written,   // written whole; hash: of the bytes written
        Present,   // looked for and found, whatever it holds
        Macros     // read whole as the macro header; hash: of its bytes then
    };
    uint32_t file = 0;   // in the ledger's table
    Kind kind = Read;
    uint64_t hash = 0;
};

struct heLedgerEntry
{
    uint64_t params = 0;
    // A key of what the params are made from that costs less to make (for a
    // page: the settings, and the names and flags of the page and of the
    // pages its definitions name): while it is the one now, so are the
    // params, which are then not made again.
    uint64_t quick = 0;
    bool failed = false;       // the last try did not make it whole
    bool fromMemory = false;   // made from text not saved: no file says what it read
    std::vector<heLedgerUse> uses;
    std::vector<heReportItem> said;
    // What the step that made it keeps beside (a page's links, how a page
    // is made without the project; the book's entry names): its own bytes.
    std::string extra;
    // With a Macros use: the key of the macro table it was made with, and
    // the names its making asked for, packed (heLedger::KeepAsked).
    uint64_t macros = 0;
    std::string asked;
    // The hash of its bytes in the ledger file it was read from; 0 when it
    // was not read, or made afresh since: a save in parts compares.
    uint64_t readAs = 0;
};

// What a macro header gave a page's making (see gppHeaderUse): the macros it
// set by name key, in order, each with a key of its definition (0: removed),
// and a key of all else.
struct heMacroTable
{
    uint64_t rest = 0;
    std::vector<std::pair<uint32_t, uint64_t>> defined;
    bool operator==(const heMacroTable& o) const { return rest == o.rest && defined == o.defined; }
};

class heLedger
{
public:
    heLedger();

    // The files the table knows, by path in the file system's bytes;
    // follow: whether links are followed to look at it (a page source) or
    // the path itself is the file (an output, which must be no link).
    uint32_t File(const std::string& path, bool follow);
    uint32_t File(const wxString& path, bool follow);
    // Room for about this many more files of each kind (links followed or
    // not) before a run adds them one by one: the table grows once.
    void ReserveFiles(size_t followed, size_t plain);
    // The row of path when the table has one; UINT32_MAX else. Safe on any
    // number of threads between calls that change the ledger.
    uint32_t FindFile(const wxString& path, bool follow) const;
    const std::string& PathOf(uint32_t file) const { return m_files[file].path; }
    size_t FileCount() const { return m_files.size(); }

    heLedgerEntry* Find(const std::string& key);
    const heLedgerEntry* Find(const std::string& key) const;
    // The entry of key, made empty (a remade output's entry starts afresh).
    heLedgerEntry& Start(const std::string& key);
    void Remove(const std::string& key);
    size_t EntryCount() const { return m_entries.size(); }
    // Calls f(key, entry) for every entry.
    template <class F>
    void ForEach(F f) const
    {
        for (const auto& entry : m_entries)
            f(entry.first, entry.second);
    }

    // Looks at every file of the table as it is now, on jobs threads (with
    // the window's kept looks when given), reading and hashing those whose
    // stamp moved or does not vouch. Judge and Holds answer from these looks
    // until the next call; a file the run writes or reads meanwhile is told
    // through Wrote and Read. With kept looks, a file looked at before
    // through them is looked at again only once they tell of it.
    // only: the files of these entries alone (a preview of one page).
    void LookNow(unsigned jobs, heFileLooks* looks = nullptr,
                 const std::vector<const heLedgerEntry*>* only = nullptr);
    // The rule, for an entry (null: none) and the params key of now. Safe on
    // any number of threads between calls that change the ledger.
    heVerdict Judge(const heLedgerEntry* entry, uint64_t paramsNow) const;
    // Looks at one file again now (one the run did not know of at its
    // start, or wrote meanwhile by other means).
    void LookOne(uint32_t file, heFileLooks* looks);
    // Starts reading and hashing files (links followed) that a later step
    // of the run looks at, on a thread of its own while the pages are made.
    // A look at one of them takes what was found while the file stands as
    // it was then (and its stamp vouches); any other is read again.
    void LookAhead(const std::vector<wxString>& paths);
    // The same for the files the table knows by a stamp that does not vouch
    // for what they hold (those just written or read), each once the clock
    // has passed its last change: started after a generation in the window,
    // so that the next one finds them vouched for, not to be read again.
    void SettleAhead(unsigned jobs);
    // After a generation in the window, once every output is written:
    // takes in what the kept looks were told meanwhile (the run's own
    // writes among it) and looks through them at each file the run read or
    // wrote, which stands, while they tell of nothing, as the run left it
    // when the stamp is the one the run took. The next generation then
    // looks again only at what changed since. Called before SettleAhead.
    void KeepRunLooks(unsigned jobs, heFileLooks& looks);
    // The run changed the file at path by other means: what was looked at
    // of it is looked at again when next asked.
    void Changed(const std::string& path);
    // Whether anything is there now (a file, a folder, anything).
    bool ExistsNow(uint32_t file) const;
    // Whether the file holds the bytes of hash now (or, for a Missing use,
    // is still not there).
    bool Holds(const heLedgerUse& use) const;
    // The file as looked at now: found (a plain file), with the hash of its
    // bytes when known.
    bool FoundNow(uint32_t file) const;
    bool HashNow(uint32_t file, uint64_t& hash) const;
    // Whether the looks since the last LookNow read a file whose row did
    // not vouch for it: kept, the ledger spares the next run that read.
    bool Learned() const;

    // The run wrote bytes of that hash to the file, or read them from it,
    // and then looked at it: stamp, taken before the clock read takenBy.
    // The table and the looks of now take it in.
    void Wrote(uint32_t file, const heFileStamp& stamp, uint64_t hash, const timespec& takenBy);
    void Read(uint32_t file, const heFileStamp& stamp, uint64_t hash, const timespec& takenBy);
    // The run found no file there now.
    void Gone(uint32_t file);

    // The ledger as one file's bytes, and back; false (and nothing taken)
    // when the bytes are not a ledger of this layout, whole.
    std::string Encode() const;
    // The same bytes handed to put a piece at a time, in order, as they are
    // made: a large ledger is written without being held whole. False once
    // put is.
    bool Write(const std::function<bool(const char*, size_t)>& put) const;
    // Write, letting go of what it holds as it is written: freeing a large
    // ledger piece by piece afterwards takes as long as writing it. The
    // ledger is empty afterwards, whether or not it was written whole.
    bool WriteOut(const std::function<bool(const char*, size_t)>& put);
    bool Decode(std::string_view bytes);
    // The bytes that, appended to the file this ledger was read from
    // (Decode), make that file read back as this ledger: the rows and
    // entries that changed, chained to the sum of what was read, so that a
    // part cut short or added out of turn makes the file refused whole.
    // Empty when nothing changed. False when the ledger is to be written
    // whole instead: not read from bytes, its rows renumbered since, or the
    // parts would grow past a quarter of the whole.
    bool Amendment(std::string& out);
    // The stamp of the file read (kept for the writer, which appends only
    // to that file); null when none was noted.
    void NoteReadFrom(const heFileStamp& stamp);
    const heFileStamp* ReadFrom() const { return m_readFromKnown ? &m_readFrom : nullptr; }
    // For a ledger that is only ever written whole (the window's): what it
    // was read as is let go, so removals are no longer noted for a part.
    void ForgetHowRead();

    // The key of a macro name in tables and entries.
    static uint32_t NameKey(const std::string& name);
    // Keeps a table for entries to name; its key.
    uint64_t KeepMacros(const heMacroTable& table);
    const heMacroTable* FindMacros(uint64_t key) const;
    // The names (NameKey) a page's making asked for, packed for its entry:
    // each name is numbered once in the ledger, and an entry keeps the
    // numbers of its names in order, as the steps between them.
    std::string KeepAsked(const std::vector<uint32_t>& names);
    // The keys of the names packed by KeepAsked, in order; false when the
    // bytes are no such names.
    bool AskedNames(const std::string& asked, std::vector<uint32_t>& names) const;
    // The table of the header in file as it is now, made from the bytes of
    // that hash: until the next LookNow, Judge sets it beside the tables
    // the entries were made with.
    void MacrosNow(uint32_t file, uint64_t bytes, const heMacroTable& table);
    // An entry found current whose header holds other bytes that give it
    // the same: it names the header as it is now, so that later runs need
    // not set the tables side by side again.
    void RenewMacros(heLedgerEntry& entry);

    // Forgets files and tables no entry uses any more.
    void Compact();
    // Lets go of the room the table of files grew beyond what it holds,
    // keeping some for the files that steps still to come add.
    void TrimRows();
    void Clear();

private:
    struct FileRow
    {
        std::string path;
        bool follow = false;
        // As the table last knew it: a plain file with that stamp whose
        // bytes hash to hash.
        bool known = false;
        heFileStamp stamp;
        uint64_t hash = 0;
        bool vouches = false;
        uint64_t readAs = 0;   // as heLedgerEntry::readAs
    };
    // A file as last looked at: in this run, or in an earlier one of the
    // window while the kept looks say nothing changed.
    struct Now
    {
        bool looked = false;
        bool exists = false;    // anything is there
        bool found = false;     // a plain file
        bool hashed = false;
        bool kept = false;      // stays true until the kept looks tell of the file
        bool learned = false;   // its row took a new stamp or hash
        uint64_t hash = 0;
    };
    // plain: the stamp of a plain file found at the path just now (by a
    // look at its twin), not looked at again; seen: the stamp found, when
    // a plain file is; folders: where the path is looked at without kept looks.
    void LookAt(uint32_t file, heFileLooks* looks, const heFileStamp* plain = nullptr, heFileStamp* seen = nullptr,
                heLedgerFolderLooks* folders = nullptr);
    // What the kept looks were told of since is looked at again.
    void ForgetTold(heFileLooks& looks);
    // Waits for the looks ahead and keeps what they found.
    void TakeAhead();
    using EntryPair = std::pair<const std::string, heLedgerEntry>;
    std::vector<const EntryPair*> SortedEntries() const;
    void ForgetOrder();
    // Writes the rows and entries in pieces; encoded(piece), when given, is
    // called on the worker that encoded the piece, once it is encoded.
    bool WritePieces(const std::function<bool(const char*, size_t)>& put, const std::vector<const EntryPair*>& entries,
                     const std::function<void(size_t)>& encoded) const;
    void EncodeRows(size_t piece, std::string& out) const;
    static void EncodeEntries(const std::vector<const EntryPair*>& entries, size_t piece, std::string& out);
    std::string EncodeTables() const;
    // One piece of rows or entries, from..to of bytes, holding count of
    // them; on any thread.
    static bool DecodeRows(std::string_view bytes, size_t from, size_t to, FileRow* rows, size_t count);
    static void DecodeRow(std::string_view bytes, heByteReader& in, FileRow& row);
    static void EncodeRow(const FileRow& row, std::string& out);
    static void DecodeEntry(std::string_view bytes, heByteReader& in, size_t files, std::string& key,
                            heLedgerEntry& entry);
    static void EncodeEntry(const std::string& key, const heLedgerEntry& entry, std::string& out);
    // Takes in the part appended at at, moving at past it; false when it is
    // not one, whole, that follows what was read before.
    bool TakeAmendment(std::string_view bytes, size_t& at);
    static bool DecodeEntries(std::string_view bytes, size_t from, size_t to, size_t files, size_t count,
                              std::vector<std::pair<std::string, heLedgerEntry>>& entries);
    // Reads the macro tables and the names asked for into read.
    static bool DecodeTables(heByteReader& in, heLedger& read);
    // Whether the header of a Macros use that holds other bytes now gives
    // the same to every name the entry asked for.
    bool MacrosHold(const heLedgerEntry& entry, const heLedgerUse& use) const;
    // The row of the same path looked at the other way (links followed or
    // not); UINT32_MAX when there is none.
    uint32_t Twin(uint32_t file) const;

    std::vector<FileRow> m_files;
    // The rows by path: [0] looked at as the path itself, [1] through links.
    std::unordered_map<std::string, uint32_t> m_fileIndex[2];
    std::vector<Now> m_now;
    std::unordered_map<std::string, heLedgerEntry> m_entries;
    // The entries as read, in the order of their keys, and those added
    // since: a ledger saved after a small change sorts only those added.
    // Unknown (a full sort) once one is removed.
    std::vector<const EntryPair*> m_readOrder;
    std::vector<const EntryPair*> m_added;
    bool m_orderKnown = false;
    // A file read and hashed ahead: its stamp then, the hash of its bytes
    // and when the stamp was taken.
    struct Ahead
    {
        std::string path;
        bool follow = true;
        uint32_t row = UINT32_MAX;   // the row it was read for, when one
        bool read = false;
        heFileStamp stamp;
        uint64_t hash = 0;
        timespec takenBy{};
    };
    std::future<std::vector<Ahead>> m_lookingAhead;
    // By path: [0] looked at as the path itself, [1] through links.
    std::unordered_map<std::string, Ahead> m_ahead[2];
    std::unordered_map<uint64_t, heMacroTable> m_macros;
    // The names entries asked for, by number, and the numbers by name.
    std::vector<uint32_t> m_names;
    std::unordered_map<uint32_t, uint32_t> m_nameNumbers;
    struct MacrosNowRow
    {
        uint64_t bytes = 0;
        heMacroTable table;
    };
    std::unordered_map<uint32_t, MacrosNowRow> m_macrosNow;
    // What was read (Decode): the sum its last part ends with, its rows,
    // the size of its first part and of it all, the hash of its tables;
    // and the keys removed since.
    bool m_readKnown = false;
    uint64_t m_readSum = 0;
    size_t m_readRows = 0;
    size_t m_baseBytes = 0, m_readBytes = 0;
    uint64_t m_readTables = 0;
    bool m_renumbered = false;
    std::vector<std::string> m_removed;
    bool m_readFromKnown = false;
    heFileStamp m_readFrom;
};

#endif
