// The catalog file "tags.db": its exact bytes, reading older and damaged
// files, saving through a temporary file with a backup, and where the
// application keeps its catalog.

#include "pages/tagdb.h"

#include "framework/pmattributes.h"
#include "support/envguard.h"
#include "support/logcapture.h"
#include "support/testenv.h"
#include "utils/bytestream.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/mstream.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Builds catalog bytes record by record, the way a damaged or older file
// would hold them.
class Bytes
{
public:
    // Returns the object itself, as the other builders do, so calls chain and their order is the
    // order of the bytes. It adds no count, which lets a test append a fragment or a whole
    // prepared record unchanged.
    Bytes& Raw(const std::string& bytes)
    {
        m_bytes += bytes;
        return *this;
    }
    // The low byte goes first whatever machine runs the test: 0x7fffffff becomes ff ff ff 7f.
    // Shifting the value instead of copying its memory keeps the expected bytes the same on
    // big-endian hosts.
    Bytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; i++)
            m_bytes += char((v >> (8 * i)) & 0xff);
        return *this;
    }
    // A string as the file holds it: the count and the bytes as given.
    Bytes& Text(const std::string& s) { return U32(uint32_t(s.size())).Raw(s); }
    // The length 10 is given explicitly because the literal contains zero bytes; built from a
    // plain C string, it would stop at the first of them and the header would be seven bytes
    // short.
    Bytes& Head(const std::string& magic = "tagdb-utf8")
    {
        return Text(magic).Raw(std::string("\x3f\xff\x80\0\0\0\0\0\0\0", 10));
    }
    // A record is a counted name, a four-byte type number and the value. Strings have type 3, and
    // their value carries a count of its own.
    Bytes& Str(const std::string& name, const std::string& value)
    {
        return Text(name).U32(3).Text(value);
    }
    // Type 1 is followed by four value bytes. The cast keeps the bit pattern of a negative number,
    // so -1 is written as ff ff ff ff; the tests of damaged counts rely on this.
    Bytes& Long(const std::string& name, int32_t value)
    {
        return Text(name).U32(1).U32(uint32_t(value));
    }
    // Type 4 also spends four bytes on its value, so a flag differs from a number only in the type
    // field. A record written with Long under a flag's name therefore has the right size but the
    // wrong type.
    Bytes& Bool(const std::string& name, bool value)
    {
        return Text(name).U32(4).U32(value ? 1 : 0);
    }
    // The end of a list is an ordinary string record whose name and value are both END, 18 bytes
    // long: 4 + 3 for the name, 4 for the type, 4 + 3 for the value.
    Bytes& End() { return Str("END", "END"); }
    // The list that follows the head. It announces how many elements and groups come after it, and
    // nothing here checks that they do, so a test can announce more, fewer or a negative number.
    Bytes& Counts(int32_t tags, int32_t groups)
    {
        return Long("tag-count", tags).Long("group-count", groups).End();
    }
    // The reference points into the builder. In a chain that starts from a temporary Bytes() it is
    // valid only until the end of that statement, so callers copy it into a string or use it up
    // within the same call.
    const std::string& Get() const { return m_bytes; }

private:
    std::string m_bytes;
};

// Gives the bytes a catalog would have on disk, without touching the disk or the prompter. A
// failed write is recorded with EXPECT_TRUE because the ASSERT macros need a function that returns
// void.
std::string Saved(const heTagDb& db)
{
    // The inner block ends the life of the data stream, which refers to this one, before the bytes
    // are taken out.
    qsByteOutputStream out;
    {
        wxDataOutputStream data(out, wxConvUTF8);
        EXPECT_TRUE(db.DoSaveFile(data));
    }
    return out.GetBytes();
}

