#ifndef QS_UI_HTMLFILTERENCRYPTED_H
#define QS_UI_HTMLFILTERENCRYPTED_H

// A page filter for scrambled pages (".hte"), so that a help book can carry
// pages that are not plain text in the archive. The scramble is a marker
// followed by the page's UTF-8 bytes mixed with a position-dependent key;
// it keeps casual readers out, nothing more.

#include <wx/html/htmlfilt.h>

#include <string>

class wxHtmlFilterEncrypted : public wxHtmlFilter
{
public:
    bool CanRead(const wxFSFile& file) const override;
    wxString ReadFile(const wxFSFile& file) const override;

    static std::string Scramble(const wxString& page);
    // False when the bytes are not a scrambled page.
    static bool Unscramble(const std::string& bytes, wxString& page);

private:
    wxDECLARE_DYNAMIC_CLASS(wxHtmlFilterEncrypted);
};

#endif
