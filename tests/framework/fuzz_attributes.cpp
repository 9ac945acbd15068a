// Reads attribute lists from arbitrary bytes, in both string forms and on a
// stream that knows its length as well as on one that does not.
#include "framework/pmattributes.h"

#include <wx/init.h>
#include <wx/mstream.h>

#include <cstdint>
#include <cstring>

namespace
{
class UnsizedStream : public wxInputStream
{
public:
    UnsizedStream(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

protected:
    size_t OnSysRead(void* buffer, size_t size) override
    {
        size_t n = size < m_size - m_pos ? size : m_size - m_pos;
        if (n)
            memcpy(buffer, m_data + m_pos, n);
        m_pos += n;
        if (n == 0)
            m_lasterror = wxSTREAM_EOF;
        return n;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

void ReadAll(wxInputStream& raw, bool utf8)
{
    pmDataInputStream in(raw, wxConvUTF8);
    in.ReadString();
    for (int list = 0; list < 64; list++)
    {
        pmVariantArray values;
        if (!pmReadAttributeList(values, in, utf8))
            break;
        for (size_t i = 0; i < values.GetCount(); i++)
            values[i].MakeString();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    for (bool utf8 : {true, false})
    {
        wxMemoryInputStream mem(data, size);
        ReadAll(mem, utf8);
        UnsizedStream pipe(data, size);
        ReadAll(pipe, utf8);
    }
    return 0;
}
