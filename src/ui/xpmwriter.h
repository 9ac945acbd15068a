#ifndef QS_UI_XPMWRITER_H
#define QS_UI_XPMWRITER_H

// Writes a wxImage as XPM C source. The encoding is the toolkit's XPM
// handler; this class prepares the image and the array name and writes the
// file. Made on the stack for one call.

#include <wx/object.h>
#include <wx/string.h>

class wxImage;

class wxXPMWriter : public wxObject
{
public:
    wxXPMWriter();

    // The image is changed: an alpha channel becomes a mask and the
    // "FileName" option is set. An empty name is made from the file name.
    bool WriteImage(wxImage& image, const wxString& path, const wxString& name);
    // The XPM text in memory; the array is named after the name ("_xpm" is
    // added by the toolkit, so a trailing "_xpm" is taken off first).
    bool CreateXPM(wxImage& image, const wxString& name, wxString& text);

    // Distinct colours up to 256; 257 as soon as there are more.
    int CountColours(wxImage& image);
    // Index of the colour in the palette built by CountColours, or -1.
    int FindColour(unsigned char red, unsigned char green, unsigned char blue);

private:
    int m_colourCount;
    unsigned char m_red[256];
    unsigned char m_green[256];
    unsigned char m_blue[256];

    wxDECLARE_DYNAMIC_CLASS(wxXPMWriter);
};

#endif
