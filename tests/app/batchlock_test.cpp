// A build script's run of the program on a project that a window edits:
// rebuilding and generating write only their outputs, so they go ahead,
// say who holds the project, and leave its own files and its lock alone.

#include "app/batchfixture.h"
#include "framework/lockholder.h"

#include <gtest/gtest.h>

#include <map>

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
