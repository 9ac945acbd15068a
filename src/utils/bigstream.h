#ifndef QS_UTILS_BIGSTREAM_H
#define QS_UTILS_BIGSTREAM_H

// A buffered output stream with 10,000,000-byte buffers taken from a
// process-wide pool: one buffer per nesting depth, allocated once and reused
// by every later stream of that depth. Streams must be destroyed innermost
// first; one destroyed out of order is reported (an assertion) and its buffer
// is never handed to a second living stream.

#include <wx/stream.h>

#include <vector>

class wxBigStreamBuffer : public wxStreamBuffer
{
public:
    wxBigStreamBuffer(wxStreamBase& stream, BufMode mode) : wxStreamBuffer(stream, mode) {}
    ~wxBigStreamBuffer() override {}

    // Points the buffer at another stream, keeping its memory, and empties it.
    void SetNewStream(wxStreamBase& stream);

    bool IsInUse() const { return m_inUse; }
    void SetInUse(bool inUse) { m_inUse = inUse; }

private:
    bool m_inUse = false;
};

class wxBigBufferedOutputStream : public wxBufferedOutputStream
{
public:
    explicit wxBigBufferedOutputStream(wxOutputStream& stream);
    ~wxBigBufferedOutputStream() override;

    void Init() {}
    void Sync() override;

    // The pool entry for that depth, pointed at the stream; made when missing.
    static wxBigStreamBuffer* AllocateBuffer(wxStreamBase& stream, int depth);
    // Frees the pool, only while no stream is alive.
    static void ClearAllBuffers();

    int GetDepth() const { return m_depth; }

    static std::vector<wxBigStreamBuffer*> sm_buffers;
    // Depth of the innermost living stream; -1 when none is alive.
    static int sm_stackPtr;
    static int sm_bufferSize;

private:
    int m_depth;
};

#endif
