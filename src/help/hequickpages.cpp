// What a page of a run of the book is made from, kept for a run that remakes
// only changed pages, and the amendments such a run leaves the state.

#include "help/hequickpages.h"

#include "framework/pmencoding.h"
#include "framework/pmsafesave.h"
#include "help/hegenstate.h"
#include "help/heproject.h"
#include "help/hewalk.h"
#include "help/hezipbook.h"
#include "help/texteditor.h"
#include "utils/checkedcast.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <unordered_map>

namespace
{
// Change whenever a layout or what it covers changes.
const char kPagesMagic[] = "QSQUICKPAGES";
const uint64_t kPagesVersion = 1;
const char kAmendMagic[] = "QSSTATEAMEND";
const uint64_t kAmendVersion = 1;

void Put(std::string& out, uint64_t value)
{
    hePutU64(out, value);
}

void Put(std::string& out, const std::string& bytes)
{
    hePutBytes(out, bytes);
}

void Put(std::string& out, const wxString& text)
{
    Put(out, std::string(text.utf8_str()));
}

void Put(std::string& out, const timespec& when)
{
    hePutU64(out, uint64_t(when.tv_sec));
    hePutU64(out, uint64_t(when.tv_nsec));
}

using Reader = heByteReader;

size_t HashOf(const std::string& bytes)
{
    return heHashMore(heHashStart, bytes.data(), bytes.size());
}

bool ReadAt(int fd, uint64_t at, size_t size, std::string& bytes)
{
    bytes.resize(size);
    size_t done = 0;
    while (done < size)
    {
        const ssize_t got = pread(fd, &bytes[done], size - done, off_t(at + done));
        if (got <= 0)
            return false;
        done += size_t(got);
    }
    return true;
}



void PutMemory(std::string& out, const heOutputMemory& memory)
{
    Put(out, uint64_t(memory.projectKey));
    hePutStamp(out, memory.sourceStamp);
    hePutStamp(out, memory.outputStamp);
    Put(out, uint64_t(memory.sourceHashKnown));
    Put(out, uint64_t(memory.sourceHash));
    Put(out, uint64_t(memory.inputsKnown));
    Put(out, uint64_t(memory.inputsKey));
    Put(out, memory.packedLinks);
    Put(out, uint64_t(memory.reportKnown));
    Put(out, uint64_t(memory.report.size()));
    for (const heReportItem& item : memory.report)
    {
        Put(out, uint64_t(item.level == heReportLevel::Error));
        Put(out, item.page);
        Put(out, uint64_t(int64_t(item.line)));
        Put(out, item.text);
    }
}

void GetMemory(Reader& in, heOutputMemory& memory)
{
    memory.projectKey = size_t(in.U64());
    memory.sourceStamp = in.Stamp();
    memory.outputStamp = in.Stamp();
    memory.sourceHashKnown = in.Flag();
    memory.sourceHash = size_t(in.U64());
    memory.inputsKnown = in.Flag();
    memory.inputsKey = size_t(in.U64());
    memory.packedLinks = in.Bytes();
    memory.reportKnown = in.Flag();
    memory.report.resize(in.Count(32));
    for (heReportItem& item : memory.report)
    {
        item.level = in.Flag() ? heReportLevel::Error : heReportLevel::Warning;
        item.page = in.Text();
        const int64_t line = int64_t(in.U64());
        item.line = line < 0 || line > INT_MAX ? 0 : int(line);
        item.text = in.Text();
    }
}
} // namespace

bool heWriteCacheFile(const wxString& path, const std::string& bytes)
{
    wxLogNull quiet;
    if (!wxFileName::Mkdir(wxPathOnly(path), 0700, wxPATH_MKDIR_FULL))
        return false;
    return pmWriteGeneratedFile(path, bytes.data(), bytes.size()) == pmWRITE_DONE;
}

