// Help utility functions: browser and program launching, copies out of
// archives, file-name tests and the text forms of colours and fonts.
#include "help/heutils.h"

#include "support/logcapture.h"
#include "support/testenv.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/mimetype.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace
{
// Turns the array into a vector, which compares directly with a braced list of expected arguments.
std::vector<wxString> Args(const wxArrayString& argv)
{
    return std::vector<wxString>(argv.begin(), argv.end());
}

// Registers the handler that opens "#zip:" locations. Handlers are kept in a list for the whole
// process and deleted by wxWidgets, so one added per test would pile up.
void EnsureArchiveHandler()
{
    static bool added = false;
    if (!added)
    {
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
        added = true;
    }
}

// Writes a zip holding the given entries (name, bytes).
bool MakeZip(const wxString& path, const std::vector<std::pair<wxString, std::string>>& entries)
{
    wxFileOutputStream file(path);
    if (!file.IsOk())
        return false;
    wxZipOutputStream zip(file);
    for (const auto& e : entries)
    {
        // Starting an entry also finishes the one before it, so no separate close is needed in the
        // loop.
        if (!zip.PutNextEntry(e.first))
            return false;
        zip.Write(e.second.data(), e.second.size());
    }
    // The zip stream writes its directory on Close(), so it has to close before the file beneath
    // it.
    return zip.Close() && file.Close();
}

// Builds an address of the form file URL, "#zip:", entry name. Only the archive path is escaped;
// the entry is added as it stands, so "../escape.htd" arrives unchanged.
wxString ZipLocation(const wxString& zipPath, const wxString& entry)
{
    return wxNativePathToURL(zipPath) + wxT("#zip:") + entry;
}
} // namespace

// ---- launching ----

TEST(HeViewHTMLFile, WebAddressesPassUnchangedAndPathsBecomeFileURLs)
{
    qsRecordingLauncher launcher;
    // The web rows, one with a space and "$(id)" and one with an upper-case scheme, must arrive
    // exactly as given. Plain paths turn into file URLs, where the space becomes "%20". The last
    // row takes its expected value from wxNativePathToURL, so the escaping of ";" and "~" is left
    // to the toolkit.
    const struct
    {
        wxString location;
        wxString url;
    } cases[] = {
        {wxT("http://example.org/a b?x=1&y=$(id)"), wxT("http://example.org/a b?x=1&y=$(id)")},
        {wxT("https://example.org/page.htm"), wxT("https://example.org/page.htm")},
        {wxT("HTTPS://example.org/"), wxT("HTTPS://example.org/")},
        {wxT("file:///tmp/book/index.htm"), wxT("file:///tmp/book/index.htm")},
        {wxT("/tmp/help pages/index.htm"), wxT("file:///tmp/help%20pages/index.htm")},
        {wxT("/tmp/a;rm -rf ~.htm"), wxNativePathToURL(wxT("/tmp/a;rm -rf ~.htm"))},
    };
    for (const auto& c : cases)
    {
        // The launcher is shared by all rows; emptying the list lets the next check prove that
        // this call opened exactly one address.
        launcher.urls.clear();
        EXPECT_TRUE(heViewHTMLFile(c.location)) << c.location;
        ASSERT_EQ(launcher.urls.size(), 1u) << c.location;
        EXPECT_EQ(launcher.urls[0], c.url);
    }
    // The last expected value above is computed, so this makes sure it really is a file URL.
    EXPECT_TRUE(wxNativePathToURL(wxT("/tmp/a;rm -rf ~.htm")).StartsWith(wxT("file:")));
}

TEST(HeViewHTMLFile, ReportsABrowserThatCouldNotStartAndIgnoresAnEmptyLocation)
{
    qsRecordingLauncher launcher;
    // Makes the launch fail, and the function has to pass that failure on.
    launcher.result = false;
    EXPECT_FALSE(heViewHTMLFile(wxT("http://example.org/")));
    // Success is switched back on, so the false for an empty location below comes from the
    // function itself and not from the launcher.
    launcher.result = true;
    launcher.urls.clear();
    EXPECT_FALSE(heViewHTMLFile(wxString()));
    EXPECT_TRUE(launcher.urls.empty());
}

