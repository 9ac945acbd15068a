#ifndef QS_UTILS_PROMPTWORDS_H
#define QS_UTILS_PROMPTWORDS_H

// Words for the buttons of the questions asked while a qsButtonWords lives,
// in place of the toolkit's Yes and No, so that each button says what it
// does ("Delete", "Cancel"). The answers stay wxYES and wxNO; a prompter
// without a person (tests, batch runs) answers as it always does.

#include <wx/string.h>

class qsButtonWords
{
public:
    qsButtonWords(const wxString& yes, const wxString& no);
    ~qsButtonWords();
    qsButtonWords(const qsButtonWords&) = delete;
    qsButtonWords& operator=(const qsButtonWords&) = delete;

    // The words in force, innermost first; null when none.
    static const qsButtonWords* Current();
    const wxString& GetYes() const { return m_yes; }
    const wxString& GetNo() const { return m_no; }

private:
    wxString m_yes;
    wxString m_no;
    const qsButtonWords* m_outer;
};

#endif
