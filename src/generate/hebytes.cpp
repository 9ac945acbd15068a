// The byte codec of generation's own files.

#include "generate/hebytes.h"

// Reads a number hePutU64 wrote. Only success moves at past the eight bytes; on failure at and
// value keep what they held.
bool heGetU64(std::string_view bytes, size_t& at, size_t end, uint64_t& value)
{
    // at > end is tested first, since end - at is unsigned and would wrap to a huge count.
    if (at > end || end - at < 8 || end > bytes.size())
        return false;
    value = 0;
    // Lowest byte first: 2C 01 and six zeros give 0x2C + (0x01 << 8) = 300.
    for (int i = 0; i < 8; ++i)
        value |= uint64_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    at += 8;
    return true;
}

void hePutText(std::string& out, const wxString& text)
{
    // The length written counts UTF-8 bytes, not characters.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    hePutU64(out, utf8.length());
    out.append(utf8.data(), utf8.length());
}

void hePutStamp(std::string& out, const heFileStamp& stamp)
{
    // heGetStamp reads the fields back by position, so both orders must change together.
    for (const uint64_t value :
         {uint64_t(stamp.device), uint64_t(stamp.inode), uint64_t(int64_t(stamp.size)),
          uint64_t(int64_t(stamp.modified.tv_sec)), uint64_t(int64_t(stamp.modified.tv_nsec)),
          uint64_t(int64_t(stamp.changed.tv_sec)), uint64_t(int64_t(stamp.changed.tv_nsec))})
        hePutU64(out, value);
}

bool heGetStamp(std::string_view bytes, size_t& at, size_t end, heFileStamp& stamp)
{
    uint64_t values[7];
    // A failure midway leaves stamp untouched, but at stays past the numbers already read.
    for (uint64_t& value : values)
        if (!heGetU64(bytes, at, end, value))
            return false;
    stamp.device = dev_t(values[0]);
    stamp.inode = ino_t(values[1]);
    stamp.size = off_t(int64_t(values[2]));
    stamp.modified.tv_sec = time_t(int64_t(values[3]));
    stamp.modified.tv_nsec = long(int64_t(values[4]));
    stamp.changed.tv_sec = time_t(int64_t(values[5]));
    stamp.changed.tv_nsec = long(int64_t(values[6]));
    return true;
}

void hePutTime(std::string& out, const timespec& when)
{
    hePutU64(out, uint64_t(int64_t(when.tv_sec)));
    hePutU64(out, uint64_t(int64_t(when.tv_nsec)));
}

void hePutItems(std::string& out, const std::vector<heReportItem>& items)
{
    hePutU64(out, items.size());
    // An item takes at least 32 bytes (flags, two lengths, line), the minimum heByteReader::Items
    // counts with.
    for (const heReportItem& item : items)
    {
        // A named error gives 3, the highest value the reader accepts.
        hePutU64(out, (item.level == heReportLevel::Error ? 1 : 0) | (item.named ? 2 : 0));
        hePutText(out, item.page);
        hePutU64(out, uint64_t(int64_t(item.line)));
        hePutText(out, item.text);
    }
}

void hePutNames(std::string& out, const wxArrayString& names)
{
    hePutU64(out, names.size());
    for (const wxString& name : names)
        hePutText(out, name);
}
