// The ledger of what each output was made from, its file layout and the rule
// that judges an output against it.

#include "generate/heledger.h"

#include "generate/hebytes.h"
#include "generate/hefilelooks.h"
#include "generate/hehash.h"
#include "generate/heworkers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>
#include <thread>

namespace
{
// Changes whenever the layout or what a key covers changes: a ledger of
// another version is never read.
const char kMagic[] = "QSLEDGER";
// Written straight after the marker and compared by Decode before it reads further, so a file of
// another number is refused whole rather than read in part.
const uint64_t kVersion = 7;
// What leads each part appended to a ledger file (heLedger::Amendment).
const char kAmend[] = "QSLEDADD";

// Whether key is an entry of that kind ("page:", "book:" ...).
bool OfKind(const std::string& key, const std::string& kind)
{
    // A key shorter than kind compares unequal here: compare takes the characters there are, and
    // position 0 is within even an empty key.
    return key.compare(0, kind.size(), kind) == 0;
}

// What an entry's params are made of besides files, by the kind of its output.
wxString ParamsChanged(const std::string& key)
{
    // The prefixes exclude one another, so their order is free. The colon is part of the prefix,
    // while "run" stands for one entry and is compared whole. A key of no known kind gets the
    // general wording at the end.
    if (OfKind(key, "page:"))
        return wxT("the settings, the page's title, place or definitions changed");
    if (OfKind(key, "files:"))
        return wxT("the settings, the tree or the pages' links changed");
    if (OfKind(key, "book:"))
        return wxT("its list of files, their names, the encodings or the entry time changed");
    if (OfKind(key, "check:"))
        return wxT("the pages' links or names, the keyword index or a page it spoke of changed");
    if (key == "run")
        return wxT("the working folder, the environment or the book's entry time changed");
    return wxT("settings, options, definitions, the program or the environment changed");
}
} // namespace

// Turns what Judge found into text for a reader. The key matters for Params alone, where the kind
// of output decides what may have changed; the wordings that end in a colon take the path from
// verdict.file.
wxString heDescribeVerdict(const heVerdict& verdict, const std::string& key)
{
    // Paths in the table are bytes in the file system's encoding, hence the file-name converter.
    // Keys are UTF-8 and are converted differently in heDescribeOutput.
    const wxString file = wxString(verdict.file.c_str(), *wxConvFileName);
    switch (verdict.remake)
    {
        case heRemake::None:
            return wxT("current");
        case heRemake::Forced:
            return wxT("made afresh");
        case heRemake::NoEntry:
            return wxT("no earlier generation recorded");
        case heRemake::Failed:
            return wxT("failed last time");
        case heRemake::Params:
            return ParamsChanged(key);
        case heRemake::OutputMissing:
            return wxT("output missing: ") + file;
        case heRemake::OutputChanged:
            return wxT("output changed: ") + file;
        case heRemake::InputChanged:
            return wxT("input changed: ") + file;
        case heRemake::InputMissing:
            return wxT("input missing: ") + file;
        case heRemake::InputAppeared:
            return wxT("a file appeared where none was: ") + file;
        case heRemake::InMemory:
            return wxT("text not saved");
        case heRemake::Shared:
            return wxT("another page writes the same output");
    }
    // Reached for a value outside the enumerators above. The switch has no default, so a compiler
    // that checks switches can point out an enumerator added later without a wording.
    return wxString();
}

wxString heDescribeOutput(const std::string& key)
{
    // A page's output and the book by their names (held in UTF-8), the
    // steps that make several files or none in words.
    for (const std::string named : {"page:", "book:"})
        if (OfKind(key, named))
            return wxString::FromUTF8(key.c_str() + named.size());
    if (OfKind(key, "files:"))
        return wxT("the contents and project files");
    if (OfKind(key, "check:"))
        return wxT("the reference check");
    if (key == "run")
        return wxT("the project as the last run read it");
    return wxString::FromUTF8(key.c_str());
}

heLedger::heLedger() = default;

// Gives the row number of a path, adding a row the first time it is asked for. The same path has
// separate rows for a look at the path itself (follow false, index 0) and a look through links
// (follow true, index 1), since a link differs between the two. Entries store these numbers, so
// rows keep their places until Compact.
uint32_t heLedger::File(const std::string& path, bool follow)
{
    const uint32_t at = uint32_t(m_files.size());
    // The number is the size before the row is added, which is where push_back puts it below. If
    // the path is already indexed nothing is inserted and its old number is returned.
    const auto placed = m_fileIndex[follow].try_emplace(path, at);
    if (!placed.second)
        return placed.first->second;
    FileRow row;
    row.path = path;
    row.follow = follow;
    // m_now may lag behind m_files. It is brought level first so that the two push_backs below
    // land at the same index.
    if (m_now.size() < m_files.size())
        m_now.resize(m_files.size());
    Now now;
    // A plain file found at the path itself (no link) is the file a look
    // through links finds too: the book takes the outputs the pages just
    // wrote without reading each one back.
    const auto plain = follow ? m_fileIndex[0].find(path) : m_fileIndex[0].end();
    if (plain != m_fileIndex[0].end() && m_now[plain->second].found && m_now[plain->second].hashed)
    {
        const FileRow& twin = m_files[plain->second];
        row.known = twin.known;
        row.stamp = twin.stamp;
        row.hash = twin.hash;
        row.vouches = twin.vouches;
        // What was seen is copied along with the row, so the new row needs no look of its own. The
        // copying goes from the path itself to the look through links and not back: a file found
        // through links may be a link when looked at as itself.
        now = m_now[plain->second];
    }
    m_files.push_back(std::move(row));
    m_now.push_back(now);
    return at;
}

// Makes room for that many more rows in the table and in both indexes before a run of File calls.
// Too small a guess costs time and nothing else, since File grows what it needs.
void heLedger::ReserveFiles(size_t followed, size_t plain)
{
    const size_t want = m_files.size() + followed + plain;
    // Grown as push_back would grow it, so that small runs one after
    // another do not each move every row.
    if (want > m_files.capacity())
    {
        // Doubling keeps repeated small requests cheap: with 1000 rows filling a capacity of 1000,
        // a request for 10 more reserves 2000 and not 1010.
        m_files.reserve(std::max(want, 2 * m_files.capacity()));
        m_now.reserve(m_files.capacity());
    }
    // The place in m_fileIndex is the follow flag, so followed paths are counted against index 1
    // and plain ones against index 0.
    const std::pair<std::unordered_map<std::string, uint32_t>*, size_t> wants[] = {{&m_fileIndex[1], followed},
                                                                                     {&m_fileIndex[0], plain}};
    for (const auto& [index, more] : wants)
    {
        // A map rehashes once its size passes buckets times load factor. With 900 paths, 1024
        // buckets and a factor of 1, 200 more need 1100, so room is made for 1800, twice what is
        // there.
        const size_t need = index->size() + more;
        if (need > size_t(float(index->bucket_count()) * index->max_load_factor()))
            index->reserve(std::max(need, 2 * index->size()));
    }
}

namespace
{
// path in the file system's bytes, into a buffer of the thread's own. Most
// paths are ASCII, which every file-name encoding keeps as it is: the book
// asks for thousands.
const std::string& PathBytes(const wxString& path)
{
    // The reference handed out is good until the next call on the same thread, which overwrites
    // the buffer. File copies the path into its index and row before that can happen.
    thread_local std::string bytes;
    const size_t length = path.length();
    const wxStringCharType* chars = path.wx_str();
    bytes.resize(length);
    size_t i = 0;
    // The test above zero stops at a NUL and, where the character type is a signed char, at bytes
    // of 0x80 and up, which are negative there. For "a/é" it stops at index 2 and the whole path
    // is converted below.
    for (; i < length && chars[i] > 0 && chars[i] < 0x80; ++i)
        bytes[i] = char(chars[i]);
    // An empty path does not count as copied and goes through the conversion as well.
    if (i == length && length)
        return bytes;
    const wxCharBuffer converted = path.fn_str();
    // A conversion that yields no data leaves an empty path instead of handing a null pointer to
    // assign.
    bytes.assign(converted.data() ? converted.data() : "", converted.data() ? converted.length() : 0);
    return bytes;
}
} // namespace

uint32_t heLedger::File(const wxString& path, bool follow)
{
    return File(PathBytes(path), follow);
}

// Unlike File it adds nothing. UINT32_MAX means no such row; the methods that check a row number
// against the table's size, such as LookOne and FoundNow, therefore take it as a file they know
// nothing of.
uint32_t heLedger::FindFile(const wxString& path, bool follow) const
{
    const auto found = m_fileIndex[follow].find(PathBytes(path));
    return found == m_fileIndex[follow].end() ? UINT32_MAX : found->second;
}

// Null when there is no such entry. The pointer does not outlast a Remove of the key or a Clear.
heLedgerEntry* heLedger::Find(const std::string& key)
{
    const auto found = m_entries.find(key);
    return found == m_entries.end() ? nullptr : &found->second;
}

const heLedgerEntry* heLedger::Find(const std::string& key) const
{
    const auto found = m_entries.find(key);
    return found == m_entries.end() ? nullptr : &found->second;
}

// Gives an empty entry under key, ready to be filled, whether or not one was there. What an
// earlier generation recorded under the key is lost at this point, so it has to be judged before.
heLedgerEntry& heLedger::Start(const std::string& key)
{
    const auto placed = m_entries.try_emplace(key);
    // SortedEntries relies on m_readOrder and m_added together naming each entry once. A key that
    // was already present is in one of them, so just a newly placed one is added. The pointers
    // kept here need the map to hold its elements in place as it grows.
    if (placed.second && m_orderKnown)
        m_added.push_back(&*placed.first);
    heLedgerEntry& entry = placed.first->second;
    entry = heLedgerEntry();
    return entry;
}

