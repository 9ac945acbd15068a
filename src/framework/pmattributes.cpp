#include "framework/pmattributes.h"

#include <wx/arrimpl.cpp>
#include <wx/confbase.h>
#include <wx/intl.h>
#include <wx/math.h>
#include <wx/mstream.h>
#include <wx/stream.h>

#include <algorithm>
#include <cstring>
#include <memory>

WX_DEFINE_OBJARRAY(pmVariantArray);

namespace
{
const wxInt32 kTypeLong = 1;
const wxInt32 kTypeDouble = 2;
const wxInt32 kTypeString = 3;
const wxInt32 kTypeBool = 4;

// Upper bound for one read: the buffer grows with the data actually read,
// never with the count.
const size_t kChunk = 64 * 1024;

// Strings up to this many bytes are read without a heap buffer.
const size_t kShortString = 256;

const wxChar kEnd[] = wxT("END");
} // namespace

wxString pmValueTooLongMessage()
{
    return wxString::Format(_("It holds a value longer than %d MB."), int(pmMaxValueBytes >> 20));
}

bool pmIndexHolds(wxUniChar c)
{
    const wxUint32 v = c.GetValue();
    if (v < 0x20)
        return v == 0x09 || v == 0x0A || v == 0x0D;
    if (v >= 0xD800 && v <= 0xDFFF)
        return false;
    return v != 0xFFFE && v != 0xFFFF && v <= 0x10FFFF;
}

wxString pmIndexText(const wxString& text)
{
    if (std::all_of(text.begin(), text.end(), pmIndexHolds))
        return text;
    wxString kept;
    kept.reserve(text.length());
    for (wxUniChar c : text)
        if (pmIndexHolds(c))
            kept += c;
    return kept;
}

bool pmAppendUTF8(wxString& text, const char* bytes, size_t length)
{
    const size_t before = text.length();
    // Room for the most characters the bytes can make (pages of it the text
    // does not reach are never touched), growing by doubling when a long
    // text is made of many pieces.
    if (text.capacity() < before + length)
        text.reserve(std::max(before + length, 2 * text.capacity()));
    // Most values are ASCII: each byte is its character, with no conversion.
    size_t ascii = 0;
    while (ascii < length && static_cast<unsigned char>(bytes[ascii]) < 0x80)
        ascii++;
    if (ascii == length)
    {
        wchar_t wide[256];
        for (size_t done = 0; done < length;)
        {
            const size_t step = std::min(length - done, sizeof wide / sizeof wide[0]);
            for (size_t i = 0; i < step; i++)
                wide[i] = wchar_t(static_cast<unsigned char>(bytes[done + i]));
            text.append(wide, step);
            done += step;
        }
        return true;
    }
    wchar_t wide[4096];
    size_t done = 0;
    while (done < length)
    {
        size_t step = std::min(length - done, sizeof wide / sizeof wide[0]);
        if (done + step < length)
        {
            // Cut before a character whose bytes go on past the piece.
            size_t cut = step;
            while (cut > 0 && step - cut < 4 && (static_cast<unsigned char>(bytes[done + cut]) & 0xC0) == 0x80)
                cut--;
            if (cut > 0)
                step = cut;
        }
        const size_t made = wxConvUTF8.ToWChar(wide, sizeof wide / sizeof wide[0], bytes + done, step);
        if (made == wxCONV_FAILED)
        {
            text.erase(before);
            return false;
        }
        text.append(wide, made);
        done += step;
    }
    return true;
}

void pmGetVariantString(const wxVariant& value, wxString& text)
{
    text.clear();
    if (!value.IsNull() && value.GetType() == wxT("string"))
        value.GetData()->Write(text);
}

pmDataInputStream::pmDataInputStream(wxInputStream& stream, const wxMBConv& conv)
    : wxDataInputStream(stream, conv)
{
}

