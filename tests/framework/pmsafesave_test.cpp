/*
 * Exercises the safe-save functions against real files in throwaway folders, checking that a save
 * ends with either the whole new content or the whole old content. Obstacles are made with the
 * file system itself: a folder sitting on a needed name, /dev/full, a second file system, pipes,
 * links and a file size limit. Questions to the user go to a prompter object installed for the
 * length of a scope, which answers from a script and counts what was asked. Many tests walk a
 * table of rows, each row a starting state with the result expected from it. The creation mask and
 * errno are process-wide or thread-wide state, so tests set them right before a call and read or
 * restore them right after.
 */
#include "framework/pmsafesave.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wfstream.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{

// Shares no line with the new content, so comparing a whole file with either string also catches a
// mixture or a truncated copy.
const std::string kOld = "old content, line 1\nold content, line 2\n";

// Builds 108,890 bytes: 5000 lines of 18 fixed characters plus 18,890 digits. That is far above
// the 1024 and 16 byte size limits used further down, so a limited write has to break off partway.
std::string NewContent()
{
    std::string s;
    for (int i = 0; i < 5000; ++i)
        s += "new content line " + std::to_string(i) + "\n";
    return s;
}

bool IsFolder(const wxString& path)
{
    return wxDirExists(path);
}

// Follows links and gives 0 when the path cannot be examined. The mask 07777 keeps the permission,
// set-id and sticky bits and drops the file type, so results compare directly with values such as
// 0640.
mode_t ModeOf(const wxString& path)
{
    struct stat st;
    if (stat(path.utf8_str(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// Two paths with equal device numbers lie on one file system, where a rename can work; between
// different ones rename fails and the data has to be copied. Gives 0 on failure.
dev_t DeviceOf(const wxString& path)
{
    struct stat st;
    if (stat(path.utf8_str(), &st) != 0)
        return 0;
    return st.st_dev;
}

// Lists bare names, folders and hidden entries included, so a forgotten temporary file of any name
// shows up. A directory hands out its entries in no fixed order; sorting is what lets two lists be
// compared.
wxArrayString FilesIn(const wxString& folder)
{
    wxArrayString names;
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.GetFirst(&name); more; more = dir.GetNext(&name))
        names.Add(name);
    names.Sort();
    return names;
}

// A folder on a second file system (tmpfs), removed with its contents.
class OtherFileSystemDir
{
public:
    OtherFileSystemDir()
    {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char name[] = "/dev/shm/qstest-XXXXXX";
        if (mkdtemp(name))
            m_path = wxString::FromUTF8(name);
    }
    // The path stays empty when the folder could not be made, and then there is nothing to remove.
    // Tests look at the same empty path to decide whether a second file system can be used.
    ~OtherFileSystemDir()
    {
        if (!m_path.empty())
            wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE);
    }
    const wxString& Path() const { return m_path; }

private:
    wxString m_path;
};

// The writer's whole sequence: open the temporary file, write, close, and
// only when all of that worked, replace the destination.
bool SaveThroughTemporaryFile(const wxString& tempPath, const wxString& dest,
                              const wxString& backup, bool keepBackup, const std::string& content,
                              const std::function<void()>& beforeReplacing = nullptr)
{
    wxFileOutputStream* out = nullptr;
    if (!pmSafelyCreateFileOutputStream(&out, tempPath))
        return false;
    // The result of the write is not looked at here: a failed write has to come out of the close
    // below, which stops the sequence before the destination is touched.
    out->Write(content.data(), content.size());
    if (!pmSafelyCloseFileOutputStream(&out))
        return false;
    // Runs when the temporary file is complete and closed but the destination is still the old
    // one, the moment at which a test can make the temporary file disappear.
    if (beforeReplacing)
        beforeReplacing();
    return pmSafelyCopyFile(tempPath, dest, backup, keepBackup);
}

// Answers each question by running an action first (the user fixing the
// cause) and then giving the scripted answer.
class ActingPrompter : public qsPrompter
{
public:
    // Installs itself and remembers the prompter it displaced; the destructor puts that one back.
    // Prompters must therefore end in the reverse order of their creation, which scoped locals do.
    ActingPrompter() : m_previous(qsSetPrompter(this)) {}
    ~ActingPrompter() override { qsSetPrompter(m_previous); }

    std::function<void()> action;
    int answer = wxYES;
    int asked = 0;

    int Ask(const wxString&, const wxString&, long, wxWindow*) override
    {
        ++asked;
        // The action runs inside the question, before the answer is returned, so the cause is
        // already gone when the caller tries again. It is then cleared and runs for the first
        // question only.
        if (action)
            action();
        action = nullptr;
        // The count has already been raised, so questions one to three get the set answer and the
        // fourth gets No. This ends a retry loop that would otherwise go on asking for ever.
        return asked > 3 ? wxNO : answer;
    }

private:
    qsPrompter* m_previous;
};

} // namespace

// Each row sets up a destination, a backup name and a temporary path, runs the whole writer's
// sequence once, and then compares the destination, the backup, the temporary file and the number
// of questions with the row.
TEST(SafeSave, EveryOutcomeLeavesTheOldOrTheNewContentInFull)
{
    enum Backup { NoBackup, BackupBeside, BackupInMissingFolder };
    enum Temp { TempBeside, TempIsFolder, TempOnFullDisk, TempOnOtherFileSystem, TempVanishes };
    enum Dest { DestAbsent, DestFile, DestIsFolder };
    struct Row
    {
        const char* name;
        Dest dest;
        Backup backup;
        bool staleBackup;
        bool keepBackup;
        Temp temp;
        // Replies to the questions in order; {wxYES, wxNO} means one more attempt and then giving
        // up. An empty list means that no question is expected.
        std::vector<int> answers;
        bool saved;
        const char* destAfter;   // "new", "old", "folder"
        const char* backupAfter; // "old", "none"
        // Whether the finished temporary file survives, so that the new content is not lost after
        // a refusal. Not checked for the rows whose temporary path is a folder or /dev/full.
        bool tempLeft;
    };
    // The refused rows differ in how far they got. When writing the temporary file fails, the
    // replacement is not started and no backup appears. When the temporary file vanishes just
    // before the replacement, the backup already exists, so both destination and backup hold the
    // old content. A backup that cannot be made does not stop the save.
    const std::vector<Row> rows = {
        {"new file", DestAbsent, NoBackup, false, false, TempBeside, {}, true, "new", "none",
         false},
        {"new file, stale backup of that name is removed", DestAbsent, BackupBeside, true, false,
         TempBeside, {}, true, "new", "none", false},
        {"replace keeping a backup", DestFile, BackupBeside, false, true, TempBeside, {}, true,
         "new", "old", false},
        {"replace, backup name given but not kept", DestFile, BackupBeside, true, false,
         TempBeside, {}, true, "new", "none", false},
        {"replace when the backup cannot be made", DestFile, BackupInMissingFolder, false, true,
         TempBeside, {}, true, "new", "none", false},
        {"failed write: a folder holds the temporary name", DestFile, BackupBeside, false, true,
         TempIsFolder, {wxYES, wxNO}, false, "old", "none", true},
        {"failed write: the disk is full", DestFile, BackupBeside, false, true, TempOnFullDisk, {},
         false, "old", "none", false},
        {"rename across file systems", DestFile, BackupBeside, false, true,
         TempOnOtherFileSystem, {}, true, "new", "old", false},
        {"temporary file gone before the replacement", DestFile, BackupBeside, false, true,
         TempVanishes, {wxNO}, false, "old", "old", false},
        {"destination cannot be replaced: a folder holds its name", DestIsFolder, NoBackup, false,
         false, TempBeside, {wxYES, wxNO}, false, "folder", "none", true},
    };

    const std::string kNew = NewContent();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        qsTempDir work;
        OtherFileSystemDir other;
        wxString folder = work.Path();
        wxString tempPath = work.File(wxT("index.qsx.tmp"));
        if (row.temp == TempOnOtherFileSystem)
        {
            ASSERT_FALSE(other.Path().empty());
            // Where /dev/shm and the work folder share a device, a rename between them would
            // simply succeed and the row would prove nothing, so it is skipped with a printed
            // note.
            if (DeviceOf(other.Path()) == DeviceOf(work.Path()))
            {
                std::printf("| %-55s | skipped: no second file system |\n", row.name);
                continue;
            }
            // The destination moves to the second file system while the temporary file stays in
            // the work folder, so the replacement has to cross from one to the other.
            folder = other.Path();
            tempPath = work.File(wxT("index.qsx.tmp"));
        }
        else if (row.temp == TempIsFolder)
        {
            ASSERT_TRUE(wxMkdir(tempPath));
        }
        else if (row.temp == TempOnFullDisk)
        {
            // This device can be opened for writing but refuses the data, which gives a full disk
            // without filling one.
            tempPath = wxT("/dev/full");
        }

        wxString dest = folder + wxT("/index.qsx");
        wxString backup;
        if (row.backup == BackupBeside)
            backup = dest + wxT(".bak");
        else if (row.backup == BackupInMissingFolder)
            backup = folder + wxT("/missing/index.qsx.bak");

        if (row.dest == DestFile)
        {
            ASSERT_TRUE(qsWriteBytes(dest, kOld));
        }
        if (row.dest == DestIsFolder)
        {
            ASSERT_TRUE(wxMkdir(dest));
            // The file inside shows afterwards that this is still the same folder with its
            // contents, and not an empty one made in its place.
            ASSERT_TRUE(qsWriteBytes(dest + wxT("/inside.txt"), kOld));
        }
        if (row.staleBackup)
        {
            ASSERT_TRUE(qsWriteBytes(backup, "stale backup"));
        }

        qsScriptedPrompter prompter;
        for (int answer : row.answers)
            prompter.Answer(answer);

        bool saved;
        {
            wxLogNull quiet; // the full disk makes the toolkit log its write error
            // Stays empty for the other rows, and the sequence skips an empty function.
            std::function<void()> vanish;
            if (row.temp == TempVanishes)
                vanish = [&] { wxRemoveFile(tempPath); };
            saved = SaveThroughTemporaryFile(tempPath, dest, backup, row.keepBackup, kNew, vanish);
        }

        EXPECT_EQ(saved, row.saved);
        // An answer left over means that fewer questions were asked than the row expects.
        EXPECT_EQ(prompter.Pending(), 0u);
        // Converted to a string so that == compares text; on the two char pointers it would
        // compare addresses.
        wxString destAfter = wxString::FromUTF8(row.destAfter);
        if (destAfter == wxT("new"))
        {
            // Compared inside EXPECT_TRUE, so a mismatch reports just a false value and does not
            // print over 100,000 bytes of content.
            EXPECT_TRUE(qsReadBytes(dest) == kNew);
        }
        else if (destAfter == wxT("old"))
        {
            EXPECT_TRUE(qsReadBytes(dest) == kOld);
        }
        else
        {
            EXPECT_TRUE(IsFolder(dest));
            EXPECT_TRUE(qsReadBytes(dest + wxT("/inside.txt")) == kOld);
        }
        if (wxString::FromUTF8(row.backupAfter) == wxT("old"))
        {
            EXPECT_TRUE(qsReadBytes(backup) == kOld);
        }
        else if (!backup.empty())
        {
            // Covers a backup that should not have been made as well as a stale one that should
            // have been removed.
            EXPECT_FALSE(wxFileExists(backup));
        }
        // In these two rows the path is a device or a folder that was there before the save, so
        // its presence says nothing about cleaning up.
        if (row.temp != TempOnFullDisk && row.temp != TempIsFolder)
        {
            EXPECT_EQ(wxFileExists(tempPath), row.tempLeft);
            if (row.tempLeft)
            {
                EXPECT_TRUE(qsReadBytes(tempPath) == kNew);
            }
        }

        if (row.temp == TempOnOtherFileSystem)
        {
            // Nothing half-copied is left beside the destination, and the new
            // file has the temporary file's permissions, as a rename gives.
            wxArrayString expected;
            expected.Add(wxT("index.qsx"));
            expected.Add(wxT("index.qsx.bak"));
            EXPECT_EQ(FilesIn(folder), expected);
            // umask can only be read by setting it, so it is set to 0 and put back at once. With a
            // mask of 022 the expected mode is 0666 & ~022, which is 0644.
            mode_t mask = umask(0);
            umask(mask);
            EXPECT_EQ(ModeOf(dest), 0666 & ~mask);
        }
        std::printf("| %-55s | %-7s | target: %-6s | backup: %-4s | questions: %zu |\n", row.name,
                    saved ? "saved" : "refused", row.destAfter, row.backupAfter,
                    prompter.Asked().size());
    }
}