// Every field set away from its default, and text beyond ASCII.
void FillSample(heTagDb& db)
{
    // Two groups and two elements, one element with two attributes and one with none. The cut-file
    // test depends on these numbers and on the group names, so a change here has to be carried
    // over there.
    db.AddGroup(wxT("Text"), wxT("Inline styles"));
    db.AddGroup(wxString::FromUTF8("Zeichen \xc3\xa4\xe2\x82\xac"), wxT("Entities\nsecond line"));

    heTagDef* bold = new heTagDef(wxT("Bold"), wxT("Bold text."), wxT("body"), wxT("p1,p2"));
    bold->SetRealName(wxT("b"));
    bold->SetGroup(wxT("Text"));
    bold->SetShowOnToolbar(true);
    bold->SetShortcut(wxT("Ctrl+B"));
    // False is the value that proves something here: the flag is true when a file leaves it out,
    // so a lost record would otherwise go unnoticed.
    bold->SetSupportedByIE(false);
    heTagAttribute* cls = new heTagAttribute(wxT("class"), wxT("note"), wxT("Style class"),
                                             wxT("Choice"), false);
    cls->SetConstraints(wxT("note,warning"));
    cls->SetSupportedByWxHTML(false);
    bold->GetAttributes().AddAttribute(cls);
    // An attribute given nothing but a name, next to one with its fields filled in, so that
    // default values take the round trip too.
    bold->GetAttributes().AddAttribute(new heTagAttribute(wxT("id")));
    db.AddTag(bold);

    heTagDef* euro = new heTagDef(wxString::FromUTF8("Euro (\xe2\x82\xac)"), wxEmptyString);
    euro->SetRealName(wxT("&euro;"));
    // The name is taken from the group list, so the element's group and the non-ASCII group name
    // are the same text and cannot drift apart.
    euro->SetGroup(db.GetGroups()[1]);
    euro->SetNeedsTerminator(false);
    euro->SetSupportedByWxHTML(false);
    db.AddTag(euro);
}

// GoogleTest constructs this anew for each test, so files and recorded questions do not carry over
// from one test to the next.
class TagDbFile : public ::testing::Test
{
protected:
    wxString Path(const wxString& name = wxT("tags.db")) const { return dir.File(name); }

    qsTempDir dir;
    // Stands in for the user: tests queue an answer with Answer, set a standing one with
    // SetDefaultAnswer, and read the questions put so far from Asked. An empty Asked shows that an
    // operation ran without a message.
    qsScriptedPrompter prompter;
};
} // namespace

TEST_F(TagDbFile, AnEmptyCatalogIsEightySixBytes)
{
    // The 86 bytes are 14 for the counted magic, 10 raw bytes, 21 for the tag-count record, 23 for
    // group-count and 18 for END. The literal size guards the builder itself, since a mistake in
    // it would otherwise shift the expectation.
    const std::string expected = Bytes().Head().Counts(0, 0).Get();
    ASSERT_EQ(expected.size(), 86u);
    heTagDb empty;
    EXPECT_EQ(Saved(empty), expected);

    // The flag is set by hand so that the check after saving shows that a successful save clears
    // it.
    empty.SetModified(true);
    ASSERT_TRUE(empty.SaveFile(Path()));
    EXPECT_FALSE(empty.IsModified());
    EXPECT_EQ(qsReadBytes(Path()), expected);

    heTagDb loaded;
    // A group that is not in the file: loading has to replace what the catalog held, not add to
    // it.
    loaded.AddGroup(wxT("stale"), wxEmptyString);
    EXPECT_TRUE(loaded.LoadFile(Path()));
    EXPECT_EQ(loaded.GetTagCount(), 0u);
    EXPECT_TRUE(loaded.GetGroups().IsEmpty());
}

TEST_F(TagDbFile, ElementsAttributesAndGroupsAreWrittenInTheirOrder)
{
    heTagDb db;
    db.AddGroup(wxT("G"), wxT("d"));
    heTagDef* def = new heTagDef(wxT("N"), wxT("D"), wxT("B"), wxT("P"));
    def->SetRealName(wxT("n"));
    def->SetGroup(wxT("G"));
    // The constructor takes name, value, description, type and use, while the file has the
    // description and type before the value. The distinct short texts make a swapped pair show up
    // in the byte comparison.
    def->GetAttributes().AddAttribute(new heTagAttribute(wxT("a"), wxT("v"), wxT("ad"), wxT("String"), true));
    db.AddTag(def);

    // An element's attributes follow directly after its own END, and the groups come after the
    // elements. Fields that are empty or at their default, such as the shortcut, are written as
    // well.
    const std::string expected = Bytes()
                                     .Head()
                                     .Counts(1, 1)
                                     .Str("tag-name", "N")
                                     .Str("tag-real-name", "n")
                                     .Str("tag-body", "B")
                                     .Str("tag-parameters", "P")
                                     .Str("tag-description", "D")
                                     .Bool("tag-msie", true)
                                     .Bool("tag-wxhtml", true)
                                     .Str("tag-group", "G")
                                     .Bool("tag-need-terminator", true)
                                     .Bool("tag-show-on-toolbar", false)
                                     .Str("tag-shortcut", "")
                                     .Long("tag-attribute-count", 1)
                                     .End()
                                     .Str("attribute-name", "a")
                                     .Str("attribute-description", "ad")
                                     .Str("attribute-type", "String")
                                     .Str("attribute-value", "v")
                                     .Str("attribute-constraints", "")
                                     .Bool("attribute-use", true)
                                     .Bool("attribute-msie", true)
                                     .Bool("attribute-wxhtml", true)
                                     .End()
                                     .Str("group-name", "G")
                                     .Str("group-description", "d")
                                     .End()
                                     .Get();
    EXPECT_EQ(Saved(db), expected);
}

