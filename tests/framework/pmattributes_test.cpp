#include "framework/pmattributes.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <wx/datetime.h>
#include <wx/fileconf.h>
#include <wx/mstream.h>

#include <cmath>
#include <limits>
#include <map>

namespace
{
std::string WriteList(const pmVariantArray& values, const wxString& magic = wxString())
{
    wxMemoryOutputStream mem;
    {
        wxDataOutputStream out(mem, wxConvUTF8);
        if (!magic.empty())
            out.WriteString(magic);
        pmWriteAttributeList(values, out);
    }
    std::string bytes(mem.GetLength(), '\0');
    mem.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

std::string ToolkitDouble(double v)
{
    wxMemoryOutputStream mem;
    wxDataOutputStream out(mem);
    out.WriteDouble(v);
    std::string bytes(mem.GetLength(), '\0');
    mem.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

std::string Golden(const char* name)
{
    return qsReadBytes(qsTestData(wxString(wxT("attributes/")) + name));
}

std::string U32(wxUint32 n)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; i++)
        s[i] = char((n >> (8 * i)) & 0xFF);
    return s;
}

std::string Str(const std::string& utf8)
{
    return U32(wxUint32(utf8.size())) + utf8;
}

std::string EndRecord()
{
    return Str("END") + U32(3) + Str("END");
}

// A stream that cannot tell its length or position, like a pipe.
class UnsizedStream : public wxInputStream
{
public:
    explicit UnsizedStream(const std::string& bytes) : m_bytes(bytes) {}

protected:
    size_t OnSysRead(void* buffer, size_t size) override
    {
        size_t n = std::min(size, m_bytes.size() - m_pos);
        memcpy(buffer, m_bytes.data() + m_pos, n);
        m_pos += n;
        if (n == 0)
            m_lasterror = wxSTREAM_EOF;
        return n;
    }

private:
    std::string m_bytes;
    size_t m_pos = 0;
};

pmVariantArray EveryType()
{
    pmVariantArray values;
    values.Add(wxVariant(wxString::FromUTF8("Caf\xc3\xa9 \xc3\xbc \xe2\x82\xac"), wxT("title")));
    values.Add(wxVariant(-1L, wxT("count")));
    values.Add(wxVariant(4294967296L, wxT("big")));
    values.Add(wxVariant(-2.5, wxT("ratio")));
    values.Add(wxVariant(3.14159, wxT("pi")));
    values.Add(wxVariant(1e-300, wxT("tiny")));
    values.Add(wxVariant(true, wxT("flag")));
    values.Add(wxVariant(false, wxT("off")));
    values.Add(wxVariant(wxString(), wxT("empty")));
    return values;
}
} // namespace

TEST(AttributeList, WriterProducesTheGoldenBytes)
{
    EXPECT_EQ(WriteList(pmVariantArray()), Golden("end_only.bin"));
    EXPECT_EQ(WriteList(EveryType()), Golden("every_type.bin"));

    pmVariantArray first;
    first.Add(wxVariant(2L, wxT("doc_count")));
    pmVariantArray second;
    second.Add(wxVariant(wxString(wxT("folder-document")), wxT("type")));
    second.Add(wxVariant(true, wxT("locked")));
    wxMemoryOutputStream mem;
    {
        wxDataOutputStream out(mem, wxConvUTF8);
        out.WriteString(wxT("guide-utf8"));
        pmWriteAttributeList(first, out);
        pmWriteAttributeList(second, out);
    }
    std::string bytes(mem.GetLength(), '\0');
    mem.CopyTo(&bytes[0], bytes.size());
    EXPECT_EQ(bytes, Golden("two_lists.bin"));
}

TEST(AttributeList, GoldenDoublesAreTheToolkitsExtendedForm)
{
    // The golden files were made from the byte layout alone; the toolkit's
    // own writer must agree with them byte for byte.
    const std::string golden = Golden("every_type.bin");
    const struct
    {
        const char* name;
        double value;
    } cases[] = {{"ratio", -2.5}, {"pi", 3.14159}, {"tiny", 1e-300}};
    for (const auto& c : cases)
    {
        std::string marker = Str(c.name) + U32(2);
        size_t at = golden.find(marker);
        ASSERT_NE(at, std::string::npos) << c.name;
        EXPECT_EQ(golden.substr(at + marker.size(), 10), ToolkitDouble(c.value)) << c.name;
    }
}

