/*
 * Checks the copy, move, append and compare calls of FileUtilities with in-memory streams and real
 * temporary folders. Stream tests pass bytes from RecordingInput, which notes the size of each
 * request, to BytesOutput, which keeps them or fails on demand. File tests write their sources
 * with qsWriteBytes and read the targets back, while MakeTree and Snapshot do the same for whole
 * folder trees. Many failure cases check the disk as well as the return value, because a failed
 * call must not damage an existing target. Where a failure is expected to log something, a
 * qsLogCapture is alive around the call.
 */
#include "support/testenv.h"
#include "utils/fileutils.h"
#include "utils/fileutils_testutil.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/stream.h>
#include <wx/wfstream.h>

#include <unistd.h>

namespace
{

// An input stream over bytes that records the size of every read it serves.
class RecordingInput : public wxInputStream
{
public:
    explicit RecordingInput(std::string data) : m_data(std::move(data)) {}
    // Holds the sizes asked for, not the sizes served: a request for 1024 bytes with 10 left is
    // noted as 1024.
    std::vector<size_t> reads;

protected:
    // Serves whatever is left, up to size. m_pos never passes the end of m_data, so the
    // subtraction cannot wrap around.
    size_t OnSysRead(void* buffer, size_t size) override
    {
        reads.push_back(size);
        size_t n = std::min(size, m_data.size() - m_pos);
        memcpy(buffer, m_data.data() + m_pos, n);
        m_pos += n;
        // Only a read that serves nothing flags the end. A short read, such as 452 bytes for a
        // request of 1024, still counts as good, and the caller meets the end on its next read.
        if (n == 0)
            m_lasterror = wxSTREAM_EOF;
        return n;
    }

private:
    std::string m_data;
    size_t m_pos = 0;
};

// An output stream that keeps the bytes, or fails every write.
class BytesOutput : public wxOutputStream
{
public:
    explicit BytesOutput(bool broken = false) : m_broken(broken) {}
    std::string data;

protected:
    // Takes the whole block or none of it, so no test has to deal with a partial write.
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        if (m_broken)
        {
            // The stream's state must turn bad as well as the count being 0, since a caller may
            // look at either one.
            m_lasterror = wxSTREAM_WRITE_ERROR;
            return 0;
        }
        data.append(static_cast<const char*>(buffer), size);
        return size;
    }

private:
    bool m_broken;
};

// Makes bytes that depend on their position, so a lost, repeated or swapped block changes the
// result. The values repeat every 251 bytes, which does not divide 1024: byte 0 is 0, but byte
// 1024 is 7168 % 251 = 140. Zero bytes occur too, so code that stops at a terminator is caught.
std::string Pattern(size_t size, char seed = 0)
{
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>((i * 7 + static_cast<size_t>(seed)) % 251);
    return s;
}

} // namespace

// ---- stream copies ----

TEST(StreamCopy, CopyFileToStreamAppendsTheWholeFileOrReportsFailure)
{
    qsTempDir tmp;
    struct Case
    {
        const char* name;
        std::string bytes;
    } cases[] = {{"empty", ""}, {"small", "abc"}, {"large", Pattern(5000)}};
    // Each pass puts "head" into the stream first, which shows that the copy adds to earlier
    // output and does not start over.
    for (const Case& c : cases)
    {
        ASSERT_TRUE(qsWriteBytes(tmp.File(c.name), c.bytes));
        BytesOutput out;
        out.Write("head", 4);
        EXPECT_TRUE(FileUtilities::CopyFileToStream(out, tmp.File(c.name))) << c.name;
        EXPECT_EQ(out.data, "head" + c.bytes) << c.name;
    }

    // A source that cannot be opened must fail before a single byte reaches the output.
    BytesOutput untouched;
    EXPECT_FALSE(FileUtilities::CopyFileToStream(untouched, tmp.File(wxT("missing"))));
    EXPECT_TRUE(untouched.data.empty());

    // A folder cannot be read as a file: no entry is reported as written.
    ASSERT_TRUE(wxMkdir(tmp.File(wxT("folder"))));
    // On Linux a folder can be opened for reading and only the read itself fails, so success
    // cannot be judged from the open alone.
    BytesOutput fromFolder;
    EXPECT_FALSE(FileUtilities::CopyFileToStream(fromFolder, tmp.File(wxT("folder"))));
}

