/*
 * Checks FileUtilities and qsFolderBounds against fixed expectations, from plain string work on
 * names and paths to folders, commands, file modes, volumes, the recent-file history and the
 * limits on writing. String cases run from tables whose rows pair an input with the expected
 * result, and a failing row prints its input. Table texts are UTF-8 literals that W turns into
 * wxString and U8 turns back for comparing. Cases that need files build them in a qsTempDir of
 * their own before the first expectation. Some cases also change state of the whole process, such
 * as environment variables or the folders below the home folder, so their order of steps matters.
 */
#include "support/envguard.h"
#include "support/testenv.h"
#include "utils/fileutils.h"
#include "utils/fileutils_testutil.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The std::string copies the bytes, so the result stays valid after the buffer from utf8_str and
// the wxString itself are gone.
std::string U8(const wxString& s)
{
    return std::string(s.utf8_str());
}

// FromUTF8 gives an empty string for invalid UTF-8, so a wrong byte escape in a table row acts as
// an empty path instead of raising an error.
wxString W(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

// Hands on the answer of qsWriteBytes, so set-up steps can sit inside ASSERT_TRUE and a failed one
// ends the test before any expectation is misread.
bool Touch(const wxString& path, const std::string& bytes = "x")
{
    return qsWriteBytes(path, bytes);
}

} // namespace

// ---- file names and extensions ----

TEST(FileNames, StripExtensionRemovesOnlyAnExtensionTheListAccepts)
{
    // An empty list accepts any extension. A filled list is one text in which the extension is
    // looked up: "htm" is found inside "html", and "html" is found in "htmhtml" from the fourth
    // character on. In the rows where removed is false, the path has to come back unchanged.
    struct Case
    {
        const char* path;
        const char* list;
        const char* expected;
        bool removed;
    } cases[] = {
        {"dir/page.htd", "", "dir/page", true},
        {"a.tar.gz", "", "a.tar", true},
        {"name.", "", "name.", false},
        {".profile", "", ".profile", false},
        {"dir.d/readme", "", "dir.d/readme", false},
        {"noext", "", "noext", false},
        {"a.htm", "html", "a", true},          // the list is searched as text
        {"a.HTM", "htm", "a.HTM", false},      // case matters
        {"a.txt", "htm;html", "a.txt", false},
        {"a.html", "htmhtml", "a", true},
        {"noext", "htm", "noext", false},
    };
    for (const Case& c : cases)
    {
        // StripExtension edits its argument in place, so each row starts from a fresh string, and
        // both the answer and what is left are checked.
        wxString path = W(c.path);
        EXPECT_EQ(FileUtilities::StripExtension(path, W(c.list)), c.removed) << c.path << " / " << c.list;
        EXPECT_EQ(U8(path), c.expected) << c.path << " / " << c.list;
    }
}

// Takes its expectations from wxFileName::SplitPath rather than from a table, so StripExtension
// and the toolkit cannot drift apart on these names.
TEST(FileNames, StripExtensionFindsTheExtensionTheToolkitFinds)
{
    // Names where a dot or a slash could mislead: what is left is what the
    // toolkit's own splitting takes for the name without its extension.
    const char* const paths[] = {
        "dir/.hidden", "dir/..b", "..", ".", "a..", "a.b.", "dir/.a.b", "a/b.c/d", "a/b.c/", "/x.y", "x/",
        "Über/Straße.htd", "中文/页面.htn", "a\\b.c", "ordner mit leer/seite „eins“.htd", "a.b/.c", "",
    };
    for (const char* p : paths)
    {
        const wxString path = W(p);
        wxString ext;
        // Only the extension is wanted, hence the null pointers for folder and name. With the
        // native format on POSIX, the backslash in "a\b.c" is an ordinary character of the name.
        wxFileName::SplitPath(path, nullptr, nullptr, &ext, wxPATH_NATIVE);
        wxString stripped = path;
        const bool removed = FileUtilities::StripExtension(stripped, wxEmptyString);
        EXPECT_EQ(removed, !ext.empty()) << p;
        // The part to cut is the extension and its dot: "/x.y" has 4 characters and an extension
        // of 1, so the first 4 - 1 - 1 = 2 stay, "/x". With an empty extension, as in "a.b." where
        // nothing follows the last dot, the path has to stay whole, its dot included.
        EXPECT_EQ(U8(stripped), U8(ext.empty() ? path : path.Left(path.length() - ext.length() - 1))) << p;
    }
}

TEST(FileNames, ExtensionQueriesFollowTheLastComponent)
{
    EXPECT_EQ(FileUtilities::GetExtension(wxT("dir/page.htm")), wxT("htm"));
    // The dot here belongs to the folder, so it must not be taken for the start of an extension
    // "b/c".
    EXPECT_EQ(FileUtilities::GetExtension(wxT("a.b/c")), wxT(""));
    // A leading dot marks a hidden name and starts no extension.
    EXPECT_EQ(FileUtilities::GetExtension(wxT(".profile")), wxT(""));
    // HasExtension ignores case on both sides but compares the whole extension, so "htm" does not
    // match "html". StripExtension differs on both points, so one cannot stand in for the other.
    EXPECT_TRUE(FileUtilities::HasExtension(wxT("a.HTM"), wxT("htm")));
    EXPECT_TRUE(FileUtilities::HasExtension(wxT("a.htm"), wxT("HTM")));
    EXPECT_FALSE(FileUtilities::HasExtension(wxT("a.html"), wxT("htm")));
}

