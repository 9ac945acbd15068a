#ifndef QS_TESTS_SUPPORT_CHARREFS_H
#define QS_TESTS_SUPPORT_CHARREFS_H

// Generated HTML as a reader shows it: bytes in their encoding with the
// numeric character references resolved.

#include <wx/strconv.h>
#include <wx/string.h>

#include <string>

inline wxString qsShownText(const std::string& bytes, const wxString& encoding)
{
    const wxString raw(bytes.data(), wxCSConv(encoding), bytes.size());
    wxString out;
    for (size_t i = 0; i < raw.length(); i++)
    {
        const size_t end = raw.find(wxT(';'), i);
        unsigned long code = 0;
        if (raw.compare(i, 2, wxT("&#")) == 0 && end != wxString::npos &&
            raw.Mid(i + 2, end - i - 2).ToULong(&code) && code)
        {
            out << wxUniChar(wxUint32(code));
            i = end;
            continue;
        }
        out << raw[i];
    }
    return out;
}

// The numeric character reference of a code point.
inline std::string qsReference(wxUint32 code)
{
    return "&#" + std::to_string(code) + ";";
}

#endif
