// The lock of a project: held by one process at a time, gone with that
// process however it ends, naming its holder to the others; and the stamp
// that tells a save whether the index on disk is still the one it knew.

#include "framework/pmprojectlock.h"
#include "lockholder.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/utils.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <thread>

namespace
{
// An index file in a folder with a space, umlauts and typographic quotes.
wxString MakeIndex(const qsTempDir& dir)
{
    const wxString folder = dir.File(wxString::FromUTF8("Hilfe für „Kunden“"));
    wxMkdir(folder);
    const wxString index = folder + wxString::FromUTF8("/Übersicht 帮助.qsx");
    // A failed write is recorded with EXPECT_TRUE because ASSERT_TRUE expands to a bare return and
    // would not compile in a function that returns a value. The caller still gets the path.
    EXPECT_TRUE(qsWriteBytes(index, "index"));
    return index;
}
} // namespace

// Each round starts a second process that holds the lock, checks what this process is told about
// it, ends it in one of three ways and then takes the lock here. The lock object lives inside the
// loop, so its destructor lets go before the next round's holder needs the same index.
TEST(ProjectLock, AnotherProcessIsToldWhoHoldsItUntilTheHolderEndsHoweverItEnds)
{
    qsTempDir dir;
    const wxString index = MakeIndex(dir);
    for (qsLockHolder::End end : {qsLockHolder::LetsGo, qsLockHolder::JustEnds, qsLockHolder::IsKilled})
    {
        qsLockHolder other(index);
        ASSERT_TRUE(other.Holding()) << end;

        pmProjectLock mine;
        pmLockHolder holder;
        // The refused attempt must leave the object unlocked but usable, since the same object
        // takes the lock at the end of the round.
        EXPECT_EQ(mine.Acquire(index, wxT("Quillstack"), &holder), pmLOCK_HELD_ELSEWHERE) << end;
        EXPECT_FALSE(mine.IsHeld());
        EXPECT_EQ(holder.processId, long(other.Pid()));
        EXPECT_EQ(holder.program, wxT("Quillstack"));
        EXPECT_EQ(holder.user, wxGetUserId());
        EXPECT_EQ(holder.host, wxGetHostName());
        const wxString said = holder.Describe();
        EXPECT_NE(said.Find(wxString::Format(wxT("process %ld"), long(other.Pid()))), wxNOT_FOUND) << said;
        pmLockHolder probed;
        // Probe reports the same holder without a lock object, and the holder argument may be left
        // out, as in the check after the stop.
        EXPECT_EQ(pmProjectLock::Probe(index, &probed), pmLOCK_HELD_ELSEWHERE);
        EXPECT_EQ(probed.processId, long(other.Pid()));

        // Nothing waits between this call and the next probe, so Stop must not return before the
        // other process has lost its lock.
        other.Stop(end);
        EXPECT_EQ(pmProjectLock::Probe(index), pmLOCK_FREE) << end;
        EXPECT_EQ(mine.Acquire(index, wxT("Quillstack")), pmLOCK_TAKEN) << end;
        EXPECT_TRUE(mine.HoldsFor(index));
    }
}

