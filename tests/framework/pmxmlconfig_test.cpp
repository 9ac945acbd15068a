/*
 * Drives the XML settings store through its wxConfig interface and compares the results with exact
 * bytes on disk. A typical test opens a store on a file in its own temporary folder, writes or
 * moves around by path, lets an inner block end so that the destructor saves, and then reads the
 * raw file or opens a second store on it. The current path is state inside the store, so
 * enumeration, counting, renaming and relative names depend on the last SetPath. Other tests start
 * from hand-written XML to pin how irregular, unreadable or missing files are treated.
 */
#include "framework/pmxmlconfig.h"
#include "support/logcapture.h"
#include "support/testenv.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/utils.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// An empty store saves exactly these bytes, blank line included. Tests also use it as ready-made
// file content, so a store that saves nothing can be told from one that rewrites the file only
// when the bytes differ.
const char* const kDeclaration = "<?xml version=\"1.0\" ?>\n\n";

// The store is owned by a unique_ptr, so the end of the caller's block runs the destructor and
// with it the final save. Read the file after that block or after an explicit Flush, not before.
std::unique_ptr<pmXMLConfig> Open(const wxString& file)
{
    return std::make_unique<pmXMLConfig>(wxT("Quillstack"), wxT("Corvantic Software"), file,
                                         wxEmptyString);
}

// Lists the entries directly in the current group, in the order the store yields them. The walk
// ends at the first false, so entries behind an early stop are absent from the result. Call
// SetPath first to choose the group.
std::vector<wxString> Entries(const pmXMLConfig& config)
{
    std::vector<wxString> names;
    wxString name;
    // Left without a value because GetFirstEntry sets the cursor and GetNextEntry advances it. It
    // means nothing before the first call.
    long index;
    for (bool more = config.GetFirstEntry(name, index); more; more = config.GetNextEntry(name, index))
        names.push_back(name);
    return names;
}

// The same walk for direct subgroups. The names come back bare, without a leading slash or parent
// path.
std::vector<wxString> Groups(const pmXMLConfig& config)
{
    std::vector<wxString> names;
    wxString name;
    long index;
    for (bool more = config.GetFirstGroup(name, index); more; more = config.GetNextGroup(name, index))
        names.push_back(name);
    return names;
}

// A store opened on a file that does not exist yet counts as needing a save, even if nothing is
// written to it. The root is reported as an empty path, not as a slash.
TEST(XMLConfig, NewStoreHoldsOnlyTheDeclarationAndIsWrittenOnDestruction)
{
    qsTempDir dir;
    const wxString file = dir.File(wxT("new.xml"));
    {
        auto config = Open(file);
        EXPECT_EQ(config->GetFileName(), file);
        EXPECT_EQ(config->GetPath(), wxEmptyString);
        EXPECT_EQ(config->GetNumberOfGroups(), 0u);
        EXPECT_EQ(config->GetNumberOfEntries(), 0u);
    }
    EXPECT_EQ(qsReadBytes(file), kDeclaration);
}

// The leading parts of a key become path elements and the last part becomes the name of a value
// element. The text is escaped, and a value one group deep is indented by one tab.
TEST(XMLConfig, StringUnderAGroupPathHasTheDocumentedForm)
{
    qsTempDir dir;
    const wxString file = dir.File(wxT("cfg.xml"));
    {
        auto config = Open(file);
        EXPECT_TRUE(config->Write(wxT("/Header/AppName"), wxT("a<b")));
        EXPECT_EQ(config->GetPath(), wxEmptyString);    // restored after the call
        // Flushing while the store is still open makes the byte check cover Flush itself and not
        // the save at destruction.
        EXPECT_TRUE(config->Flush());
        EXPECT_EQ(qsReadBytes(file), std::string(kDeclaration) +
                                         "<path name=\"Header\">\n"
                                         "\t<value name=\"AppName\" type=\"string\">a&lt;b</value>\n"
                                         "</path>\n");
    }
}

