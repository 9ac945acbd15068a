#ifndef QS_PAGES_HEIMAGES_H
#define QS_PAGES_HEIMAGES_H

// The pictures built into the program (src/pages/art, drawn by
// tools/make_icons.py), found by the name of their XPM data without "_xpm":
// "book" is book_xpm.

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/string.h>

// Null when there is no picture of that name.
const char* const* heGetBuiltInImageData(const wxString& name);
// A null bitmap or icon when there is no picture of that name.
wxBitmap heGetBuiltInBitmap(const wxString& name);
wxIcon heGetBuiltInIcon(const wxString& name);

#endif
