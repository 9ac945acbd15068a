#include "ui/xpmwriter.h"

#include "utils/prompt.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imagxpm.h>
#include <wx/sstream.h>

#include <cstring>

wxIMPLEMENT_DYNAMIC_CLASS(wxXPMWriter, wxObject);

wxXPMWriter::wxXPMWriter()
    : m_colourCount(0)
{
    std::memset(m_red, 0, sizeof m_red);
    std::memset(m_green, 0, sizeof m_green);
    std::memset(m_blue, 0, sizeof m_blue);
}

bool wxXPMWriter::WriteImage(wxImage& image, const wxString& path, const wxString& name)
{
    wxString arrayName = name;
    if (arrayName.empty())
    {
        arrayName = wxFileName(path).GetName();
        arrayName.Replace(wxT(" "), wxT("_"));
        arrayName.Replace(wxT("-"), wxT("_"));
    }

    wxString text;
    if (!CreateXPM(image, arrayName, text))
        return false;

    // XPM is ASCII apart from the array name; a name the file's encoding
    // cannot hold fails before anything is touched.
    const wxScopedCharBuffer bytes = text.mb_str(wxConvISO8859_1);
    if (bytes.length() == 0)
        return false;

    wxFile file;
    {
        wxLogNull quiet;    // the failure is reported by the message below
        file.Open(path, wxFile::write);
    }
    if (!file.IsOpened())
    {
        qsAsk(wxString::Format(_("Sorry, could not open file %s."), path),
              _("XPM Write Problem"), wxOK | wxICON_EXCLAMATION, nullptr);
        return false;
    }
    // A full disk or a failed flush must not pass for a saved picture.
    bool written = file.Write(bytes.data(), bytes.length()) == bytes.length();
    bool closed = file.Close();
    return written && closed;
}

bool wxXPMWriter::CreateXPM(wxImage& image, const wxString& name, wxString& text)
{
    if (!image.IsOk())
        return false;
    if (image.HasAlpha())
        image.ConvertAlphaToMask(128);

    wxString arrayName = name;
    if (arrayName.EndsWith(wxT("_xpm")))
        arrayName.RemoveLast(4);
    image.SetOption(wxIMAGE_OPTION_FILENAME, arrayName);

    // The toolkit's encoder writes pure black by name before it looks at the
    // mask, so a black mask colour would come back opaque: move the mask to
    // a colour the picture does not use (masked pixels are exactly those of
    // the mask colour).
    wxImage moved;
    wxImage* source = &image;
    if (image.HasMask() && image.GetMaskRed() == 0 && image.GetMaskGreen() == 0 &&
        image.GetMaskBlue() == 0)
    {
        unsigned char r, g, b;
        if (!image.FindFirstUnusedColour(&r, &g, &b, 1, 0, 0))
            return false;
        moved = image.Copy();
        moved.Replace(0, 0, 0, r, g, b);
        moved.SetMaskColour(r, g, b);
        moved.SetOption(wxIMAGE_OPTION_FILENAME, arrayName);
        source = &moved;
    }

    // The handler is used directly so that writing does not depend on the
    // handlers the application happens to have registered.
    wxStringOutputStream stream(&text, wxConvUTF8);
    wxXPMHandler handler;
    return handler.SaveFile(source, stream, false);
}

int wxXPMWriter::CountColours(wxImage& image)
{
    m_colourCount = 0;
    if (!image.IsOk())
        return 0;
    const unsigned char* data = image.GetData();
    const long pixels = static_cast<long>(image.GetWidth()) * image.GetHeight();
    for (long i = 0; i < pixels; ++i, data += 3)
    {
        if (FindColour(data[0], data[1], data[2]) >= 0)
            continue;
        if (m_colourCount == 256)
            return 257;
        m_red[m_colourCount] = data[0];
        m_green[m_colourCount] = data[1];
        m_blue[m_colourCount] = data[2];
        ++m_colourCount;
    }
    return m_colourCount;
}

int wxXPMWriter::FindColour(unsigned char red, unsigned char green, unsigned char blue)
{
    for (int i = 0; i < m_colourCount; ++i)
        if (m_red[i] == red && m_green[i] == green && m_blue[i] == blue)
            return i;
    return -1;
}
