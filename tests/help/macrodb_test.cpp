/*
 * Checks macros in memory, the binary database that SaveFile and LoadFile exchange, the macro
 * header written beside it, and the conversion of characters to entities. Small helpers build
 * database bytes by hand from strings with a length in front, so a test can state a wrong count or
 * cut a list short without going through the writer. Whole files are compared byte for byte with
 * stored golden files, and TwoMacros is the example that both the writing and the reading tests
 * share. Where an error is expected, a log capture or a scripted prompter is set up before the
 * call, and what it collected is counted afterwards.
 */
#include "help/macrodb.h"
#include "framework/pmattributes.h"
#include "support/logcapture.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/txtstrm.h>
#include <wx/sstream.h>

#include <string>
#include <vector>

namespace
{
std::string Golden(const char* name)
{
    // Compared as bytes, so line ends and encoding have to match too.
    return qsReadBytes(qsTestData(wxString(wxT("help/")) + name));
}

std::string U32(wxUint32 n)
{
    // Lowest byte first, whatever the byte order of the machine: 258 is 0x102 and gives 02 01 00
    // 00.
    std::string s(4, '\0');
    for (int i = 0; i < 4; i++)
        s[i] = char((n >> (8 * i)) & 0xFF);
    return s;
}

std::string Str(const std::string& bytes)
{
    // The length counts bytes, not characters, and no zero byte follows: "END" is 03 00 00 00 and
    // three letters, while an accented letter in UTF-8 adds two to the length.
    return U32(wxUint32(bytes.size())) + bytes;
}

std::string StringRecord(const std::string& name, const std::string& value)
{
    // The number between name and value tells the kind of value: 3 stands before a string here, 1
    // before the 32-bit count in DbHeader.
    return Str(name) + U32(3) + Str(value);
}

std::string EndRecord()
{
    // The same record closes the header and each macro list.
    return StringRecord("END", "END");
}

// 1.0 in the 10-byte extended form.
std::string VersionOne()
{
    // The length is given because the string holds zero bytes, at the first of which a plain C
    // string would end.
    return std::string("\x3f\xff\x80\x00\x00\x00\x00\x00\x00\x00", 10);
}

std::string DbHeader(const std::string& magic, wxInt32 count)
{
    // The count is what the caller says, not what follows, so a test can make the two disagree. A
    // negative one is written as its 32-bit pattern: -5 gives FB FF FF FF. The magic string also
    // settles the encoding of the macros: "macrofile" is Latin-1, "macrofile-utf8" is UTF-8.
    return Str(magic) + VersionOne() + Str("macro-count") + U32(1) + U32(wxUint32(count)) +
           EndRecord();
}

std::string MacroList(const std::string& name, const std::string& body)
{
    // All four records are present even when empty, in the order SaveFile writes them; the Latin-1
    // test compares saved bytes with this.
    return StringRecord("macro-name", name) + StringRecord("macro-body", body) +
           StringRecord("macro-parameters", "") + StringRecord("macro-description", "") +
           EndRecord();
}

heMacroDb TwoMacros()
{
    // Has to stay in step with macros_two.db: a changed text or order here needs a new golden
    // file. The macros are made with new and handed to the database.
    heMacroDb db;
    db.AddMacro(new heMacroDef(wxT("NOTE"), wxT("x(a)\ny(b)"), wxT("a, b"), wxT("A two-line note")));
    db.AddMacro(new heMacroDef(wxString::FromUTF8("Caf\xc3\xa9"),
                               wxString::FromUTF8("<b>caf\xc3\xa9</b>"), wxEmptyString,
                               wxT("Accented name and body")));
    return db;
}

wxString HeaderOf(const heMacroDb& db, const wxString& quote = wxEmptyString)
{
    return db.GetMacroHeaderText(quote);
}
} // namespace

