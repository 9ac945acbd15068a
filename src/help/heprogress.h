#ifndef QS_HELP_HEPROGRESS_H
#define QS_HELP_HEPROGRESS_H

// Long work (rebuilding the pages, generating an output) tells how far it
// has come, and learns whether the writer wants it to stop. The window
// installs a progress around such work; without one the work just runs.

#include <wx/string.h>

#include <cstddef>
#include <functional>

class heProgress
{
public:
    virtual ~heProgress() = default;
    // Step done (from 0) of total steps, said in the words what makes (total
    // 0: a step without a count). False: stop the work. The words are asked
    // for only when the step is shown: most steps of long work go by unseen.
    virtual bool Update(size_t done, size_t total, const std::function<wxString()>& what) = 0;
};

// While a scope lives, heProgressStep reaches its progress. Scopes nest: the
// innermost one is told.
class heProgressScope
{
public:
    explicit heProgressScope(heProgress& progress);
    ~heProgressScope();
    heProgressScope(const heProgressScope&) = delete;
    heProgressScope& operator=(const heProgressScope&) = delete;

    // Whether the progress asked the work to stop.
    bool IsCancelled() const { return m_cancelled; }

private:
    friend bool heProgressStep(size_t, size_t, const std::function<wxString()>&);
    heProgress& m_progress;
    heProgressScope* m_previous;
    bool m_cancelled = false;
};

// Tells the innermost progress; true (go on) when there is none. Once the
// progress said stop, every later step says so too.
bool heProgressStep(size_t done, size_t total, const wxString& what);
bool heProgressStep(size_t done, size_t total, const std::function<wxString()>& what);

// Whether the work in progress was asked to stop.
bool heProgressCancelled();

// Whether a progress is told at all (so that its words need making).
bool heProgressWanted();

#endif
