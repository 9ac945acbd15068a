#ifndef QS_GENERATE_HEGENRUN_H
#define QS_GENERATE_HEGENRUN_H

// One run of generation, passed by reference to every step: what it makes
// (format, forced or not, how many workers), the ledger it judges by and
// keeps, what it says, the progress it tells and the outputs it keeps for
// Cancel. Nothing of a run is process-wide: two runs may stand side by side.

#include "generate/heledger.h"
#include "help/heoutputsink.h"
#include "help/hereport.h"

#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

class heFileLooks;
class heKeptGeneration;
class heOutputKeeper;
class heProgress;
class heProject;

class heGenerationRun : public heOutputSink
{
public:
    // A run over project in format (heHelpFormat). kept: what the window
    // keeps between its generations (its ledger, looks, previous book), or
    // null for a run that keeps nothing in memory (the command line), which
    // then has one of its own for its length.
    heGenerationRun(heProject& project, int format, heKeptGeneration* kept = nullptr);
    // A run without the project at hand: the command line's run over what
    // its ledger records (see hebatch.h); Project() is not to be asked.
    explicit heGenerationRun(int format);
    // A run beside main, in the same generation (its reference check made
    // while the book is written): it shares what main found of the tree and
    // the pages, which a new run would let go.
    struct Beside
    {
    };
    heGenerationRun(heGenerationRun& main, Beside);
    ~heGenerationRun() override;
    heGenerationRun(const heGenerationRun&) = delete;
    heGenerationRun& operator=(const heGenerationRun&) = delete;

    heProject& Project() const { return *m_project; }
    bool HasProject() const { return m_project != nullptr; }
    int Format() const { return m_format; }
    void SetFormat(int format) { m_format = format; }
    // Every output made afresh, whatever the ledger says.
    bool Forced() const { return m_forced; }
    void SetForced(bool forced) { m_forced = forced; }
    unsigned Jobs() const { return m_jobs; }
    void SetJobs(unsigned jobs) { m_jobs = jobs ? jobs : 1; }

    heLedger& Ledger();
    // What the run keeps: the window's, or the run's own.
    heKeptGeneration* Kept() const { return m_kept; }
    // Whether what this run learns is kept in memory for a next one.
    bool KeepsForNext() const;
    // The window's looks at files, told by the kernel what changed; null.
    heFileLooks* Looks() const;

    // What the run says goes to sink when one is set (the command line says
    // each item as it comes), else into the report (the window's results).
    using Sink = std::function<void(const heReportItem&)>;
    void SetSink(Sink sink) { m_sink = std::move(sink); }
    void Say(const heReportItem& item);
    void Say(const std::vector<heReportItem>& items);
    void Warning(const wxString& page, int line, const wxString& text) override;
    void Error(const wxString& page, int line, const wxString& text) override;
    heReport& Report() { return m_report; }
    // What is said from now on is also collected into into (a step keeps
    // what it said in its ledger entry), until the returned guard goes.
    class Collect
    {
    public:
        Collect(heGenerationRun& run, std::vector<heReportItem>& into);
        ~Collect();
        Collect(const Collect&) = delete;
        Collect& operator=(const Collect&) = delete;

    private:
        heGenerationRun& m_run;
        std::vector<heReportItem>* m_previous;
    };

    // The progress told of each step, which may stop the run; none.
    void SetProgress(heProgress* progress) { m_progress = progress; }
    bool WantsProgress() const { return m_progress != nullptr; }
    // Step done (from 0) of total (0: no count), in the words what makes;
    // false once the run is to stop.
    bool Step(size_t done, size_t total, const std::function<wxString()>& what) override;
    bool Step(size_t done, size_t total, const wxString& what);
    bool Cancelled() const { return m_cancelled; }

    // Keeps what the run replaces for Cancel; none.
    void SetKeeper(heOutputKeeper* keeper) { m_keeper = keeper; }
    heOutputKeeper* Keeper() const { return m_keeper; }
    // Notes path before it is replaced or made, while a keeper lives.
    void KeepPrevious(const wxString& path) override;
    // Writes a generated file whole through a temporary file beside it (a
    // link in its place is replaced, not written through), its previous
    // content kept; a file that holds these bytes already is left as it is.
    // Refused, and told, outside the project folder; "Sorry, could not open"
    // asked when it cannot be made there.
    bool WriteOutput(const wxString& path, const char* data, size_t length) override;

    // Tells why an output was made again or kept, as "output: reason"
    // (wxLogTrace, mask "generate": WXTRACE=generate), and to a test's
    // listener.
    void Judged(const std::string& output, const heVerdict& verdict);
    using Listener = std::function<void(const std::string& output, const heVerdict& verdict)>;
    void SetListener(Listener listener) { m_listener = std::move(listener); }

private:
    heProject* m_project;
    int m_format;
    bool m_forced = false;
    unsigned m_jobs;
    heKeptGeneration* m_kept;
    std::unique_ptr<heKeptGeneration> m_ownKept;
    heReport m_report;
    Sink m_sink;
    std::vector<heReportItem>* m_collect = nullptr;
    heProgress* m_progress = nullptr;
    bool m_cancelled = false;
    heOutputKeeper* m_keeper = nullptr;
    Listener m_listener;
};

// The trace mask the runs' reasons go out under.
extern const char* const heTraceGenerate;

#endif