TEST(MacroDef, CopiesAssignsAndComparesAllFourStrings)
{
    const heMacroDef base(wxT("NOTE"), wxT("body"), wxT("a,b"), wxT("text"));
    heMacroDef copy(base);
    EXPECT_TRUE(copy == base);
    // Starts with another name and no other strings, so the assignment has to replace all four.
    heMacroDef assigned(wxT("other"));
    assigned = base;
    EXPECT_TRUE(assigned == base);

    struct Case
    {
        heMacroDef def;
        bool equal;
    };
    // Each of the first four rows changes one string, in the order name, body, parameters,
    // description. The comparison minds case, and takes parameters as plain text: "a,b" and "a, b"
    // differ although they parse to the same list.
    const Case cases[] = {
        {heMacroDef(wxT("note"), wxT("body"), wxT("a,b"), wxT("text")), false},
        {heMacroDef(wxT("NOTE"), wxT("Body"), wxT("a,b"), wxT("text")), false},
        {heMacroDef(wxT("NOTE"), wxT("body"), wxT("a, b"), wxT("text")), false},
        {heMacroDef(wxT("NOTE"), wxT("body"), wxT("a,b"), wxT("")), false},
        {heMacroDef(wxT("NOTE"), wxT("body"), wxT("a,b"), wxT("text")), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.equal, c.def == base) << c.def.GetName() << "/" << c.def.GetBody();
}

TEST(MacroDef, ParsesParametersKeepingInnerEmptyFields)
{
    struct Case
    {
        const wxChar* text;
        std::vector<wxString> params;
    };
    // Blanks round a field are trimmed and an empty field between commas is kept, but nothing is
    // added after a final comma: " a , , b," gives "a", "" and "b".
    const Case cases[] = {
        {wxT(""), {}},
        {wxT("a"), {wxT("a")}},
        {wxT(" a , , b,"), {wxT("a"), wxT(""), wxT("b")}},
        {wxT("topicfile,linkedtext"), {wxT("topicfile"), wxT("linkedtext")}},
    };
    for (const Case& c : cases)
    {
        heMacroDef def(wxT("M"), wxEmptyString, c.text);
        wxArrayString params;
        // Must be gone afterwards: if parsing only appended, "a" would give two entries instead of
        // one.
        params.Add(wxT("stale"));
        EXPECT_TRUE(def.ParseParameters(params));
        ASSERT_EQ(c.params.size(), params.GetCount()) << c.text;
        for (size_t i = 0; i < c.params.size(); i++)
            EXPECT_EQ(c.params[i], params[i]) << c.text;
    }
}

TEST(MacroDb, FindsMacrosWithoutRegardToCaseFirstOneWins)
{
    heMacroDb db;
    heMacroDef* upper = new heMacroDef(wxT("NOTE"), wxT("first"));
    heMacroDef* lower = new heMacroDef(wxT("note"), wxT("second"));
    db.AddMacro(upper);
    db.AddMacro(lower);
    // Compared by address, since both macros match the name and only the pointer tells which one
    // was found.
    EXPECT_EQ(upper, db.FindMacro(wxT("note")));
    EXPECT_EQ(upper, db.FindMacro(wxT("NoTe")));
    EXPECT_EQ(nullptr, db.FindMacro(wxT("notes")));

    EXPECT_TRUE(db.RemoveMacro(upper));
    EXPECT_EQ(lower, db.FindMacro(wxT("NOTE")));
    EXPECT_EQ(1u, db.GetMacroCount());
    // RemoveMacro takes the macro out of the list without deleting it, so the test has to.
    delete upper;
    db.Clear();
    EXPECT_EQ(0u, db.GetMacroCount());
}

TEST(MacroDb, CopyAndAssignmentAreDeepAndLeaveTheFlags)
{
    heMacroDb source = TwoMacros();
    // Set on the source so that the false flags below show that neither way of copying takes it
    // over.
    source.SetModified(true);

    heMacroDb copied(source);
    heMacroDb assigned;
    assigned.AddMacro(new heMacroDef(wxT("OLD")));
    assigned = source;
    for (heMacroDb* db : {&copied, &assigned})
    {
        EXPECT_FALSE(db->GetModified());
        ASSERT_EQ(2u, db->GetMacroCount());
        EXPECT_TRUE(*db == source);
        // Different addresses for equal macros: the copy has its own objects, so it can be edited
        // or cleared without touching the source.
        EXPECT_NE(source.GetMacros().GetFirst()->GetData(), db->GetMacros().GetFirst()->GetData());
        EXPECT_EQ(nullptr, db->FindMacro(wxT("OLD")));
    }

    // Editing the copy leaves the source alone.
    copied.FindMacro(wxT("note"))->SetBody(wxT("changed"));
    EXPECT_EQ(wxT("x(a)\ny(b)"), source.FindMacro(wxT("NOTE"))->GetBody());
    EXPECT_FALSE(copied == source);

    // Assignment empties the target before it fills it, or at least replaces its content, so
    // assigning a database to itself must not lose the macros.
    assigned = assigned;
    EXPECT_EQ(2u, assigned.GetMacroCount());
}

TEST(MacroDb, EqualityIgnoresOrderAndNameCaseOfTheLookup)
{
    heMacroDb a;
    a.AddMacro(new heMacroDef(wxT("ONE"), wxT("1")));
    a.AddMacro(new heMacroDef(wxT("TWO"), wxT("2")));

    struct Case
    {
        const char* what;
        std::vector<heMacroDef> macros;
        bool equal;
    };
    const Case cases[] = {
        {"same in other order", {heMacroDef(wxT("TWO"), wxT("2")), heMacroDef(wxT("ONE"), wxT("1"))},
         true},
        {"one missing", {heMacroDef(wxT("ONE"), wxT("1"))}, false},
        {"body differs", {heMacroDef(wxT("ONE"), wxT("1")), heMacroDef(wxT("TWO"), wxT("two"))},
         false},
        // Found by the case-insensitive lookup, but the name itself differs.
        {"name case differs", {heMacroDef(wxT("one"), wxT("1")), heMacroDef(wxT("TWO"), wxT("2"))},
         false},
    };
    // Compared both ways round, because walking one side is not enough. In "one missing" each
    // macro of b is found in a, so b == a would come out true unless the counts or the other
    // direction are checked as well.
    for (const Case& c : cases)
    {
        heMacroDb b;
        // The table holds the macros by value, while a database takes pointers, so each one is
        // copied to the heap.
        for (const heMacroDef& def : c.macros)
            b.AddMacro(new heMacroDef(def));
        EXPECT_EQ(c.equal, a == b) << c.what;
        EXPECT_EQ(c.equal, b == a) << c.what;
    }
    EXPECT_TRUE(heMacroDb() == heMacroDb());
}

TEST(MacroDbFile, WritesTheGoldenDatabasesAndHeaders)
{
    qsTempDir dir;
    struct Case
    {
        heMacroDb db;
        const char* dbGolden;
        const char* headerGolden;
    };
    Case cases[] = {{heMacroDb(), "macros_empty.db", "macros_empty.h"},
                    {TwoMacros(), "macros_two.db", nullptr}};
    for (Case& c : cases)
    {
        const wxString path = dir.File(wxT("macros.db"));
        // Set first, so that the flag found cleared below is the work of the successful save.
        c.db.SetModified(true);
        ASSERT_TRUE(c.db.SaveFile(path)) << c.dbGolden;
        EXPECT_FALSE(c.db.GetModified());
        EXPECT_EQ(Golden(c.dbGolden), qsReadBytes(path)) << c.dbGolden;
        // The database goes to a temporary file first; none may be left once the save is done.
        EXPECT_FALSE(wxFileName::FileExists(path + wxT(".tmp")));
        // A null name means that the header is not compared for this case.
        if (c.headerGolden)
        {
            EXPECT_EQ(Golden(c.headerGolden), qsReadBytes(dir.File(wxT("macros.h"))));
        }
    }

    // The header of the format's own example: parameters with a two-line
    // body, and a macro without body.
    heMacroDb note;
    note.AddMacro(new heMacroDef(wxT("NOTE"), wxT("x(a)\ny(b)"), wxT("a, b")));
    note.AddMacro(new heMacroDef(wxT("EMPTY")));
    const wxString header = dir.File(wxT("note.h"));
    ASSERT_TRUE(note.SaveMacroHeaderFile(header));
    EXPECT_EQ(Golden("macros_note.h"), qsReadBytes(header));
}

TEST(MacroDbFile, ReadsTheGoldenDatabaseBack)
{
    heMacroDb db;
    ASSERT_TRUE(db.LoadFile(qsTestData(wxT("help/macros_two.db"))));
    EXPECT_FALSE(db.GetLoadFailed());
    // Equality ignores order, which is why the first macro is looked at separately.
    EXPECT_TRUE(db == TwoMacros());
    // Database order is kept.
    EXPECT_EQ(wxT("NOTE"), db.GetMacros().GetFirst()->GetData()->GetName());
    EXPECT_EQ(wxT("A two-line note"), db.FindMacro(wxT("note"))->GetDescription());

    // Loaded into a database that still holds two macros: loading replaces the content, it does
    // not add to it.
    ASSERT_TRUE(db.LoadFile(qsTestData(wxT("help/macros_empty.db"))));
    EXPECT_EQ(0u, db.GetMacroCount());
}

TEST(MacroDbFile, OlderLatin1DatabaseLoadsAccentsAndIsSavedAsUtf8)
{
    qsTempDir dir;
    const wxString path = dir.File(wxT("macros.db"));
    // The byte E9 is an accented e in Latin-1 but not valid UTF-8 on its own, so the text is right
    // only if the magic string picks the encoding.
    ASSERT_TRUE(qsWriteBytes(path, DbHeader("macrofile", 1) + MacroList("CAFE", "caf\xe9")));

    heMacroDb db;
    ASSERT_TRUE(db.LoadFile(path));
    ASSERT_EQ(1u, db.GetMacroCount());
    EXPECT_EQ(wxString::FromUTF8("caf\xc3\xa9"), db.FindMacro(wxT("cafe"))->GetBody());

    ASSERT_TRUE(db.SaveFile(path));
    // Saving changes the magic string along with the text. The body grows from four bytes to five,
    // and its stated length with it.
    EXPECT_EQ(DbHeader("macrofile-utf8", 1) + MacroList("CAFE", "caf\xc3\xa9"), qsReadBytes(path));
}

TEST(MacroDbFile, DamagedDataKeepsWhatWasReadAndStopsAtTheEnd)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        size_t macros;
        bool damaged;
    };
    const std::string two = MacroList("ONE", "1") + MacroList("TWO", "2");
    // The stated count is an upper bound: reading ends where the data ends, or 0x7FFFFFFF would
    // mean two thousand million rounds. In the cut list the name record takes 4 + 10 + 4 + 4 + 3 =
    // 25 bytes, so 30 bytes stop one letter into the next record name, and TWO is dropped although
    // its name was read. A list without a name uses up one of the count but adds no macro, and is
    // not damage. A negative count reads nothing.
    const Case cases[] = {
        {"count 3, two lists", DbHeader("macrofile-utf8", 3) + two, 2, true},
        {"huge count on a short file", DbHeader("macrofile-utf8", 0x7FFFFFFF) + two, 2, true},
        {"list cut in the middle",
         DbHeader("macrofile-utf8", 2) + MacroList("ONE", "1") + MacroList("TWO", "2").substr(0, 30),
         1, true},
        {"list without name still counts",
         DbHeader("macrofile-utf8", 2) + MacroList("", "lost") + MacroList("TWO", "2"), 1, false},
        {"negative count", DbHeader("macrofile-utf8", -5) + two, 0, false},
    };
    qsTempDir dir;
    const wxString path = dir.File(wxT("macros.db"));
    for (const Case& c : cases)
    {
        ASSERT_TRUE(qsWriteBytes(path, c.bytes));
        qsLogCapture log;
        heMacroDb db;
        // Damage does not make the load fail: it returns true with the macros read so far. Only
        // GetLoadFailed and the one logged error tell the difference.
        EXPECT_TRUE(db.LoadFile(path)) << c.what;
        EXPECT_EQ(c.macros, db.GetMacroCount()) << c.what;
        EXPECT_EQ(c.damaged, db.GetLoadFailed()) << c.what;
        EXPECT_EQ(c.damaged ? 1u : 0u, log.errors.size()) << c.what;
    }
}