TEST(FileNames, EnsureExtensionComparesOnlyThePathsExtensionInLowerCase)
{
    // The path's extension is lowered before it is compared. "page.HTM" with "htm" compares equal
    // and keeps its capitals, while "page.htm" with "HTM" compares unequal and has its extension
    // replaced. Just the last extension is exchanged, and an empty path stays empty instead of
    // becoming ".htm".
    struct Case
    {
        const char* path;
        const char* ext;
        const char* expected;
    } cases[] = {
        {"page.HTM", "htm", "page.HTM"},
        {"page.HTM", "txt", "page.txt"},
        {"page.htm", "HTM", "page.HTM"},  // the given extension is taken as passed
        {"page", "htm", "page.htm"},
        {"a.tar.gz", "zip", "a.tar.zip"},
        {"", "htm", ""},
    };
    for (const Case& c : cases)
    {
        wxString path = W(c.path);
        FileUtilities::EnsureExtension(path, W(c.ext));
        EXPECT_EQ(U8(path), c.expected) << c.path << " + " << c.ext;
    }
}

TEST(FileNames, SplitPathRejectsExtensionsWithQuotesBlanksOrDashes)
{
    // A refused extension is dropped, not given back to the name: "dir/a.b-c" yields "a" and an
    // empty extension. Joining the parts again therefore does not restore such a path.
    struct Case
    {
        const char* path;
        const char* folder;
        const char* name;
        const char* ext;
    } cases[] = {
        {"dir/a.htm", "dir", "a", "htm"},
        {"dir/a.b-c", "dir", "a", ""},
        {"dir/a.b c", "dir", "a", ""},
        {"dir/a.b\"c", "dir", "a", ""},
        {"/x/.profile", "/x", ".profile", ""},
    };
    for (const Case& c : cases)
    {
        wxString folder, name, ext;
        EXPECT_TRUE(FileUtilities::SplitPath(W(c.path), &folder, &name, &ext));
        EXPECT_EQ(U8(folder), c.folder) << c.path;
        EXPECT_EQ(U8(name), c.name) << c.path;
        EXPECT_EQ(U8(ext), c.ext) << c.path;
    }
    // Each output is optional, so a caller may pass null for the parts it does not need, even for
    // all three.
    EXPECT_TRUE(FileUtilities::SplitPath(wxT("dir/a.htm"), nullptr, nullptr, nullptr));
}

TEST(FileNames, WildAndForbiddenCharacters)
{
    EXPECT_TRUE(FileUtilities::IsWild(wxT("*.htm")));
    EXPECT_TRUE(FileUtilities::IsWild(wxT("page?.htm")));
    EXPECT_FALSE(FileUtilities::IsWild(wxT("page.htm")));

    // The result is compared as one text, so the order counts: nine punctuation characters first,
    // then the control codes 1 to 31 in rising order, 40 characters in all.
    wxString expected = wxT("*?\\/:\"<>|");
    for (int c = 1; c <= 31; ++c)
        expected += wxUniChar(c);
    EXPECT_EQ(FileUtilities::GetForbiddenFilenameCharacters(), expected);

    EXPECT_TRUE(FileUtilities::ContainsForbiddenFilenameCharacters(wxT("a:b")));
    // A tab is code 9 and so falls in the control range, although it looks like a blank.
    EXPECT_TRUE(FileUtilities::ContainsForbiddenFilenameCharacters(wxT("a\tb")));
    EXPECT_TRUE(FileUtilities::ContainsForbiddenFilenameCharacters(wxT("a|b")));
    EXPECT_FALSE(FileUtilities::ContainsForbiddenFilenameCharacters(wxT("a b.htm")));
}

TEST(FileNames, MakeValidFilenameReplacesOrDropsUnsafeCharacters)
{
    // Blanks, dots and characters beyond ASCII become an underscore unless their flag keeps them.
    // Slashes, quotes and commas vanish, and the other punctuation shown becomes an underscore.
    // Each character is replaced singly, not each byte or run: in "(draft).htm" without dots kept,
    // ")" and "." give two underscores, and a three-byte Chinese character gives one.
    struct Case
    {
        const char* text;
        bool keepSpaces, keepDots, keepNonAscii;
        const char* expected;
    } cases[] = {
        {"My Page (draft).htm", false, true, false, "My_Page__draft_.htm"},
        {"My Page (draft).htm", true, false, false, "My Page _draft__htm"},
        {"a/b\\c", false, true, false, "abc"},
        {"it's \"x\", y", true, true, false, "its x y"},
        {"()*?%$!{}[]+~#:;@<>|&^`", false, true, false, "_______________________"},
        {"\xC2\x80\xC2\x81\xE4\xB8\xAD", false, true, false, "\xC2\x80__"},  // 128 stays
        {"\xE4\xB8\xAD\xE6\x96\x87 x", false, true, true, "\xE4\xB8\xAD\xE6\x96\x87_x"},
        {"", false, false, false, ""},
        {"  ", false, true, false, "__"},  // nothing is trimmed
    };
    for (const Case& c : cases)
        EXPECT_EQ(U8(FileUtilities::MakeValidFilename(W(c.text), c.keepSpaces, c.keepDots,
                                                      c.keepNonAscii)),
                  c.expected)
            << c.text;
}

// ---- paths ----

TEST(FilePaths, RemoveTrailingSeparatorDropsOne)
{
    // One separator of either kind goes per call, so "a//" still ends in one. A lone "/" becomes
    // the empty string, so a caller that may pass the root has to watch for that.
    struct Case
    {
        const char* path;
        const char* expected;
    } cases[] = {{"a/", "a"}, {"a\\", "a"}, {"a//", "a/"}, {"a", "a"}, {"", ""}, {"/", ""}};
    for (const Case& c : cases)
    {
        wxString path = W(c.path);
        // The answer is true even when there was nothing to remove, so it does not tell whether
        // the path changed.
        EXPECT_TRUE(FileUtilities::RemoveTrailingSeparator(path));
        EXPECT_EQ(U8(path), c.expected) << c.path;
    }
}