TEST(AttributeRecord, DoubleEdgeValuesHaveTheirExtendedBytes)
{
    const struct
    {
        double value;
        std::string bytes;
        double readBack;
    } cases[] = {
        {1.0, std::string("\x3F\xFF\x80\0\0\0\0\0\0\0", 10), 1.0},
        {-2.5, std::string("\xC0\x00\xA0\0\0\0\0\0\0\0", 10), -2.5},
        {-0.0, std::string(10, '\0'), 0.0},
        {std::numeric_limits<double>::infinity(), std::string("\x7F\xFF\0\0\0\0\0\0\0\0", 10),
         std::numeric_limits<double>::infinity()},
    };
    for (const auto& c : cases)
    {
        std::string written = WriteList([&] {
            pmVariantArray a;
            a.Add(wxVariant(c.value, wxT("d")));
            return a;
        }());
        std::string expected = Str("d") + U32(2) + c.bytes + EndRecord();
        EXPECT_EQ(written, expected) << c.value;

        wxMemoryInputStream mem(written.data(), written.size());
        pmDataInputStream in(mem, wxConvUTF8);
        wxVariant v;
        ASSERT_TRUE(pmReadAttributeValue(v, in, true));
        EXPECT_EQ(v.GetType(), wxT("double"));
        EXPECT_EQ(v.GetDouble(), c.readBack);
        EXPECT_EQ(std::signbit(v.GetDouble()), std::signbit(c.readBack))
            << "negative zero reads back positive";
    }
}

TEST(AttributeList, ReadingTheGoldenFileGivesEveryValue)
{
    std::string bytes = Golden("every_type.bin");
    wxMemoryInputStream mem(bytes.data(), bytes.size());
    pmDataInputStream in(mem, wxConvUTF8);
    pmVariantArray values;
    ASSERT_TRUE(pmReadAttributeList(values, in, true));
    ASSERT_EQ(values.GetCount(), 9u);

    const struct
    {
        const char* name;
        const char* type;
        wxString text;
    } expected[] = {
        {"title", "string", wxString::FromUTF8("Caf\xc3\xa9 \xc3\xbc \xe2\x82\xac")},
        {"count", "long", wxT("-1")},
        {"big", "long", wxT("0")},
        {"ratio", "double", wxT("-2.5")},
        {"pi", "double", wxT("3.14159")},
        {"tiny", "double", wxT("1e-300")},
        {"flag", "bool", wxT("true")},
        {"off", "bool", wxT("false")},
        {"empty", "string", wxString()},
    };
    for (size_t i = 0; i < values.GetCount(); i++)
    {
        EXPECT_EQ(values[i].GetName(), expected[i].name);
        EXPECT_EQ(values[i].GetType(), expected[i].type) << expected[i].name;
        if (values[i].GetType() == wxT("double"))
            EXPECT_DOUBLE_EQ(values[i].GetDouble(), wxAtof(expected[i].text));
        else if (values[i].GetType() == wxT("bool"))
            EXPECT_EQ(values[i].GetBool(), expected[i].text == wxT("true"));
        else
            EXPECT_EQ(values[i].MakeString(), expected[i].text) << expected[i].name;
    }
    EXPECT_EQ(mem.TellI(), wxFileOffset(bytes.size()));
}

TEST(AttributeList, EmptyListIsTheEndRecordAlone)
{
    std::string bytes = Golden("end_only.bin");
    EXPECT_EQ(bytes, EndRecord());
    wxMemoryInputStream mem(bytes.data(), bytes.size());
    pmDataInputStream in(mem, wxConvUTF8);
    wxVariant v;
    EXPECT_FALSE(pmReadAttributeValue(v, in, true));
    EXPECT_EQ(v.GetName(), wxT("END"));
    EXPECT_EQ(v.GetString(), wxT("END"));
}

TEST(AttributeList, ListsFollowOneAnotherAfterTheMagic)
{
    std::string bytes = Golden("two_lists.bin");
    wxMemoryInputStream mem(bytes.data(), bytes.size());
    pmDataInputStream in(mem, wxConvUTF8);
    EXPECT_EQ(in.ReadString(), wxT("guide-utf8"));
    pmVariantArray first, second;
    EXPECT_TRUE(pmReadAttributeList(first, in, true));
    EXPECT_TRUE(pmReadAttributeList(second, in, true));
    ASSERT_EQ(first.GetCount(), 1u);
    ASSERT_EQ(second.GetCount(), 2u);
    EXPECT_EQ(second[0].GetString(), wxT("folder-document"));
    EXPECT_TRUE(second[1].GetBool());
}

