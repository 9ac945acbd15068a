#ifndef QS_UTILS_BYTESTREAM_H
#define QS_UTILS_BYTESTREAM_H

// An output stream that collects what is written in a std::string. The
// toolkit's memory stream grows its buffer by exactly each write, which makes
// writing a file of many small records take time in the square of its size.

#include <wx/stream.h>

#include <string>

class qsByteOutputStream : public wxOutputStream
{
public:
    const std::string& GetBytes() const { return m_bytes; }

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        m_bytes.append(static_cast<const char*>(buffer), size);
        return size;
    }

private:
    std::string m_bytes;
};

#endif
