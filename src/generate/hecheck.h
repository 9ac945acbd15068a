#ifndef QS_GENERATE_HECHECK_H
#define QS_GENERATE_HECHECK_H

// After a generation: every reference of the output that leads to nothing it
// holds is told, with the page (or contents entry, or keyword) it stands in.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <set>
#include <vector>

class heGenerationRun;

// The keyword index file as the check finds it, looked at through the run's
// ledger. A check made on another thread is given it, looked at before it
// starts: the ledger and its looks belong to the thread that writes the book.
struct heKeywordIndexLook
{
    wxString file;
    bool exists = false;
    bool hashed = false;
    uint64_t hash = 0;
};
heKeywordIndexLook heLookAtKeywordIndex(heGenerationRun& run);

// Tells, as warnings of run, every reference of the output just generated in
// run's format that leads to nothing the output holds: links and pictures of
// the pages, contents entries and keywords. archived: the entry names of a
// book; an existing file outside a book counts. What it judged is kept with
// what the run keeps, for the next check of the format, which judges again
// only the pages whose links changed while nothing they may lead to did.
// told, when given, receives the sources of the pages it said something of.
// index: the keyword index as looked at before; null to look at it now.
// besides, when given with archived, receives the names of archived that
// are no page's output, in their order.
void heCheckReferences(heGenerationRun& run, const wxArrayString* archived, std::set<wxString>* told = nullptr,
                       const heKeywordIndexLook* index = nullptr, std::vector<wxString>* besides = nullptr);

#endif
