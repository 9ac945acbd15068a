/*
 * Lets long work report its steps and learn of a stop request through one shared pointer to the
 * innermost scope, without a progress being passed along.
 */
#include "help/heprogress.h"

namespace
{
heProgressScope* s_current = nullptr;
} // namespace

heProgressScope::heProgressScope(heProgress& progress) : m_progress(progress), m_previous(s_current)
{
    s_current = this;
}

heProgressScope::~heProgressScope()
{
    // Scopes must end in the reverse order of their making, or this would bring back a dead one.
    s_current = m_previous;
}

bool heProgressStep(size_t done, size_t total, const wxString& what)
{
    return heProgressStep(done, total, [&what] { return what; });
}

bool heProgressStep(size_t done, size_t total, const std::function<wxString()>& what)
{
    if (!s_current)
        return true;
    if (!s_current->m_cancelled && !s_current->m_progress.Update(done, total, what))
        s_current->m_cancelled = true;
    return !s_current->m_cancelled;
}

bool heProgressCancelled()
{
    return s_current && s_current->IsCancelled();
}

bool heProgressWanted()
{
    return s_current != nullptr;
}
