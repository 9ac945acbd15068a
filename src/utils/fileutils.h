#ifndef QS_UTILS_FILEUTILS_H
#define QS_UTILS_FILEUTILS_H

// File-system functions of the utility library: static operations only.

#include <wx/arrstr.h>
#include <wx/string.h>

class wxInputStream;
class wxOutputStream;
class wxWindow;

class FileUtilities
{
public:
    // ---- file names, paths and folders ----

    // ---- copying files and streams ----

    // ---- declared encodings and encoding guessing ----

    // ---- safe writing and text files ----

private:
    FileUtilities() = delete;
};

#endif