// Opening and replacing ask with the same wording but with different captions, and each names the
// file that is in the way: the temporary file in the first case, the destination in the second.
TEST(SafeSave, TheQuestionsNameTheFileAndUseTheirOwnCaptions)
{
    qsTempDir work;
    const std::string kNew = NewContent();

    // Opening the temporary file.
    {
        wxString tempPath = work.File(wxT("a.tmp"));
        // A folder on this name makes opening it for writing fail, whatever rights the test runs
        // with.
        ASSERT_TRUE(wxMkdir(tempPath));
        qsScriptedPrompter prompter;
        prompter.Answer(wxNO);
        // A non-null value that must not be followed. It shows that a failed opening sets the
        // pointer to null itself and does not merely leave it as it was.
        wxFileOutputStream* out = reinterpret_cast<wxFileOutputStream*>(1);
        EXPECT_FALSE(pmSafelyCreateFileOutputStream(&out, tempPath));
        EXPECT_EQ(out, nullptr);
        // An ASSERT, because the lines below index the first question and would read past the end
        // of an empty list.
        ASSERT_EQ(prompter.Asked().size(), 1u);
        EXPECT_EQ(prompter.Asked()[0].message,
                  wxT("Sorry, could not write to ") + tempPath + wxT(".\nTry again?"));
        EXPECT_EQ(prompter.Asked()[0].caption, wxT("File Saving Problem"));
        EXPECT_EQ(prompter.Asked()[0].style, wxYES_NO | wxICON_QUESTION);
    }
    // Replacing the destination.
    {
        wxString tempPath = work.File(wxT("b.tmp"));
        wxString dest = work.File(wxT("b"));
        ASSERT_TRUE(qsWriteBytes(tempPath, kNew));
        ASSERT_TRUE(wxMkdir(dest));
        qsScriptedPrompter prompter;
        prompter.Answer(wxNO);
        EXPECT_FALSE(pmSafelyCopyFile(tempPath, dest, wxEmptyString, false));
        ASSERT_EQ(prompter.Asked().size(), 1u);
        EXPECT_EQ(prompter.Asked()[0].message,
                  wxT("Sorry, could not write to ") + dest + wxT(".\nTry again?"));
        EXPECT_EQ(prompter.Asked()[0].caption, wxT("File Saving"));
        EXPECT_EQ(prompter.Asked()[0].style, wxYES_NO | wxICON_QUESTION);
    }
}

