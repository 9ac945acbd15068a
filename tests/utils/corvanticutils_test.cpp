/*
 * Checks four groups of static helpers and one small stateful class: file and path operations, zip
 * extraction, auto-save bookkeeping in a config object, the auto-save timer and array
 * deduplication. File tests work inside a temporary directory, and tests that depend on
 * environment variables set them through guards for the length of a scope. The auto-save records
 * are the main shared state: entries named AutoSave0, AutoSave1 and so on, each holding the
 * document and its copy separated by a bar. The steps of that test build on one another, so their
 * order matters.
 */
#include "utils/corvanticutils.h"

#include "support/envguard.h"
#include "support/testenv.h"
#include "utils/fileutils_testutil.h"
#include "utils/strings_testutil.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/mstream.h>
#include <wx/utils.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <memory>
#include <string>
#include <vector>

// TMP wins over TEMP, an empty value counts as absent, and /tmp is the last resort. With TMP empty
// and TEMP set to /var/tempdir, the result is /var/tempdir.
TEST(CorvanticFileUtilities, TempDirectoryComesFromTheEnvironment)
{
    const wxString empty;
    const wxString tmp = wxT("/var/tmpdir");
    const wxString temp = wxT("/var/tempdir");
    struct Case
    {
        // Pointers, so that a case can tell null from an empty value.
        const wxString* tmp;
        const wxString* temp;
        wxString expected;
    };
    const Case cases[] = {
        { &empty, nullptr, wxT("/tmp") },
        { nullptr, nullptr, wxT("/tmp") },
        { &tmp, &temp, tmp },
        { &empty, &temp, temp },
        { nullptr, &empty, wxT("/tmp") },
    };
    for (const Case& c : cases)
    {
        qsEnvGuard guardTmp(wxT("TMP"), c.tmp);
        qsEnvGuard guardTemp(wxT("TEMP"), c.temp);
        EXPECT_EQ(CorvanticFileUtilities::GetTempDirectory(), c.expected);
    }
}