TEST(StreamCopy, CopyFileToStreamFailsWhenTheOutputStreamFails)
{
    qsTempDir tmp;
    ASSERT_TRUE(qsWriteBytes(tmp.File(wxT("f")), Pattern(3000)));
    // The source is readable here, so the failure can only come from the state of the output
    // stream.
    BytesOutput broken(true);
    EXPECT_FALSE(FileUtilities::CopyFileToStream(broken, tmp.File(wxT("f"))));
}

// Runs each case through the size_t form and the wxLongLong form, which must ask for the same
// blocks. A count of 2500 gives 1024 + 1024 + 452; a count of 0 gives no read at all. Input that
// ends early is still a success: 5000 wanted from 1500 bytes copies 1500 and returns true.
TEST(StreamCopy, BufferedCopyReadsChunksOfAtMost1024Bytes)
{
    struct Case
    {
        // Signed, so that one table can also hold the negative count.
        long long count;
        size_t available;
        std::vector<size_t> reads;
        size_t copied;
    } cases[] = {
        {0, 100, {}, 0},
        {2500, 3000, {1024, 1024, 452}, 2500},
        {1024, 1024, {1024}, 1024},
        {5000, 1500, {}, 1500},  // the input ends early: reads not checked
        {-5, 100, {}, 0},                  // only the signed form takes this
    };
    for (const Case& c : cases)
    {
        std::string data = Pattern(c.available);
        // A negative count would turn into a huge size_t, so the unsigned form is left out for it.
        if (c.count >= 0)
        {
            RecordingInput in(data);
            BytesOutput out;
            EXPECT_TRUE(FileUtilities::BufferedCopy(in, out, static_cast<size_t>(c.count)));
            if (c.available >= static_cast<size_t>(c.count))
            {
                EXPECT_EQ(in.reads, c.reads) << c.count;
            }
            EXPECT_EQ(out.data, data.substr(0, c.copied)) << c.count;
        }
        RecordingInput in2(data);
        BytesOutput out2;
        EXPECT_TRUE(FileUtilities::BufferedCopy2(in2, out2, wxLongLong(c.count)));
        // The sign is tested first, because casting -5 to size_t would make the comparison false
        // and skip the check that nothing was read.
        if (c.count < 0 || c.available >= static_cast<size_t>(c.count))
        {
            EXPECT_EQ(in2.reads, c.reads) << c.count;
        }
        EXPECT_EQ(out2.data, data.substr(0, c.copied)) << c.count;
    }
}

TEST(StreamCopy, BufferedCopyWithoutCountCopiesToTheEnd)
{
    // Covers no data, less than a block, exactly one 1024-byte block and several blocks with a
    // rest (4000 = 3 * 1024 + 928). With exactly 1024 bytes the input flags its end only on a
    // further, empty read.
    for (size_t size : {size_t(0), size_t(1), size_t(1024), size_t(4000)})
    {
        std::string data = Pattern(size);
        RecordingInput in(data);
        BytesOutput out;
        EXPECT_TRUE(FileUtilities::BufferedCopy(in, out));
        EXPECT_EQ(out.data, data) << size;
    }
}

