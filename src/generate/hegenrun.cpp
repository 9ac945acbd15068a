// One run of generation: its settings, its report and progress, and what it
// keeps for Cancel.

#include "generate/hegenrun.h"

#include "framework/pmencoding.h"
#include "framework/pmsafesave.h"
#include "generate/hekept.h"
#include "generate/heoutputkeeper.h"
#include "generate/heworkers.h"
#include "help/heprogress.h"
#include "help/heproject.h"
#include "help/heutils.h"
#include "utils/prompt.h"

#include <wx/app.h>
#include <wx/log.h>

#include <sys/stat.h>

#include <cstring>

const char* const heTraceGenerate = "generate";

namespace
{
wxWindow* TopWindow()
{
    // dynamic_cast: a console run has an application object that is no wxApp.
    wxApp* app = dynamic_cast<wxApp*>(wxAppConsole::GetInstance());
    return app ? app->GetTopWindow() : nullptr;
}

// Whether path is a plain file that holds exactly these bytes.
bool HoldsAlready(const wxString& path, const char* data, size_t length)
{
    struct stat st;
    if (lstat(path.fn_str(), &st) != 0 || !S_ISREG(st.st_mode) || size_t(st.st_size) != length)
        return false;
    std::string bytes;
    return pmReadFileBytes(path, bytes) && bytes.size() == length &&
           (length == 0 || std::memcmp(bytes.data(), data, length) == 0);
}
} // namespace

heGenerationRun::heGenerationRun(heProject& project, int format, heKeptGeneration* kept)
    : m_project(&project), m_format(format), m_jobs(heGenerationJobs()), m_kept(kept)
{
    if (!kept)
    {
        m_ownKept = std::make_unique<heKeptGeneration>(false);
        m_kept = m_ownKept.get();
    }
    // The tree and the pages' links may have changed since the run before,
    // and the project folder the pages' names are made in (saved elsewhere).
    m_kept->treePages.reset();
    m_kept->pageOutputNames.clear();
    m_kept->pageOutputNamesKnown = false;
    m_kept->linksKeyKnown = false;
    m_kept->settingsKeyKnown = false;
    m_kept->contentsWanted = false;
    m_kept->pageNames.SetFolder(project.GetProjectFolder());
}

heGenerationRun::heGenerationRun(heGenerationRun& main, Beside)
    : m_project(main.m_project), m_format(main.m_format), m_jobs(main.m_jobs), m_kept(main.m_kept)
{
}

heGenerationRun::heGenerationRun(int format)
    : m_project(nullptr), m_format(format), m_jobs(heGenerationJobs()), m_kept(nullptr)
{
    m_ownKept = std::make_unique<heKeptGeneration>(false);
    m_kept = m_ownKept.get();
}

heGenerationRun::~heGenerationRun() = default;

heFileLooks* heGenerationRun::Looks() const
{
    return m_kept->Looks();
}

heLedger& heGenerationRun::Ledger()
{
    return m_kept->ledger;
}

bool heGenerationRun::KeepsForNext() const
{
    return m_kept->KeepsForNext();
}

void heGenerationRun::Say(const heReportItem& item)
{
    if (m_collect)
        m_collect->push_back(item);
    if (m_sink)
        m_sink(item);
    else
        m_report.Add(item);
}

void heGenerationRun::Say(const std::vector<heReportItem>& items)
{
    for (const heReportItem& item : items)
        Say(item);
}

void heGenerationRun::Warning(const wxString& page, int line, const wxString& text)
{
    heReportItem item;
    item.level = heReportLevel::Warning;
    item.page = page;
    item.line = line;
    item.text = text;
    Say(item);
}

void heGenerationRun::Error(const wxString& page, int line, const wxString& text)
{
    heReportItem item;
    item.level = heReportLevel::Error;
    item.page = page;
    item.line = line;
    item.text = text;
    Say(item);
}

heGenerationRun::Collect::Collect(heGenerationRun& run, std::vector<heReportItem>& into)
    : m_run(run), m_previous(run.m_collect)
{
    run.m_collect = &into;
}

heGenerationRun::Collect::~Collect()
{
    m_run.m_collect = m_previous;
}

bool heGenerationRun::Step(size_t done, size_t total, const std::function<wxString()>& what)
{
    if (!m_cancelled && m_progress && !m_progress->Update(done, total, what))
        m_cancelled = true;
    return !m_cancelled;
}

bool heGenerationRun::Step(size_t done, size_t total, const wxString& what)
{
    return Step(done, total, [&what] { return what; });
}

void heGenerationRun::KeepPrevious(const wxString& path)
{
    if (m_keeper)
        m_keeper->Note(path);
    // Whoever keeps it is about to change it.
    const wxCharBuffer name = path.fn_str();
    Ledger().Changed(std::string(name.data() ? name.data() : "", name.data() ? name.length() : 0));
}

bool heGenerationRun::WriteOutput(const wxString& path, const char* data, size_t length)
{
    if (m_project && !m_project->CheckWritePath(path))
        return false;
    // A file that holds these bytes already keeps its time: whoever looks
    // at it (the book, a build script) sees that nothing changed.
    if (HoldsAlready(path, data, length))
        return true;
    KeepPrevious(path);
    const wxCharBuffer name = path.fn_str();
    Ledger().Changed(std::string(name.data() ? name.data() : "", name.data() ? name.length() : 0));
    switch (heWriteGeneratedFile(path, data, length))
    {
        case heWRITE_DONE:
            return true;
        case heWRITE_NOT_CREATED:
            qsAsk(wxString::Format(_("Sorry, could not open %s"), path), _("File Export Problem"),
                  wxOK | wxICON_EXCLAMATION, TopWindow());
            return false;
        case heWRITE_FAILED:
            break;
    }
    return false;
}

void heGenerationRun::Judged(const std::string& output, const heVerdict& verdict)
{
    if (m_listener)
        m_listener(output, verdict);
    // The words are made only for a trace that shows them: a run judges
    // thousands of outputs.
    static const wxString mask(heTraceGenerate);
    if (wxLog::IsAllowedTraceMask(mask))
        wxLogTrace(heTraceGenerate, "%s: %s", heDescribeOutput(output), heDescribeVerdict(verdict, output));
}
