#ifndef QS_HELP_HEPREPROCESS_H
#define QS_HELP_HEPREPROCESS_H

// Front end of the built-in macro preprocessor for help pages: turns the
// project's preprocessor settings and a page's definitions into the engine's
// argument vector, runs it once, and logs its diagnostics.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <string>
#include <vector>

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

// While one lives, the engine's messages are kept in its list instead of
// going to the log, for a caller that tells them in its own terms.
class hePreprocessMessages
{
public:
    explicit hePreprocessMessages(std::vector<hePreprocessMessage>& list);
    ~hePreprocessMessages();
    hePreprocessMessages(const hePreprocessMessages&) = delete;
    hePreprocessMessages& operator=(const hePreprocessMessages&) = delete;

private:
    std::vector<hePreprocessMessage>* m_previous;
};

// Runs the preprocessor over inputFile into outputFile. options holds the
// page definitions and the project's custom options; those may not name an
// output or input file (such arguments are logged and left out). The engine's
// messages go to the log. False when the output is not whole (a missing input
// or include file, an output that could not be written, a nesting or
// expansion limit); reason then receives why, in words. A cache, when given,
// keeps what the input's top-level includes gave for the next runs.
bool hePreprocess(const wxString& includeDir, const wxString& inputFile, const wxString& outputFile,
                  const wxString& options, const wxString& quoteSymbol, bool useCStyleComments,
                  wxString* reason = nullptr, gppIncludeCache* cache = nullptr);

// The same run over the bytes of input, read as the file inputName (messages
// name it; includes are looked for beside it first), appending the result to
// output instead of writing a file. Each of defines ("NAME=value", taken
// whole) is defined before the options are read.
bool hePreprocessText(const wxString& includeDir, const std::string& input, const wxString& inputName,
                      std::string& output, const wxArrayString& defines, const wxString& options,
                      const wxString& quoteSymbol, bool useCStyleComments, wxString* reason = nullptr,
                      gppIncludeCache* cache = nullptr);

// Why the project's custom options cannot be used, in words; empty when
// they can. They may not name an output or input file, nor an include
// folder outside projectFolder (relative folders are taken from there).
wxString heCheckCustomPreprocessorOptions(const wxString& options, const wxString& projectFolder);

// Splits a command line into arguments: blanks separate them, double quotes
// group, a backslash escapes a double quote or a backslash.
wxArrayString heConvertStringToArgs(const wxChar* text, bool keepLeadingBackslash);

#endif
