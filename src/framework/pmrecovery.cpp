#include "framework/pmrecovery.h"

#include "framework/pmattributes.h"
#include "framework/pmdocview.h"
#include "framework/pmencoding.h"
#include "framework/pmproject.h"
#include "framework/pmprojman.h"
#include "framework/pmsafesave.h"
#include "utils/fileutils.h"
#include "utils/heldfolder.h"
#include "utils/privatefolder.h"

#include <wx/config.h>
#include <wx/dir.h>
#include <wx/frame.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/time.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <wx/wfstream.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <set>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

// A copy is text lines and length-prefixed records, so that it can be
// looked at and its damage found, and read in one pass:
//
//   Quillstack recovery copy
//   version 1
//   <tag> <length>\n<length bytes>\n      (repeated)
//   end 8\n<CRC-32 of everything before "end", 8 hex digits>\n
//
// The records are "project" (first), "process", "written", "structure",
// "index", "added" and "deleted" (one file name each), and "file" followed
// at once by the "content" of that file.

namespace
{
const char kMagic[] = "Quillstack recovery copy";
const int kVersion = 1;
const char kExtension[] = ".qsr";
// No project has an index or a page this large; a length beyond it is damage.
const size_t kMaxRecord = size_t(1) << 31;
// Any record but an index or a content holds a name or a number.
const size_t kMaxSmallRecord = 64 * 1024;
// How long a copy may reuse the index it made, for changes of the structure
// that nothing announced: with the catch-up every few seconds, well inside
// the half minute a crash may cost.
const long long kIndexLifetime = 20000;
// Copies are read and written through a buffer of this size.
const size_t kBuffer = 256 * 1024;

// CRC-32 taken eight bytes at a step: a copy of hundreds of megabytes is
// summed in a fraction of the time its reading takes.
class Crc32
{
public:
    void Add(const char* data, size_t length)
    {
        const auto& t = Table();
        const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
        uint32_t c = m_crc;
        for (; length >= 8; length -= 8, p += 8)
        {
            const uint32_t one = c ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                      uint32_t(p[3]) << 24);
            c = t[7][one & 0xFF] ^ t[6][(one >> 8) & 0xFF] ^ t[5][(one >> 16) & 0xFF] ^
                t[4][one >> 24] ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
        }
        for (; length > 0; length--, p++)
            c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
        m_crc = c;
    }
    uint32_t Value() const { return m_crc ^ 0xFFFFFFFFu; }

private:
    using Tables = std::array<std::array<uint32_t, 256>, 8>;
    static const Tables& Table()
    {
        static const Tables tables = [] {
            Tables t{};
            for (uint32_t i = 0; i < 256; i++)
            {
                uint32_t c = i;
                for (int k = 0; k < 8; k++)
                    c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                t[0][i] = c;
            }
            for (uint32_t i = 0; i < 256; i++)
                for (int k = 1; k < 8; k++)
                    t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
            return t;
        }();
        return tables;
    }

    uint32_t m_crc = 0xFFFFFFFFu;
};

std::string CrcText(const Crc32& crc)
{
    char text[9];
    snprintf(text, sizeof text, "%08x", unsigned(crc.Value()));
    return text;
}

// Where the bytes of a copy go as they are made, summed on the way.
class CopySink
{
public:
    virtual ~CopySink() = default;
    bool Put(const char* data, size_t length)
    {
        m_crc.Add(data, length);
        return Write(data, length);
    }
    bool Put(const std::string& bytes) { return Put(bytes.data(), bytes.size()); }
    const Crc32& Sum() const { return m_crc; }

protected:
    virtual bool Write(const char* data, size_t length) = 0;

private:
    Crc32 m_crc;
};

class StringSink : public CopySink
{
public:
    explicit StringSink(std::string& out) : m_out(out) {}

protected:
    bool Write(const char* data, size_t length) override
    {
        m_out.append(data, length);
        return true;
    }

private:
    std::string& m_out;
};

// Writes to an open file through a buffer; a large piece goes straight on.
class FileSink : public CopySink
{
public:
    explicit FileSink(int fd) : m_fd(fd) { m_buffer.reserve(kBuffer); }
    bool Flush()
    {
        const bool ok = WriteAll(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
        return ok;
    }

protected:
    bool Write(const char* data, size_t length) override
    {
        if (m_buffer.size() + length <= kBuffer)
        {
            m_buffer.append(data, length);
            return true;
        }
        return Flush() && (length < kBuffer ? (m_buffer.append(data, length), true)
                                            : WriteAll(data, length));
    }

private:
    bool WriteAll(const char* data, size_t length) { return qsWriteAll(m_fd, data, length); }

    int m_fd;
    std::string m_buffer;
};

// The bytes of a copy as they are read, from memory or from an open file of
// known size, summed on the way.
class CopySource
{
public:
    CopySource(const char* data, size_t size) : m_data(data), m_length(size), m_size(size) {}
    CopySource(int fd, uint64_t size) : m_fd(fd), m_size(size) { m_own.resize(kBuffer); }

