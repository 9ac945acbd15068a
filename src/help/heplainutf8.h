#ifndef QS_HELP_HEPLAINUTF8_H
#define QS_HELP_HEPLAINUTF8_H

// Text in UTF-8 without the toolkit's converter, which takes the megabytes
// of a large book's contents a character at a time.

#include <wx/buffer.h>
#include <wx/string.h>

// text in UTF-8 in bytes; false, and nothing written, when a character is
// none UTF-8 writes as it stands (a zero, a surrogate).
bool hePlainUtf8(const wxString& text, wxCharBuffer& bytes);

#endif