TEST_F(TagDbFile, SaveThenLoadGivesEveryFieldBack)
{
    heTagDb db;
    FillSample(db);
    ASSERT_TRUE(db.SaveFile(Path()));

    heTagDb loaded;
    ASSERT_TRUE(loaded.LoadFile(Path()));
    EXPECT_TRUE(loaded == db);
    EXPECT_EQ(loaded.GetGroups()[1], db.GetGroups()[1]);
    // Writing the loaded catalog again must give the same bytes. This also covers the order of
    // entries and any field that the comparison operator might pass over.
    EXPECT_EQ(Saved(loaded), qsReadBytes(Path()));
    EXPECT_TRUE(prompter.Asked().empty());
}

TEST_F(TagDbFile, TheSeedCatalogComesBackByteForByte)
{
    const wxString seed = wxT(QS_BINARY_DIR "/Resources/tags.db");
    ASSERT_TRUE(wxFileExists(seed)) << "the build makes " << seed;
    heTagDb db;
    ASSERT_TRUE(db.LoadFile(seed));
    EXPECT_TRUE(prompter.Asked().empty());
    EXPECT_GT(db.GetTagCount(), 50u);
    EXPECT_GT(db.GetGroups().GetCount(), 4u);
    // Equal bytes after a load and a save mean that the seed is already in the form the writer
    // produces: same magic, same record order, no field left out. A seed made in another way would
    // fail here even if it loaded well.
    ASSERT_TRUE(db.SaveFile(Path()));
    EXPECT_EQ(qsReadBytes(Path()), qsReadBytes(seed));

    // Every element sits in a group, has a unique name and something to insert.
    for (const heTagDef* def : db.GetTags())
    {
        EXPECT_TRUE(db.GroupExists(def->GetGroup())) << def->GetName();
        // Comparing pointers is the test for uniqueness: if two elements shared a name, the lookup
        // would return one of them and the check would fail for the other.
        EXPECT_EQ(db.FindTag(def->GetName()), def) << def->GetName();
        EXPECT_FALSE(def->GetRealName().empty()) << def->GetName();
    }
}

TEST_F(TagDbFile, FieldsMissingFromTheFileKeepTheirDefaults)
{
    // The header announces four elements and two groups, but three and one are kept. Dropped
    // entries still count towards the announced numbers and their attributes must still be read
    // past, or the reader would take the next attribute for an element.
    const std::string bytes = Bytes()
                                  .Head()
                                  .Counts(4, 2)
                                  // no inserted name: the name stands in
                                  .Str("tag-name", "Only name")
                                  .Long("tag-attribute-count", 1)
                                  .End()
                                  .Str("attribute-name", "x")
                                  .Str("something-new", "ignored")
                                  .End()
                                  // an empty name drops the element and its attributes
                                  .Str("tag-name", "")
                                  .Str("tag-real-name", "gone")
                                  .Long("tag-attribute-count", 2)
                                  .End()
                                  .Str("attribute-name", "a1")
                                  .End()
                                  .Str("attribute-name", "a2")
                                  .End()
                                  // an empty inserted name and a record of the wrong type
                                  .Str("tag-name", "Empty real")
                                  .Str("tag-real-name", "")
                                  .Long("tag-need-terminator", 0)
                                  .End()
                                  .Str("tag-name", "Last")
                                  .Bool("tag-show-on-toolbar", true)
                                  .End()
                                  .Str("group-name", "G")
                                  .End()
                                  .Str("group-name", "g")
                                  .Str("group-description", "dropped: same name")
                                  .End()
                                  .Get();
    ASSERT_TRUE(qsWriteBytes(Path(), bytes));
    heTagDb db;
    ASSERT_TRUE(db.LoadFile(Path()));
    ASSERT_EQ(db.GetTagCount(), 3u);

    const heTagDef* only = db.FindTag(wxT("Only name"));
    ASSERT_NE(only, nullptr);
    // The inserted name was absent from the file, so the display name takes its place; an inserted
    // name that is present but empty is treated the same way further down.
    EXPECT_EQ(only->GetRealName(), wxT("Only name"));
    EXPECT_TRUE(only->GetSupportedByIE());
    EXPECT_TRUE(only->GetSupportedByWxHTML());
    EXPECT_TRUE(only->GetNeedsTerminator());
    EXPECT_FALSE(only->GetShowOnToolbar());
    ASSERT_EQ(only->GetAttributes().GetCount(), 1u);
    const heTagAttribute* x = only->GetAttributes().FindAttribute(wxT("x"));
    ASSERT_NE(x, nullptr);
    EXPECT_TRUE(x->GetUseAttribute());
    EXPECT_TRUE(x->GetSupportedByIE());
    EXPECT_TRUE(x->GetValue().empty());

    EXPECT_EQ(db.FindTag(wxT("Empty real"))->GetRealName(), wxT("Empty real"));
    // The file holds 0 for this flag, but as a number record of type 1 and not as a flag of type
    // 4. The value is passed over and the default, true, remains.
    EXPECT_TRUE(db.FindTag(wxT("Empty real"))->GetNeedsTerminator());
    EXPECT_TRUE(db.FindTag(wxT("Last"))->GetShowOnToolbar());
    // Group names are compared without regard to case, so "g" repeats "G" and is dropped. The
    // first one stays, and the description of the second does not reach it.
    ASSERT_EQ(db.GetGroups().GetCount(), 1u);
    EXPECT_EQ(db.GetGroups()[0], wxT("G"));
    EXPECT_EQ(db.GetGroupDescriptions()[0], wxT(""));
}