// The search is for the literal, lower-case text charset=, and the value runs to a double quote,
// semicolon, space or the end; an apostrophe or a line break does not end it. A quoted value
// therefore comes out empty, since the quote follows the equals sign at once. In the padded case,
// 395 spaces plus the six characters of "<meta " put charset at offset 401, beyond the 400 bytes
// searched.
TEST(CorvanticFileUtilities, FindsOnlyCharsetInTheFirst400Bytes)
{
    qsTempDir dir;
    struct Case
    {
        // A std::string because one case holds a zero byte and needs its explicit length of 15;
        // text after that byte is not found.
        std::string content;
        const char* expected;
    };
    const Case cases[] = {
        { "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">", "iso-8859-1" },
        { "<?xml version=\"1.0\" encoding=\"utf-8\"?><r/>", "" },
        { std::string(395, ' ') + "<meta charset=utf-8>", "" },
        { "<meta charset=\"utf-8\">", "" },
        { "charset=windows-1252;x", "windows-1252" },
        { "charset=koi8-r", "koi8-r" },
        { "charset=a'b\nc d", "a'b\nc" },
        { "CHARSET=utf-8", "" },
        { std::string("x\0charset=utf-8", 15), "" },
    };
    for (const Case& c : cases)
    {
        const wxString path = dir.File(wxT("page.htm"));
        ASSERT_TRUE(qsWriteBytes(path, c.content));
        EXPECT_EQ(CorvanticFileUtilities::FindHtmlEncoding(path), c.expected) << c.content;
    }
    // A file that cannot be found gives the same empty result as a file without a charset.
    EXPECT_EQ(CorvanticFileUtilities::FindHtmlEncoding(dir.File(wxT("missing.htm"))), wxEmptyString);
}

// Unwanted characters are dropped, not replaced, so "my file (1).htm" becomes "myfile1.htm".
// Keeping spaces spares only the spaces: the parentheses still go. The long case puts one removed
// character after each letter, so the bare alphabet must remain. Dots and accented letters stay.
TEST(CorvanticFileUtilities, MakesValidFilenamesByRemovingCharacters)
{
    struct Case
    {
        const char* name;
        bool keepSpaces;
        const char* expected;
    };
    const Case cases[] = {
        { "my file (1).htm", false, "myfile1.htm" },
        { "my file (1).htm", true, "my file 1.htm" },
        { "a\\b/c\"d'e,f*g?h%i$j!k{l}m[n]o+p~q#r:s;t@u<v>w|x&y^z`", false, "abcdefghijklmnopqrstuvwxyz" },
        { "caf\u00E9.v2.htm", false, "caf\u00E9.v2.htm" },
        { "", true, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CorvanticFileUtilities::MakeValidFilename(wxString::FromUTF8(c.name), c.keepSpaces),
                  wxString::FromUTF8(c.expected))
            << c.name;
}

TEST(CorvanticFileUtilities, SharedOperationsBehaveAsTheNamesakes)
{
    EXPECT_EQ(CorvanticFileUtilities::AppendPaths(wxEmptyString, wxT("b")), wxT("b"));
    EXPECT_EQ(CorvanticFileUtilities::AppendPaths(wxT("a"), wxEmptyString), wxT("a"));
    // Compared with the namesake's own result instead of a literal, so the two have to agree on a
    // path that already ends in a separator.
    EXPECT_EQ(CorvanticFileUtilities::AppendPaths(wxT("a/"), wxT("b")),
              FileUtilities::AppendPaths(wxT("a/"), wxT("b")));
    wxString path = wxT("x.htm");
    EXPECT_TRUE(CorvanticFileUtilities::StripExtension(path));
    EXPECT_EQ(path, wxT("x"));
    EXPECT_TRUE(CorvanticFileUtilities::HasExtension(wxT("a.HTM"), wxT("htm")));
    // The quotes group "b c" into one argument and are themselves removed; the bar comes from
    // joining the list.
    EXPECT_EQ(qsJoin(CorvanticFileUtilities::SplitCommand(wxT("a \"b c\""))), "a|b c");

    qsTempDir dir;
    const wxString a = dir.File(wxT("a"));
    const wxString b = dir.File(wxT("sub/b"));
    ASSERT_TRUE(qsWriteBytes(a, "same"));
    // The folder has to exist before the copy into sub/b below.
    ASSERT_TRUE(CorvanticFileUtilities::MkDirRecursively(dir.File(wxT("sub"))));
    ASSERT_TRUE(CorvanticFileUtilities::CopyFile(a, b, FileUtilities::CopyFile_Overwrite));
    EXPECT_TRUE(CorvanticFileUtilities::FilesEqual(a, b));

    wxMemoryOutputStream out;
    EXPECT_TRUE(CorvanticFileUtilities::CopyFileToStream(out, a));
    EXPECT_EQ(out.GetLength(), 4);

    // the safe replacement: the temporary file takes the target's place and
    // the previous version is kept as asked
    const wxString target = dir.File(wxT("t.txt"));
    const wxString temp = dir.File(wxT("t.txt.tmp"));
    ASSERT_TRUE(qsWriteBytes(target, "old"));
    ASSERT_TRUE(qsWriteBytes(temp, "new"));
    EXPECT_TRUE(CorvanticFileUtilities::SafelyCopyFile(temp, target, target + wxT(".bak"), true));
    EXPECT_EQ(qsReadBytes(target), "new");
    EXPECT_EQ(qsReadBytes(target + wxT(".bak")), "old");
    EXPECT_FALSE(wxFileExists(temp));

    const wxString home = dir.File(wxT("home"));
    // HOME points into the temporary directory, so the folder created by the next call does not
    // land in the real home directory.
    qsEnvGuard guardHome(wxT("HOME"), &home);
    const wxString data = CorvanticFileUtilities::GetUserAppDataDirectory(wxT("quillstack"));
    EXPECT_EQ(data, FileUtilities::GetUserAppDataDirectory(wxT("quillstack"), 0, false));
    // Nothing in the test creates this folder itself, so the calls above must have done it.
    EXPECT_TRUE(wxDirExists(data));
}

TEST(CorvanticArchiveUtilities, UnzipsAndCountsEntries)
{
    qsTempDir dir;
    const wxString zipPath = dir.File(wxT("a.zip"));
    {
        wxFFileOutputStream file(zipPath);
        // zip is declared after file and so is destroyed before the stream it writes to.
        wxZipOutputStream zip(file);
        zip.PutNextEntry(wxT("top.txt"));
        zip.Write("top", 3);
        // No separate entry is written for sub, so the count below is 2 and extraction has to
        // create the folder by itself.
        zip.PutNextEntry(wxT("sub/inner.txt"));
        zip.Write("inner", 5);
        // Close writes the zip's central directory. Together with the end of the block, which
        // closes the file, it makes the archive complete before it is read.
        ASSERT_TRUE(zip.Close());
    }
    EXPECT_EQ(CorvanticArchiveUtilities::GetZipEntryCount(zipPath), 2);
    const wxString out = dir.File(wxT("out"));
    ASSERT_TRUE(CorvanticArchiveUtilities::UnzipTo(zipPath, out, nullptr));
    EXPECT_EQ(qsReadBytes(out + wxT("/top.txt")), "top");
    EXPECT_EQ(qsReadBytes(out + wxT("/sub/inner.txt")), "inner");

    // entries leading out of the folder are still refused
    const wxString evil = dir.File(wxT("evil.zip"));
    {
        wxFFileOutputStream file(evil);
        wxZipOutputStream zip(file);
        // Relative to out, this name resolves to a file beside that folder, directly in the
        // temporary directory, which is where the last check looks.
        zip.PutNextEntry(wxT("../escaped.txt"));
        zip.Write("x", 1);
        ASSERT_TRUE(zip.Close());
    }
    qsLogCapture log;
    EXPECT_FALSE(CorvanticArchiveUtilities::UnzipTo(evil, out, nullptr));
    EXPECT_FALSE(wxFileExists(dir.File(wxT("escaped.txt"))));
}

// Gives each test its own config file in a temporary directory. Members are destroyed in reverse
// order, so the config, which flushes to its file on destruction, goes before the directory; keep
// m_dir declared first.
class CorvanticAutoSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_config.reset(new wxFileConfig(wxT("test"), wxEmptyString, m_dir.File(wxT("auto.ini")),
                                        wxEmptyString, wxCONFIG_USE_LOCAL_FILE));
    }
    // The absolute key makes the result independent of the config's current path. "-" marks a
    // missing entry and cannot be confused with an empty value.
    wxString Value(const wxString& key) { return m_config->Read(wxT("/AutoSave/") + key, wxT("-")); }

    qsTempDir m_dir;
    std::unique_ptr<wxFileConfig> m_config;
};