TEST(MacroDbFile, ValuesUpToTheLimitAreReadWholeAndLongerOnesRefusedWithTheReason)
{
    const size_t limit = pmMaxValueBytes;
    // "é" is two bytes: a body of the longest length in bytes, not characters.
    std::string accents;
    for (size_t i = 0; i < limit / 2; i++)
        accents += "\xc3\xa9";
    const std::string longest(limit, 'b');
    const std::string over(limit + 1, 'o');
    // A field whose stated length alone is too long: the bytes are not there.
    const std::string claimed = StringRecord("macro-name", "HUGE") + Str("macro-body") + U32(3) +
                                U32(100u << 20) + "short";
    struct Case
    {
        const char* what;
        std::string second;   // the list after macro ONE
        const std::string* body;   // the second macro's body as read; null: refused
    };
    // Each value over the limit fails by one byte, whichever field it is in. The last case states
    // 104857600 bytes and supplies five, so the length has to be judged before the value is read;
    // otherwise the error would be about the end of the file, not the limit.
    const Case cases[] = {
        {"a body of the longest length", MacroList("TWO", longest), &longest},
        {"a body of two-byte characters of the longest length", MacroList("TWO", accents), &accents},
        {"a body one byte longer", MacroList("TWO", over), nullptr},
        {"a name one byte longer", MacroList(over, "2"), nullptr},
        {"parameters one byte longer",
         StringRecord("macro-name", "TWO") + StringRecord("macro-body", "2") + StringRecord("macro-parameters", over) +
             EndRecord(),
         nullptr},
        {"a body said to be 100 MB", claimed, nullptr},
    };
    qsTempDir dir;
    const wxString path = dir.File(wxT("macros.db"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The tested list stands between two good ones. ONE shows that earlier macros are kept,
        // and THREE shows whether reading went on: three macros when the value is taken, one when
        // it is refused.
        ASSERT_TRUE(qsWriteBytes(path, DbHeader("macrofile-utf8", 3) + MacroList("ONE", "1") + c.second +
                                           MacroList("THREE", "3")));
        qsLogCapture log;
        heMacroDb db;
        EXPECT_TRUE(db.LoadFile(path));
        ASSERT_NE(db.FindMacro(wxT("ONE")), nullptr);
        EXPECT_EQ(db.FindMacro(wxT("ONE"))->GetBody(), wxT("1"));
        if (c.body)
        {
            EXPECT_FALSE(db.GetLoadFailed());
            EXPECT_TRUE(log.errors.empty()) << log.Text();
            ASSERT_EQ(db.GetMacroCount(), 3u);
            // Checked as a plain truth value, so a failure does not print megabytes of text.
            EXPECT_TRUE(db.FindMacro(wxT("TWO"))->GetBody() == wxString::FromUTF8(*c.body));
            continue;
        }
        // Nothing of the refused macro or after it; the file is never
        // written back over by an automatic save.
        EXPECT_TRUE(db.GetLoadFailed());
        EXPECT_EQ(db.GetMacroCount(), 1u);
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_TRUE(log.errors[0].EndsWith(wxT(" It holds a value longer than 16 MB."))) << log.errors[0];
        EXPECT_TRUE(log.errors[0].Contains(path)) << log.errors[0];
    }
}

TEST(MacroDbFile, MissingOrForeignFileIsReportedAndNeverOverwrittenByAnEmptyDatabase)
{
    qsTempDir dir;
    {
        qsScriptedPrompter prompter;
        prompter.Answer(wxOK);
        heMacroDb db;
        // Present before the load, to show that even a failed load empties the database.
        db.AddMacro(new heMacroDef(wxT("GONE")));
        EXPECT_FALSE(db.LoadFile(dir.File(wxT("missing.db"))));
        EXPECT_EQ(0u, db.GetMacroCount());
        // A missing file is not a failed load: there is nothing on disk that a later save could
        // destroy, so the flag that blocks saving stays off.
        EXPECT_FALSE(db.GetLoadFailed());
        ASSERT_EQ(1u, prompter.Asked().size());
        EXPECT_EQ(wxT("Sorry, cannot open this macro file."), prompter.Asked()[0].message);
        EXPECT_EQ(wxT("Quillstack"), prompter.Asked()[0].caption);
        EXPECT_TRUE(prompter.Asked()[0].style & wxICON_EXCLAMATION);
    }

    const wxString path = dir.File(wxT("macros.db"));
    // Well formed apart from its magic string, so that is what it has to be refused for.
    const std::string foreign = Str("tagdb-utf8") + VersionOne() + EndRecord();
    ASSERT_TRUE(qsWriteBytes(path, foreign));
    heMacroDb db;
    {
        qsScriptedPrompter prompter;
        prompter.Answer(wxOK);
        EXPECT_FALSE(db.LoadFile(path));
        ASSERT_EQ(1u, prompter.Asked().size());
        EXPECT_EQ(wxT("Sorry, this is not a valid macro file."), prompter.Asked()[0].message);
    }
    EXPECT_TRUE(db.GetLoadFailed());

    // Opening a project writes the header when it is missing: that save must
    // not replace the unreadable file.
    {
        qsLogCapture log;
        // Without the third argument a save is refused while the load-failed flag is set. It logs
        // an error and touches neither the database file nor the header.
        EXPECT_FALSE(db.SaveFile(path));
        EXPECT_EQ(1u, log.errors.size());
    }
    EXPECT_EQ(foreign, qsReadBytes(path));
    EXPECT_FALSE(wxFileName::FileExists(dir.File(wxT("macros.h"))));

    // Macros the user adds afterwards are saved when the user saves them,
    // and the flag goes.
    heMacroDb edited;
    edited.AddMacro(new heMacroDef(wxT("NEW"), wxT("new")));
    // Assignment brings the macros but leaves the target's own flag, so the file stays protected
    // after the edit.
    db = edited;
    EXPECT_TRUE(db.GetLoadFailed());
    {
        qsLogCapture log;
        EXPECT_FALSE(db.SaveFile(path)) << "not on its own";
    }
    EXPECT_EQ(foreign, qsReadBytes(path));
    // The third argument says that the user asked for this save. It gets past the flag, and
    // success clears it.
    ASSERT_TRUE(db.SaveFile(path, wxEmptyString, true));
    EXPECT_FALSE(db.GetLoadFailed());
    heMacroDb reread;
    ASSERT_TRUE(reread.LoadFile(path));
    EXPECT_TRUE(reread == edited);
}

TEST(MacroDbFile, FailedWriteKeepsTheOldFileAndTheModifiedFlag)
{
    qsTempDir dir;
    const wxString path = dir.File(wxT("macros.db"));
    // Leaves a valid database to be kept and a header, which is removed further down.
    ASSERT_TRUE(heMacroDb().SaveFile(path));
    const std::string old = qsReadBytes(path);

    heMacroDb db = TwoMacros();
    db.SetModified(true);
    {
        // The temporary file cannot be created: the folder takes no new file.
        qsImmutable locked(dir.Path());
        // Not every system or user can lock a folder; where it fails, this part is skipped and the
        // full disk below still tests a failed write.
        if (locked.IsOk())
        {
            qsScriptedPrompter prompter;
            // The failed save asks a question, and no is the answer that ends it with the old file
            // in place.
            prompter.Answer(wxNO);
            EXPECT_FALSE(db.SaveFile(path));
            ASSERT_EQ(1u, prompter.Asked().size());
            EXPECT_TRUE(prompter.Asked()[0].message.Contains(path)) << prompter.Asked()[0].message;
            EXPECT_TRUE(db.GetModified());
            EXPECT_EQ(old, qsReadBytes(path));
        }
    }
    {
        // Nor can it be written: the disk is full.
        qsFileSizeLimit full(8);
        qsLogCapture log;
        EXPECT_FALSE(db.SaveFile(path));
        EXPECT_TRUE(db.GetModified());
    }
    EXPECT_EQ(old, qsReadBytes(path));

    // The header cannot be written: the database is saved, the call fails.
    const wxString header = dir.File(wxT("macros.h"));
    ASSERT_TRUE(wxRemoveFile(header));
    // A folder with the header's name keeps a file from being put there.
    ASSERT_TRUE(wxFileName::Mkdir(header));
    {
        qsScriptedPrompter prompter;
        // A default answer serves however many questions come up.
        prompter.SetDefaultAnswer(wxNO);
        // False does not mean that nothing was written: the database is saved before the header,
        // and the golden comparison below finds the new one on disk.
        EXPECT_FALSE(db.SaveFile(path));
    }
    EXPECT_EQ(Golden("macros_two.db"), qsReadBytes(path));
    EXPECT_TRUE(wxFileName::DirExists(header));
}

TEST(MacroHeader, BodyLinesBreakAndProtectAsThePreprocessorNeeds)
{
    const wxString builtIn = wxString::FromUTF8(Golden("macros_empty.h").c_str());
    struct Case
    {
        const char* what;
        const char* body;
        const char* quote;
        const char* written;
    };
    // Lines of a body are joined by the quote symbol at their end, and a # in the text gets the
    // symbol in front. With "$", "#2" and a line break become "$#2$" and a line break. A line
    // before a directive gets no symbol, or the directive would become part of the text, and the
    // directive's own # stays bare. What is already quoted is not quoted twice.
    const Case cases[] = {
        {"line ending with the quote", "a\\\nb", "", "#define M \\\na\\\nb\n\n\n"},
        {"directive lines stand alone", "x\n#ifdef _FORMAT_HTML\ny\n#endif\nz", "",
         "#define M \\\nx\n#ifdef _FORMAT_HTML\ny\n#endif\nz\n\n\n"},
        {"accent as protected entity", "caf\xc3\xa9", "", "#define M \\\ncaf&\\#233;\n\n\n"},
        {"colour is not an argument", "<font color=#1A2B3C>", "",
         "#define M \\\n<font color=\\#1A2B3C>\n\n\n"},
        {"a line that starts with a colour is no directive", "#1A2B3C", "",
         "#define M \\\n\\#1A2B3C\n\n\n"},
        {"entity typed by the writer", "&#169; 2026", "", "#define M \\\n&\\#169; 2026\n\n\n"},
        {"already quoted stays as it is", "\\#1 and \\\\", "", "#define M \\\n\\#1 and \\\\\n\n\n"},
        {"final line feed dropped", "one\n", "", "#define M \\\none\n\n\n"},
        {"other quote symbol", "caf\xc3\xa9 #2\nnext", "$",
         "#define M $\ncaf&$#233; $#2$\nnext\n\n\n"},
    };
    for (const Case& c : cases)
    {
        heMacroDb db;
        db.AddMacro(new heMacroDef(wxT("M"), wxString::FromUTF8(c.body)));
        const wxString header = HeaderOf(db, wxString::FromUTF8(c.quote));
        // With another symbol the built-in definitions are written with it too, so they match the
        // golden text only for the default one.
        if (*c.quote == '\0')
        {
            EXPECT_TRUE(header.StartsWith(builtIn)) << c.what;
        }
        // The blank after M keeps longer names from matching. M is the last definition, so the
        // rest of the header is just its text.
        const size_t start = header.find(wxT("#define M "));
        ASSERT_NE(wxString::npos, start) << c.what;
        EXPECT_EQ(wxString::FromUTF8(c.written), header.Mid(start)) << c.what;
    }

    // Parameters carry accents as plain entities.
    heMacroDb db;
    db.AddMacro(new heMacroDef(wxT("P"), wxEmptyString, wxString::FromUTF8("na\xc3\xafve")));
    EXPECT_TRUE(HeaderOf(db).EndsWith(wxT("#define P(na&#239;ve) \n\n")));

    // Another quote symbol also carries the built-in definitions.
    const wxString dollar = HeaderOf(heMacroDb(), wxT("$"));
    EXPECT_TRUE(dollar.Contains(wxT("#define _HREF(topicfile,linkedtext) $\n")));
    EXPECT_TRUE(dollar.Contains(wxT("  <a href=$\"topicfile.htm$\">linkedtext</a>\n")));
    EXPECT_FALSE(dollar.Contains(wxT("\\")));
}

TEST(MacroHeader, BuiltInDefinitionsThroughATextStream)
{
    wxString text;
    {
        wxStringOutputStream out(&text);
        // Unix line ends on each platform, as in the golden file.
        wxTextOutputStream stream(out, wxEOL_UNIX);
        heMacroDb().SaveBuiltInMacros(stream);
    }
    // The same file as for an empty database: its header holds the built-in definitions and
    // nothing else.
    EXPECT_EQ(wxString::FromUTF8(Golden("macros_empty.h").c_str()), text);
}

TEST(ConvertEntities, TurnsCharactersAbove128IntoEntitiesAndProtectsOnRequest)
{
    struct Case
    {
        const char* text;
        bool protect;
        const char* quote;
        const char* result;
    };
    // The limit is exclusive: character 128 stays as it is and 129 becomes &#129;. A character
    // beyond 16 bits gives one entity, not one for each half of a surrogate pair. Protecting puts
    // the quote symbol before each # and before the symbol itself, the # of a new entity included,
    // but not before the &. An empty quote means the backslash.
    const Case cases[] = {
        {"plain #1 text", false, "", "plain #1 text"},
        {"caf\xc3\xa9", false, "", "caf&#233;"},
        {"caf\xc3\xa9", true, "", "caf&\\#233;"},
        {"\xc2\x80 stays", false, "", "\xc2\x80 stays"},
        {"\xc2\x81", false, "", "&#129;"},
        {"\xe2\x82\xac", false, "", "&#8364;"},
        {"\xf0\x9f\x8c\xb1", false, "", "&#127793;"},
        {"Chapter #1 C:\\dir", true, "", "Chapter \\#1 C:\\\\dir"},
        {"caf\xc3\xa9 #1 $", true, "$", "caf&$#233; $#1 $$"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wxString::FromUTF8(c.result),
                  heConvertEntities(wxString::FromUTF8(c.text), c.protect, wxString::FromUTF8(c.quote)))
            << c.text;
}