TEST(AttributeList, Latin1FormIsReadUpToAnEmbeddedZero)
{
    std::string bytes = Golden("latin1.bin");
    wxMemoryInputStream mem(bytes.data(), bytes.size());
    pmDataInputStream in(mem, wxConvUTF8);
    pmVariantArray values;
    ASSERT_TRUE(pmReadAttributeList(values, in, false));
    ASSERT_EQ(values.GetCount(), 3u);
    EXPECT_EQ(values[0].GetString(), wxString(wxT("Caf\u00e9")));
    EXPECT_EQ(values[1].GetString(), wxT("ab"));
    EXPECT_EQ(values[2].GetLong(), 7);
}

TEST(AttributeRecord, StringsReadTheSameWhateverTheirLength)
{
    // Short strings take a quicker way than long ones; the text read must
    // not depend on which way it took.
    const struct
    {
        size_t length;
        std::string tail; // UTF-8 bytes after the ASCII run
        bool utf8;
        std::string expected; // UTF-8 of the value read
    } cases[] = {
        {0, "", true, ""},
        {255, "", true, std::string(255, 'a')},
        {256, "", true, std::string(256, 'a')},
        {257, "", true, std::string(257, 'a')},
        {254, "\xC3\xA9", true, std::string(254, 'a') + "\xC3\xA9"},
        {255, "\xC3\xA9", true, std::string(255, 'a') + "\xC3\xA9"},
        {1000, "\xE2\x82\xAC", true, std::string(1000, 'a') + "\xE2\x82\xAC"},
        // The older form: one character per byte, up to an embedded zero.
        {254, "\xE9", false, std::string(254, 'a') + "\xC3\xA9"},
        {300, "\xE9", false, std::string(300, 'a') + "\xC3\xA9"},
        {10, std::string("\0b", 2), false, std::string(10, 'a')},
        {400, std::string("\0b", 2), false, std::string(400, 'a')},
    };
    for (const auto& c : cases)
    {
        const std::string bytes = Str("s") + U32(3) + Str(std::string(c.length, 'a') + c.tail);
        wxMemoryInputStream mem(bytes.data(), bytes.size());
        pmDataInputStream in(mem, wxConvUTF8);
        wxVariant v;
        ASSERT_TRUE(pmReadAttributeValue(v, in, c.utf8)) << c.length;
        EXPECT_EQ(v.GetString(), wxString::FromUTF8(c.expected)) << c.length << " " << c.utf8;
        EXPECT_EQ(mem.TellI(), wxFileOffset(bytes.size())) << c.length;
    }
}

TEST(AttributeRecord, StringFormFollowsTheUtf8Flag)
{
    const std::string bytes = Str("s") + U32(3) + Str("\xC3\xA9");
    const struct
    {
        bool utf8;
        wxString expected;
    } cases[] = {{false, wxString(wxT("\u00C3\u00A9"))}, {true, wxString(wxT("\u00E9"))}};
    for (const auto& c : cases)
    {
        wxMemoryInputStream mem(bytes.data(), bytes.size());
        pmDataInputStream in(mem, wxConvUTF8);
        wxVariant v;
        ASSERT_TRUE(pmReadAttributeValue(v, in, c.utf8));
        EXPECT_EQ(v.GetString(), c.expected);
    }
}

TEST(AttributeRecord, IntegersAndBoolsReadAsWritten)
{
    const struct
    {
        wxUint32 type;
        wxUint32 raw;
        const char* expectedType;
        long expected;
    } cases[] = {
        {1, 0xFFFFFFFFu, "long", -1},
        {1, 0x7FFFFFFFu, "long", 0x7FFFFFFFL},
        {4, 2, "bool", 1},
        {4, 0, "bool", 0},
    };
    for (const auto& c : cases)
    {
        std::string bytes = Str("n") + U32(c.type) + U32(c.raw);
        wxMemoryInputStream mem(bytes.data(), bytes.size());
        pmDataInputStream in(mem, wxConvUTF8);
        wxVariant v;
        ASSERT_TRUE(pmReadAttributeValue(v, in, true));
        EXPECT_EQ(v.GetType(), c.expectedType);
        if (v.GetType() == wxT("bool"))
            EXPECT_EQ(v.GetBool(), c.expected != 0);
        else
            EXPECT_EQ(v.GetLong(), c.expected);
    }
}

