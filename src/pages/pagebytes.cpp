#include "pages/pagebytes.h"

#include <wx/strconv.h>

#include <cstring>

bool heDecodePageBytes(const char* data, size_t length, const wxString& encoding, wxString& text)
{
    text.clear();
    if (encoding.empty() || encoding == wxT("<System>"))
    {
        const void* nul = length ? std::memchr(data, 0, length) : nullptr;
        if (nul)
            length = size_t(static_cast<const char*>(nul) - data);
        // ISO-8859-1 gives every byte the character of the same code.
        text = wxString(data, wxConvISO8859_1, length);
        return true;
    }
    wxCSConv conv(encoding);
    if (!conv.IsOk())
        return false;
    if (length == 0)
        return true;
    text = wxString(data, conv, length);
    // The conversion gives nothing for bytes that are not text in it.
    return !text.empty();
}
