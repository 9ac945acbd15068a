#ifndef QS_UI_UIUTILS_TEXT_H
#define QS_UI_UIUTILS_TEXT_H

// Text helpers of UIUtilities: character set names and word-wrapped drawing.
// Reach them as UIUtilities:: (the character sets also as CorvanticUI::).

#include <wx/arrstr.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxDC;

class UICharacterSetUtilities
{
public:
    // Appends the 37 character set names offered for HTML pages.
    static bool GetCharacterSetNames(wxArrayString& names);

protected:
    UICharacterSetUtilities() = delete;
};

class UITextUtilities : public UICharacterSetUtilities
{
public:
    // Flags of FormatText.
    enum
    {
        FORMAT_RIGHT = 0x02,
        FORMAT_CENTRE = 0x04,
        FORMAT_BOTTOM = 0x10,
        FORMAT_CENTRE_VERTICAL = 0x20
    };

    // Word-wraps text into the rectangle and draws it (clipped to it) unless
    // only measuring. "\n" and "%n" end a line; a word wider than the
    // rectangle is broken between characters. The height used is stored
    // through the pointer when given.
    static bool FormatText(wxDC& dc, const wxString& text, const wxRect& rect, int flags = 0,
                           bool measureOnly = false, int* height = nullptr);

    // Font files are not looked up by name on this platform.
    static wxString GetFontName(const wxString& name);

protected:
    UITextUtilities() = delete;
};

#endif
