#ifndef QS_GENERATE_HEPAGEWALK_H
#define QS_GENERATE_HEPAGEWALK_H

// The walk over a project's pages that brings their outputs up to date: each
// page asks the ledger whether its output is current; the others are made on
// the workers and taken in, in page order.

#include "generate/hepagerun.h"
#include "help/texteditor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class heGenerationRun;
struct heLedgerEntry;
class heProject;
class pmDocument;

// The pages from doc down (the help root when null), in the tree's order.
std::vector<heTextEditorDocument*> heQuickPagesOf(heProject& project, pmDocument* doc = nullptr);

// Brings the outputs of the pages from doc down (the help root when null)
// up to date in run. False when a page could not be made or the run was
// stopped.
bool heUpdatePages(heGenerationRun& run, pmDocument* doc = nullptr);

// One page for the window (its preview, the anchors of a link to it), in the
// window's ledger of the project. said, when given, receives what making the
// output said (or, when it was current, what making it last said).
// force: made afresh whatever the ledger says. current, when given, says
// whether the ledger found the output current.
bool heMakePageNow(heTextEditorDocument& page, std::vector<heReportItem>* said = nullptr, bool force = false,
                   bool* current = nullptr);

// The ledger's name of a page's output.
std::string hePageKey(const heTextEditorDocument& page);

// For each of pages (those of the help tree from one document down, in the
// tree's order), the pages before and after it. wholeTree: pages are every
// page of the help tree, whose neighbours are known without a search.
std::vector<heTextEditorDocument::Neighbours> heNeighboursOf(heProject& project,
                                                             const std::vector<heTextEditorDocument*>& pages,
                                                             bool wholeTree);

// For each of pages, a key of everything its params are made from (see
// heLedgerEntry::quick): the settings, and what the page itself, its index
// page, parent and neighbours give its definitions. Made on every core.
std::vector<uint64_t> hePageQuickKeys(heProject& project, const hePageRunSettings& settings, int format,
                                      const std::vector<heTextEditorDocument*>& pages,
                                      const std::vector<heTextEditorDocument::Neighbours>& neighbours,
                                      const heTextEditorDocument* index);

// The job that makes page, made on the thread that holds the documents.
// onWorker: made on a worker for a page that is not loaded and has no text
// held in memory; the run's keeper is not asked (job.keep is left as it is).
void hePreparePageJob(heGenerationRun& run, const hePageRunSettings& settings, heTextEditorDocument& page,
                      const heTextEditorDocument::Neighbours& neighbours, hePageJob& job, bool onWorker = false);
// Whether a page's job may be made on a worker (see hePreparePageJob).
bool hePageJobOnWorker(heProject& project, const heTextEditorDocument& page);

// The links of a page's output as the ledger knows them; null when unknown.
std::shared_ptr<const heOutputLinks> heLinksOf(heGenerationRun& run, const heTextEditorDocument& page);
// The same with only the files it uses filled in (the links to pages left
// empty) where that is cheaper: for what asks of nothing else.
std::shared_ptr<const heOutputLinks> heUsedLinksOf(heGenerationRun& run, const heTextEditorDocument& page);
// What a page's ledger entry keeps beside: its output's links (packed), and
// how it was made when the command line made it; false when it has none.
bool heEntryLinks(const heLedgerEntry& entry, std::string& links);
// The same where the entry holds them, not copied.
bool heEntryLinks(const heLedgerEntry& entry, const char*& links, size_t& size);
bool heEntryJob(const heLedgerEntry& entry, hePageJob& job);
// What the ledger keeps of a made page, packed beforehand on the worker that
// made it, so that taking the result in does little more than file it.
struct hePagePacked
{
    bool ready = false;
    // What the ledger's entry keeps beside (heEntryLinks, heEntryJob), as it
    // keeps it; withJob: the job is in it, as for a page made from its file.
    std::string extra;
    bool withJob = false;
    std::string source;   // the source's and output's paths in the file system's bytes
    std::string output;
    std::string outputUtf8;
};
// Packs what heTakePageResult keeps of a result of job in run.
void hePackPageResult(const heGenerationRun& run, const hePageJob& job, const hePageResult& result,
                      hePagePacked& packed);

// Takes in what a job made (the ledger's entry of key, what it said, its
// kept copy, its output noted for the book); false when it was not made.
// quick: see heLedgerEntry::quick. packed: what hePackPageResult made of it,
// when it was.
bool heTakePageResult(heGenerationRun& run, const std::string& key, const hePageJob& job, hePageResult& result,
                      uint64_t quick, hePagePacked* packed = nullptr);
// A key of them; false when they are not known.
bool heLinksKeyOf(heGenerationRun& run, const heTextEditorDocument& page, size_t& key);
// Looks up the links of every page of the help tree and their keys on every
// core, for the steps after the pages, which ask for them page by page.
void heLearnPageLinks(heGenerationRun& run);
// The links of a page as learnt, or unpacked from the ledger without keeping
// them: for a thread beside the one that holds the run, while that one
// changes no page's entry.
std::shared_ptr<const heOutputLinks> heLearntLinksOf(const heGenerationRun& run, const heTextEditorDocument& page);

#endif