TEST_F(TagDbFile, TheOlderFormHoldsLatinOneStrings)
{
    // The magic without "-utf8" selects the older reading, one character per byte: e9 becomes é
    // and c4 becomes Ä. Under the newer magic such bytes would be malformed UTF-8 and the load
    // would fail.
    const std::string bytes = Bytes()
                                  .Head("tagdb")
                                  .Counts(1, 1)
                                  .Str("tag-name", "Caf\xe9")
                                  .Str("tag-group", "\xc4rger")
                                  .End()
                                  .Str("group-name", "\xc4rger")
                                  .End()
                                  .Get();
    ASSERT_TRUE(qsWriteBytes(Path(), bytes));
    heTagDb db;
    ASSERT_TRUE(db.LoadFile(Path()));
    ASSERT_EQ(db.GetTagCount(), 1u);
    EXPECT_EQ(db.GetTags().GetFirst()->GetData()->GetName(), wxString(L"Caf\u00e9"));
    EXPECT_EQ(db.GetGroups()[0], wxString(L"\u00c4rger"));

    // Written again, it is in the UTF-8 form.
    ASSERT_TRUE(db.SaveFile(Path()));
    // The first four bytes are the count of the magic, so the ten characters of the text itself
    // begin at offset 4.
    EXPECT_EQ(qsReadBytes(Path()).substr(4, 10), "tagdb-utf8");
    heTagDb again;
    ASSERT_TRUE(again.LoadFile(Path()));
    EXPECT_TRUE(again == db);
}

TEST_F(TagDbFile, FilesThatAreNoCatalogAreRefusedWithAMessage)
{
    // The files cover different points of failure: a folder that cannot be opened as a file, a
    // well-formed header with a foreign magic, no bytes at all, a right magic with 2 of the 10
    // bytes after it, and plain text. In the last, "<htm" is read as a count of 0x6d74683c, about
    // 1.8 billion, far more than the file holds.
    ASSERT_TRUE(wxFileName::Mkdir(Path(wxT("folder.db"))));
    ASSERT_TRUE(qsWriteBytes(Path(wxT("macros.db")), Bytes().Head("macrofile-utf8").Counts(0, 0).Get()));
    ASSERT_TRUE(qsWriteBytes(Path(wxT("empty.db")), ""));
    ASSERT_TRUE(qsWriteBytes(Path(wxT("short.db")), Bytes().Text("tagdb-utf8").Raw("\x3f\xff").Get()));
    ASSERT_TRUE(qsWriteBytes(Path(wxT("text.db")), "<html>not a catalog</html>\n"));

    const struct
    {
        const wxChar* file;
        const char* message;
    } cases[] = {
        {wxT("missing.db"), "Sorry, cannot open this catalog file."},
        {wxT("folder.db"), "Sorry, cannot open this catalog file."},
        {wxT("macros.db"), "Sorry, this is not a valid catalog file."},
        {wxT("empty.db"), "Sorry, this is not a valid catalog file."},
        {wxT("short.db"), "Sorry, this is not a valid catalog file."},
        {wxT("text.db"), "Sorry, this is not a valid catalog file."},
    };
    for (const auto& c : cases)
    {
        prompter.Answer(wxOK);
        heTagDb db;
        // The catalog is filled first so that the checks for zero elements and groups show that a
        // refused file empties it; an empty catalog would pass them without proof.
        FillSample(db);
        EXPECT_FALSE(db.LoadFile(Path(c.file))) << c.file;
        EXPECT_EQ(db.GetTagCount(), 0u) << c.file;
        EXPECT_TRUE(db.GetGroups().IsEmpty()) << c.file;
        // This has to stop the test, because back() on an empty list is undefined. The last entry
        // is the one looked at, as the prompter is shared by the cases.
        ASSERT_FALSE(prompter.Asked().empty());
        EXPECT_EQ(prompter.Asked().back().message, c.message) << c.file;
        EXPECT_EQ(prompter.Asked().back().caption, wxT("Quillstack"));
        EXPECT_EQ(prompter.Asked().back().style, long(wxOK | wxICON_EXCLAMATION));
    }
}

