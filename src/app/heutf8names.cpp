#include "app/heutf8names.h"

#include <wx/strconv.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>

namespace
{
bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// Whether the environment's locale leaves the character type plain ASCII,
// as C and POSIX do. A locale that is not installed is left alone: the
// toolkit reads the character set from its name.
bool EnvironmentIsAscii()
{
    if (!std::setlocale(LC_CTYPE, ""))
        return false;
    const bool ascii = std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0;
    std::setlocale(LC_CTYPE, "C");
    return ascii;
}
} // namespace

void heUseUtf8Names()
{
    if (!EnvironmentIsAscii())
        return;
    // The toolkit made its conversion of the arguments when it was loaded,
    // from the locale then; it is told UTF-8 here.
    wxConvLocal = wxCSConv(wxFONTENCODING_UTF8);
    if (std::setlocale(LC_CTYPE, "C.UTF-8"))
    {
        // The variable that decides the character type says UTF-8 from now
        // on; C.UTF-8 differs from C in nothing else.
        setenv(IsSet("LC_ALL") ? "LC_ALL" : "LC_CTYPE", "C.UTF-8", 1);
        return;
    }
    // Without that locale at least the names the toolkit converts are UTF-8.
    wxConvFileName = &wxConvUTF8;
}