std::vector<heTextEditorDocument*> heQuickPagesOf(heProject& project)
{
    std::vector<heTextEditorDocument*> pages;
    pmDocument* root = project.GetHelpRootNode() ? project.GetHelpRootNode() : project.GetProjectRootNode();
    heWalkDocuments(root, [&pages](pmDocument* doc) {
        if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc))
            pages.push_back(page);
    });
    return pages;
}

bool heWriteQuickPages(heProject& project, const wxString& path, const std::set<wxString>& told, size_t& id)
{
    wxLogNull quiet;
    // What the settings say was said by the run itself.
    hePageRunSettings run(project);
    std::string head;
    Put(head, project.GetProjectFolder());
    Put(head, project.GetProjectFolder() + wxT("/") + project.GetOutputBaseName() + wxT(".htb"));
    Put(head, uint64_t(run.usePreprocessor));
    Put(head, uint64_t(run.single));
    Put(head, run.encoding);
    Put(head, run.charset);
    Put(head, run.header);
    Put(head, run.footer);
    Put(head, project.GetUsablePreprocessorOptions());
    Put(head, project.GetQuoteSymbol());
    Put(head, uint64_t(project.GetUseCStyleComments()));
    Put(head, uint64_t(run.macroHeaderKnown));
    Put(head, run.macroHeaderTime);
    Put(head, uint64_t(run.projectTimeKnown));
    Put(head, run.projectTime);

    const std::vector<heTextEditorDocument*> pages = heQuickPagesOf(project);
    Put(head, uint64_t(pages.size()));
    // The file is made in one piece of memory: the index of the pages'
    // parts (where each lies, its size and hash) ends the head and is filled
    // in as the parts follow it. A copy of tens of megabytes at 50,000
    // pages is spared, and the memory it took at the run's end.
    const size_t kIndexEntry = 24;
    std::string bytes(kPagesMagic, sizeof kPagesMagic);
    Put(bytes, kPagesVersion);
    Put(bytes, uint64_t(head.size() + kIndexEntry * pages.size()));
    const size_t indexAt = bytes.size() + head.size();
    const size_t recordsAt = indexAt + kIndexEntry * pages.size() + 8;
    // Most of a page's part is its defines: a guess that spares copying.
    bytes.reserve(recordsAt + pages.size() * 1536);
    bytes += head;
    bytes.resize(recordsAt);
    const auto fillIn = [&bytes](size_t at, uint64_t value) {
        std::string word;
        hePutU64(word, value);
        bytes.replace(at, word.size(), word);
    };
    const heProject::PageWalk walk(project);
    hePageJob job;
    heOutputMemory memory;
    for (size_t i = 0; i < pages.size(); ++i)
    {
        heTextEditorDocument* page = pages[i];
        // Only a page the run made or found current is known this well.
        if (!page->GetOutputMemory(memory))
            return false;
        job = hePageJob();
        page->PrepareOutputJob(run, true, job);
        // A later run reads the source from its file: a page held loaded
        // and unmodified (GetOutputMemory) holds what the file holds.
        if (!job.failure.empty() || job.hasBytes || job.unsaved)
            return false;
        const size_t recordAt = bytes.size();
        std::string& record = bytes;
        Put(record, job.source);
        Put(record, job.output);
        Put(record, job.engineName);
        Put(record, job.title);
        Put(record, job.sourceEncoding);
        Put(record, uint64_t(job.frame));
        Put(record, uint64_t(job.defines.size()));
        for (const std::string& define : job.defines)
            Put(record, define);
        Put(record, uint64_t(memory.projectKey));
        Put(record, uint64_t(job.inputsKey));
        Put(record, uint64_t(memory.inputsKnown));
        Put(record, uint64_t(memory.inputsKey));
        Put(record, page->GetFilename());
        Put(record, page->GetRelativeOutputHtmlFilename(false));
        std::string bookName;
        if (!heZipEntryName(page->GetRelativeOutputHtmlFilename(true), bookName))
            return false;
        Put(record, bookName);
        Put(record, memory.packedLinks);
        Put(record, uint64_t(told.count(job.source) != 0));
        const size_t size = bytes.size() - recordAt;
        fillIn(indexAt + kIndexEntry * i, recordAt - recordsAt);
        fillIn(indexAt + kIndexEntry * i + 8, size);
        fillIn(indexAt + kIndexEntry * i + 16, heHashMore(heHashStart, bytes.data() + recordAt, size));
    }
    id = heHashMore(heHashStart, bytes.data(), recordsAt - 8);
    fillIn(recordsAt - 8, id);
    return heWriteCacheFile(path, bytes);
}

