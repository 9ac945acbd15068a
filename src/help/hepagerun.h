#ifndef QS_HELP_HEPAGERUN_H
#define QS_HELP_HEPAGERUN_H

// One run that brings page outputs up to date. The main thread turns each
// page into a job (everything that needs the project's documents), workers
// make the outputs from the jobs (reading sources, the preprocessor, writing),
// and the main thread applies the results in page order: reports, links,
// kept copies for Cancel and progress, so what a writer sees does not depend
// on the number of workers.

#include "help/helinks.h"
#include "help/hepreprocess.h"
#include "help/hereport.h"
#include "utils/fileutils.h"

#include <wx/string.h>

#include <sys/stat.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

class heFileLooks;
class heProject;
class heTextEditorDocument;
struct gppIncludeCache;
struct heZipData;

// What a file was when last looked at: a change of any of these means its
// bytes may have changed.
struct heFileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    // A file rewritten with its time put back keeps its modification time
    // but not this one.
    timespec changed{};
    bool operator==(const heFileStamp& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
    bool operator!=(const heFileStamp& other) const { return !(*this == other); }
};

// The stamp of a plain file at path, links followed (followLinks) or not;
// false when there is none.
bool heFileStampOf(const wxString& path, bool followLinks, heFileStamp& stamp);
// The same for a path in the file system's own bytes.
bool heFileStampAt(const char* path, bool followLinks, heFileStamp& stamp);
// The same for a path relative to the open folder given (a descriptor).
bool heFileStampIn(int folder, const char* path, bool followLinks, heFileStamp& stamp);
// The same for a full path, answered by the kept looks when they know it.
bool heFileStampLooked(heFileLooks& looks, const char* path, bool followLinks, heFileStamp& stamp);

// The project folder as a walk over its pages looks at it, made once a walk
// on the thread that starts it and then only read.
struct heWalkFolder
{
    explicit heWalkFolder(const wxString& folderPrefix);   // the folder and "/"
    ~heWalkFolder();
    heWalkFolder(const heWalkFolder&) = delete;
    heWalkFolder& operator=(const heWalkFolder&) = delete;

    size_t key = 0;       // of the folder's name
    std::string prefix;   // the folder and "/" in the file system's bytes
    int fd = -1;          // the folder held open, or -1
    heFileLooks* looks = nullptr;   // the window's kept looks, when it has them
};

// What every page of one run shares; read only while pages are made. Each
// worker works on a copy of its own, so that no string is shared between
// threads.
struct hePageRunSettings
{
    explicit hePageRunSettings(heProject& project);
    // For pages of the project in folder without the project at hand: the
    // rest is filled in by whoever kept it.
    explicit hePageRunSettings(const wxString& folder);

    qsFolderBounds folder;    // the project folder, its links followed once
    wxString folderPrefix;    // the project folder and "/"
    bool usePreprocessor = false;
    bool single = false;      // the pages of a single-file output
    wxString encoding;        // the pages' encoding
    wxString charset;         // the one their heads name
    wxString header, footer;  // of framed pages, entities converted
    std::shared_ptr<const hePreprocessSetup> preprocess;
    bool macroHeaderKnown = false;
    timespec macroHeaderTime{};
    bool projectTimeKnown = false;
    timespec projectTime{};
    // A key of everything in the project a page output is made from besides
    // its own source: the tree, every page's settings, the project's
    // settings, the format and the macro header's time. Only a run over the
    // project's pages knows it.
    bool projectKeyKnown = false;
    size_t projectKey = 0;
    bool forBook = false;     // outputs made are compressed for the book that follows
    // The window's kept looks, for a page's look at its source (no run
    // writes one); null where none are kept.
    heFileLooks* looks = nullptr;
    // What every page's inputs key takes from the project after the page's
    // own definitions, for a page without a frame [0] and with one [1]: made
    // once a run rather than for each page.
    std::vector<wxString> inputsKeyTail[2];
};

