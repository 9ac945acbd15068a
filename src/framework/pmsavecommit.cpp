#include "framework/pmsavecommit.h"

#include "framework/pmencoding.h"
#include "framework/pmproject.h"
#include "framework/pmsafesave.h"
#include "utils/fileutils.h"
#include "utils/heldfolder.h"
#include "utils/spread.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>

// How a save commits (the order every step below keeps):
//
//   1. Stage: each changed file is written in full under a new temporary
//      name beside it ("name.htd.tmp-XXXXXX"); nothing the saved index names
//      is touched. A file where nothing stands yet is only listed, with its
//      bytes. The index is written to its own temporary.
//   2. Record: "<index>.commit" lists every temporary with the name it is
//      to take, the files to make and to remove, the size and hash of each,
//      and those of the new index. It is locked while this process commits,
//      and reaches the disk before any new file appears.
//   3. Make: each listed new file is made in its place, on several threads:
//      written unnamed and then given its name where the file system can,
//      else under a temporary name renamed without replacing, so it appears
//      whole or not at all, and never over a file another program made there
//      meanwhile (the save then fails and says so).
//   4. One flush of each file system written to (syncfs) makes the staged
//      and made files, the new index and the record durable together,
//      instead of one wait for the disk per file.
//   5. The index is renamed into place (its previous form kept as .bak):
//      this is the moment the save happens. The folder is flushed so the
//      rename is on disk before any file below changes.
//   6. The temporaries are renamed over their files, the removed files go,
//      and the record goes last.
//
// Killed before step 5, the index on disk is the old one: the next open
// finds the record, sees the index does not match it and removes the
// temporaries and the made files that still hold what the record says, so
// every file is as at the last save. Killed after step 5, the index matches
// the record and the open finishes the renames and removals, so every file
// is as at this save. Never is a page new while its index is old, or an
// index naming a file that is still a temporary once the project is open
// again. A failure before step 5 (a full disk) removes the temporaries and
// the made files at once.
//
// The record is finished or undone only by an open for editing under the
// project's lock; anyone may have written it (a project unpacked from an
// archive, a shared folder), so it is read like any outside input and
// carried out whole or not at all.

