#ifndef QS_TESTS_HELP_PREPROCESSOPTIONSCASES_H
#define QS_TESTS_HELP_PREPROCESSOPTIONSCASES_H

// Custom preprocessor options with what the one check makes of them, for
// every place that takes them: the settings dialog and the project loader.

#include <wx/filefn.h>
#include <wx/string.h>

#include <unistd.h>

namespace ppoptionscases
{
struct OptionsCase
{
    const char* options;      // "@P" stands for the project folder
    const char* refusedFor;   // the option as the message names it; null: accepted
};

// The project folder holds a folder "inc" and a link "away" to the folder
// "other" beside the project (see MakeFolders).
inline const OptionsCase kCases[] = {
    {"", nullptr},
    {"-C", nullptr},
    {"-D NAME=value +c \"<!--\" \"-->\"", nullptr},
    {"-DNAME=1 -x -n", nullptr},
    {"-I inc", nullptr},
    {"-Iinc/sub", nullptr},
    {"-I @P/inc", nullptr},
    {"-I .", nullptr},
    // A quoted argument of an option is not a file.
    {"-D \"A B\" -M a b c d e f g", nullptr},
    {"-o out.html", "-o out.html"},
    {"-O /tmp/copy", "-O /tmp/copy"},
    {"-C -o", "-o"},
    {"page.htm", "page.htm"},
    {"-n notes.txt", "notes.txt"},
    {"-I ..", "-I .."},
    {"-I../other", "-I../other"},
    {"-I /etc", "-I /etc"},
    {"-I inc/../../other", "-I inc/../../other"},
    {"-I @P-old", "-I @P-old"},
    // A folder of the project that is a link to one outside.
    {"-I away", "-I away"},
    {"-Iaway/sub", "-Iaway/sub"},
};

inline wxString Expand(const char* text, const wxString& project)
{
    wxString s = wxString::FromUTF8(text);
    s.Replace(wxT("@P"), project);
    return s;
}

// Makes inc, other and away around the project folder, which exists.
inline bool MakeFolders(const wxString& project)
{
    return wxMkdir(project + wxT("/inc")) && wxMkdir(project + wxT("/../other")) &&
           symlink("../other", (project + wxT("/away")).utf8_str()) == 0;
}
} // namespace ppoptionscases

#endif
