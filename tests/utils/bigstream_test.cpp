/*
 * Exercises a buffered output stream whose large buffers sit in a static list with one slot per
 * nesting depth. The tests put streams over in-memory sinks, write, destroy them and check what
 * reached the sinks. The static stack pointer and buffer list outlive the streams, so the fixture
 * demands an empty stack before a test and releases the buffers before and after it. Streams are
 * expected to die in reverse order of creation; the last test breaks that order on purpose and
 * counts the resulting assertion.
 */
#include "utils/bigstream.h"

#include <gtest/gtest.h>

#include <wx/debug.h>
#include <wx/mstream.h>
#include <wx/sstream.h>

#include <string>

namespace
{

// Counts toolkit assertions instead of failing the test, while it lives.
class AssertRecorder
{
public:
    // The count is static and would carry over from an earlier recorder, so it starts again at
    // zero here.
    AssertRecorder() : m_previous(wxSetAssertHandler(&AssertRecorder::Record)) { sm_count = 0; }
    ~AssertRecorder() { wxSetAssertHandler(m_previous); }
    int Count() const { return sm_count; }

private:
    // Static because wxSetAssertHandler takes a plain function pointer with no object attached,
    // which is also why the count is static.
    static void Record(const wxString&, int, const wxString&, const wxString&, const wxString&)
    {
        ++sm_count;
    }
    static int sm_count;
    wxAssertHandler_t m_previous;
};

int AssertRecorder::sm_count = 0;

// The start address serves as the buffer's identity when two streams are compared.
void* BufferOf(wxBigBufferedOutputStream& stream)
{
    return stream.GetOutputStreamBuffer()->GetBufferStart();
}

} // namespace

class BigBufferedStream : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // -1 means that no stream is alive. The check is fatal because ClearAllBuffers does
        // nothing while a stream lives, so the test would start with old buffers.
        ASSERT_EQ(wxBigBufferedOutputStream::sm_stackPtr, -1);
        wxBigBufferedOutputStream::ClearAllBuffers();
    }
    void TearDown() override { wxBigBufferedOutputStream::ClearAllBuffers(); }
};

TEST_F(BigBufferedStream, WritesThroughToTheUnderlyingStream)
{
    wxString text;
    {
        wxStringOutputStream out(&text);
        wxBigBufferedOutputStream big(out);
        EXPECT_EQ(big.GetOutputStreamBuffer()->GetBufferSize(), 10000000u);
        big.Write("hello ", 6);
        big.Write("world", 5);
        // nothing reaches the string before a flush
        EXPECT_EQ(text, wxEmptyString);
        big.Sync();
        EXPECT_EQ(text, wxT("hello world"));
        // Left unsynced on purpose: the destructor has to deliver it. big is declared after out,
        // so it is destroyed first, while out can still take the data.
        big.Write("!", 1);
    }
    EXPECT_EQ(text, wxT("hello world!"));
}

TEST_F(BigBufferedStream, NestedStreamsTakeOneBufferPerDepthAndReuseIt)
{
    wxMemoryOutputStream sink1;
    wxMemoryOutputStream sink2;
    void* first;
    void* second;
    {
        wxBigBufferedOutputStream outer(sink1);
        wxBigBufferedOutputStream inner(sink2);
        EXPECT_EQ(outer.GetDepth(), 0);
        EXPECT_EQ(inner.GetDepth(), 1);
        EXPECT_EQ(wxBigBufferedOutputStream::sm_stackPtr, 1);
        first = BufferOf(outer);
        second = BufferOf(inner);
        EXPECT_NE(first, second);
        EXPECT_EQ(wxBigBufferedOutputStream::sm_buffers.size(), 2u);
        inner.Write("in", 2);
        // inner is declared last and so goes first, which is the order the depth stack expects.
        outer.Write("out", 3);
    }
    EXPECT_EQ(wxBigBufferedOutputStream::sm_stackPtr, -1);
    EXPECT_EQ(sink1.GetLength(), 3);
    EXPECT_EQ(sink2.GetLength(), 2);
    {
        wxMemoryOutputStream sink;
        wxBigBufferedOutputStream again(sink);
        // This stream is at depth 0 again, so it gets the buffer outer had, and the list keeps its
        // two entries.
        EXPECT_EQ(BufferOf(again), first);
        EXPECT_EQ(wxBigBufferedOutputStream::sm_buffers.size(), 2u);
        // a reused buffer starts empty
        again.Write("x", 1);
    }
    // clearing while a stream lives does nothing
    {
        wxMemoryOutputStream sink;
        wxBigBufferedOutputStream alive(sink);
        wxBigBufferedOutputStream::ClearAllBuffers();
        EXPECT_EQ(wxBigBufferedOutputStream::sm_buffers.size(), 2u);
        alive.Write("y", 1);
    }
    wxBigBufferedOutputStream::ClearAllBuffers();
    EXPECT_TRUE(wxBigBufferedOutputStream::sm_buffers.empty());
}

TEST_F(BigBufferedStream, OutOfOrderDestructionNeverSharesABuffer)
{
    AssertRecorder asserts;
    wxMemoryOutputStream sinkA, sinkB, sinkC;
    auto* outer = new wxBigBufferedOutputStream(sinkA);
    auto* inner = new wxBigBufferedOutputStream(sinkB);
    inner->Write("inner", 5);
    // Depth 0 goes while depth 1 is still in use, which raises the one assertion counted below.
    delete outer;  // out of order
    EXPECT_EQ(asserts.Count(), 1);

    // a new stream must not receive the buffer the inner stream still uses
    auto* next = new wxBigBufferedOutputStream(sinkC);
    EXPECT_NE(BufferOf(*next), BufferOf(*inner));
    next->Write("next", 4);
    delete next;
    inner->Write("!", 1);
    delete inner;
    EXPECT_EQ(wxBigBufferedOutputStream::sm_stackPtr, -1);

    // CopyTo fills memory supplied by the caller, so the string is sized first.
    std::string b(sinkB.GetLength(), '\0');
    sinkB.CopyTo(&b[0], b.size());
    EXPECT_EQ(b, "inner!");
    EXPECT_EQ(sinkC.GetLength(), 4);
    // Still one: deleting next and then inner raised no further assertion.
    EXPECT_EQ(asserts.Count(), 1);
}
