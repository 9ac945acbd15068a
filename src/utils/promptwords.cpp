/*
 * Keeps the live button words as a chain, so objects must be destroyed in reverse order of
 * construction.
 */
#include "utils/promptwords.h"

namespace
{
const qsButtonWords* s_current = nullptr;
} // namespace

qsButtonWords::qsButtonWords(const wxString& yes, const wxString& no)
    : m_yes(yes), m_no(no), m_outer(s_current)
{
    s_current = this;
}

qsButtonWords::~qsButtonWords()
{
    s_current = m_outer;
}

const qsButtonWords* qsButtonWords::Current()
{
    return s_current;
}