TEST(FilePaths, AppendPathsAddsASeparatorOnlyWhenNeitherSideHasOne)
{
    // A backslash on either side counts as a separator, whatever sep holds. Two separators that
    // meet are kept, as in "a//b", and when one side is empty the other comes back alone, without
    // a separator added.
    struct Case
    {
        const char* first;
        const char* second;
        const char* sep;
        const char* expected;
    } cases[] = {
        {"", "b", "/", "b"},       {"a", "", "/", "a"},        {"a", "b", "/", "a/b"},
        {"a/", "/b", "/", "a//b"}, {"a\\", "b", "/", "a\\b"},  {"a", "\\b", "/", "a\\b"},
        {"a", "b", "\\", "a\\b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U8(FileUtilities::AppendPaths(W(c.first), W(c.second), W(c.sep))), c.expected)
            << c.first << " + " << c.second;
}

TEST(FilePaths, IsAbsolutePathAcceptsDriveLettersAndBackslashes)
{
    // Drive letters and leading backslashes count as absolute on this platform too, although the
    // system itself would look for "C:/x" in the current folder.
    struct Case
    {
        const char* path;
        bool absolute;
    } cases[] = {
        {"", false},    {"/x", true},    {"x/y", false}, {"C:\\x", true},
        {"\\x", true},  {"C:/x", true},  {"./x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileUtilities::IsAbsolutePath(W(c.path)), c.absolute) << c.path;
}

TEST(FilePaths, MakeRelativeToUsesTheFolderPrefixOrTheToolkit)
{
    // The preset text shows that the call really stores a result, instead of just answering true.
    wxString result = wxT("unchanged");
    // The folder is passed without a closing slash, yet the result starts with "c", so the
    // separator after the prefix has to be cut as well.
    EXPECT_TRUE(FileUtilities::MakeRelativeTo(wxT("/a/b/c/d.htm"), wxT("/a/b"), result));
    EXPECT_EQ(result, wxT("c/d.htm"));
    // Not below the folder: the toolkit's form with a step up.
    EXPECT_TRUE(FileUtilities::MakeRelativeTo(wxT("/a/bc/d.htm"), wxT("/a/b"), result));
    // "/a/bc" begins with the letters of "/a/b" but is another folder. A plain prefix comparison
    // would wrongly leave "c/d.htm".
    EXPECT_EQ(result, wxT("../bc/d.htm"));
}

TEST(FilePaths, MakeRelativeStripsTheBaseOnlyAtAComponentBoundary)
{
    // Backslashes are turned into slashes on both sides before comparing, and the base may end in
    // a separator or not. Unlike MakeRelativeTo, this one makes no steps up: a path outside the
    // base comes back absolute, as does one equal to the base, so callers must be ready for either
    // form.
    struct Case
    {
        const char* path;
        const char* base;
        const char* expected;
    } cases[] = {
        {"", "/a", ""},
        {"x\\y", "/a", "x/y"},            // relative: only converted
        {"/a/b/c", "/a/b", "c"},
        {"/a/b/c", "/a/b/", "c"},
        {"\\a\\b\\c", "/a", "b/c"},
        {"/a/b/c", "\\a\\b", "c"},
        {"/a/bc/d", "/a/b", "/a/bc/d"},   // "bc" is not under "b"
        {"/a/b", "/a/b", "/a/b"},         // base not shorter than the path
        {"/a/B/c", "/a/b", "/a/B/c"},     // case-sensitive
        {"/x/y", "/a", "/x/y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U8(FileUtilities::MakeRelative(W(c.path), W(c.base))), c.expected)
            << c.path << " under " << c.base;
}

TEST(FilePaths, MakeAbsolutePrefixesOnlyRelativePaths)
{
    // Separators are converted whether or not the base is added, so "x\y.htm" turns into
    // "/base/x/y.htm".
    EXPECT_EQ(FileUtilities::MakeAbsolute(wxT("x\\y.htm"), wxT("/base")), wxT("/base/x/y.htm"));
    EXPECT_EQ(FileUtilities::MakeAbsolute(wxT("/abs/y"), wxT("/base")), wxT("/abs/y"));
    // A leading backslash already makes the path absolute, so the base is not put in front.
    EXPECT_EQ(FileUtilities::MakeAbsolute(wxT("\\abs\\y"), wxT("/base")), wxT("/abs/y"));
    // An empty path stays empty and does not turn into the base folder, so "no path" survives the
    // call.
    EXPECT_EQ(FileUtilities::MakeAbsolute(wxT(""), wxT("/base")), wxT(""));
}

// ---- folders ----

TEST(Folders, DirExistsAcceptsFilesButDriveExistsOnlyFolders)
{
    qsTempDir tmp;
    ASSERT_TRUE(Touch(tmp.File(wxT("f"))));
    EXPECT_TRUE(FileUtilities::DirExists(tmp.Path()));
    // DirExists says yes to a plain file too. Code that needs a real folder has to ask in another
    // way, for example with DriveExists, which refuses the same file below.
    EXPECT_TRUE(FileUtilities::DirExists(tmp.File(wxT("f"))));
    EXPECT_FALSE(FileUtilities::DirExists(tmp.File(wxT("missing"))));
    EXPECT_TRUE(FileUtilities::DriveExists(tmp.Path()));
    EXPECT_FALSE(FileUtilities::DriveExists(tmp.File(wxT("f"))));
}

TEST(Folders, MkDirRecursivelyCreatesEachMissingLevel)
{
    qsTempDir tmp;
    EXPECT_TRUE(FileUtilities::MkDirRecursively(tmp.File(wxT("a/b/c"))));
    EXPECT_TRUE(wxDirExists(tmp.File(wxT("a/b/c"))));
    // A folder that is already there counts as success, so callers need not look first.
    EXPECT_TRUE(FileUtilities::MkDirRecursively(tmp.File(wxT("a/b/c"))));  // already there
    // On POSIX a backslash is a legal character in a name, so finding "d/e" afterwards proves that
    // separators were converted before the folders were made. The closing slash must not add an
    // empty level.
    EXPECT_TRUE(FileUtilities::MkDirRecursively(tmp.Path() + wxT("\\d\\e/")));
    EXPECT_TRUE(wxDirExists(tmp.File(wxT("d/e"))));

    // A plain file in the way of a level cannot be entered, so the call has to fail instead of
    // replacing it.
    ASSERT_TRUE(Touch(tmp.File(wxT("file"))));
    EXPECT_FALSE(FileUtilities::MkDirRecursively(tmp.File(wxT("file/sub"))));

    // The first component of a relative path is never created.
    wxString missing = wxString::Format(wxT("qs-missing-%d/y"), static_cast<int>(getpid()));
    // The path is relative to the current folder. The process id in its first component keeps
    // parallel runs from meeting the same name.
    EXPECT_FALSE(FileUtilities::MkDirRecursively(missing));
    EXPECT_FALSE(wxDirExists(missing.BeforeFirst(wxT('/'))));
}

TEST(Folders, RemoveDirRecursivelyRemovesHiddenEntriesAndNeverFollowsLinks)
{
    qsTempDir tmp;
    wxString root = tmp.File(wxT("tree"));
    // The tree holds what a simple listing would skip: a hidden file, and a hidden folder with a
    // file in it. If either were left, removing its parent would fail.
    ASSERT_TRUE(FileUtilities::MkDirRecursively(root + wxT("/sub/.hiddendir")));
    ASSERT_TRUE(Touch(root + wxT("/a.txt")));
    ASSERT_TRUE(Touch(root + wxT("/.hidden")));
    ASSERT_TRUE(Touch(root + wxT("/sub/.hiddendir/b.txt")));
    ASSERT_TRUE(FileUtilities::MkDirRecursively(tmp.File(wxT("outside"))));
    ASSERT_TRUE(Touch(tmp.File(wxT("outside/keep.txt"))));
    // The link lies in the tree but leads to a folder beside it. Following it would delete
    // keep.txt, so the link itself has to be removed as an entry.
    ASSERT_EQ(symlink(tmp.File(wxT("outside")).fn_str(), (root + wxT("/link")).fn_str()), 0);
    // Seen from "sub", ".." is the root of the tree, so a walk that followed the link would come
    // back to where it began.
    ASSERT_EQ(symlink("..", (root + wxT("/sub/up")).fn_str()), 0);  // a cycle

    EXPECT_TRUE(FileUtilities::RemoveDirRecursively(root));
    EXPECT_FALSE(wxFileName::Exists(root));
    EXPECT_TRUE(wxFileExists(tmp.File(wxT("outside/keep.txt"))));

    // A folder that is not there gives false, so callers that just want it gone have to ignore the
    // answer.
    EXPECT_FALSE(FileUtilities::RemoveDirRecursively(tmp.File(wxT("missing"))));
}

TEST(Folders, GetSubFoldersAppendsVisibleMatchingFolderNames)
{
    qsTempDir tmp;
    for (const char* d : {"sub1", "sub2", "other", ".hidden"})
        ASSERT_TRUE(wxMkdir(tmp.File(W(d))));
    ASSERT_TRUE(Touch(tmp.File(wxT("file"))));

    wxArrayString names;
    // GetSubFolders adds to the array and does not clear it, so an entry that was there before has
    // to survive.
    names.Add(wxT("kept"));
    EXPECT_TRUE(FileUtilities::GetSubFolders(tmp.Path(), names, wxT("sub*")));
    // A folder is listed in no fixed order, so the names are sorted before they are compared by
    // index.
    names.Sort();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], wxT("kept"));
    EXPECT_EQ(names[1], wxT("sub1"));
    EXPECT_EQ(names[2], wxT("sub2"));

    wxArrayString all;
    EXPECT_TRUE(FileUtilities::GetSubFolders(tmp.Path(), all));
    // Without a mask "sub1", "sub2" and "other" are found. The hidden folder and the plain file
    // are left out, which makes 3.
    EXPECT_EQ(all.size(), 3u);

    // A missing folder and a plain file are both failures, which sets them apart from a folder
    // without subfolders.
    EXPECT_FALSE(FileUtilities::GetSubFolders(tmp.File(wxT("missing")), all));
    EXPECT_FALSE(FileUtilities::GetSubFolders(tmp.File(wxT("file")), all));
}

TEST(Folders, ExploreFolderHandsThePathOverAsOneArgument)
{
    // ExploreFolder is not handed this object, yet the run is recorded in it, so it has to exist
    // before the call.
    qsRecordingLauncher launcher;
    launcher.result = false;  // the outcome is not looked at
    wxString folder = wxT("/tmp/a folder \"quoted\"; rm -rf x");
    EXPECT_TRUE(FileUtilities::ExploreFolder(folder));
    ASSERT_EQ(launcher.runs.size(), 1u);
    // Two entries: the program, then the folder.
    ASSERT_EQ(launcher.runs[0].size(), 2u);
    // The blanks, quotes and semicolon have to arrive unchanged in one argument. A path pasted
    // into a command line would be split at its blanks.
    EXPECT_EQ(launcher.runs[0][1], folder);
}

TEST(Folders, DocumentDirectoryPrefersMyDocumentsThenMakesDocuments)
{
    wxString home = wxGetHomeDir();
    // Both folders are deleted with all they hold, below whatever home wxGetHomeDir reports. The
    // answers are ignored because a folder that is not there gives false.
    FileUtilities::RemoveDirRecursively(home + wxT("/My Documents"));
    FileUtilities::RemoveDirRecursively(home + wxT("/Documents"));

    // Neither folder exists at this point, so the call has to create "Documents" itself, which the
    // next expectation confirms.
    EXPECT_EQ(FileUtilities::GetDocumentDirectory(), home + wxT("/Documents"));
    EXPECT_TRUE(wxDirExists(home + wxT("/Documents")));
    EXPECT_EQ(FileUtilities::GetDownloadDirectory(), home + wxT("/Documents"));

    ASSERT_TRUE(wxMkdir(home + wxT("/My Documents")));
    // Both folders exist now, so this shows the preference and not just the fallback.
    EXPECT_EQ(FileUtilities::GetDocumentDirectory(), home + wxT("/My Documents"));
    // Removed again because it would win over "Documents" in any later call.
    FileUtilities::RemoveDirRecursively(home + wxT("/My Documents"));
}

TEST(Folders, OtherStandardFolders)
{
    EXPECT_TRUE(wxDirExists(FileUtilities::GetTempDirectory()));
    wxString data = FileUtilities::GetUserAppDataDirectory(wxT("ignored"), 1, true);
    // The name and number passed in leave no trace in the result, which is the toolkit's own
    // folder for this program.
    EXPECT_EQ(data, wxStandardPaths::Get().GetUserDataDir());
    // GetUserDataDir just builds a name and creates nothing, so the presence of the folder is a
    // separate promise to check.
    EXPECT_TRUE(wxDirExists(data));
    EXPECT_EQ(FileUtilities::GetAppConfigPath(wxT("x"), 1), wxT(""));
}

// ---- programs and commands ----

TEST(Commands, SplitCommandHonoursQuotesAndBackslashes)
{
    // Blanks, tabs and line feeds part the arguments, and a backslash takes the next character as
    // it is. A quote opens a quoted argument only at the start of one, and its closing quote ends
    // the argument, so 'it''s' gives two. An empty pair of quotes gives one empty argument, while
    // a blank line gives none. An open quote is closed by the end of the line, but a backslash
    // there loses the argument it stands in.
    struct Case
    {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {"prog 'a b' \"c \\\"d\\\"\"", {"prog", "a b", "c \"d\""}},
        {"", {}},
        {"   \t ", {}},
        {"a\\ b c", {"a b", "c"}},
        {"a b\\", {"a"}},                            // an unfinished last argument is lost
        {"\"open ended", {"open ended"}},
        {"x\"y\"", {"x\"y\""}},                      // quotes count only at the start
        {"'it''s'", {"it", "s"}},
        {"''", {""}},
        {"a\tb\n c", {"a", "b", "c"}},
    };
    for (const Case& c : cases)
    {
        wxArrayString got = FileUtilities::SplitCommand(W(c.line));
        // Copied into a vector of UTF-8 strings so that the number and the text of the arguments
        // are compared in one step and printed readably.
        std::vector<std::string> args;
        for (const wxString& a : got)
            args.push_back(U8(a));
        EXPECT_EQ(args, c.args) << c.line;
    }
}

TEST(Commands, FindInPathAndFindAppPath)
{
    qsTempDir tmp;
    // Both variables belong to the whole process, so the guards have to be in place before the
    // first change below.
    qsEnvGuard path(wxT("PATH"));
    qsEnvGuard var(wxT("QS_TEST_APPDIR"));
    ASSERT_TRUE(wxMkdir(tmp.File(wxT("bin"))));
    ASSERT_TRUE(Touch(tmp.File(wxT("bin/tool"))));
    // The first folder on PATH does not exist, so the search has to pass over it and go on to
    // "bin".
    wxSetEnv(wxT("PATH"), tmp.File(wxT("empty")) + wxT(":") + tmp.File(wxT("bin")));

    EXPECT_EQ(FileUtilities::FindInPath(wxT("tool")), tmp.File(wxT("bin/tool")));
    EXPECT_EQ(FileUtilities::FindInPath(wxT("no-such-tool")), wxT(""));

    // Environment variable first, then an absolute start path, then the
    // current folder, then a bundle there, then PATH.
    wxUnsetEnv(wxT("QS_TEST_APPDIR"));
    // Just the bundle's outer folder is made. The "Contents/MacOS" expected further down is
    // therefore added to the name without a check that it exists.
    ASSERT_TRUE(FileUtilities::MkDirRecursively(tmp.File(wxT("cwd/Quill.app"))));
    ASSERT_TRUE(Touch(tmp.File(wxT("cwd/prog"))));
    // The variable is named but not set, so the choice falls to the folder part of the absolute
    // start path.
    EXPECT_EQ(FileUtilities::FindAppPath(wxT("/opt/q/prog"), wxT(""), wxT("QS_TEST_APPDIR"), wxT("")),
              wxT("/opt/q"));
    // "prog" has no folder part, but a file of that name lies in the folder given as current, so
    // that folder is the answer.
    EXPECT_EQ(FileUtilities::FindAppPath(wxT("prog"), tmp.File(wxT("cwd")), wxT(""), wxT("")),
              tmp.File(wxT("cwd")));
    // No file "other" exists there, so the bundle is tried next. The closing slash of the folder
    // must not end up doubled in the result.
    EXPECT_EQ(FileUtilities::FindAppPath(wxT("other"), tmp.File(wxT("cwd/")), wxT(""), wxT("Quill")),
              tmp.File(wxT("cwd/Quill.app/Contents/MacOS")));
    // Neither "tool" nor "None.app" lies in the current folder, so PATH is left, and the folder of
    // the match is returned rather than the file.
    EXPECT_EQ(FileUtilities::FindAppPath(wxT("tool"), tmp.File(wxT("cwd")), wxT(""), wxT("None")),
              tmp.File(wxT("bin")));
    EXPECT_EQ(FileUtilities::FindAppPath(wxT("nothing"), wxT(""), wxT(""), wxT("")), wxT(""));
    wxSetEnv(wxT("QS_TEST_APPDIR"), wxT("/from/env"));
    // The same arguments as in the first call: with the variable set, its value wins over the
    // absolute start path.
    EXPECT_EQ(FileUtilities::FindAppPath(wxT("/opt/q/prog"), wxT(""), wxT("QS_TEST_APPDIR"), wxT("")),
              wxT("/from/env"));
}

// ---- permissions ----

TEST(Permissions, FileModesAndReadOnlyTests)
{
    qsTempDir tmp;
    wxString file = tmp.File(wxT("f"));
    ASSERT_TRUE(Touch(file));
    ASSERT_TRUE(FileUtilities::Chmod(file, 0640));
    // The mode also carries the file type, as the S_ISREG line needs, so it is masked down to the
    // permission bits before comparing.
    EXPECT_EQ(FileUtilities::GetFileMode(file) & 07777, 0640);
    EXPECT_TRUE(S_ISREG(FileUtilities::GetFileMode(file)));

    // What a newly created file would get: 0666 less the bits of the umask, so 0644 with a umask
    // of 022. It has no file type bits, unlike the mode of a real file.
    const int fallback = 0666 & ~qsCurrentUmask();
    EXPECT_EQ(FileUtilities::GetFileMode(wxT("")), fallback);
    EXPECT_EQ(FileUtilities::GetFileMode(tmp.File(wxT("missing"))), fallback);

    // A missing file is not reported as read-only, so false does not mean that the file exists.
    EXPECT_FALSE(FileUtilities::IsReadOnly(tmp.File(wxT("missing"))));
    EXPECT_FALSE(FileUtilities::IsReadOnly(file));
    EXPECT_FALSE(FileUtilities::IsDirReadOnly(tmp.Path()));
    EXPECT_FALSE(FileUtilities::IsDirReadOnly(tmp.File(wxT("missing"))));
    // Root may write to a file of mode 0444, so this check holds for ordinary users alone.
    if (geteuid() != 0)
    {
        ASSERT_TRUE(FileUtilities::Chmod(file, 0444));
        EXPECT_TRUE(FileUtilities::IsReadOnly(file));
    }
}

TEST(Permissions, ChmodNeverSetsSetuidOrSetgidAndLogsFailures)
{
    qsTempDir tmp;
    wxString file = tmp.File(wxT("f"));
    ASSERT_TRUE(Touch(file));
    // 06755 is setuid 04000 and setgid 02000 on top of 0755. The two high bits are dropped
    // silently and the call still succeeds.
    EXPECT_TRUE(FileUtilities::Chmod(file, 06755));
    EXPECT_EQ(qsModeOf(file), 0755);

    qsLogCapture log;
    EXPECT_FALSE(FileUtilities::Chmod(tmp.File(wxT("missing")), 0644));
    EXPECT_TRUE(log.Contains(wxT("Failed to set file permission for ") + tmp.File(wxT("missing"))));
}

TEST(Permissions, FindAndChmodChangesEveryFileOfThatNameBelowTheFolder)
{
    qsTempDir tmp;
    ASSERT_TRUE(FileUtilities::MkDirRecursively(tmp.File(wxT("a/b"))));
    ASSERT_TRUE(FileUtilities::MkDirRecursively(tmp.File(wxT(".hid"))));
    for (const char* f : {"target", "a/target", "a/b/target", ".hid/target", "a/Target", "a/other"})
    {
        ASSERT_TRUE(Touch(tmp.File(W(f))));
        // The starting mode is set outright, so the umask of the run cannot decide what the
        // untouched files show later.
        ASSERT_TRUE(FileUtilities::Chmod(tmp.File(W(f)), 0644));
    }
    // Seen from "a/b" the link leads back to "a", so a walk that followed it would find "b" and
    // the link again and again.
    ASSERT_EQ(symlink("..", tmp.File(wxT("a/b/loop")).fn_str()), 0);  // must not loop

    EXPECT_TRUE(FileUtilities::FindAndChmod(tmp.Path(), wxT("target"), 0600));
    // The match in ".hid" shows that hidden folders are searched too.
    for (const char* f : {"target", "a/target", "a/b/target", ".hid/target"})
        EXPECT_EQ(qsModeOf(tmp.File(W(f))), 0600) << f;
    // Names match by case, so "Target" keeps its mode.
    EXPECT_EQ(qsModeOf(tmp.File(wxT("a/Target"))), 0644);
    EXPECT_EQ(qsModeOf(tmp.File(wxT("a/other"))), 0644);

    // Finding no file of that name counts as failure, so false does not have to mean that a change
    // of mode went wrong.
    EXPECT_FALSE(FileUtilities::FindAndChmod(tmp.Path(), wxT("absent"), 0600));
}

// ---- volumes and the recent-file history ----

TEST(Volumes, TheRootIsTheOnlyVolumeHere)
{
    wxArrayString paths, names;
    EXPECT_TRUE(FileUtilities::GetAvailableDrives(paths, names, false));
    // The two arrays are read side by side, entry by entry, so they must have the same length.
    ASSERT_EQ(paths.size(), names.size());
    EXPECT_NE(paths.Index(wxT("/")), wxNOT_FOUND);

    wxArrayString skipped, skippedNames;
    EXPECT_TRUE(FileUtilities::GetAvailableDrives(skipped, skippedNames, true));
    // With the last argument true the root is left out, and the call still answers true.
    EXPECT_EQ(skipped.Index(wxT("/")), wxNOT_FOUND);

    wxString volume, rest = wxT("unchanged");
    // The path names no volume, so the answer is false. SplitVolume then leaves the rest untouched
    // as well, and the caller has to go on with the path it already had.
    EXPECT_FALSE(FileUtilities::GetVolumeFromFilename(wxT("/home/x"), volume));
    EXPECT_TRUE(volume.empty());
    EXPECT_FALSE(FileUtilities::SplitVolume(wxT("/home/x"), rest, volume));
    EXPECT_EQ(rest, wxT("unchanged"));
}

TEST(Volumes, SubstitutingAVolumeMatchesWholeComponentsIgnoringCase)
{
    qsTempDir tmp;
    wxString newVol = tmp.File(wxT("new"));
    ASSERT_TRUE(FileUtilities::MkDirRecursively(newVol + wxT("/docs")));
    ASSERT_TRUE(Touch(newVol + wxT("/docs/f.txt")));

    // The old volume is cut off and the remainder put behind the new one: "/old/docs\f.txt" less
    // "/old/" leaves "/docs/f.txt" below the new folder. Answer and result are separate: the path
    // is set as soon as the prefix matches, but the answer is true only when something of the
    // wanted kind exists there. An old volume of "/" or an empty one matches nothing.
    struct Case
    {
        const char* path;
        const char* oldVol;
        const char* newVolume;  // "NEW" stands for the test's folder
        bool isFile;
        bool answer;
        const char* result;     // relative to the new folder, or "-" when unset
    } cases[] = {
        {"/Old/docs/f.txt", "/old", "NEW", true, true, "/docs/f.txt"},
        {"/old/docs\\f.txt", "/old/", "NEW", true, true, "/docs/f.txt"},
        {"/old/docs", "/old", "NEW", false, true, "/docs"},
        {"/old/docs", "/old", "NEW", true, false, "/docs"},          // set, but not a file
        {"/old/docs/missing", "/old", "NEW", true, false, "/docs/missing"},
        {"/oldx/docs/f.txt", "/old", "NEW", true, false, "-"},      // "oldx" is another folder
        {"/old/docs/f.txt", "/", "NEW", true, false, "-"},
        {"/old/docs/f.txt", "", "NEW", true, false, "-"},
        {"/old/docs/f.txt", "/old", "", true, false, "-"},
        {"old/docs/f.txt", "old", "NEW", true, false, "-"},         // not absolute
        {"", "/old", "NEW", true, false, "-"},
    };
    for (const Case& c : cases)
    {
        // The preset dash tells a result that was left alone from one that was set.
        wxString result = wxT("-");
        // The temporary folder's name is known only at run time, so the table holds a marker for
        // it. An empty new volume is passed on as empty.
        wxString nv = W(c.newVolume) == wxT("NEW") ? newVol : W(c.newVolume);
        EXPECT_EQ(FileUtilities::GetFilenameSubstitutingVolume(W(c.path), result, nv, W(c.oldVol),
                                                               c.isFile),
                  c.answer)
            << c.path << " from " << c.oldVol;
        wxString expected = std::string(c.result) == "-" ? wxString(wxT("-")) : newVol + W(c.result);
        EXPECT_EQ(result, expected) << c.path << " from " << c.oldVol;
    }
}

TEST(FileHistory, LoadingRepairsMovedEntriesAndKeepsTheStoredOrder)
{
    qsTempDir tmp;
    wxString newVol = tmp.File(wxT("new"));
    ASSERT_TRUE(wxMkdir(newVol));
    ASSERT_TRUE(Touch(tmp.File(wxT("a.qsp"))));
    ASSERT_TRUE(Touch(newVol + wxT("/moved.qsp")));
    ASSERT_TRUE(Touch(tmp.File(wxT("b.qsp"))));

    // Settings are kept in a file inside the temporary folder, and no global file is named, so the
    // user's own settings are neither read nor changed.
    wxFileConfig config(wxT("qs"), wxEmptyString, tmp.File(wxT("cfg.ini")), wxEmptyString,
                        wxCONFIG_USE_LOCAL_FILE);
    // The keys written below are relative to this path, and the loader gets the config object with
    // the path still set.
    config.SetPath(wxT("/History"));
    config.Write(wxT("file1"), tmp.File(wxT("a.qsp")));
    config.Write(wxT("file2"), wxT("/oldvol/moved.qsp"));
    config.Write(wxT("file3"), wxT("/nowhere/gone.qsp"));
    config.Write(wxT("file4"), tmp.File(wxT("b.qsp")));

    wxFileHistory history(9);
    FileUtilities::FileHistoryLoadWithVolumeSubstitution(history, config, newVol, wxT("/oldvol"));
    // Four keys are stored, but "gone.qsp" exists neither at its old place nor below the new
    // volume, so three entries remain.
    ASSERT_EQ(history.GetCount(), 3u);
    // wxFileHistory puts a newly added name at the front, so keeping "file1" at index 0 depends on
    // the order in which the loader adds the names.
    EXPECT_EQ(history.GetHistoryFile(0), tmp.File(wxT("a.qsp")));
    EXPECT_EQ(history.GetHistoryFile(1), newVol + wxT("/moved.qsp"));
    EXPECT_EQ(history.GetHistoryFile(2), tmp.File(wxT("b.qsp")));
    // The repaired path is written back to the settings, so the next load finds the file directly.
    EXPECT_EQ(config.Read(wxT("file2"), wxT("")), newVol + wxT("/moved.qsp"));
    // An entry that could not be found is left out of the history but stays in the settings, where
    // it can work again if the file returns.
    EXPECT_EQ(config.Read(wxT("file3"), wxT("")), wxT("/nowhere/gone.qsp"));

    EXPECT_TRUE(FileUtilities::FileHistoryClear(history));
    EXPECT_EQ(history.GetCount(), 0u);

    // Loading stops at the first missing key and at the history's size.
    config.DeleteEntry(wxT("file2"));
    FileUtilities::FileHistoryLoadWithVolumeSubstitution(history, config, newVol, wxT("/oldvol"));
    // "file3" and "file4" are still stored, but the gap at "file2" ends the reading, so one entry
    // is loaded.
    ASSERT_EQ(history.GetCount(), 1u);
    EXPECT_EQ(history.GetHistoryFile(0), tmp.File(wxT("a.qsp")));

    // This closes the gap, so four keys follow each other again and the limit of 2 on the small
    // history is what ends the loading.
    config.Write(wxT("file2"), tmp.File(wxT("b.qsp")));
    config.Write(wxT("file3"), tmp.File(wxT("a.qsp")));
    wxFileHistory small(2);
    FileUtilities::FileHistoryLoadWithVolumeSubstitution(small, config, newVol, wxT("/oldvol"));
    ASSERT_EQ(small.GetCount(), 2u);
    EXPECT_EQ(small.GetHistoryFile(1), tmp.File(wxT("b.qsp")));
}

// ---- folder bounds ----

TEST(FolderBounds, WritesAreAllowedOnlyBelowTheFolderWithLinksFollowed)
{
    qsTempDir tmp;
    // The blanks and the letter beyond ASCII make sure that links are resolved from the right
    // bytes of the path.
    const wxString project = tmp.File(W("Pr\xc3\xb6ject mit Leerzeichen"));
    const wxString elsewhere = tmp.File(wxT("elsewhere"));
    ASSERT_TRUE(wxFileName::Mkdir(project + wxT("/inner"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxFileName::Mkdir(elsewhere, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(Touch(project + wxT("/page.htd")));
    ASSERT_TRUE(Touch(elsewhere + wxT("/page.htd")));
    // The links cover the ways out of the project: a relative and an absolute one to a folder
    // outside, one to a target that does not exist, and one to a single file. "near" stays inside,
    // so links as such are not refused.
    ASSERT_EQ(symlink("../elsewhere", (project + wxT("/sub")).fn_str()), 0);
    ASSERT_EQ(symlink(elsewhere.fn_str(), (project + wxT("/abs")).fn_str()), 0);
    ASSERT_EQ(symlink("inner", (project + wxT("/near")).fn_str()), 0);
    ASSERT_EQ(symlink("/nonexistent/qs-target", (project + wxT("/dangling")).fn_str()), 0);
    ASSERT_EQ(symlink((elsewhere + wxT("/page.htd")).fn_str(),
                      (project + wxT("/linked.htd")).fn_str()),
              0);

    const qsFolderBounds bounds(project);
    // One that remembers the folders must tell the same, asked once or again.
    qsFolderBounds remembering(project);
    remembering.RememberFolders();
    // The paths are taken below the project. Missing folders do not forbid a write, but where the
    // path ends does: "missing/../../elsewhere/x.htd" goes down one level and up two, and so lands
    // beside the project. The empty path is the project folder itself, which is not below itself.
    struct Case
    {
        const char* path;
        bool write;
    } const cases[] = {
        {"page.htd", true},
        {"new.htd", true},
        {"inner/new.htd", true},
        {"missing/deeper/new.htd", true},
        {"near/new.htd", true},
        {"\xe4\xb8\xad\xe6\x96\x87 \xe2\x80\x9cpage\xe2\x80\x9d.htd", true},
        {"sub/page.htd", false},
        {"sub/new.htd", false},
        {"abs/page.htd", false},
        {"abs/missing/new.htd", false},
        {"linked.htd", false},
        {"dangling", false},
        {"../elsewhere/page.htd", false},
        {"missing/../../elsewhere/x.htd", false},
        {"", false},
    };
    for (const Case& c : cases)
    {
        const wxString path = project + wxT("/") + W(c.path);
        EXPECT_EQ(bounds.AllowsWrite(path), c.write) << c.path;
        // The first round may fill the memory and the second answer from it, and both have to
        // agree with the object that remembers nothing.
        for (int again = 0; again < 2; ++again)
        {
            EXPECT_EQ(remembering.AllowsWrite(path), c.write) << c.path;
            EXPECT_EQ(remembering.Holds(path), bounds.Holds(path)) << c.path;
            EXPECT_EQ(remembering.AllowsRead(path), bounds.AllowsRead(path)) << c.path;
        }
        // Told what a look at the path found, as the page outputs are.
        struct stat st;
        // lstat does not follow a link at the end of the path, so st describes the link itself.
        // The bounds still have to find out where it leads.
        const bool found = lstat(path.fn_str(), &st) == 0;
        // A null pointer says that nothing was found at the path, and the answer has to be the
        // same as when the bounds look for themselves.
        EXPECT_EQ(bounds.AllowsWrite(path, found ? &st : nullptr), c.write) << c.path;
        EXPECT_EQ(remembering.AllowsWrite(path, found ? &st : nullptr), c.write) << c.path;
        // This form of Holds takes the stat by reference, so it can be asked only for paths that
        // exist.
        if (found)
        {
            EXPECT_EQ(bounds.Holds(path, st), bounds.Holds(path)) << c.path;
            EXPECT_EQ(remembering.Holds(path, st), bounds.Holds(path)) << c.path;
        }
    }
    // Files beside each other in a linked folder: the second is told by the
    // folder remembered for the first.
    EXPECT_FALSE(remembering.Holds(project + wxT("/sub/page.htd")));
    // "near" leads to "inner", whose parent is the project, so the step up ends inside again.
    EXPECT_TRUE(remembering.Holds(project + wxT("/near/../page.htd")));
    EXPECT_TRUE(remembering.Holds(project + wxT("/inner/../page.htd")));
    // The file is made after its folder has been asked about, so the remembered answer must not
    // depend on which files were there at the time.
    ASSERT_TRUE(Touch(project + wxT("/inner/made.htd")));
    EXPECT_TRUE(remembering.Holds(project + wxT("/near/made.htd")));
    EXPECT_TRUE(remembering.Holds(project + wxT("/inner/made.htd")));
    EXPECT_FALSE(bounds.AllowsWrite(project));
    // An object may be built on a folder that does not exist, and it then refuses this write.
    EXPECT_FALSE(qsFolderBounds(tmp.File(wxT("no such folder"))).AllowsWrite(project + wxT("/page.htd")));
    // Reading keeps its own rule: a missing file has nothing to read.
    EXPECT_TRUE(bounds.AllowsRead(project + wxT("/page.htd")));
    // The file exists and could be read, but the link leads outside the project, so it is refused.
    EXPECT_FALSE(bounds.AllowsRead(project + wxT("/sub/page.htd")));
}