TEST(StreamCopy, CopyStreamToFileWritesTheCountOrFailsToOpen)
{
    qsTempDir tmp;
    std::string data = Pattern(3000);
    {
        // A new input for each call starts at byte 0 again; one that had been used would go on
        // where the last copy stopped.
        RecordingInput in(data);
        EXPECT_TRUE(FileUtilities::CopyStreamToFile(in, tmp.File(wxT("a")), 2000));
        EXPECT_EQ(qsReadBytes(tmp.File(wxT("a"))), data.substr(0, 2000));
    }
    {
        RecordingInput in(data);
        // The target still holds 2000 bytes from the block above, so exactly 10 bytes afterwards
        // prove that the old content was cut off.
        EXPECT_TRUE(FileUtilities::CopyStreamToFile2(in, tmp.File(wxT("a")), wxLongLong(10)));
        EXPECT_EQ(qsReadBytes(tmp.File(wxT("a"))), data.substr(0, 10));  // truncated first
    }
    ASSERT_TRUE(wxMkdir(tmp.File(wxT("folder"))));
    // The first target is an existing folder, the second lies in a folder that does not exist;
    // neither can be opened for writing.
    for (const wxChar* bad : {wxT("folder"), wxT("missing/a")})
    {
        RecordingInput in(data);
        EXPECT_FALSE(FileUtilities::CopyStreamToFile(in, tmp.File(bad), 10)) << bad;
        RecordingInput in2(data);
        EXPECT_FALSE(FileUtilities::CopyStreamToFile2(in2, tmp.File(bad), wxLongLong(10))) << bad;
    }
}

// ---- file copies ----

TEST(CopyFile, CopiesBytesAndPermissionsWithoutSetuidOrSetgid)
{
    qsTempDir tmp;
    struct Case
    {
        int sourceMode;
        int targetMode;
    } cases[] = {{0640, 0640}, {0755, 0755}, {04755, 0755}, {02750, 0750}};
    for (const Case& c : cases)
    {
        wxString src = tmp.File(wxT("src")), dst = tmp.File(wxT("dst"));
        ASSERT_TRUE(qsWriteBytes(src, Pattern(9000)));
        // Set after the write, since the file must exist and on Linux a write by an ordinary user
        // clears the setuid and setgid bits.
        ASSERT_EQ(chmod(src.fn_str(), static_cast<mode_t>(c.sourceMode)), 0);
        EXPECT_TRUE(FileUtilities::CopyFile(src, dst, 3));
        EXPECT_EQ(qsReadBytes(dst), Pattern(9000));
        EXPECT_EQ(qsModeOf(dst), c.targetMode) << std::oct << c.sourceMode;
        // Exactly two names may be there, so a temporary file left by a successful copy fails the
        // test.
        EXPECT_EQ(qsListFolder(tmp.Path()), (std::vector<std::string>{"dst", "src"}));
        // The next pass must create its target anew, not replace one that already has a mode from
        // this pass.
        wxRemoveFile(dst);
    }
}

// With flags 0 an existing target makes the copy fail, log the target's path and leave the old
// bytes; with flags 1 the same call replaces them.
TEST(CopyFile, ReplacesAnExistingTargetOnlyWhenAllowed)
{
    qsTempDir tmp;
    wxString src = tmp.File(wxT("src")), dst = tmp.File(wxT("dst"));
    ASSERT_TRUE(qsWriteBytes(src, "new"));
    ASSERT_TRUE(qsWriteBytes(dst, "old"));
    {
        qsLogCapture log;
        EXPECT_FALSE(FileUtilities::CopyFile(src, dst, 0));
        EXPECT_TRUE(log.Contains(wxT("Impossible to overwrite the file '") + dst + wxT("'")));
    }
    EXPECT_EQ(qsReadBytes(dst), "old");
    EXPECT_TRUE(FileUtilities::CopyFile(src, dst, 1));
    EXPECT_EQ(qsReadBytes(dst), "new");
}

