// The record of a save names each temporary as the save made it: beside its
// file under the file's name with a suffix, or under a short name where the
// file's name leaves no room, in folders of any name. A file that could not
// take its name once the index was in place keeps the record, and the next
// open puts it in place from what the record says.

#include "support/testenv.h"

#include "framework/pmsafesave.h"
#include "framework/pmsavecommit.h"

#include <gtest/gtest.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <string>
#include <vector>

TEST(SaveCommitNames, AFileLeftOutByTheCommitIsPutInPlaceFromWhatTheRecordNames)
{
    qsTempDir dir;
    const wxString folder = dir.File(wxT("Mappe „Ä“"));
    const wxString index = folder + wxT("/werk.qsx");
    // A name as long as a folder entry may be: its temporary takes the short form.
    const std::string longName = std::string(251, 'l') + ".htd";
    const struct
    {
        wxString name;      // below the folder
        std::string temp;   // how its temporary's name begins, below the folder
        std::string content;
    } files[] = {
        {wxT("Kapitel „Ü“/中文 Seite.htd"), "Kapitel „Ü“/中文 Seite.htd.tmp-", "neu „eins“"},
        {wxT("Kapitel „Ü“/") + wxString::FromUTF8(longName), "Kapitel „Ü“/.qs-", "neu lang"},
        {wxT("oben.htd"), "oben.htd.tmp-", "neu oben"},
    };
    for (const auto& f : files)
    {
        ASSERT_TRUE(wxFileName::Mkdir(wxPathOnly(folder + wxT("/") + f.name), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        ASSERT_TRUE(qsWriteBytes(folder + wxT("/") + f.name, "alt"));
    }
    ASSERT_TRUE(qsWriteBytes(index, "index alt"));
    const wxString blocked = folder + wxT("/") + files[2].name;
    {
        pmSaveCommit commit(index);
        for (const auto& f : files)
            ASSERT_TRUE(commit.Stage(folder + wxT("/") + f.name, f.content.data(), f.content.size())) << f.temp;
        // Something no file replaces takes one file's place after it was staged.
        ASSERT_TRUE(wxRemoveFile(blocked));
        ASSERT_TRUE(wxFileName::Mkdir(blocked + wxT("/voll"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        wxFile file;
        const wxString indexTemp = pmCreateTempFileBeside(index, file);
        ASSERT_FALSE(indexTemp.empty());
        ASSERT_TRUE(pmWriteAllAndClose(file, "index neu", 9, false));
        wxLogNull quiet;
        ASSERT_TRUE(commit.Commit(indexTemp, index + wxT(".bak"), false));
    }
    EXPECT_EQ(qsReadBytes(index), "index neu");
    EXPECT_EQ(qsReadBytes(folder + wxT("/") + files[0].name), files[0].content);
    EXPECT_EQ(qsReadBytes(folder + wxT("/") + files[1].name), files[1].content);

    // The record stays, naming every file and its temporary.
    const std::string record = qsReadBytes(pmSaveCommit::GetRecordName(index));
    for (const auto& f : files)
    {
        const std::string line = "rename\t" + f.temp;
        const size_t at = record.find(line);
        ASSERT_NE(at, std::string::npos) << record;
        const size_t end = record.find('\n', at);
        const std::string tail = "\t" + std::string(f.name.utf8_str()) + "\t" + std::to_string(f.content.size()) +
                                 "\t" + pmContentHash(f.content);
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(record.substr(end - tail.size(), tail.size()), tail) << record.substr(at, end - at);
    }

    // With the way free again the next open finishes the save.
    ASSERT_TRUE(wxFileName::Rmdir(blocked, wxPATH_RMDIR_RECURSIVE));
    const pmRecordOutcome outcome = pmSaveCommit::FinishInterrupted(index, true, nullptr);
    EXPECT_EQ(outcome.kind, pmRecordOutcome::FINISHED) << outcome.message;
    EXPECT_EQ(qsReadBytes(blocked), files[2].content);
    EXPECT_FALSE(wxFileExists(pmSaveCommit::GetRecordName(index)));
}