// Every cut of a good file loads what lies before the cut and stops with
// the message; the catalog never holds a half-read element.
TEST_F(TagDbFile, ACutFileKeepsTheEntriesBeforeTheCut)
{
    heTagDb full;
    FillSample(full);
    const std::string bytes = Saved(full);
    // Counts take four bytes whatever their value, so a header built separately has the same
    // length as the one in the saved bytes.
    const size_t headerEnd = Bytes().Head().Counts(2, 2).Get().size();
    // The first element's name record begins at headerEnd, with its text at headerEnd + 4.
    // Searching from headerEnd + 10 skips that and finds the second element's record; stepping
    // back over its four count bytes gives the end of the first element, attributes included.
    const size_t firstElementEnd = bytes.find("tag-name", headerEnd + 10) - 4;
    // Again the four count bytes in front of the name belong to the record, so the first group
    // starts there.
    const size_t groupsStart = bytes.find("group-name") - 4;

    const struct
    {
        size_t length;
        size_t tags;
        size_t groups;
    } table[] = {
        {headerEnd, 0, 0},           // the header alone
        {headerEnd + 5, 0, 0},       // inside the first element's list
        {firstElementEnd - 1, 0, 0}, // inside its last attribute list
        {firstElementEnd, 1, 0},
        {groupsStart, 2, 0},
        {bytes.size() - 1, 2, 1},    // inside the last group's END record
    };
    for (const auto& row : table)
    {
        ASSERT_TRUE(qsWriteBytes(Path(), bytes.substr(0, row.length)));
        prompter.Answer(wxOK);
        heTagDb db;
        // Keeping the entries read so far does not turn a cut file into a success: the result is
        // false even where the cut falls exactly between two entries, because the header promised
        // more.
        EXPECT_FALSE(db.LoadFile(Path())) << row.length;
        EXPECT_EQ(db.GetTagCount(), row.tags) << row.length;
        EXPECT_EQ(db.GetGroups().GetCount(), row.groups) << row.length;
        EXPECT_EQ(prompter.Asked().back().message, wxT("Sorry, this is not a valid catalog file."));
    }

    // And at every other length: the elements loaded are the full file's first ones.
    for (size_t length = 0; length < bytes.size(); length++)
    {
        // The stream is limited to the first bytes of the saved catalog, and DoLoadFile is called
        // directly, so the many lengths need neither a file nor an answer from the prompter. The
        // full length is left out, since that one loads.
        wxMemoryInputStream in(bytes.data(), length);
        pmDataInputStream data(in, wxConvUTF8);
        heTagDb db;
        EXPECT_FALSE(db.DoLoadFile(data)) << length;
        // Walks the full catalog in step with the loaded one. Elements must match from the first
        // on, so a skipped, reordered or half-filled element fails at the length where it appears.
        auto fullTag = full.GetTags().begin();
        for (const heTagDef* def : db.GetTags())
        {
            EXPECT_TRUE(*def == **fullTag) << length;
            ++fullTag;
        }
        // Names and descriptions are two lists joined by index. A cut between a group's name and
        // its description must not leave one list longer than the other.
        EXPECT_EQ(db.GetGroups().GetCount(), db.GetGroupDescriptions().GetCount());
    }
}