TEST(CopyFile, AFailedCopyKeepsTheOldTargetAndLeavesNoTemporaryFile)
{
    qsTempDir tmp;
    ASSERT_TRUE(qsWriteBytes(tmp.File(wxT("dst")), "old"));
    ASSERT_TRUE(wxMkdir(tmp.File(wxT("folder"))));
    ASSERT_TRUE(wxMkdir(tmp.File(wxT("busy"))));
    ASSERT_TRUE(qsWriteBytes(tmp.File(wxT("src")), "new"));
    // Taken once all the fixtures exist. Every failing copy must leave exactly this listing, so
    // neither a temporary file nor a new target can go unnoticed.
    const std::vector<std::string> before = qsListFolder(tmp.Path());

    struct Case
    {
        const char* source;
        const char* target;
    } cases[] = {
        {"missing", "dst"},      // nothing to read
        {"folder", "dst"},       // a folder in place of the source file
        {"src", "busy"},         // a folder in place of the target
        {"src", "nodir/dst"},    // missing target folder
    };
    for (const Case& c : cases)
    {
        qsLogCapture quiet;
        EXPECT_FALSE(FileUtilities::CopyFile(tmp.File(c.source), tmp.File(c.target), 3))
            << c.source << " -> " << c.target;
        // Checked in each pass, also when dst was not the target, so damage is reported with the
        // pair of names that caused it.
        EXPECT_EQ(qsReadBytes(tmp.File(wxT("dst"))), "old");
        EXPECT_EQ(qsListFolder(tmp.Path()), before) << c.source << " -> " << c.target;
    }
    // The listing holds names, so this makes sure that busy is still a folder and was not replaced
    // by a file.
    EXPECT_TRUE(wxDirExists(tmp.File(wxT("busy"))));
}

TEST(CopyFile, RenameOrCopyFileMovesTheFileAndNeverDeletesTheTargetFirst)
{
    qsTempDir tmp;
    wxString a = tmp.File(wxT("a")), b = tmp.File(wxT("b"));
    ASSERT_TRUE(qsWriteBytes(a, "one"));
    EXPECT_TRUE(FileUtilities::RenameOrCopyFile(a, b));
    EXPECT_FALSE(wxFileExists(a));
    EXPECT_EQ(qsReadBytes(b), "one");

    // Since a was moved away above, it has to be written again before the second move, which now
    // meets an existing b.
    ASSERT_TRUE(qsWriteBytes(a, "two"));
    EXPECT_TRUE(FileUtilities::RenameOrCopyFile(a, b));  // replaces
    EXPECT_EQ(qsReadBytes(b), "two");

    // Moving a file onto itself keeps it.
    EXPECT_TRUE(FileUtilities::RenameOrCopyFile(b, b));
    EXPECT_EQ(qsReadBytes(b), "two");

    // Stays alive to the end of the test, so it also takes in what the last failing move logs.
    qsLogCapture log;
    // With no source to move, b must keep its bytes; deleting the target before trying the rename
    // would lose them.
    EXPECT_FALSE(FileUtilities::RenameOrCopyFile(tmp.File(wxT("missing")), b));
    EXPECT_EQ(qsReadBytes(b), "two");
    EXPECT_TRUE(log.Contains(wxT("Could not rename ") + tmp.File(wxT("missing")) + wxT(" to ") + b +
                             wxT(".")));
    // Here b is the source, and a move that fails must not remove it.
    EXPECT_FALSE(FileUtilities::RenameOrCopyFile(b, tmp.File(wxT("nodir/b"))));
    EXPECT_EQ(qsReadBytes(b), "two");
}

// ---- folder copies ----

