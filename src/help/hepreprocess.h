#ifndef QS_HELP_HEPREPROCESS_H
#define QS_HELP_HEPREPROCESS_H

// Front end of the built-in macro preprocessor for help pages: turns the
// project's preprocessor settings and a page's definitions into the engine's
// argument vector, runs it once, and logs its diagnostics.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <string>
#include <vector>

struct gppHeaderUse;
struct gppIncludeCache;

// One message of the engine: the file it names (as given to the engine),
// the line there, and the text without a final full stop.
struct hePreprocessMessage
{
    bool error = false;
    wxString file;
    int line = 0;
    wxString text;
};

// Runs the preprocessor over inputFile into outputFile. options holds the
// page definitions and the project's custom options; what the options check
// below refuses (includeDir taken for the project folder) is logged and left
// out. Included files are read only from below includeDir (when it is not
// empty), with every link followed; one that lies elsewhere fails the run as
// a missing one does. The engine's messages go to the log. False when the
// output is not whole (a missing, refused or unreadable input or include
// file, a command to run, an output that could not be written, a nesting or
// expansion limit); reason then receives why, in words. A cache, when given,
// keeps what the input's top-level includes gave for the next runs.
bool hePreprocess(const wxString& includeDir, const wxString& inputFile, const wxString& outputFile,
                  const wxString& options, const wxString& quoteSymbol, bool useCStyleComments,
                  wxString* reason = nullptr, gppIncludeCache* cache = nullptr);

// The same run over the bytes of input, read as the file inputName (messages
// name it; includes are looked for beside it first), appending the result to
// output instead of writing a file. Each of defines ("NAME=value", taken
// whole) is defined before the options are read. reasonLine, when given,
// receives the line of inputName that caused the first error, when the
// engine tells it exactly (a command to run, an include refused); else 0.
// messages, when given, receives the engine's messages instead of the log.
bool hePreprocessText(const wxString& includeDir, const std::string& input, const wxString& inputName,
                      std::string& output, const wxArrayString& defines, const wxString& options,
                      const wxString& quoteSymbol, bool useCStyleComments, wxString* reason = nullptr,
                      gppIncludeCache* cache = nullptr, int* reasonLine = nullptr,
                      std::vector<hePreprocessMessage>* messages = nullptr);

// What hePreprocessText makes of the settings, made once for many pages:
// the options checked (refusals logged when it is made), the include
// folder's links followed. Run may then be called from several threads at
// once, each with a cache of its own; it logs nothing and touches no state
// outside its arguments.
class hePreprocessSetup
{
public:
    hePreprocessSetup(const wxString& includeDir, const wxString& options, const wxString& quoteSymbol,
                      bool useCStyleComments);

    // hePreprocessText with defines already as the engine's arguments and
    // inputName as the engine's file name. looked, when given, is told of
    // every place an include looked at, found or not; header, when given,
    // receives what the input's first include gave and the macro names
    // asked after it (see gppRunSettings).
    bool Run(const std::string& input, const std::string& inputName, std::string& output,
             const std::vector<std::string>& defines, std::vector<hePreprocessMessage>* messages,
             wxString* reason, gppIncludeCache* cache, int* reasonLine,
             void (*looked)(void*, const char*, bool) = nullptr, void* lookedUser = nullptr,
             gppHeaderUse* header = nullptr) const;

    // A define ("NAME=value") and a path as the engine takes them.
    static std::string DefineArg(const wxString& define);
    static std::string EngineFileName(const wxString& path);

private:
    std::vector<std::string> m_syntax;    // the program name and the pages' syntax
    std::vector<std::string> m_options;   // after the defines: usable options, -I
    std::string m_readRoot;
    bool m_bounded;
};

// A custom preprocessor option that cannot be used.
struct heRefusedOption
{
    wxString option;     // as written, with the folder of "-I": "-o", "page.htm", "-I /etc"
    wxString why;        // in words, without a final full stop
    bool word = false;   // no option at all: the engine would take it for its input file
};

// The one check of a project's custom preprocessor options, made wherever
// they come from (the settings dialog, a project file) and before each run.
// An option may not name an output or input file, nor an include folder
// outside projectFolder (relative folders are taken from there; a folder that
// exists must lie inside with its links followed). Returns the refused ones
// in order; usable, when given, receives the rest as the engine's arguments.
std::vector<heRefusedOption> heCheckPreprocessorOptions(const wxString& options, const wxString& projectFolder,
                                                        wxArrayString* usable = nullptr);

// "The preprocessor option -o cannot be used: the output file cannot be changed."
wxString heDescribeRefusedOption(const heRefusedOption& refused);

// Why the project's custom options cannot be used, in words (the first
// refused one described); empty when they can.
wxString heCheckCustomPreprocessorOptions(const wxString& options, const wxString& projectFolder);

// Arguments joined into one option text that heConvertStringToArgs splits
// back into the same arguments.
wxString heJoinArgs(const wxArrayString& args);

// Splits a command line into arguments: blanks separate them, double quotes
// group, a backslash escapes a double quote or a backslash.
wxArrayString heConvertStringToArgs(const wxChar* text, bool keepLeadingBackslash);

#endif