TEST_F(TagDbFile, CountsOutOfAllProportionEndWithTheData)
{
    const std::string element = Bytes().Str("tag-name", "One").End().Get();
    // A count is a claim to be checked against the data. With 0x7fffffff elements announced and
    // one present, that one is kept and the load fails. With as many attributes announced, the
    // element is incomplete and is dropped. Surplus data after the announced entries is ignored,
    // and that case alone loads.
    const struct
    {
        const char* what;
        std::string bytes;
        bool loads;
        size_t tags;
    } cases[] = {
        {"huge element count", Bytes().Head().Counts(0x7fffffff, 0).Raw(element).Get(), false, 1},
        {"huge group count", Bytes().Head().Counts(0, 0x7fffffff).Str("group-name", "G").End().Get(),
         false, 0},
        {"negative element count", Bytes().Head().Counts(-1, 0).Get(), false, 0},
        {"negative attribute count",
         Bytes().Head().Counts(1, 0).Str("tag-name", "A").Long("tag-attribute-count", -5).End().Get(),
         false, 0},
        {"huge attribute count",
         Bytes().Head().Counts(2, 0).Str("tag-name", "A").Long("tag-attribute-count", 0x7fffffff)
             .End().Str("attribute-name", "x").End().Get(),
         false, 0},
        {"string longer than the file",
         Bytes().Head().Counts(1, 0).Text("tag-name").U32(3).U32(0xfffffff0).Raw("abc").Get(), false, 0},
        {"unknown record type",
         Bytes().Head().Counts(1, 0).Text("tag-name").U32(9).Raw("xxxx").Get(), false, 0},
        {"bytes that are not UTF-8",
         Bytes().Head().Counts(1, 0).Str("tag-name", "\xff\xfe").End().Get(), false, 0},
        {"more data than the counts say",
         Bytes().Head().Counts(1, 0).Raw(element).Raw(element).Get(), true, 1},
    };
    // A standing answer instead of one queued per case, as the last case loads and asks nothing.
    prompter.SetDefaultAnswer(wxOK);
    for (const auto& c : cases)
    {
        ASSERT_TRUE(qsWriteBytes(Path(), c.bytes));
        heTagDb db;
        EXPECT_EQ(db.LoadFile(Path()), c.loads) << c.what;
        EXPECT_EQ(db.GetTagCount(), c.tags) << c.what;
    }
}

TEST_F(TagDbFile, ASecondAttributeOfTheSameNameIsLeftOut)
{
    // The repeated name is not next to the first one, so comparing neighbours would miss it. The
    // three announced attributes are all read, and two are kept.
    const std::string bytes = Bytes()
                                  .Head()
                                  .Counts(1, 0)
                                  .Str("tag-name", "Image")
                                  .Long("tag-attribute-count", 3)
                                  .End()
                                  .Str("attribute-name", "src")
                                  .Str("attribute-value", "first")
                                  .End()
                                  .Str("attribute-name", "alt")
                                  .End()
                                  .Str("attribute-name", "src")
                                  .Str("attribute-value", "second")
                                  .End()
                                  .Get();
    ASSERT_TRUE(qsWriteBytes(Path(), bytes));
    // Has to exist before the load, as the duplicate is reported in the log and not through a
    // question.
    qsLogCapture log;
    heTagDb db;
    ASSERT_TRUE(db.LoadFile(Path()));
    const heTagDef* image = db.FindTag(wxT("Image"));
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetAttributes().GetCount(), 2u);
    EXPECT_EQ(image->GetAttributes().FindAttributeValue(wxT("src")), wxT("first"));
    EXPECT_TRUE(log.Contains(wxT("\"src\" twice")));
    EXPECT_TRUE(prompter.Asked().empty());
}

TEST_F(TagDbFile, SavingKeepsABackupAndReplacesAStaleTemporaryFile)
{
    heTagDb first;
    FillSample(first);
    ASSERT_TRUE(first.SaveFile(Path()));
    const std::string firstBytes = qsReadBytes(Path());

    // The temporary name is the catalog's name with .tmp added. A leftover file there must be
    // overwritten; if it blocked the save, one crash would stop all later ones.
    ASSERT_TRUE(qsWriteBytes(Path(wxT("tags.db.tmp")), "left over from a crash"));
    heTagDb second;
    second.AddGroup(wxT("Only"), wxEmptyString);
    second.SetModified(true);
    ASSERT_TRUE(second.SaveFile(Path()));
    EXPECT_FALSE(second.IsModified());
    EXPECT_EQ(qsReadBytes(Path()), Saved(second));
    // The backup holds what the catalog contained before this save, not a copy of the new content.
    EXPECT_EQ(qsReadBytes(Path(wxT("tags.db.bak"))), firstBytes);
    EXPECT_FALSE(wxFileExists(Path(wxT("tags.db.tmp"))));
    EXPECT_TRUE(prompter.Asked().empty());
}

