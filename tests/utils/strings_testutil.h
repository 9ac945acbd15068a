#ifndef QS_TESTS_UTILS_STRINGS_TESTUTIL_H
#define QS_TESTS_UTILS_STRINGS_TESTUTIL_H

// String-array helpers shared by the utility library's tests.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <string>
#include <vector>

// The elements joined with "|", for comparing a whole array at once.
inline std::string qsJoin(const wxArrayString& array)
{
    std::string joined;
    for (size_t i = 0; i < array.size(); ++i)
        joined += (i ? "|" : "") + std::string(array[i].utf8_str());
    return joined;
}

// An array of UTF-8 texts.
inline wxArrayString qsArray(const std::vector<const char*>& items)
{
    wxArrayString array;
    for (const char* item : items)
        array.Add(wxString::FromUTF8(item));
    return array;
}

#endif
