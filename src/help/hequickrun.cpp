// The record that lets a batch run which would change nothing end at once.

#include "help/hequickrun.h"

#include "framework/pmencoding.h"
#include "framework/pmsafesave.h"
#include "help/hegenstate.h"
#include "help/heids.h"
#include "help/hepagerun.h"
#include "help/heproject.h"
#include "help/hewalk.h"
#include "help/texteditor.h"
#include "utils/checkedcast.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <unordered_set>

namespace
{
// Changes whenever the layout or what the record covers changes.
const char kMagic[] = "QSQUICKRUN";
const uint64_t kVersion = 1;

void PutBytes(std::string& out, const std::string& bytes)
{
    hePutU64(out, bytes.size());
    out += bytes;
}

class Reader
{
public:
    Reader(const std::string& bytes, size_t at, size_t end) : m_bytes(bytes), m_at(at), m_end(end) {}
    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_at == m_end; }
    uint64_t U64()
    {
        uint64_t value = 0;
        m_ok = m_ok && heGetU64(m_bytes, m_at, m_end, value);
        return value;
    }
    // Bytes in place: no copy of every path of a large project.
    const char* Bytes(size_t& size)
    {
        const uint64_t length = U64();
        if (!m_ok || length > m_end - m_at)
        {
            m_ok = false;
            size = 0;
            return "";
        }
        const char* at = m_bytes.data() + m_at;
        size = size_t(length);
        m_at += size;
        return at;
    }
    bool Stamp(heFileStamp& stamp)
    {
        m_ok = m_ok && heGetStamp(m_bytes, m_at, m_end, stamp);
        return m_ok;
    }

private:
    const std::string& m_bytes;
    size_t m_at;
    size_t m_end;
    bool m_ok = true;
};

bool Before(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// The files of a record, each once, with the stamps they must still have.
class Entries
{
public:
    explicit Entries(const timespec& started) : m_started(started) {}
    bool Ok() const { return m_ok; }
    size_t Count() const { return m_count; }
    const std::string& Bytes() const { return m_bytes; }

    // A file whose stamp the run knows as what it made or read: the next
    // run compares it with the file, so it need not be looked at now.
    void Known(const wxString& path, bool followLinks, const heFileStamp& stamp)
    {
        if (Add(path, followLinks))
            Put(stamp);
    }
    // A file the run read, or looked for (a stamp of nothing when it is not
    // there), without noting its stamp: changed since the run began, it may
    // have been read before the change or after.
    void Read(const wxString& path, bool followLinks)
    {
        if (!Add(path, followLinks))
            return;
        heFileStamp now;
        if (!heFileStampAt(m_name.c_str(), followLinks, now))
            now = heFileStamp();
        // The change time is the kernel's own: no program can put it back.
        if (now != heFileStamp() && !Before(now.changed, m_started))
            m_ok = false;
        Put(now);
    }

private:
    // Whether path is new to the record (then m_name holds it as the file system names it).
    bool Add(const wxString& path, bool followLinks)
    {
        m_name = path.fn_str();
        if (!m_ok || m_name.empty() || !m_seen.insert(m_name).second)
            return false;
        PutBytes(m_bytes, m_name);
        hePutU64(m_bytes, followLinks);
        return true;
    }
    void Put(const heFileStamp& stamp)
    {
        hePutStamp(m_bytes, stamp);
        ++m_count;
    }

    timespec m_started;
    std::string m_name;
    std::unordered_set<std::string> m_seen;
    std::string m_bytes;
    size_t m_count = 0;
    bool m_ok = true;
};

std::string Head(const wxString& projectFile, size_t key)
{
    std::string head(kMagic, sizeof kMagic);
    hePutU64(head, kVersion);
    hePutU64(head, key);
    PutBytes(head, std::string(heRealPath(projectFile).utf8_str()));
    return head;
}
} // namespace

wxString heQuickRunPath(const wxString& projectFile)
{
    return heGenerationStatePath(projectFile) + wxT(".run");
}

void heForgetQuickRun(const wxString& projectFile)
{
    unlink(heQuickRunPath(projectFile).fn_str());
}