// The three kinds of output share one retry rule and accept a message and caption from the caller,
// with %s in the message standing for the path.
TEST(SafeSave, EveryOpeningFunctionRetriesUntilTheUserGivesUp)
{
    qsTempDir work;
    wxString blocked = work.File(wxT("blocked"));
    ASSERT_TRUE(wxMkdir(blocked));

    struct Row
    {
        const char* kind;
        std::function<bool(const wxString&, const wxString&)> open;
    };
    const std::vector<Row> rows = {
        {"stream",
         [&](const wxString& message, const wxString& caption) {
             wxFileOutputStream* s = nullptr;
             bool ok = pmSafelyCreateFileOutputStream(&s, blocked, nullptr, message, caption);
             // True if the call claimed success or left an object behind, so the single
             // EXPECT_FALSE below checks both the result and the pointer.
             return ok || s != nullptr;
         }},
        {"wxFile",
         [&](const wxString& message, const wxString& caption) {
             wxFile* f = nullptr;
             wxLogNull quiet;
             bool ok = pmSafelyCreateFile(&f, blocked, nullptr, message, caption);
             return ok || f != nullptr;
         }},
        {"wxFFile",
         [&](const wxString& message, const wxString& caption) {
             wxFFile* f = nullptr;
             wxLogNull quiet;
             bool ok = pmSafelyCreateFile(&f, blocked, nullptr, message, caption);
             return ok || f != nullptr;
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.kind);
        qsScriptedPrompter prompter;
        // Yes, Yes, No makes three failed attempts with a question after each. The last question
        // is the one examined, to show that the caller's text and caption still hold after
        // retries.
        prompter.Answer(wxYES).Answer(wxYES).Answer(wxNO);
        EXPECT_FALSE(row.open(wxT("Cannot open %s now. Retry?"), wxT("Mine")));
        ASSERT_EQ(prompter.Asked().size(), 3u);
        EXPECT_EQ(prompter.Asked()[2].message,
                  wxT("Cannot open ") + blocked + wxT(" now. Retry?"));
        EXPECT_EQ(prompter.Asked()[2].caption, wxT("Mine"));
    }
}

// Covers both places that ask: opening the temporary file and replacing the destination. In each,
// the folder in the way is removed while the question is up, so the second attempt must succeed
// after exactly one question.
TEST(SafeSave, ARetryAfterTheCauseIsRemovedSucceeds)
{
    const std::string kNew = NewContent();
    // The user moves the folder out of the way, then answers Yes.
    {
        qsTempDir work;
        wxString tempPath = work.File(wxT("page.tmp"));
        ASSERT_TRUE(wxMkdir(tempPath));
        ActingPrompter prompter;
        prompter.action = [&] { wxRmdir(tempPath); };
        wxFileOutputStream* out = nullptr;
        ASSERT_TRUE(pmSafelyCreateFileOutputStream(&out, tempPath));
        out->Write(kNew.data(), kNew.size());
        EXPECT_TRUE(pmSafelyCloseFileOutputStream(&out));
        EXPECT_EQ(prompter.asked, 1);
        EXPECT_TRUE(qsReadBytes(tempPath) == kNew);
    }
    {
        qsTempDir work;
        wxString tempPath = work.File(wxT("page.tmp"));
        wxString dest = work.File(wxT("page"));
        ASSERT_TRUE(qsWriteBytes(tempPath, kNew));
        ASSERT_TRUE(wxMkdir(dest));
        ActingPrompter prompter;
        prompter.action = [&] { wxRmdir(dest); };
        EXPECT_TRUE(pmSafelyCopyFile(tempPath, dest, wxEmptyString, false));
        EXPECT_EQ(prompter.asked, 1);
        EXPECT_TRUE(qsReadBytes(dest) == kNew);
        // The temporary file took the destination's place, so its own name must be gone.
        EXPECT_FALSE(wxFileExists(tempPath));
    }
}

// After the first save the destination holds "second" and the backup "first"; after the next they
// hold "third" and "second". The existing backup must thus be replaced and not block the save.
TEST(SafeSave, ASecondSaveReplacesTheBackupAndTheBackupIsItsOwnFile)
{
    qsTempDir work;
    wxString dest = work.File(wxT("p.qsx"));
    wxString backup = dest + wxT(".bak");
    wxString temp = dest + wxT(".tmp");
    ASSERT_TRUE(qsWriteBytes(dest, "first"));
    ASSERT_TRUE(SaveThroughTemporaryFile(temp, dest, backup, true, "second"));
    ASSERT_TRUE(SaveThroughTemporaryFile(temp, dest, backup, true, "third"));
    EXPECT_EQ(qsReadBytes(dest), "third");
    EXPECT_EQ(qsReadBytes(backup), "second");
    // Writing the destination in place later must not change the backup.
    ASSERT_TRUE(qsWriteBytes(dest, "edited in place"));
    // If the backup were a second hard link to the destination's data, the in-place write would
    // have changed it as well.
    EXPECT_EQ(qsReadBytes(backup), "second");
}

TEST(SafeSave, ClosingReportsAWriteThatFailed)
{
    // /dev/full fails every write with "no space left on device".
    wxLogNull quiet;
    const std::string kNew = NewContent();
    {
        wxFileOutputStream* s = nullptr;
        ASSERT_TRUE(pmSafelyCreateFileOutputStream(&s, wxT("/dev/full")));
        // Opening worked and the write's result is ignored on purpose: the close has to remember
        // the failure and report it, and still set the pointer to null.
        s->Write(kNew.data(), kNew.size());
        EXPECT_FALSE(pmSafelyCloseFileOutputStream(&s));
        EXPECT_EQ(s, nullptr);
    }
    {
        wxFile* f = nullptr;
        ASSERT_TRUE(pmSafelyCreateFile(&f, wxT("/dev/full")));
        f->Write(kNew.data(), kNew.size());
        EXPECT_FALSE(pmSafelyCloseFile(&f));
    }
    {
        // Buffered: the error shows only when the buffer is flushed at close.
        wxFFile* f = nullptr;
        ASSERT_TRUE(pmSafelyCreateFile(&f, wxT("/dev/full")));
        // Ten bytes fit in the stdio buffer, so nothing reaches the device yet; the larger write
        // used above would not stay in the buffer.
        f->Write(kNew.data(), 10);
        EXPECT_FALSE(pmSafelyCloseFile(&f));
    }
    {
        // The counterpart on an ordinary file, showing that the close does not simply report
        // failure each time.
        qsTempDir work;
        wxFileOutputStream* s = nullptr;
        ASSERT_TRUE(pmSafelyCreateFileOutputStream(&s, work.File(wxT("ok"))));
        s->Write(kNew.data(), kNew.size());
        EXPECT_TRUE(pmSafelyCloseFileOutputStream(&s));
        EXPECT_TRUE(qsReadBytes(work.File(wxT("ok"))) == kNew);
    }
}

TEST(SafeSave, TemporaryFilesTakeThePermissionsOfTheFileTheyWillReplace)
{
    qsTempDir work;
    // With this mask a plain new file gets 0666 & ~027, which is 0640. The mask belongs to the
    // whole process, so it is put back at the end for the tests that follow.
    mode_t savedMask = umask(027);
    struct Row
    {
        const char* name;
        const char* likeFile; // nullptr: empty name; "missing": a name with no file
        // Zero also means that the file is not created, which is how the last two rows leave it
        // absent.
        mode_t likeMode;
        mode_t expected;
    };
    // The 0751 row is the telling one: the mask would cut those bits to 0750, so they must be set
    // explicitly after creation. The 0640 row alone could not show this, since 0640 is also the
    // default under this mask.
    const std::vector<Row> rows = {
        {"like a group-readable file", "a", 0640, 0640},
        {"like an executable file", "b", 0751, 0751},
        {"no file to be like", nullptr, 0, 0666 & ~027u},
        {"a file that does not exist", "missing", 0, 0666 & ~027u},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        wxString likeFile;
        if (row.likeFile)
            likeFile = work.File(wxString::FromUTF8(row.likeFile));
        if (row.likeMode)
        {
            ASSERT_TRUE(qsWriteBytes(likeFile, "x"));
            // chmod is not subject to the creation mask, so the file gets exactly the row's bits.
            ASSERT_EQ(chmod(likeFile.utf8_str(), row.likeMode), 0);
        }
        wxString name = pmCreateTempFileName(wxT("project"), likeFile);
        ASSERT_FALSE(name.empty());
        EXPECT_TRUE(wxFileName(name).GetFullName().StartsWith(wxT("project")));
        // Both sides pass through wxFileName, so that a trailing separator in the temporary
        // folder's name makes no difference.
        EXPECT_EQ(wxFileName(name).GetPath(), wxFileName(wxFileName::GetTempDir(), wxT("")).GetPath());
        EXPECT_EQ(qsReadBytes(name), "");
        EXPECT_EQ(ModeOf(name), row.expected);
        wxRemoveFile(name);

        // A file made beside its target is new and has the same bits.
        const wxString target = likeFile.empty() ? work.File(wxT("none")) : likeFile;
        wxFile file;
        const wxString beside = pmCreateTempFileBeside(target, file);
        ASSERT_FALSE(beside.empty());
        // The function hands back the open file along with its name, so the caller writes to the
        // very file that was created and need not open the name again.
        EXPECT_TRUE(file.IsOpened());
        EXPECT_EQ(wxFileName(beside).GetPath(), wxFileName(target).GetPath());
        EXPECT_TRUE(beside.StartsWith(target + wxT(".tmp-")));
        EXPECT_EQ(ModeOf(beside), row.expected);
        file.Close();
        wxRemoveFile(beside);
    }
    umask(savedMask);
}

TEST(SafeSave, TemporaryFilesBesideATargetNeverOpenAnythingAlreadyThere)
{
    qsTempDir work;
    const wxString target = work.File(wxT("page.htm"));
    const wxString outside = work.File(wxT("outside.txt"));
    ASSERT_TRUE(qsWriteBytes(outside, "outside"));
    // Many names made in a row are all different and all new.
    std::vector<wxString> made;
    for (int i = 0; i < 50; ++i)
    {
        // Closed at the end of each round, but the file stays on disk, so later calls run with all
        // the earlier names already taken.
        wxFile file;
        wxString name = pmCreateTempFileBeside(target, file);
        ASSERT_FALSE(name.empty());
        for (const wxString& earlier : made)
            ASSERT_NE(name, earlier);
        made.push_back(name);
    }
    for (const wxString& name : made)
        wxRemoveFile(name);

    // A target whose name leaves no room for the suffix still gets one.
    const wxString longTarget = work.File(wxString(wxT('n'), 250));
    {
        wxFile file;
        wxString name = pmCreateTempFileBeside(longTarget, file);
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(wxFileName(name).GetPath(), work.Path());
        wxRemoveFile(name);
    }
    // No folder to make it in: empty, with the reason.
    {
        wxFile file;
        // Cleared first, so that the ENOENT below can only come from this call.
        errno = 0;
        EXPECT_TRUE(pmCreateTempFileBeside(work.File(wxT("missing/page.htm")), file).empty());
        EXPECT_EQ(errno, ENOENT);
    }
    EXPECT_EQ(qsReadBytes(outside), "outside");
}

// Each row puts something other than a regular file on the temporary name. Both the asking
// function and the plain replacement must refuse it and leave the destination as it was; moving a
// link into place, for example, would turn the destination into a link to the outside file.
TEST(SafeSave, OnlyARegularTemporaryFileTakesTheDestinationsPlace)
{
    qsTempDir work;
    const wxString dest = work.File(wxT("index.qsx"));
    const wxString outside = work.File(wxT("outside.txt"));
    ASSERT_TRUE(qsWriteBytes(outside, "outside"));
    struct Row
    {
        const char* what;
        std::function<bool(const wxString& temp)> make;
    };
    const Row rows[] = {
        {"a pipe", [](const wxString& temp) { return mkfifo(temp.utf8_str(), 0600) == 0; }},
        {"a link to a regular file",
         [&](const wxString& temp) {
             return symlink(outside.utf8_str(), temp.utf8_str()) == 0;
         }},
        {"a folder", [](const wxString& temp) { return wxFileName::Mkdir(temp); }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(qsWriteBytes(dest, kOld));
        const wxString temp = work.File(wxT("index.qsx.tmp"));
        ASSERT_TRUE(row.make(temp));
        qsScriptedPrompter prompter;
        prompter.Answer(wxNO); // try again?
        EXPECT_FALSE(pmSafelyCopyFile(temp, dest, wxEmptyString, false));
        EXPECT_EQ(qsReadBytes(dest), kOld);
        EXPECT_TRUE(wxFileName::FileExists(dest));
        EXPECT_FALSE(pmReplaceFile(temp, dest));
        EXPECT_EQ(qsReadBytes(dest), kOld);
        // The name has to be free for the next row. unlink removes a link itself and not the file
        // it points to, so the outside file stays.
        if (wxFileName::DirExists(temp))
            wxFileName::Rmdir(temp);
        else
            unlink(temp.utf8_str());
    }
    EXPECT_EQ(qsReadBytes(outside), "outside");

    // Nor does a file replace a pipe standing where the destination goes.
    const wxString pipe = work.File(wxT("pipe"));
    ASSERT_EQ(mkfifo(pipe.utf8_str(), 0600), 0);
    const wxString temp = work.File(wxT("new"));
    ASSERT_TRUE(qsWriteBytes(temp, "new"));
    errno = 0;
    EXPECT_FALSE(pmReplaceFile(temp, pipe));
    EXPECT_EQ(errno, EEXIST);
    struct stat st;
    // lstat looks at the entry without opening it; opening a pipe for reading would wait until
    // something opened it for writing.
    ASSERT_EQ(lstat(pipe.utf8_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(SafeSave, AWholeFileWriteEndsWithTheNewContentOrTheOld)
{
    qsTempDir work;
    const wxString dest = work.File(wxT("macros.db"));
    const std::string kNew = NewContent();
    // Counts regular and hidden files, so 1 means that just the destination is there and no
    // temporary file stayed behind.
    auto leftovers = [&] {
        wxArrayString files;
        wxDir::GetAllFiles(work.Path(), &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
        return files.size();
    };
    ASSERT_TRUE(qsWriteBytes(dest, kOld));
    ASSERT_EQ(chmod(dest.utf8_str(), 0600), 0);
    {
        // The new content is much longer than 1024 bytes, so the write breaks off partway. The
        // block keeps the limit away from the second write, which has to succeed.
        qsFileSizeLimit full(1024);
        errno = 0;
        EXPECT_EQ(pmWriteFileThroughTemp(dest, kNew.data(), kNew.size(), false), pmWRITE_FAILED);
        // The cause must still be in errno on return, so removing the unfinished temporary file
        // must not overwrite it.
        EXPECT_EQ(errno, EFBIG);
    }
    EXPECT_EQ(qsReadBytes(dest), kOld);
    EXPECT_EQ(leftovers(), 1u);

    EXPECT_EQ(pmWriteFileThroughTemp(dest, kNew.data(), kNew.size(), false), pmWRITE_DONE);
    EXPECT_TRUE(qsReadBytes(dest) == kNew);
    EXPECT_EQ(ModeOf(dest), mode_t(0600)) << "the file keeps its permissions";
    EXPECT_EQ(leftovers(), 1u);
}

// Each row prepares the target, takes a picture of the folder, writes under the row's mask and
// compares. Regular files and links are replaced; a pipe or a folder is refused and must remain
// the same object.
TEST(SafeSave, AGeneratedFileReplacesOnlyWhatMayBeReplaced)
{
    const std::string kNew = NewContent();
    enum Expect
    {
        NewFile,  // the target is a regular file with the new content
        Untouched // the target is as it was
    };
    struct Row
    {
        const char* what;
        mode_t mask; // the creation mask while writing
        std::function<bool(const wxString& target, const wxString& outside)> make;
        pmWriteResult result;
        // Compared only when positive. The folder row has -1 because its exact errno is left open,
        // and 0 stands for a success, where errno means nothing.
        int error;
        Expect after;
        mode_t mode; // of the new file
    };
    // An existing file's bits win over the mask: 0600 stays 0600 under mask 0, which would give a
    // new file 0666. With no file there the mask decides: 027 gives 0640 and 002 gives 0664. For
    // the link, the link itself becomes a regular file and the file it pointed to keeps its
    // content.
    const Row rows[] = {
        {"no file yet", 027, [](const wxString&, const wxString&) { return true; }, pmWRITE_DONE, 0,
         NewFile, 0666 & ~027u},
        {"no file yet, another mask", 002, [](const wxString&, const wxString&) { return true; },
         pmWRITE_DONE, 0, NewFile, 0666 & ~002u},
        {"a file with its own bits", 022,
         [](const wxString& target, const wxString&) {
             return qsWriteBytes(target, kOld) && chmod(target.utf8_str(), 0751) == 0;
         },
         pmWRITE_DONE, 0, NewFile, 0751},
        {"a private file under a wide mask", 0,
         [](const wxString& target, const wxString&) {
             return qsWriteBytes(target, kOld) && chmod(target.utf8_str(), 0600) == 0;
         },
         pmWRITE_DONE, 0, NewFile, 0600},
        {"a link to a file elsewhere", 022,
         [](const wxString& target, const wxString& outside) {
             return symlink(outside.utf8_str(), target.utf8_str()) == 0;
         },
         pmWRITE_DONE, 0, NewFile, 0644},
        {"a pipe", 022,
         [](const wxString& target, const wxString&) { return mkfifo(target.utf8_str(), 0600) == 0; },
         pmWRITE_FAILED, EEXIST, Untouched, 0},
        {"a folder", 022, [](const wxString& target, const wxString&) { return wxMkdir(target); },
         pmWRITE_FAILED, -1, Untouched, 0},
    };
    // Each row is written plainly, and keeping what the target was (as a
    // generation the writer may cancel does); and by a caller that found
    // nothing there a moment before, the target made meanwhile.
    for (const int way : {0, 1, 2, 3})
        for (const Row& row : rows)
        {
            const bool keep = way & 1;
            const bool toldMissing = way & 2;
            SCOPED_TRACE(std::string(row.what) + (keep ? ", kept" : "") + (toldMissing ? ", told missing" : ""));
            qsTempDir work;
            const wxString target = work.File(wxT("page.htm"));
            const wxString outside = work.File(wxT("outside.txt"));
            ASSERT_TRUE(qsWriteBytes(outside, "outside"));
            ASSERT_TRUE(row.make(target, outside));
            struct stat before;
            // lstat takes a link as itself, so the inode and mode recorded are the link's own.
            // They are filled in only when something was there.
            const bool existed = lstat(target.utf8_str(), &before) == 0;
            // The listing taken before the write becomes the expected one: a new target is added
            // here and a kept old one further down, and anything beyond that is a leftover.
            wxArrayString files = FilesIn(work.Path());
            if (!existed && row.after == NewFile)
            {
                files.Add(wxT("page.htm"));
                files.Sort();
            }

            // The mask is in force only around the write, so it does not affect how the row's
            // files were prepared.
            const mode_t saved = umask(row.mask);
            errno = 0;
            // Starts with a value so that the check for an empty name proves the function clears
            // it when nothing was kept.
            wxString kept = wxT("stale");
            const pmWriteResult result =
                pmWriteGeneratedFile(target, kNew.data(), kNew.size(), keep ? &kept : nullptr, toldMissing);
            // Saved at once, before later calls can change errno.
            const int error = errno;
            umask(saved);

            EXPECT_EQ(result, row.result);
            if (row.error > 0)
            {
                EXPECT_EQ(error, row.error);
            }
            EXPECT_EQ(qsReadBytes(outside), "outside");
            if (keep && existed && row.after == NewFile)
            {
                // What the target was stands beside it, the very same file or link.
                ASSERT_FALSE(kept.empty());
                EXPECT_EQ(wxPathOnly(kept), work.Path());
                struct stat keptStat;
                ASSERT_EQ(lstat(kept.utf8_str(), &keptStat), 0);
                // The same inode means that the old target was moved or linked aside and not
                // copied; a copy would have an inode of its own.
                EXPECT_EQ(keptStat.st_ino, before.st_ino);
                EXPECT_EQ(keptStat.st_mode, before.st_mode);
                files.Add(wxFileName(kept).GetFullName());
                files.Sort();
            }
            else if (keep)
            {
                // Nothing is kept when there was no old target, or when the target was refused and
                // so still stands in its place.
                EXPECT_TRUE(kept.empty());
            }
            // Nothing else is left beside the target, whatever happened.
            EXPECT_EQ(FilesIn(work.Path()), files);
            struct stat after;
            ASSERT_EQ(lstat(target.utf8_str(), &after), 0);
            if (row.after == NewFile)
            {
                EXPECT_TRUE(S_ISREG(after.st_mode));
                EXPECT_TRUE(qsReadBytes(target) == kNew);
                EXPECT_EQ(after.st_mode & 07777, row.mode);
            }
            else
            {
                ASSERT_TRUE(existed);
                EXPECT_EQ(after.st_mode, before.st_mode);
                // Mode and inode together show that the pipe or folder was not removed and made
                // anew.
                EXPECT_EQ(after.st_ino, before.st_ino);
            }
        }
}

// Failures while writing, for an old target and for a new one. In both, the folder must afterwards
// hold the old target alone, and the cause must still be in errno.
TEST(SafeSave, AGeneratedFileThatCannotBeWrittenLeavesTheOldOneAndNoTemporary)
{
    qsTempDir work;
    const std::string kNew = NewContent();
    const wxString target = work.File(wxT("page.htm"));
    ASSERT_TRUE(qsWriteBytes(target, kOld));
    {
        qsFileSizeLimit full(16);
        errno = 0;
        EXPECT_EQ(pmWriteGeneratedFile(target, kNew.data(), kNew.size()), pmWRITE_FAILED);
        EXPECT_EQ(errno, EFBIG);
    }
    EXPECT_EQ(qsReadBytes(target), kOld);
    EXPECT_EQ(FilesIn(work.Path()).size(), 1u);
    {
        // Nor is anything kept for a file that was not replaced.
        qsFileSizeLimit full(16);
        wxString kept;
        EXPECT_EQ(pmWriteGeneratedFile(target, kNew.data(), kNew.size(), &kept), pmWRITE_FAILED);
        EXPECT_TRUE(kept.empty());
    }
    EXPECT_EQ(qsReadBytes(target), kOld);
    EXPECT_EQ(FilesIn(work.Path()).size(), 1u);

    // A new file that cannot be written whole leaves no name behind.
    const wxString fresh = work.File(wxT("fresh.htm"));
    // Both values are tried because a caller that says the target is missing may be served
    // differently; either way a half-written file must not remain.
    for (const bool toldMissing : {false, true})
    {
        qsFileSizeLimit full(16);
        errno = 0;
        EXPECT_EQ(pmWriteGeneratedFile(fresh, kNew.data(), kNew.size(), nullptr, toldMissing), pmWRITE_FAILED);
        EXPECT_EQ(errno, EFBIG);
        EXPECT_FALSE(wxFileName::Exists(fresh, wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_REGULAR));
        EXPECT_EQ(FilesIn(work.Path()).size(), 1u);
    }

    // No folder to make the temporary file in: nothing was made.
    for (const bool toldMissing : {false, true})
    {
        errno = 0;
        EXPECT_EQ(pmWriteGeneratedFile(work.File(wxT("missing/page.htm")), kNew.data(), kNew.size(), nullptr,
                                       toldMissing),
                  pmWRITE_NOT_CREATED);
        EXPECT_EQ(errno, ENOENT);
    }
}

namespace
{
// Another instance of the program holding a folder: a child process with a
// shared lock on it until the object ends.
class OtherInstance
{
public:
    // Two pipes tie the processes together. The first carries one byte from the child telling
    // whether it got the lock, so the constructor returns only once that is settled. The second
    // carries no data: the child waits on it until the parent closes its end. If a pipe or the
    // fork fails, IsHolding() stays false.
    explicit OtherInstance(const wxString& folder)
    {
        int ready[2];
        if (pipe(ready) != 0 || pipe(m_release) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0)
        {
            // The child opens the folder itself, since a flock lock belongs to the opened file and
            // a descriptor inherited from the parent would share the parent's lock.
            const int fd = open(folder.utf8_str(), O_RDONLY | O_DIRECTORY);
            const char ok = fd >= 0 && flock(fd, LOCK_SH) == 0 ? 1 : 0;
            if (write(ready[1], &ok, 1) != 1)
                _exit(1);
            char byte;
            // The child's own copy of the writing end must go, or the read below would not see the
            // end of the pipe after the parent closes its copy.
            close(m_release[1]);
            while (read(m_release[0], &byte, 1) > 0)
                ;
            // Leaves without running the destructors and exit handlers copied from the parent,
            // which would act on the parent's test folders. Ending the process releases the lock.
            _exit(0);
        }
        // Without this a child that died before writing would leave the read below waiting for
        // ever, as the parent itself would hold the pipe open.
        close(ready[1]);
        char ok = 0;
        m_holding = read(ready[0], &ok, 1) == 1 && ok == 1;
        close(ready[0]);
        close(m_release[0]);
    }
    // Closing the pipe lets the child end, and waiting for it ensures that its lock is gone before
    // the next statement of the test runs.
    ~OtherInstance()
    {
        close(m_release[1]);
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
    }
    bool IsHolding() const { return m_holding; }

private:
    pid_t m_pid = -1;
    int m_release[2] = {-1, -1};
    bool m_holding = false;
};
} // namespace

TEST(SafeSave, WhatKilledSavesLeftBesideAFileGoesUnlessAnotherInstanceHoldsItsFolder)
{
    qsTempDir dir;
    const wxString target = dir.File("help.qsx");
    ASSERT_TRUE(qsWriteBytes(target, "index"));
    // A save that never ended: its temporary file stays.
    wxString abandoned;
    {
        // The file object is closed at the end of this block but the name stays, just as after a
        // process that ended in the middle of a save.
        wxFile made;
        abandoned = pmCreateTempFileBeside(target, made);
        ASSERT_FALSE(abandoned.empty());
        ASSERT_EQ(made.Write("half", 4), 4u);
    }
    // A leftover is a regular file named after the target plus ".tmp-" and exactly six letters or
    // digits. Five or seven characters, an underscore, another file's name, a link or a folder
    // must all be spared.
    const struct
    {
        const char* name;
        char kind;   // f: file, l: link, d: folder
        bool removed;
    } entries[] = {
        {"help.qsx.tmp-AbC123", 'f', true},
        {"help.qsx.tmp-zz9zz9", 'f', true},
        {"help.qsx.tmp-AbC12", 'f', false},
        {"help.qsx.tmp-AbC1234", 'f', false},
        {"help.qsx.tmp-Ab_123", 'f', false},
        {"other.qsx.tmp-AbC123", 'f', false},
        {"help.qsx.bak", 'f', false},
        {"help.qsx.tmp-Lnk123", 'l', false},
        {"help.qsx.tmp-Dir123", 'd', false},
    };
    for (const auto& e : entries)
    {
        const wxString path = dir.File(e.name);
        if (e.kind == 'f')
            ASSERT_TRUE(qsWriteBytes(path, "left"));
        else if (e.kind == 'l')
            ASSERT_EQ(symlink("help.qsx", path.utf8_str()), 0);
        else
            ASSERT_TRUE(wxMkdir(path));
    }
    auto exists = [](const wxString& path) {
        // Does not follow links, so the link entry is judged by its own presence and not by the
        // file it points to.
        return wxFileName::Exists(path, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW);
    };

    {
        OtherInstance other(dir.Path());
        ASSERT_TRUE(other.IsHolding());
        EXPECT_EQ(pmRemoveLeftoverTemps(target), 0);
        EXPECT_TRUE(exists(abandoned));
        // Nor does this process's own hold change that.
        pmFolderHold own;
        ASSERT_TRUE(own.Hold(dir.Path()));
        EXPECT_EQ(pmRemoveLeftoverTemps(target), 0);
        EXPECT_TRUE(exists(abandoned));
    }
    // Alone, with or without a hold of its own.
    pmFolderHold own;
    ASSERT_TRUE(own.Hold(dir.Path()));
    // The abandoned file made above and the two table entries marked as removed.
    EXPECT_EQ(pmRemoveLeftoverTemps(target), 3);
    EXPECT_FALSE(exists(abandoned));
    for (const auto& e : entries)
        EXPECT_EQ(exists(dir.File(e.name)), !e.removed) << e.name;
    EXPECT_EQ(qsReadBytes(target), "index");
    // The hold is still there for others to see.
    ASSERT_TRUE(qsWriteBytes(dir.File("help.qsx.tmp-Again1"), "left"));
    {
        // A separately opened descriptor conflicts with the lock held by `own` even within one
        // process, so an exclusive lock must fail. LOCK_NB makes it fail at once where it would
        // otherwise wait. This shows that the clean-up left the shared hold in place.
        const int fd = open(dir.Path().utf8_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(fd, 0);
        EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0);
        close(fd);
    }
    own.Release();
    // "Again1" has six letters and digits, so it counts as a leftover; it is now the only one.
    EXPECT_EQ(pmRemoveLeftoverTemps(target), 1);
}

// Files written while syncs are put off are whole at once; what is held for
// the later sync is one descriptor per file system, let go when the last
// holder ends.
TEST(SafeSave, PutOffSyncsHoldOneDescriptorPerFileSystemUntilTheLastHolderEnds)
{
    // Reading the folder takes a descriptor too, but it is in each count and cancels out when
    // counts are compared.
    auto openDescriptors = [] { return FilesIn(wxT("/proc/self/fd")).size(); };
    qsTempDir work;
    OtherFileSystemDir other;
    // The second folder joins only if it really is on another device; otherwise the same test runs
    // with one file system and expects one descriptor.
    std::vector<wxString> folders = {work.Path()};
    if (!other.Path().empty() && DeviceOf(other.Path()) != DeviceOf(work.Path()))
        folders.push_back(other.Path());
    const size_t before = openDescriptors();
    const std::string kNew = NewContent();
    {
        pmSyncLater outer;
        {
            pmSyncLater inner;
            for (const wxString& folder : folders)
            {
                for (int i = 0; i < 40; i++)
                {
                    const wxString target = folder + wxString::Format(wxT("/file%d.txt"), i);
                    // Odd numbers replace an existing file and even ones create a new file, so
                    // both paths run with the sync put off.
                    if (i % 2)
                    {
                        ASSERT_TRUE(qsWriteBytes(target, kOld));
                    }
                    ASSERT_EQ(pmWriteFileThroughTemp(target, kNew.data(), kNew.size(), false), pmWRITE_DONE);
                    ASSERT_TRUE(qsReadBytes(target) == kNew) << target;
                }
                const wxString source = folder + wxT("/copy.tmp");
                ASSERT_TRUE(qsWriteBytes(source, kOld));
                ASSERT_TRUE(pmSafelyCopyFile(source, folder + wxT("/copied.txt"), wxEmptyString, false));
                EXPECT_EQ(qsReadBytes(folder + wxT("/copied.txt")), kOld);
            }
            // One descriptor per file would add at least 40 for each folder; the limit here is one
            // for each folder.
            EXPECT_LE(openDescriptors(), before + folders.size());
        }
        // The outer holder still puts the sync off.
        EXPECT_LE(openDescriptors(), before + folders.size());
        // Something must still be held, or the end of the inner holder would already have done the
        // sync that the outer one puts off.
        EXPECT_GT(openDescriptors(), before);
    }
    EXPECT_EQ(openDescriptors(), before);
    for (const wxString& folder : folders)
        EXPECT_EQ(FilesIn(folder).size(), 41u) << folder;
}
