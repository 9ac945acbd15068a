/*
 * Checks how FileUtilities gets data onto the disk: making temporary files, opening a target with
 * a question on failure, moving a finished temporary file into place, and writing and reading
 * text. Failures are provoked with real obstacles, such as a folder in the way, a missing parent
 * or a limit on file size. Questions to the user go to a prompter that is shared by the whole
 * process, so the tests put a scripted or repairing one in its place before the call. Afterwards
 * they look at bytes, modes, folder listings and logged lines, because a failed save has to leave
 * the old target and no stray files.
 */
#include "support/testenv.h"
#include "utils/fileutils.h"
#include "utils/fileutils_testutil.h"

#include <gtest/gtest.h>
#include <wx/defs.h>
#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/strconv.h>
#include <wx/wfstream.h>

#include <functional>
#include <unistd.h>

namespace
{

// Decodes as UTF-8 whatever the locale, where a wxString built straight from a char pointer would
// use the locale's encoding.
wxString W(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

// Answers Yes after running a repair, so the next attempt can succeed.
class RepairingPrompter : public qsPrompter
{
public:
    // Installs itself at once and keeps the prompter it replaced. Several of these have to end in
    // the reverse order of their creation, or an ended one would be put back.
    explicit RepairingPrompter(std::function<void()> repair)
        : m_repair(std::move(repair)), m_previous(qsSetPrompter(this))
    {
    }
    ~RepairingPrompter() override { qsSetPrompter(m_previous); }

    // The answer is Yes every time, so the repair has to remove the cause. If it did not, the
    // caller would go on trying and asking.
    int Ask(const wxString&, const wxString&, long, wxWindow*) override
    {
        ++asked;
        m_repair();
        return wxYES;
    }
    // Counts the questions. A count of 1 shows that the first attempt failed and the second went
    // through.
    int asked = 0;

private:
    // Runs inside the question, so whatever it captures by reference has to outlive this object.
    std::function<void()> m_repair;
    // Put back at the end but not owned, and so not deleted here.
    qsPrompter* m_previous;
};

// The three opening operations behind one signature; the object is closed
// and deleted at once.
using Opener = std::function<bool(const wxString& path, bool& nullOnFailure,
                                  const wxString& message, const wxString& caption)>;

// Each entry pairs a name for failure messages with an opener, so one test body covers all three
// calls. The openers pass a null parent window, report through isNull whether the pointer was
// cleared, and answer what the call answered.
std::vector<std::pair<const char*, Opener>> Openers()
{
    return {
        {"stream",
         [](const wxString& path, bool& isNull, const wxString& m, const wxString& c) {
             // A value that is not null but points at no object. A call that fails without
             // clearing the pointer is caught by this, since isNull would then be false.
             wxFileOutputStream* s = reinterpret_cast<wxFileOutputStream*>(1);
             bool ok = FileUtilities::SafelyCreateFileOutputStream(s, path, nullptr, m, c);
             isNull = s == nullptr;
             // One byte is written, so a test can tell from the content that the file was emptied
             // and really open for writing.
             if (s)
                 s->Write("s", 1);
             // Deleting closes the file and so brings the byte to disk before the test reads it
             // back. After a failure the pointer is null, which delete accepts.
             delete s;
             return ok;
         }},
        {"ffile",
         [](const wxString& path, bool& isNull, const wxString& m, const wxString& c) {
             // The type of the pointer picks the overload of SafelyCreateFile: wxFFile here,
             // wxFile in the entry below.
             wxFFile* f = reinterpret_cast<wxFFile*>(1);
             bool ok = FileUtilities::SafelyCreateFile(f, path, nullptr, m, c);
             isNull = f == nullptr;
             if (f)
                 f->Write("s", 1);
             delete f;
             return ok;
         }},
        {"file",
         [](const wxString& path, bool& isNull, const wxString& m, const wxString& c) {
             wxFile* f = reinterpret_cast<wxFile*>(1);
             bool ok = FileUtilities::SafelyCreateFile(f, path, nullptr, m, c);
             isNull = f == nullptr;
             if (f)
                 f->Write("s", 1);
             delete f;
             return ok;
         }},
    };
}

} // namespace

// ---- temporary files ----

TEST(TempFiles, CreateTempFileNameMakesAnEmptyFileWithTheModelsPermissions)
{
    qsTempDir tmp;
    wxString model = tmp.File(wxT("model"));
    ASSERT_TRUE(qsWriteBytes(model, "m"));

    // The new file gets the model's permissions without setuid, so 04755 gives 0755. With no model
    // it gets what any new file would, 0666 less the umask.
    struct Case
    {
        int modelMode;  // -1: no model
        int expected;
    } cases[] = {{0640, 0640}, {0755, 0755}, {04755, 0755}, {-1, 0666 & ~qsCurrentUmask()}};
    for (const Case& c : cases)
    {
        if (c.modelMode >= 0)
        {
            ASSERT_EQ(chmod(model.fn_str(), static_cast<mode_t>(c.modelMode)), 0);
        }
        // An empty model path stands for "no model".
        wxString name = FileUtilities::CreateTempFileName(tmp.File(wxT("pre")),
                                                          c.modelMode >= 0 ? model : wxString());
        ASSERT_FALSE(name.empty());
        EXPECT_TRUE(name.StartsWith(tmp.File(wxT("pre"))));
        // The file is created along with the name, so the name is taken from then on and the
        // caller has to remove the file.
        EXPECT_TRUE(wxFileExists(name));
        EXPECT_EQ(qsReadBytes(name), "");
        EXPECT_EQ(qsModeOf(name), c.expected) << std::oct << c.modelMode;
        wxRemoveFile(name);
    }

    qsLogCapture quiet;
    // A missing folder gives an empty name, which is the sign of failure to look for.
    EXPECT_EQ(FileUtilities::CreateTempFileName(tmp.File(wxT("nodir/pre"))), wxT(""));
}

// ---- opening with a retry question ----

TEST(SafeOpening, OpensWithoutAskingWhenThePathIsWritable)
{
    qsTempDir tmp;
    qsScriptedPrompter prompter;  // any question would fail the test
    for (const auto& [kind, opener] : Openers())
    {
        wxString path = tmp.File(W(kind));
        ASSERT_TRUE(qsWriteBytes(path, "old content"));
        // Starts as the opposite of what is expected, so an opener that failed to report would
        // show up.
        bool isNull = true;
        EXPECT_TRUE(opener(path, isNull, wxEmptyString, wxEmptyString)) << kind;
        EXPECT_FALSE(isNull) << kind;
        EXPECT_EQ(qsReadBytes(path), "s") << kind;  // truncated and written
    }
    EXPECT_TRUE(prompter.Asked().empty());
}

TEST(SafeOpening, AsksAgainOnYesAndGivesUpOnNo)
{
    qsTempDir tmp;
    ASSERT_TRUE(wxMkdir(tmp.File(wxT("folder"))));
    // Neither obstacle goes away between attempts, so each further attempt has to fail as well.
    struct Case
    {
        const char* path;  // a folder in the way, or a missing parent folder
    } cases[] = {{"folder"}, {"nodir/file"}};
    for (const auto& [kind, opener] : Openers())
        for (const Case& c : cases)
        {
            qsLogCapture quiet;
            // A new prompter for each combination, so its answers and its list of questions start
            // empty.
            qsScriptedPrompter prompter;
            // Yes leads to a second attempt and a second question, and No ends it there, which
            // makes the 2 questions expected below.
            prompter.Answer(wxYES).Answer(wxNO);
            wxString path = tmp.File(W(c.path));
            bool isNull = false;
            EXPECT_FALSE(opener(path, isNull, wxEmptyString, wxEmptyString)) << kind << " " << c.path;
            EXPECT_TRUE(isNull) << kind;
            ASSERT_EQ(prompter.Asked().size(), 2u) << kind << " " << c.path;
            EXPECT_EQ(prompter.Asked()[0].message,
                      wxT("Sorry, could not write to ") + path + wxT(".\nTry again?"));
            EXPECT_EQ(prompter.Asked()[0].caption, wxT("File Saving Problem"));
            EXPECT_EQ(prompter.Asked()[0].style, wxYES_NO | wxICON_QUESTION);
        }
    // The attempts must neither remove the folder in the way nor create the missing parent.
    EXPECT_TRUE(wxDirExists(tmp.File(wxT("folder"))));
    EXPECT_FALSE(wxDirExists(tmp.File(wxT("nodir"))));
}

TEST(SafeOpening, UsesTheCallersTextsAndSucceedsOnceTheCauseIsRemoved)
{
    qsTempDir tmp;
    for (const auto& [kind, opener] : Openers())
    {
        qsLogCapture quiet;
        {
            qsScriptedPrompter prompter;
            prompter.Answer(wxNO);
            bool isNull = false;
            wxString path = tmp.File(wxT("nodir/x"));
            // The path takes the place of %s in the caller's message, and a caption given by the
            // caller replaces the standard one.
            EXPECT_FALSE(opener(path, isNull, wxT("Cannot write %s!"), wxT("Mine")));
            ASSERT_EQ(prompter.Asked().size(), 1u);
            EXPECT_EQ(prompter.Asked()[0].message, wxT("Cannot write ") + path + wxT("!"));
            EXPECT_EQ(prompter.Asked()[0].caption, wxT("Mine"));
        }
        wxString parent = tmp.File(W(kind));
        // The parent folder is missing at the first attempt and gets made during the question, so
        // the second attempt succeeds.
        RepairingPrompter repair([&]() { wxMkdir(parent); });
        bool isNull = true;
        EXPECT_TRUE(opener(parent + wxT("/file"), isNull, wxEmptyString, wxEmptyString)) << kind;
        EXPECT_FALSE(isNull);
        EXPECT_EQ(repair.asked, 1);
        EXPECT_EQ(qsReadBytes(parent + wxT("/file")), "s");
    }
}

// ---- putting a finished temporary file in place ----

TEST(SafelyCopyFile, TheTemporaryFileTakesTheTargetsPlace)
{
    // The old target moves to the backup name and the temporary file takes its place. A stale
    // backup is overwritten on the way, so "target.bak" then holds "old". With keepBackup false
    // the backup is dropped after success, but only if this call made it: without a target nothing
    // was backed up, and the stale file stays.
    struct Case
    {
        bool targetExists;
        bool staleBackup;
        const char* backupName;
        bool keepBackup;
        std::vector<std::string> after;  // folder listing
        const char* backupContent;       // "" when no backup
    } cases[] = {
        {true, false, "", false, {"target"}, ""},
        {true, false, "target.bak", true, {"target", "target.bak"}, "old"},
        {true, true, "target.bak", true, {"target", "target.bak"}, "old"},
        {true, true, "target.bak", false, {"target"}, ""},
        {false, false, "target.bak", true, {"target"}, ""},
        {false, true, "target.bak", false, {"target", "target.bak"}, "stale"},  // not ours to drop
    };
    for (const Case& c : cases)
    {
        qsTempDir tmp;
        qsScriptedPrompter prompter;  // no questions on success
        if (c.targetExists)
        {
            ASSERT_TRUE(qsWriteBytes(tmp.File(wxT("target")), "old"));
        }
        if (c.staleBackup)
        {
            ASSERT_TRUE(qsWriteBytes(tmp.File(wxT("target.bak")), "stale"));
        }
        ASSERT_TRUE(qsWriteBytes(tmp.File(wxT("new.tmp")), "new"));
        // An empty backup name asks for a replacement without a backup of the caller's own.
        wxString backup = *c.backupName ? tmp.File(W(c.backupName)) : wxString();
        EXPECT_TRUE(FileUtilities::SafelyCopyFile(tmp.File(wxT("new.tmp")), tmp.File(wxT("target")),
                                                  backup, c.keepBackup));
        EXPECT_EQ(qsReadBytes(tmp.File(wxT("target"))), "new");
        // The whole folder is compared, so a temporary file that was copied and not removed would
        // show, as would any leftover under another name.
        EXPECT_EQ(qsListFolder(tmp.Path()), c.after);
        if (*c.backupContent)
        {
            EXPECT_EQ(qsReadBytes(tmp.File(wxT("target.bak"))), c.backupContent);
        }
    }
}

TEST(SafelyCopyFile, AFolderInPlaceOfTheTemporaryFileKeepsTheTargetAndAsks)
{
    qsTempDir tmp;
    qsLogCapture quiet;
    ASSERT_TRUE(qsWriteBytes(tmp.File(wxT("target")), "old"));
    // A folder cannot take the place of the target file, so both attempts fail after the backup
    // has been made.
    ASSERT_TRUE(wxMkdir(tmp.File(wxT("new.tmp"))));
    qsScriptedPrompter prompter;
    prompter.Answer(wxYES).Answer(wxNO);
    EXPECT_FALSE(FileUtilities::SafelyCopyFile(tmp.File(wxT("new.tmp")), tmp.File(wxT("target")),
                                               tmp.File(wxT("target.bak")), true));
    ASSERT_EQ(prompter.Asked().size(), 2u);
    EXPECT_EQ(prompter.Asked()[1].message,
              wxT("Sorry, could not write to ") + tmp.File(wxT("target")) + wxT(".\nTry again?"));
    EXPECT_EQ(prompter.Asked()[1].caption, wxT("File Saving"));
    EXPECT_EQ(prompter.Asked()[1].style, wxYES_NO | wxICON_QUESTION);
    EXPECT_EQ(qsReadBytes(tmp.File(wxT("target"))), "old");
    // Target and backup both hold the old content: a failure after the backup must not leave the
    // target missing.
    EXPECT_EQ(qsReadBytes(tmp.File(wxT("target.bak"))), "old");
    EXPECT_EQ(qsListFolder(tmp.Path()),
              (std::vector<std::string>{"new.tmp", "target", "target.bak"}));
}

TEST(SafelyCopyFile, AMissingTargetFolderKeepsTheTemporaryFile)
{
    qsTempDir tmp;
    qsLogCapture quiet;
    ASSERT_TRUE(qsWriteBytes(tmp.File(wxT("new.tmp")), "new"));
    qsScriptedPrompter prompter;
    prompter.Answer(wxYES).Answer(wxNO);
    EXPECT_FALSE(FileUtilities::SafelyCopyFile(tmp.File(wxT("new.tmp")),
                                               tmp.File(wxT("nodir/target")), wxEmptyString, false));
    EXPECT_EQ(prompter.Asked().size(), 2u);
    // The temporary file may be the only copy of the new content, so it must not be removed when
    // it could not be put in place.
    EXPECT_EQ(qsReadBytes(tmp.File(wxT("new.tmp"))), "new");
}

TEST(SafelyCopyFile, AFailedBackupLeavesTheTargetAlone)
{
    qsTempDir tmp;
    // No answer is queued, because a failed backup is reported in the log and not put to the user
    // as a question.
    qsScriptedPrompter prompter;
    qsLogCapture log;
    ASSERT_TRUE(qsWriteBytes(tmp.File(wxT("target")), "old"));
    ASSERT_TRUE(qsWriteBytes(tmp.File(wxT("new.tmp")), "new"));
    ASSERT_TRUE(wxMkdir(tmp.File(wxT("target.bak"))));  // a folder where the backup should go
    EXPECT_FALSE(FileUtilities::SafelyCopyFile(tmp.File(wxT("new.tmp")), tmp.File(wxT("target")),
                                               tmp.File(wxT("target.bak")), true));
    // Without a backup the replacement must not start at all, so both files keep their content and
    // their names.
    EXPECT_EQ(qsReadBytes(tmp.File(wxT("target"))), "old");
    EXPECT_EQ(qsReadBytes(tmp.File(wxT("new.tmp"))), "new");
    EXPECT_TRUE(log.Contains(wxT("Could not rename ") + tmp.File(wxT("target")) +
                             wxT(" to a backup.\nNot replacing this file.")));
}

// ---- the text writer ----

TEST(WriteText, EncodesTheTextAsAsked)
{
    const std::string bom = "\xEF\xBB\xBF";
    // Flag 1 asks for a byte order mark, which is written for UTF-8 alone: the iso-8859-1 row has
    // the flag and gets none. An empty name and "<System>" mean UTF-8 here. The euro sign takes
    // three bytes in UTF-8 and the single byte 80 in windows-1252. A character the encoding lacks,
    // or an unknown encoding, switches the whole text to UTF-8.
    struct Case
    {
        const char* text;
        const char* encoding;
        int flags;
        std::string bytes;
        bool warns;  // falls back to UTF-8 with a logged line
    } cases[] = {
        {"caf\xC3\xA9\n", "", 0, "caf\xC3\xA9\n", false},
        {"caf\xC3\xA9", "", 1, bom + "caf\xC3\xA9", false},
        {"caf\xC3\xA9", "<System>", 1, bom + "caf\xC3\xA9", false},
        {"caf\xC3\xA9", "UTF-8", 1, bom + "caf\xC3\xA9", false},
        {"caf\xC3\xA9", "utf-8", 0, "caf\xC3\xA9", false},
        {"caf\xC3\xA9", "iso-8859-1", 1, "caf\xE9", false},
        {"\xE2\x82\xAC", "windows-1252", 0, "\x80", false},
        {"\xE6\x97\xA5", "iso-8859-1", 0, "\xE6\x97\xA5", true},
        {"x", "no-such-encoding", 0, "x", true},
        {"", "", 0, "", false},
    };
    for (const Case& c : cases)
    {
        qsTempDir tmp;
        qsLogCapture log;
        wxString target = tmp.File(wxT("page.htm"));
        EXPECT_TRUE(WriteText1(target, W(c.text), W(c.encoding), FileUtilities::TextFileType_None,
                               c.flags))
            << c.text << " in " << c.encoding;
        EXPECT_EQ(qsReadBytes(target), c.bytes) << c.text << " in " << c.encoding;
        // Compared with the expected flag both ways, so a needless warning fails the test just as
        // a missing one does.
        EXPECT_EQ(log.Contains(wxT("Using UTF-8 instead.")), c.warns) << c.encoding;
        EXPECT_EQ(qsListFolder(tmp.Path()), (std::vector<std::string>{"page.htm"}));
    }
}

TEST(WriteText, ReplacesTheTargetKeepingItsPermissionsAndLeavesNothingBehind)
{
    qsTempDir tmp;
    qsScriptedPrompter prompter;
    wxString target = tmp.File(wxT("page.htm"));
    // The old content is longer than the new, so bytes left over from writing into the old file
    // would show at the end.
    ASSERT_TRUE(qsWriteBytes(target, "old version that is longer"));
    // 0640 differs from the 0644 that a new file gets with the common umask of 022, so the mode
    // has to be carried over from the old target.
    ASSERT_EQ(chmod(target.fn_str(), 0640), 0);
    EXPECT_TRUE(FileUtilities::WriteText(target, wxT("a\nb\n"), nullptr, wxEmptyString,
                                         FileUtilities::TextFileType_Dos));
    EXPECT_EQ(qsReadBytes(target), "a\r\nb\r\n");
    EXPECT_EQ(qsModeOf(target), 0640);
    EXPECT_EQ(qsListFolder(tmp.Path()), (std::vector<std::string>{"page.htm"}));

    // A relative target is written beside itself too.
    wxString cwd = wxGetCwd();
    // The current folder belongs to the whole process, so it is set back right after the call and
    // before the checks.
    ASSERT_TRUE(wxSetWorkingDirectory(tmp.Path()));
    // The name has no folder part, so the place for the temporary file has to be worked out as the
    // current folder.
    EXPECT_TRUE(FileUtilities::WriteText(wxT("rel.txt"), wxT("r")));
    wxSetWorkingDirectory(cwd);
    EXPECT_EQ(qsReadBytes(tmp.File(wxT("rel.txt"))), "r");
    EXPECT_EQ(qsListFolder(tmp.Path()), (std::vector<std::string>{"page.htm", "rel.txt"}));
}

TEST(WriteText, AFailedWriteKeepsTheTargetAndLeavesNoTemporaryFile)
{
    qsTempDir tmp;
    ASSERT_TRUE(qsWriteBytes(tmp.File(wxT("page.htm")), "old"));
    ASSERT_TRUE(wxMkdir(tmp.File(wxT("page.htm.bak"))));  // the backup cannot be made
    ASSERT_TRUE(wxMkdir(tmp.File(wxT("folder.htm"))));    // a folder in place of the target
    const std::vector<std::string> before = qsListFolder(tmp.Path());

    // Each row stops the save at another stage, and its message tells which: making the backup,
    // putting the file in place, or creating anything in the folder at all.
    struct Case
    {
        const char* target;
        const char* message;
    } cases[] = {
        {"page.htm", "to a backup.\nNot replacing this file."},
        {"folder.htm", "Could not write to "},
        {"nodir/page.htm", "is not writeable.\nNot replacing "},
    };
    for (const Case& c : cases)
    {
        qsLogCapture log;
        EXPECT_FALSE(WriteText1(tmp.File(W(c.target)), wxT("new"), wxEmptyString,
                                FileUtilities::TextFileType_None, 0))
            << c.target;
        EXPECT_TRUE(log.Contains(W(c.message))) << c.target;
        EXPECT_EQ(qsReadBytes(tmp.File(wxT("page.htm"))), "old");
        // The listing taken before the loop has to match after each row, so neither temporary
        // files nor half-made backups may remain.
        EXPECT_EQ(qsListFolder(tmp.Path()), before) << c.target;
    }
    // An empty target name is refused with false.
    EXPECT_FALSE(WriteText1(wxEmptyString, wxT("x"), wxEmptyString,
                            FileUtilities::TextFileType_None, 0));
}

TEST(WriteText, AsksToTryAgainUntilTheAnswerIsNo)
{
    qsTempDir tmp;
    qsLogCapture quiet;
    qsScriptedPrompter prompter;
    // WriteText repeats the whole save after a Yes, so two answers mean two attempts and two
    // questions.
    prompter.Answer(wxYES).Answer(wxNO);
    wxString target = tmp.File(wxT("nodir/page.htm"));
    EXPECT_FALSE(FileUtilities::WriteText(target, wxT("text")));
    ASSERT_EQ(prompter.Asked().size(), 2u);
    EXPECT_EQ(prompter.Asked()[0].message, wxT("Could not save ") + target + wxT(".\nTry again?"));
    EXPECT_EQ(prompter.Asked()[0].caption, wxT("File Save Problem"));
    EXPECT_EQ(prompter.Asked()[0].style, wxYES_NO | wxICON_QUESTION);
    // A missing parent folder is not created on the user's behalf, even after a Yes.
    EXPECT_FALSE(wxDirExists(tmp.File(wxT("nodir"))));

    // Takes over from the scripted prompter, whose answers are used up, and hands back to it when
    // the test ends.
    RepairingPrompter repair([&]() { wxMkdir(tmp.File(wxT("nodir"))); });
    EXPECT_TRUE(FileUtilities::WriteText(target, wxT("text")));
    EXPECT_EQ(repair.asked, 1);
    EXPECT_EQ(qsReadBytes(target), "text");
}

TEST(WriteText, ARefusedReadOnlyTargetMakesNoFile)
{
    qsTempDir tmp;
    wxString target = tmp.File(wxT("page.htm"));
    ASSERT_TRUE(qsWriteBytes(target, "old"));
    ASSERT_EQ(chmod(target.fn_str(), 0444), 0);
    // Permissions do not stop root; an immutable file stops everyone.
    qsImmutable locked(target);
    // Without the immutable flag root could write to the file in spite of its mode, and the
    // refusal could not be seen.
    if (geteuid() == 0 && !locked.IsOk())
        GTEST_SKIP() << "running as root on a file system that cannot make a file immutable";
    qsLogCapture log;
    EXPECT_FALSE(WriteText1(target, wxT("new"), wxEmptyString, FileUtilities::TextFileType_None, 0));
    EXPECT_TRUE(log.Contains(target + wxT(" is not writeable; not writing to this file.")));
    // The refusal has to come before a temporary file or a backup is made, so the target is still
    // alone in its folder.
    EXPECT_EQ(qsListFolder(tmp.Path()), (std::vector<std::string>{"page.htm"}));
}

TEST(WriteText, AFullDiskFailsOnceAndKeepsTheTarget)
{
    qsTempDir tmp;
    wxString target = tmp.File(wxT("page.htm"));
    ASSERT_TRUE(qsWriteBytes(target, "old"));
    qsLogCapture log;
    {
        // The limit acts on the writes of this process, so the block ends it before the results
        // are checked.
        qsFileSizeLimit full(16);
        // 100000 ASCII characters are 100000 bytes in UTF-8, far more than the limit lets through,
        // so the write has to break off partway.
        EXPECT_FALSE(WriteText1(target, wxString(wxT('x'), 100000), wxEmptyString,
                                FileUtilities::TextFileType_None, 0));
    }
    EXPECT_TRUE(log.Contains(wxT("Could not write to ") + target + wxT(".")));
    EXPECT_EQ(qsReadBytes(target), "old");
    EXPECT_EQ(qsListFolder(tmp.Path()), (std::vector<std::string>{"page.htm"}));
}

// ---- line ends and reading ----

TEST(TextFiles, ApplyTextFileTypeRewritesLineEnds)
{
    using T = FileUtilities::TextFileType;
    // The type is a plain number so that a value outside the known ones can be passed too. Type 0
    // leaves the text alone. The others first drop each carriage return, and type 3 then puts one
    // before each line feed, so an existing "\r\n" is not doubled: "a\nb\r\nc\rd" becomes
    // "a\r\nb\r\ncd".
    struct Case
    {
        const char* text;
        int type;
        const char* expected;
    } cases[] = {
        {"a\nb\r\nc\rd", 0, "a\nb\r\nc\rd"},
        {"a\nb\r\nc\rd", 1, "a\nb\ncd"},   // a lone carriage return is lost
        {"a\nb\r\nc\rd", 2, "a\nb\ncd"},
        {"a\nb\r\nc\rd", 3, "a\r\nb\r\ncd"},
        {"a\r\n", 7, "a\n"},               // unknown types act as Unix
        {"", 3, ""},
    };
    for (const Case& c : cases)
    {
        wxString text = W(c.text);
        FileUtilities::ApplyTextFileType(text, static_cast<T>(c.type));
        EXPECT_EQ(std::string(text.utf8_str()), c.expected) << c.type;
    }
    // Native stands for the line ends of the platform, which are Unix ones here. Dos and None come
    // back as they were passed.
    EXPECT_EQ(FileUtilities::ResolveTextFileType(FileUtilities::TextFileType_Native),
              FileUtilities::TextFileType_Unix);
    EXPECT_EQ(FileUtilities::ResolveTextFileType(FileUtilities::TextFileType_Dos),
              FileUtilities::TextFileType_Dos);
    EXPECT_EQ(FileUtilities::ResolveTextFileType(FileUtilities::TextFileType_None),
              FileUtilities::TextFileType_None);
}

TEST(TextFiles, LoadTextFileIntoStringEndsEveryLineWithALineFeed)
{
    qsTempDir tmp;
    // All three kinds of line end become a line feed, and a last line without one gains it, as "d"
    // does. An empty file has no lines and stays empty. A lone carriage return ends a line here,
    // whereas ApplyTextFileType drops it and joins the two parts.
    struct Case
    {
        std::string bytes;
        const char* encoding;
        const char* expected;
    } cases[] = {
        {"a\r\nb\rc\nd", "UTF-8", "a\nb\nc\nd\n"},
        {"caf\xE9\n", "iso-8859-1", "caf\xC3\xA9\n"},
        {"", "UTF-8", ""},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(qsWriteBytes(tmp.File(wxT("t.txt")), c.bytes));
        // The bytes are decoded with this converter, so E9 is read as one letter in iso-8859-1 and
        // comes back as two bytes of UTF-8.
        wxCSConv conv(W(c.encoding));
        EXPECT_EQ(std::string(FileUtilities::LoadTextFileIntoString(tmp.File(wxT("t.txt")), conv)
                                  .utf8_str()),
                  c.expected);
    }
    // A missing file gives the same empty text as an empty one, so a caller that has to tell them
    // apart must check for the file itself.
    EXPECT_EQ(FileUtilities::LoadTextFileIntoString(tmp.File(wxT("missing")), wxConvUTF8), wxT(""));
}
