/*
 * Checks the step numbers and messages that the archive functions hand to a progress dialog, and
 * what is on disk after a cancel. A dialog subclass records each Update and can answer "cancelled"
 * at one chosen step. One zip and one tar file are built first, then extracted or copied into a
 * separate target folder per block.
 */
#include "utils/archiveutils.h"

#include "support/testenv.h"

#include <gtest/gtest.h>
#include <wx/progdlg.h>
#include <wx/tarstrm.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <utility>
#include <vector>

namespace
{

// Records each step and answers "cancelled" at the chosen one.
class RecordingProgress : public wxProgressDialog
{
public:
    // Steps start at 0 or above, so the default of -1 matches none and the run is not cancelled.
    explicit RecordingProgress(int cancelAt = -1)
        : wxProgressDialog(wxT("Test"), wxT("Working"), 100, nullptr, wxPD_CAN_ABORT),
          m_cancelAt(cancelAt)
    {
    }
    // Stores the step before answering, so the cancelled step is in the list as well. The answer
    // depends on the chosen number alone, and the base class result is ignored.
    bool Update(int value, const wxString& message, bool* skip) override
    {
        steps.emplace_back(value, message);
        wxProgressDialog::Update(value, message, skip);
        return value != m_cancelAt;
    }
    std::vector<std::pair<int, wxString>> steps;

private:
    int m_cancelAt;
};

using Steps = std::vector<std::pair<int, wxString>>;

} // namespace

TEST(ArchiveProgress, EveryEntryCountsAsAStepAndCancellingStops)
{
    qsTempDir root;
    wxString zip = root.File(wxT("a.zip")), tar = root.File(wxT("a.tar"));
    {
        wxFFileOutputStream out(zip, wxT("wb"));
        wxZipOutputStream z(out);
        z.PutNextDirEntry(wxT("d/"));
        z.PutNextEntry(wxT("d/a.txt"));
        z.Write("a", 1);
        z.PutNextEntry(wxT("b.txt"));
        z.Write("b", 1);
        ASSERT_TRUE(z.Close());
    }
    {
        wxFFileOutputStream out(tar, wxT("wb"));
        wxTarOutputStream t(out);
        // Handed over to the tar stream by PutNextEntry, which then owns it, so it is not deleted
        // here.
        auto* link = new wxTarEntry(wxT("lnk"));
        link->SetTypeFlag(wxTAR_SYMTYPE);
        link->SetLinkName(wxT("b.txt"));
        t.PutNextEntry(link);
        t.PutNextEntry(wxT("b.txt"), wxDateTime::Now(), 1);
        t.Write("b", 1);
        ASSERT_TRUE(t.Close());
    }

    {
        RecordingProgress progress;
        wxString target = root.File(wxT("z"));
        ASSERT_TRUE(wxMkdir(target));
        EXPECT_TRUE(ArchiveUtilities::UnzipTo(zip, target, &progress));
        // The folder entry brings no message. Counted from 0 it has place 0, so the two files
        // report 1 and 2.
        EXPECT_EQ((Steps{{1, wxT("Writing d/a.txt")}, {2, wxT("Writing b.txt")}}), progress.steps);
    }
    {
        RecordingProgress progress(1);
        wxString target = root.File(wxT("zc"));
        ASSERT_TRUE(wxMkdir(target));
        EXPECT_FALSE(ArchiveUtilities::UnzipTo(zip, target, &progress));
        // The update comes before the file is written, so cancelling at step 1 leaves not even the
        // first file.
        EXPECT_FALSE(wxFileExists(target + wxT("/d/a.txt")));
        EXPECT_FALSE(wxFileExists(target + wxT("/b.txt")));
    }
    {
        RecordingProgress progress;
        wxString target = root.File(wxT("t"));
        ASSERT_TRUE(wxMkdir(target));
        EXPECT_TRUE(ArchiveUtilities::UntarTo(tar, target, &progress));
        // The symbolic link has place 0 and brings no message, so b.txt reports 1.
        EXPECT_EQ((Steps{{1, wxT("Writing b.txt")}}), progress.steps);
    }
    {
        wxArrayString files;
        files.Add(root.File(wxT("a.zip")));
        files.Add(root.File(wxT("a.tar")));
        wxString target = root.File(wxT("c"));
        ASSERT_TRUE(wxMkdir(target));
        RecordingProgress progress(1);
        EXPECT_FALSE(ArchiveUtilities::CopyTo(root.Path(), files, target, &progress));
        // Copying starts at 0. Cancelling at 1 keeps a.zip, which was already copied, and leaves
        // out a.tar.
        EXPECT_EQ((Steps{{0, wxT("Writing a.zip")}, {1, wxT("Writing a.tar")}}), progress.steps);
        EXPECT_TRUE(wxFileExists(target + wxT("/a.zip")));
        EXPECT_FALSE(wxFileExists(target + wxT("/a.tar")));
    }
}
