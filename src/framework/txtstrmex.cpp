/*
 * Turns text, characters and numbers into encoded bytes on an output stream. Every writer and
 * operator ends in WriteString, which translates line feeds by the current mode, converts the
 * whole text in memory and only then writes, so text that fails to convert adds no bytes. Nothing
 * is held back between calls. The stream is kept by reference and must outlive the writer.
 */
#include "framework/txtstrmex.h"

#include <wx/log.h>

#include <vector>

namespace
{
wxEOL StoredMode(wxEOL mode)
{
    return mode == wxEOL_NATIVE ? wxEOL_UNIX : mode;
}
} // namespace

// The conversion is cloned, so the caller's object may be a temporary; the destructor frees the
// clone.
wxTextOutputStreamEx::wxTextOutputStreamEx(wxOutputStream& stream, wxEOL mode,
                                           const wxMBConv& conv)
    : m_output(stream), m_mode(StoredMode(mode)), m_conv(conv.Clone())
{
}

wxTextOutputStreamEx::~wxTextOutputStreamEx()
{
    delete m_conv;
}

wxEOL wxTextOutputStreamEx::SetMode(wxEOL mode)
{
    m_mode = StoredMode(mode);
    return m_mode;
}

void wxTextOutputStreamEx::WriteString(const wxString& text)
{
    if (text.empty())
        return;

    // Line ends are translated before the conversion, so a multi-byte encoding also encodes the
    // added carriage returns properly. In DOS mode "a\nb" grows from three characters to four. A
    // carriage return already in the text passes through as it is, so callers end lines with a
    // bare line feed.
    wxString out;
    out.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        if (*it != wxT('\n'))
            out += *it;
        else if (m_mode == wxEOL_MAC)
            out += wxT('\r');
        else if (m_mode == wxEOL_DOS)
            out += wxT("\r\n");
        else
            out += wxT('\n');
    }

    // The explicit source length keeps the terminating zero out of the output.
    const wchar_t* wide = out.wc_str();
    const size_t wideLen = out.length();
    // The first call has no buffer and only measures; the second fills the buffer, and the length
    // it returns is what gets written.
    size_t needed = m_conv->FromWChar(nullptr, 0, wide, wideLen);
    if (needed != wxCONV_FAILED)
    {
        std::vector<char> bytes(needed + 1);
        needed = m_conv->FromWChar(bytes.data(), bytes.size(), wide, wideLen);
        if (needed != wxCONV_FAILED)
        {
            m_output.Write(bytes.data(), needed);
            return;
        }
    }
    // Reached when either conversion call fails.
    wxLogError(wxT("Could not convert %s to the requested conversion. Please check your encoding settings."),
               out.Left(30));
}

void wxTextOutputStreamEx::WriteDouble(double d)
{
    WriteString(wxString::Format(wxT("%f"), d));
}

wxTextOutputStreamEx& wxTextOutputStreamEx::PutChar(wchar_t c)
{
    WriteString(wxString(c));
    return *this;
}

void wxTextOutputStreamEx::Write32(unsigned int i)
{
    WriteString(wxString::Format(wxT("%u"), i));
}

void wxTextOutputStreamEx::Write16(unsigned short i)
{
    WriteString(wxString::Format(wxT("%u"), static_cast<unsigned int>(i & 0xFFFFu)));
}

// Writes decimal digits, not a raw byte: 65 comes out as "65".
void wxTextOutputStreamEx::Write8(unsigned char i)
{
    WriteString(wxString::Format(wxT("%u"), static_cast<unsigned int>(i & 0xFFu)));
}

wxTextOutputStreamEx& wxTextOutputStreamEx::operator<<(const wchar_t* text)
{
    WriteString(wxString(text));
    return *this;
}

wxTextOutputStreamEx& wxTextOutputStreamEx::operator<<(const wxString& text)
{
    WriteString(text);
    return *this;
}

wxTextOutputStreamEx& wxTextOutputStreamEx::operator<<(char c)
{
    // Going through unsigned char stops a negative char from being sign-extended: byte 0xE9
    // becomes character U+00E9.
    WriteString(wxString(static_cast<wchar_t>(static_cast<unsigned char>(c))));
    return *this;
}

wxTextOutputStreamEx& wxTextOutputStreamEx::operator<<(wchar_t c)
{
    return PutChar(c);
}

wxTextOutputStreamEx& wxTextOutputStreamEx::operator<<(short i)
{
    WriteString(wxString::Format(wxT("%d"), static_cast<int>(i)));
    return *this;
}

wxTextOutputStreamEx& wxTextOutputStreamEx::operator<<(int i)
{
    WriteString(wxString::Format(wxT("%ld"), static_cast<long>(i)));
    return *this;
}

wxTextOutputStreamEx& wxTextOutputStreamEx::operator<<(unsigned short i)
{
    WriteString(wxString::Format(wxT("%u"), static_cast<unsigned int>(i)));
    return *this;
}

wxTextOutputStreamEx& wxTextOutputStreamEx::operator<<(unsigned int i)
{
    WriteString(wxString::Format(wxT("%lu"), static_cast<unsigned long>(i)));
    return *this;
}

wxTextOutputStreamEx& wxTextOutputStreamEx::operator<<(double d)
{
    WriteDouble(d);
    return *this;
}

wxTextOutputStreamEx& wxTextOutputStreamEx::operator<<(float f)
{
    WriteDouble(static_cast<double>(f));
    return *this;
}

// Called as endl(stream). Unlike std::endl it doesn't flush.
wxTextOutputStreamEx& endl(wxTextOutputStreamEx& stream)
{
    return stream.PutChar(wxT('\n'));
}