TEST(HeInvokeAppForFile, StartsTheAssociatedProgramWithTheFileAsOneArgument)
{
    // The MIME manager is global and keeps the type after the test, so a repeated run must not add
    // it again.
    static bool registered = false;
    if (!registered)
    {
        wxFileTypeInfo type(wxT("application/x-qs-heutils-test"));
        // "%s" marks where the file name goes in the command.
        type.SetOpenCommand(wxT("qshelpviewer --show %s"));
        type.AddExtension(wxT("qshtb"));
        wxTheMimeTypesManager->AddFallback(type);
        registered = true;
    }
    qsRecordingLauncher launcher;
    qsScriptedPrompter prompter;
    // A shell would split this name at the spaces and the semicolon and run "$(id)". The test
    // expects it to arrive whole, as the third argument after "qshelpviewer" and "--show".
    const wxString file = wxT("/tmp/out dir/book; $(id).qshtb");
    EXPECT_TRUE(heInvokeAppForFile(file));
    ASSERT_EQ(launcher.runs.size(), 1u);
    EXPECT_EQ(Args(launcher.runs[0]),
              (std::vector<wxString>{wxT("qshelpviewer"), wxT("--show"), file}));
    EXPECT_TRUE(prompter.Asked().empty());
}

TEST(HeInvokeAppForFile, AnExtensionWithoutProgramIsReportedAndNothingStarts)
{
    qsRecordingLauncher launcher;
    qsScriptedPrompter prompter;
    // The failure is shown in a message box, which needs a prepared answer.
    prompter.Answer(wxOK);
    EXPECT_FALSE(heInvokeAppForFile(wxT("/tmp/output.qsnoprogram")));
    EXPECT_TRUE(launcher.runs.empty());
    ASSERT_EQ(prompter.Asked().size(), 1u);
    // The extension appears in the message without its dot.
    EXPECT_EQ(prompter.Asked()[0].message,
              wxT("Sorry, could not determine what application to invoke for extension qsnoprogram\n"
                  "You may need to edit your MIME types."));
    EXPECT_EQ(prompter.Asked()[0].caption, wxT("Application Invocation"));
}

// ---- archive copies ----

class HeCopyFromZip : public ::testing::Test
{
protected:
    // Builds a fresh archive for each test, with a text page, an empty entry, a large binary entry
    // in a subfolder and an entry whose name climbs out of its folder.
    void SetUp() override
    {
        EnsureArchiveHandler();
        // Binary bytes across several read buffers, NULs included.
        for (int i = 0; i < 20000; ++i)
            m_big.push_back(static_cast<char>(i * 7 % 256));
        ASSERT_TRUE(MakeZip(m_zip, {{wxT("page1.htd"), "<p>Hello</p>\n"},
                                    {wxT("empty.txt"), ""},
                                    {wxT("images/big.png"), m_big},
                                    {wxT("../escape.htd"), "outside"}}));
    }

    qsTempDir m_dir;
    // Its initializer calls m_dir, so m_dir must stay declared before it.
    wxString m_zip = m_dir.File(wxT("template.htb"));
    std::string m_big;
};

TEST_F(HeCopyFromZip, TheTargetHoldsExactlyTheEntryBytes)
{
    // The empty entry counts as a successful copy, unlike a missing source, which also leaves an
    // empty target but returns false.
    const struct
    {
        wxString entry;
        std::string bytes;
    } cases[] = {
        {wxT("page1.htd"), "<p>Hello</p>\n"},
        {wxT("empty.txt"), ""},
        {wxT("images/big.png"), m_big},
    };
    for (const auto& c : cases)
    {
        // The same target serves every row. It is refilled with 30000 bytes each time, more than
        // the largest entry of 20000, so a tail left behind would be seen.
        const wxString target = m_dir.File(wxT("copy.bin"));
        // A longer earlier file is truncated, not overwritten in part.
        ASSERT_TRUE(qsWriteBytes(target, std::string(30000, 'x')));
        EXPECT_TRUE(heCopyFromZip(ZipLocation(m_zip, c.entry), target)) << c.entry;
        EXPECT_EQ(qsReadBytes(target), c.bytes) << c.entry;
    }
}

TEST_F(HeCopyFromZip, APlainFileCopiesToo)
{
    const wxString source = m_dir.File(wxT("plain source.txt"));
    // The length is given because the text holds a NUL: 5 + 2 + 5 + 1 + 4 makes 17 bytes. Without
    // it the string would end after "bytes".
    ASSERT_TRUE(qsWriteBytes(source, std::string("plain\r\nbytes\0here", 17)));
    const wxString target = m_dir.File(wxT("plain.txt"));
    EXPECT_TRUE(heCopyFromZip(source, target));
    EXPECT_EQ(qsReadBytes(target), qsReadBytes(source));
}

