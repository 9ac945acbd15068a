#include "framework/pmrecovery.h"

#include "framework/pmattributes.h"
#include "framework/pmdocview.h"
#include "framework/pmencoding.h"
#include "framework/pmproject.h"
#include "framework/pmprojman.h"
#include "framework/pmsafesave.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/time.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>

#ifdef __UNIX__
#include <signal.h>
#include <unistd.h>
#endif

// A copy is text lines and length-prefixed records, so that it can be
// looked at and its damage found:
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
const char kMagic[] = "Quillstack recovery copy\n";
const int kVersion = 1;
const char kExtension[] = ".qsr";
// No project has an index or a page this large; a length beyond it is damage.
const size_t kMaxRecord = size_t(1) << 31;
// How long a copy may reuse the index it made, for changes of the structure
// that nothing announced: with the catch-up every few seconds, well inside
// the half minute a crash may cost.
const long long kIndexLifetime = 20000;

uint32_t Crc32(const std::string& bytes)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; i++)
        {
            uint32_t c = i;
            for (int k = 0; k < 8; k++)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes)
        crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::string Utf8(const wxString& text)
{
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

void AddRecord(std::string& out, const char* tag, const std::string& payload)
{
    out += tag;
    out += ' ';
    out += std::to_string(payload.size());
    out += '\n';
    out += payload;
    out += '\n';
}

// Reads records one by one; any irregularity ends the reading.
class RecordReader
{
public:
    RecordReader(const std::string& bytes, size_t pos) : m_bytes(bytes), m_pos(pos) {}

    bool AtEnd() const { return m_pos == m_bytes.size(); }
    size_t Position() const { return m_pos; }

    bool Next(std::string& tag, std::string& payload)
    {
        const size_t space = m_bytes.find(' ', m_pos);
        const size_t line = m_bytes.find('\n', m_pos);
        if (space == std::string::npos || line == std::string::npos || space > line ||
            space == m_pos || space - m_pos > 16 || line - space - 1 > 10 || line == space + 1)
            return false;
        tag = m_bytes.substr(m_pos, space - m_pos);
        size_t length = 0;
        for (size_t i = space + 1; i < line; i++)
        {
            const char c = m_bytes[i];
            if (c < '0' || c > '9')
                return false;
            length = length * 10 + size_t(c - '0');
        }
        if (length > kMaxRecord || line + 1 + length + 1 > m_bytes.size() ||
            m_bytes[line + 1 + length] != '\n')
            return false;
        payload = m_bytes.substr(line + 1, length);
        m_pos = line + 1 + length + 1;
        return true;
    }

private:
    const std::string& m_bytes;
    size_t m_pos;
};

bool ReadLine(const std::string& bytes, size_t& pos, std::string& line)
{
    const size_t end = bytes.find('\n', pos);
    if (end == std::string::npos || end - pos > 200)
        return false;
    line = bytes.substr(pos, end - pos);
    pos = end + 1;
    return true;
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
} // namespace

std::string pmEncodeRecovery(const pmRecoveryData& data,
                             const std::map<wxString, std::string>* content)
{
    if (!content)
        content = &data.content;
    // Written in one piece: a copy of a large page is several megabytes.
    size_t size = 4096 + data.index.size() + data.projectPath.length() * 4;
    for (const wxString& name : data.added)
        size += 32 + name.length() * 4;
    for (const wxString& name : data.deleted)
        size += 32 + name.length() * 4;
    for (const auto& entry : *content)
        size += 64 + entry.first.length() * 4 + entry.second.size();
    std::string out;
    out.reserve(size);
    out += kMagic;
    out += "version " + std::to_string(kVersion) + "\n";
    AddRecord(out, "project", Utf8(data.projectPath));
    AddRecord(out, "process", std::to_string(data.processId));
    AddRecord(out, "written", Utf8(data.written.IsValid() ? data.written.FormatISOCombined(' ')
                                                          : wxString()));
    AddRecord(out, "structure", data.structureChanged ? "1" : "0");
    AddRecord(out, "index", data.index);
    for (const wxString& name : data.added)
        AddRecord(out, "added", Utf8(name));
    for (const wxString& name : data.deleted)
        AddRecord(out, "deleted", Utf8(name));
    for (const auto& entry : *content)
    {
        AddRecord(out, "file", Utf8(entry.first));
        AddRecord(out, "content", entry.second);
    }
    char crc[9];
    snprintf(crc, sizeof crc, "%08x", unsigned(Crc32(out)));
    AddRecord(out, "end", crc);
    return out;
}

bool pmDecodeRecovery(const std::string& bytes, const wxString& projectPath, pmRecoveryData& data,
                      wxString& problem)
{
    data = pmRecoveryData();
    const wxString damaged = _("It is damaged.");
    if (bytes.compare(0, sizeof kMagic - 1, kMagic) != 0)
    {
        problem = _("It is not a recovery copy.");
        return false;
    }
    size_t pos = sizeof kMagic - 1;
    std::string line;
    long version = 0;
    if (!ReadLine(bytes, pos, line) || line.compare(0, 8, "version ") != 0 ||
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

    RecordReader reader(bytes, pos);
    std::string tag, payload;
    bool sawIndex = false, sawEnd = false, sawProject = false;
    wxString pendingFile;
    bool expectContent = false;
    while (!reader.AtEnd())
    {
        const size_t start = reader.Position();
        if (!reader.Next(tag, payload))
        {
            problem = damaged;
            return false;
        }
        if (!sawProject && tag != "project")
        {
            problem = damaged;
            return false;
        }
        if (expectContent != (tag == "content"))
        {
            problem = damaged;
            return false;
        }
        wxString text;
        if (tag == "end")
        {
            char crc[9];
            snprintf(crc, sizeof crc, "%08x", unsigned(Crc32(bytes.substr(0, start))));
            if (payload != crc || !reader.AtEnd())
            {
                problem = damaged;
                return false;
            }
            sawEnd = true;
        }
        else if (tag == "project")
        {
            if (sawProject || !ReadUtf8(payload, data.projectPath) || data.projectPath.empty())
            {
                problem = damaged;
                return false;
            }
            sawProject = true;
        }
        else if (tag == "process")
        {
            if (!ParseNumber(payload, data.processId))
            {
                problem = damaged;
                return false;
            }
        }
        else if (tag == "written")
        {
            if (!ReadUtf8(payload, text) || (!text.empty() && !data.written.ParseISOCombined(text, ' ')))
            {
                problem = damaged;
                return false;
            }
        }
        else if (tag == "structure")
            data.structureChanged = payload == "1";
        else if (tag == "index")
        {
            if (sawIndex)
            {
                problem = damaged;
                return false;
            }
            data.index = payload;
            sawIndex = true;
        }
        else if (tag == "added" || tag == "deleted" || tag == "file")
        {
            if (!ReadUtf8(payload, text) || !SafeName(text))
            {
                problem = damaged;
                return false;
            }
            if (tag == "added")
                data.added.Add(text);
            else if (tag == "deleted")
                data.deleted.Add(text);
            else
            {
                pendingFile = text;
                expectContent = true;
            }
        }
        else if (tag == "content")
        {
            data.content[pendingFile] = payload;
            expectContent = false;
        }
        else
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

// ---------------------------------------------------------------------------
// pmRecoveryKeeper

pmRecoveryKeeper::pmRecoveryKeeper() = default;

pmRecoveryKeeper::~pmRecoveryKeeper()
{
    Stop();
}

void pmRecoveryKeeper::Start(int interval)
{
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
    if (!IsEnabled() || !project)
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
    const std::string bytes = pmEncodeRecovery(data, safe ? &stored : nullptr);
    {
        wxLogNull quiet;
        if (!wxDirExists(m_folder))
            wxFileName::Mkdir(m_folder, 0700, wxPATH_MKDIR_FULL);
    }
    const wxString path = GetCopyPath(project->GetFilename());
    pmWriteResult result;
    {
        wxLogNull quiet;
        result = pmWriteFileThroughTemp(path, bytes.data(), bytes.size(), false);
    }
    if (result != pmWRITE_DONE)
        return false;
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
    if (!IsEnabled() || projectFile.empty())
        return;
    wxLogNull quiet;
    const wxString own = GetCopyPath(projectFile);
    if (wxFileExists(own))
        wxRemoveFile(own);
    for (const pmRecoveryCopy& copy : FindLeftCopies(projectFile))
        wxRemoveFile(copy.path);
}

bool pmRecoveryKeeper::IsRunning(long processId)
{
    if (processId <= 0 || processId == long(wxGetProcessId()))
        return false;
#ifdef __UNIX__
    if (kill(pid_t(processId), 0) != 0 && errno == ESRCH)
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

std::vector<pmRecoveryCopy> pmRecoveryKeeper::FindLeftCopies(
    const wxString& projectFile, std::vector<std::pair<wxString, wxString>>* refused) const
{
    std::vector<pmRecoveryCopy> copies;
    if (!IsEnabled() || projectFile.empty() || !wxDirExists(m_folder))
        return copies;
    const wxString prefix = CopyPrefix(projectFile);
    wxArrayString files;
    {
        wxLogNull quiet;
        wxDir::GetAllFiles(m_folder, &files, prefix + wxT("*") + kExtension, wxDIR_FILES);
    }
    for (const wxString& path : files)
    {
        wxString number = wxFileName(path).GetName().Mid(prefix.length());
        long pid = 0;
        if (!number.ToLong(&pid) || IsRunning(pid))
            continue;
        std::string bytes;
        pmRecoveryCopy copy;
        copy.path = path;
        wxString problem;
        if (!pmReadFileBytes(path, bytes))
            problem = _("It cannot be read.");
        else if (pmDecodeRecovery(bytes, projectFile, copy.data, problem))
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
    if (!IsEnabled() || !wxDirExists(m_folder))
        return projects;
    wxArrayString files;
    {
        wxLogNull quiet;
        wxDir::GetAllFiles(m_folder, &files, wxString(wxT("*")) + kExtension, wxDIR_FILES);
    }
    for (const wxString& path : files)
    {
        std::string bytes;
        pmRecoveryData data;
        wxString problem;
        const wxString number = wxFileName(path).GetName().AfterLast(wxT('-'));
        long pid = 0;
        if (!number.ToLong(&pid) || IsRunning(pid) || !pmReadFileBytes(path, bytes) ||
            !pmDecodeRecovery(bytes, wxEmptyString, data, problem))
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