heQuickPages::~heQuickPages()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool heQuickPages::Open(const wxString& path, size_t id)
{
    m_fd = open(path.fn_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    const size_t start = sizeof kPagesMagic + 16;
    std::string bytes;
    if (!ReadAt(m_fd, 0, start, bytes) || bytes.compare(0, sizeof kPagesMagic, kPagesMagic, sizeof kPagesMagic) != 0)
        return false;
    Reader lead(bytes, sizeof kPagesMagic, start);
    const uint64_t version = lead.U64();
    const uint64_t headSize = lead.U64();
    if (!lead.Ok() || version != kPagesVersion || headSize > (uint64_t(1) << 32))
        return false;
    std::string rest;
    if (!ReadAt(m_fd, start, size_t(headSize) + 8, rest))
        return false;
    bytes += rest;
    size_t at = start + size_t(headSize);
    uint64_t sum = 0;
    if (!heGetU64(bytes, at, bytes.size(), sum) || sum != id || heHashMore(heHashStart, bytes.data(), at - 8) != id)
        return false;

    Reader in(bytes, start, start + size_t(headSize));
    const wxString folder = in.Text();
    m_settings = std::make_unique<hePageRunSettings>(folder);
    hePageRunSettings& run = *m_settings;
    m_book = in.Text();
    run.usePreprocessor = in.Flag();
    run.single = in.Flag();
    run.encoding = in.Text();
    run.charset = in.Text();
    run.header = in.Text();
    run.footer = in.Text();
    const wxString options = in.Text();
    const wxString quote = in.Text();
    const bool cStyle = in.Flag();
    run.macroHeaderKnown = in.Flag();
    run.macroHeaderTime = in.Time();
    run.projectTimeKnown = in.Flag();
    run.projectTime = in.Time();
    m_index.resize(in.Count(24));
    const uint64_t base = start + headSize + 8;
    for (Place& place : m_index)
    {
        place.at = base + in.U64();
        place.size = in.U64();
        place.hash = in.U64();
    }
    if (!in.Ok() || !in.AtEnd())
        return false;
    if (run.usePreprocessor)
    {
        // What it refused was said by the run that kept it.
        wxLogNull quiet;
        run.preprocess = std::make_shared<const hePreprocessSetup>(folder, options, quote, cStyle);
    }
    run.forBook = !run.single;
    return true;
}

bool heQuickPages::Read(size_t index, heQuickPage& page) const
{
    if (index >= m_index.size() || m_index[index].size > (uint64_t(1) << 30))
        return false;
    const Place& place = m_index[index];
    std::string bytes;
    if (!ReadAt(m_fd, place.at, size_t(place.size), bytes) || HashOf(bytes) != place.hash)
        return false;
    Reader in(bytes, 0, bytes.size());
    hePageJob& job = page.job;
    job = hePageJob();
    job.source = in.Text();
    job.output = in.Text();
    job.engineName = in.Bytes();
    job.title = in.Text();
    job.sourceEncoding = in.Text();
    job.frame = in.Flag();
    job.defines.resize(in.Count(8));
    for (std::string& define : job.defines)
        define = in.Bytes();
    job.projectKeyKnown = true;
    job.projectKey = size_t(in.U64());
    job.inputsKey = size_t(in.U64());
    page.inputsKnown = in.Flag();
    page.inputsKey = size_t(in.U64());
    job.fromFile = true;
    job.wantLinks = true;
    page.filename = in.Text();
    page.outputName = in.Text();
    page.bookName = in.Bytes();
    page.packedLinks = in.Bytes();
    page.told = in.Flag();
    return in.Ok() && in.AtEnd();
}

wxString heStateAmendmentPath(const wxString& statePath)
{
    return statePath + wxT(".amend");
}

bool heAmendGenerationState(const wxString& statePath, std::vector<heStateAmendment>&& pages)
{
    const wxString path = heStateAmendmentPath(statePath);
    heFileStamp state;
    std::vector<heStateAmendment> all;
    if (!heFileStampOf(statePath, false, state) || !heReadStateAmendments(statePath, state, all))
    {
        unlink(path.fn_str());
        return false;
    }
    for (heStateAmendment& page : pages)
    {
        auto same = std::find_if(all.begin(), all.end(),
                                 [&page](const heStateAmendment& was) { return was.filename == page.filename; });
        if (same != all.end())
            *same = std::move(page);
        else
            all.push_back(std::move(page));
    }
    std::string bytes(kAmendMagic, sizeof kAmendMagic);
    Put(bytes, kAmendVersion);
    hePutStamp(bytes, state);
    Put(bytes, uint64_t(all.size()));
    for (const heStateAmendment& page : all)
    {
        Put(bytes, page.filename);
        Put(bytes, page.output);
        PutMemory(bytes, page.memory);
    }
    Put(bytes, uint64_t(HashOf(bytes)));
    if (heWriteCacheFile(path, bytes))
        return true;
    unlink(path.fn_str());
    return false;
}

bool heReadStateAmendments(const wxString& statePath, const heFileStamp& state, std::vector<heStateAmendment>& pages)
{
    pages.clear();
    const wxString path = heStateAmendmentPath(statePath);
    std::string bytes;
    {
        wxLogNull quiet;
        if (!wxFileName::Exists(path, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW))
            return true;
        if (!pmReadFileBytes(path, bytes))
            return false;
    }
    if (bytes.size() < sizeof kAmendMagic + 16 ||
        bytes.compare(0, sizeof kAmendMagic, kAmendMagic, sizeof kAmendMagic) != 0)
        return false;
    size_t end = bytes.size() - 8;
    uint64_t sum = 0;
    if (!heGetU64(bytes, end, bytes.size(), sum) || sum != heHashMore(heHashStart, bytes.data(), bytes.size() - 8))
        return false;
    Reader in(bytes, sizeof kAmendMagic, bytes.size() - 8);
    if (in.U64() != kAmendVersion)
        return false;
    // Made to a state written over since: that one knows more.
    if (in.Stamp() != state)
        return in.Ok();
    pages.resize(in.Count(64));
    for (heStateAmendment& page : pages)
    {
        page.filename = in.Text();
        page.output = in.Text();
        GetMemory(in, page.memory);
    }
    if (!in.Ok() || !in.AtEnd())
    {
        pages.clear();
        return false;
    }
    return true;
}

void heApplyStateAmendments(heProject& project, std::vector<heStateAmendment>&& pages)
{
    if (pages.empty())
        return;
    std::unordered_map<wxString, heStateAmendment*, wxStringHash, wxStringEqual> byName;
    for (heStateAmendment& page : pages)
        byName[page.filename] = &page;
    for (heTextEditorDocument* page : heQuickPagesOf(project))
    {
        const auto found = byName.find(page->GetFilename());
        if (found == byName.end())
            continue;
        // A page now made to another output knows nothing of it.
        if (found->second->output == page->GetRelativeOutputHtmlFilename(false))
            page->SetOutputMemory(std::move(found->second->memory));
        else
            page->ForgetOutput();
        byName.erase(found);
    }
    // The state file does not hold them yet.
    project.SetGenerationStateChanged();
}
