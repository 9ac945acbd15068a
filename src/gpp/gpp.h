#ifndef QS_GPP_GPP_H
#define QS_GPP_GPP_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The built-in general-purpose macro preprocessor. One call of gppMain is one
// complete run: options are read from the argument vector, the input file is
// processed into the output file, and every piece of state is dropped again.
// Problems are reported only through the two callbacks below, which the
// program that links the engine must define.

// argv[0] is a program name and is not read; argv[argc] is a null entry.
// Returns 0 when the output is whole, or 1 when it is not what the input asked
// for: the input or an included file could not be opened, the output could not
// be created or written, or the run had to stop early (nesting or expansion
// limit, out of memory). Each of these has been reported through gppBugMessage.
// Other errors (syntax faults in the text) are reported and the run goes on to a
// result of 0.
int gppMain(int argc, char** argv);

// Runs that preprocess one page after another all include the same macro
// header first. A cache given to gppMainCached keeps what such a file,
// included at the top level of the input, gave: its macros, its output, its
// messages and the conditional state it left. A later run that includes the
// same path with the same bytes, in the same state (options, syntax,
// conditionals, and every macro the file looked up before defining it),
// takes all of that from the cache instead of reading the file again; in any
// other state it reads the file and keeps the new result. Either way the
// output, the messages and the result are those of gppMain.
struct gppIncludeCache;
gppIncludeCache* gppNewIncludeCache();
void gppDeleteIncludeCache(gppIncludeCache* cache);
// gppMain that uses and fills the cache; a null cache is none.
int gppMainCached(gppIncludeCache* cache, int argc, char** argv);

// What the first file a run includes at the top level of its input (a
// page's macro header) gave it, and which macro names the rest of the run
// asked for. The run's output depends on the header only through these: a
// later run of the same input whose header gives the same state, and the
// same definitions under every name asked, gives the same output.
struct gppHeaderUse
{
    // The header was read (or taken from a cache) whole, included nothing
    // itself, and the run stayed far from the engine's limits: what follows
    // describes it.
    bool known = false;
    std::string path;   // as the include opened it
    std::string bytes;  // what it held when it was read
    // A key of everything the header gave and found besides the macros it
    // set and what it wrote: the options, syntax and conditionals it was
    // read in, the macros it looked up before it set them, its messages and
    // the conditionals it left.
    uint64_t rest = 0;
    std::string out;    // what it wrote
    // The macros it set, each with a key of its definition (0: removed).
    std::vector<std::pair<std::string, uint64_t>> defined;
    // Every name the run asked the macro table for after the header, or
    // set or removed, each once: whether or not a macro had that name.
    std::vector<std::string> asked;
};

// What belongs to one run rather than to the process, so that several runs
// may go at once on different threads (each with a cache of its own).
struct gppRunSettings
{
    // When set, the run's errors and warnings go here with user instead of
    // to the two callbacks below.
    void (*message)(void* user, bool error, const char* message, const char* fileName, int line) = nullptr;
    void* user = nullptr;
    // Off in tests only: every character then goes through the full step
    // instead of plain text being passed over in runs.
    bool plainRuns = true;
    // When set, told of every path an include looked at, in order: found
    // (the file opened and read, or refused) or not there. What the output
    // depends on besides the input is exactly these files and these misses:
    // a file that appears where one was missed would be included instead.
    void (*looked)(void* user, const char* path, bool found) = nullptr;
    void* lookedUser = nullptr;
    // When set, receives what the input's first top-level include gave and
    // the names asked after it (see gppHeaderUse).
    gppHeaderUse* header = nullptr;
};

// gppMainCached on bytes in memory. When input is not null, the input is its
// length bytes, read as the file inputName would be (messages name it, and
// an include looks beside it first); an input file among the arguments still
// takes its place. When output is not null, what would go to standard output
// is appended to it; an output file among the arguments still takes its place.
// When readRoot is not null it is a folder's path with its links followed and
// a final "/" (the project folder): an included file is read only when its
// path, links followed, lies below it. One that lies elsewhere is reported and
// fails the run as a missing one does; an empty readRoot lets nothing in.
// settings, when given, are the run's own (see above).
int gppMainMemory(gppIncludeCache* cache, int argc, char** argv, const char* input, size_t length,
                  const char* inputName, std::string* output, const char* readRoot = nullptr,
                  const gppRunSettings* settings = nullptr);

extern "C" {
// Error and warning reports: the message (no final full stop), the file name
// and the line of the input being read.
void gppBugMessage(const char* message, const char* fileName, int line);
void gppWarningMessage(const char* message, const char* fileName, int line);
}

#endif