    // What the source still holds by its size: a length beyond it is a lie
    // that must cost no memory.
    uint64_t Remaining() const { return m_size - m_consumed; }
    const Crc32& Sum() const { return m_crc; }

    // Reads a line and its line feed; false when no line feed comes within
    // limit bytes.
    bool Line(std::string& line, size_t limit)
    {
        line.clear();
        for (;;)
        {
            if (m_pos == m_length && !Fill())
                return false;
            const char* start = m_data + m_pos;
            const size_t available = m_length - m_pos;
            const void* feed = memchr(start, '\n', std::min(available, limit + 1 - line.size()));
            const size_t take = feed ? size_t(static_cast<const char*>(feed) - start) + 1
                                     : std::min(available, limit + 1 - line.size());
            Consume(start, take);
            line.append(start, take);
            if (feed)
            {
                line.pop_back();
                return true;
            }
            if (line.size() > limit)
                return false;
        }
    }

    // Appends length bytes to into: each byte is written to its place once,
    // with no filling beforehand.
    bool Append(std::string& into, size_t length)
    {
        while (length > 0)
        {
            if (m_pos == m_length && !Fill())
                return false;
            const size_t take = std::min(length, m_length - m_pos);
            into.append(m_data + m_pos, take);
            Consume(m_data + m_pos, take);
            length -= take;
        }
        return true;
    }

private:
    void Consume(const char* start, size_t length)
    {
        m_crc.Add(start, length);
        m_pos += length;
        m_consumed += length;
    }

