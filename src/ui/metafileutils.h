#ifndef QS_UI_METAFILEUTILS_H
#define QS_UI_METAFILEUTILS_H

// Windows metafiles: reading the placeable header and converting to SVG with
// an outside converter. Drawing metafiles into bitmaps is not offered on this
// platform.

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxBitmap;

class wxMetaFileUtils
{
public:
    static void Init();

    static bool CreateBitmapFromMetafile(const wxString& file, wxBitmap& bitmap, int width);
    static bool PasteToBitmap(wxBitmap& bitmap, int width);

    // Reads the placeable header (bounds and units per inch) and writes the
    // plain metafile after it to file + ".mf", which is returned. False when
    // the file cannot be read, has no placeable header or a damaged one, or
    // the copy cannot be written.
    static bool CopyPlaceableToMetafile(const wxString& file, wxRect& bounds, int& unitsPerInch,
                                        wxString& metafile);

    // Runs the converter on a metafile (placeable or not) with an argument
    // vector, into "_tmp_<name>.svg" in the temporary folder, collecting its
    // messages. True, with the SVG's path, when the converter made a
    // non-empty SVG; a damaged metafile is refused before anything runs.
    static bool ConvertWMFToSVG(const wxString& wmfFile, wxString& svgFile,
                                const wxString& command, wxString& messages);

    // Whether the bytes start with a sound metafile header (after a sound
    // placeable header when there is one), every size in it fitting in the
    // bytes given.
    static bool IsValidMetafile(const unsigned char* data, size_t length);

private:
    wxMetaFileUtils() = delete;
};

#endif