bool pmDataInputStream::ReadBytes(size_t count, wxMemoryBuffer& buffer)
{
    // Read in pieces and check what arrived, rather than asking the stream for
    // its length and position on every field: a lying count still ends at the
    // end of the data, with memory for no more than was read.
    buffer.SetDataLen(0);
    size_t done = 0;
    while (done < count)
    {
        size_t step = std::min(kChunk, count - done);
        // The room doubles as the data comes, so a long value is not moved
        // to a larger place for every piece.
        if (buffer.GetBufSize() < done + step)
            buffer.SetBufSize(std::max(done + step, 2 * buffer.GetBufSize()));
        void* data = buffer.GetAppendBuf(step);
        if (!data)
            return false;
        m_input->Read(data, step);
        size_t got = m_input->LastRead();
        buffer.UngetAppendBuf(got);
        if (got != step)
            return false;
        done += got;
    }
    return true;
}

size_t pmDataInputStream::RoomLeft() const
{
    const wxFileOffset length = m_input->GetLength();
    const wxFileOffset at = m_input->TellI();
    if (length == wxInvalidOffset || at == wxInvalidOffset)
        return size_t(-1);
    return length > at ? size_t(length - at) : 0;
}

bool pmDataInputStream::ReadExact(void* data, size_t count)
{
    m_input->Read(data, count);
    return m_input->LastRead() == count;
}

bool pmDataInputStream::ReadInt32(wxInt32& value)
{
    unsigned char b[4];
    if (!ReadExact(b, sizeof b))
        return false;
    wxUint32 u = wxUint32(b[0]) | (wxUint32(b[1]) << 8) | (wxUint32(b[2]) << 16) |
                 (wxUint32(b[3]) << 24);
    value = static_cast<wxInt32>(u);
    return true;
}

bool pmDataInputStream::ReadExtendedDouble(double& value)
{
    wxInt8 bytes[10];
    if (!ReadExact(bytes, sizeof bytes))
        return false;
    value = wxConvertFromIeeeExtended(bytes);
    return true;
}

bool pmDataInputStream::ReadStringEx(wxString& value, bool utf8)
{
    value.clear();
    wxInt32 count;
    if (!ReadInt32(count))
        return false;
    size_t n = static_cast<wxUint32>(count);
    if (n == 0)
        return true;
    if (n > m_maxStringBytes)
    {
        m_valueTooLong = true;
        return false;
    }

    // Names and most values are short: they are read on the stack, and
    // plain ASCII needs no converter, which is most of an index's strings.
    if (n <= kShortString)
    {
        char shortBytes[kShortString];
        if (!ReadExact(shortBytes, n))
            return false;
        wchar_t wide[kShortString];
        size_t i = 0;
        for (; i < n && shortBytes[i] != 0 && static_cast<unsigned char>(shortBytes[i]) < 0x80; i++)
            wide[i] = static_cast<wchar_t>(shortBytes[i]);
        if (i == n)
        {
            value.assign(wide, n);
            return true;
        }
        if (!utf8)
        {
            value = wxString(shortBytes, wxConvISO8859_1, strnlen(shortBytes, n));
            return true;
        }
        if (!pmAppendUTF8(value, shortBytes, n))
        {
            value.clear();
            return false;
        }
        return true;
    }

    if (!utf8)
    {
        wxMemoryBuffer buffer;
        if (!ReadBytes(n, buffer))
            return false;
        const char* bytes = static_cast<const char*>(buffer.GetData());
        // The older form: one ISO-8859-1 character per byte, ending at an
        // embedded zero byte, while all n bytes are consumed.
        value = wxString(bytes, wxConvISO8859_1, strnlen(bytes, n));
        return true;
    }

    // Decoded piece by piece into the value itself: a long value is neither
    // held as bytes nor copied. Its room is taken once, for no more than the
    // stream still holds, so a count that lies costs nothing.
    value.reserve(std::min(RoomLeft(), std::min(n, std::min(m_maxStringBytes, pmMaxValueBytes))));
    char piece[kChunk + 4];
    size_t carried = 0, done = 0;
    bool valid = true;
    while (done < n)
    {
        const size_t step = std::min(kChunk, n - done);
        m_input->Read(piece + carried, step);
        const size_t got = m_input->LastRead();
        if (got != step)
        {
            value.clear();
            return false;
        }
        done += got;
        size_t have = carried + got, use = have;
        if (done < n)
        {
            // A character cut at the end of the piece waits for its rest.
            size_t lead = have;
            while (lead > 0 && have - lead < 4 && (static_cast<unsigned char>(piece[lead - 1]) & 0xC0) == 0x80)
                lead--;
            if (lead > 0)
            {
                const unsigned char first = static_cast<unsigned char>(piece[lead - 1]);
                const size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
                if (lead - 1 + length > have)
                    use = lead - 1;
            }
        }
        // A value that is not UTF-8 is read to its end and then refused.
        valid = valid && pmAppendUTF8(value, piece, use);
        carried = have - use;
        std::memmove(piece, piece + use, carried);
    }
    if (!valid || carried > 0)
    {
        value.clear();
        return false;
    }
    return true;
}

