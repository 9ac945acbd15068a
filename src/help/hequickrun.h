#ifndef QS_HELP_HEQUICKRUN_H
#define QS_HELP_HEQUICKRUN_H

// What lets a batch run that would change nothing end before the project is
// even loaded: after a run that succeeded, every file the run read or made,
// each with its stamp as the run knew it, the project file's hash, a key of
// whatever else the run depended on (settings, environment, the program),
// and what the run said. A later run whose files all still have those
// stamps would do nothing and say the same; any doubt (a file changed while
// the run read it, a torn record, a stamp that differs) and the full run
// goes ahead. A later run in which only a few pages' sources differ remakes
// those pages from what the record keeps of how they are made, and says
// what the recorded run said with those pages' part said anew.

#include <wx/string.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

class heProject;
struct heReportItem;

// The bytes a run says for a report item (as its log writes them).
using heSayItem = std::function<std::string(const heReportItem&)>;

// Where the record of the project file at path is kept: beside its
// generation state in the program's cache.
wxString heQuickRunPath(const wxString& projectFile);

// Whether the record of projectFile holds for a run of key: then said holds
// what the recorded run said, to be said again.
bool heQuickRunHolds(const wxString& projectFile, size_t key, std::string& said);

// Where the record keeps how its pages are made (see hequickpages.h).
wxString heQuickPagesPath(const wxString& projectFile);

// Whether a run of key can end without loading the project: when the
// record holds (heQuickRunHolds), or when what changed since are the sources
// of a few pages, whose outputs this remakes as a full run would (the book's
// other entries copied as they stand), updating the book, the record and
// the state. said then receives what the full run would say, with say
// giving the bytes of what the remade pages report. started: when the run
// began (the coarse clock). False when a full run must follow: anything it
// cannot vouch for (another change, a page that fails, whose links or the
// messages naming it may change, a torn record).
bool heQuickRun(const wxString& projectFile, size_t key, const heSayItem& say, const timespec& started,
                std::string& said);

// Removes the record: a run that goes on may change what it covered.
void heForgetQuickRun(const wxString& projectFile);

// Lets the run about to be made on project hand how each page is made to
// its record as the pages are made, for heRecordQuickRun to finish.
void heStartQuickRunRecord(heProject& project);

// Records the run of the wxHTML book just done on project, which succeeded
// and said said. started: when the run began (the coarse clock): an input
// changed since cannot be vouched for, and nothing is recorded then.
// extraInputs: files outside the project the run depended on (the program,
// its settings), their links followed. With say (what the run's log made of
// each report item), what each page said is told apart from the rest of
// said and how the pages are made is kept, for heQuickRun. False when
// nothing was recorded.
bool heRecordQuickRun(heProject& project, size_t key, const std::vector<wxString>& extraInputs,
                      const std::string& said, const timespec& started, const heSayItem& say = heSayItem());

#endif
