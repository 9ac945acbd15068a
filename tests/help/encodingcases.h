#ifndef QS_TESTS_HELP_ENCODINGCASES_H
#define QS_TESTS_HELP_ENCODINGCASES_H

// Project encodings and texts typed into pages, with the first character of
// each text each encoding cannot hold.

#include <wx/defs.h>
#include <wx/string.h>

const wxChar* const kPageEncodings[] = {wxT("iso-8859-1"), wxT("windows-1252"), wxT("koi8-r"),
                                        wxT("utf-8")};

// unheld[i] belongs to kPageEncodings[i]; 0 where it holds the whole text.
const struct
{
    const wchar_t* text;
    wxUint32 unheld[4];
} kTypedTexts[] = {
    {L"Gr\u00fc\u00dfe aus \u00c6r\u00f8", {0, 0, 0xFC, 0}},
    {L"\u201EZitat\u201C \u2013 5 \u20AC", {0x201E, 0, 0x201E, 0}},
    {L"\u041F\u0440\u0438\u0432\u0435\u0442", {0x41F, 0x41F, 0, 0}},
    {L"\u4E2D\u6587\u5E2E\u52A9", {0x4E2D, 0x4E2D, 0x4E2D, 0}},
    {L"Smile \U0001F600", {0x1F600, 0x1F600, 0x1F600, 0}},
};

#endif
