#ifndef QS_APP_HEPROGRESSDLG_H
#define QS_APP_HEPROGRESSDLG_H

// The progress of long work in the window. The step in words ("Page 12 of
// 2000: ...") stands in the status bar, and the windows keep being painted;
// once the work has taken a second and is not about to end, or two seconds
// where its steps tell nothing of what is left, or is sure to take longer
// than two, a dialog shows the step, fills a gauge and offers Cancel.
// Nothing else can be started meanwhile: what the writer types or clicks
// waits for the end. The busy cursor shows from the first step shown to the
// end: work over before then is too short for it to be seen.

#include "help/heprogress.h"

#include <wx/stopwatch.h>

#include <functional>
#include <memory>

class qsBusyCursor;
class wxGenericProgressDialog;
class wxTopLevelWindow;
class wxWindow;

class heProgressDialog : public heProgress
{
public:
    heProgressDialog(wxWindow* parent, const wxString& title);
    ~heProgressDialog() override;
    heProgressDialog(const heProgressDialog&) = delete;
    heProgressDialog& operator=(const heProgressDialog&) = delete;

    bool Update(size_t done, size_t total, const std::function<wxString()>& what) override;

    bool WasCancelled() const { return m_cancelled; }
    // The dialog while it is up, else null.
    wxGenericProgressDialog* GetDialog() const { return m_dialog; }
    // The words of the last step shown.
    const wxString& GetLastStep() const { return m_lastStep; }

    // How long work runs at most before the dialog comes up, and how often
    // the windows are brought up to date (milliseconds). Tests set both to 0.
    static void SetTiming(int showAfter, int updateEvery);
    // Called after each update the dialog showed (tests act as the writer).
    static void SetObserver(std::function<void(heProgressDialog&)> observer);

    // Whether the dialog comes up at step done of total, now ms into the
    // work, when it is due after showAfter ms.
    static bool WantsDialog(size_t done, size_t total, long now, long showAfter);
    // Whether a step is shown now ms into the work, when the last one was
    // shown at shownAt (-1: none yet), steps are due every updateEvery ms and
    // dialogDue tells whether the dialog would come up with this step.
    static bool IsStepDue(long now, long shownAt, long updateEvery, bool dialogDue);
    // How long (ms) until the next step is shown, when showing the last one
    // took cost ms and steps are due every updateEvery ms.
    static long NextWait(long cost, long updateEvery);
    // Widens a dialog, centred on its parent, until its title bar shows the
    // whole title.
    static void FitTitle(wxTopLevelWindow* dialog, const wxString& title);

private:
    // Shows the step; false: stop the work.
    bool ShowStep(size_t done, size_t total, const wxString& what, long now);
    // Says that the work stops, in the dialog and the status bar.
    void ShowCancelling();

    wxWindow* m_parent;
    wxString m_title;
    wxGenericProgressDialog* m_dialog = nullptr;
    std::unique_ptr<qsBusyCursor> m_busy;
    wxStopWatch m_clock;
    long m_shownAt = -1;
    long m_updateEvery;
    int m_range = 0;
    int m_messageWidth = 0;
    bool m_cancelled = false;
    wxString m_lastStep;
};

#endif
