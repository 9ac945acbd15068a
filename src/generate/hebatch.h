#ifndef QS_GENERATE_HEBATCH_H
#define QS_GENERATE_HEBATCH_H

// The ledger between runs, and the command line's runs over it. A project's
// ledger is kept in a file of the program's cache folder, named after the
// project file's real path; the window reads it for its first generation of
// the project and both write it back after a generation. A run of the book
// alone that the ledger vouches for ends without loading the project: it
// says again what its outputs' makers said and remakes the few pages whose
// files changed, with the same page maker and book writer as a full run.

#include "generate/hegenrun.h"

#include <wx/string.h>

#include <functional>
#include <future>
#include <string>
#include <vector>

class heLedger;
class heProject;

// The program's folder for the ledgers: "quillstack/generation" in
// $XDG_CACHE_HOME, else in ~/.cache.
wxString heGenerationCacheFolder();
// Whether that folder may be used: it and the program's folder above it are
// this user's own, 0700 and no links, or not there yet (then made so when a
// ledger is kept). Otherwise nothing is read from it or written to it, and
// problem says why in words naming the folder, to be said once a run.
bool heCheckGenerationCache(wxString& problem);
// Where the ledger of the project file at path is kept.
wxString heLedgerPath(const wxString& projectFile);
// Reads it into ledger; false (and ledger left empty) when there is none
// this program can trust.
bool heLoadLedger(const wxString& projectFile, heLedger& ledger);
// Writes it in one step (only ever a cache: false, and nothing said, when it
// cannot).
bool heSaveLedger(const wxString& projectFile, const heLedger& ledger);
// The same on a thread of its own, which takes the ledger over (and lets it
// go there): ready once the file is written or could not be, and waited for
// when the future goes. The folder is checked, and made, here. A ledger read
// from that file (heLoadLedger) and changed a little has only what changed
// appended to it. processEnds: the ledger is not freed, the process ends.
std::future<bool> heSaveLedgerAside(const wxString& projectFile, heLedger&& ledger, bool processEnds = false);
// heSaveLedger in two steps: the folder checked, and made, here; the ledger
// written by what is returned, on any thread.
std::function<bool(const heLedger&)> heLedgerWriter(const wxString& projectFile);

// What a run of the command line was asked, and what it depends on besides
// the files it reads.
struct heBatchRequest
{
    wxString projectFile;
    bool rebuild = false;
    bool wxhtml = false;
    bool chm = false;
    // The cache folder may be used (heCheckGenerationCache): else nothing is
    // read from it or kept there.
    bool useCache = true;
    // A key of what every output of the run depends on besides files: its
    // working folder, its environment (language, time zone ...). The book's
    // entry time (SOURCE_DATE_EPOCH) is the book's alone, and not in it.
    size_t runKey = 0;
    // Files outside the project the run depends on (its settings file).
    std::vector<wxString> extraInputs;
    // What the run says, item by item.
    heGenerationRun::Sink say;
    // The process ends after the run: what it holds is not freed.
    bool processEnds = false;
};

// Tries the run over the ledger without the project: true when the ledger
// vouches for every output of the book but a few pages, which were remade
// as the full run remakes them, and everything was said as the full run
// says it. False when nothing may be decided so: the full run follows.
// saving: receives the writing of the ledger it kept (see heSaveLedgerAside);
// without it, the ledger is written before it returns.
bool heQuickBatch(const heBatchRequest& request, std::future<bool>* saving = nullptr);

// The full run's start and end on the opened project: the ledger read
// (unless the run rebuilds, which decides afresh), then kept with what the
// run learned and what lets a next run end without the project. A run that
// keeps nothing for a next one hands its ledger to heSaveLedgerAside, so
// that the program ends its run while it is written: the file is there once
// the returned future is ready, which it is at once for any other run.
void heBatchBegin(heGenerationRun& run, const heBatchRequest& request);
std::future<bool> heBatchEnd(heGenerationRun& run, const heBatchRequest& request, bool ok);

#endif