TEST_F(CorvanticAutoSaveTest, RecordsOneEntryPerDocument)
{
    wxFileConfig& config = *m_config;
    // With an empty copy name, the copy's name is derived from the document: /d/page.htm gives
    // /d/page-autosave.htm.
    EXPECT_TRUE(CorvanticAutoSave::RecordAutoSaveInfo(wxT("AutoSave"), config, wxT("/d/page.htm"),
                                                      wxEmptyString));
    // wxFileConfig reports its root as an empty string, so this shows that the call left the
    // current path at the root.
    EXPECT_EQ(config.GetPath(), wxT(""));
    EXPECT_EQ(Value(wxT("AutoSave0")), wxT("/d/page.htm|/d/page-autosave.htm"));

    // recording again overwrites under the same key
    CorvanticAutoSave::RecordAutoSaveInfo(wxT("AutoSave"), config, wxT("/d/page.htm"),
                                          wxT("/tmp/copy.htm"));
    EXPECT_EQ(Value(wxT("AutoSave0")), wxT("/d/page.htm|/tmp/copy.htm"));
    EXPECT_EQ(Value(wxT("AutoSave1")), wxT("-"));

    // paths compare exactly
    CorvanticAutoSave::RecordAutoSaveInfo(wxT("AutoSave"), config, wxT("/D/page.htm"), wxT("x"));
    EXPECT_EQ(Value(wxT("AutoSave1")), wxT("/D/page.htm|x"));

    // a new record takes the lowest free number
    config.Write(wxT("/AutoSave/AutoSave3"), wxT("/e.htm|/e-autosave.htm"));
    // Numbers 0 and 3 are now taken and 1 is free, so the next record has to fill the gap at 1
    // instead of continuing at 4.
    config.DeleteEntry(wxT("/AutoSave/AutoSave1"));
    CorvanticAutoSave::RecordAutoSaveInfo(wxT("AutoSave"), config, wxT("/f.htm"), wxT("/f2.htm"));
    EXPECT_EQ(Value(wxT("AutoSave1")), wxT("/f.htm|/f2.htm"));

    // FindEntry looks in the current group, so the path is set first and put back afterwards.
    config.SetPath(wxT("/AutoSave"));
    EXPECT_EQ(CorvanticAutoSave::FindEntry(config, wxT("/e.htm")), wxT("AutoSave3"));
    EXPECT_EQ(CorvanticAutoSave::FindEntry(config, wxT("/none.htm")), wxEmptyString);
    config.SetPath(wxT("/"));

    wxArrayString docs, copies;
    EXPECT_TRUE(CorvanticAutoSave::GetAutoSaveFilesToRecover(wxT("AutoSave"), config, docs, copies));
    // Entries 0, 1 and 3 are present at this point.
    EXPECT_EQ(docs.size(), 3u);
    EXPECT_EQ(copies.size(), 3u);
    // The two arrays run in parallel, so one index serves both. The position is looked up because
    // the order of entries is not part of the check.
    const int e = docs.Index(wxT("/e.htm"));
    ASSERT_NE(e, wxNOT_FOUND);
    EXPECT_EQ(copies[e], wxT("/e-autosave.htm"));

    EXPECT_TRUE(CorvanticAutoSave::ClearAutoSaveInfo(wxT("AutoSave"), config, wxT("/e.htm")));
    EXPECT_EQ(Value(wxT("AutoSave3")), wxT("-"));
    // Clearing a document that has no record still counts as success.
    EXPECT_TRUE(CorvanticAutoSave::ClearAutoSaveInfo(wxT("AutoSave"), config, wxT("/none.htm")));
    EXPECT_EQ(config.GetPath(), wxT(""));

    EXPECT_TRUE(CorvanticAutoSave::ClearAllAutoSaveInfo(wxT("AutoSave"), config));
    EXPECT_FALSE(config.HasGroup(wxT("AutoSave")));
}