TEST(AttributeRecord, VariantsWithoutARecordFormWriteNothing)
{
    pmVariantArray values;
    values.Add(wxVariant(1L, wxT("before")));
    wxVariantList list;
    values.Add(wxVariant(list, wxT("list")));
    values.Add(wxVariant(wxDateTime(1, wxDateTime::Jan, 2020), wxT("when")));
    values.Add(wxVariant(static_cast<void*>(nullptr), wxT("ptr")));
    values.Add(wxVariant(2L, wxT("after")));

    std::string expected = Str("before") + U32(1) + U32(1) + Str("after") + U32(1) + U32(2) +
                           EndRecord();
    EXPECT_EQ(WriteList(values), expected);

    wxMemoryOutputStream mem;
    wxDataOutputStream out(mem);
    EXPECT_FALSE(pmWriteAttributeValue(values[1], out));
    EXPECT_EQ(mem.GetLength(), 0);
}

TEST(AttributeRecord, RecordNamedEndOfAnyTypeEndsTheList)
{
    std::string bytes = Str("a") + U32(1) + U32(5) + Str("END") + U32(1) + U32(9) + Str("b") +
                        U32(1) + U32(6);
    wxMemoryInputStream mem(bytes.data(), bytes.size());
    pmDataInputStream in(mem, wxConvUTF8);
    pmVariantArray values;
    EXPECT_TRUE(pmReadAttributeList(values, in, true));
    ASSERT_EQ(values.GetCount(), 1u);
    EXPECT_EQ(values[0].GetName(), wxT("a"));
}

TEST(AttributeRecord, UnknownTypeCodeFailsAndLeavesTheValue)
{
    std::string bytes = Str("x") + U32(7) + U32(1);
    wxMemoryInputStream mem(bytes.data(), bytes.size());
    pmDataInputStream in(mem, wxConvUTF8);
    wxVariant v(42L, wxT("kept"));
    EXPECT_FALSE(pmReadAttributeValue(v, in, true));
    EXPECT_EQ(v.GetName(), wxT("kept"));
    EXPECT_EQ(v.GetLong(), 42);
}

TEST(AttributeRecord, UndecodableUtf8IsAFailureNotAnEmptyString)
{
    std::string bytes = Str("s") + U32(3) + Str("ab\xFF\xFE") + EndRecord();
    wxMemoryInputStream mem(bytes.data(), bytes.size());
    pmDataInputStream in(mem, wxConvUTF8);
    wxVariant v(42L, wxT("kept"));
    EXPECT_FALSE(pmReadAttributeValue(v, in, true));
    EXPECT_EQ(v.GetName(), wxT("kept"));

    wxMemoryInputStream mem2(bytes.data(), bytes.size());
    pmDataInputStream in2(mem2, wxConvUTF8);
    pmVariantArray values;
    EXPECT_FALSE(pmReadAttributeList(values, in2, true));
}

TEST(AttributeList, DamagedOrTruncatedInputEndsWithAFailure)
{
    const std::string whole = Golden("every_type.bin");
    // Every truncation, on a stream that knows its length and on one that
    // does not, ends the list with a failure and no partial value.
    for (size_t cut = 0; cut < whole.size(); cut++)
    {
        std::string part = whole.substr(0, cut);
        wxMemoryInputStream mem(part.data(), part.size());
        pmDataInputStream in(mem, wxConvUTF8);
        pmVariantArray values;
        EXPECT_FALSE(pmReadAttributeList(values, in, true)) << "cut at " << cut;

        UnsizedStream pipe(part);
        pmDataInputStream in2(pipe, wxConvUTF8);
        pmVariantArray values2;
        EXPECT_FALSE(pmReadAttributeList(values2, in2, true)) << "cut at " << cut;
        EXPECT_EQ(values.GetCount(), values2.GetCount());
    }

    // Byte counts far beyond the data: refused before any allocation.
    const std::string huge[] = {
        U32(0xFFFFFFF0u) + "abc",
        Str("s") + U32(3) + U32(0x7FFFFFFFu) + "abc",
        Str("s") + U32(3) + U32(0xFFFFFFFFu),
    };
    for (const auto& bytes : huge)
    {
        for (bool utf8 : {true, false})
        {
            wxMemoryInputStream mem(bytes.data(), bytes.size());
            pmDataInputStream in(mem, wxConvUTF8);
            wxVariant v;
            EXPECT_FALSE(pmReadAttributeValue(v, in, utf8));
            EXPECT_TRUE(v.IsNull());

            UnsizedStream pipe(bytes);
            pmDataInputStream in2(pipe, wxConvUTF8);
            EXPECT_FALSE(pmReadAttributeValue(v, in2, utf8));
            EXPECT_TRUE(v.IsNull());
        }
    }
}

