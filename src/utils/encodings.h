#ifndef QS_UTILS_ENCODINGS_H
#define QS_UTILS_ENCODINGS_H

// The Windows charset and language tables that compiled-help output needs,
// and a list view of the text encodings the font mapper supports.

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/module.h>
#include <wx/string.h>

class wxEncodingEnumerator
{
public:
    // Fills the tables unless they are filled already.
    static void Init();
    static void CleanUp();

    // ---- Windows charsets ----
    static size_t GetWindowsCharsetCount();
    static wxArrayString GetWindowsCharsetNames();
    static wxArrayInt GetWindowsCharsetCodes();
    // The index must be within the table.
    static wxString GetWindowsCharsetName(size_t index);
    static int GetWindowsCharsetCode(size_t index);
    // First matching row, or -1.
    static int FindWindowsCharsetForName(const wxString& name);
    static int FindWindowsCharsetForCode(int code);
    static int GetDefaultWindowsCharsetCode();
    // Encoding to write files in for a charset code; "" when the code is in no row.
    static wxString GetEncodingForWindowsCharsetCode(int code);

    // ---- Windows languages ----
    static size_t GetWindowsLanguageCount();
    static wxArrayString GetWindowsLanguageNames();
    static wxArrayInt GetWindowsLanguageCodes();
    static wxArrayString GetWindowsLanguageISOCodes();
    // The index must be within the table.
    static wxString GetWindowsLanguageName(size_t index);
    static wxString GetWindowsLanguageISOCode(size_t index);
    static int GetWindowsLanguageCode(size_t index);
    // First matching row, or -1.
    static int FindWindowsLanguageForName(const wxString& name);
    static int FindWindowsLanguageForCode(int code);
    // LCID for a display name, an ISO code or a bare language code ("fr"); -1 when none.
    static int FindWindowsLanguageCodeForName(const wxString& name);
    static int GetDefaultWindowsLanguageCode();

    // ---- ANSI code pages of the languages ----
    // The Windows ANSI code page of a language id as a charset name to
    // convert with ("cp936" for 0x804, "cp1252" for the Western languages and
    // for ids of scripts without one); empty for 0.
    static wxString GetCodePageOfLanguage(int lcid);
    // The name an HTML file declares that code page with, as the MS tools
    // write it ("windows-1252", "shift_jis", "gb2312" ...); other names as given.
    static wxString GetDeclaredCodePageName(const wxString& codePage);

    // ---- encodings of the font mapper, in its order ----
    static size_t GetEncodingNamesCount();
    static wxArrayString GetEncodingNames();
    static wxArrayString GetEncodingDescriptions();
    static wxString GetEncodingName(size_t index);
    static wxString GetEncodingDescription(size_t index);
    // Index of the supported encoding with that name; 0 when none.
    static size_t FindEncodingForName(const wxString& name);
    static wxString GetEncodingDescriptionForName(const wxString& name);
    static wxString GetEncodingNameForDescription(const wxString& description);

private:
    wxEncodingEnumerator() = delete;

    static wxArrayString sm_WindowsCharsetNames;
    static wxArrayInt sm_WindowsCharsetCodes;
    static wxArrayString sm_WindowsCharsetEquivalentEncoding;
    static wxArrayString sm_WindowsLanguageNames;
    static wxArrayString sm_WindowsLanguageISOCodes;
    static wxArrayInt sm_WindowsLanguageCodes;
};

// Fills the tables at toolkit start-up and empties them at shutdown.
class wxEncodingEnumeratorModule : public wxModule
{
public:
    bool OnInit() override;
    void OnExit() override;

private:
    wxDECLARE_DYNAMIC_CLASS(wxEncodingEnumeratorModule);
};

#endif