    bool Fill()
    {
        if (m_fd < 0)
            return false;
        for (;;)
        {
            const ssize_t n = read(m_fd, &m_own[0], m_own.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            m_data = m_own.data();
            m_length = size_t(n);
            m_pos = 0;
            return true;
        }
    }

    int m_fd = -1;
    std::string m_own;
    const char* m_data = nullptr;
    size_t m_length = 0;
    size_t m_pos = 0;
    uint64_t m_size = 0;
    uint64_t m_consumed = 0;
    Crc32 m_crc;
};

std::string Utf8(const wxString& text)
{
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

bool AddRecord(CopySink& out, const char* tag, const std::string& payload)
{
    const std::string head = std::string(tag) + ' ' + std::to_string(payload.size()) + '\n';
    return out.Put(head) && out.Put(payload) && out.Put("\n", 1);
}

bool ParseNumber(const std::string& text, long& value)
{
    if (text.empty() || text.size() > 18)
        return false;
    long n = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    value = n;
    return true;
}

bool ReadUtf8(const std::string& bytes, wxString& text)
{
    text = wxString::FromUTF8(bytes.data(), bytes.size());
    return bytes.empty() || !text.empty();
}

// Checks that the index is a whole binary project index, and notes the
// title of each document file it names.
bool CheckIndex(const std::string& index, std::map<wxString, wxString>& titles)
{
    wxMemoryInputStream memory(index.data(), index.size());
    pmDataInputStream data(memory, wxConvUTF8);
    wxString magic;
    if (!data.ReadStringEx(magic, true) || magic != wxT("guide-utf8"))
        return false;
    pmVariantArray project;
    if (!pmReadAttributeList(project, data, true))
        return false;
    long count = -1;
    for (size_t i = 0; i < project.GetCount(); i++)
    {
        if (project[i].GetName() == wxT("doc_count"))
            count = project[i].GetLong();
    }
    if (count < 0)
        return false;
    for (long n = 0; n < count; n++)
    {
        pmVariantArray record;
        if (!pmReadAttributeList(record, data, true))
            return false;
        wxString file, title;
        for (size_t i = 0; i < record.GetCount(); i++)
        {
            if (record[i].GetName() == wxT("filename"))
                file = record[i].GetString();
            else if (record[i].GetName() == wxT("title"))
                title = record[i].GetString();
        }
        if (!file.empty())
            titles[file] = title;
    }
    return memory.GetLength() == memory.TellI();
}

// A file name of a copy that names something outside the project folder
// is damage, whatever the checksum says.
bool SafeName(const wxString& name)
{
    return pmProject::IsSafeRelativeName(name);
}

wxString RelativeTo(const wxString& folder, const wxString& path)
{
    const wxString prefix = folder + wxT("/");
    return path.StartsWith(prefix) ? path.Mid(prefix.length()) : wxString();
}

uint64_t Fnv1a(const std::string& bytes)
{
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char b : bytes)
    {
        hash ^= b;
        hash *= 1099511628211ull;
    }
    return hash;
}

class RecoveryTimer : public wxTimer
{
public:
    void Notify() override
    {
        if (pmProjectManager* manager = pmGetProjectManager())
            manager->UpdateRecoveryCopies();
    }
};

bool EncodeRecovery(CopySink& out, const pmRecoveryData& data,
                    const std::map<wxString, std::string>& content)
{
    bool ok = out.Put(std::string(kMagic) + "\nversion " + std::to_string(kVersion) + "\n");
    ok = ok && AddRecord(out, "project", Utf8(data.projectPath));
    ok = ok && AddRecord(out, "process", std::to_string(data.processId));
    ok = ok && AddRecord(out, "written", Utf8(data.written.IsValid()
                                                  ? data.written.FormatISOCombined(' ')
                                                  : wxString()));
    ok = ok && AddRecord(out, "structure", data.structureChanged ? "1" : "0");
    ok = ok && AddRecord(out, "index", data.index);
    for (const wxString& name : data.added)
        ok = ok && AddRecord(out, "added", Utf8(name));
    for (const wxString& name : data.deleted)
        ok = ok && AddRecord(out, "deleted", Utf8(name));
    for (const auto& entry : content)
        ok = ok && AddRecord(out, "file", Utf8(entry.first)) &&
             AddRecord(out, "content", entry.second);
    return ok && AddRecord(out, "end", CrcText(out.Sum()));
}

// Reads one record's payload into its place; its line feed follows.
bool ReadPayload(CopySource& in, size_t length, std::string& into)
{
    into.clear();
    if (length + 1 > in.Remaining())
        return false;
    into.reserve(length);
    std::string feed;
    return in.Append(into, length) && in.Append(feed, 1) && feed == "\n";
}

// A record's head: "<tag> <length>".
bool ReadRecordHead(CopySource& in, std::string& tag, size_t& length)
{
    std::string line;
    if (!in.Line(line, 16 + 1 + 10))
        return false;
    const size_t space = line.find(' ');
    if (space == std::string::npos || space == 0 || space > 16 || space + 1 == line.size() ||
        line.size() - space - 1 > 10)
        return false;
    tag = line.substr(0, space);
    length = 0;
    for (size_t i = space + 1; i < line.size(); i++)
    {
        const char c = line[i];
        if (c < '0' || c > '9')
            return false;
        length = length * 10 + size_t(c - '0');
    }
    return length <= kMaxRecord;
}

bool DecodeRecovery(CopySource& in, const wxString& projectPath, pmRecoveryData& data,
                    wxString& problem, bool headerOnly)
{
    data = pmRecoveryData();
    const wxString damaged = _("It is damaged.");
    std::string line;
    if (!in.Line(line, sizeof kMagic) || line != kMagic)
    {
        problem = _("It is not a recovery copy.");
        return false;
    }
    long version = 0;
    if (!in.Line(line, 200) || line.compare(0, 8, "version ") != 0 ||
        !ParseNumber(line.substr(8), version) || version < 1)
    {
        problem = damaged;
        return false;
    }
    if (version > kVersion)
    {
        problem = _("It was made by a newer version of the program.");
        return false;
    }

    std::string tag, payload;
    size_t length = 0;
    bool sawIndex = false, sawEnd = false, sawProject = false;
    wxString pendingFile;
    bool expectContent = false;
    while (in.Remaining() > 0)
    {
        const std::string sum = CrcText(in.Sum());
        if (!ReadRecordHead(in, tag, length) || (!sawProject && tag != "project") ||
            expectContent != (tag == "content") ||
            (tag != "index" && tag != "content" && length > kMaxSmallRecord))
        {
            problem = damaged;
            return false;
        }
        // The large records are read straight into their places.
        std::string& into = tag == "content" ? data.content[pendingFile]
                            : tag == "index" ? data.index
                                             : payload;
        if ((tag == "index" && sawIndex) || !ReadPayload(in, length, into))
        {
            problem = damaged;
            return false;
        }
        wxString text;
        bool ok = true;
        if (tag == "end")
        {
            ok = payload == sum && in.Remaining() == 0;
            sawEnd = true;
        }
        else if (tag == "project")
        {
            ok = !sawProject && ReadUtf8(payload, data.projectPath) && !data.projectPath.empty();
            sawProject = true;
            if (ok && headerOnly)
            {
                problem.clear();
                return true;
            }
        }
        else if (tag == "process")
            ok = ParseNumber(payload, data.processId);
        else if (tag == "written")
            ok = ReadUtf8(payload, text) &&
                 (text.empty() || data.written.ParseISOCombined(text, ' '));
        else if (tag == "structure")
            data.structureChanged = payload == "1";
        else if (tag == "index")
            sawIndex = true;
        else if (tag == "added" || tag == "deleted" || tag == "file")
        {
            ok = ReadUtf8(payload, text) && SafeName(text);
            if (ok && tag == "added")
                data.added.Add(text);
            else if (ok && tag == "deleted")
                data.deleted.Add(text);
            else if (ok)
            {
                pendingFile = text;
                expectContent = true;
            }
        }
        else if (tag == "content")
            expectContent = false;
        else
            ok = false;
        if (!ok)
        {
            problem = damaged;
            return false;
        }
    }
    std::map<wxString, wxString> titles;
    if (!sawEnd || !sawIndex || expectContent || !CheckIndex(data.index, titles))
    {
        problem = damaged;
        return false;
    }
    if (!projectPath.empty() &&
        pmRecoveryKeeper::KeyPath(data.projectPath) != pmRecoveryKeeper::KeyPath(projectPath))
    {
        problem = wxString::Format(_("It belongs to another project, %s."), data.projectPath);
        return false;
    }
    problem.clear();
    return true;
}

// The one place a copy too large for the memory there is ends: refused,
// never the run.
bool DecodeWithin(CopySource& in, const wxString& projectPath, pmRecoveryData& data,
                  wxString& problem, bool headerOnly)
{
    try
    {
        return DecodeRecovery(in, projectPath, data, problem, headerOnly);
    }
    catch (const std::bad_alloc&)
    {
        data = pmRecoveryData();
        problem = _("It is too large to be read in the memory there is.");
        return false;
    }
}
} // namespace

std::string pmEncodeRecovery(const pmRecoveryData& data,
                             const std::map<wxString, std::string>* content)
{
    std::string out;
    StringSink sink(out);
    EncodeRecovery(sink, data, content ? *content : data.content);
    return out;
}

bool pmDecodeRecovery(const std::string& bytes, const wxString& projectPath, pmRecoveryData& data,
                      wxString& problem)
{
    CopySource in(bytes.data(), bytes.size());
    return DecodeWithin(in, projectPath, data, problem, false);
}

bool pmReadRecoveryCopy(const wxString& path, const wxString& projectPath, pmRecoveryData& data,
                        wxString& problem, bool headerOnly)
{
    data = pmRecoveryData();
    // Not blocking: a pipe in a copy's place must not hold the start up.
    const int fd = open(path.fn_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
    {
        problem = errno == ELOOP ? wxString(_("It is a link."))
                                 : wxString::Format(_("It cannot be read (%s)."), wxSysErrorMsgStr());
        return false;
    }
    struct stat st;
    bool ok = false;
    if (fstat(fd, &st) != 0)
        problem = wxString::Format(_("It cannot be read (%s)."), wxSysErrorMsgStr());
    else if (!S_ISREG(st.st_mode))
        problem = _("It is not a file.");
    else if (st.st_uid != geteuid())
        problem = _("It belongs to another user.");
    else
    {
        CopySource in(fd, uint64_t(st.st_size));
        ok = DecodeWithin(in, projectPath, data, problem, headerOnly);
    }
    close(fd);
    return ok;
}

wxString pmDefaultRecoveryFolder()
{
    wxString base;
    if (!wxGetEnv(wxT("XDG_DATA_HOME"), &base) || !wxIsAbsolutePath(base))
        base = wxGetHomeDir() + wxT("/.local/share");
    return base + wxT("/quillstack/recovery");
}

wxString pmListNames(const wxArrayString& names)
{
    // A long list is cut short: the question must fit on the screen.
    const size_t shown = 6;
    wxString text;
    for (size_t i = 0; i < names.GetCount() && i < shown; i++)
        text += (i ? wxT(", ") : wxT("")) + names[i];
    if (names.GetCount() > shown)
        text += wxString::Format(_(" and %zu more"), names.GetCount() - shown);
    return text;
}

pmRecoveryData pmMakeRecoveryData(pmProject* project, bool withContent, const std::string* index)
{
    pmRecoveryData data;
    data.projectPath = pmRecoveryKeeper::KeyPath(project->GetFilename());
    data.processId = long(wxGetProcessId());
    data.written = wxDateTime::Now();
    data.structureChanged = project->IsStructureModified();
    if (index)
        data.index = *index;
    else
    {
        wxMemoryOutputStream memory;
        {
            wxDataOutputStream out(memory, wxConvUTF8);
            project->SaveIndex(memory, out);
        }
        data.index.resize(memory.GetLength());
        if (!data.index.empty())
            memory.CopyTo(&data.index[0], data.index.size());
    }
    const wxString folder = project->GetProjectFolder();
    for (const wxString& path : project->GetAddList())
    {
        const wxString name = RelativeTo(folder, path);
        if (SafeName(name))
            data.added.Add(name);
    }
    for (const wxString& path : project->GetDeleteList())
    {
        const wxString name = RelativeTo(folder, path);
        if (SafeName(name))
            data.deleted.Add(name);
    }
    if (withContent)
    {
        for (const auto& entry : project->GetStoredContent())
            if (SafeName(entry.first))
                data.content.insert(entry);
    }
    return data;
}

wxString pmDescribeRecovery(const pmRecoveryData& data)
{
    std::map<wxString, wxString> titles;
    CheckIndex(data.index, titles);
    auto title = [&](const wxString& file) {
        auto found = titles.find(file);
        return wxT("\"") + (found == titles.end() || found->second.empty() ? file : found->second) +
               wxT("\"");
    };
    wxArrayString made, edited;
    for (const wxString& file : data.added)
    {
        if (titles.count(file))
            made.Add(title(file));
    }
    for (const auto& entry : data.content)
    {
        if (data.added.Index(entry.first) == wxNOT_FOUND)
            edited.Add(title(entry.first));
    }
    wxString lines;
    if (!made.IsEmpty())
        lines += _("New documents: ") + pmListNames(made) + wxT("\n");
    if (!edited.IsEmpty())
        lines += _("Changed text: ") + pmListNames(edited) + wxT("\n");
    if (data.structureChanged)
        lines += _("Documents added, removed, moved or renamed, or the project's settings.") +
                 wxString(wxT("\n"));
    return lines;
}

namespace
{
// A project never shown that reads an index only to learn which files its
// documents keep: each document names them as its deletion would.
class FileLister : public pmProject
{
public:
    explicit FileLister(const wxString& indexFile) : pmProject(false) { m_filename = indexFile; }

    void AppendToDeleteList(const wxString& path) override { m_files.insert(path); }

    bool ReadIndex(const std::string& index)
    {
        wxMemoryInputStream memory(index.data(), index.size());
        pmDataInputStream data(memory, wxConvUTF8);
        return OpenIndex(memory, data);
    }

    bool ReadIndexFile(const wxString& file)
    {
        wxLogNull quiet;
        int subKind = 0;
        switch (DetectFileType(file, &subKind))
        {
            case 1:
            {
                wxFileInputStream in(file);
                wxBufferedInputStream buffered(in, kBuffer);
                pmDataInputStream data(buffered, wxConvUTF8);
                data.SetMaxStringBytes(pmMaxValueBytes);
                return in.IsOk() && OpenIndex(buffered, data);
            }
            case 2:
            {
                if (subKind == 2)
                    return OpenIndexXML(file);
                std::unique_ptr<wxConfigBase> config(CreatProjectConfig(file));
                if (!config)
                    return false;
                config->SetExpandEnvVars(false);
                return OpenIndex(*config);
            }
            default:
                return false;
        }
    }

    const std::set<wxString>& Files()
    {
        m_files.clear();
        for (const auto& entry : MapDocumentsByFilename())
            if (entry.second->GetOwnsFile())
                entry.second->RemoveFile();
        return m_files;
    }

private:
    std::set<wxString> m_files;
};

bool SameFile(const wxString& a, const wxString& b)
{
    if (a == b)
        return true;
    struct stat sa, sb;
    return stat(a.fn_str(), &sa) == 0 && stat(b.fn_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}
} // namespace

bool pmCheckRecoveryLists(const wxString& projectFile, const pmRecoveryData& data,
                          wxString& problem)
{
    const wxString folder = pmProject::GetProjectFolderFor(projectFile);
    FileLister brought(projectFile);
    if (!brought.ReadIndex(data.index))
    {
        problem = _("It is damaged.");
        return false;
    }
    FileLister saved(projectFile);
    // A project never saved has no index yet: nothing of it was saved.
    if (wxFileExists(projectFile) && !saved.ReadIndexFile(projectFile))
    {
        problem = _("The project's saved index cannot be read to check it against.");
        return false;
    }
    const std::set<wxString>& before = saved.Files();
    std::set<wxString> after = brought.Files();
    // A document of a type this run cannot make still has its own file.
    std::map<wxString, wxString> titles;
    CheckIndex(data.index, titles);
    for (const auto& entry : titles)
        if (SafeName(entry.first))
            after.insert(pmProject::JoinPath(folder, entry.first));
    const wxString own[] = {projectFile, projectFile + wxT(".bak"), folder + wxT("/macros.db"),
                            folder + wxT("/macros.h")};
    const qsFolderBounds bounds(folder);
    // A name that may be written or deleted at all: inside the folder with
    // links followed, and none of the files the project keeps for itself.
    auto allowed = [&](const wxString& name, wxString& path) {
        path = pmProject::JoinPath(folder, name);
        if (!SafeName(name) || !bounds.AllowsWrite(path))
        {
            problem = wxString::Format(_("It names %s, which lies outside the project folder."), name);
            return false;
        }
        for (const wxString& kept : own)
            if (SameFile(path, kept))
            {
                problem = wxString::Format(_("It names %s, a file the project keeps for itself."), name);
                return false;
            }
        return true;
    };
    // Each name of a list must be the file of a document that one side has
    // and the other has not.
    wxString path;
    auto fits = [&](const wxArrayString& names, const std::set<wxString>& had,
                    const std::set<wxString>& has, const wxString& why) {
        for (const wxString& name : names)
        {
            if (!allowed(name, path))
                return false;
            if (!had.count(path) || has.count(path))
            {
                problem = wxString::Format(why, name);
                return false;
            }
        }
        return true;
    };
    if (!fits(data.deleted, before, after,
              _("It would delete %s, which is no file of a document removed since the project "
                "was saved.")) ||
        !fits(data.added, after, before,
              _("It would delete %s if its changes were given up, which is no file of a document "
                "made since the project was saved.")))
        return false;
    for (const auto& entry : data.content)
        if (!allowed(entry.first, path))
            return false;
    problem.clear();
    return true;
}

// ---------------------------------------------------------------------------
// pmRecoveryKeeper

pmRecoveryKeeper::pmRecoveryKeeper() = default;

pmRecoveryKeeper::~pmRecoveryKeeper()
{
    Stop();
}

void pmRecoveryKeeper::Start(int interval)
{
    RemoveLeftTemporaryFiles();
    if (!m_timer)
        m_timer = new RecoveryTimer;
    m_timer->Start(interval);
}

void pmRecoveryKeeper::Stop()
{
    if (m_timer)
    {
        m_timer->Stop();
        delete m_timer;
        m_timer = nullptr;
    }
}

bool pmRecoveryKeeper::UseFolder(bool create) const
{
    if (!IsEnabled())
        return false;
    // Others may not even read what was unsaved: a folder they can read is
    // made private.
    wxString problem;
    if (qsCheckPrivateFolder(m_folder, create, qsPrivateFolderReaders::Mend, problem) == qsPrivateFolder::Usable)
        return true;
    if (problem.empty())
        return false;
    if (!m_folderTold)
    {
        m_folderTold = true;
        if (pmProjectManager* manager = pmGetProjectManager())
            manager->MsgBox(wxString::Format(_("Sorry, the recovery folder %s is not used: %s\nNo "
                                               "recovery copy of unsaved work is kept or offered "
                                               "until this is mended."),
                                             m_folder, problem),
                            manager->GetAppTitle(), wxOK | wxICON_EXCLAMATION,
                            manager->GetMainFrame(), -1, -1);
    }
    return false;
}

int pmRecoveryKeeper::RemoveLeftTemporaryFiles() const
{
    if (!UseFolder(false))
        return 0;
    const wxString suffix = wxString(kExtension) + wxT(".tmp-");
    wxArrayString names;
    {
        wxLogNull quiet;
        wxDir dir(m_folder);
        wxString entry;
        for (bool more = dir.IsOpened() && dir.GetFirst(&entry, wxT("*") + suffix + wxT("*"),
                                                        wxDIR_FILES | wxDIR_HIDDEN);
             more; more = dir.GetNext(&entry))
            names.Add(entry);
    }
    int removed = 0;
    for (const wxString& entry : names)
    {
        // "<name>-<hash>-<process>.qsr.tmp-" and the six letters or digits
        // the writing adds, of a run that is not going.
        const int at = entry.Find(suffix);
        const wxString tag = at == wxNOT_FOUND ? wxString() : entry.Mid(size_t(at) + suffix.length());
        long pid = 0;
        if (tag.length() != 6 || !std::all_of(tag.begin(), tag.end(), [](wxUniChar c) {
                return c.IsAscii() && wxIsalnum(c);
            }) ||
            !entry.Left(size_t(at)).AfterLast(wxT('-')).ToLong(&pid) || IsRunning(pid))
            continue;
        const wxString path = m_folder + wxT("/") + entry;
        struct stat st;
        if (lstat(path.fn_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
            unlink(path.fn_str()) == 0)
            removed++;
    }
    return removed;
}

wxString pmRecoveryKeeper::KeyPath(const wxString& projectFile)
{
    if (projectFile.empty())
        return projectFile;
    wxFileName name(projectFile);
    name.MakeAbsolute();
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return name.GetFullPath();
}

wxString pmRecoveryKeeper::CopyPrefix(const wxString& projectFile) const
{
    const wxString key = KeyPath(projectFile);
    // The project's name keeps the folder readable; the hash of the whole
    // path tells projects of the same name apart.
    wxString base = wxFileName(key).GetName().Left(40);
    for (size_t i = 0; i < base.length(); i++)
    {
        const wxUniChar c = base[i];
        if (!(wxIsalnum(c) && c.IsAscii()) && c != wxT('-') && c != wxT('_'))
            base[i] = wxT('_');
    }
    return base + wxString::Format(wxT("-%016llx-"), (unsigned long long)Fnv1a(Utf8(key)));
}

wxString pmRecoveryKeeper::GetCopyPath(const wxString& projectFile) const
{
    return m_folder + wxT("/") + CopyPrefix(projectFile) +
           wxString::Format(wxT("%ld"), long(wxGetProcessId())) + kExtension;
}

bool pmRecoveryKeeper::Write(pmProject* project)
{
    if (!IsEnabled() || !project || !UseFolder(true))
        return false;
    const unsigned long count = project->GetChangeCount();
    // Typing changes only the content: the index of a large project is not
    // written out again for every catch-up.
    const long long now = wxGetLocalTimeMillis().GetValue();
    auto cached = m_indexes.find(project);
    const bool current = cached != m_indexes.end() &&
                         cached->second.structure == project->GetStructureCount() &&
                         now - cached->second.made < kIndexLifetime;
    pmRecoveryData data = pmMakeRecoveryData(project, false, current ? &cached->second.index : nullptr);
    if (!current)
        m_indexes[project] = IndexCache{project->GetStructureCount(), now, data.index};
    // A name the copy cannot hold would make the whole copy unreadable.
    const std::map<wxString, std::string>& stored = project->GetStoredContent();
    const bool safe = std::all_of(stored.begin(), stored.end(),
                                  [](const auto& entry) { return SafeName(entry.first); });
    if (!safe)
    {
        for (const auto& entry : stored)
            if (SafeName(entry.first))
                data.content.insert(entry);
    }
    // Written straight to a private file beside the copy and put in its
    // place whole: the unsaved text of a large project is not copied again
    // in memory, and no one else may read it.
    const wxString path = GetCopyPath(project->GetFilename());
    wxFile file;
    const wxString temp = pmCreateTempFileBeside(path, file);
    if (temp.empty())
        return false;
    FileSink sink(file.fd());
    bool ok = fchmod(file.fd(), 0600) == 0 &&
              EncodeRecovery(sink, data, safe ? stored : data.content) && sink.Flush();
    ok = pmWriteAllAndClose(file, nullptr, 0, ok) && ok;
    ok = ok && rename(temp.fn_str(), path.fn_str()) == 0;
    if (!ok)
    {
        unlink(temp.fn_str());
        return false;
    }
    m_written[project] = count;
    return true;
}

bool pmRecoveryKeeper::WriteIfBehind(pmProject* project)
{
    auto found = m_written.find(project);
    if (found != m_written.end() && found->second == project->GetChangeCount())
        return true;
    return Write(project);
}

void pmRecoveryKeeper::Remove(pmProject* project)
{
    if (!project)
        return;
    m_written.erase(project);
    m_indexes.erase(project);
    Remove(project->GetFilename());
}

void pmRecoveryKeeper::Remove(const wxString& projectFile)
{
    if (!IsEnabled() || projectFile.empty() || !UseFolder(false))
        return;
    wxLogNull quiet;
    const wxString own = GetCopyPath(projectFile);
    if (wxFileExists(own))
        wxRemoveFile(own);
    // Only the head of each is read: whose copy it is.
    const wxString key = KeyPath(projectFile);
    for (const wxString& path : LeftCopyPaths(projectFile))
    {
        pmRecoveryData data;
        wxString problem;
        if (pmReadRecoveryCopy(path, wxEmptyString, data, problem, true) &&
            KeyPath(data.projectPath) == key)
            wxRemoveFile(path);
    }
}

#ifdef __UNIX__
namespace
{
// Whether the process has ended and only waits to be collected by its
// parent (state Z or X in /proc/<pid>/stat, after the name in brackets).
bool IsEndedProcess(long processId)
{
    std::ifstream stat("/proc/" + std::to_string(processId) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size())
        return false;
    const char state = line[close + 2];
    return state == 'Z' || state == 'X';
}
} // namespace
#endif

bool pmRecoveryKeeper::IsRunning(long processId)
{
    if (processId <= 0 || processId == long(wxGetProcessId()))
        return false;
#ifdef __UNIX__
    if (kill(pid_t(processId), 0) != 0 && errno == ESRCH)
        return false;
    // A run that crashed and whose parent has not collected it yet has
    // ended all the same: its work is to be offered back now.
    if (IsEndedProcess(processId))
        return false;
    // Another program may have taken the number since: only a run of this
    // program counts.
    char own[4096], other[4096];
    const ssize_t a = readlink("/proc/self/exe", own, sizeof own);
    const std::string link = "/proc/" + std::to_string(processId) + "/exe";
    const ssize_t b = readlink(link.c_str(), other, sizeof other);
    // A process that cannot be looked at is taken for a run, so its copy
    // is never taken from it.
    if (a <= 0 || b <= 0)
        return true;
    return std::string(own, size_t(a)) == std::string(other, size_t(b));
#else
    return false;
#endif
}

wxArrayString pmRecoveryKeeper::LeftCopyPaths(const wxString& projectFile) const
{
    const wxString prefix = CopyPrefix(projectFile);
    wxArrayString files, left;
    {
        wxLogNull quiet;
        wxDir::GetAllFiles(m_folder, &files, prefix + wxT("*") + kExtension, wxDIR_FILES);
    }
    for (const wxString& path : files)
    {
        long pid = 0;
        if (wxFileName(path).GetName().Mid(prefix.length()).ToLong(&pid) && !IsRunning(pid))
            left.Add(path);
    }
    return left;
}

std::vector<pmRecoveryCopy> pmRecoveryKeeper::FindLeftCopies(
    const wxString& projectFile, std::vector<std::pair<wxString, wxString>>* refused) const
{
    std::vector<pmRecoveryCopy> copies;
    if (!IsEnabled() || projectFile.empty() || !UseFolder(false))
        return copies;
    for (const wxString& path : LeftCopyPaths(projectFile))
    {
        pmRecoveryCopy copy;
        copy.path = path;
        wxString problem;
        if (pmReadRecoveryCopy(path, projectFile, copy.data, problem) &&
            pmCheckRecoveryLists(projectFile, copy.data, problem))
        {
            copies.push_back(std::move(copy));
            continue;
        }
        if (refused)
            refused->emplace_back(path, problem);
    }
    std::sort(copies.begin(), copies.end(), [](const pmRecoveryCopy& a, const pmRecoveryCopy& b) {
        return a.data.written.IsLaterThan(b.data.written);
    });
    return copies;
}

wxArrayString pmRecoveryKeeper::FindProjectsWithLeftCopies() const
{
    wxArrayString projects;
    if (!IsEnabled() || !UseFolder(false))
        return projects;
    wxArrayString files;
    {
        wxLogNull quiet;
        wxDir::GetAllFiles(m_folder, &files, wxString(wxT("*")) + kExtension, wxDIR_FILES);
    }
    for (const wxString& path : files)
    {
        pmRecoveryData data;
        wxString problem;
        const wxString number = wxFileName(path).GetName().AfterLast(wxT('-'));
        long pid = 0;
        // Whose copy it is tells enough here; it is read whole when offered.
        if (!number.ToLong(&pid) || IsRunning(pid) ||
            !pmReadRecoveryCopy(path, wxEmptyString, data, problem, true))
            continue;
        // Only a copy kept under its project's own name counts.
        if (wxFileName(path).GetFullName() !=
            wxFileName(GetCopyPath(data.projectPath)).GetFullName().BeforeLast(wxT('-')) +
                wxT("-") + number + kExtension)
            continue;
        if (projects.Index(data.projectPath) == wxNOT_FOUND)
            projects.Add(data.projectPath);
    }
    return projects;
}