wxString pmDataInputStream::ReadStringEx(bool utf8)
{
    wxString value;
    if (!ReadStringEx(value, utf8))
        value.clear();
    return value;
}

bool pmWriteAttributeValue(const wxVariant& value, wxDataOutputStream& stream)
{
    const wxString type = value.GetType();
    if (type == wxT("string"))
    {
        stream.WriteString(value.GetName());
        stream.Write32(wxUint32(kTypeString));
        stream.WriteString(value.GetString());
    }
    else if (type == wxT("long"))
    {
        stream.WriteString(value.GetName());
        stream.Write32(wxUint32(kTypeLong));
        stream.Write32(static_cast<wxUint32>(value.GetLong() & 0xFFFFFFFFL));
    }
    else if (type == wxT("bool"))
    {
        stream.WriteString(value.GetName());
        stream.Write32(wxUint32(kTypeBool));
        stream.Write32(value.GetBool() ? 1u : 0u);
    }
    else if (type == wxT("double"))
    {
        stream.WriteString(value.GetName());
        stream.Write32(wxUint32(kTypeDouble));
        stream.WriteDouble(value.GetDouble());
    }
    else
        return false;
    return true;
}

bool pmWriteAttributeEnd(wxDataOutputStream& stream)
{
    wxVariant end(wxString(kEnd), kEnd);
    return pmWriteAttributeValue(end, stream);
}

namespace
{
// One value as a new variant, or null when the stream is damaged or ends.
// Made in place: the index holds hundreds of thousands of these, and each
// copy of a name or value is an allocation.
wxVariant* ReadAttribute(pmDataInputStream& stream, bool utf8)
{
    wxString name;
    if (!stream.ReadStringEx(name, true))
        return nullptr;
    wxInt32 type;
    if (!stream.ReadInt32(type))
        return nullptr;
    switch (type)
    {
    case kTypeLong:
    {
        wxInt32 v;
        return stream.ReadInt32(v) ? new wxVariant(long(v), name) : nullptr;
    }
    case kTypeDouble:
    {
        double v;
        return stream.ReadExtendedDouble(v) ? new wxVariant(v, name) : nullptr;
    }
    case kTypeString:
    {
        wxString v;
        return stream.ReadStringEx(v, utf8) ? new wxVariant(v, name) : nullptr;
    }
    case kTypeBool:
    {
        wxInt32 v;
        return stream.ReadInt32(v) ? new wxVariant(v != 0, name) : nullptr;
    }
    default:
        return nullptr;
    }
}
} // namespace

bool pmReadAttributeValue(wxVariant& value, pmDataInputStream& stream, bool utf8)
{
    std::unique_ptr<wxVariant> result(ReadAttribute(stream, utf8));
    if (!result)
        return false;
    value = *result;
    return value.GetName() != kEnd;
}

bool pmReadAttributeList(pmVariantArray& values, pmDataInputStream& stream, bool utf8)
{
    for (;;)
    {
        wxVariant* value = ReadAttribute(stream, utf8);
        if (!value)
            return false;
        if (value->GetName() == kEnd)
        {
            delete value;
            return true;
        }
        values.Add(value);
    }
}

bool pmWriteAttributeList(const pmVariantArray& values, wxDataOutputStream& stream)
{
    for (size_t i = 0; i < values.GetCount(); i++)
        pmWriteAttributeValue(values[i], stream);
    pmWriteAttributeEnd(stream);
    return stream.IsOk();
}

