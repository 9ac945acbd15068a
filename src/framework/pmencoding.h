#ifndef QS_FRAMEWORK_PMENCODING_H
#define QS_FRAMEWORK_PMENCODING_H

// Turning bytes into text and text into HTML, HTML string search helpers,
// read-only files and showing a page in the browser.

#include <wx/string.h>

#include <string>

struct stat;

class wxTextOutputStream;
class pmProject;

// Decodes size bytes of data in the named encoding (empty or "<System>" mean
// UTF-8). When that fails, a fixed list of other encodings is tried and,
// unless quiet, the error log names the one used. Every byte counts: text with
// zero bytes (UTF-16, say) is decoded in full. data must hold size bytes
// (callers usually add a zero byte after them); fileName is for messages.
bool pmDoEncodingConversion(char* data, int size, const wxString& encoding, wxString& text,
                            const wxString& fileName, int quiet);

// Reads a whole file and decodes it with pmDoEncodingConversion. False, with
// text unchanged and nothing logged, when the file cannot be read.
bool pmReadText(const wxString& fileName, wxString& text, const wxString& encoding, int quiet);

// Reads a whole regular file; false (bytes empty, errno set: EISDIR for a
// folder) for anything else or when it cannot be read.
bool pmReadFileBytes(const wxString& path, std::string& bytes);
// The same, with the status of the file read in status.
bool pmReadFileBytes(const wxString& path, std::string& bytes, struct stat* status);

// Writes plain text as HTML: "&", "<" and ">" escaped, a tab as eight
// non-breaking spaces, one line feed as "<BR>", two as "<P>".
void pmOutputTextAsHTML(wxTextOutputStream& stream, const wxString& text);

wxString pmConvertCharacterToHTML(wchar_t c);

// Whether text begins with prefix, ignoring case.
bool pmStartsWith(const wxString& text, const wxString& prefix);

// HTML text search helpers.
int pmStringFindInsens(const wxString& text, const wxString& part);
wxString pmFindTag(wxString& html, const wxString& tagName);
bool pmFindTagAttributeValue(const wxString& tagText, const wxString& name, wxString& value);
wxString pmFindMatchingTag(wxString& html, const wxString& tagName,
                           const wxString& attributeName, const wxString& attributeValue);
void pmRemoveNewlines(wxString& text);

// True when the file exists and the process may not write it.
bool pmIsReadOnly(const wxString& fileName);

// Offers a read-only file to the modules (highest priority first); true as
// soon as one deals with it, false when none does or none is registered.
bool pmNotifyReadOnly(pmProject* project, const wxString& fileName);

// The module registry lives above this unit; it connects itself here so that
// pmNotifyReadOnly can reach the modules' OnFileReadOnly. Returns the
// previous handler; null disconnects.
typedef bool (*pmReadOnlyHandler)(pmProject* project, const wxString& fileName);
pmReadOnlyHandler pmSetReadOnlyHandler(pmReadOnlyHandler handler);

// Shows an HTML file or a web address in the user's browser.
bool pmViewHTMLFile(const wxString& fileName);

#endif
