// Long output work from the window: progress with Cancel, the previous
// outputs kept until the work is over, the status bar line and the result
// list of what the work found.

#include "app/htmlframe.h"

#include "app/heprogressdlg.h"
#include "app/hereportdlg.h"
#include "generate/hebatch.h"
#include "generate/hefilelooks.h"
#include "generate/hegenrun.h"
#include "generate/hekept.h"
#include "generate/heoutputkeeper.h"
#include "help/heproject.h"
#include "help/hereport.h"

#include <wx/statusbr.h>

bool HtmlEditorFrame::RunOutputWork(heProject* project, const wxString& title,
                                    const std::function<bool(heGenerationRun&)>& work, const wxString& done,
                                    const wxString& failed, bool* wasCancelled)
{
    if (!project)
        return false;
    heReport report;
    bool ok = false;
    bool cancelled = false;
    {
        // What the window kept of the project's generations; the first one
        // of a session takes the ledger the last one (or the command line)
        // left in the program's cache.
        const bool first = !project->GetGenerationMemo();
        heKeptGeneration& kept = heKeptFor(*project);
        wxString cacheProblem;
        const bool useCache = heCheckGenerationCache(cacheProblem);
        // The window writes its ledger whole, never as a part after it.
        if (first && useCache && heLoadLedger(project->GetFilename(), kept.ledger))
            kept.ledger.ForgetHowRead();
        // What it kept for Cancel is out of sight before the work is said done.
        heOutputKeeper keeper(project->GetProjectFolder());
        heProgressDialog progress(this, title);
        heGenerationRun run(*project, project->GetCurrentHelpFormat(), &kept);
        run.SetProgress(&progress);
        run.SetKeeper(&keeper);
        // Said once a session for the project, with what the first work finds.
        if (first && !cacheProblem.empty())
            run.Warning(wxEmptyString, 0, cacheProblem);
        ok = work(run);
        report = run.Report();
        cancelled = run.Cancelled();
        if (cancelled)
        {
            keeper.Restore();
            project->ForgetPageOutputs();
        }
        else
        {
            // What the work read and wrote is looked at while the kernel
            // tells of nothing else, and read again meanwhile where the
            // clock had not passed its change, for the next work.
            if (heFileLooks* looks = kept.Looks())
                kept.ledger.KeepRunLooks(run.Jobs(), *looks);
            kept.ledger.SettleAhead(run.Jobs());
            if (useCache)
                kept.SaveAside([write = heLedgerWriter(project->GetFilename())](heLedger& ledger) {
                    ledger.Compact();
                    write(ledger);
                });
        }
    }

    wxString line;
    if (cancelled)
        line = wxString::Format(_("%s cancelled: the previous outputs are kept."), title);
    else
        line = ok ? done : failed;
    const size_t errors = report.GetCount(heReportLevel::Error);
    const size_t warnings = report.GetCount(heReportLevel::Warning);
    // What a cancelled run found belongs to outputs that were not kept.
    if (!cancelled && !report.IsEmpty())
    {
        wxString found;
        if (errors && warnings)
            found = wxString::Format(_("%zu errors and %zu warnings"), errors, warnings);
        else if (errors)
            found = wxString::Format(errors == 1 ? _("%zu error") : _("%zu errors"), errors);
        else
            found = wxString::Format(warnings == 1 ? _("%zu warning") : _("%zu warnings"), warnings);
        const wxString heading = line + wxT(" ") + wxString::Format(_("It found %s:"), found);
        line += wxT(" ") + wxString::Format(_("%s: see the result list."), found);
        if (!m_reportDialog)
            m_reportDialog = new heReportDialog(this);
        m_reportDialog->ShowReport(heading, report);
    }
    else if (!cancelled && m_reportDialog)
        m_reportDialog->Hide();   // what it lists is no longer true
    if (wxStatusBar* bar = GetStatusBar())
        bar->SetStatusText(line);
    if (wasCancelled)
        *wasCancelled = cancelled;
    return ok && !cancelled;
}