TEST(AttributeRecord, ALongStringTakesRoomForNoMoreThanTheStreamHolds)
{
    // Counts of a few hundred bytes up to far beyond 16 MB, each before 300
    // bytes of text: the room taken follows what is there, not the count.
    const std::string text(300, 'a');
    const struct
    {
        wxUint32 count;
        bool read;
    } cases[] = {
        {300, true},
        {16u << 20, false},
        {0x7FFFFFFFu, false},
    };
    for (const auto& c : cases)
    {
        const std::string bytes = U32(c.count) + text;
        wxMemoryInputStream mem(bytes.data(), bytes.size());
        pmDataInputStream in(mem, wxConvUTF8);
        wxString value;
        EXPECT_EQ(in.ReadStringEx(value, true), c.read) << c.count;
        EXPECT_LE(value.capacity(), 4096u) << c.count;
    }
}

TEST(AttributeList, UnsizedStreamReadsLikeAFile)
{
    UnsizedStream pipe(Golden("every_type.bin"));
    pmDataInputStream in(pipe, wxConvUTF8);
    pmVariantArray values;
    EXPECT_TRUE(pmReadAttributeList(values, in, true));
    EXPECT_EQ(values.GetCount(), 9u);
}

namespace
{
// A file store that knows the types of its entries, as typed stores do.
class TypedFileConfig : public wxFileConfig
{
public:
    TypedFileConfig(const wxString& path)
        : wxFileConfig(wxEmptyString, wxEmptyString, path, wxEmptyString,
                       wxCONFIG_USE_LOCAL_FILE)
    {
        SetExpandEnvVars(false);
    }
    EntryType GetEntryType(const wxString& name) const override
    {
        auto it = types.find(name);
        return it == types.end() ? wxFileConfig::GetEntryType(name) : it->second;
    }
    std::map<wxString, EntryType> types;
};
} // namespace

