#ifndef QS_GENERATE_HEGENERATE_H
#define QS_GENERATE_HEGENERATE_H

// A generation's steps: the pages, the contents and project files, the book
// and the reference check. Each step asks the ledger whether what it made
// last is current; one that is says again what it said, one that is not is
// made again.

#include "generate/hebook.h"

#include <wx/string.h>

#include "help/hereport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class heGenerationRun;
class heProject;
struct heArchiveEntry;

// Generates the help output of run's format: the page outputs, then for the
// wxHTML book and MS HTML Help the contents and project files and (for the
// book) the book, then the reference check; for the single-file formats the
// file at the project's target. A template (includeProjectFiles) is a book
// of the project's own files written to bookName. show: the output is shown
// once made. False when a step failed or the run was stopped.
bool heGenerate(heGenerationRun& run, bool show = false, bool includeProjectFiles = false,
                const wxString& bookName = wxString());

// The alias and id headers, the keyword index when there is none, the
// project and contents files of run's format; false when the project or the
// contents file could not be written, whole false when another could not.
bool heMakeGeneratedFiles(heGenerationRun& run, const wxString& indexFile, bool& whole);

// Records in the ledger the book at bookPath just written from entries (the
// hash of each entry's bytes as the book took them; 0 where not known),
// with its params, what writing it said and what the step keeps beside.
// failed: a book made again whatever it finds next time. written: what the
// writer knows of the book, which is read back where it knows nothing; a
// hash still coming is waited for unless later says it is taken in later,
// by heSettleBook.
void heRecordBook(heGenerationRun& run, const std::string& key, size_t params,
                  const std::vector<heArchiveEntry>& entries, const std::vector<uint64_t>& hashes,
                  const wxString& bookPath, std::vector<heReportItem> said, std::string extra, bool failed,
                  heBookWritten& written, bool later = false);
// Takes in the hash of the book at bookPath recorded under key, once it has
// come; a book that could not be read at the stamp it was written with is
// made again next time.
void heSettleBook(heGenerationRun& run, const std::string& key, const wxString& bookPath, heBookWritten& written);

// Brings the page outputs up to date (forced: made afresh), as the window's
// Rebuild and a batch run's -r do.
bool heRebuildPages(heGenerationRun& run);

// A key of the settings and the documents' tree as the project file would
// hold them now, made in memory; 0 when it cannot be made.
size_t heSettingsAndTreeKey(heProject& project);

// The hash of the project file's bytes; false when it cannot be read.
bool heProjectFileHash(heProject& project, size_t& hash);

// Installs the generation behind the help project's members that generate
// (heProject::GenerateHelpFile, UpdateHTML): the program and the tests call
// it once at the start.
void heInstallGeneration();

#endif