bool pmAttributeListBytes(const pmVariantArray& values, std::string& bytes)
{
    wxMemoryOutputStream memory;
    bool ok = true;
    {
        wxDataOutputStream data(memory, wxConvUTF8);
        for (size_t i = 0; i < values.GetCount() && ok; i++)
            ok = pmWriteAttributeValue(values[i], data);
        ok = ok && pmWriteAttributeEnd(data) && data.IsOk();
    }
    bytes.resize(memory.GetLength());
    if (!bytes.empty())
        memory.CopyTo(&bytes[0], bytes.size());
    return ok;
}

bool pmLoadAttributeValues(pmVariantArray& values, wxConfigBase& config)
{
    wxString name;
    long cookie = 0;
    bool more = config.GetFirstEntry(name, cookie);
    while (more)
    {
        wxVariant value;
        bool ok = false;
        switch (config.GetEntryType(name))
        {
        case wxConfigBase::Type_String:
        {
            wxString s;
            ok = config.Read(name, &s);
            value = wxVariant(s, name);
            break;
        }
        case wxConfigBase::Type_Boolean:
        {
            bool b = false;
            ok = config.Read(name, &b);
            value = wxVariant(b, name);
            break;
        }
        case wxConfigBase::Type_Integer:
        {
            long l = 0;
            ok = config.Read(name, &l);
            value = wxVariant(l, name);
            break;
        }
        case wxConfigBase::Type_Float:
        {
            double d = 0;
            ok = config.Read(name, &d);
            value = wxVariant(d, name);
            break;
        }
        default:
            break;
        }
        if (!ok)
            return false;
        values.Add(value);
        more = config.GetNextEntry(name, cookie);
    }
    return true;
}

bool pmSaveAttributeValue(const wxVariant& value, wxConfigBase& config)
{
    const wxString type = value.GetType();
    const wxString name = value.GetName();
    if (type == wxT("string"))
        return config.Write(name, value.GetString());
    if (type == wxT("long"))
        return config.Write(name, value.GetLong());
    if (type == wxT("bool"))
        return config.Write(name, value.GetBool());
    if (type == wxT("double"))
        return config.Write(name, value.GetDouble());
    return false;
}

bool pmSaveAttributeValues(const pmVariantArray& values, wxConfigBase& config)
{
    bool ok = true;
    for (size_t i = 0; i < values.GetCount(); i++)
        ok = pmSaveAttributeValue(values[i], config) && ok;
    return ok;
}

void pmWriteListFileHead(wxDataOutputStream& stream, const wxString& magic)
{
    stream.WriteString(magic);
    stream.WriteDouble(1.0);
}

bool pmReadListFileHead(pmDataInputStream& stream, const wxString& magic, const wxString& oldMagic,
                        bool& utf8, bool& known)
{
    wxString read;
    double version = 0;
    if (!stream.ReadStringEx(read, true) || !stream.ReadExtendedDouble(version))
        return false;
    utf8 = read == magic;
    known = utf8 || read == oldMagic;
    return true;
}

void pmAttributeHash::Mix(uint64_t word)
{
    m_h = (m_h ^ word) * 0x9e3779b97f4a7c15ull;
    m_h ^= m_h >> 29;
}

void pmAttributeHash::Add(const void* data, size_t size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // The length first, so that neighbouring values cannot trade bytes.
    Mix(size);
    size_t at = 0;
    for (; at + 8 <= size; at += 8)
    {
        uint64_t word;
        memcpy(&word, bytes + at, 8);
        Mix(word);
    }
    if (at < size)
    {
        uint64_t word = 0;
        memcpy(&word, bytes + at, size - at);
        Mix(word);
    }
}

void pmAttributeHash::Add(const wxString& text)
{
    // The characters as held: no conversion for each of thousands of names.
    Add(static_cast<const void*>(text.wx_str()), text.length() * sizeof(wxChar));
}

void pmAttributeHash::Add(long number)
{
    Mix(sizeof number);
    Mix(static_cast<uint64_t>(number));
}

size_t pmAttributeHash::Value() const
{
    uint64_t h = m_h;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return static_cast<size_t>(h);
}