TEST_F(HeCopyFromZip, AMissingSourceLeavesAnEmptyTarget)
{
    // Three ways for a source to be missing: the entry, the whole archive, and a plain file.
    const struct
    {
        wxString location;
    } cases[] = {
        {ZipLocation(m_zip, wxT("no-such-entry.htd"))},
        {ZipLocation(m_dir.File(wxT("no-such.htb")), wxT("page1.htd"))},
        {m_dir.File(wxT("no-such-file.txt"))},
    };
    for (const auto& c : cases)
    {
        const wxString target = m_dir.File(wxT("missing.htd"));
        ASSERT_TRUE(qsWriteBytes(target, "old"));
        // The old content is lost even though the copy fails, and the target still exists. A
        // caller has to look at the return value, not at whether the file is there.
        EXPECT_FALSE(heCopyFromZip(c.location, target)) << c.location;
        ASSERT_TRUE(wxFileExists(target));
        EXPECT_EQ(qsReadBytes(target), "");
    }
}

TEST_F(HeCopyFromZip, ATargetThatCannotBeCreatedIsRefusedAndNothingIsWritten)
{
    const wxString outside = m_dir.File(wxT("outside.txt"));
    ASSERT_TRUE(qsWriteBytes(outside, "keep me"));
    // Sets up a folder named like a page and a link in the project that points to a file outside
    // it, so a copy that followed the link would change outside.txt.
    ASSERT_TRUE(wxMkdir(m_dir.File(wxT("project"))));
    ASSERT_TRUE(wxMkdir(m_dir.File(wxT("project/folder.htd"))));
    ASSERT_EQ(symlink(outside.fn_str(), m_dir.File(wxT("project/link.htd")).fn_str()), 0);

    // The path through ".." leads to the temporary folder, which exists and takes new files, so
    // only a check of the path itself can refuse it.
    const struct
    {
        wxString target;
        const char* why;
    } cases[] = {
        {m_dir.File(wxT("project/no-such-folder/page.htd")), "missing parent folder"},
        {m_dir.File(wxT("project/folder.htd")), "a folder"},
        {m_dir.File(wxT("project/link.htd")), "a symbolic link"},
        {m_dir.File(wxT("project/../escape.htd")), "climbs out of its folder"},
        {wxString(), "empty"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(heCopyFromZip(ZipLocation(m_zip, wxT("page1.htd")), c.target)) << c.why;

    // The link's target, the folder and the place above the project must all be as they were
    // before the calls.
    EXPECT_EQ(qsReadBytes(outside), "keep me");
    EXPECT_TRUE(wxDirExists(m_dir.File(wxT("project/folder.htd"))));
    EXPECT_FALSE(wxFileExists(m_dir.File(wxT("escape.htd"))));
}

TEST_F(HeCopyFromZip, AnEntryNamedWithDotDotCannotLeaveTheProjectFolder)
{
    // What a template import does with an entry name: folder, "/", name.
    ASSERT_TRUE(wxMkdir(m_dir.File(wxT("project"))));
    const wxString entry = wxT("../escape.htd");
    // The target becomes "project/../escape.htd". The fixture's archive does hold an entry of that
    // name, so the refusal has to come from the target path.
    EXPECT_FALSE(heCopyFromZip(ZipLocation(m_zip, entry), m_dir.File(wxT("project/")) + entry));
    EXPECT_FALSE(wxFileExists(m_dir.File(wxT("escape.htd"))));
}

// ---- safe writes ----

TEST(HeWriteFileThroughTemp, TheOldFileStaysUntilTheNewOneHasReplacedIt)
{
    qsTempDir dir;
    const wxString path = dir.File(wxT("macros.db"));
    ASSERT_TRUE(qsWriteBytes(path, "old"));
    // A file under the old fixed temporary name is someone's file: untouched.
    ASSERT_TRUE(qsWriteBytes(path + wxT(".tmp"), "a document"));
    // The data holds a NUL, so its length is passed: 3 + 1 + 5 gives 9 bytes, all of which must
    // reach the file.
    EXPECT_EQ(heWriteFileThroughTemp(path, "new\0bytes", 9, true), heWRITE_DONE);
    EXPECT_EQ(qsReadBytes(path), std::string("new\0bytes", 9));
    EXPECT_EQ(qsReadBytes(path + wxT(".tmp")), "a document");
    // Null data with length 0 is allowed and leaves an empty file.
    EXPECT_EQ(heWriteFileThroughTemp(path, nullptr, 0, false), heWRITE_DONE);
    EXPECT_EQ(qsReadBytes(path), "");

    // A destination that is no file is not replaced, and no temporary file stays.
    const wxString folder = dir.File(wxT("folder"));
    ASSERT_TRUE(wxFileName::Mkdir(folder));
    {
        qsScriptedPrompter prompter;
        // Any question gets a no, so an unexpected one cannot hold up the test.
        prompter.SetDefaultAnswer(wxNO);
        qsLogCapture log;
        // The parent folder takes new files, so the temporary file can be made and the step that
        // fails is the replacement. That is why the result is heWRITE_FAILED here and not
        // heWRITE_NOT_CREATED.
        EXPECT_EQ(heWriteFileThroughTemp(folder, "new", 3, false), heWRITE_FAILED);
        EXPECT_TRUE(log.Contains(wxT("Could not save ") + folder)) << "with the reason";
    }
    EXPECT_TRUE(wxFileName::DirExists(folder));
    wxArrayString files;
    // Hidden files are included so that a temporary file with a leading dot would be counted too.
    // Without wxDIR_DIRS the search stays in the top folder.
    wxDir::GetAllFiles(dir.Path(), &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_EQ(files.size(), 2u) << "macros.db and macros.db.tmp only";
}

TEST(HeWriteFileThroughTemp, ATemporaryFileThatCannotBeMadeChangesNothing)
{
    qsTempDir dir;
    const wxString path = dir.File(wxT("macros.db"));
    // Without asking, the call gives up in silence; with asking, a single no ends it after one
    // question.
    const struct
    {
        const char* what;
        bool askToRetry;
        size_t questions;
    } cases[] = {{"without a question", false, 0}, {"after the user gives up", true, 1}};
    for (const auto& c : cases)
    {
        // Has to come before the lock, since the first round still creates the file.
        ASSERT_TRUE(qsWriteBytes(path, "old"));
        // The folder takes no new file.
        qsImmutable locked(dir.Path());
        if (!locked.IsOk())
            GTEST_SKIP() << "this file system cannot make a folder immutable";
        qsScriptedPrompter prompter;
        prompter.SetDefaultAnswer(wxNO);
        // An answer is prepared only for the row that expects a question.
        if (c.askToRetry)
            prompter.Answer(wxNO);
        // The "%s" in the message is filled with the destination path, not with the name of the
        // temporary file, as the check below shows.
        EXPECT_EQ(heWriteFileThroughTemp(path, "new", 3, c.askToRetry, wxT("Cannot write %s"),
                                         wxT("Saving")),
                  heWRITE_NOT_CREATED)
            << c.what;
        EXPECT_EQ(prompter.Asked().size(), c.questions) << c.what;
        if (c.questions)
        {
            EXPECT_EQ(prompter.Asked()[0].message, wxT("Cannot write ") + path);
        }
        EXPECT_EQ(qsReadBytes(path), "old") << c.what;
    }
}

TEST(HeWriteFileThroughTemp, ALinkInThePlaceOfTheFileIsReplacedAndItsTargetKept)
{
    qsTempDir dir;
    const wxString outside = dir.File(wxT("outside.txt"));
    ASSERT_TRUE(qsWriteBytes(outside, "not ours"));
    const wxString path = dir.File(wxT("project/help_alias.h"));
    ASSERT_TRUE(wxFileName::Mkdir(dir.File(wxT("project"))));
    // A relative link is resolved from the folder that holds it, so "../outside.txt" inside
    // project means the file created above.
    ASSERT_EQ(symlink("../outside.txt", path.fn_str()), 0);
    // The new file takes the place of the link itself. Writing through the link would change
    // outside.txt instead.
    EXPECT_EQ(heWriteFileThroughTemp(path, "new", 3, false), heWRITE_DONE);
    EXPECT_EQ(qsReadBytes(outside), "not ours");
    EXPECT_EQ(qsReadBytes(path), "new");
    EXPECT_TRUE(wxFileName::FileExists(path));
    // Without wxFILE_EXISTS_NO_FOLLOW the question would be about what a link points to, not about
    // the link.
    EXPECT_FALSE(wxFileName::Exists(path, wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW));
}

// ---- file names ----

TEST(HeHasExtension, ComparesTheLastExtensionWithoutRegardToCase)
{
    // Only the part after the last dot counts, so "archive.tar.gz" has "gz" but not "tar", and a
    // dot in a folder name is no extension. An empty extension matches just the name that has
    // none.
    const struct
    {
        wxString name;
        wxString extension;
        bool expected;
    } cases[] = {
        {wxT("/a/b/page.HTD"), wxT("htd"), true},
        {wxT("page.htd"), wxT("HTD"), true},
        {wxT("project.qsx"), wxT("qsx"), true},
        {wxT("archive.tar.gz"), wxT("tar"), false},
        {wxT("archive.tar.gz"), wxT("gz"), true},
        {wxT("noextension"), wxT(""), true},
        {wxT("noextension"), wxT("htd"), false},
        {wxT("/a.folder/file"), wxT("folder"), false},
        {wxT("page.htd"), wxT(""), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(heHasExtension(c.name, c.extension), c.expected) << c.name << " / " << c.extension;
}

TEST(HeTruncateFilename, RemovesAWholeFolderPrefixAndOptionallyTheExtension)
{
    // The prefix is compared without regard to case and may end in a slash. The result tells only
    // whether the prefix was removed: "/other/page.htd" returns false and still loses its
    // extension when strip is set. A path equal to the prefix becomes empty, and a prefix longer
    // than the path leaves it alone.
    const struct
    {
        wxString prefix;
        wxString path;
        bool strip;
        wxString result;
        bool removed;
    } cases[] = {
        {wxT("/Users/a/Templates"), wxT("/users/a/templates/page.htd"), false, wxT("page.htd"), true},
        {wxT("/Users/a/Templates"), wxT("/users/a/templates/page.htd"), true, wxT("page"), true},
        {wxT("/Users/a/Templates/"), wxT("/Users/a/Templates/Group/page.htd"), false,
         wxT("Group/page.htd"), true},
        {wxT("/Users/a/Templates"), wxT("/other/page.htd"), false, wxT("/other/page.htd"), false},
        {wxT("/Users/a/Templates"), wxT("/other/page.htd"), true, wxT("/other/page"), false},
        // A folder whose name merely starts like the prefix is not inside it.
        {wxT("/Users/a/Temp"), wxT("/Users/a/Templates/page.htd"), false,
         wxT("/Users/a/Templates/page.htd"), false},
        {wxT(""), wxT("page.htd"), false, wxT("page.htd"), false},
        {wxT("/a"), wxT(""), true, wxT(""), false},
        {wxT("/a/b"), wxT("/a/b"), true, wxT(""), true},
        {wxT("/a/b/c/d"), wxT("/a/b"), false, wxT("/a/b"), false},
    };
    for (const auto& c : cases)
    {
        // The function changes the path in place, so it works on a copy of the constant row.
        wxString path = c.path;
        EXPECT_EQ(heTruncateFilename(c.prefix, path, c.strip), c.removed) << c.prefix << " " << c.path;
        EXPECT_EQ(path, c.result) << c.prefix << " " << c.path;
    }
}

// ---- colours and fonts ----

TEST(HeColourText, ColoursBecomeSixUpperCaseDigitsAndBack)
{
    // Each channel takes two digits, so 10 is written "0A" and not "A". The last row has alpha 17,
    // which the text drops.
    const struct
    {
        wxColour colour;
        wxString text;
    } cases[] = {
        {wxColour(255, 0, 0), wxT("FF0000")},
        {wxColour(0, 255, 128), wxT("00FF80")},
        {wxColour(140, 172, 179), wxT("8CACB3")},
        {wxColour(0, 0, 0), wxT("000000")},
        {wxColour(10, 11, 254, 17), wxT("0A0BFE")},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(heColourToHexString(c.colour), c.text);
        const wxColour back = heHexStringToColour(c.text);
        EXPECT_EQ(back.Red(), c.colour.Red()) << c.text;
        EXPECT_EQ(back.Green(), c.colour.Green()) << c.text;
        EXPECT_EQ(back.Blue(), c.colour.Blue()) << c.text;
        // The text carries no alpha, so a colour read back is opaque even when the one written was
        // not.
        EXPECT_EQ(back.Alpha(), wxALPHA_OPAQUE) << c.text;
    }
}

TEST(HeColourText, ShortOrDamagedTextNeverReadsPastItsEnd)
{
    // Digits are read in pairs, and a missing or invalid digit counts as 0. "F" gives 15 * 16 =
    // 240 for red. In "#FF000" the "#" is not skipped: the pairs "#F", "F0" and "00" give 15, 240
    // and 0. Text after the sixth character is ignored.
    const struct
    {
        wxString text;
        int red, green, blue;
    } cases[] = {
        {wxT("00ff80"), 0, 255, 128}, // lower case digits read too
        {wxT("FF"), 255, 0, 0},
        {wxT("F"), 240, 0, 0},
        {wxT(""), 0, 0, 0},
        {wxT("GG0102"), 0, 1, 2},
        {wxT("#FF000"), 15, 240, 0},
        {wxT("102030extra"), 16, 32, 48},
    };
    for (const auto& c : cases)
    {
        const wxColour colour = heHexStringToColour(c.text);
        // Even damaged text gives a valid colour, so callers cannot use IsOk() to detect bad
        // input.
        EXPECT_TRUE(colour.IsOk()) << c.text;
        EXPECT_EQ(colour.Red(), c.red) << c.text;
        EXPECT_EQ(colour.Green(), c.green) << c.text;
        EXPECT_EQ(colour.Blue(), c.blue) << c.text;
    }
}

TEST(HeFontText, TextIsReadIntoAFontWithDefaultsForWhatIsMissing)
{
    // The first field is the size, the third the style, the fourth the weight, the fifth the
    // underline and the last the face. An empty field keeps its place: in "11,,94" the 94 is still
    // read as the style. Sizes can change on reading, as 9 becomes 10 and both 7 and -3 become 8,
    // and unreadable text gives 12. A weight such as 600 is taken as a number.
    const struct
    {
        wxString text;
        int size;
        wxFontStyle style;
        int weight;
        bool underlined;
        wxString face;
    } cases[] = {
        {wxT("9,74,90,92,1,Courier"), 10, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, true, wxT("Courier")},
        {wxT(""), 12, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxT("")},
        {wxT("14"), 14, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxT("")},
        {wxT("7,74,93,91,0,Serif"), 8, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_LIGHT, false, wxT("Serif")},
        {wxT("-3"), 8, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxT("")},
        {wxT("11,,94"), 11, wxFONTSTYLE_SLANT, wxFONTWEIGHT_NORMAL, false, wxT("")},
        {wxT("16,74,90,600,0,Sans"), 16, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_SEMIBOLD, false, wxT("Sans")},
        // Codes the toolkit does not know fall back instead of making a bad font.
        {wxT("abc,999,12,-5,x,Sans"), 12, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxT("Sans")},
    };
    for (const auto& c : cases)
    {
        const wxFont font = heStringToFont(c.text);
        ASSERT_TRUE(font.IsOk()) << c.text;
        EXPECT_EQ(font.GetPointSize(), c.size) << c.text;
        EXPECT_EQ(font.GetStyle(), c.style) << c.text;
        EXPECT_EQ(font.GetNumericWeight(), c.weight) << c.text;
        EXPECT_EQ(font.GetUnderlined(), c.underlined) << c.text;
        // With no face in the text the toolkit picks one, which differs between systems, so there
        // is nothing fixed to compare.
        if (!c.face.empty())
        {
            EXPECT_EQ(font.GetFaceName(), c.face) << c.text;
        }
    }
}

TEST(HeFontText, FontsWriteTheStoredFormAndReadBackTheSame)
{
    const wxFont bold(wxFontInfo(14).Family(wxFONTFAMILY_SWISS).Bold().Underlined().FaceName(wxT("Courier")));
    const wxString text = heFontToString(bold);
    EXPECT_TRUE(text.StartsWith(wxT("14,"))) << text;
    // The second field lies between the two checked parts and is left open.
    EXPECT_TRUE(text.EndsWith(wxT(",90,92,1,Courier"))) << text;

    const wxString plain = heFontToString(heStringToFont(wxT("12,74,90,90,0,")));
    EXPECT_TRUE(plain.StartsWith(wxT("12,"))) << plain;
    // Searched for instead of matched at the end, because a face name may follow even though the
    // text read in had none.
    EXPECT_NE(plain.Find(wxT(",90,90,0,")), wxNOT_FOUND) << plain;

    // Writing what was read gives the same text again.
    for (const wxString& stored : {text, plain, wxString(wxT("10,75,93,91,0,")),
                                   wxString(wxT("20,72,94,600,1,Serif"))})
    {
        const wxString once = heFontToString(heStringToFont(stored));
        // Compared with the first rewriting and not with the stored text, since reading may adjust
        // values. From the first rewriting on, the text must stay the same.
        EXPECT_EQ(heFontToString(heStringToFont(once)), once) << stored;
    }
    // An invalid font is written as empty text, which heStringToFont reads back as the default
    // font and not as an invalid one.
    EXPECT_EQ(heFontToString(wxNullFont), wxT(""));
}