TEST(ProjectLock, TheLockFileIsHiddenBesideTheIndexNamesThisProcessAndGoesWithTheLock)
{
    qsTempDir dir;
    const wxString index = MakeIndex(dir);
    const wxString lockFile = pmProjectLock::LockFileFor(index);
    EXPECT_EQ(wxFileName(lockFile).GetPath(), wxFileName(index).GetPath());
    // The name is a dot, the index's full name with its extension, and ".lock", so "Übersicht
    // 帮助.qsx" gives ".Übersicht 帮助.qsx.lock".
    EXPECT_EQ(wxFileName(lockFile).GetFullName(), wxString::FromUTF8(".Übersicht 帮助.qsx.lock"));
    EXPECT_TRUE(pmProjectLock::IsLockFileName(wxFileName(lockFile).GetFullName()));
    // Near misses: "notes.lock" lacks the leading dot, and ".lock" has the dot but no index name
    // between it and the ending.
    for (const char* name : {"Übersicht.qsx", "notes.lock", ".lock", "page.htd"})
        EXPECT_FALSE(pmProjectLock::IsLockFileName(wxString::FromUTF8(name))) << name;

    {
        // The lock lives in this block so that its destructor has run before the two checks below
        // it, which expect the file gone and the index free.
        pmProjectLock lock;
        ASSERT_EQ(lock.Acquire(index, wxT("Quillstack")), pmLOCK_TAKEN);
        const std::string content = qsReadBytes(lockFile);
        EXPECT_NE(content.find("program=Quillstack\n"), std::string::npos) << content;
        // The closing newline is part of the search, so process 12 is not found in a line that
        // says 123.
        EXPECT_NE(content.find("pid=" + std::to_string(getpid()) + "\n"), std::string::npos) << content;
        EXPECT_NE(content.find("user=" + std::string(wxGetUserId().utf8_str())), std::string::npos);

        // A second hold in this process is told apart from another instance's.
        pmProjectLock second;
        EXPECT_EQ(second.Acquire(index, wxT("Quillstack")), pmLOCK_HELD_HERE);
        EXPECT_EQ(pmProjectLock::Probe(index), pmLOCK_HELD_HERE);
        // The same folder under a linked name is the same lock.
        const wxString alias = dir.File(wxT("alias"));
        // Through the link the index has another path text but is the same file, so comparing path
        // strings would miss that this process already holds it.
        ASSERT_EQ(symlink(wxFileName(index).GetPath().fn_str(), alias.fn_str()), 0);
        EXPECT_EQ(second.Acquire(alias + wxT("/") + wxFileName(index).GetFullName(), wxT("Quillstack")),
                  pmLOCK_HELD_HERE);
    }
    EXPECT_FALSE(wxFileExists(lockFile));
    EXPECT_EQ(pmProjectLock::Probe(index), pmLOCK_FREE);
}

