#ifndef QS_GENERATE_HEBYTES_H
#define QS_GENERATE_HEBYTES_H

// The one byte codec of generation's own files: numbers as eight bytes,
// lowest first; bytes and texts as their length and themselves; stamps as
// seven numbers. What a reader cannot trust (too few bytes, a count the bytes
// left cannot hold) makes it fail for good, so garbage never makes it reserve
// much or read past the end.

#include "generate/hestamp.h"
#include "help/hereport.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// Inline: a ledger puts millions of numbers.
inline void hePutU64(std::string& out, uint64_t value)
{
    char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xff);
    out.append(bytes, 8);
}
bool heGetU64(std::string_view bytes, size_t& at, size_t end, uint64_t& value);
inline void hePutBytes(std::string& out, const std::string& bytes)
{
    hePutU64(out, bytes.size());
    out += bytes;
}
void hePutText(std::string& out, const wxString& text);
void hePutStamp(std::string& out, const heFileStamp& stamp);
bool heGetStamp(std::string_view bytes, size_t& at, size_t end, heFileStamp& stamp);
void hePutTime(std::string& out, const timespec& when);
void hePutItems(std::string& out, const std::vector<heReportItem>& items);
void hePutNames(std::string& out, const wxArrayString& names);

// Reads what the writers above wrote, from bytes[at..end).
class heByteReader
{
public:
    heByteReader(std::string_view bytes, size_t at, size_t end) : m_bytes(bytes), m_at(at), m_end(end) {}
    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_at == m_end; }
    size_t At() const { return m_at; }
    void Fail() { m_ok = false; }
    uint64_t U64()
    {
        uint64_t value = 0;
        m_ok = m_ok && heGetU64(m_bytes, m_at, m_end, value);
        return value;
    }
    bool Flag()
    {
        const uint64_t value = U64();
        m_ok = m_ok && value <= 1;
        return value == 1;
    }
    // A count of things each at least minSize bytes long: never more than
    // the bytes left could hold.
    size_t Count(size_t minSize)
    {
        const uint64_t count = U64();
        if (!m_ok || count > (m_end - m_at) / minSize)
        {
            m_ok = false;
            return 0;
        }
        return size_t(count);
    }
    std::string Bytes()
    {
        size_t size = 0;
        const char* at = Bytes(size);
        return std::string(at, size);
    }
    // Bytes in place: no copy of every path of a large project.
    const char* Bytes(size_t& size)
    {
        size = Count(1);
        if (!m_ok)
            return "";
        const char* at = m_bytes.data() + m_at;
        m_at += size;
        return at;
    }
    wxString Text()
    {
        size_t size = 0;
        const char* at = Bytes(size);
        wxString text = wxString::FromUTF8(at, size);
        if (text.empty() && size)
            m_ok = false;
        return text;
    }
    timespec Time()
    {
        timespec when{};
        when.tv_sec = time_t(int64_t(U64()));
        when.tv_nsec = long(int64_t(U64()));
        return when;
    }
    heFileStamp Stamp()
    {
        heFileStamp stamp;
        m_ok = m_ok && heGetStamp(m_bytes, m_at, m_end, stamp);
        return stamp;
    }
    std::vector<heReportItem> Items()
    {
        std::vector<heReportItem> items(Count(32));
        for (heReportItem& item : items)
        {
            const uint64_t flags = U64();
            m_ok = m_ok && flags <= 3;
            item.level = (flags & 1) ? heReportLevel::Error : heReportLevel::Warning;
            item.named = (flags & 2) != 0;
            item.page = Text();
            const int64_t line = int64_t(U64());
            item.line = line < 0 || line > INT_MAX ? 0 : int(line);
            item.text = Text();
        }
        return items;
    }
    wxArrayString Names()
    {
        const size_t count = Count(8);
        wxArrayString names;
        names.Alloc(count);
        for (size_t i = 0; i < count && m_ok; ++i)
            names.Add(Text());
        return names;
    }

private:
    std::string_view m_bytes;
    size_t m_at;
    size_t m_end;
    bool m_ok = true;
};

#endif
