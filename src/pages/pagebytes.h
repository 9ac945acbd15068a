#ifndef QS_PAGES_PAGEBYTES_H
#define QS_PAGES_PAGEBYTES_H

// How the page editor reads a page file's bytes, apart from any window.

#include <wx/string.h>

#include <cstddef>

// Decodes file bytes as the page editor and the page template read them:
// "" or "<System>" maps each byte to the character of the same code up to
// the first zero byte, any other name is a character set. False for an
// unknown name or bytes that are not text in it.
bool heDecodePageBytes(const char* data, size_t length, const wxString& encoding, wxString& text);

#endif
