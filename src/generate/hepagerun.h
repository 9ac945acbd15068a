#ifndef QS_GENERATE_HEPAGERUN_H
#define QS_GENERATE_HEPAGERUN_H

// Making page outputs. The main thread turns each page that is not current
// into a job (everything that needs the project's documents), workers make
// the outputs from the jobs (reading sources, the preprocessor, writing),
// and the main thread applies the results in page order: the ledger, what
// the pages said, kept copies for Cancel and progress, so that what a writer
// sees does not depend on the number of workers.

#include "generate/heledger.h"
#include "generate/hestamp.h"
#include "help/helinks.h"
#include "help/hepreprocess.h"
#include "help/hereport.h"
#include "utils/fileutils.h"

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class heGenerationRun;
class heOutputSink;
class heFileLooks;
class heProject;
class heTextEditorDocument;
struct gppIncludeCache;
struct heZipData;

// What every page of one run shares; read only while pages are made. Each
// worker works on a copy of its own, so that no string is shared between
// threads.
struct hePageRunSettings
{
    // For the pages of project in the run's format.
    hePageRunSettings(heProject& project, int format, heOutputSink* sink = nullptr);
    // For pages of a project in folder without the project at hand (the
    // command line's record of how pages are made fills in the rest).
    explicit hePageRunSettings(const wxString& folder);

    qsFolderBounds folder;    // the project folder, its links followed once
    wxString folderPrefix;    // the project folder and "/"
    bool usePreprocessor = false;
    bool single = false;      // the pages of a single-file output
    wxString encoding;        // the pages' encoding
    wxString charset;         // the one their heads name
    wxString header, footer;  // of framed pages, entities converted
    wxString options;         // the usable preprocessor options
    wxString quote;
    bool cStyle = false;
    std::shared_ptr<const hePreprocessSetup> preprocess;
    bool forBook = false;     // outputs made are compressed for the book that follows
    // The key of everything above: part of every page's params.
    uint64_t key = 0;
    void MakeKey();
};

// One page to make, as the main thread found it.
struct hePageJob
{
    wxString failure;         // when not empty, the page cannot be made: why
    wxString source;          // the source's full path
    wxString output;          // the output's full path
    std::string engineName;   // the output's path as the engine names its input
    wxString title;
    wxString sourceEncoding;
    bool frame = false;
    std::vector<std::string> defines;   // as the engine takes them
    // Made from what the project holds in memory, not from the source file:
    // the page's loaded text, or its bytes not saved yet.
    bool hasText = false;
    wxString text;
    // The text is the page as loaded, not changed since: it stands for the
    // source file (read in the encoding it was written in).
    bool textIsFile = false;
    bool hasBytes = false;
    std::string bytes;
    bool keep = false;        // keep the previous output for Cancel
    // The key of everything the output is made from besides the files it
    // reads (see heledger.h).
    uint64_t params = 0;
    bool FromMemory() const { return (hasText && !textIsFile) || hasBytes; }
};

// A file a page's preprocessing looked at: found and read (with its stamp
// and the hash of its bytes then; known false when it changed while read),
// or looked for and not there.
struct hePageLook
{
    std::string path;
    bool found = false;
    bool known = false;
    heFileStamp stamp;
    uint64_t hash = 0;
    timespec takenBy{};
};

// What the macro header gave a page's making, and which names the making
// asked for (see gppHeaderUse): known when the output depends on the header
// only through these.
struct hePageMacros
{
    bool known = false;
    std::string path;     // the header's, as the preprocessor opened it
    uint64_t bytes = 0;   // the hash of the header's bytes it read
    heMacroTable table;
    std::vector<uint32_t> asked;   // name keys, in order
};

// What a worker made of a job.
struct hePageResult
{
    bool made = false;
    wxString reason;               // why it failed, in words
    std::vector<wxString> errors;  // said before the failure
    std::vector<heReportItem> report;
    std::vector<heUsedLink> links;
    std::vector<wxString> pageLinks;
    bool written = false;
    wxString kept;                 // where the previous output went
    // The source as read (not from memory), and the output as written.
    bool sourceRead = false;
    heFileStamp sourceStamp;
    uint64_t sourceHash = 0;
    timespec sourceTakenBy{};
    bool outputKnown = false;
    heFileStamp outputStamp;
    uint64_t outputHash = 0;
    timespec outputTakenBy{};
    std::vector<hePageLook> looks;
    hePageMacros macros;
    std::shared_ptr<const heZipData> bookData;   // the output made, compressed for the book
};

// Makes one page's output: what a worker does. Touches no document, window,
// log or setting; safe on any thread with a cache of its own (or none).
hePageResult heMakePageOutput(const hePageRunSettings& run, const hePageJob& job, gppIncludeCache* cache);

// The params key of a job made with run.
uint64_t hePageParams(const hePageRunSettings& run, const hePageJob& job);

// What the macro header at headerPath gives a page with these defines now
// (its table and the hash of the bytes it was made from); false when that
// cannot be told apart from the rest of a page's making.
bool heMacrosNow(const hePageRunSettings& run, const std::string& headerPath,
                 const std::vector<std::string>& defines, hePageMacros& now);

// A job as bytes and back (what the command line's ledger keeps of how a
// page is made, to make it again without the project): only what is made
// from the page's source file, never text held in memory.
std::string heEncodePageJob(const hePageJob& job);
bool heDecodePageJob(const std::string& bytes, hePageJob& job);
// The settings likewise; the preprocessor set up again when read.
std::string heEncodeRunSettings(const hePageRunSettings& run);
bool heDecodeRunSettings(const std::string& bytes, hePageRunSettings& run);

// The used links and page links of an output as bytes, and back; false
// (and nothing filled) when the bytes are no such thing.
std::string heEncodeOutputLinks(const std::vector<heUsedLink>& links, const std::vector<wxString>& pageLinks);
bool heDecodeOutputLinks(const std::string& bytes, std::vector<heUsedLink>& links, std::vector<wxString>& pageLinks);
// The same bytes read for the files they use alone; false where
// heDecodeOutputLinks would be.
bool heDecodeUsedLinks(const std::string& bytes, std::vector<heUsedLink>& links);

#endif
