#ifndef QS_FRAMEWORK_TXTSTRMEX_H
#define QS_FRAMEWORK_TXTSTRMEX_H

// A text writer over a byte stream with its own character conversion and
// line-end mode. Unlike the toolkit's text stream it refuses to write text the
// conversion cannot represent and says so in the log, instead of writing
// damaged bytes.

#include <wx/stream.h>
#include <wx/string.h>
#include <wx/strconv.h>
#include <wx/txtstrm.h>

class wxTextOutputStreamEx
{
public:
    wxTextOutputStreamEx(wxOutputStream& stream, wxEOL mode, const wxMBConv& conv);
    virtual ~wxTextOutputStreamEx();

    // Native mode is stored as Unix; returns the stored mode.
    wxEOL SetMode(wxEOL mode);

    virtual void WriteDouble(double d);
    virtual void WriteString(const wxString& text);

    wxTextOutputStreamEx& PutChar(wchar_t c);
    void Write32(unsigned int i);
    void Write16(unsigned short i);
    void Write8(unsigned char i);

    wxTextOutputStreamEx& operator<<(const wchar_t* text);
    wxTextOutputStreamEx& operator<<(const wxString& text);
    wxTextOutputStreamEx& operator<<(char c);
    wxTextOutputStreamEx& operator<<(wchar_t c);
    wxTextOutputStreamEx& operator<<(short i);
    wxTextOutputStreamEx& operator<<(int i);
    wxTextOutputStreamEx& operator<<(unsigned short i);
    wxTextOutputStreamEx& operator<<(unsigned int i);
    wxTextOutputStreamEx& operator<<(double d);
    wxTextOutputStreamEx& operator<<(float f);

private:
    wxTextOutputStreamEx(const wxTextOutputStreamEx&) = delete;
    wxTextOutputStreamEx& operator=(const wxTextOutputStreamEx&) = delete;

    wxOutputStream& m_output;
    wxEOL m_mode;
    wxMBConv* m_conv;
};

// Writes a line feed (translated by the stream's mode).
wxTextOutputStreamEx& endl(wxTextOutputStreamEx& stream);

#endif
