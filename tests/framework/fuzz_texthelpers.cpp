// Decodes arbitrary bytes in one of several encodings, writes the text as HTML
// and runs the tag search helpers over it; the searches must always end.
#include "framework/pmencoding.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/txtstrm.h>

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static const wxChar* const encodings[] = {wxT(""), wxT("utf-16"), wxT("utf-32"),
                                              wxT("utf-16le"), wxT("windows-1251"),
                                              wxT("x-unknown")};
    // The first byte chooses the settings, so an empty input has nothing to run.
    if (size == 0)
        return 0;
    wxLogNull quiet;
    // The remainder picks the encoding and the top bit sets the last argument of the conversion. A
    // first byte of 0x83 is 131, and 131 % 6 = 5 selects "x-unknown" with the bit set.
    const wxString encoding = encodings[data[0] % (sizeof encodings / sizeof encodings[0])];
    std::vector<char> bytes(data + 1, data + size);
    // The terminator also keeps the buffer non-empty for a one-byte input; the length passed on,
    // size - 1, leaves it out.
    bytes.push_back('\0');
    wxString text;
    pmDoEncodingConversion(bytes.data(), static_cast<int>(size - 1), encoding, text,
                           wxT("fuzz"), data[0] & 0x80);

    wxMemoryOutputStream sink;
    {
        wxTextOutputStream out(sink, wxEOL_UNIX, wxConvUTF8);
        pmOutputTextAsHTML(out, text);
    }

    wxString html = text;
    // Progress is judged by the length of html, so a round that leaves it unchanged ends the loop,
    // and 64 rounds are the limit.
    for (int i = 0; i < 64 && !html.empty(); ++i)
    {
        size_t before = html.length();
        wxString tag = pmFindTag(html, wxT("a"));
        wxString value;
        pmFindTagAttributeValue(tag, wxT("href"), value);
        if (html.length() == before)
            break;
    }
    // The loop may have used up html, so the next search starts again from the full text.
    html = text;
    pmFindMatchingTag(html, wxT("meta"), wxT("name"), wxT("keywords"));
    wxString lines = text;
    pmRemoveNewlines(lines);
    pmStringFindInsens(text, wxT("<title"));
    return 0;
}
