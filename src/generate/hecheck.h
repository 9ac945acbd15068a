#ifndef QS_GENERATE_HECHECK_H
#define QS_GENERATE_HECHECK_H

// After a generation: every reference of the output that leads to nothing it
// holds is told, with the page (or contents entry, or keyword) it stands in.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <set>

class heGenerationRun;

// Tells, as warnings of run, every reference of the output just generated in
// run's format that leads to nothing the output holds: links and pictures of
// the pages, contents entries and keywords. archived: the entry names of a
// book; an existing file outside a book counts. What it judged is kept with
// what the run keeps, for the next check of the format, which judges again
// only the pages whose links changed while nothing they may lead to did.
// told, when given, receives the sources of the pages it said something of.
void heCheckReferences(heGenerationRun& run, const wxArrayString* archived, std::set<wxString>* told = nullptr);

#endif