TEST_F(TagDbFile, AFailedSaveIsReportedAndLeavesTheOldFile)
{
    heTagDb old;
    FillSample(old);
    ASSERT_TRUE(old.SaveFile(Path()));
    const std::string oldBytes = qsReadBytes(Path());

    heTagDb changed;
    // Set so that the checks after each failed save show the flag surviving; clearing it would
    // make unsaved changes look saved.
    changed.SetModified(true);

    // No temporary file can be made where a folder holds its name: the user
    // is asked whether to try again.
    ASSERT_TRUE(wxFileName::Mkdir(Path(wxT("tags.db.tmp"))));
    // Declining ends the attempt, so exactly one question is expected. Agreeing would try again
    // against the same folder.
    prompter.Answer(wxNO);
    EXPECT_FALSE(changed.SaveFile(Path()));
    EXPECT_EQ(prompter.Asked().size(), 1u);
    EXPECT_TRUE(changed.IsModified());
    EXPECT_EQ(qsReadBytes(Path()), oldBytes);
    // The folder has to go before the next part, and its removal succeeds only if the failed save
    // put nothing into it.
    ASSERT_TRUE(wxFileName::Rmdir(Path(wxT("tags.db.tmp"))));

    // A folder in the catalog's own place cannot be replaced.
    {
        qsLogCapture log;
        prompter.SetDefaultAnswer(wxNO);
        // Here the temporary file can be made and the failure comes later, when it should take the
        // place of the folder. The save must then remove its temporary file and leave the folder
        // alone.
        ASSERT_TRUE(wxFileName::Mkdir(Path(wxT("dir.db"))));
        EXPECT_FALSE(changed.SaveFile(Path(wxT("dir.db"))));
        EXPECT_TRUE(wxDirExists(Path(wxT("dir.db"))));
        EXPECT_FALSE(wxFileExists(Path(wxT("dir.db.tmp"))));
        EXPECT_TRUE(log.Contains(wxT("Could not save"))) << log.Text();
        EXPECT_TRUE(changed.IsModified());
    }
    // Nor can a file be made in a folder that does not exist.
    EXPECT_FALSE(changed.SaveFile(Path(wxT("no/such/folder/tags.db"))));
}