bool heQuickRunHolds(const wxString& projectFile, size_t key, std::string& said)
{
    std::string bytes;
    {
        wxLogNull quiet;
        if (!pmReadFileBytes(heQuickRunPath(projectFile), bytes))
            return false;
    }
    const std::string head = Head(projectFile, key);
    if (bytes.size() < head.size() + 8 || bytes.compare(0, head.size(), head) != 0)
        return false;
    const size_t end = bytes.size() - 8;
    if (Reader(bytes, end, bytes.size()).U64() != heHashMore(heHashStart, bytes.data(), end))
        return false;

    Reader in(bytes, head.size(), end);
    const size_t projectHash = size_t(in.U64());
    const uint64_t count = in.U64();
    std::string name;
    for (uint64_t i = 0; i < count && in.Ok(); ++i)
    {
        size_t size = 0;
        const char* path = in.Bytes(size);
        const bool follow = in.U64() != 0;
        heFileStamp was, now;
        if (!in.Stamp(was))
            return false;
        name.assign(path, size);
        if (!heFileStampAt(name.c_str(), follow, now))
            now = heFileStamp();
        if (now != was)
            return false;
    }
    size_t saidSize = 0;
    const char* saidBytes = in.Bytes(saidSize);
    if (!in.Ok() || !in.AtEnd())
        return false;
    // Its stamp may have been put back by whoever wrote it: its bytes decide.
    size_t hash = 0;
    if (!heHashFile(projectFile, hash) || hash != projectHash)
        return false;
    said.assign(saidBytes, saidSize);
    return true;
}

bool heRecordQuickRun(heProject& project, size_t key, const std::vector<wxString>& extraInputs,
                      const std::string& said, const timespec& started)
{
    const auto found = project.GetTailMemories().find(heFORMAT_WXHTML);
    size_t projectHash = 0;
    // A book the next run would make again (one that left a file out) is
    // no run to pass over.
    if (found == project.GetTailMemories().end() || !found->second.bookKey || !found->second.filesKey ||
        !found->second.checkKey || project.IsModified() || !project.GetProjectFileHash(projectHash))
        return false;
    const heTailMemory& tail = found->second;
    const wxString folder = project.GetProjectFolder();
    const wxString base = folder + wxT("/") + project.GetOutputBaseName();

    Entries entries(started);
    entries.Read(project.GetFilename(), true);
    // What the run made, each as it left it, and every page's source as its
    // output was made from it.
    bool known = true;
    heWalkDocuments(project.GetProjectRootNode(), [&](pmDocument* doc) {
        heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc);
        heFileStamp source, output;
        if (!page || !known)
            return;
        known = page->GetOutputStamps(source, output);
        const wxString path = page->GetFullPath();
        if (!known || path.empty())
            return;
        entries.Known(path, true, source);
        // Named as the book's list names it, so that it is listed once.
        entries.Known(folder + wxT("/") + page->GetRelativeOutputHtmlFilename(true), false, output);
    });
    if (!known)
        return false;
    for (const auto& file : tail.files)
        entries.Known(file.first, false, file.second);
    entries.Known(base + wxT(".htb"), false, tail.bookStamp);
    // What it read besides: the macros, the keyword index, what the book
    // holds besides the pages and the names the reference check looks for.
    entries.Read(project.GetMacroHeaderFilename(), true);
    entries.Read(project.GetMacroFilename(), true);
    entries.Read(project.GetKeywordIndexFilename(), true);
    for (const wxString& name : tail.pageFiles)
        entries.Read(folder + wxT("/") + name, true);
    for (const wxString& name : tail.bookNames)
        entries.Read(folder + wxT("/") + name, true);
    for (const wxString& path : extraInputs)
        entries.Read(path, true);
    if (!entries.Ok())
        return false;

    std::string bytes = Head(project.GetFilename(), key);
    hePutU64(bytes, projectHash);
    hePutU64(bytes, entries.Count());
    bytes += entries.Bytes();
    PutBytes(bytes, said);
    hePutU64(bytes, heHashMore(heHashStart, bytes.data(), bytes.size()));

    wxLogNull quiet;
    const wxString path = heQuickRunPath(project.GetFilename());
    if (!wxFileName::Mkdir(wxPathOnly(path), 0700, wxPATH_MKDIR_FULL))
        return false;
    return pmWriteFileThroughTemp(path, bytes.data(), bytes.size(), false) == pmWRITE_DONE;
}
