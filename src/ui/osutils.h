#ifndef QS_UI_OSUTILS_H
#define QS_UI_OSUTILS_H

// Operating-system queries, and the font file lookup that this platform
// does not offer.

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

class OSUtilities
{
public:
    // The system's major and minor version, asked once; returns the OS id.
    static int GetOsVersion(int* major = nullptr, int* minor = nullptr);
    static wxString GetArchitecture();

private:
    OSUtilities() = delete;

    static int sm_majorVersion;
    static int sm_minorVersion;
    static int sm_osId;
};

class wxFontFileEnumerator
{
public:
    static bool IsEnabled();
    static bool GetFontFiles(const wxString& faceName, wxArrayString& files, wxArrayInt& styles);

private:
    wxFontFileEnumerator() = delete;
};

#endif
