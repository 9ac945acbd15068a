#ifndef QS_TESTS_GPP_GPPRUN_H
#define QS_TESTS_GPP_GPPRUN_H

// Runs the preprocessor engine in-process on a text and collects its output
// and diagnostics (the callbacks are defined in gpp_engine_test.cpp).

#include <string>
#include <vector>

struct GppResult
{
    std::string out;
    std::vector<std::string> errors;     // "message" only
    std::vector<std::string> warnings;
    std::vector<std::string> located;    // "file:line: message" for every report
    int code = 0;
};

// The page syntax the help front end sets up (without +c).
std::vector<std::string> gppPageSyntax();

// Writes input to a file named inputName in a fresh folder (extra files may
// be placed beside it), runs gppMain with the options, the output option and
// the input, and returns what came out.
GppResult gppRun(const std::string& input, const std::vector<std::string>& options,
                 const std::vector<std::pair<std::string, std::string>>& files = {},
                 const std::string& inputName = "in.txt");

// gppRun with the page syntax in front of the options.
GppResult gppRunPage(const std::string& input, const std::vector<std::string>& options = {},
                     const std::vector<std::pair<std::string, std::string>>& files = {});

struct gppIncludeCache;

// Calls gppMain with exactly these arguments (argv[0] is added), or
// gppMainCached when a cache is given.
GppResult gppRunArgs(const std::vector<std::string>& args, gppIncludeCache* cache = nullptr);

// Whether the runs of gppRunArgs pass plain text over in runs (the
// default) or send every character through the full step.
void gppSetPlainRuns(bool on);

// Makes r the collector of the engine's messages; returns the one before.
GppResult* gppSetCollector(GppResult* r);

// True when one of the messages equals text.
bool gppHas(const std::vector<std::string>& messages, const std::string& text);

#endif