TEST_F(TagDbFile, TheUsersCopyIsReadFirstAndWrittenWhenTheApplicationFolderCannotBe)
{
    qsTempDir config;
    const wxString configPath = config.Path();
    // The path of the user's catalog is derived from this variable, as the check below shows, so
    // the test works in its own folder and not in the configuration of whoever runs it.
    qsEnvGuard xdg(wxT("XDG_CONFIG_HOME"), &configPath);
    const wxString userFile = config.File(wxT("quillstack/tags.db"));
    EXPECT_EQ(heGetUserTagDbPath(), userFile);

    // Spaces, # and % have a meaning in URLs or format strings, so a path that passes through
    // either without escaping would fail here.
    const wxString appDir = dir.File(wxT("My Apps #1 100%/Resources"));
    ASSERT_TRUE(wxFileName::Mkdir(appDir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    // With neither the user's file nor the application's present, the search gives an empty string
    // and not a path that does not exist.
    EXPECT_EQ(heFindTagDbFile(appDir), wxT(""));

    heTagDb shipped;
    FillSample(shipped);
    ASSERT_TRUE(heSaveAppTagDb(shipped, appDir));
    EXPECT_TRUE(wxFileExists(appDir + wxT("/tags.db")));
    EXPECT_FALSE(wxFileExists(userFile));
    EXPECT_EQ(heFindTagDbFile(appDir), appDir + wxT("/tags.db"));

    // An application folder that cannot take the file: the user's folder
    // (made on the way) gets it, and from then on it is the one read and saved.
    heTagDb edited(shipped);
    // Makes this catalog differ from the shipped one, so the comparisons below can tell which file
    // was read or written.
    edited.RemoveGroup(wxT("Text"));
    const wxString lockedDir = dir.File(wxT("locked"));
    // A folder under the catalog's name blocks the write even for root, whom permission bits would
    // not stop.
    ASSERT_TRUE(wxFileName::Mkdir(lockedDir + wxT("/tags.db"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(heSaveAppTagDb(edited, lockedDir));
    EXPECT_TRUE(wxFileExists(userFile));
    EXPECT_EQ(heFindTagDbFile(lockedDir), userFile);
    // The application folder still has a good catalog of its own, yet the user's copy comes first
    // once it exists.
    EXPECT_EQ(heFindTagDbFile(appDir), userFile);

    const wxString missingDir = dir.File(wxT("not there"));
    heTagDb again;
    ASSERT_TRUE(again.LoadFile(heFindTagDbFile(missingDir)));
    EXPECT_TRUE(again == edited);
    again.AddGroup(wxT("More"), wxEmptyString);
    // This folder can be written, as the first save showed, but the save still goes to the user's
    // file. Otherwise the next start would read the older user's copy and the change would seem
    // lost.
    ASSERT_TRUE(heSaveAppTagDb(again, appDir));
    heTagDb reread;
    ASSERT_TRUE(reread.LoadFile(userFile));
    EXPECT_TRUE(reread == again);
    heTagDb untouched;
    ASSERT_TRUE(untouched.LoadFile(appDir + wxT("/tags.db")));
    EXPECT_TRUE(untouched == shipped);
    EXPECT_TRUE(prompter.Asked().empty());
}

TEST_F(TagDbFile, StartUpSaysWhichCatalogIsMissingOrDamagedAndWhatToDo)
{
    qsTempDir config;
    const wxString configPath = config.Path();
    qsEnvGuard xdg(wxT("XDG_CONFIG_HOME"), &configPath);
    const wxString userFile = config.File(wxT("quillstack/tags.db"));
    const wxString appDir = dir.File(wxT("app"));
    const wxString shippedFile = appDir + wxT("/tags.db");
    ASSERT_TRUE(wxFileName::Mkdir(config.File(wxT("quillstack")), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxFileName::Mkdir(appDir));
    heTagDb good;
    FillSample(good);
    ASSERT_TRUE(good.SaveFile(Path(wxT("good.db"))));
    const std::string goodBytes = qsReadBytes(Path(wxT("good.db")));
    // Cut inside the element records: what came before loads.
    const std::string cutBytes = goodBytes.substr(0, goodBytes.size() * 2 / 3);

    // Each text in said must occur somewhere in the returned message; an empty list means the
    // message must be empty. The last case has a good installed catalog and still ends with no
    // elements: a damaged user's copy is reported, not silently replaced by the installed one.
    const struct
    {
        const char* what;
        const char* shipped; // null: no file
        const char* user;
        std::vector<const wxChar*> said; // empty: nothing to say
        bool someElements;
    } cases[] = {
        {"both missing", nullptr, nullptr,
         {wxT("is missing"), wxT("/app/tags.db"), wxT("Install Quillstack again"),
          wxT("into $config/quillstack."), wxT("stay empty")},
         false},
        {"installed one whole", "good", nullptr, {}, true},
        {"installed one not a catalog", "junk", nullptr,
         {wxT("/app/tags.db is damaged"), wxT("Install Quillstack again"), wxT("stay empty")},
         false},
        {"installed one cut short", "cut", nullptr,
         {wxT("/app/tags.db is damaged"), wxT("before the damage")}, true},
        {"user's copy damaged", "good", "junk",
         {wxT("quillstack/tags.db is damaged"), wxT("Remove or rename it"), wxT("/app/tags.db")},
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left, since a null entry in the table means that the file
        // must not exist. The results are ignored because there may be nothing to remove.
        wxRemoveFile(shippedFile);
        wxRemoveFile(userFile);
        // Turns the table's short words into file content; a word other than "good" or "cut", here
        // "junk", gives text that is no catalog.
        auto bytes = [&](const char* kind) {
            const std::string k = kind;
            return k == "good" ? goodBytes : k == "cut" ? cutBytes : std::string("not a catalog");
        };
        if (c.shipped)
        {
            ASSERT_TRUE(qsWriteBytes(shippedFile, bytes(c.shipped)));
        }
        if (c.user)
        {
            ASSERT_TRUE(qsWriteBytes(userFile, bytes(c.user)));
        }
        heTagDb db;
        const wxString problem = heLoadAppTagDb(db, appDir);
        EXPECT_EQ(problem.empty(), c.said.empty()) << problem;
        for (const wxChar* part : c.said)
        {
            wxString text = part;
            // The folder is created at run time and cannot stand in the table, so $config marks
            // its place there.
            text.Replace(wxT("$config"), configPath);
            EXPECT_NE(problem.Find(text), wxNOT_FOUND) << text << " in " << problem;
        }
        EXPECT_EQ(db.GetTagCount() > 0, c.someElements);
    }
    EXPECT_TRUE(prompter.Asked().empty()) << "start-up asks nothing itself";
}