namespace
{

// src/a.txt, src/b.htm, src/.h.txt, src/sub/c.txt, src/sub/deep/d.htm
void MakeTree(const wxString& src)
{
    // Makes src, sub and deep in one call, and has to come first because the writes below need
    // their folders. A failed ASSERT leaves only this helper, which must return void for that; the
    // calling test runs on.
    ASSERT_TRUE(FileUtilities::MkDirRecursively(src + wxT("/sub/deep")));
    ASSERT_TRUE(qsWriteBytes(src + wxT("/a.txt"), "a"));
    ASSERT_TRUE(qsWriteBytes(src + wxT("/b.htm"), "b"));
    ASSERT_TRUE(qsWriteBytes(src + wxT("/.h.txt"), "h"));
    ASSERT_TRUE(qsWriteBytes(src + wxT("/sub/c.txt"), "c"));
    ASSERT_TRUE(qsWriteBytes(src + wxT("/sub/deep/d.htm"), "d"));
}

// Every file below folder as "relative=content", sorted.
std::vector<std::string> Snapshot(const wxString& folder)
{
    std::vector<std::string> out;
    wxArrayString files;
    // Hidden files are included so that a wrongly copied .h.txt shows up. Only files are listed,
    // so an empty folder leaves no trace in the result.
    wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    // Cuts off the folder and the slash after it, so folder must come without a trailing slash:
    // "/t/dst/sub/c.txt" below "/t/dst" becomes "sub/c.txt=c".
    for (const wxString& f : files)
        out.push_back(std::string(f.Mid(folder.length() + 1).utf8_str()) + "=" + qsReadBytes(f));
    // A folder is read in no fixed order, so the list is sorted to compare with the tables.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// Sub-folders are entered only with wxDIR_DIRS and .h.txt is copied only with wxDIR_HIDDEN. The
// wildcard picks files, not folders: "*.txt" does not match "sub", yet sub/c.txt is copied.
TEST(CopyDir, CopiesMatchingFilesAndOptionallySubFolders)
{
    struct Case
    {
        const char* wildcard;
        int flags;
        std::vector<std::string> copied;
    } cases[] = {
        {"*", wxDIR_FILES, {"a.txt=a", "b.htm=b"}},
        {"*", wxDIR_FILES | wxDIR_HIDDEN, {".h.txt=h", "a.txt=a", "b.htm=b"}},
        {"*.txt", wxDIR_FILES | wxDIR_DIRS, {"a.txt=a", "sub/c.txt=c"}},
        {"*", wxDIR_FILES | wxDIR_DIRS,
         {"a.txt=a", "b.htm=b", "sub/c.txt=c", "sub/deep/d.htm=d"}},
    };
    for (const Case& c : cases)
    {
        // A new folder for each pass keeps files of an earlier case out of the snapshot.
        qsTempDir tmp;
        MakeTree(tmp.File(wxT("src")));
        EXPECT_TRUE(FileUtilities::CopyDir(tmp.File(wxT("src")), tmp.File(wxT("dst")), false,
                                           wxString::FromUTF8(c.wildcard), c.flags));
        EXPECT_EQ(Snapshot(tmp.File(wxT("dst"))), c.copied) << c.wildcard << " " << c.flags;
    }
}

TEST(CopyDir, SkipsExistingFilesWhenAskedAndReportsFailures)
{
    qsTempDir tmp;
    MakeTree(tmp.File(wxT("src")));
    // The target and its sub folder exist beforehand, so the copy has to merge into them. With the
    // third argument true, a.txt keeps its old content while the missing b.htm is added.
    ASSERT_TRUE(FileUtilities::MkDirRecursively(tmp.File(wxT("dst/sub"))));
    ASSERT_TRUE(qsWriteBytes(tmp.File(wxT("dst/a.txt")), "kept"));
    EXPECT_TRUE(FileUtilities::CopyDir(tmp.File(wxT("src")), tmp.File(wxT("dst")), true, wxT("*"),
                                       wxDIR_FILES | wxDIR_DIRS));
    EXPECT_EQ(qsReadBytes(tmp.File(wxT("dst/a.txt"))), "kept");
    EXPECT_EQ(qsReadBytes(tmp.File(wxT("dst/b.htm"))), "b");

    // A folder where a file should go fails that file; the rest is still copied.
    qsTempDir tmp2;
    MakeTree(tmp2.File(wxT("src")));
    // Makes a folder named a.txt, which blocks just that one file. The call returns false, but the
    // files checked below must still arrive.
    ASSERT_TRUE(FileUtilities::MkDirRecursively(tmp2.File(wxT("dst/a.txt"))));
    {
        qsLogCapture quiet;
        EXPECT_FALSE(FileUtilities::CopyDir(tmp2.File(wxT("src")), tmp2.File(wxT("dst")), false,
                                            wxT("*"), wxDIR_FILES | wxDIR_DIRS));
    }
    EXPECT_EQ(qsReadBytes(tmp2.File(wxT("dst/sub/deep/d.htm"))), "d");
    EXPECT_EQ(qsReadBytes(tmp2.File(wxT("dst/b.htm"))), "b");

    // A missing source is a failure and makes no target.
    EXPECT_FALSE(FileUtilities::CopyDir(tmp.File(wxT("missing")), tmp.File(wxT("made")), false,
                                        wxT("*"), wxDIR_FILES));
    EXPECT_FALSE(wxDirExists(tmp.File(wxT("made"))));
}

TEST(CopyDir, LinksToFoldersAreNotEnteredSoACycleEnds)
{
    qsTempDir tmp;
    MakeTree(tmp.File(wxT("src")));
    // The link's target is relative to src/sub, so it leads back to src. Following it would give
    // src/sub/up/sub/up and so on without end.
    ASSERT_EQ(symlink("..", tmp.File(wxT("src/sub/up")).fn_str()), 0);
    {
        qsLogCapture quiet;
        // The link cannot be copied as a file, which is reported.
        EXPECT_FALSE(FileUtilities::CopyDir(tmp.File(wxT("src")), tmp.File(wxT("dst")), false,
                                            wxT("*"), wxDIR_FILES | wxDIR_DIRS));
    }
    EXPECT_EQ(Snapshot(tmp.File(wxT("dst"))),
              (std::vector<std::string>{"a.txt=a", "b.htm=b", "sub/c.txt=c", "sub/deep/d.htm=d"}));
    // The name "up" does not match "*.txt", so the link is never tried as a file and the same tree
    // now copies with success.
    EXPECT_TRUE(FileUtilities::CopyDir(tmp.File(wxT("src")), tmp.File(wxT("dst2")), false,
                                       wxT("*.txt"), wxDIR_FILES | wxDIR_DIRS));
}

TEST(RecursiveCopy, CopiesTheVisibleTreeOrDescribesTheFirstFailure)
{
    qsTempDir tmp;
    MakeTree(tmp.File(wxT("src")));
    wxString error;
    EXPECT_TRUE(FileUtilities::RecursiveCopy(tmp.File(wxT("src")), tmp.File(wxT("dst")), &error));
    // The missing .h.txt shows that hidden files are left out; this call has no flags to ask for
    // them.
    EXPECT_EQ(Snapshot(tmp.File(wxT("dst"))),
              (std::vector<std::string>{"a.txt=a", "b.htm=b", "sub/c.txt=c", "sub/deep/d.htm=d"}));
    EXPECT_TRUE(error.empty());

    ASSERT_TRUE(qsWriteBytes(tmp.File(wxT("file")), "x"));
    // A folder named b.htm stands where the copy wants to put a file.
    ASSERT_TRUE(FileUtilities::MkDirRecursively(tmp.File(wxT("blocked/b.htm"))));
    struct Case
    {
        const char* source;
        const char* target;
        wxString message;
    } cases[] = {
        {"src", "file/dst", wxT("Could not create folder ") + tmp.File(wxT("file/dst"))},
        {"missing", "dst3", wxT("Could not open folder ") + tmp.File(wxT("missing"))},
        {"src", "blocked", wxT("Could not copy ") + tmp.File(wxT("src/b.htm"))},
    };
    // In each case just one thing can fail, so the message does not depend on the order in which
    // the folder is read. A failed file copy names the source path, not the target.
    for (const Case& c : cases)
    {
        qsLogCapture quiet;
        wxString text;
        EXPECT_FALSE(FileUtilities::RecursiveCopy(tmp.File(c.source), tmp.File(c.target), &text));
        EXPECT_EQ(text, c.message);
        // The message is optional: a null pointer must be accepted, and the failure is then
        // reported by the return value alone.
        EXPECT_FALSE(FileUtilities::RecursiveCopy(tmp.File(c.source), tmp.File(c.target), nullptr));
    }

    // A link to a parent folder is met as a file and cannot recurse.
    ASSERT_EQ(symlink("..", tmp.File(wxT("src/sub/up")).fn_str()), 0);
    qsLogCapture quiet;
    EXPECT_FALSE(FileUtilities::RecursiveCopy(tmp.File(wxT("src")), tmp.File(wxT("dst4")), &error));
    EXPECT_EQ(error, wxT("Could not copy ") + tmp.File(wxT("src/sub/up")));
}

// ---- appending and comparing ----

TEST(AppendFile, AppendsTheSourceOrReportsFailure)
{
    qsTempDir tmp;
    ASSERT_TRUE(qsWriteBytes(tmp.File(wxT("src")), Pattern(6000)));
    ASSERT_TRUE(qsWriteBytes(tmp.File(wxT("dst")), "head"));
    EXPECT_TRUE(FileUtilities::AppendFile(tmp.File(wxT("src")), tmp.File(wxT("dst"))));
    EXPECT_EQ(qsReadBytes(tmp.File(wxT("dst"))), "head" + Pattern(6000));

    // A target that does not exist is created, so the result is a plain copy.
    EXPECT_TRUE(FileUtilities::AppendFile(tmp.File(wxT("src")), tmp.File(wxT("new"))));
    EXPECT_EQ(qsReadBytes(tmp.File(wxT("new"))), Pattern(6000));

    qsLogCapture quiet;
    EXPECT_FALSE(FileUtilities::AppendFile(tmp.File(wxT("missing")), tmp.File(wxT("other"))));
    // The missing source has to be noticed before the target is opened for appending, or an empty
    // "other" would be left behind.
    EXPECT_FALSE(wxFileExists(tmp.File(wxT("other"))));
    ASSERT_TRUE(wxMkdir(tmp.File(wxT("folder"))));
    EXPECT_FALSE(FileUtilities::AppendFile(tmp.File(wxT("src")), tmp.File(wxT("folder"))));
    EXPECT_FALSE(FileUtilities::AppendFile(tmp.File(wxT("src")), tmp.File(wxT("nodir/x"))));
}

TEST(FilesEqual, ComparesLengthsAndEveryByte)
{
    qsTempDir tmp;
    std::string big = Pattern(3000);
    std::string bigChanged = big;
    // Changes one bit past the first 2048 bytes and keeps the length, so comparing sizes or only
    // the first blocks would wrongly report equal files.
    bigChanged[2900] ^= 1;
    struct Case
    {
        std::string first;
        std::string second;
        bool equal;
    } cases[] = {
        {"", "", true},
        {"abc", "abc", true},
        {"abc", "abcd", false},
        {std::string("a\0b", 3), std::string("a\0c", 3), false},
        {big, big, true},
        {big, bigChanged, false},
    };
    // The explicit length 3 in the table keeps the zero byte and what follows it; a comparison
    // that stopped at the zero would call those two files equal.
    for (const Case& c : cases)
    {
        ASSERT_TRUE(qsWriteBytes(tmp.File(wxT("1")), c.first));
        ASSERT_TRUE(qsWriteBytes(tmp.File(wxT("2")), c.second));
        EXPECT_EQ(FileUtilities::FilesEqual(tmp.File(wxT("1")), tmp.File(wxT("2"))), c.equal)
            << c.first.size() << " vs " << c.second.size();
    }
    // The comparison is asked both ways round, because either side may be the one that cannot be
    // opened.
    EXPECT_FALSE(FileUtilities::FilesEqual(tmp.File(wxT("1")), tmp.File(wxT("missing"))));
    EXPECT_FALSE(FileUtilities::FilesEqual(tmp.File(wxT("missing")), tmp.File(wxT("1"))));
}