TEST(AttributeConfig, SavedValuesLoadBackFromAFileStore)
{
    qsTempDir dir;
    const wxString path = dir.File(wxT("store.ini"));
    {
        wxFileConfig config(wxEmptyString, wxEmptyString, path, wxEmptyString,
                            wxCONFIG_USE_LOCAL_FILE);
        config.SetPath(wxT("/doc"));
        pmVariantArray values;
        values.Add(wxVariant(wxString(wxT("Intro $HOME")), wxT("title")));
        values.Add(wxVariant(12L, wxT("id")));
        values.Add(wxVariant(true, wxT("locked")));
        values.Add(wxVariant(0.5, wxT("zoom")));
        values.Add(wxVariant(wxVariantList(), wxT("nothing")));
        EXPECT_FALSE(pmSaveAttributeValues(values, config)) << "a list has no entry form";
        EXPECT_TRUE(pmSaveAttributeValue(values[0], config));
        config.SetPath(wxT("/doc/sub"));
        config.Write(wxT("hidden"), wxT("x"));
        config.Flush();
    }

    TypedFileConfig config(path);
    config.types[wxT("id")] = wxConfigBase::Type_Integer;
    config.types[wxT("locked")] = wxConfigBase::Type_Boolean;
    config.types[wxT("zoom")] = wxConfigBase::Type_Float;
    config.SetPath(wxT("/doc"));
    pmVariantArray values;
    ASSERT_TRUE(pmLoadAttributeValues(values, config));
    ASSERT_EQ(values.GetCount(), 4u) << "subgroups are not visited";
    // The file store keeps its entries sorted by name.
    const struct
    {
        const char* name;
        const char* type;
    } expected[] = {{"id", "long"}, {"locked", "bool"}, {"title", "string"}, {"zoom", "double"}};
    for (size_t i = 0; i < 4; i++)
    {
        EXPECT_EQ(values[i].GetName(), expected[i].name);
        EXPECT_EQ(values[i].GetType(), expected[i].type);
    }
    EXPECT_EQ(values[0].GetLong(), 12);
    EXPECT_TRUE(values[1].GetBool());
    EXPECT_EQ(values[2].GetString(), wxT("Intro $HOME"));
    EXPECT_DOUBLE_EQ(values[3].GetDouble(), 0.5);

    // A plain file store calls every entry a string.
    wxFileConfig plain(wxEmptyString, wxEmptyString, path, wxEmptyString,
                       wxCONFIG_USE_LOCAL_FILE);
    plain.SetPath(wxT("/doc"));
    pmVariantArray strings;
    ASSERT_TRUE(pmLoadAttributeValues(strings, plain));
    ASSERT_EQ(strings.GetCount(), 4u);
    EXPECT_EQ(strings[0].GetType(), wxT("string"));
    EXPECT_EQ(strings[0].GetString(), wxT("12"));

    // An empty group gives nothing and succeeds.
    plain.SetPath(wxT("/none"));
    pmVariantArray none;
    EXPECT_TRUE(pmLoadAttributeValues(none, plain));
    EXPECT_EQ(none.GetCount(), 0u);
}

TEST(AttributeConfig, UnreadableEntryStopsWithTheValuesSoFar)
{
    qsTempDir dir;
    const wxString path = dir.File(wxT("store.ini"));
    {
        wxFileConfig config(wxEmptyString, wxEmptyString, path, wxEmptyString,
                            wxCONFIG_USE_LOCAL_FILE);
        config.Write(wxT("/g/a"), wxT("one"));
        config.Write(wxT("/g/b"), wxT("not a number"));
        config.Write(wxT("/g/c"), wxT("three"));
        config.Flush();
    }
    TypedFileConfig config(path);
    config.types[wxT("b")] = wxConfigBase::Type_Integer;
    config.SetPath(wxT("/g"));
    pmVariantArray values;
    EXPECT_FALSE(pmLoadAttributeValues(values, config));
    ASSERT_EQ(values.GetCount(), 1u);
    EXPECT_EQ(values[0].GetString(), wxT("one"));

    config.types[wxT("b")] = wxConfigBase::Type_Unknown;
    pmVariantArray again;
    EXPECT_FALSE(pmLoadAttributeValues(again, config));
    EXPECT_EQ(again.GetCount(), 1u);
}

TEST(AttributeText, Utf8BytesAreAppendedAsTheToolkitDecodesThem)
{
    const std::string longAscii(5000, 'a');
    std::string longMixed;
    while (longMixed.size() < 9000)
        longMixed += "Gr\xc3\xbc\xc3\x9f" "e \xe5\xb8\xae\xe5\x8a\xa9 \xf0\x9f\x93\x96 ";
    const struct
    {
        const char* label;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"nothing", "", true},
        {"ASCII", "Seite 12 \"zitiert\"", true},
        {"ASCII longer than a piece", longAscii, true},
        {"umlauts and typographic quotes", "\xe2\x80\x9e" "Gr\xc3\xbc\xc3\x9f" "e\xe2\x80\x9c", true},
        {"Chinese", "\xe5\xb8\xae\xe5\x8a\xa9\xe6\x96\x87\xe4\xbb\xb6", true},
        {"characters cut across pieces", longMixed, true},
        {"a byte that is no UTF-8", "Stra\xdf" "e", false},
        {"a sequence cut short", "ok \xe5\xb8", false},
    };
    for (const auto& c : cases)
    {
        wxString text = wxT("before|");
        EXPECT_EQ(pmAppendUTF8(text, c.bytes.data(), c.bytes.size()), c.ok) << c.label;
        const wxString expected = c.ok ? wxT("before|") + wxString::FromUTF8(c.bytes.data(), c.bytes.size())
                                       : wxString(wxT("before|"));
        EXPECT_EQ(text, expected) << c.label;
    }
}