TEST_F(CorvanticAutoSaveTest, RecoveringFromAMissingGroupGivesNothing)
{
    wxArrayString docs, copies;
    // Stale items are put in first to show that the output arrays are emptied even when the call
    // returns false.
    docs.Add(wxT("stale"));
    copies.Add(wxT("stale"));
    EXPECT_FALSE(CorvanticAutoSave::GetAutoSaveFilesToRecover(wxT("Nothing"), *m_config, docs, copies));
    EXPECT_TRUE(docs.empty());
    EXPECT_TRUE(copies.empty());

    // values without "|" give the whole value for both parts
    m_config->Write(wxT("/Odd/AutoSave0"), wxT("/plain.htm"));
    EXPECT_TRUE(CorvanticAutoSave::GetAutoSaveFilesToRecover(wxT("Odd"), *m_config, docs, copies));
    EXPECT_EQ(qsJoin(docs), "/plain.htm");
    EXPECT_EQ(qsJoin(copies), "/plain.htm");
}

// The results follow the pattern folder, slash, name, "-autosave.", extension. Only the last
// extension is split off, so a.b.htm keeps a.b as its name. Without an extension the dot stays at
// the end, and a bare a.htm gains a leading slash because its folder part is empty.
TEST(CorvanticAutoSave, NamesCopiesBesideTheDocument)
{
    struct Case
    {
        const char* document;
        const char* copy;
    };
    const Case cases[] = {
        { "/home/u/a.htm", "/home/u/a-autosave.htm" },
        { "/home/u/a.b.htm", "/home/u/a.b-autosave.htm" },
        { "/home/u/noext", "/home/u/noext-autosave." },
        { "a.htm", "/a-autosave.htm" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CorvanticAutoSave::GetAutoSaveFileName(c.document), c.copy) << c.document;
}

TEST(CorvanticAutoSave, AutoSaveIsDueStrictlyAfterTheInterval)
{
    CorvanticAutoSave autoSave;
    // defined from the start: the object's birth counts as the last save
    EXPECT_FALSE(autoSave.ShouldAutoSave(5));
    // Two seconds of slack allow for the clock moving on between construction and this check.
    EXPECT_GE(autoSave.GetLastSaved(), wxLongLong(wxGetLocalTime() - 2));

    const long now = wxGetLocalTime();
    // The interval is in minutes, so 5 means 300 seconds. At 299 nothing is due, and a clock tick
    // before the call gives exactly 300, which is still not more than the interval; 301 is due.
    autoSave.SetLastSaved(now - 299);
    EXPECT_FALSE(autoSave.ShouldAutoSave(5));
    autoSave.SetLastSaved(now - 301);
    EXPECT_TRUE(autoSave.ShouldAutoSave(5));
    // The last save is still at least 301 seconds back, so these refusals come from the interval:
    // zero or a negative number turns auto-saving off.
    EXPECT_FALSE(autoSave.ShouldAutoSave(0));
    EXPECT_FALSE(autoSave.ShouldAutoSave(-3));
    autoSave.RecordLastSaved();
    EXPECT_FALSE(autoSave.ShouldAutoSave(1));
}

// The flag reports removal, not reordering: "a", "A" comes back sorted as "A", "a" with false.
// Comparison is case-sensitive, so these two are not repeats.
TEST(CorvanticDataUtilities, DedupeSortsAndRemovesRepeats)
{
    struct Case
    {
        std::vector<const char*> items;
        const char* result;
        bool changed;
    };
    const Case cases[] = {
        { { "b", "a", "b", "a", "a" }, "a|b", true },
        { { "a", "A" }, "A|a", false },
        { {}, "", false },
        { { "x", "x", "x" }, "x", true },
    };
    for (const Case& c : cases)
    {
        // Dedupe changes the array in place, so each case works on a fresh one.
        wxArrayString array = qsArray(c.items);
        EXPECT_EQ(CorvanticDataUtilities::Dedupe(array), c.changed) << c.result;
        EXPECT_EQ(qsJoin(array), c.result);
    }
}
