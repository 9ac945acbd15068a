#include "utils/bigstream.h"

#include <wx/debug.h>

std::vector<wxBigStreamBuffer*> wxBigBufferedOutputStream::sm_buffers;
int wxBigBufferedOutputStream::sm_stackPtr = -1;
int wxBigBufferedOutputStream::sm_bufferSize = 10000000;

void wxBigStreamBuffer::SetNewStream(wxStreamBase& stream)
{
    m_stream = &stream;
    ResetBuffer();
}

wxBigBufferedOutputStream::wxBigBufferedOutputStream(wxOutputStream& stream)
    : wxBufferedOutputStream(stream, static_cast<wxStreamBuffer*>(nullptr)),
      m_depth(sm_stackPtr + 1)
{
    SetOutputStreamBuffer(AllocateBuffer(*this, m_depth));
    ++sm_stackPtr;
}

wxBigBufferedOutputStream::~wxBigBufferedOutputStream()
{
    Sync();
    // An outer stream going first would let the next new stream take the
    // buffer of an inner one that is still writing.
    wxASSERT_MSG(m_depth == sm_stackPtr,
                 wxT("big buffered output streams must be destroyed innermost first"));
    if (m_depth >= 0 && static_cast<size_t>(m_depth) < sm_buffers.size())
        sm_buffers[m_depth]->SetInUse(false);
    // The pooled buffer stays in the pool; the base class deletes this empty one.
    m_o_streambuf = new wxStreamBuffer(*this, wxStreamBuffer::write);
    // The depth counter only drops below buffers that are free, so a
    // buffer still in use is never handed out again.
    while (sm_stackPtr >= 0 && !sm_buffers[sm_stackPtr]->IsInUse())
        --sm_stackPtr;
}

void wxBigBufferedOutputStream::Sync()
{
    if (m_o_streambuf)
        wxBufferedOutputStream::Sync();
}

wxBigStreamBuffer* wxBigBufferedOutputStream::AllocateBuffer(wxStreamBase& stream, int depth)
{
    while (sm_buffers.size() <= static_cast<size_t>(depth))
    {
        wxBigStreamBuffer* buffer = new wxBigStreamBuffer(stream, wxStreamBuffer::write);
        buffer->SetBufferIO(static_cast<size_t>(sm_bufferSize));
        sm_buffers.push_back(buffer);
    }
    wxBigStreamBuffer* buffer = sm_buffers[depth];
    buffer->SetNewStream(stream);
    buffer->SetInUse(true);
    return buffer;
}

void wxBigBufferedOutputStream::ClearAllBuffers()
{
    if (sm_stackPtr != -1)
        return;
    for (wxBigStreamBuffer* buffer : sm_buffers)
        delete buffer;
    sm_buffers.clear();
}
