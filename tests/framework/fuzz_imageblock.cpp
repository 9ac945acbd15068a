// Reads image blocks from arbitrary bytes, one after another as a file of
// several blocks would hold them, on a stream that knows its length and on one
// that does not. Anything read back must write out to the same bytes.
#include "framework/pmimageblock.h"

#include <wx/datstrm.h>
#include <wx/init.h>
#include <wx/mstream.h>

#include <cstdint>
#include <cstdlib>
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
        const size_t n = size < m_size - m_pos ? size : m_size - m_pos;
        if (n)
            std::memcpy(buffer, m_data + m_pos, n);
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

void ReadBlocks(wxInputStream& in)
{
    wxDataInputStream data(in);
    for (int i = 0; i < 16; ++i)
    {
        pmImageBlock block;
        if (!block.Read(in, data))
            return;
        pmImageBlock copy(block);
        wxMemoryOutputStream out;
        wxDataOutputStream dataOut(out);
        if (!copy.Write(out, dataOut) ||
            out.GetLength() != static_cast<wxFileOffset>(8 + block.GetDataSize()))
            std::abort();
        if (block.GetDataSize() > 0 &&
            std::memcmp(block.GetData(), copy.GetData(), block.GetDataSize()) != 0)
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer init;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxMemoryInputStream sized(data, size);
    ReadBlocks(sized);
    UnsizedStream unsized(data, size);
    ReadBlocks(unsized);

    // The same bytes as a base64 payload must encode to the expected length.
    std::unique_ptr<wchar_t[]> text = pmEncodeImageBase64(const_cast<unsigned char*>(data), size);
    if (std::wcslen(text.get()) != (size + 2) / 3 * 4)
        std::abort();
    return 0;
}
