// A build script's run of the program on a project that a window edits:
// rebuilding and generating write only their outputs, so they go ahead,
// say who holds the project, and leave its own files and its lock alone.

#include "app/batchfixture.h"
#include "framework/lockholder.h"
#include "framework/pmsavecommit.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The project's own files: index, page sources and macros.
std::map<std::string, std::string> OwnFiles(const wxString& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(Utf8(folder)))
    {
        const std::string ext = entry.path().extension().string();
        if (ext == ".qsx" || ext == ".htd" || ext == ".db")
            files[entry.path().string()] = qsReadBytes(wxString::FromUTF8(entry.path().string()));
    }
    return files;
}
} // namespace

TEST_F(BatchRun, ABuildWhileAnotherInstanceEditsTheProjectMakesItsOutputsAndTellsWhoHoldsIt)
{
    const wxString folder = wxPathOnly(projectFile);
    const auto own = OwnFiles(folder);
    ASSERT_GE(own.size(), 2u);
    const wxString lockFile = pmProjectLock::LockFileFor(projectFile);
    for (const char* step : {"-r", "-w", "-c"})
    {
        qsLockHolder window(projectFile);
        ASSERT_TRUE(window.Holding());
        const std::string lock = qsReadBytes(lockFile);
        ProgramRun run = RunProgram({step, Utf8(projectFile)}, dir.Path(), home.Path());
        EXPECT_EQ(run.status, 0) << step << run.All();
        EXPECT_NE(run.err.find("is open for editing in Quillstack (process " +
                               std::to_string(window.Pid()) + ")"),
                  std::string::npos)
            << step << run.All();
        EXPECT_TRUE(wxFileExists(outputs[0])) << step;
        EXPECT_EQ(OwnFiles(folder), own) << step;
        // Still the window's.
        EXPECT_EQ(qsReadBytes(lockFile), lock) << step;
        EXPECT_EQ(pmProjectLock::Probe(projectFile), pmLOCK_HELD_ELSEWHERE) << step;
    }
    EXPECT_TRUE(wxFileExists(Book()));
    EXPECT_TRUE(wxFileExists(HelpProject()));
}

// A build script's run finds the record of a save that did not end, or
// something else in its place: it says so, leaves it and every file it names
// alone for the window to finish, and is never held up by it.
TEST_F(BatchRun, ABuildLeavesAnUnfinishedSaveAloneAndSaysSo)
{
    const wxString folder = wxPathOnly(projectFile);
    const auto own = OwnFiles(folder);
    wxString page;
    for (const auto& file : own)
        if (wxString::FromUTF8(file.first).EndsWith(wxT(".htd")))
            page = wxString::FromUTF8(file.first);
    ASSERT_FALSE(page.empty());
    const wxString temp = page + wxT(".tmp-Ab12Cd");
    const wxString record = pmSaveCommit::GetRecordName(projectFile);
    const std::string index = qsReadBytes(projectFile);
    const std::string text = "<P>neu</P>\n";
    const std::string lines = "quillstack-commit 2\nindex " + std::to_string(index.size()) + " " +
                              pmContentHash(index) + "\nrename\t" + Utf8(wxFileNameFromPath(temp)) + "\t" +
                              Utf8(wxFileNameFromPath(page)) + "\t" + std::to_string(text.size()) + "\t" +
                              pmContentHash(text) + "\nend\n";
    const struct
    {
        const char* what;
        std::function<void()> make;
        const char* said;
    } cases[] = {
        {"a record", [&] { ASSERT_TRUE(qsWriteBytes(record, lines)); }, "has a save that did not end"},
        {"a pipe", [&] { ASSERT_EQ(mkfifo(record.utf8_str(), 0644), 0); }, "a named pipe (FIFO)"},
        {"a sparse file of 3 GB",
         [&] {
             ASSERT_TRUE(qsWriteBytes(record, ""));
             ASSERT_EQ(truncate(record.utf8_str(), 3LL << 30), 0);
         },
         "larger than any record"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(qsWriteBytes(temp, text));
        c.make();
        struct stat made, now;
        ASSERT_EQ(lstat(record.utf8_str(), &made), 0);
        ProgramRun run;
        run.status = qsRunProgram({"timeout", "120", "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u",
                                   "QUILLSTACKDIR", "-C", Utf8(dir.Path()), "HOME=" + Utf8(home.Path()),
                                   "XDG_CONFIG_HOME=" + Utf8(home.Path()) + "/.config", ProgramPath(), "-r", "-w",
                                   Utf8(projectFile)},
                                  &run.out, &run.err);
        EXPECT_EQ(run.status, 0) << run.All();
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(Utf8(record)), std::string::npos) << run.err;
        EXPECT_TRUE(wxFileExists(Book()));
        EXPECT_EQ(OwnFiles(folder), own);
        EXPECT_EQ(qsReadBytes(temp), text);
        ASSERT_EQ(lstat(record.utf8_str(), &now), 0);
        EXPECT_EQ(now.st_ino, made.st_ino);
        wxRemoveFile(record);
        wxRemoveFile(temp);
    }
}