// The lock file is only ever a plain file of one name: a link or a second
// name elsewhere loses its name here and a lock file of its own is made,
// never written through; what cannot be replaced (a folder, a pipe) is
// left alone and named.
TEST(ProjectLock, OnlyAPlainLockFileOfOneNameIsUsedAndNothingElseIsWrittenThrough)
{
    qsTempDir dir;
    const wxString index = MakeIndex(dir);
    const wxString lockFile = pmProjectLock::LockFileFor(index);
    const wxString elsewhere = dir.File(wxT("anderswo „fremd“.txt"));
    const struct
    {
        const char* what;
        // Puts the obstacle in the lock file's place. An ASSERT in here returns from the lambda
        // alone: a failed setup is recorded, but the loop goes on with the case.
        std::function<void()> make;
        pmLockResult result;
        const char* said; // for pmLOCK_UNAVAILABLE
    } cases[] = {
        {"a link to a file elsewhere",
         [&] { ASSERT_EQ(symlink(elsewhere.fn_str(), lockFile.fn_str()), 0); }, pmLOCK_TAKEN, ""},
        {"a link to nothing", [&] { ASSERT_EQ(symlink("/nowhere/lock", lockFile.fn_str()), 0); }, pmLOCK_TAKEN,
         ""},
        {"a second name of a file elsewhere", [&] { ASSERT_EQ(link(elsewhere.fn_str(), lockFile.fn_str()), 0); },
         pmLOCK_TAKEN, ""},
        {"a folder", [&] { ASSERT_TRUE(wxMkdir(lockFile)); }, pmLOCK_UNAVAILABLE, "a folder"},
        {"a pipe", [&] { ASSERT_EQ(mkfifo(lockFile.fn_str(), 0644), 0); }, pmLOCK_UNAVAILABLE,
         "a named pipe (FIFO)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Written anew for each case, so the content is known and the hard link has an existing
        // file to point to.
        ASSERT_TRUE(qsWriteBytes(elsewhere, "not ours"));
        c.make();
        {
            // The lock is released at the end of this block, before the cleanup. The cleanup tries
            // rmdir for the folder and unlink for the rest, and ignores a name that is already
            // gone.
            pmProjectLock lock;
            wxString problem;
            EXPECT_EQ(lock.Acquire(index, wxT("Quillstack"), nullptr, &problem), c.result);
            EXPECT_EQ(qsReadBytes(elsewhere), "not ours");
            struct stat st;
            ASSERT_EQ(lstat(elsewhere.fn_str(), &st), 0);
            // In the hard link case the count is 2 after make, so 1 shows that the lock file's
            // name was taken off this file and not just left unused.
            EXPECT_EQ(st.st_nlink, 1u);
            if (c.result == pmLOCK_TAKEN)
            {
                EXPECT_TRUE(lock.HoldsFor(index));
                EXPECT_TRUE(problem.empty()) << problem;
                // lstat looks at the name itself and does not follow it, so a link still standing
                // here would fail the regular file check.
                ASSERT_EQ(lstat(lockFile.fn_str(), &st), 0);
                EXPECT_TRUE(S_ISREG(st.st_mode));
                EXPECT_EQ(st.st_nlink, 1u);
                EXPECT_NE(qsReadBytes(lockFile).find("program=Quillstack\n"), std::string::npos);
            }
            else
            {
                EXPECT_FALSE(lock.IsHeld());
                EXPECT_NE(problem.Find(lockFile), wxNOT_FOUND) << problem;
                EXPECT_NE(problem.Find(wxString::FromUTF8(c.said)), wxNOT_FOUND) << problem;
                // Left as it was.
                ASSERT_EQ(lstat(lockFile.fn_str(), &st), 0);
                EXPECT_FALSE(S_ISREG(st.st_mode));
            }
        }
        // Whatever it is now.
        if (rmdir(lockFile.fn_str()) != 0)
            unlink(lockFile.fn_str());
    }
}

TEST(ProjectLock, WhatALockFileSaysOfItsHolderIsShownCleanedUp)
{
    qsTempDir dir;
    const wxString index = MakeIndex(dir);
    const struct
    {
        // In the second row the control characters go but the printable "[31m" stays, and "12x" is
        // no number, so no process is shown. The literal is split before "bob" because the hex
        // escape would otherwise swallow the b.
        const char* content;
        const char* shown;
    } cases[] = {
        {"program=Quillstack\npid=77\nhost=werk7\nuser=anna\n",
         "Quillstack (process 77) of user anna on werk7"},
        {"program=Evil\x1b[31m\r\npid=12x\nuser=\x07" "bob\n", "Evil[31m of user bob"},
        {"", "another instance of the program (it does not say which)"},
        {"\xff\xfe garbage without keys", "another instance of the program (it does not say which)"},
    };
    for (const auto& c : cases)
    {
        // An empty content is handed over as a single space, so such a row tests a lock file
        // without keys, not one of zero bytes.
        qsLockHolder other(index, c.content[0] ? c.content : " ");
        ASSERT_TRUE(other.Holding());
        pmLockHolder holder;
        EXPECT_EQ(pmProjectLock::Probe(index, &holder), pmLOCK_HELD_ELSEWHERE);
        EXPECT_EQ(holder.Describe(), wxString::FromUTF8(c.shown)) << c.content;
    }
    // A name far too long for a message is cut.
    qsLockHolder other(index, "program=" + std::string(5000, 'x') + "\n");
    pmLockHolder holder;
    ASSERT_EQ(pmProjectLock::Probe(index, &holder), pmLOCK_HELD_ELSEWHERE);
    // The limit holds for the field itself, so 5000 characters are already cut to at most 100
    // before Describe builds a message from them.
    EXPECT_LE(holder.program.length(), 100u);
}

TEST(IndexStamp, OnlyOtherContentCountsAsAChangedIndex)
{
    qsTempDir dir;
    const wxString index = dir.File(wxT("help.qsx"));
    const struct
    {
        const char* what;
        const char* after;  // null: the file is removed
        // Matters just where the content stays "saved index": it tells a rewrite with the same
        // bytes from no write at all. Rows with other content are written whatever it says.
        bool touched;
        bool changed;
    } cases[] = {
        {"left alone", "saved index", false, false},
        {"written again with the same bytes", "saved index", true, false},
        {"same size, other bytes", "SAVED INDEX", false, true},
        {"another size", "saved index, and more", false, true},
        {"removed", nullptr, false, false},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(qsWriteBytes(index, "saved index"));
        pmIndexStamp stamp;
        stamp.Take(index);
        EXPECT_TRUE(stamp.known);
        if (!c.after)
            wxRemoveFile(index);
        else if (std::string(c.after) != "saved index" || c.touched)
        {
            // Gives the file's modification time a chance to move on. "SAVED INDEX" has the same
            // 11 bytes in length as the original, so size alone cannot show that change, while a
            // newer time on equal bytes must not count as one.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ASSERT_TRUE(qsWriteBytes(index, c.after));
        }
        // A removed index counts as unchanged: there is no other content on disk that a save could
        // overwrite.
        EXPECT_EQ(stamp.ChangedOn(index), c.changed) << c.what;
    }
    pmIndexStamp never;
    // A stamp that was never taken has nothing to compare with and reports no change.
    EXPECT_FALSE(never.ChangedOn(index));
}