// What a page knows of its output when it is known current: enough for a
// later run (of this process or the next) to pass the page over after two
// looks at the disk.
struct heOutputMemory
{
    size_t projectKey = 0;          // of the run that found it current or made it
    heFileStamp sourceStamp, outputStamp;
    bool sourceHashKnown = false;
    size_t sourceHash = 0;
    bool inputsKnown = false;
    size_t inputsKey = 0;
    // The links, packed (heEncodeOutputLinks) as a later run keeps them.
    std::string packedLinks;
    bool reportKnown = false;
    std::vector<heReportItem> report;
};

// The inputs key of an output made without the preprocessor: such an output
// is its source as it stands, whatever else the page has, and is told apart
// from one the preprocessor made when the project turns it on or off.
constexpr size_t hePlainOutputKey = size_t(0x9e3779b97f4a7c15ull);

// One page to bring up to date, as the main thread found it.
struct hePageJob
{
    wxString failure;         // when not empty, the page cannot be made: why
    wxString source;          // the source's full path
    wxString output;          // the output's full path
    std::string engineName;   // the output's path as the engine names its input
    wxString title;
    wxString sourceEncoding;
    bool frame = false;
    bool unsaved = false;     // the project holds text not saved yet
    bool mayBeCurrent = false;   // neither forced nor changed in memory
    // What the page knows of the inputs its present output was made from.
    bool inputsKnown = false;
    size_t inputsKeyMade = 0;
    size_t inputsKey = 0;     // of the inputs as they are now
    std::vector<std::string> defines;   // as the engine takes them
    bool hasText = false;     // the body, when the page holds it loaded
    wxString text;
    bool hasBytes = false;    // the source's bytes, when the project holds them
    std::string bytes;
    bool keep = false;        // keep the previous output for Cancel
    bool wantLinks = false;   // the page does not know the links of its present output
    bool fromFile = false;    // the page's text is its file as it stands
    bool projectKeyKnown = false;
    size_t projectKey = 0;    // the run's, when it knows one
    // The stamp of the source when the page last knew its output current,
    // and the hash of its bytes then: a source whose stamp changed is read
    // again, and one whose bytes changed is made again, whatever its time
    // says (a file rewritten with its time put back).
    bool stampsKnown = false;
    heFileStamp sourceStamp;
    bool sourceHashKnown = false;
    size_t sourceHash = 0;
};

// What a worker made of a job.
struct hePageResult
{
    enum Outcome
    {
        Current,   // the output was up to date
        Made,
        Failed
    } outcome = Failed;
    wxString reason;               // why it failed, in words
    std::vector<wxString> errors;  // said before the failure
    bool adoptKey = false;         // the output is current: the page may keep the job's key
    bool reportKnown = false;
    std::vector<heReportItem> report;
    bool linksKnown = false;
    std::vector<heUsedLink> links;
    std::vector<wxString> pageLinks;
    bool written = false;
    wxString kept;                 // where the previous output went
    // The source and the output as the output was found current or made.
    bool stampsKnown = false;
    heFileStamp sourceStamp, outputStamp;
    bool sourceHashKnown = false;  // the hash of the source's bytes, when read from its file
    size_t sourceHash = 0;
    std::shared_ptr<const heZipData> bookData;   // the output made, compressed for the book
};

// Makes one page's output: what a worker does. Touches no document, window,
// log or setting; safe on any thread with a cache of its own (or none).
hePageResult heMakePageOutput(const hePageRunSettings& run, const hePageJob& job, gppIncludeCache* cache);

// How many workers a run has: the number set, or with 0 (the default) as
// many as the machine has cores.
unsigned heGenerationJobs();
void heSetGenerationJobs(unsigned jobs);

// Makes the pages given, in their order, with jobs workers (1: all on the
// calling thread, in turn). Progress is told for each page in order and may
// stop the run. False when a page could not be made or the run was stopped.
bool heMakePageOutputs(heProject& project, const std::vector<heTextEditorDocument*>& pages, bool force,
                       unsigned jobs);

#endif