namespace
{
// The record's first line. The first layout gave no size and hash of the
// files it names; such a record is still read, but trusted with less. The
// second listed no files to make.
const char kRecordHeader[] = "quillstack-commit 3";
const char kPreviousRecordHeader[] = "quillstack-commit 2";
const char kOldRecordHeader[] = "quillstack-commit 1";
// Far more than a save of the largest project lists: anything larger is no
// record of ours, and is never read into memory.
const long long kMaxRecordBytes = 64LL * 1024 * 1024;
// Refused records are set aside under the record's name with this suffix
// (and a number when one is there already).
const int kRefusedNames = 9;

std::string Utf8(const wxString& text)
{
    const wxScopedCharBuffer bytes = text.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

// name relative to folder (which has no final "/"), or empty when it does
// not lie below it.
wxString RelativeTo(const wxString& folder, const wxString& name)
{
    const size_t length = folder.length();
    return name.length() > length && name[length] == wxT('/') && name.compare(0, length, folder) == 0
               ? name.Mid(length + 1)
               : wxString();
}

// Whether text holds six letters or digits from from to its end.
bool IsTag(const wxString& text, size_t from)
{
    if (text.length() != from + 6)
        return false;
    for (size_t i = from; i < text.length(); ++i)
    {
        const wxUniChar c = text[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Whether temp is a temporary name the program makes beside target: the
// target's name with ".tmp-" and six letters or digits, or the short form
// ".qs-XXXXXX.tmp" in the same folder, made for a name at the length limit.
bool IsTemporaryOf(const wxString& temp, const wxString& target)
{
    const wxString prefix = target + wxT(".tmp-");
    if (temp.StartsWith(prefix))
        return IsTag(temp, prefix.length());
    const size_t slash = target.rfind(wxT('/'));
    const wxString folder = slash == wxString::npos ? wxString() : target.Left(slash + 1);
    const wxString shortPrefix = folder + wxT(".qs-");
    return temp.StartsWith(shortPrefix) && temp.EndsWith(wxT(".tmp")) &&
           IsTag(temp.Left(temp.length() - 4), shortPrefix.length());
}

// FNV-1a, 64 bits, fed in pieces: enough to tell one content from another,
// not a seal.
class ContentHash
{
public:
    void Add(const char* data, size_t length)
    {
        unsigned long long hash = m_hash;
        for (size_t i = 0; i < length; ++i)
        {
            hash ^= static_cast<unsigned char>(data[i]);
            hash *= 1099511628211ULL;
        }
        m_hash = hash;
    }
    std::string Text() const
    {
        static const char kDigits[] = "0123456789abcdef";
        std::string text(16, '0');
        for (int i = 15, shift = 0; i >= 0; --i, shift += 4)
            text[size_t(i)] = kDigits[(m_hash >> shift) & 0xF];
        return text;
    }

private:
    unsigned long long m_hash = 14695981039346656037ULL;
};

// The size and hash of what the plain file at path holds, read without
// following a link and without waiting on a pipe; false when it is no plain
// file, cannot be read, or holds more than most bytes.
bool StampOfFile(const wxString& path, unsigned long long& size, std::string& hash,
                 unsigned long long most = ~0ULL)
{
    size = 0;
    hash.clear();
    const int fd = open(path.fn_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) <= most;
    ContentHash content;
    char buffer[65536];
    while (ok)
    {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            ok = n == 0;
            break;
        }
        size += static_cast<unsigned long long>(n);
        ok = size <= most;
        content.Add(buffer, size_t(n));
    }
    close(fd);
    hash = content.Text();
    return ok;
}

// The same for what a symbolic link says.
bool StampOfLink(const wxString& path, unsigned long long& size, std::string& hash)
{
    char text[4096];
    const ssize_t n = readlink(path.fn_str(), text, sizeof text);
    if (n < 0 || size_t(n) == sizeof text)
        return false;
    ContentHash content;
    content.Add(text, size_t(n));
    size = static_cast<unsigned long long>(n);
    hash = content.Text();
    return true;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

wxString RefusedName(const wxString& record, int n)
{
    return record + (n == 1 ? wxString(wxT(".refused")) : wxString::Format(wxT(".refused-%d"), n));
}

// Sets a refused record aside under a name nothing else uses, never over
// something already there. The name it took; empty when none could be had.
wxString SetAside(const wxString& record)
{
    for (int n = 1; n <= kRefusedNames; ++n)
    {
        const wxString name = RefusedName(record, n);
        if (renameat2(AT_FDCWD, record.fn_str(), AT_FDCWD, name.fn_str(), RENAME_NOREPLACE) == 0)
            return name;
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS)
            return wxString();
        // A file system that cannot refuse to replace: looked at first.
        struct stat st;
        if (lstat(name.fn_str(), &st) == 0)
            continue;
        return std::rename(record.fn_str(), name.fn_str()) == 0 ? name : wxString();
    }
    return wxString();
}

// A number of the record: digits only, no sign, no room for overflow.
bool ParseSize(const wxString& text, unsigned long long& size)
{
    if (text.empty() || text.length() > 18)
        return false;
    size = 0;
    for (wxUniChar c : text)
    {
        if (c < '0' || c > '9')
            return false;
        size = size * 10 + static_cast<unsigned long long>(c.GetValue() - '0');
    }
    return true;
}

bool IsHash(const wxString& text)
{
    if (text.length() != 16)
        return false;
    for (wxUniChar c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// What a record lists, read and checked whole before anything of it is done.
struct RecordPlan
{
    struct Move
    {
        wxString temp; // canonical, relative to the index's folder
        wxString target;
        bool stamped = false; // the size and hash below were given
        unsigned long long size = 0;
        std::string hash;
        bool rename = false; // still to be renamed (else done already)
    };
    struct Drop
    {
        wxString target;
        bool stamped = false;
        bool link = false;
        unsigned long long size = 0;
        std::string hash;
        bool remove = false; // still to be removed (else gone already)
    };
    // A file the save made where nothing stood.
    struct Make
    {
        wxString target;
        unsigned long long size = 0;
        std::string hash;
        bool remove = false; // to be removed: the save is undone
    };
    bool oldLayout = false;
    bool makes = false; // the layout that lists files to make
    bool ended = false;
    unsigned long long indexSize = 0;
    std::string indexHash;
    std::vector<Move> moves;
    std::vector<Drop> drops;
    std::vector<Make> made;
};

// The checks of a record of the index indexFile. Every refusal is a
// sentence part that names what was found.
class RecordCheck
{
public:
    RecordCheck(const wxString& indexFile, const pmNamedByIndex& named) : m_indexFile(indexFile), m_named(named)
    {
        m_folder = wxPathOnly(indexFile);
        if (m_folder.empty())
            m_folder = wxT(".");
        const wxString indexName = wxFileNameFromPath(indexFile);
        const wxString record = wxFileNameFromPath(pmSaveCommit::GetRecordName(indexFile));
        m_reserved = {indexName, indexName + wxT(".bak"), record, wxT(".") + indexName + wxT(".lock")};
        for (int n = 1; n <= kRefusedNames; ++n)
            m_reserved.push_back(RefusedName(record, n));
        for (const wxString& name : m_reserved)
        {
            struct stat st;
            if (lstat(Path(name).fn_str(), &st) == 0)
                m_reservedFiles.push_back(st);
        }
    }

    wxString Path(const wxString& canonical) const { return m_folder + wxT("/") + canonical; }
    const wxString& Folder() const { return m_folder; }

    // Reads the record's bytes into plan; false with why set when they are
    // none the program writes.
    bool Parse(const std::string& bytes, RecordPlan& plan, wxString& why) const
    {
        const wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
        const wxArrayString lines = wxSplit(text, wxT('\n'), wxT('\0'));
        if ((!bytes.empty() && text.empty()) || lines.GetCount() < 2 ||
            (lines[0] != wxString::FromUTF8(kRecordHeader) && lines[0] != wxString::FromUTF8(kPreviousRecordHeader) &&
             lines[0] != wxString::FromUTF8(kOldRecordHeader)))
        {
            why = _("it does not begin as a record the program writes");
            return false;
        }
        plan.oldLayout = lines[0] == wxString::FromUTF8(kOldRecordHeader);
        plan.makes = lines[0] == wxString::FromUTF8(kRecordHeader);
        // A record is made whole under another name before it takes its
        // own; one that breaks off lost its end when the system stopped
        // before the disk had it, so no index was put in place after it.
        // Its last line may be cut.
        size_t count = lines.GetCount();
        for (size_t i = 0; i < count; ++i)
            if (lines[i] == wxT("end"))
            {
                if (i + 2 != count || !lines[i + 1].empty())
                {
                    why = _("it goes on after its end");
                    return false;
                }
                plan.ended = true;
                count = i;
                break;
            }
        if (!plan.ended)
            --count;
        for (size_t i = 1; i < count; ++i)
        {
            if (!ParseLine(i, wxSplit(lines[i], wxT('\t'), wxT('\0')), plan, why))
            {
                if (why.empty())
                    why = wxString::Format(_("its line %zu is not one a record holds"), i + 1);
                return false;
            }
        }
        if (plan.ended && plan.indexHash.empty())
        {
            why = _("it does not say which project file it was written for");
            return false;
        }
        // Each file once: a save stages a file once and removes only what
        // it does not write.
        std::set<wxString> names;
        auto once = [&](const wxString& name) {
            if (names.insert(name).second)
                return true;
            why = wxString::Format(_("it names %s more than once"), name);
            return false;
        };
        for (const RecordPlan::Move& move : plan.moves)
            if (!once(move.temp) || !once(move.target))
                return false;
        for (const RecordPlan::Drop& drop : plan.drops)
            if (!once(drop.target))
                return false;
        for (const RecordPlan::Make& make : plan.made)
            if (!once(make.target))
                return false;
        return true;
    }

    // Whether the index on disk is the one the record was written for.
    bool Committed(const RecordPlan& plan) const
    {
        if (!plan.ended || plan.indexHash.empty())
            return false;
        unsigned long long size = 0;
        std::string hash;
        return StampOfFile(m_indexFile, size, hash, plan.indexSize) && size == plan.indexSize &&
               hash == plan.indexHash;
    }

    // Looks at every file the plan names as the disk holds it now; false
    // with why set when any of it cannot be the save's own.
    bool Check(RecordPlan& plan, bool committed, wxString& why) const
    {
        if (committed && plan.oldLayout && !(plan.moves.empty() && plan.drops.empty()))
        {
            why = _("it was written by an earlier version of the program and gives no size and hash of the "
                    "files it names, so they cannot be checked");
            return false;
        }
        for (RecordPlan::Move& move : plan.moves)
            if (!CheckMove(move, committed, why))
                return false;
        for (RecordPlan::Drop& drop : plan.drops)
            if (!CheckDrop(drop, committed, why))
                return false;
        for (RecordPlan::Make& make : plan.made)
            if (!CheckMake(make, committed, why))
                return false;
        return true;
    }

private:
    bool ParseLine(size_t i, const wxArrayString& fields, RecordPlan& plan, wxString& why) const
    {
        const size_t n = fields.GetCount();
        if (n == 0)
            return false;
        if (i == 1)
        {
            const wxArrayString parts = wxSplit(fields[0], wxT(' '), wxT('\0'));
            if (n != 1 || parts.GetCount() != 3 || parts[0] != wxT("index") ||
                !ParseSize(parts[1], plan.indexSize) || !IsHash(parts[2]))
                return false;
            plan.indexHash = Utf8(parts[2]);
            return true;
        }
        if (fields[0] == wxT("rename") && n == (plan.oldLayout ? 3u : 5u))
        {
            RecordPlan::Move move;
            if (!Name(fields[1], move.temp, why) || !Name(fields[2], move.target, why))
                return false;
            if (!IsTemporaryOf(move.temp, move.target))
            {
                why = wxString::Format(_("%s is not a temporary file the program makes for %s"), move.temp,
                                       move.target);
                return false;
            }
            if (!plan.oldLayout)
            {
                if (!ParseSize(fields[3], move.size) || !IsHash(fields[4]))
                    return false;
                move.hash = Utf8(fields[4]);
                move.stamped = true;
            }
            plan.moves.push_back(move);
            return true;
        }
        if (fields[0] == wxT("remove") && n == (plan.oldLayout ? 2u : 5u))
        {
            RecordPlan::Drop drop;
            if (!Name(fields[1], drop.target, why))
                return false;
            const wxString leaf = wxFileNameFromPath(drop.target);
            if (leaf == wxT("macros.db") || leaf == wxT("macros.h"))
            {
                why = wxString::Format(_("it would remove %s, which the project keeps"), drop.target);
                return false;
            }
            if (!plan.oldLayout)
            {
                if ((fields[2] != wxT("file") && fields[2] != wxT("link")) || !ParseSize(fields[3], drop.size) ||
                    !IsHash(fields[4]))
                    return false;
                drop.link = fields[2] == wxT("link");
                drop.hash = Utf8(fields[4]);
                drop.stamped = true;
            }
            plan.drops.push_back(drop);
            return true;
        }
        if (fields[0] == wxT("create") && plan.makes && n == 4)
        {
            RecordPlan::Make make;
            if (!Name(fields[1], make.target, why))
                return false;
            if (!ParseSize(fields[2], make.size) || !IsHash(fields[3]))
                return false;
            make.hash = Utf8(fields[3]);
            plan.made.push_back(make);
            return true;
        }
        return false;
    }

    // A name of the record made canonical (no "." or empty parts) and
    // checked: inside the folder, no "..", none of the index's own files.
    bool Name(const wxString& given, wxString& canonical, wxString& why) const
    {
        canonical.clear();
        bool outside = given.empty() || given.StartsWith(wxT("/")) || pmProject::HasControlCharacters(given);
        for (const wxString& part : wxSplit(given, wxT('/'), wxT('\0')))
        {
            if (outside || part.empty() || part == wxT("."))
                continue;
            if (part == wxT(".."))
                outside = true;
            else
                canonical += (canonical.empty() ? wxString() : wxString(wxT("/"))) + part;
        }
        if (outside || canonical.empty())
        {
            why = wxString::Format(_("it names \"%s\", which is no file inside the project folder"), given);
            return false;
        }
        for (const wxString& name : m_reserved)
            if (canonical == name)
            {
                why = wxString::Format(_("it names %s (as \"%s\"), a file the project keeps for itself"), name,
                                       given);
                return false;
            }
        return true;
    }

    // Looks at what stands at a canonical name, every folder on the way a
    // folder of its own and no link: false with why set when one is not, or
    // when the name is one of the index's own files under another name.
    bool Look(const wxString& canonical, bool& there, struct stat& st, wxString& why) const
    {
        there = false;
        wxString at = m_folder;
        const wxArrayString parts = wxSplit(canonical, wxT('/'), wxT('\0'));
        for (size_t i = 0; i + 1 < parts.GetCount(); ++i)
        {
            at += wxT("/") + parts[i];
            if (lstat(at.fn_str(), &st) != 0 && errno == ENOENT)
                return true;
            if (!S_ISDIR(st.st_mode))
            {
                why = wxString::Format(_("the way to %s leads through %s, which is no folder of the project"),
                                       canonical, parts[i]);
                return false;
            }
        }
        there = lstat(Path(canonical).fn_str(), &st) == 0;
        for (const struct stat& reserved : m_reservedFiles)
            if (there && SameFile(st, reserved))
            {
                why = wxString::Format(_("%s is a file the project keeps for itself, under another name"),
                                       canonical);
                return false;
            }
        return true;
    }

    bool Holds(const wxString& canonical, unsigned long long size, const std::string& hash) const
    {
        unsigned long long found = 0;
        std::string content;
        return StampOfFile(Path(canonical), found, content, size) && found == size && content == hash;
    }

    bool CheckMove(RecordPlan::Move& move, bool committed, wxString& why) const
    {
        bool tempThere = false, targetThere = false;
        struct stat temp, target;
        if (!Look(move.temp, tempThere, temp, why) || !Look(move.target, targetThere, target, why))
            return false;
        if (targetThere && !S_ISREG(target.st_mode) && !S_ISLNK(target.st_mode))
        {
            why = wxString::Format(_("%s is %s, which no file of a save replaces"), move.target,
                                   pmDescribeFileKind(target.st_mode));
            return false;
        }
        if (tempThere)
        {
            // Only what the save itself wrote there, untouched since.
            if (!S_ISREG(temp.st_mode) || temp.st_nlink != 1 ||
                (move.stamped && !Holds(move.temp, move.size, move.hash)))
            {
                why = wxString::Format(_("%s is not the file the save wrote"), move.temp);
                return false;
            }
            move.rename = true;
            return true;
        }
        // Gone, and the index is the new one: renamed already, when the
        // target holds what the save wrote.
        if (committed && !(move.stamped && targetThere && Holds(move.target, move.size, move.hash)))
        {
            why = wxString::Format(_("neither %s nor %s holds what the save wrote"), move.temp, move.target);
            return false;
        }
        return true;
    }

    bool CheckDrop(RecordPlan::Drop& drop, bool committed, wxString& why) const
    {
        bool there = false;
        struct stat st;
        if (!Look(drop.target, there, st, why))
            return false;
        if (!there || !committed)
            return true;
        if (m_named && m_named(Path(drop.target)))
        {
            why = wxString::Format(_("it would remove %s, which the project names"), drop.target);
            return false;
        }
        unsigned long long size = 0;
        std::string hash;
        const bool same =
            drop.stamped &&
            (drop.link ? S_ISLNK(st.st_mode) && StampOfLink(Path(drop.target), size, hash)
                       : S_ISREG(st.st_mode) && StampOfFile(Path(drop.target), size, hash, drop.size)) &&
            size == drop.size && hash == drop.hash;
        if (!same)
        {
            why = drop.stamped ? wxString::Format(_("%s is not the file the save was to remove"), drop.target)
                               : wxString::Format(_("it would remove %s without saying what it holds"),
                                                  drop.target);
            return false;
        }
        drop.remove = true;
        return true;
    }

    // A file the save made goes with the save undone only while it holds
    // what the save wrote and the index does not name it: anything else
    // there is another's, and stays.
    bool CheckMake(RecordPlan::Make& make, bool committed, wxString& why) const
    {
        bool there = false;
        struct stat st;
        if (!Look(make.target, there, st, why))
            return false;
        make.remove = !committed && there && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
                      !(m_named && m_named(Path(make.target))) && Holds(make.target, make.size, make.hash);
        return true;
    }

    wxString m_indexFile;
    wxString m_folder;
    std::vector<wxString> m_reserved;
    std::vector<struct stat> m_reservedFiles;
    const pmNamedByIndex& m_named;
};

// Reads the record open at fd, whose size fstat gave: never more than the
// bound, so a file that grows meanwhile is cut off and refused.
bool ReadRecord(int fd, long long size, std::string& bytes)
{
    bytes.clear();
    if (size < 0 || size > kMaxRecordBytes)
        return false;
    bytes.reserve(size_t(size));
    char buffer[65536];
    for (;;)
    {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (static_cast<long long>(bytes.size()) + n > kMaxRecordBytes)
            return false;
        bytes.append(buffer, size_t(n));
    }
}

// Lets this process hold open as many files as the system allows it.
bool RaiseOpenFileLimit()
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max)
        return false;
    limit.rlim_cur = limit.rlim_max;
    return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

wxString UnfinishedMessage(const wxString& indexFile, const wxString& record)
{
    return wxString::Format(_("%s has a save that did not end: its record %s is left as it is, and the save is "
                              "finished when the project is next opened for editing. Until then some of its "
                              "files may be as they were before that save."),
                            indexFile, record);
}

// The writer is told what was refused and where the record went; a record
// left where it is (no open for editing) is only said.
pmRecordOutcome Refuse(const wxString& indexFile, bool carryOut, const wxString& why, bool read = false)
{
    const wxString record = pmSaveCommit::GetRecordName(indexFile);
    pmRecordOutcome outcome;
    if (!carryOut)
    {
        outcome.kind = pmRecordOutcome::LEFT;
        outcome.message = wxString::Format(_("%s stands where the record of an unfinished save of %s belongs, "
                                             "but it is none the program can use: %s. It is left as it is."),
                                           record, indexFile, why);
        return outcome;
    }
    outcome.kind = pmRecordOutcome::REFUSED;
    const wxString aside = SetAside(record);
    const wxString where =
        aside.empty() ? wxString::Format(_("It could not be set aside (%s) and stays as %s."), wxSysErrorMsgStr(),
                                         record)
                      : wxString::Format(_("It is kept as %s."), aside);
    outcome.message =
        wxString::Format(_("The record of an unfinished save of %s is refused, and nothing it lists was done: "
                           "%s.\n\n%s %s"),
                         indexFile, why, where,
                         read ? _("The files it names stay as they are; remove it once you have looked at them.")
                              : _("Remove it once you have looked at it."));
    return outcome;
}
} // namespace

wxString pmDescribeFileKind(unsigned int mode)
{
    if (S_ISDIR(mode))
        return _("a folder");
    if (S_ISFIFO(mode))
        return _("a named pipe (FIFO)");
    if (S_ISLNK(mode))
        return _("a symbolic link");
    if (S_ISSOCK(mode))
        return _("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return _("a device");
    if (S_ISREG(mode))
        return _("a file");
    return _("no plain file");
}

std::string pmContentHash(const std::string& bytes)
{
    ContentHash hash;
    hash.Add(bytes.data(), bytes.size());
    return hash.Text();
}

pmSaveCommit::pmSaveCommit(const wxString& indexFile)
    : m_indexFile(indexFile), m_folder(wxPathOnly(indexFile)), m_writeRoot(wxPathOnly(indexFile))
{
    m_root.Open(m_folder);
}

pmSaveCommit::~pmSaveCommit()
{
    Abandon();
    for (const HeldSubfolder& held : m_held)
        close(held.fd);
}

wxString pmSaveCommit::GetRecordName(const wxString& indexFile)
{
    return indexFile + wxT(".commit");
}

bool pmSaveCommit::HasRecord(const wxString& indexFile)
{
    const wxString record = GetRecordName(indexFile);
    struct stat st;
    if (lstat(record.fn_str(), &st) == 0)
        return true;
    for (int n = 1; n <= kRefusedNames; ++n)
        if (lstat(RefusedName(record, n).fn_str(), &st) == 0)
            return true;
    return false;
}

bool pmSaveCommit::Place(const wxString& target, size_t& folder, std::string& name)
{
    std::string relative;
    if (!m_root.IsOpen())
        return false;
    if (!m_placed.empty() && target == m_placed)
    {
        folder = m_placedFolder;
        name = m_placedName;
        return true;
    }
    if (!m_root.RelativeName(target, relative))
    {
        errno = EXDEV;
        return false;
    }
    const size_t slash = relative.rfind('/');
    const std::string within = slash == std::string::npos ? std::string() : relative.substr(0, slash);
    name = slash == std::string::npos ? relative : relative.substr(slash + 1);
    auto known = m_heldByName.find(within);
    if (known != m_heldByName.end())
    {
        folder = known->second;
        m_placed = target;
        m_placedFolder = folder;
        m_placedName = name;
        return true;
    }
    // Opened once and kept to the end: a folder renamed meanwhile, or
    // swapped for a link, is still the one written to. A project of more
    // folders than a process may hold open by default may hold more.
    int fd = m_root.OpenFolder(within);
    if (fd < 0 && errno == EMFILE && RaiseOpenFileLimit())
        fd = m_root.OpenFolder(within);
    if (fd < 0)
        return false;
    struct stat st;
    // A folder's size grows with its entries, a few dozen bytes each.
    const size_t entries = fstat(fd, &st) == 0 && st.st_size > 0 ? size_t(st.st_size) / 32 : 0;
    m_held.push_back(HeldSubfolder{within, fd, 0, entries, nullptr});
    folder = m_held.size() - 1;
    m_heldByName.emplace(within, folder);
    m_placed = target;
    m_placedFolder = folder;
    m_placedName = name;
    return true;
}

wxString pmSaveCommit::TempPath(const Rename& rename)
{
    const wxString within = wxPathOnly(rename.target);
    return (within.empty() ? wxString() : within + wxT("/")) + wxString(rename.tempName.c_str(), *wxConvFileName);
}

bool pmSaveCommit::Stage(const wxString& target, const char* data, size_t length)
{
    size_t folder = 0;
    std::string name;
    if (!Place(target, folder, name))
        return false;
    const int dir = m_held[folder].fd;
    // A folder, pipe or device in the file's place would refuse the rename
    // only after the index is in place: it is refused now.
    struct stat st;
    struct statx seen;
    seen.stx_attributes_mask = 0;
    const unsigned int wanted = STATX_TYPE | STATX_MODE;
    bool there = statx(dir, name.c_str(), AT_SYMLINK_NOFOLLOW, wanted, &seen) == 0;
    if (there && (seen.stx_mask & wanted) == wanted)
        st.st_mode = seen.stx_mode;
    // A kernel or file system that does not say: looked at the older way.
    else if (there || errno == ENOSYS || errno == EINVAL)
    {
        seen.stx_attributes_mask = 0;
        there = fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    }
    if (there && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
    {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EEXIST;
        return false;
    }
    // Nor may a file that not even the administrator may replace (made
    // immutable or append-only). Where the file system does not tell,
    // opening it to write, which changes nothing, does.
    const unsigned long long fixed = STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND;
    if (there && S_ISREG(st.st_mode) && (seen.stx_attributes_mask & fixed) == fixed)
    {
        if (seen.stx_attributes & fixed)
        {
            errno = EPERM;
            return false;
        }
    }
    else if (there && S_ISREG(st.st_mode))
    {
        const int fd = openat(dir, name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0 && errno == EPERM)
            return false;
        if (fd >= 0)
            close(fd);
    }
    wxFile file;
    std::string tempName;
    if (!pmCreateTempFileIn(dir, name, there ? &st : nullptr, tempName, file))
        return false;
    if (!pmWriteAllAndClose(file, data, length, false))
    {
        const int error = errno;
        unlinkat(dir, tempName.c_str(), 0);
        errno = error;
        return false;
    }
    // What an open that finishes this save checks the temporary against.
    ContentHash hash;
    hash.Add(data, length);
    m_renames.push_back({target, length, hash.Text(), folder, tempName, name});
    return true;
}

bool pmSaveCommit::Look(const wxString& target, struct stat& st)
{
    size_t folder = 0;
    std::string name;
    if (!Place(target, folder, name))
        return false;
    HeldSubfolder& held = m_held[folder];
    // Once the lookups in a folder would cost about as much as reading it,
    // it is read, and a name not in it is not looked up: nothing stands
    // there. What another program puts there meanwhile is still never
    // written over, as a new file is made exclusively.
    const size_t kLeast = 64;
    if (!held.listed && ++held.looks > std::max(kLeast, held.entries / 16))
        held.listed = ListFolder(held.fd);
    if (held.listed && !held.listed->count(name))
    {
        errno = ENOENT;
        return false;
    }
    return fstatat(held.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

std::shared_ptr<std::unordered_set<std::string>> pmSaveCommit::ListFolder(int fd)
{
    const int own = openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = own >= 0 ? fdopendir(own) : nullptr;
    if (!dir)
    {
        if (own >= 0)
            close(own);
        return nullptr;
    }
    auto names = std::make_shared<std::unordered_set<std::string>>();
    errno = 0;
    while (const dirent* entry = readdir(dir))
        names->insert(entry->d_name);
    const bool whole = errno == 0;
    closedir(dir);
    return whole ? names : nullptr;
}

bool pmSaveCommit::IsReadOnly(const wxString& target)
{
    size_t folder = 0;
    std::string name;
    struct stat st;
    return Place(target, folder, name) && fstatat(m_held[folder].fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           IsReadOnly(target, st);
}

bool pmSaveCommit::IsReadOnly(const wxString& target, const struct stat& st)
{
    size_t folder = 0;
    std::string name;
    if (!S_ISREG(st.st_mode) || !Place(target, folder, name))
        return false;
    // A file nobody may write is read-only also for the administrator,
    // whom the system lets write it anyway: its owner marked it so.
    return (st.st_mode & 0222) == 0 || faccessat(m_held[folder].fd, name.c_str(), W_OK, AT_EACCESS) != 0;
}

bool pmSaveCommit::GetCommitted(const wxString& target, struct stat& st) const
{
    for (size_t n = 0; n < m_done.size(); ++n)
    {
        const size_t i = (m_doneNext + n) % m_done.size();
        if (m_done[i].target != target)
            continue;
        m_doneNext = i + 1;
        st = m_done[i].status;
        return m_done[i].committed;
    }
    return false;
}

bool pmSaveCommit::StageNew(const wxString& target, const char* data, size_t length)
{
    size_t folder = 0;
    std::string name;
    if (!Place(target, folder, name))
        return false;
    // A name the record cannot hold on one line is staged as before: an
    // open could not take the made file back.
    const wxString relative = RelativeTo(m_folder, target);
    if (relative.empty() || pmProject::HasControlCharacters(relative))
        return Stage(target, data, length);
    Rename made{target, length, std::string(), folder, std::string(), name};
    made.data = data;
    made.create = true;
    m_renames.push_back(std::move(made));
    return true;
}

bool pmSaveCommit::StageRemoval(const wxString& target)
{
    size_t folder = 0;
    std::string name;
    if (!Place(target, folder, name))
        return false;
    m_removals.push_back({target, folder, name});
    return true;
}

bool pmSaveCommit::WriteRecord(const wxString& indexTemp)
{
    const wxString record = GetRecordName(m_indexFile);
    const std::string recordName(wxFileNameFromPath(record).fn_str());
    const int root = m_root.GetFd();
    // A record left by a save cut short is dealt with first; one another
    // process is committing now means two saves at once, and this one stops.
    struct stat st;
    if (fstatat(root, recordName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
    {
        const pmRecordOutcome found = FinishInterrupted(m_indexFile, m_carryOut, m_named);
        if (!found.message.empty())
            wxLogError(wxT("%s"), found.message);
        if (fstatat(root, recordName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        {
            errno = EBUSY;
            return false;
        }
    }
    unsigned long long indexSize = 0;
    std::string indexHash;
    if (!StampOfFile(indexTemp, indexSize, indexHash))
        return false;
    std::string text = std::string(kRecordHeader) + "\nindex " + std::to_string(indexSize) + " " + indexHash + "\n";
    // A name the record cannot hold on one line is left out: an open
    // could not finish that file, but nor could a record that breaks.
    auto fits = [](const wxString& name) { return !name.empty() && !pmProject::HasControlCharacters(name); };
    text.reserve(text.size() + m_renames.size() * 128);
    for (Rename& rename : m_renames)
    {
        const wxString target = RelativeTo(m_folder, rename.target);
        if (rename.create)
        {
            ContentHash hash;
            hash.Add(rename.data, size_t(rename.size));
            rename.hash = hash.Text();
            text += "create\t" + Utf8(target) + "\t" + std::to_string(rename.size) + "\t" + rename.hash + "\n";
            continue;
        }
        if (!fits(target))
            continue;
        // The temporary lies beside the target under its name with a suffix
        // of letters, or under a short name of letters alone: its name
        // holds what the target's does, and no more.
        const std::string name = Utf8(target);
        std::string temp;
        if (rename.tempName.compare(0, rename.name.size(), rename.name) == 0)
            temp = name + rename.tempName.substr(rename.name.size());
        else
            temp = name.substr(0, name.rfind('/') + 1) + rename.tempName;
        text += "rename\t";
        text += temp;
        text += '\t';
        text += name;
        text += '\t';
        text += std::to_string(rename.size);
        text += '\t';
        text += rename.hash;
        text += '\n';
    }
    for (const Removal& removal : m_removals)
    {
        const wxString target = RelativeTo(m_folder, removal.target);
        struct stat there;
        unsigned long long size = 0;
        std::string hash;
        if (!fits(target) || fstatat(m_held[removal.folder].fd, removal.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // What it holds now: an open finishing the save removes it only
        // while it still holds that.
        if (S_ISREG(there.st_mode) && StampOfFile(removal.target, size, hash))
            text += "remove\t" + Utf8(target) + "\tfile\t" + std::to_string(size) + "\t" + hash + "\n";
        else if (S_ISLNK(there.st_mode) && StampOfLink(removal.target, size, hash))
            text += "remove\t" + Utf8(target) + "\tlink\t" + std::to_string(size) + "\t" + hash + "\n";
    }
    text += "end\n";

    // Made under a temporary name and locked before it takes its own, so
    // whoever opens the record finds it locked until this commit ends.
    wxFile file;
    std::string temp;
    if (!pmCreateTempFileIn(root, recordName, temp, file))
        return false;
    const int fd = dup(file.fd());
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        !pmWriteAllAndClose(file, text.data(), text.size(), false) ||
        renameat(root, temp.c_str(), root, recordName.c_str()) != 0)
    {
        const int error = errno;
        if (fd >= 0)
            close(fd);
        if (file.IsOpened())
            file.Close();
        unlinkat(root, temp.c_str(), 0);
        errno = error;
        return false;
    }
    m_recordFd = fd;
    return true;
}

void pmSaveCommit::RemoveRecord()
{
    if (m_recordFd < 0)
        return;
    const std::string recordName(wxFileNameFromPath(GetRecordName(m_indexFile)).fn_str());
    unlinkat(m_root.GetFd(), recordName.c_str(), 0);
    close(m_recordFd);
    m_recordFd = -1;
}

void pmSaveCommit::SyncHeld()
{
    // One flush for everything written so far, on each file system: every
    // staged file lies in a held folder, the index and the record in the
    // index's own.
    std::vector<unsigned long long> done;
    auto sync = [&](int fd) {
        struct stat st;
        if (fd < 0 || fstat(fd, &st) != 0)
            return;
        for (unsigned long long device : done)
            if (device == st.st_dev)
                return;
        done.push_back(st.st_dev);
        syncfs(fd);
    };
    sync(m_root.GetFd());
    for (const HeldSubfolder& held : m_held)
        sync(held.fd);
}

bool pmSaveCommit::Commit(const wxString& indexTemp, const wxString& backup, bool keepBackup,
                          wxWindow* parent)
{
    m_failedTarget.clear();
    m_appeared.clear();
    // The index alone changes in one step by itself.
    if (m_renames.empty() && m_removals.empty())
        return pmSafelyCopyFile(indexTemp, m_indexFile, backup, keepBackup, parent);
    if (!m_root.IsOpen() || !WriteRecord(indexTemp))
    {
        const int error = m_root.IsOpen() ? errno : ENOENT;
        Abandon();
        errno = error;
        return false;
    }
    // The record is on the disk before any file it lists as made appears,
    // so that whatever stops the save, an open finds what to take back.
    bool making = false;
    for (const Rename& rename : m_renames)
        making = making || rename.create;
    if (making && (fsync(m_recordFd) != 0 || !MakeNew()))
    {
        const int error = errno;
        Abandon();
        errno = error;
        return false;
    }
    SyncHeld();

    // The moment of the save.
    if (!pmSafelyCopyFile(indexTemp, m_indexFile, backup, keepBackup, parent))
    {
        const int error = errno;
        Abandon();
        errno = error;
        return false;
    }
    fsync(m_root.GetFd());

    bool whole = true;
    for (Rename& rename : m_renames)
    {
        if (rename.create)
            continue;
        const int dir = m_held[rename.folder].fd;
        if (renameat(dir, rename.tempName.c_str(), dir, rename.name.c_str()) == 0)
        {
            rename.committed = fstatat(dir, rename.name.c_str(), &rename.status, AT_SYMLINK_NOFOLLOW) == 0;
            continue;
        }
        const wxString temp = TempPath(rename);
        if (pmCopyFileIntoPlace(temp, rename.target))
        {
            unlinkat(dir, rename.tempName.c_str(), 0);
            continue;
        }
        // The saved index names it: it stays, and the next open puts it in place.
        wxLogError(_("Could not put %s in place; its new content is kept as %s."), rename.target, temp);
        whole = false;
    }
    for (Rename& rename : m_renames)
        rename.data = nullptr;
    m_done.swap(m_renames);
    m_renames.clear();
    m_doneNext = 0;
    for (const Removal& removal : m_removals)
    {
        const int dir = m_held[removal.folder].fd;
        struct stat gone;
        if (fstatat(dir, removal.name.c_str(), &gone, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(gone.st_mode))
            unlinkat(dir, removal.name.c_str(), 0);
    }
    m_removals.clear();
    if (whole)
        RemoveRecord();
    else if (m_recordFd >= 0)
    {
        close(m_recordFd);
        m_recordFd = -1;
    }
    return true;
}

namespace
{
// Whether a new file may be written unnamed and then linked to its name:
// -1 not known yet, 0 where a file system said it cannot, so that the
// other way is taken at once from then on.
std::atomic<int> s_unnamed{-1};
std::atomic<bool> s_unnamedAllowed{true};

// Gives the unnamed file open at fd the name name in dir, never over what
// is there (EEXIST).
bool LinkUnnamed(int fd, int dir, const std::string& name)
{
    if (linkat(fd, "", dir, name.c_str(), AT_EMPTY_PATH) == 0)
        return true;
    // A kernel that lets only the administrator link a descriptor itself
    // links it through its name in /proc.
    if (errno != ENOENT && errno != EPERM)
        return false;
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    return linkat(AT_FDCWD, self, dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Makes the file name in the folder open at dir, holding length bytes of
// data, whole or not at all, and never over anything that stands there
// (EEXIST); st is its status once made. errno set on failure, nothing left.
bool MakeWhole(int dir, const std::string& name, const char* data, size_t length, struct stat& st)
{
    if (s_unnamedAllowed.load() && s_unnamed.load() != 0)
    {
        const int fd = openat(dir, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            bool made = qsWriteAll(fd, data, length);
            // The flush before the index takes its place then finds most of
            // it on its way to the disk already.
            if (made)
                sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
            made = made && LinkUnnamed(fd, dir, name) && fstat(fd, &st) == 0;
            int error = errno;
            // A close that fails may mean bytes that never arrived: the
            // name goes again.
            if (close(fd) != 0 && made)
            {
                error = errno;
                unlinkat(dir, name.c_str(), 0);
                made = false;
            }
            errno = error;
            return made;
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return false;
        s_unnamed.store(0);
    }
    // Under a temporary name beside it, then renamed without replacing.
    wxFile file;
    std::string temp;
    if (!pmCreateTempFileIn(dir, name, nullptr, temp, file))
        return false;
    bool made = pmWriteAllAndClose(file, data, length, false);
    if (made && renameat2(dir, temp.c_str(), dir, name.c_str(), RENAME_NOREPLACE) != 0)
    {
        // A file system that cannot refuse to replace can still refuse to
        // link over a name.
        made = (errno == EINVAL || errno == ENOSYS) && linkat(dir, temp.c_str(), dir, name.c_str(), 0) == 0;
        const int error = errno;
        unlinkat(dir, temp.c_str(), 0);
        errno = error;
    }
    else if (!made)
    {
        const int error = errno;
        unlinkat(dir, temp.c_str(), 0);
        errno = error;
    }
    made = made && fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    return made;
}
} // namespace

void pmSaveCommit::SetUnnamedFiles(bool use)
{
    s_unnamedAllowed.store(use);
}

bool pmSaveCommit::MakeNew()
{
    std::vector<Rename*> work;
    for (Rename& rename : m_renames)
        if (rename.create)
            work.push_back(&rename);
    // Each file's folder is held open already and each is made by itself:
    // the threads share nothing but the first failure, after which the
    // others stop.
    std::atomic<bool> stop{false};
    std::mutex failures;
    size_t failedAt = work.size();
    int failedError = 0;
    qsRunSpread(
        work.size(),
        [&](size_t i) {
            if (stop.load())
                return;
            Rename& rename = *work[i];
            errno = 0;
            if (MakeWhole(m_held[rename.folder].fd, rename.name, rename.data, size_t(rename.size), rename.status))
            {
                rename.committed = true;
                return;
            }
            const int error = errno;
            if (error == EEXIST)
                return;
            std::lock_guard<std::mutex> hold(failures);
            if (i < failedAt)
            {
                failedAt = i;
                failedError = error;
            }
            stop.store(true);
        },
        256);
    // Another program's file stands where a new one was to be made: the
    // save stops and says which, and that file stays as it is.
    for (Rename* rename : work)
        if (!rename->committed && failedAt == work.size())
        {
            struct stat st;
            if (fstatat(m_held[rename->folder].fd, rename->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
                m_appeared.push_back(rename->target);
        }
    if (failedAt == work.size() && m_appeared.empty())
        return true;
    m_failedTarget = failedAt < work.size() ? work[failedAt]->target : m_appeared.front();
    RemoveMade();
    errno = failedAt < work.size() ? failedError : EEXIST;
    return false;
}

void pmSaveCommit::RemoveMade()
{
    for (Rename& rename : m_renames)
    {
        if (!rename.create || !rename.committed)
            continue;
        // Only the very file made here, should another have replaced it.
        struct stat st;
        const int dir = m_held[rename.folder].fd;
        if (fstatat(dir, rename.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(st, rename.status))
            unlinkat(dir, rename.name.c_str(), 0);
        rename.committed = false;
    }
}

void pmSaveCommit::Abandon()
{
    RemoveMade();
    for (const Rename& rename : m_renames)
        if (!rename.create)
            unlinkat(m_held[rename.folder].fd, rename.tempName.c_str(), 0);
    m_renames.clear();
    m_removals.clear();
    RemoveRecord();
}

pmRecordOutcome pmSaveCommit::FinishInterrupted(const wxString& indexFile, bool carryOut,
                                                const pmNamedByIndex& named)
{
    pmRecordOutcome outcome;
    const wxString record = GetRecordName(indexFile);
    struct stat seen;
    if (lstat(record.fn_str(), &seen) != 0)
        return outcome;
    // Looked at before it is opened: a pipe would keep the open waiting, a
    // device could be read without end.
    if (!S_ISREG(seen.st_mode))
        return Refuse(indexFile, carryOut,
                      wxString::Format(_("it is %s, not a file"), pmDescribeFileKind(seen.st_mode)));
    if (seen.st_size > kMaxRecordBytes)
        return Refuse(indexFile, carryOut,
                      wxString::Format(_("it is larger than any record the program writes (%s bytes)"),
                                       wxString::Format(wxT("%lld"), static_cast<long long>(seen.st_size))));
    const int fd = open(record.fn_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
    {
        if (errno == ENOENT)
            return outcome;
        return Refuse(indexFile, carryOut, wxString::Format(_("it cannot be read (%s)"), wxSysErrorMsgStr()));
    }
    // Another process committing holds the lock; the record it has since
    // replaced or removed is none to act on.
    struct stat held, now;
    if (fstat(fd, &held) != 0 || !SameFile(held, seen) || flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        lstat(record.fn_str(), &now) != 0 || !SameFile(now, held))
    {
        close(fd);
        outcome.kind = lstat(record.fn_str(), &now) == 0 ? pmRecordOutcome::BUSY : pmRecordOutcome::NONE;
        return outcome;
    }
    if (!carryOut)
    {
        close(fd);
        outcome.kind = pmRecordOutcome::LEFT;
        outcome.message = UnfinishedMessage(indexFile, record);
        return outcome;
    }

    std::string bytes;
    RecordCheck check(indexFile, named);
    RecordPlan plan;
    wxString why;
    bool committed = false;
    if (!ReadRecord(fd, held.st_size, bytes))
        why = wxString::Format(_("it cannot be read whole (%s)"), wxSysErrorMsgStr());
    else if (check.Parse(bytes, plan, why))
    {
        committed = check.Committed(plan);
        check.Check(plan, committed, why);
    }
    if (!why.empty())
    {
        outcome = Refuse(indexFile, true, why, true);
        close(fd);
        return outcome;
    }

    // Everything checked: the save is finished (its index is in place) or
    // undone (its temporaries go), each step in the folder held open with no
    // link followed, whatever was swapped in since the checks.
    const qsHeldFolder root(check.Folder());
    wxString failed;
    for (const RecordPlan::Move& move : plan.moves)
    {
        if (!move.rename)
            continue;
        const std::string temp(move.temp.fn_str());
        if (!committed)
            root.Unlink(temp);
        // A file that cannot take its name now keeps its content for the
        // next open, with the record.
        else if (!root.Rename(temp, std::string(move.target.fn_str())))
            failed += wxT("\n") + wxString::Format(_("Could not put %s in place; its new content is kept as %s."),
                                                   check.Path(move.target), check.Path(move.temp));
    }
    for (const RecordPlan::Drop& drop : plan.drops)
        if (committed && drop.remove)
            root.Unlink(std::string(drop.target.fn_str()));
    for (const RecordPlan::Make& make : plan.made)
        if (make.remove)
            root.Unlink(std::string(make.target.fn_str()));
    if (committed && root.IsOpen())
        fsync(root.GetFd());
    if (failed.empty())
    {
        root.Unlink(std::string(wxFileNameFromPath(record).fn_str()));
        outcome.kind = pmRecordOutcome::FINISHED;
    }
    else
    {
        outcome.kind = pmRecordOutcome::PARTIAL;
        outcome.message = failed.Mid(1);
    }
    close(fd);
    return outcome;
}
