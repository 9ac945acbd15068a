#ifndef QS_TESTS_UTILS_FILEUTILS_TESTUTIL_H
#define QS_TESTS_UTILS_FILEUTILS_TESTUTIL_H

// Small helpers shared by the FileUtilities tests.

#include "support/logcapture.h"

#include <wx/dir.h>
#include <wx/log.h>
#include <wx/string.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

// Names in a folder, hidden ones included, sorted.
inline std::vector<std::string> qsListFolder(const wxString& folder)
{
    std::vector<std::string> names;
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
         more; more = dir.GetNext(&name))
        names.push_back(std::string(name.utf8_str()));
    std::sort(names.begin(), names.end());
    return names;
}

// Permission bits of a path, or -1.
inline int qsModeOf(const wxString& path)
{
    struct stat st;
    if (stat(path.fn_str(), &st) != 0)
        return -1;
    return static_cast<int>(st.st_mode & 07777);
}

inline int qsCurrentUmask()
{
    mode_t mask = umask(0);
    umask(mask);
    return static_cast<int>(mask);
}

#endif
