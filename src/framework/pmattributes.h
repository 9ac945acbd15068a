#ifndef QS_FRAMEWORK_PMATTRIBUTES_H
#define QS_FRAMEWORK_PMATTRIBUTES_H

// Attribute records: typed name/value pairs that every binary file of the
// program is made of. A list of records ends with the record named "END".

#include <wx/datstrm.h>
#include <wx/dynarray.h>
#include <wx/string.h>
#include <wx/variant.h>

#include <cstdint>
#include <string>

class wxConfigBase;
class wxMemoryBuffer;

// Adding copies the variant into a new heap object; removing an entry or
// destroying the array deletes the copies.
WX_DECLARE_OBJARRAY(wxVariant, pmVariantArray);

// The longest single value a project file (index, macro database) may hold.
// What the program writes stays far below: titles, page headers and macro
// bodies of a few KB.
const size_t pmMaxValueBytes = 16 * 1024 * 1024;

// The reason given for a file that holds a longer value:
// "It holds a value longer than 16 MB."
wxString pmValueTooLongMessage();

// Whether the project index can hold the character: what XML 1.0 holds
// (tab, line feed and carriage return among the control characters).
bool pmIndexHolds(wxUniChar c);

// The text without what the project index cannot hold (pasted control
// characters: form feed, bell, escape). Titles and names hold this from the
// moment they are set, so that what is made from them before a save is what
// the project makes once reopened.
wxString pmIndexText(const wxString& text);

// Appends the UTF-8 bytes to text as they are decoded, with no wide copy of
// them made first: a long value is made once. False, with text as it was,
// when the bytes are not UTF-8.
bool pmAppendUTF8(wxString& text, const char* bytes, size_t length);

// The text of a string value, made into text with one copy; other types
// leave text empty. A value's GetString makes more copies than that.
void pmGetVariantString(const wxVariant& value, wxString& text);

// Data input stream that reads strings in the UTF-8 form or the older
// ISO-8859-1 form, and never trusts a byte count read from the file.
class pmDataInputStream : public wxDataInputStream
{
public:
    pmDataInputStream(wxInputStream& stream, const wxMBConv& conv = wxConvUTF8);

    // Reads a string in either form. An empty string when the stream ends
    // early or the bytes are not valid in the stream's conversion.
    wxString ReadStringEx(bool utf8);

    // As above, but tells a damaged string from an empty one.
    bool ReadStringEx(wxString& value, bool utf8);

    // The toolkit's string read trusts the count it reads; this one is checked.
    wxString ReadString() { return ReadStringEx(true); }

    // Reads an int32 (little-endian); false when fewer than four bytes remain.
    bool ReadInt32(wxInt32& value);

    // Reads a 10-byte extended double; false when the stream ends early.
    bool ReadExtendedDouble(double& value);

    // From now on a string longer than this many bytes is not read: the
    // read fails at once, and IsValueTooLong tells why.
    void SetMaxStringBytes(size_t bytes) { m_maxStringBytes = bytes; }
    bool IsValueTooLong() const { return m_valueTooLong; }

private:
    size_t m_maxStringBytes = size_t(-1);
    bool m_valueTooLong = false;

    // Reads exactly count bytes, allocating no more than the stream can
    // still give.
    bool ReadBytes(size_t count, wxMemoryBuffer& buffer);
    // Reads exactly count bytes into a buffer of that size.
    bool ReadExact(void* data, size_t count);
    // The bytes the stream still holds; unbounded when it cannot tell.
    size_t RoomLeft() const;
};

// A key of what a document's attributes hold, made from the values
// themselves: listing them as variants (EnumerateAttributes) for thousands
// of documents cost far more than the hashing. Kept only in this program's
// own state, never written where another system reads it.
class pmAttributeHash
{
public:
    void Add(const wxString& text);
    void Add(long number);
    void Add(long long number) { Add(static_cast<const void*>(&number), sizeof number); }
    void Add(bool flag) { Add(long(flag ? 1 : 0)); }
    void Add(double number) { Add(static_cast<const void*>(&number), sizeof number); }
    void Add(const void* data, size_t size);
    size_t Value() const;

private:
    void Mix(uint64_t word);
    uint64_t m_h = 0x243f6a8885a308d3ull;
};

// Writes one record. False, with nothing written, for a variant type that
// has no record form.
bool pmWriteAttributeValue(const wxVariant& value, wxDataOutputStream& stream);

// Writes the record that closes a list.
bool pmWriteAttributeEnd(wxDataOutputStream& stream);

// Reads one record into value. False at the END record (value holds it),
// for an unknown type code, and for a damaged or truncated record (value
// is then left unchanged).
bool pmReadAttributeValue(wxVariant& value, pmDataInputStream& stream, bool utf8);

// Reads records until the list ends, appending them to values. True only
// when the list was closed by its END record; a damaged or truncated list
// gives false with the records read so far appended.
bool pmReadAttributeList(pmVariantArray& values, pmDataInputStream& stream, bool utf8);

// The head of the binary list files (the macro and catalog databases): a
// string naming the kind of file, then the version 1.0.
void pmWriteListFileHead(wxDataOutputStream& stream, const wxString& magic);
// Reads that head; false when it cannot be read. utf8 tells whether it names
// magic (the strings that follow are UTF-8), known whether it names magic or
// oldMagic (the older single-byte form).
bool pmReadListFileHead(pmDataInputStream& stream, const wxString& magic, const wxString& oldMagic,
                        bool& utf8, bool& known);

// Writes every variant of values and the END record; false when the stream
// reports an error.
bool pmWriteAttributeList(const pmVariantArray& values, wxDataOutputStream& stream);

// The bytes of a whole list (every variant and the END record), as a note
// record file holds them; false when a variant has no record form.
bool pmAttributeListBytes(const pmVariantArray& values, std::string& bytes);

// Appends one variant per entry of the store's current group.
bool pmLoadAttributeValues(pmVariantArray& values, wxConfigBase& config);

// Writes a variant as an entry of the store's current group.
bool pmSaveAttributeValue(const wxVariant& value, wxConfigBase& config);

// Writes every variant; false when one could not be written.
bool pmSaveAttributeValues(const pmVariantArray& values, wxConfigBase& config);

#endif