// Writes with one store, closes it, and reads with a second one, so the values checked below have
// passed through the file and not just through memory.
TEST(XMLConfig, TypedEntriesAndNestedGroupsRoundTrip)
{
    qsTempDir dir;
    const wxString file = dir.File(wxT("round.xml"));
    // Mixes UTF-8 characters of two, three and four bytes (ü, €, 𝄞) with markup characters and
    // both kinds of quotes. The space at the end would reveal trimming.
    const wxString title = wxString::FromUTF8("Grüße & <tags> 'q' \"dq\" € 𝄞 trailing ");
    {
        auto config = Open(file);
        EXPECT_TRUE(config->Write(wxT("/Doc/Title"), title));
        EXPECT_TRUE(config->Write(wxT("/Doc/Count"), -42L));
        // Larger than a 32-bit integer can hold, so a conversion through int anywhere on the way
        // would change it. The test needs a long of 64 bits.
        EXPECT_TRUE(config->Write(wxT("/Doc/Big"), 9000000000L));
        EXPECT_TRUE(config->Write(wxT("/Doc/Ratio"), 3.25));
        EXPECT_TRUE(config->Write(wxT("/Doc/Neg"), -0.5));
        EXPECT_TRUE(config->Write(wxT("/Doc/Flag"), true));
        EXPECT_TRUE(config->Write(wxT("/Doc/Off"), false));
        // Goes straight to the int hook. The entry is stored with the same type as a long, as the
        // type table further down expects.
        EXPECT_TRUE(config->DoWriteInt(wxT("/Doc/Int"), 7));
        EXPECT_TRUE(config->Write(wxT("/Doc/Empty"), wxString()));
        // The reference is stored as written. Expansion happens on reading, which is why the same
        // entry can later be read both ways.
        EXPECT_TRUE(config->Write(wxT("/Doc/Var"), wxT("$HOME/x")));
        config->SetPath(wxT("/Doc"));
        // A relative key with two missing groups creates both of them below /Doc. The current path
        // must be the same afterwards, although the store has to reach the inner group to write
        // there.
        EXPECT_TRUE(config->Write(wxT("Inner/Deep/Name"), wxT("deep")));
        EXPECT_EQ(config->GetPath(), wxT("/Doc"));
        EXPECT_TRUE(config->Write(wxT("Count"), 43L));     // replaces the value in place
    }
    // The first store is gone by now, so these bytes come from its destructor.
    const std::string bytes = qsReadBytes(file);
    // Doubles are saved with six decimals, so 3.25 becomes 3.250000. Values needing more digits
    // would not come back exactly, while 3.25 and -0.5 do and can be compared with EXPECT_EQ.
    EXPECT_NE(bytes.find("<value name=\"Ratio\" type=\"Float\">3.250000</value>"), std::string::npos);
    EXPECT_NE(bytes.find("<value name=\"Flag\" type=\"bool\">TRUE</value>"), std::string::npos);
    EXPECT_NE(bytes.find("<value name=\"Count\" type=\"Integer\">43</value>"), std::string::npos);
    // Three tabs for three enclosing groups: Doc, Inner and Deep.
    EXPECT_NE(bytes.find("\t\t\t<value name=\"Name\" type=\"string\">deep</value>\n"), std::string::npos);

    std::string err;
    // Lets an independent parser judge the file. Well-formed XML needs a single root element,
    // which holds here because all entries were written under /Doc. The parser's messages are
    // shown if it objects.
    EXPECT_EQ(qsRunProgram({"xmllint", "--noout", std::string(file.utf8_str())}, nullptr, &err), 0) << err;

    auto config = Open(file);
    wxString s;
    long l = 0;
    double d = 0;
    bool b = false;
    int i = 0;
    EXPECT_TRUE(config->Read(wxT("/Doc/Title"), &s));
    EXPECT_EQ(s, title);
    EXPECT_TRUE(config->Read(wxT("/Doc/Count"), &l));
    EXPECT_EQ(l, 43);
    EXPECT_TRUE(config->Read(wxT("/Doc/Big"), &l));
    EXPECT_EQ(l, 9000000000L);
    EXPECT_TRUE(config->Read(wxT("/Doc/Ratio"), &d));
    EXPECT_EQ(d, 3.25);
    EXPECT_TRUE(config->Read(wxT("/Doc/Neg"), &d));
    EXPECT_EQ(d, -0.5);
    EXPECT_TRUE(config->Read(wxT("/Doc/Flag"), &b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(config->Read(wxT("/Doc/Off"), &b));
    EXPECT_FALSE(b);
    EXPECT_TRUE(config->DoReadInt(wxT("/Doc/Int"), &i));
    EXPECT_EQ(i, 7);
    // Starts from other text, so the empty result proves that Read assigned the stored empty
    // string and did not just leave the variable alone.
    s = wxT("unchanged");
    EXPECT_TRUE(config->Read(wxT("/Doc/Empty"), &s));
    EXPECT_EQ(s, wxEmptyString);
    EXPECT_EQ(config->Read(wxT("/Doc/Inner/Deep/Name"), wxString()), wxT("deep"));

    // Environment references expand until that is switched off.
    wxString home;
    // The expected value below is built from HOME, so the test cannot go on without it.
    ASSERT_TRUE(wxGetEnv(wxT("HOME"), &home));
    EXPECT_EQ(config->Read(wxT("/Doc/Var"), wxString()), home + wxT("/x"));
    config->SetExpandEnvVars(false);
    EXPECT_EQ(config->Read(wxT("/Doc/Var"), wxString()), wxT("$HOME/x"));

    // Missing is listed too: asking for the type of an absent entry gives Type_Unknown.
    const struct
    {
        const char* key;
        wxConfigBase::EntryType type;
    } types[] = {
        {"/Doc/Title", wxConfigBase::Type_String}, {"/Doc/Count", wxConfigBase::Type_Integer},
        {"/Doc/Ratio", wxConfigBase::Type_Float},  {"/Doc/Flag", wxConfigBase::Type_Boolean},
        {"/Doc/Int", wxConfigBase::Type_Integer},  {"/Doc/Missing", wxConfigBase::Type_Unknown},
    };
    for (const auto& t : types)
        EXPECT_EQ(config->GetEntryType(wxString::FromUTF8(t.key)), t.type) << t.key;

    // A read of the wrong type fails and leaves the output alone.
    l = 99;
    EXPECT_FALSE(config->Read(wxT("/Doc/Title"), &l));
    EXPECT_EQ(l, 99);
    s = wxT("x");
    EXPECT_FALSE(config->Read(wxT("/Doc/Count"), &s));
    // The same variable goes through two failing reads, one for a wrong type and one for a missing
    // entry, and must still hold x after both.
    EXPECT_FALSE(config->Read(wxT("/Doc/Missing"), &s));
    EXPECT_EQ(s, wxT("x"));

    EXPECT_EQ(Groups(*config), std::vector<wxString>{wxT("Doc")});
    config->SetPath(wxT("/Doc"));
    // Document order, which is the order of first writing. Count stays second although it was
    // written again last, and Name is absent because it lives two groups further down.
    const std::vector<wxString> expected = {wxT("Title"), wxT("Count"), wxT("Big"),  wxT("Ratio"),
                                            wxT("Neg"),   wxT("Flag"),  wxT("Off"),  wxT("Int"),
                                            wxT("Empty"), wxT("Var")};
    EXPECT_EQ(Entries(*config), expected);
    EXPECT_EQ(Groups(*config), std::vector<wxString>{wxT("Inner")});
    // The ten direct entries plus Name in Inner/Deep make eleven. The recursive group count takes
    // Inner and Deep but not the current group.
    EXPECT_EQ(config->GetNumberOfEntries(true), expected.size() + 1);
    EXPECT_EQ(config->GetNumberOfGroups(true), 2u);
}

// An entry keeps the type of its first write. A write of another type is refused and leaves both
// text and type alone, so callers must delete an entry before changing its type.
TEST(XMLConfig, WritingAnotherTypeUnderAnExistingNameFails)
{
    qsTempDir dir;
    auto config = Open(dir.File(wxT("t.xml")));
    ASSERT_TRUE(config->Write(wxT("/g/k"), wxT("text")));
    EXPECT_FALSE(config->Write(wxT("/g/k"), 5L));
    EXPECT_FALSE(config->Write(wxT("/g/k"), true));
    // A key ending in a slash leaves an empty entry name, which is refused.
    EXPECT_FALSE(config->Write(wxT("/g/"), wxT("no name")));
    EXPECT_EQ(config->Read(wxT("/g/k"), wxString()), wxT("text"));
    EXPECT_EQ(config->GetEntryType(wxT("/g/k")), wxConfigBase::Type_String);
}

// Saved numbers must use a point whatever the process locale says, or files could not move between
// machines. The locale and LOCPATH are process-wide, so this test changes them for other tests too
// until they are restored.
TEST(XMLConfig, DoublesDoNotDependOnTheLocale)
{
    qsTempDir dir;
    // A locale with a decimal comma, built into the test folder.
    const std::string locales(dir.File(wxT("locales")).utf8_str());
    wxFileName::Mkdir(wxString::FromUTF8(locales));
    // Status 1 from localedef means warnings with the locale still written, so only higher values
    // count as failure.
    if (qsRunProgram({"localedef", "-i", "de_DE", "-f", "UTF-8", locales + "/de_DE.UTF-8"}) > 1)
        GTEST_SKIP() << "cannot build a German locale";
    const char* oldLocPath = std::getenv("LOCPATH");
    // Copied because setenv may invalidate the pointer from getenv. The pointer itself is kept to
    // tell an unset variable from an empty one when restoring.
    const std::string savedLocPath = oldLocPath ? oldLocPath : "";
    // Has to be set before setlocale, since the C library looks there for the locale just built.
    setenv("LOCPATH", locales.c_str(), 1);
    // A copy again: the next setlocale call may overwrite the returned text.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // A successful setlocale is not enough. The formatted 1,5 proves that the decimal comma is
    // really in force; without it the checks below would pass while testing nothing.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") || wxString::Format(wxT("%.1f"), 1.5) != wxT("1,5"))
    {
        std::setlocale(LC_ALL, saved.c_str());
        GTEST_SKIP() << "German locale not usable";
    }

    const wxString file = dir.File(wxT("d.xml"));
    double d = 0, old = 0;
    {
        auto config = Open(file);
        config->Write(wxT("/n/half"), 1.5);
        config->Flush();
    }
    {
        // The opposite case: a value saved with a comma must still read as 2.5 while the locale
        // uses a comma.
        ASSERT_TRUE(qsWriteBytes(dir.File(wxT("old.xml")),
                                 "<path name=\"n\"><value name=\"v\" type=\"Float\">2,5</value></path>"));
        auto config = Open(file);
        config->Read(wxT("/n/half"), &d);
        auto oldConfig = Open(dir.File(wxT("old.xml")));
        oldConfig->Read(wxT("/n/v"), &old);
    }
    // The stores are closed by now, so both writing and reading took place under the decimal
    // comma.
    std::setlocale(LC_ALL, saved.c_str());
    if (oldLocPath)
        setenv("LOCPATH", savedLocPath.c_str(), 1);
    else
        unsetenv("LOCPATH");

    EXPECT_NE(qsReadBytes(file).find(">1.500000</value>"), std::string::npos) << qsReadBytes(file);
    EXPECT_EQ(d, 1.5);
    EXPECT_EQ(old, 2.5);
}

// Pins how irregular files are read, so a stricter or looser parser would show up here.
TEST(XMLConfig, ReadsFilesAsTheyStand)
{
    qsTempDir dir;
    const wxString file = dir.File(wxT("given.xml"));
    // The fixture has one entry outside any group, a group G with nine value elements of which one
    // has no name, and a group H with one tag in capitals.
    ASSERT_TRUE(qsWriteBytes(file, std::string(kDeclaration) +
                                       "<value name=\"rootEntry\" type=\"Integer\">5</value>\n"
                                       "<path name=\"G\">\n"
                                       "\t<value name=\"AppName\" type=\"string\">x</value>\n"
                                       "\t<value type=\"string\">nameless</value>\n"
                                       "\t<value name=\"third\" type=\"string\">3</value>\n"
                                       "\t<value name=\"Lower\" type=\"bool\">false</value>\n"
                                       "\t<value name=\"Upper\" type=\"bool\">FALSE</value>\n"
                                       "\t<value name=\"NoType\">t</value>\n"
                                       "\t<value name=\"Odd\" type=\"Weird\">w</value>\n"
                                       "\t<value name=\"Blank\" type=\"string\"></value>\n"
                                       "\t<value name=\"Num\" type=\"Integer\">12abc</value>\n"
                                       "</path>\n"
                                       "<path name=\"H\">\n"
                                       "\t<VALUE name=\"Caps\" type=\"string\">c</VALUE>\n"
                                       "\t<value name=\"v\" type=\"string\">lower</value>\n"
                                       "</path>\n"));
    auto config = Open(file);
    EXPECT_EQ(config->ReadLong(wxT("rootEntry"), 0), 5);
    EXPECT_EQ(Entries(*config), std::vector<wxString>{wxT("rootEntry")});

    config->SetPath(wxT("/G"));
    // Enumeration stops at the element without a name.
    EXPECT_EQ(Entries(*config), std::vector<wxString>{wxT("AppName")});
    // Counting, unlike enumeration, does not stop at the nameless element. All nine value elements
    // of G are included.
    EXPECT_EQ(config->GetNumberOfEntries(), 9u);
    // Lookup ignores case: the file has AppName.
    EXPECT_TRUE(config->HasEntry(wxT("appname")));
    EXPECT_FALSE(config->HasEntry(wxT("G/AppName")));
    // The defaults are the opposite of the expected results, so a failed read would be noticed.
    // Lower-case false reads as true, while FALSE in capitals reads as false.
    EXPECT_TRUE(config->ReadBool(wxT("Lower"), false));
    EXPECT_FALSE(config->ReadBool(wxT("Upper"), true));
    EXPECT_EQ(config->GetEntryType(wxT("NoType")), wxConfigBase::Type_Unknown);
    // Without a known type the entry exists but cannot be read as a string, so the caller gets the
    // default.
    EXPECT_EQ(config->Read(wxT("NoType"), wxT("default")), wxT("default"));
    EXPECT_EQ(config->GetEntryType(wxT("Odd")), wxConfigBase::Type_Unknown);
    EXPECT_EQ(config->Read(wxT("Odd"), wxT("default")), wxT("default"));
    // An entry that is present but empty wins over the default.
    EXPECT_EQ(config->Read(wxT("Blank"), wxT("default")), wxEmptyString);
    // Reading stops at the first character that is not a digit, so 12abc gives 12 and not the
    // default.
    EXPECT_EQ(config->ReadLong(wxT("Num"), 0), 12);

    config->SetPath(wxT("/H"));
    EXPECT_EQ(Entries(*config), std::vector<wxString>{wxT("v")});
    // The element with the capital tag is found by name, yet the enumeration above and the count
    // below pass over it.
    EXPECT_TRUE(config->HasEntry(wxT("Caps")));
    EXPECT_EQ(config->GetNumberOfEntries(), 1u);

    config->SetPath(wxEmptyString);
    EXPECT_EQ(Groups(*config), (std::vector<wxString>{wxT("G"), wxT("H")}));
    EXPECT_TRUE(config->HasGroup(wxT("g")));
    // HasGroup takes a bare name in the current group and does not resolve paths, so the leading
    // slash makes it fail even though G exists.
    EXPECT_FALSE(config->HasGroup(wxT("/G")));
}

TEST(XMLConfig, PathsResolveDotsAndCreateMissingGroupsWithoutMarkingTheStore)
{
    qsTempDir dir;
    const wxString file = dir.File(wxT("p.xml"));
    // The file must exist beforehand, because a new store would be saved in any case and hide
    // whether moving around marks it as changed.
    ASSERT_TRUE(qsWriteBytes(file, kDeclaration));
    {
        auto config = Open(file);
        // Step by step: into a, stay, into b, back out, into c, giving /a/c. The group b is never
        // created, as the list of groups under /a shows below.
        config->SetPath(wxT("a/./b/../c"));
        EXPECT_EQ(config->GetPath(), wxT("/a/c"));
        config->SetPath(wxT("../d"));
        EXPECT_EQ(config->GetPath(), wxT("/a/d"));
        config->SetPath(wxT("/a"));
        EXPECT_EQ(Groups(*config), (std::vector<wxString>{wxT("c"), wxT("d")}));
        config->SetPath(wxT("/"));
        EXPECT_EQ(config->GetPath(), wxEmptyString);
        {
            wxLogNull quiet;    // the toolkit warns about the extra ".."
            config->SetPath(wxT(".."));
        }
        EXPECT_EQ(config->GetPath(), wxEmptyString);
        EXPECT_EQ(Groups(*config), std::vector<wxString>{wxT("a")});
        wxString s;
        // A read through groups that do not exist simply fails, and must not mark the store as
        // changed either.
        EXPECT_FALSE(config->Read(wxT("/x/y/z"), &s));
    }
    // Groups made only by moving around are not saved.
    EXPECT_EQ(qsReadBytes(file), kDeclaration);
}

// Here top holds two entries and sub three more, so from /top the counts are 2 and 5. From the
// root they are 0 and 5, with one direct group and two in all.
TEST(XMLConfig, CountsEntriesAndGroupsRecursively)
{
    qsTempDir dir;
    auto config = Open(dir.File(wxT("c.xml")));
    config->Write(wxT("/top/one"), 1L);
    config->Write(wxT("/top/two"), 2L);
    config->Write(wxT("/top/sub/a"), wxT("a"));
    config->Write(wxT("/top/sub/b"), wxT("b"));
    config->Write(wxT("/top/sub/c"), wxT("c"));
    config->SetPath(wxT("/top"));
    EXPECT_EQ(config->GetNumberOfEntries(false), 2u);
    EXPECT_EQ(config->GetNumberOfEntries(true), 5u);
    config->SetPath(wxT("/"));
    EXPECT_EQ(config->GetNumberOfEntries(false), 0u);
    EXPECT_EQ(config->GetNumberOfEntries(true), 5u);
    EXPECT_EQ(config->GetNumberOfGroups(false), 1u);
    EXPECT_EQ(config->GetNumberOfGroups(true), 2u);
}

TEST(XMLConfig, RenamesWorkInTheCurrentGroupOnly)
{
    qsTempDir dir;
    auto config = Open(dir.File(wxT("r.xml")));
    config->Write(wxT("/g/old"), wxT("v"));
    config->Write(wxT("/g/other"), wxT("w"));
    config->Write(wxT("/g/sub/x"), 1L);
    config->Write(wxT("/h/y"), 1L);
    config->SetPath(wxT("/g"));

    // The rows run in order on one store and build on each other: new exists only after the first
    // row, renamed only after the fifth. The last row is refused because names compare without
    // case, so the group collides with itself.
    const struct
    {
        bool group;
        const char* from;
        const char* to;
        bool ok;
    } cases[] = {
        {false, "old", "new", true},
        {false, "missing", "x", false},
        {false, "new", "OTHER", false},     // names compare without case
        {false, "sub", "s", false},         // a group is not an entry
        {true, "sub", "renamed", true},
        {true, "h", "k", false},            // not in the current group
        {true, "renamed", "Renamed", false},
    };
    for (const auto& c : cases)
    {
        const wxString from = wxString::FromUTF8(c.from), to = wxString::FromUTF8(c.to);
        EXPECT_EQ(c.group ? config->RenameGroup(from, to) : config->RenameEntry(from, to), c.ok)
            << c.from << " -> " << c.to;
    }
    EXPECT_EQ(config->Read(wxT("new"), wxString()), wxT("v"));
    EXPECT_FALSE(config->HasEntry(wxT("old")));
    // A renamed group keeps its content, reachable under the new name.
    EXPECT_EQ(config->ReadLong(wxT("renamed/x"), 0), 1);
    EXPECT_EQ(Groups(*config), std::vector<wxString>{wxT("renamed")});
}

// Deleting works by full path or in the current group, and a second attempt on the same name
// reports false.
TEST(XMLConfig, DeletesRemoveTheElementWithItsTextAndClosingTag)
{
    qsTempDir dir;
    const wxString file = dir.File(wxT("del.xml"));
    auto config = Open(file);
    config->Write(wxT("/g/keep"), wxT("k"));
    config->Write(wxT("/g/drop"), wxT("d"));
    config->Write(wxT("/g/sub/x"), 1L);
    config->Write(wxT("/h/y"), 2L);

    EXPECT_TRUE(config->DeleteEntry(wxT("/g/drop")));
    EXPECT_FALSE(config->DeleteEntry(wxT("/g/drop")));
    EXPECT_TRUE(config->DeleteGroup(wxT("/g/sub")));
    EXPECT_FALSE(config->DeleteGroup(wxT("/g/sub")));
    config->SetPath(wxT("/h"));
    EXPECT_TRUE(config->DeleteEntry(wxT("y")));
    EXPECT_EQ(config->GetPath(), wxT("/h"));
    EXPECT_EQ(config->GetNumberOfEntries(), 0u);
    config->SetPath(wxT("/"));
    EXPECT_TRUE(config->HasGroup(wxT("h")));    // an emptied group stays
    EXPECT_TRUE(config->DeleteGroup(wxT("h")));
    EXPECT_TRUE(config->Flush());
    // Compared byte for byte, so a leftover indent, line feed or closing tag of a deleted element
    // would fail the test.
    EXPECT_EQ(qsReadBytes(file), std::string(kDeclaration) +
                                     "<path name=\"g\">\n"
                                     "\t<value name=\"keep\" type=\"string\">k</value>\n"
                                     "</path>\n");
}

// The first closing path tag ends entry a, so g stays open and b still belongs to it. Deleting a
// must remove no more than a's own tags and text; skipping ahead to find a matching value tag
// would take b along.
TEST(XMLConfig, DeletingAnEntryOfAMalformedGroupKeepsTheEntriesAfterIt)
{
    qsTempDir dir;
    const wxString file = dir.File(wxT("bad.xml"));
    // The first entry is ended by the group's closing tag.
    ASSERT_TRUE(qsWriteBytes(file, "<path name=\"g\"><value name=\"a\" type=\"string\">x</path>"
                                   "<value name=\"b\" type=\"string\">y</value></path>"));
    auto config = Open(file);
    EXPECT_EQ(config->Read(wxT("/g/a"), wxString()), wxT("x"));
    EXPECT_TRUE(config->DeleteEntry(wxT("/g/a")));
    EXPECT_EQ(config->Read(wxT("/g/b"), wxString()), wxT("y"));
    config->SetPath(wxT("/g"));
    EXPECT_EQ(Entries(*config), std::vector<wxString>{wxT("b")});
}

TEST(XMLConfig, DeleteAllRemovesTheFileAndWritesNothingAfterwards)
{
    qsTempDir dir;
    const wxString file = dir.File(wxT("all.xml"));
    {
        auto config = Open(file);
        config->Write(wxT("/g/k"), wxT("v"));
        // Puts the file on disk first, so that DeleteAll has something to remove.
        ASSERT_TRUE(config->Flush());
        EXPECT_TRUE(config->DeleteAll());
        EXPECT_FALSE(wxFileName::Exists(file));
        EXPECT_EQ(config->GetNumberOfGroups(true), 0u);
        // After DeleteAll the store is cut off from its file: Flush reports false, yet writing and
        // reading in memory go on working. The destructor must not bring the file back either.
        EXPECT_FALSE(config->Flush());
        EXPECT_TRUE(config->Write(wxT("/g/k"), wxT("again")));
        EXPECT_EQ(config->Read(wxT("/g/k"), wxString()), wxT("again"));
    }
    EXPECT_FALSE(wxFileName::Exists(file));
}

TEST(XMLConfig, AnExistingFileThatCannotBeReadIsNeverReplaced)
{
    qsTempDir dir;
    const wxString file = dir.File(wxT("folder.xml"));
    // A folder under the file's name exists but cannot be read as a file, which holds even for a
    // user with full rights. The store then starts empty, and saving that emptiness at destruction
    // would destroy what is there.
    ASSERT_TRUE(wxFileName::Mkdir(file));
    {
        wxLogNull quiet;
        auto config = Open(file);
        EXPECT_EQ(config->GetNumberOfGroups(), 0u);
        EXPECT_EQ(config->GetNumberOfEntries(), 0u);
    }
    EXPECT_TRUE(wxFileName::DirExists(file));
}

TEST(XMLConfig, AFailedFlushIsReported)
{
    qsTempDir dir;
    const wxString file = dir.File(wxT("missing/folder/cfg.xml"));
    // Declared outside the block so that it outlives the store and catches what the destructor
    // logs.
    qsLogCapture log;
    {
        auto config = Open(file);
        config->Write(wxT("/g/k"), wxT("v"));
        EXPECT_FALSE(config->Flush());
        ASSERT_FALSE(log.errors.empty());
        EXPECT_EQ(log.errors.back(), wxT("Could not save ") + file + wxT(" (") +
                                         wxSysErrorMsgStr(ENOENT) + wxT(")."));
        // Cleared so that an error found after the block can only come from the destructor.
        log.errors.clear();
    }
    // The write at destruction fails as loudly.
    ASSERT_FALSE(log.errors.empty());
    EXPECT_TRUE(log.errors.back().StartsWith(wxT("Could not save ")));
}

TEST(XMLConfig, ReadsFromAStream)
{
    // The last letter of Grüße is written as \x65 because a hex escape takes in all hex digits
    // that follow: a plain e after \x9F would become part of that escape. The line ends are CR LF,
    // which must not disturb parsing.
    const std::string bytes = "<?xml version=\"1.0\" ?>\r\n\r\n<path name=\"s\">\r\n"
                              "\t<value name=\"k\" type=\"string\">Gr\xC3\xBC\xC3\x9F\x65</value>\r\n"
                              "\t<value name=\"n\" type=\"Float\">0.250000</value>\r\n</path>\r\n";
    // The stream reads from this buffer without copying it, so the string has to live as long as
    // the stream is read.
    wxMemoryInputStream in(bytes.data(), bytes.size());
    pmXMLConfig config(in);
    EXPECT_EQ(config.Read(wxT("/s/k"), wxString()), wxString::FromUTF8("Grüße"));
    EXPECT_EQ(config.ReadDouble(wxT("/s/n"), 0), 0.25);
    config.SetPath(wxT("s"));
    EXPECT_EQ(Entries(config), (std::vector<wxString>{wxT("k"), wxT("n")}));
}

} // namespace