// Takes an entry out and notes the key for Amendment; the file rows it used stay until Compact.
void heLedger::Remove(const std::string& key)
{
    if (!m_entries.erase(key))
        return;
    // Noted even for a key added since the reading, which does no harm: TakeAmendment ignores a
    // removed key it does not find. It also applies removals before entries, so a key removed and
    // then started again ends up present.
    if (m_readKnown)
        m_removed.push_back(key);
    // The order lists may hold a pointer to the element just erased. Both are dropped, and the
    // next save sorts afresh.
    if (m_orderKnown)
        ForgetOrder();
}

// Looks at paths from the folder each lies in, kept open while the next
// path lies there too: most of a project's files share a folder, and a
// look at a long path walks every folder of it again.
class heLedgerFolderLooks
{
public:
    heLedgerFolderLooks() = default;
    // The object owns the open folder descriptor; a copy would close it a second time.
    heLedgerFolderLooks(const heLedgerFolderLooks&) = delete;
    heLedgerFolderLooks& operator=(const heLedgerFolderLooks&) = delete;
    ~heLedgerFolderLooks()
    {
        if (m_fd >= 0)
            close(m_fd);
    }

    // stat (follow) or lstat of path.
    int Look(const std::string& path, bool follow, struct stat& st)
    {
        // Splits the path at its last slash and looks at the name relative to the open folder.
        // After "/p/a.htm", a look at "/p/b.htm" reuses the descriptor, while "/p/q/c.htm" closes
        // it and opens "/p/q".
        const size_t slash = path.rfind('/');
        // A bare name, a name right under the root and a path ending in a slash have no folder and
        // name to split, so they are looked at by the whole path.
        if (slash == std::string::npos || slash == 0 || slash + 1 == path.size())
            return follow ? stat(path.c_str(), &st) : lstat(path.c_str(), &st);
        if (m_fd < 0 || path.compare(0, slash, m_folder) != 0 || m_folder.size() != slash)
        {
            if (m_fd >= 0)
                close(m_fd);
            // The name is stored even if the open below fails. That is no false match later, since
            // a negative m_fd makes the next call try the open again.
            m_folder.assign(path, 0, slash);
            // O_PATH gives a handle to look names up from without needing leave to read the
            // folder, and O_CLOEXEC keeps it out of programs started meanwhile.
            m_fd = open(m_folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
        // A folder that cannot be opened: the path says why.
        if (m_fd < 0)
            return follow ? stat(path.c_str(), &st) : lstat(path.c_str(), &st);
        // The flag concerns the last name alone. Links among the folders on the way are followed
        // in both cases, just as lstat follows them.
        return fstatat(m_fd, path.c_str() + slash + 1, &st, follow ? 0 : AT_SYMLINK_NOFOLLOW);
    }

private:
    std::string m_folder;
    int m_fd = -1;
};

void heLedger::LookAt(uint32_t file, heFileLooks* looks, const heFileStamp* plain, heFileStamp* seen,
                      heLedgerFolderLooks* folders)
{
    // Fills m_now for one row and, where the file had to be hashed, the row itself. It writes to
    // nothing else in the ledger, so workers may run it side by side as long as no two are given
    // the same row. Four outcomes are possible: nothing there (looked), something that is not a
    // regular file (exists), a file that could not be read (found), and a file with its hash
    // (hashed).
    FileRow& row = m_files[file];
    Now& now = m_now[file];
    // Starting from an empty record makes the early returns below right: whatever they leave unset
    // reads as not so.
    now = Now();
    now.looked = true;
    struct stat st;
    const char* path = row.path.c_str();
    heFileStamp stamp;
    // The caller already knows this to be a regular file with that stamp, so no look at the disk
    // is needed.
    if (plain)
        stamp = *plain;
    else
    {
        // Kept looks come first, then an open folder, then a plain call. Only the kept looks say,
        // through kept, whether the answer may stand for later runs.
        const int looked = looks     ? looks->Look(path, row.follow, st, &now.kept)
                           : folders ? folders->Look(row.path, row.follow, st)
                                     : (row.follow ? stat(path, &st) : lstat(path, &st));
        if (looked != 0)
            return;
        now.exists = true;
        // A folder, or a link looked at as itself, exists without being found. A Missing use is
        // broken by it, and a Read use is not satisfied by it.
        now.found = S_ISREG(st.st_mode);
        if (!now.found)
            return;
        stamp = heStampOf(st);
    }
    now.exists = true;
    now.found = true;
    // Handed back for a regular file only; LookNow passes it on to the row of the same path looked
    // at through links.
    if (seen)
        *seen = stamp;
    // The cheap way, and the usual one when nothing changed: the stamp is as recorded and was
    // taken late enough to vouch for the bytes, so the recorded hash stands without reading the
    // file.
    if (row.known && row.vouches && stamp == row.stamp)
    {
        now.hashed = true;
        now.hash = row.hash;
        return;
    }
    heFileStamp read;
    uint64_t hash = 0;
    timespec takenBy{};
    const auto ahead = m_ahead[row.follow].find(row.path);
    if (ahead != m_ahead[row.follow].end() && ahead->second.stamp == stamp &&
        heStampVouches(stamp, ahead->second.takenBy))
    {
        // Hashed earlier in the background. It counts only if the file still has the stamp it was
        // read at and that stamp vouches for the moment of reading; otherwise the file is read
        // now.
        read = stamp;
        hash = ahead->second.hash;
        takenBy = ahead->second.takenBy;
    }
    else if (heHashWithStamp(path, row.follow, read, hash))
        takenBy = heCoarseNow();
    else
        return;
    // Tells Learned that the table gained something a save would keep.
    now.learned = true;
    row.known = true;
    row.stamp = read;
    row.hash = hash;
    // The row takes the stamp that came with the reading, which may be newer than the one looked
    // at above. If it does not vouch, the next look reads the file again even at an equal stamp,
    // unless SettleAhead has settled it by then.
    row.vouches = heStampVouches(read, takenBy);
    now.hashed = true;
    now.hash = hash;
}

// Hashes files on another thread while the caller does other work. The results wait in the future
// until TakeAhead brings them in, and LookAt then finds them by path and stamp.
void heLedger::LookAhead(const std::vector<wxString>& paths)
{
    // The results of an earlier reading are taken in first; assigning a new future over the old
    // one would wait for it and then lose them.
    TakeAhead();
    // A file the table knows, at the stamp it knows, is not read.
    std::vector<std::pair<Ahead, bool>> files;
    for (const wxString& path : paths)
    {
        // File may add a row and so move the table. The reference is good for this round alone,
        // which is why path and stamp are copied into the list.
        const FileRow& row = m_files[File(path, true)];
        Ahead one;
        one.path = row.path;
        one.stamp = row.stamp;
        files.emplace_back(std::move(one), row.known && row.vouches);
    }
    // The worker gets a copy of the list and touches no member of the ledger, so rows may be added
    // while it runs.
    m_lookingAhead = std::async(std::launch::async, [files]() mutable {
        std::vector<Ahead> found;
        for (auto& [one, known] : files)
        {
            struct stat st;
            // Nothing to learn: LookAt will take the recorded hash for such a file.
            if (known && stat(one.path.c_str(), &st) == 0 && heStampOf(st) == one.stamp)
                continue;
            // The stamp is replaced by the one the bytes were read at. A failed reading is passed
            // on too, and TakeAhead sorts it out by the read flag.
            one.read = heHashWithStamp(one.path.c_str(), true, one.stamp, one.hash);
            one.takenBy = heCoarseNow();
            found.push_back(std::move(one));
        }
        return found;
    });
}

// Deals with files hashed so soon after a change that their stamps do not vouch. Once the clock
// has moved past the latest change they are read again in the background, and TakeAhead then marks
// the rows as vouched for. Without this the next run would read them all once more.
void heLedger::SettleAhead(unsigned jobs)
{
    TakeAhead();
    // What was read ahead before is taken by now.
    m_ahead[0].clear();
    m_ahead[1].clear();
    std::vector<Ahead> files;
    timespec latest{};
    // A change time ahead of the clock (a clock set back) is never passed:
    // such a file is left to be read when it is looked at.
    const timespec bound{heCoarseNow().tv_sec + 2, 0};
    for (const FileRow& row : m_files)
    {
        // Left out are rows not known, rows already vouched for and rows changed at or after the
        // bound. With the clock at 100 s the bound is 102 s: a change at 101 s is waited for, one
        // at 500 s is not.
        if (!row.known || row.vouches || !heEarlier(row.stamp.changed, bound))
            continue;
        Ahead one;
        one.path = row.path;
        one.follow = row.follow;
        // The row's number, from its place in the table. It can be out of date when the result
        // arrives, so the path is carried along for TakeAhead to compare.
        one.row = uint32_t(&row - m_files.data());
        one.stamp = row.stamp;
        // Ends as the newest change time on the list, the one moment the background thread has to
        // get past.
        if (heEarlier(latest, row.stamp.changed))
            latest = row.stamp.changed;
        files.push_back(std::move(one));
    }
    if (files.empty())
        return;
    // A file known both through links and as itself (a page output the
    // book read) by one stamp is one file, read once.
    std::vector<size_t> same(files.size(), SIZE_MAX);
    {
        // The keys are views into files[i].path. The map lives in a block of its own so that it is
        // gone before the list is moved into the thread.
        std::unordered_map<std::string_view, size_t> itself;
        for (size_t i = 0; i < files.size(); ++i)
            if (!files[i].follow)
                itself.emplace(files[i].path, i);
        for (size_t i = 0; i < files.size(); ++i)
        {
            // Only rows looked at through links borrow from another. A plain row is read itself,
            // so same never points at an entry that borrows in turn.
            const auto twin = files[i].follow ? itself.find(files[i].path) : itself.end();
            if (twin != itself.end() && files[twin->second].stamp == files[i].stamp)
                same[i] = twin->second;
        }
    }
    m_lookingAhead = std::async(std::launch::async, [files = std::move(files), same = std::move(same), latest,
                                                     jobs]() mutable {
        // Comes before the readings so that their takenBy times can lie after the latest change,
        // which is what heStampVouches weighs.
        heTimeAfterWrites(true, &latest);
        // Each share writes to its own element only. Those that borrow are skipped here and filled
        // in afterwards, when the element they point at is complete.
        heRunInShares(files.size(), jobs, [&files, &same](size_t i) {
            Ahead& one = files[i];
            if (same[i] != SIZE_MAX)
                return;
            one.read = heHashWithStamp(one.path.c_str(), one.follow, one.stamp, one.hash);
            one.takenBy = heCoarseNow();
        });
        for (size_t i = 0; i < files.size(); ++i)
            if (same[i] != SIZE_MAX)
            {
                const Ahead& twin = files[same[i]];
                // Read as itself: what it is through links is the same
                // only while the stamps agree.
                files[i].read = twin.read && twin.stamp == files[i].stamp;
                files[i].hash = twin.hash;
                files[i].takenBy = twin.takenBy;
            }
        // Moved out: a copy would leave the captured rows to be freed by
        // whoever takes the result, on the main thread.
        return std::move(files);
    });
}

// Waits for a background reading, if one runs, and merges its results. Methods that look at files,
// save or empty the ledger call it first, so that rows are not changed under them and no result
// turns up late.
void heLedger::TakeAhead()
{
    // False when nothing was started, and also after get() below, so calling this again costs
    // nothing.
    if (!m_lookingAhead.valid())
        return;
    for (Ahead& one : m_lookingAhead.get())
    {
        uint32_t row = one.row;
        // A number from SettleAhead may be stale after Compact. It is trusted only if the row
        // still has the same path and follow flag; otherwise the row is looked up by path.
        if (row != UINT32_MAX &&
            (row >= m_files.size() || m_files[row].follow != one.follow || m_files[row].path != one.path))
        {
            const auto found = m_fileIndex[one.follow].find(one.path);
            row = found == m_fileIndex[one.follow].end() ? UINT32_MAX : found->second;
        }
        // Settled and not found as the row knows it: a look kept since
        // (KeepRunLooks) does not stand.
        const bool settled = one.row != UINT32_MAX && row < m_now.size();
        // The file could not be read. For a settled row the recorded look is dropped, so the file
        // is looked at again when next asked about; nothing goes into m_ahead.
        if (!one.read)
        {
            if (settled)
                m_now[row] = Now();
            continue;
        }
        // A row that knows the file at the stamp it was read at now knows
        // it by a stamp that vouches: a look need not read it again, nor
        // find what was read ahead.
        if (row == UINT32_MAX)
        {
            // Results of LookAhead, and settled ones whose row was not found above, are matched by
            // path here.
            const auto found = m_fileIndex[one.follow].find(one.path);
            row = found == m_fileIndex[one.follow].end() ? UINT32_MAX : found->second;
        }
        if (row != UINT32_MAX && heStampVouches(one.stamp, one.takenBy))
        {
            FileRow& known = m_files[row];
            if (known.known && known.stamp == one.stamp)
            {
                // Other bytes at the same stamp: what was looked at of it
                // is looked at again.
                if (known.hash != one.hash && row < m_now.size())
                    m_now[row] = Now();
                known.hash = one.hash;
                known.vouches = true;
                continue;
            }
        }
        // The stamp moved on, does not vouch or belongs to no row. The look no longer stands, but
        // the hash is kept below for LookAt, which tests the stamp itself.
        if (settled)
            m_now[row] = Now();
        // std::move is a mere cast here, and the key is copied from one.path before the assignment
        // empties it.
        m_ahead[one.follow][one.path] = std::move(one);
    }
}

// Withdraws the kept mark from paths reported as changed since, or from everything when the kept
// looks cannot say which. What was seen is left in place. Both callers first make m_now as long as
// m_files, which the indexing below needs.
void heLedger::ForgetTold(heFileLooks& looks)
{
    std::vector<std::string> told;
    bool all = false;
    looks.TakeTold(told, all);
    if (all)
        for (Now& now : m_now)
            now.kept = false;
    for (const std::string& path : told)
        for (const bool follow : {false, true})
        {
            const auto found = m_fileIndex[follow].find(path);
            if (found != m_fileIndex[follow].end())
                m_now[found->second].kept = false;
        }
}

// Looks at the files the entries name, in parallel, before anything is judged. Without kept looks
// everything seen before is forgotten; with them, looks marked as kept stand and the rest are
// renewed. A list of entries limits the work to the files they use, and Holds then fails for other
// files not looked at.
void heLedger::LookNow(unsigned jobs, heFileLooks* looks, const std::vector<const heLedgerEntry*>* only)
{
    TakeAhead();
    // Macro tables belong to the bytes seen in one round of looks, so MacrosNow has to be called
    // again after this.
    m_macrosNow.clear();
    if (!looks)
        m_now.assign(m_files.size(), Now());
    else
    {
        // What the kept looks were told of since is looked at again.
        m_now.resize(m_files.size());
        ForgetTold(*looks);
    }
    // A look made by the run itself is not marked as kept and so does not stand, even though it
    // may still be right.
    const auto stands = [this, looks](uint32_t file) { return looks && m_now[file].looked && m_now[file].kept; };
    std::vector<uint32_t> files;
    if (!only)
    {
        // With kept looks few files are expected to need another look, so no room is made for the
        // whole table.
        files.reserve(looks ? 64 : m_files.size());
        for (uint32_t i = 0; i < m_files.size(); ++i)
            if (!stands(i))
                files.push_back(i);
    }
    else
    {
        for (const heLedgerEntry* entry : *only)
            for (const heLedgerUse& use : entry->uses)
                if (!stands(use.file))
                    files.push_back(use.file);
        // Many entries use the same files. Removing duplicates saves looks and also makes sure
        // that no two workers write to the same row.
        std::sort(files.begin(), files.end());
        files.erase(std::unique(files.begin(), files.end()), files.end());
    }
    if (looks)
    {
        heRunInShares(files.size(), jobs, [&](size_t i) { LookAt(files[i], looks); });
        return;
    }
    // A path looked at as itself and through links (a page's output that
    // the book read) is looked at once: a plain file found as itself is
    // the file the links lead to.
    std::vector<uint32_t> twins(files.size(), UINT32_MAX);
    std::vector<char> looking(m_files.size(), 0);
    for (const uint32_t file : files)
        looking[file] = 1;
    // Finds, for each plain row, the row of the same path through links, if that one is to be
    // looked at too. Workers write only to their own place in twins, which is why seen is filled
    // in afterwards on one thread.
    heRunInShares(files.size(), jobs, [&](size_t i) {
        if (!m_files[files[i]].follow)
        {
            const uint32_t twin = Twin(files[i]);
            if (twin < looking.size() && looking[twin])
                twins[i] = twin;
        }
    });
    // Rows that will be dealt with together with their plain twin; the workers pass over them when
    // they come to them by themselves.
    std::vector<char> seen(m_files.size(), 0);
    for (size_t i = 0; i < files.size(); ++i)
        if (twins[i] != UINT32_MAX)
            seen[twins[i]] = 1;
    // In runs of neighbours, each run with the folders it looks from,
    // let go when it ends.
    const size_t runs = std::min<size_t>(files.size(), size_t(std::max(jobs, 1u)) * 8);
    // Run r covers files from n*r/runs up to n*(r+1)/runs, which leaves no gap or overlap. With
    // 100 files and 4 jobs there are 32 runs, the first being files 0 to 2 and the second 3 to 5.
    // With no files there are no runs, so nothing is divided by zero.
    heRunInOrder(runs, jobs, runs, [&](size_t r) {
        heLedgerFolderLooks folders;
        for (size_t i = files.size() * r / runs; i < files.size() * (r + 1) / runs; ++i)
        {
            const uint32_t file = files[i];
            if (seen[file])
                continue;
            const uint32_t twin = twins[i];
            heFileStamp stamp;
            LookAt(file, nullptr, nullptr, twin == UINT32_MAX ? nullptr : &stamp, &folders);
            // A regular file passes its stamp on and spares the second look. If the path is a
            // link, a folder or not there, null is passed and the look through links is made in
            // its own right. The same worker does both, so the twin's row has one writer.
            if (twin != UINT32_MAX)
                LookAt(twin, nullptr, m_now[file].found ? &stamp : nullptr, nullptr, &folders);
        }
    }, [](size_t) { return true; });
}

// True if a look since the records were last reset had to hash a file, that is, if the rows hold
// something that was not known before.
bool heLedger::Learned() const
{
    return std::any_of(m_now.begin(), m_now.end(), [](const Now& now) { return now.learned; });
}

// Turns what the run itself read and wrote into kept looks, so that the next LookNow with the same
// heFileLooks need not look again. Each file is looked at once more through the kept looks, and
// its stamp must still be the one recorded.
void heLedger::KeepRunLooks(unsigned jobs, heFileLooks& looks)
{
    TakeAhead();
    looks.Catch();
    if (m_now.size() < m_files.size())
        m_now.resize(m_files.size());
    ForgetTold(looks);
    // A stamp that does not vouch is taken only where SettleAhead, called
    // next with a later bound, reads the file again and lets go of the
    // look if the bytes differ.
    const timespec bound{heCoarseNow().tv_sec + 2, 0};
    std::vector<uint32_t> files;
    for (uint32_t i = 0; i < m_files.size(); ++i)
    {
        const Now& now = m_now[i];
        const FileRow& row = m_files[i];
        // Taken are regular files whose hash agrees with the row and which are not marked as kept
        // yet. The stamp must vouch, or be old enough for SettleAhead to settle it.
        if (now.looked && !now.kept && now.found && now.hashed && row.known && now.hash == row.hash &&
            (row.vouches || heEarlier(row.stamp.changed, bound)))
            files.push_back(i);
    }
    heRunInShares(files.size(), jobs, [&](size_t i) {
        const FileRow& row = m_files[files[i]];
        Now& now = m_now[files[i]];
        struct stat st;
        bool kept = false;
        // If the file was changed or removed between the run's reading and this look, the record
        // is dropped and the next LookNow starts afresh with it.
        if (looks.Look(row.path.c_str(), row.follow, st, &kept) == 0 && S_ISREG(st.st_mode) &&
            heStampOf(st) == row.stamp)
            now.kept = kept;
        else
            now = Now();
    });
}

// Renews the look at one file and at its twin, so that the two do not disagree. A number outside
// the table, such as the UINT32_MAX of FindFile, is ignored.
void heLedger::LookOne(uint32_t file, heFileLooks* looks)
{
    TakeAhead();
    if (file >= m_files.size())
        return;
    if (m_now.size() < m_files.size())
        m_now.resize(m_files.size());
    LookAt(file, looks);
    const uint32_t twin = Twin(file);
    if (twin < m_files.size())
        LookAt(twin, looks);
}

// Forgets what was seen at path, as itself and through links. The rows keep their stamps and
// hashes, so the next look still avoids a reading if the file turns out to be the same.
void heLedger::Changed(const std::string& path)
{
    for (const bool follow : {false, true})
    {
        const auto found = m_fileIndex[follow].find(path);
        if (found != m_fileIndex[follow].end() && found->second < m_now.size())
            m_now[found->second] = Now();
    }
}

// False can also mean that the file was not looked at. A folder at the path gives true here and
// false from FoundNow.
bool heLedger::ExistsNow(uint32_t file) const
{
    return file < m_now.size() && m_now[file].exists;
}

bool heLedger::FoundNow(uint32_t file) const
{
    return file < m_now.size() && m_now[file].found;
}

// Leaves hash untouched when it returns false, which covers a file that is there but could not be
// read.
bool heLedger::HashNow(uint32_t file, uint64_t& hash) const
{
    if (file >= m_now.size() || !m_now[file].found || !m_now[file].hashed)
        return false;
    hash = m_now[file].hash;
    return true;
}

bool heLedger::Holds(const heLedgerUse& use) const
{
    // A file not looked at satisfies no use, not even Missing. Judging before LookNow would
    // therefore have outputs made again, not passed as current.
    if (use.file >= m_now.size() || !m_now[use.file].looked)
        return false;
    const Now& now = m_now[use.file];
    if (use.kind == heLedgerUse::Missing)
        return !now.exists;
    if (use.kind == heLedgerUse::Present)
        return now.exists;
    // Read, Written and Macros uses all ask for the very bytes recorded; the allowance for macros
    // is made in Judge.
    return now.found && now.hashed && now.hash == use.hash;
}

// Tells whether an output can stay as it is and, if not, the first reason found. The checks that
// need no file come first, then the uses in the order recorded, so the file named is the first
// that fails and not a full list.
heVerdict heLedger::Judge(const heLedgerEntry* entry, uint64_t paramsNow) const
{
    heVerdict verdict;
    // Without an entry the verdict goes back as constructed, which is not a verdict of current:
    // None is set explicitly at the end.
    if (!entry)
        return verdict;
    if (entry->failed)
    {
        verdict.remake = heRemake::Failed;
        return verdict;
    }
    if (entry->fromMemory)
    {
        verdict.remake = heRemake::InMemory;
        return verdict;
    }
    if (entry->params != paramsNow)
    {
        verdict.remake = heRemake::Params;
        return verdict;
    }
    for (const heLedgerUse& use : entry->uses)
    {
        if (Holds(use))
            continue;
        // The file's bytes changed but no macro the output asked about did. The output stands, and
        // the flag tells the caller to call RenewMacros. The loop goes on, so a later use may
        // still demand a remake with the flag already set.
        if (use.kind == heLedgerUse::Macros && MacrosHold(*entry, use))
        {
            verdict.renewMacros = true;
            continue;
        }
        // Tells a change from an absence for the wording. Something at the path that is not a
        // regular file counts as missing, and a file that cannot be read counts as changed.
        const bool found = use.file < m_now.size() && m_now[use.file].found;
        switch (use.kind)
        {
            case heLedgerUse::Written:
                verdict.remake = found ? heRemake::OutputChanged : heRemake::OutputMissing;
                break;
            case heLedgerUse::Read:
            case heLedgerUse::Macros:
                verdict.remake = found ? heRemake::InputChanged : heRemake::InputMissing;
                break;
            case heLedgerUse::Missing:
                verdict.remake = heRemake::InputAppeared;
                break;
            case heLedgerUse::Present:
                verdict.remake = heRemake::InputMissing;
                break;
        }
        verdict.file = use.file < m_files.size() ? m_files[use.file].path : std::string();
        return verdict;
    }
    verdict.remake = heRemake::None;
    return verdict;
}

// Decides whether a changed file of macros leaves an output as it was. It compares the table
// recorded with the entry with the one read now, and accepts differences only in names the output
// did not ask for.
bool heLedger::MacrosHold(const heLedgerEntry& entry, const heLedgerUse& use) const
{
    const auto now = m_macrosNow.find(use.file);
    const auto then = m_macros.find(entry.macros);
    uint64_t bytes = 0;
    // All of this must be at hand: the table read now, the table recorded, and a look whose hash
    // is that of the bytes the table came from. A difference in rest counts against the entry
    // whatever names it asked for.
    if (now == m_macrosNow.end() || then == m_macros.end() || !HashNow(use.file, bytes) ||
        bytes != now->second.bytes || now->second.table.rest != then->second.rest)
        return false;
    // Every name whose macro differs, was added or is gone: none asked for.
    const auto& a = then->second.defined;
    const auto& b = now->second.table.defined;
    std::vector<uint32_t> names;
    // Names that cannot be unpacked count as a change, so a doubtful entry is made again.
    if (!AskedNames(entry.asked, names))
        return false;
    const auto asked = [&names](uint32_t name) { return std::binary_search(names.begin(), names.end(), name); };
    size_t i = 0, j = 0;
    // Walks two lists sorted by name side by side. If 3 and 7 were defined then and 3 and 9 are
    // now, 3 is compared by value, 7 is gone and 9 is new; the entry holds if none of those that
    // differ is among the names asked. Both lists must be sorted for this.
    while (i < a.size() || j < b.size())
    {
        if (j == b.size() || (i < a.size() && a[i].first < b[j].first))
        {
            if (asked(a[i++].first))
                return false;
        }
        else if (i == a.size() || b[j].first < a[i].first)
        {
            if (asked(b[j++].first))
                return false;
        }
        else
        {
            if (a[i].second != b[j].second && asked(a[i].first))
                return false;
            ++i;
            ++j;
        }
    }
    return true;
}

// To be called when Judge set renewMacros. It records the new bytes and the new table in the
// entry, so the next run finds the use to hold at once without comparing tables.
void heLedger::RenewMacros(heLedgerEntry& entry)
{
    for (heLedgerUse& use : entry.uses)
    {
        if (use.kind != heLedgerUse::Macros || Holds(use) || !MacrosHold(entry, use))
            continue;
        // at() finds the row, since MacrosHold has just answered true from it.
        const MacrosNowRow& now = m_macrosNow.at(use.file);
        use.hash = now.bytes;
        entry.macros = KeepMacros(now.table);
    }
}

uint32_t heLedger::NameKey(const std::string& name)
{
    // Cut to 32 bits, so two names may share a key and are then treated as one name.
    return uint32_t(heHashBytes(name));
}

namespace
{
uint64_t TableKey(const heMacroTable& table)
{
    // Made from rest and the pairs in their order. The key is not written to the ledger file:
    // DecodeTables works it out again and entries refer to it, so a change in this sum cuts
    // entries off from their tables and calls for a new kVersion.
    size_t h = heHashNumber(heHashStart, table.rest);
    for (const auto& one : table.defined)
        h = heHashNumber(heHashNumber(h, one.first), one.second);
    // No table gets the key 0, so a lookup of 0 finds nothing.
    return h ? h : 1;
}
} // namespace

// Stores a table under a key made from its contents and returns the key for the entry to hold.
// Entries with equal tables thus share one copy, which Compact drops when no entry names it.
uint64_t heLedger::KeepMacros(const heMacroTable& table)
{
    const uint64_t key = TableKey(table);
    // Most pages share a table: not copied for one already kept.
    m_macros.try_emplace(key, table);
    return key;
}

const heMacroTable* heLedger::FindMacros(uint64_t key) const
{
    const auto found = m_macros.find(key);
    return found == m_macros.end() ? nullptr : &found->second;
}

// Packs the names an output asked about into a short string. Each name gets a number, the numbers
// are sorted, and the steps between them are written seven bits to a byte, lowest first, with the
// top bit set while more follow. Numbers 5, 3 and 300 become the steps 3, 2 and 295 and the bytes
// 03 02 A7 02.
std::string heLedger::KeepAsked(const std::vector<uint32_t>& names)
{
    // Most names are asked for by many pages: numbered early, their steps
    // take a byte each.
    std::vector<uint32_t> numbers;
    numbers.reserve(names.size());
    for (const uint32_t name : names)
    {
        // A name's number is its place in m_names. Packed strings in the entries depend on it, so
        // names are added at the end and must not be reordered or removed while entries refer to
        // them.
        const auto placed = m_nameNumbers.try_emplace(name, uint32_t(m_names.size()));
        if (placed.second)
            m_names.push_back(name);
        numbers.push_back(placed.first->second);
    }
    std::sort(numbers.begin(), numbers.end());
    std::string packed;
    packed.reserve(numbers.size() + 8);
    uint32_t last = 0;
    for (const uint32_t number : numbers)
    {
        // The first step counts from 0. A name given twice yields a step of 0 and is packed as one
        // zero byte.
        uint32_t step = number - last;
        last = number;
        while (step >= 0x80)
        {
            packed.push_back(char(0x80 | (step & 0x7f)));
            step >>= 7;
        }
        packed.push_back(char(step));
    }
    packed.shrink_to_fit();
    return packed;
}

// Undoes KeepAsked. On false the list may be partly filled and is not to be used.
bool heLedger::AskedNames(const std::string& asked, std::vector<uint32_t>& names) const
{
    names.clear();
    uint64_t number = 0;
    for (size_t at = 0; at < asked.size();)
    {
        uint64_t step = 0;
        for (int shift = 0;; shift += 7)
        {
            // Refuses a string that breaks off inside a number, or a number of more than five
            // bytes; five give 35 bits, enough for a 32-bit number.
            if (at == asked.size() || shift > 28)
                return false;
            const unsigned char byte = static_cast<unsigned char>(asked[at++]);
            step |= uint64_t(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                break;
        }
        number += step;
        // A number beyond the names known belongs to other tables than these, or to damaged data.
        if (number >= m_names.size())
            return false;
        names.push_back(m_names[size_t(number)]);
    }
    // The strings are in the order of the numbers. MacrosHold searches by the name keys, so they
    // are sorted by those.
    std::sort(names.begin(), names.end());
    return true;
}

// Hands in the macro table read from a file in this round, with the hash of the bytes it came
// from. MacrosHold compares that hash with the look, so a table read from other bytes is not used.
void heLedger::MacrosNow(uint32_t file, uint64_t bytes, const heMacroTable& table)
{
    MacrosNowRow& row = m_macrosNow[file];
    row.bytes = bytes;
    row.table = table;
}

void heLedger::Wrote(uint32_t file, const heFileStamp& stamp, uint64_t hash, const timespec& takenBy)
{
    // A file just written is known in the same way as one just read: by its stamp, its hash and
    // the time they were taken.
    Read(file, stamp, hash, takenBy);
}

// Records a file whose bytes the caller has hashed itself, so that it is not read again for the
// ledger. The row and the look are both set, and Judge sees the new state at once.
void heLedger::Read(uint32_t file, const heFileStamp& stamp, uint64_t hash, const timespec& takenBy)
{
    if (file >= m_files.size())
        return;
    if (m_now.size() < m_files.size())
        m_now.resize(m_files.size());
    // The same path looked at with links followed or not: a plain file,
    // which both see.
    for (const uint32_t one : {file, Twin(file)})
    {
        // Twin gives UINT32_MAX where the path has no second row; that value is passed over here.
        if (one >= m_files.size())
            continue;
        FileRow& row = m_files[one];
        row.known = true;
        row.stamp = stamp;
        row.hash = hash;
        row.vouches = heStampVouches(stamp, takenBy);
        Now& now = m_now[one];
        now.looked = true;
        now.exists = true;
        now.found = true;
        now.hashed = true;
        now.hash = hash;
        // Told by the run, not by a kept look: looked at again next time.
        now.kept = false;
    }
}

uint32_t heLedger::Twin(uint32_t file) const
{
    // The row of the same path under the opposite follow flag. The file number is used without a
    // check, so callers test it first.
    const std::unordered_map<std::string, uint32_t>& index = m_fileIndex[!m_files[file].follow];
    const auto found = index.find(m_files[file].path);
    return found == index.end() ? UINT32_MAX : found->second;
}

// Forgets the stamp and hash of a file that was removed or can no longer be relied on. The row
// itself stays, since entries may hold its number.
void heLedger::Gone(uint32_t file)
{
    if (file >= m_files.size())
        return;
    if (m_now.size() < m_files.size())
        m_now.resize(m_files.size());
    for (const uint32_t one : {file, Twin(file)})
    {
        if (one >= m_files.size())
            continue;
        m_files[one].known = false;
        // Not known what is there now: looked at again when asked.
        m_now[one] = Now();
    }
}

// Drops the rows and macro tables no entry uses. The rows left keep their order but get new
// numbers, so numbers a caller got from File before this are void afterwards.
void heLedger::Compact()
{
    // UINT32_MAX marks a row not used. Used rows are marked 0 first and get their new number
    // below: of four rows with the first and last in use, the list ends as 0, unused, unused, 1.
    std::vector<uint32_t> renumbered(m_files.size(), UINT32_MAX);
    for (const auto& entry : m_entries)
        for (const heLedgerUse& use : entry.second.uses)
            if (use.file < renumbered.size())
                renumbered[use.file] = 0;
    // With no row to drop the numbers stay valid, and the macro tables are left as they are too.
    if (std::find(renumbered.begin(), renumbered.end(), UINT32_MAX) == renumbered.end())
        return;
    // What was read names the rows by their numbers then.
    m_renumbered = true;
    std::vector<FileRow> files;
    std::vector<Now> now;
    m_fileIndex[0].clear();
    m_fileIndex[1].clear();
    for (size_t i = 0; i < m_files.size(); ++i)
    {
        if (renumbered[i] == UINT32_MAX)
            continue;
        renumbered[i] = uint32_t(files.size());
        // Indexed before the next line moves the row and its path away.
        m_fileIndex[m_files[i].follow].emplace(m_files[i].path, renumbered[i]);
        files.push_back(std::move(m_files[i]));
        now.push_back(i < m_now.size() ? m_now[i] : Now());
    }
    m_files.swap(files);
    m_now.swap(now);
    for (auto& entry : m_entries)
        for (heLedgerUse& use : entry.second.uses)
            use.file = use.file < renumbered.size() ? renumbered[use.file] : 0;
    // The tables read in this round are keyed by row number as well, so they move to the new
    // numbers or go with their rows.
    std::unordered_map<uint32_t, MacrosNowRow> macrosNow;
    for (auto& row : m_macrosNow)
        if (row.first < renumbered.size() && renumbered[row.first] != UINT32_MAX)
            macrosNow.emplace(renumbered[row.first], std::move(row.second));
    m_macrosNow.swap(macrosNow);
    std::unordered_map<uint64_t, heMacroTable> tables;
    for (const auto& entry : m_entries)
    {
        // Only tables are dropped. m_names stays whole, because the packed strings in the entries
        // count on the place of each name.
        const auto found = m_macros.find(entry.second.macros);
        if (found != m_macros.end())
            tables.emplace(found->first, found->second);
    }
    m_macros.swap(tables);
}

namespace
{
template <typename T>
void TrimTo(std::vector<T>& rows, size_t room)
{
    if (rows.capacity() <= room)
        return;
    // Moved into a new vector, because shrink_to_fit is only a request. The room asked for must be
    // at least the number of rows, or this one would grow again.
    std::vector<T> trimmed;
    trimmed.reserve(room);
    std::move(rows.begin(), rows.end(), std::back_inserter(trimmed));
    rows.swap(trimmed);
}
} // namespace

void heLedger::TrimRows()
{
    // Grown by doubling while the pages were made, the table may hold
    // room for nearly as many rows again.
    const size_t room = m_files.size() + m_files.size() / 8 + 64;
    // With 8000 rows the room is 8000 + 1000 + 64 = 9064, so a table grown to 16384 is made
    // smaller, while one that has little to spare is not moved.
    TrimTo(m_files, room);
    TrimTo(m_now, room);
}

void heLedger::Clear()
{
    // A reading still under way is waited for, or its results would come into the emptied ledger
    // later.
    TakeAhead();
    m_ahead[0].clear();
    m_ahead[1].clear();
    m_files.clear();
    m_fileIndex[0].clear();
    m_fileIndex[1].clear();
    m_now.clear();
    m_entries.clear();
    // The order lists point at entries that are gone by now; they are thrown away without being
    // followed.
    ForgetOrder();
    m_macros.clear();
    m_names.clear();
    m_nameNumbers.clear();
    m_macrosNow.clear();
    m_renumbered = false;
    ForgetHowRead();
}

void heLedger::NoteReadFrom(const heFileStamp& stamp)
{
    m_readFrom = stamp;
    m_readFromKnown = true;
}

// After this Amendment declines and Remove stops noting keys, so the next save has to be a whole
// one.
void heLedger::ForgetHowRead()
{
    m_readKnown = false;
    m_removed.clear();
    m_readFromKnown = false;
}

// Works out what to append to the ledger file instead of writing it anew. False asks for a whole
// save; true with out empty means the file is up to date; true with bytes gives the part to
// append. The record of what was read is not moved on here, so another call describes the same
// changes again.
bool heLedger::Amendment(std::string& out)
{
    TakeAhead();
    out.clear();
    // A part refers to rows by number. It makes sense only if the ledger came from a file, Compact
    // did not renumber, and the rows read are still there.
    if (!m_readKnown || m_renumbered || m_files.size() < m_readRows)
        return false;
    const unsigned jobs = heGenerationJobs();
    // What differs from the bytes it was read from, found on every core.
    std::vector<char> rowChanged(m_readRows, 0);
    // A row is unchanged if it encodes to the bytes it was decoded from, told by their hash. The
    // flags are char because workers write them side by side, and elements of a vector of bool
    // share bytes.
    heRunInShares(m_readRows, jobs, [&](size_t i) {
        thread_local std::string one;
        one.clear();
        EncodeRow(m_files[i], one);
        rowChanged[i] = heHashBytes(one) != m_files[i].readAs;
    });
    std::vector<const EntryPair*> entries;
    entries.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        entries.push_back(&entry);
    std::vector<char> entryChanged(entries.size(), 0);
    heRunInShares(entries.size(), jobs, [&](size_t i) {
        const heLedgerEntry& entry = entries[i]->second;
        // Zero stands for an entry that has no bytes in the file to compare with, so it is
        // written.
        if (!entry.readAs)
        {
            entryChanged[i] = 1;
            return;
        }
        thread_local std::string one;
        one.clear();
        EncodeEntry(entries[i]->first, entry, one);
        entryChanged[i] = heHashBytes(one) != entry.readAs;
    });
    std::vector<const EntryPair*> changed;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entryChanged[i])
            changed.push_back(entries[i]);
    // In the order of their keys: the same changes give the same bytes.
    std::sort(changed.begin(), changed.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    const size_t rowsChanged = size_t(std::count(rowChanged.begin(), rowChanged.end(), 1));
    const std::string tables = EncodeTables();
    // Nothing differs: no row changed or added, no entry removed or changed, and the tables encode
    // as they were read.
    if (!rowsChanged && m_files.size() == m_readRows && m_removed.empty() && changed.empty() &&
        heHashBytes(tables) == m_readTables)
        return true;
    // The order matters to TakeAmendment: first the row count this part builds on, then changed
    // rows, added rows, removed keys, entries and the tables. Rows precede entries because the
    // uses name rows by number, and removals precede entries so that a key can be removed and
    // written again.
    std::string body;
    hePutU64(body, m_readRows);
    hePutU64(body, rowsChanged);
    for (size_t i = 0; i < m_readRows; ++i)
        if (rowChanged[i])
        {
            hePutU64(body, i);
            EncodeRow(m_files[i], body);
        }
    hePutU64(body, m_files.size() - m_readRows);
    for (size_t i = m_readRows; i < m_files.size(); ++i)
        EncodeRow(m_files[i], body);
    hePutU64(body, m_removed.size());
    for (const std::string& key : m_removed)
        hePutBytes(body, key);
    hePutU64(body, changed.size());
    for (const EntryPair* entry : changed)
        EncodeEntry(entry->first, entry->second, body);
    body += tables;
    // sizeof takes the closing NUL too, so the marker is nine bytes long; the reader compares the
    // same nine.
    out.assign(kAmend, sizeof kAmend);
    hePutBytes(out, body);
    // The sum starts from the one before it in the file. A part is therefore accepted only behind
    // the very contents it was made for, and parts cannot change places.
    hePutU64(out, heHashNumber(m_readSum, heHashBytes(out)));
    // Grown large, the parts cost more to read than a whole save once.
    if (m_readBytes - m_baseBytes + out.size() > m_baseBytes / 4)
    {
        // Reached when all parts together would exceed a quarter of the base. With a base of
        // 4,000,000 bytes and 900,000 appended already, a part of 150,000 makes 1,050,000 and is
        // given up for a whole save.
        out.clear();
        return false;
    }
    return true;
}

// Applies one appended part to the ledger and moves at behind it. On false the ledger may be half
// changed; Decode works on a separate object and throws that away.
bool heLedger::TakeAmendment(std::string_view bytes, size_t& at)
{
    // The least a part can be is the marker, an eight-byte size and an eight-byte sum.
    if (bytes.size() - at < sizeof kAmend + 16 || bytes.compare(at, sizeof kAmend, kAmend, sizeof kAmend) != 0)
        return false;
    heByteReader head(bytes, at + sizeof kAmend, bytes.size());
    size_t size = 0;
    const char* body = head.Bytes(size);
    const size_t sumAt = head.At();
    const uint64_t sum = head.U64();
    // Checked before the body is decoded, so a part cut short or damaged does not get as far as
    // changing rows. The sum covers everything from the marker to the end of the body.
    if (!head.Ok() || heHashNumber(m_readSum, heHashBytes(bytes.data() + at, sumAt - at)) != sum)
        return false;
    const size_t from = size_t(body - bytes.data());
    heByteReader in(bytes, from, from + size);
    if (in.U64() != m_files.size())
        return false;
    // Count is given the least number of bytes an item takes: here a row number and the twelve
    // numbers of a row, its path being possibly empty.
    const size_t rows = in.Count(8 + 12 * 8);
    for (size_t i = 0; i < rows && in.Ok(); ++i)
    {
        const uint64_t row = in.U64();
        FileRow read;
        DecodeRow(bytes, in, read);
        // A part may change what is known of a row but not its path or follow flag, so the index
        // built earlier stays right.
        if (!in.Ok() || row >= m_files.size() || read.path != m_files[row].path ||
            read.follow != m_files[row].follow)
            return false;
        m_files[row] = std::move(read);
    }
    const size_t added = in.Count(12 * 8);
    for (size_t i = 0; i < added && in.Ok(); ++i)
    {
        FileRow read;
        DecodeRow(bytes, in, read);
        // A path that already has a row is refused; two rows for one path would leave one of them
        // out of the index.
        if (!in.Ok() || !m_fileIndex[read.follow].emplace(read.path, uint32_t(m_files.size())).second)
            return false;
        m_files.push_back(std::move(read));
    }
    m_now.assign(m_files.size(), Now());
    const size_t removed = in.Count(8);
    for (size_t i = 0; i < removed && in.Ok(); ++i)
        if (m_entries.erase(in.Bytes()) && m_orderKnown)
            ForgetOrder();
    const size_t entries = in.Count(8 * 8);
    for (size_t i = 0; i < entries && in.Ok(); ++i)
    {
        std::string key;
        heLedgerEntry entry;
        // The table includes the rows added above by now, so an entry in this part may use them.
        DecodeEntry(bytes, in, m_files.size(), key, entry);
        if (!in.Ok())
            return false;
        // An entry already there is replaced where it stands, and its place in the order lists
        // stays good. Only a new key is added to m_added.
        const auto placed = m_entries.try_emplace(std::move(key));
        placed.first->second = std::move(entry);
        if (placed.second && m_orderKnown)
            m_added.push_back(&*placed.first);
    }
    if (!in.Ok())
        return false;
    const size_t tablesAt = in.At();
    // Each part carries the full tables, which replace the earlier ones. The packed names of
    // entries not rewritten still fit, since names are only ever appended.
    m_macros.clear();
    m_names.clear();
    m_nameNumbers.clear();
    if (!DecodeTables(in, *this))
        return false;
    // Together with the next lines this makes the ledger look as if read with this part included,
    // so that the following part, or the next Amendment, builds on it.
    m_readTables = heHashBytes(bytes.data() + tablesAt, from + size - tablesAt);
    m_readRows = m_files.size();
    m_readSum = sum;
    at = sumAt + 8;
    return true;
}

std::string heLedger::Encode() const
{
    std::string out;
    Write([&out](const char* bytes, size_t size) {
        out.append(bytes, size);
        return true;
    });
    return out;
}

namespace
{
// The file rows and the entries are encoded in pieces of this many.
const size_t kPiece = 256;

// Puts numbers and bytes as hePutU64 and hePutBytes do, into room sized
// beforehand: millions of numbers are put without asking for room each time.
class PutInPlace
{
public:
    // Writes without checking for room: the caller must have sized the buffer to the byte, as
    // EntrySize and the row sums do.
    explicit PutInPlace(char* at) : m_at(at) {}
    void U64(uint64_t value)
    {
        // Lowest byte first whatever the machine: 258 is put as 02 01 and six zero bytes.
        for (int i = 0; i < 8; ++i)
            *m_at++ = char((value >> (8 * i)) & 0xff);
    }
    void Bytes(const char* bytes, size_t size)
    {
        // memcpy must not be given a null pointer even for no bytes, and an empty source may have
        // one.
        if (size)
            std::memcpy(m_at, bytes, size);
        m_at += size;
    }
    void Counted(const std::string& bytes)
    {
        U64(bytes.size());
        Bytes(bytes.data(), bytes.size());
    }
    char* At() const { return m_at; }

private:
    char* m_at;
};
} // namespace

namespace
{
template <class Row>
void PutRow(PutInPlace& put, const Row& row)
{
    // Twelve numbers and the path: its size, two flags, seven from the stamp, the hash and a last
    // flag. The order must match DecodeRow, and the count the 12 * 8 used wherever room is made.
    put.Counted(row.path);
    put.U64(row.follow);
    put.U64(row.known);
    // Signed values are widened with their sign first, so a time before 1970 comes back as it was.
    for (const uint64_t value :
         {uint64_t(row.stamp.device), uint64_t(row.stamp.inode), uint64_t(int64_t(row.stamp.size)),
          uint64_t(int64_t(row.stamp.modified.tv_sec)), uint64_t(int64_t(row.stamp.modified.tv_nsec)),
          uint64_t(int64_t(row.stamp.changed.tv_sec)), uint64_t(int64_t(row.stamp.changed.tv_nsec))})
        put.U64(value);
    put.U64(row.hash);
    put.U64(row.vouches);
}

size_t EntrySize(const std::string& key, const heLedgerEntry& e, const std::string& said)
{
    // The nine numbers are the sizes of key, extra and asked, the count of uses, params, quick,
    // macros and two flags. Each use takes three more, and said brings its own counts. A field
    // added to PutEntry must be added here, or it writes past the buffer.
    return 9 * 8 + key.size() + 3 * 8 * e.uses.size() + said.size() + e.extra.size() + e.asked.size();
}

void PutEntry(PutInPlace& put, const std::string& key, const heLedgerEntry& e, const std::string& said)
{
    put.Counted(key);
    put.U64(e.params);
    put.U64(e.quick);
    put.U64(e.failed);
    put.U64(e.fromMemory);
    put.U64(e.uses.size());
    for (const heLedgerUse& use : e.uses)
    {
        put.U64(use.file);
        put.U64(use.kind);
        put.U64(use.hash);
    }
    // Put without a size in front, since hePutItems has already encoded the list in the form Items
    // reads back.
    put.Bytes(said.data(), said.size());
    put.Counted(e.extra);
    put.U64(e.macros);
    put.Counted(e.asked);
}
} // namespace

void heLedger::EncodeRow(const FileRow& row, std::string& out)
{
    // Appends to what out holds, so Amendment can build its body with it. The bytes are the same
    // as in a whole save, which lets one hash serve to compare both.
    const size_t at = out.size();
    out.resize(at + 12 * 8 + row.path.size());
    PutInPlace put(&out[at]);
    PutRow(put, row);
}

void heLedger::EncodeEntry(const std::string& key, const heLedgerEntry& entry, std::string& out)
{
    std::string said;
    hePutItems(said, entry.said);
    const size_t at = out.size();
    out.resize(at + EntrySize(key, entry, said));
    PutInPlace put(&out[at]);
    PutEntry(put, key, entry, said);
}

void heLedger::EncodeRows(size_t piece, std::string& out) const
{
    // Piece 2 of 600 rows covers 512 to 599: pieces have 256 rows, the last one what is left.
    const size_t from = piece * kPiece, to = std::min(m_files.size(), (piece + 1) * kPiece);
    // Each piece led by its size: pieces are read on every core.
    size_t size = 8;
    for (size_t i = from; i < to; ++i)
        size += 12 * 8 + m_files[i].path.size();
    out.resize(size);
    PutInPlace put(&out[0]);
    // The size in front does not count its own eight bytes; Decode hops from piece to piece by it.
    put.U64(size - 8);
    for (size_t i = from; i < to; ++i)
        PutRow(put, m_files[i]);
}

void heLedger::EncodeEntries(const std::vector<const EntryPair*>& entries, size_t piece, std::string& out)
{
    const size_t from = piece * kPiece, to = std::min(entries.size(), (piece + 1) * kPiece);
    // What is said (seldom anything) is encoded first, for its size in UTF-8.
    std::vector<std::string> said(to - from);
    size_t size = 8;
    for (size_t i = from; i < to; ++i)
    {
        const heLedgerEntry& e = entries[i]->second;
        hePutItems(said[i - from], e.said);
        size += EntrySize(entries[i]->first, e, said[i - from]);
    }
    out.resize(size);
    PutInPlace put(&out[0]);
    put.U64(size - 8);
    for (size_t i = from; i < to; ++i)
        PutEntry(put, entries[i]->first, entries[i]->second, said[i - from]);
}

std::string heLedger::EncodeTables() const
{
    // In the order of their keys.
    std::vector<const std::pair<const uint64_t, heMacroTable>*> tables;
    for (const auto& table : m_macros)
        tables.push_back(&table);
    std::sort(tables.begin(), tables.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    std::string out;
    hePutU64(out, tables.size());
    for (const auto* table : tables)
    {
        // The table's key is left out, as it follows from the contents.
        hePutU64(out, table->second.rest);
        hePutU64(out, table->second.defined.size());
        for (const auto& one : table->second.defined)
        {
            hePutU64(out, one.first);
            hePutU64(out, one.second);
        }
    }
    // The names go out in the order of their numbers and not sorted: the place in this list is the
    // number the packed strings use.
    hePutU64(out, m_names.size());
    for (const uint32_t name : m_names)
        hePutU64(out, name);
    return out;
}

void heLedger::ForgetOrder()
{
    m_orderKnown = false;
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<const EntryPair*>().swap(m_readOrder);
    std::vector<const EntryPair*>().swap(m_added);
}

std::vector<const heLedger::EntryPair*> heLedger::SortedEntries() const
{
    const auto byKey = [](const auto* a, const auto* b) { return a->first < b->first; };
    // The two lists must account for every entry. That also guarantees that the merge fills the
    // result exactly and does not run past its end.
    if (m_orderKnown && m_readOrder.size() + m_added.size() == m_entries.size())
    {
        // Those read are in order: only those added are sorted, and put in.
        std::vector<const EntryPair*> added = m_added;
        std::sort(added.begin(), added.end(), byKey);
        std::vector<const EntryPair*> entries(m_entries.size());
        std::merge(m_readOrder.begin(), m_readOrder.end(), added.begin(), added.end(), entries.begin(), byKey);
        return entries;
    }
    // In the order of their keys: the same ledger gives the same bytes.
    std::vector<const EntryPair*> entries;
    entries.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), byKey);
    return entries;
}

bool heLedger::Write(const std::function<bool(const char*, size_t)>& put) const
{
    // Nothing is let go while writing, so the ledger can be used on afterwards, in contrast to
    // WriteOut.
    return WritePieces(put, SortedEntries(), nullptr);
}

// Writes the ledger and empties it on the way, to save memory and time at the end of a run. The
// contents are gone afterwards even when writing failed, so a caller that may want to try again
// should use Write.
bool heLedger::WriteOut(const std::function<bool(const char*, size_t)>& put)
{
    // Has to come before the index is moved away, since taking in results looks rows up by path.
    TakeAhead();
    // The index of the rows is not written: it goes at once, beside.
    std::thread index([itself = std::move(m_fileIndex[0]), linked = std::move(m_fileIndex[1])]() mutable {
        itself.clear();
        linked.clear();
    });
    const std::vector<const EntryPair*> entries = SortedEntries();
    const size_t rowPieces = (m_files.size() + kPiece - 1) / kPiece;
    // Each piece's rows or entries are let go by the worker that encoded
    // them, while the pieces before are written.
    const bool written = WritePieces(put, entries, [&](size_t p) {
        if (p < rowPieces)
        {
            // Done after the piece is encoded and hashed, and by row ranges no other worker
            // touches.
            for (size_t i = p * kPiece; i < std::min(m_files.size(), (p + 1) * kPiece); ++i)
                std::string().swap(m_files[i].path);
            return;
        }
        p -= rowPieces;
        // The value is emptied while the key and the map's element stay, so the pointers in
        // entries remain good for the workers still busy.
        for (size_t i = p * kPiece; i < std::min(entries.size(), (p + 1) * kPiece); ++i)
            const_cast<heLedgerEntry&>(entries[i]->second) = heLedgerEntry();   // held here, not const
    });
    // The thread has to be joined before it goes out of scope, or the program would be ended.
    index.join();
    Clear();
    return written;
}

bool heLedger::WritePieces(const std::function<bool(const char*, size_t)>& put,
                           const std::vector<const EntryPair*>& entries,
                           const std::function<void(size_t)>& encoded) const
{
    // The sum is made of each part's hash (see SumOfParts), each piece's
    // taken on the worker that encoded it.
    size_t sum = heHashStart;
    bool ok = true;
    const auto emitHashed = [&](const std::string& bytes, uint64_t hash) {
        // Called on the writing thread and in file order, which the sum depends on. Once put has
        // failed, ok stays false and put is not called again.
        sum = heHashNumber(sum, hash);
        ok = ok && put(bytes.data(), bytes.size());
        return ok;
    };
    const auto emit = [&](const std::string& bytes) { return emitHashed(bytes, heHashBytes(bytes)); };
    // Marker, version and row count make 25 bytes, which Decode hashes as one part; parts must be
    // cut the same way on both sides for the sums to agree.
    std::string head(kMagic, sizeof kMagic);
    hePutU64(head, kVersion);
    hePutU64(head, m_files.size());
    emit(head);
    std::string count;
    hePutU64(count, entries.size());
    // The rows and the entries encoded in pieces on every core while this
    // thread hashes and hands on those done, in order, each let go once
    // handed on: the ledger is never held whole a second time.
    const size_t rowPieces = (m_files.size() + kPiece - 1) / kPiece;
    // Rounded up: 257 entries make two pieces, none make no piece.
    const size_t entryPieces = (entries.size() + kPiece - 1) / kPiece;
    std::vector<std::string> pieces(rowPieces + entryPieces);
    std::vector<uint64_t> hashes(pieces.size());
    const unsigned jobs = heGenerationJobs();
    heRunInOrder(
        pieces.size(), jobs, size_t(jobs) * 2,
        [&](size_t p) {
            if (p < rowPieces)
                EncodeRows(p, pieces[p]);
            else
                EncodeEntries(entries, p - rowPieces, pieces[p]);
            // Hashed before encoded is called, and on the worker, so that the writing thread
            // merely combines finished hashes.
            hashes[p] = heHashBytes(pieces[p]);
            if (encoded)
                encoded(p);
        },
        [&](size_t p) {
            // The count of entries belongs between the rows and the entries, so it goes out just
            // before the first piece of entries.
            if (p == rowPieces)
                emit(count);
            emitHashed(pieces[p], hashes[p]);
            std::string().swap(pieces[p]);
            return ok;
        });
    if (!ok)
        return false;
    // Without entries the callback does not come to that point, and the count is written here.
    if (rowPieces == pieces.size())
        emit(count);
    // Counted: what follows them is appended in parts.
    std::string tables;
    hePutBytes(tables, EncodeTables());
    emit(tables);
    std::string last;
    // The sum closes the base part and is not itself summed. The first appended part chains on to
    // this value.
    hePutU64(last, uint64_t(sum));
    return ok && put(last.data(), last.size());
}

// Reads a ledger file into this object, and on false leaves the object as it was. Pieces are
// located by their sizes, decoded and hashed in parallel, checked against the sum, indexed, and
// then the appended parts are applied.
bool heLedger::Decode(std::string_view bytes)
{
    if (bytes.size() < sizeof kMagic + 16 || bytes.compare(0, sizeof kMagic, kMagic, sizeof kMagic) != 0)
        return false;
    heByteReader in(bytes, sizeof kMagic, bytes.size());
    if (in.U64() != kVersion)
        return false;
    // Everything is built here and moved into this object at the very end, so no failure on the
    // way leaves it half read.
    heLedger read;
    // The pieces found first by their sizes, then read on every core: on a
    // quick run the load is most of what stands before any work.
    const auto piecesOf = [&in, &bytes](size_t count, std::vector<std::pair<size_t, size_t>>& ranges) {
        // Finds where each piece starts and ends without decoding it. The ranges leave out the
        // size in front.
        ranges.resize((count + kPiece - 1) / kPiece);
        for (auto& range : ranges)
        {
            size_t size = 0;
            const char* at = in.Bytes(size);
            if (!in.Ok())
                return false;
            range.first = size_t(at - bytes.data());
            range.second = range.first + size;
        }
        return true;
    };
    const size_t files = in.Count(8 * 13);
    std::vector<std::pair<size_t, size_t>> rowRanges, entryRanges;
    if (!piecesOf(files, rowRanges))
        return false;
    const size_t entries = in.Count(8 * 8);
    if (!piecesOf(entries, entryRanges))
        return false;
    // What follows the pieces, the tables, is read here later.
    const size_t tablesAt = in.At();
    size_t tablesSize = 0;
    // Steps over the tables by their size to reach the sum; they are decoded further down.
    in.Bytes(tablesSize);
    const size_t end = in.At();
    const uint64_t sumRead = in.U64();
    if (!in.Ok())
        return false;
    // Sized beforehand so that each worker decodes straight into its own stretch of rows.
    read.m_files.resize(files);
    std::vector<std::vector<std::pair<std::string, heLedgerEntry>>> pieces(entryRanges.size());
    std::vector<char> ok(rowRanges.size() + entryRanges.size(), 0);
    // Each piece's hash, its size before it, as the writer took it.
    std::vector<uint64_t> hashes(ok.size());
    // One piece at a time to each worker: a share of pieces would go to few.
    heRunInOrder(ok.size(), heGenerationJobs(), ok.size(), [&](size_t p) {
        const auto& range = p < rowRanges.size() ? rowRanges[p] : entryRanges[p - rowRanges.size()];
        // Goes back eight bytes to take in the piece's size, because the writer hashed the two
        // together.
        hashes[p] = heHashBytes(bytes.data() + range.first - 8, range.second - range.first + 8);
        if (p < rowRanges.size())
        {
            const size_t first = p * kPiece;
            ok[p] = DecodeRows(bytes, rowRanges[p].first, rowRanges[p].second, read.m_files.data() + first,
                               std::min(kPiece, files - first));
            return;
        }
        const size_t e = p - rowRanges.size();
        ok[p] = DecodeEntries(bytes, entryRanges[e].first, entryRanges[e].second, files,
                              std::min(kPiece, entries - e * kPiece), pieces[e]);
    }, [](size_t) { return true; });
    // Found out after all workers are done; a worker that fails just leaves its flag at 0.
    if (std::find(ok.begin(), ok.end(), 0) != ok.end())
        return false;
    {
        // The parts in the order written: the head, the pieces of rows, the
        // count of entries, their pieces, and the tables.
        const size_t countAt = rowRanges.empty() ? sizeof kMagic + 16 : rowRanges.back().second;
        size_t sum = heHashNumber(heHashStart, heHashBytes(bytes.data(), sizeof kMagic + 16));
        for (size_t p = 0; p < hashes.size(); ++p)
        {
            // Mirrors the writer, which puts the count out before its first piece of entries, or
            // after the loop when there is none.
            if (p == rowRanges.size())
                sum = heHashNumber(sum, heHashBytes(bytes.data() + countAt, 8));
            sum = heHashNumber(sum, hashes[p]);
        }
        if (entryRanges.empty())
            sum = heHashNumber(sum, heHashBytes(bytes.data() + countAt, 8));
        sum = heHashNumber(sum, heHashBytes(bytes.data() + tablesAt, end - tablesAt));
        if (uint64_t(sum) != sumRead)
            return false;
    }
    // The rows' index is built beside while the entries are taken in.
    bool indexed = true;
    // The thread fills m_fileIndex and reads m_files, and the code beside it touches neither. From
    // here to the join there must be no return: destroying a thread not joined ends the program,
    // so failures are kept in flags.
    std::thread index([&read, &indexed] {
        for (const bool follow : {false, true})
            read.m_fileIndex[follow].reserve(read.m_files.size());
        for (uint32_t i = 0; i < read.m_files.size() && indexed; ++i)
        {
            const FileRow& row = read.m_files[i];
            // A path listed twice under the same follow flag makes the file invalid.
            indexed = read.m_fileIndex[row.follow].emplace(row.path, i).second;
        }
    });
    read.m_now.assign(files, Now());
    read.m_entries.reserve(entries);
    read.m_readOrder.reserve(entries);
    bool taken = true;
    // Written in the order of their keys; any other order is sorted when saved.
    bool ordered = true;
    for (auto& piece : pieces)
    {
        for (auto& entry : piece)
        {
            const auto placed = read.m_entries.emplace(std::move(entry.first), std::move(entry.second));
            // Two entries under one key also make it invalid; this is acted on after the join.
            taken = taken && placed.second;
            if (!taken)
                break;
            ordered = ordered && (read.m_readOrder.empty() || read.m_readOrder.back()->first < placed.first->first);
            read.m_readOrder.push_back(&*placed.first);
        }
        // Let go as it goes: the moved-from entries hold nothing, but their room.
        std::vector<std::pair<std::string, heLedgerEntry>>().swap(piece);
    }
    read.m_orderKnown = ordered;
    if (!ordered)
        read.ForgetOrder();
    // Skips the size in front of the tables. The reader ends where they end, which DecodeTables
    // checks.
    heByteReader tables(bytes, tablesAt + 8, end);
    const bool tablesRead = taken && DecodeTables(tables, read);
    index.join();
    if (!tablesRead || !indexed)
        return false;
    read.m_readSum = sumRead;
    read.m_readRows = files;
    // The length of the whole save with its sum, against which Amendment weighs the parts
    // appended.
    read.m_baseBytes = end + 8;
    // Taken without the size in front, so that it compares with the hash of what EncodeTables
    // returns.
    read.m_readTables = heHashBytes(bytes.data() + tablesAt + 8, end - tablesAt - 8);
    // The parts appended since, in order.
    for (size_t at = end + 8; at < bytes.size();)
        if (!read.TakeAmendment(bytes, at))
            return false;
    // Set when all parts are in, so the difference from m_baseBytes is the room they take.
    read.m_readBytes = bytes.size();
    read.m_readKnown = true;
    *this = std::move(read);
    return true;
}

bool heLedger::DecodeRows(std::string_view bytes, size_t from, size_t to, FileRow* rows, size_t count)
{
    heByteReader in(bytes, from, to);
    for (size_t i = 0; i < count && in.Ok(); ++i)
        DecodeRow(bytes, in, rows[i]);
    // The range has to be used up exactly by the number of rows expected; bytes left over are as
    // wrong as too few.
    return in.Ok() && in.AtEnd();
}

void heLedger::DecodeRow(std::string_view bytes, heByteReader& in, FileRow& row)
{
    const size_t from = in.At();
    row.path = in.Bytes();
    row.follow = in.Flag();
    row.known = in.Flag();
    row.stamp = in.Stamp();
    row.hash = in.U64();
    row.vouches = in.Flag();
    // The hash of the row as it stands in the file. Amendment encodes the row again and takes an
    // equal hash to mean it need not be written.
    row.readAs = in.Ok() ? heHashBytes(bytes.data() + from, in.At() - from) : 0;
}

bool heLedger::DecodeEntries(std::string_view bytes, size_t from, size_t to, size_t files, size_t count,
                             std::vector<std::pair<std::string, heLedgerEntry>>& entries)
{
    heByteReader in(bytes, from, to);
    // The number comes from the entry count of the file and not from the piece, so a piece holding
    // more or fewer entries is refused.
    entries.resize(count);
    for (auto& [key, entry] : entries)
    {
        DecodeEntry(bytes, in, files, key, entry);
        if (!in.Ok())
            return false;
    }
    return in.AtEnd();
}

void heLedger::DecodeEntry(std::string_view bytes, heByteReader& in, size_t files, std::string& key,
                           heLedgerEntry& entry)
{
    const size_t from = in.At();
    key = in.Bytes();
    entry.params = in.U64();
    entry.quick = in.U64();
    entry.failed = in.Flag();
    entry.fromMemory = in.Flag();
    entry.uses.resize(in.Count(24));
    for (heLedgerUse& use : entry.uses)
    {
        const uint64_t file = in.U64();
        const uint64_t kind = in.U64();
        use.hash = in.U64();
        // Later code uses these numbers as indexes without checking, as LookNow does. A number out
        // of range therefore fails the reader here, and the caller discards the entry after
        // testing Ok.
        if (file >= files || kind > heLedgerUse::Macros)
            in.Fail();
        use.file = uint32_t(file);
        use.kind = heLedgerUse::Kind(kind);
    }
    entry.said = in.Items();
    entry.extra = in.Bytes();
    entry.macros = in.U64();
    entry.asked = in.Bytes();
    // Covers the key and all fields. Entries that failed to decode get 0.
    entry.readAs = in.Ok() ? heHashBytes(bytes.data() + from, in.At() - from) : 0;
}

// Reads the macro tables and names into read, whose own must be empty beforehand: names get their
// numbers by position from 0.
bool heLedger::DecodeTables(heByteReader& in, heLedger& read)
{
    const size_t tables = in.Count(16);
    for (size_t i = 0; i < tables && in.Ok(); ++i)
    {
        heMacroTable table;
        table.rest = in.U64();
        table.defined.resize(in.Count(16));
        for (auto& one : table.defined)
        {
            const uint64_t name = in.U64();
            if (name > UINT32_MAX)
                in.Fail();
            one.first = uint32_t(name);
            one.second = in.U64();
        }
        // MacrosHold walks these lists side by side and would miss differences if they were out of
        // order.
        if (!in.Ok() || !std::is_sorted(table.defined.begin(), table.defined.end()))
            return false;
        // Worked out before the table is moved from. Entries find their table by this key.
        const uint64_t key = TableKey(table);
        read.m_macros.emplace(key, std::move(table));
    }
    read.m_names.resize(in.Count(8));
    for (size_t i = 0; i < read.m_names.size() && in.Ok(); ++i)
    {
        const uint64_t name = in.U64();
        // A name listed twice would have two numbers, so it is refused, as is one that does not
        // fit 32 bits.
        if (name > UINT32_MAX || !read.m_nameNumbers.emplace(uint32_t(name), uint32_t(i)).second)
            return false;
        read.m_names[i] = uint32_t(name);
    }
    return in.Ok() && in.AtEnd();
}
