/*
 * Checks extraction, creation, listing and copying of archives against real files in temporary
 * folders. Helpers build zip and tar files, including ones with hostile names, and others read
 * back names, modes and links from the disk. The extraction tests run a call and then compare the
 * target folder, a folder beside it and the captured log with what is expected. Programs such as
 * find, unzip, zip and tar are run as well, so results do not rest on the toolkit's own reading
 * and writing alone.
 */
#include "utils/archiveutils.h"

#include "support/logcapture.h"
#include "support/testenv.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/tarstrm.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>
#include <wx/zstream.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace
{

// Gives UTF-8 bytes, the form used here for program arguments, POSIX calls and comparisons with
// file names.
std::string Str(const wxString& s)
{
    return std::string(s.utf8_str());
}

struct ZipItem
{
    wxString name;      // a trailing "/" makes a folder entry
    std::string data;
};

// Writes the items in order. The default level of -1 means normal compression, while 0 stores the
// data unpacked, so that its bytes can be found and changed in the file.
bool MakeZip(const wxString& path, const std::vector<ZipItem>& items, int level = -1)
{
    wxFFileOutputStream out(path, wxT("wb"));
    wxZipOutputStream zip(out, level, wxConvUTF8);
    for (const ZipItem& item : items)
    {
        if (item.name.EndsWith(wxT("/")))
            zip.PutNextDirEntry(item.name);
        else
        {
            zip.PutNextEntry(item.name);
            zip.Write(item.data.data(), item.data.size());
        }
    }
    return zip.Close() && out.Close();
}

// One entry to be written by MakeTar. The data counts for regular files only, and the link text is
// the target of a symbolic or hard link.
struct TarItem
{
    wxString name;
    std::string data;
    char type;          // wxTAR_REGTYPE, wxTAR_SYMTYPE ...
    int mode;
    wxString link;
};

bool MakeTar(const wxString& path, const std::vector<TarItem>& items)
{
    wxFFileOutputStream out(path, wxT("wb"));
    wxTarOutputStream tar(out);
    for (const TarItem& item : items)
    {
        // The stream takes ownership in PutNextEntry and writes the header there, so each property
        // must be set before that call.
        auto* entry = new wxTarEntry(item.name);
        entry->SetTypeFlag(item.type);
        entry->SetMode(item.mode);
        entry->SetLinkName(item.link);
        // A tar header states the size ahead of the data, so it has to be known now. Links,
        // folders and pipes have no data and get 0.
        entry->SetSize(item.type == wxTAR_REGTYPE ? item.data.size() : 0);
        tar.PutNextEntry(entry);
        if (item.type == wxTAR_REGTYPE)
            tar.Write(item.data.data(), item.data.size());
    }
    return tar.Close() && out.Close();
}

// Rewrites bytes of an archive in place (same length), for names no
// well-behaved writer produces.
bool Patch(const wxString& path, const std::string& from, const std::string& to)
{
    std::string bytes = qsReadBytes(path);
    size_t at, count = 0;
    // The search restarts at the front each time, so the new text must not contain the old one, or
    // the loop would not end. A zip file holds an entry's name twice, next to the data and in the
    // central directory, and both get replaced. Equal length keeps the stored offsets valid.
    while ((at = bytes.find(from)) != std::string::npos)
    {
        bytes.replace(at, from.size(), to);
        ++count;
    }
    // Finding nothing counts as failure, so a caller that checks the result notices when its
    // pattern did not match.
    return count > 0 && qsWriteBytes(path, bytes);
}

// Everything under a folder (links listed, never followed), as relative paths.
std::vector<std::string> Contents(const wxString& folder)
{
    std::string out;
    // The minimum depth leaves out the folder itself, and the format prints paths relative to it,
    // one on each line.
    qsRunProgram({"find", Str(folder), "-mindepth", "1", "-printf", "%P\n"}, &out);
    std::vector<std::string> names;
    size_t start = 0, end;
    while ((end = out.find('\n', start)) != std::string::npos)
    {
        names.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    // The find program lists names in directory order, which varies, so they are sorted to be
    // comparable with fixed lists.
    std::sort(names.begin(), names.end());
    return names;
}

// Follows links and gives -1 when the path cannot be read. The mask keeps the setuid, setgid and
// sticky bits, so a file left at 04755 would not compare equal to 0755.
int Mode(const wxString& path)
{
    struct stat st;
    return stat(path.fn_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// Looks at the link itself, so a link whose target is gone still counts. A missing path gives
// false.
bool IsLink(const wxString& path)
{
    struct stat st;
    return lstat(path.fn_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

// A folder beside the target stands for "anywhere else on the disk": after
// each crafted archive it must still hold exactly what it held before.
TEST(ArchiveExtraction, CraftedEntriesNeverWriteOutsideTheTargetFolder)
{
    // One crafted archive with its expected outcome. The tar flag selects both the file name and
    // the extraction function, and the answer is the result that function must return.
    struct Case
    {
        const char* what;
        // Builds the archive; root is the folder holding target and outside.
        std::function<void(const wxString& archive, const wxString& root)> make;
        bool tar;
        bool answer;
        std::vector<std::string> inside;   // paths the target folder holds afterwards
        const char* logged;                // part of the warning, or "" for none
    };
    auto outsideAbs = [](const wxString& root) { return Str(root) + "/outside/abs.txt"; };

    // Most archives put an ordinary good.txt after the bad entry. Finding it afterwards proves
    // that a refused entry is skipped and the rest still extracted, even though the call as a
    // whole returns false.
    const std::vector<Case> cases = {
        {"../ component", [](const wxString& a, const wxString&) {
             MakeZip(a, {{"../outside/up.txt", "x"}, {"good.txt", "ok"}});
         }, false, false, {"good.txt"}, "../outside/up.txt"},
        {"../ inside the name", [](const wxString& a, const wxString&) {
             MakeZip(a, {{"a/../../outside/up.txt", "x"}, {"good.txt", "ok"}});
         }, false, false, {"good.txt"}, "a/../../outside/up.txt"},
        {"backslashes", [](const wxString& a, const wxString&) {
             MakeZip(a, {{"..\\outside\\bs.txt", "x"}, {"good.txt", "ok"}});
         }, false, false, {"good.txt"}, "..\\outside\\bs.txt"},
        {"drive colon", [](const wxString& a, const wxString&) {
             MakeZip(a, {{"C:evil.txt", "x"}, {"good.txt", "ok"}});
         }, false, false, {"good.txt"}, "C:evil.txt"},
        // The toolkit reads a leading "/" away; the archive's own header
        // still shows it.
        {"absolute zip entry", [&](const wxString& a, const wxString& root) {
             std::string name = outsideAbs(root);
             // The placeholder takes the place of the leading slash while the archive is written,
             // because the toolkit would drop a real one. For /tmp/r/outside/abs.txt the entry is
             // first called @tmp/r/outside/abs.txt, and Patch then puts the slash in.
             MakeZip(a, {{wxString::FromUTF8("@" + name.substr(1)), "x"}, {"good.txt", "ok"}});
             Patch(a, "@" + name.substr(1), name);
         }, false, false, {"good.txt"}, "{abs}"},
        {"// zip entry", [&](const wxString& a, const wxString& root) {
             std::string name = outsideAbs(root);
             // Two placeholders make the name one character longer than the path, which matches
             // the length of the path with a second slash in front.
             MakeZip(a, {{wxString::FromUTF8("@@" + name.substr(1)), "x"}, {"good.txt", "ok"}});
             Patch(a, "@@" + name.substr(1), "/" + name);
         }, false, false, {"good.txt"}, "{abs}"},
        {"absolute tar entry (tar -P)", [&](const wxString& a, const wxString& root) {
             wxString abs = wxString::FromUTF8(outsideAbs(root));
             // The tar program packs existing files, so this one has to be present in the outside
             // folder for a moment.
             qsWriteBytes(abs, "x");
             qsWriteBytes(root + wxT("/good.txt"), "ok");
             qsRunProgram({"sh", "-c", "cd '" + Str(root) + "' && tar -cPf '" + Str(a) + "' '" +
                                           Str(abs) + "' good.txt"});
             // Removed again before extraction, so that the outside folder holds just keep.txt and
             // a new abs.txt there could only come from the archive.
             wxRemoveFile(abs);
         }, true, false, {"good.txt"}, "{abs}"},
        {"tar symbolic link then a file through it", [](const wxString& a, const wxString& root) {
             // Links in a tar file are passed over without making the call fail. With no link in
             // the way, lnk becomes a real folder inside the target, and evil.txt lands there.
             MakeTar(a, {{"lnk", "", wxTAR_SYMTYPE, 0777, root + wxT("/outside")},
                         {"lnk/evil.txt", "x", wxTAR_REGTYPE, 0644, ""},
                         {"hard", "", wxTAR_LNKTYPE, 0644, root + wxT("/outside/keep.txt")},
                         {"good.txt", "ok", wxTAR_REGTYPE, 0644, ""}});
         }, true, true, {"good.txt", "lnk", "lnk/evil.txt"}, ""},
        {"zip -y symbolic link then a file through it", [](const wxString& a, const wxString& root) {
             wxString stage = root + wxT("/stage");
             wxMkdir(stage);
             // The link is packed as a link because of the -y option. It sits in a staging folder,
             // outside both folders that are compared later.
             symlink(Str(root + wxT("/outside")).c_str(), Str(stage + wxT("/lnk")).c_str());
             qsRunProgram({"sh", "-c", "cd '" + Str(stage) + "' && zip -qy '" + Str(a) + "' lnk"});
             // The second run of zip adds to the same archive. It needs its own staging folder,
             // because lnk must be a real folder this time, to give an entry whose path runs
             // through the earlier link's name.
             wxString stage2 = root + wxT("/stage2");
             wxMkdir(stage2);
             wxMkdir(stage2 + wxT("/lnk"));
             qsWriteBytes(stage2 + wxT("/lnk/evil.txt"), "x");
             qsRunProgram({"sh", "-c", "cd '" + Str(stage2) + "' && zip -q '" + Str(a) + "' lnk/evil.txt"});
         }, false, false, {"lnk"}, "lnk/evil.txt"},
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new root for each case, so nothing one archive leaves behind can affect the next.
        qsTempDir root;
        wxString target = root.File(wxT("target")), outside = root.File(wxT("outside"));
        ASSERT_TRUE(wxMkdir(target) && wxMkdir(outside));
        ASSERT_TRUE(qsWriteBytes(outside + wxT("/keep.txt"), "keep"));
        wxString archive = root.File(c.tar ? wxT("crafted.tar") : wxT("crafted.zip"));
        c.make(archive, root.Path());
        // The builder returns nothing, so this is where a missing archive shows up.
        ASSERT_TRUE(wxFileExists(archive));

        // Capturing begins after the archive is built, so the text holds messages from the
        // extraction and not from the preparation.
        qsLogCapture log;
        bool answer = c.tar ? ArchiveUtilities::UntarTo(archive, target, nullptr)
                            : ArchiveUtilities::UnzipTo(archive, target, nullptr);
        EXPECT_EQ(c.answer, answer);
        EXPECT_EQ(std::vector<std::string>{"keep.txt"}, Contents(outside));
        EXPECT_EQ("keep", qsReadBytes(outside + wxT("/keep.txt")));
        std::vector<std::string> top;
        for (const std::string& name : Contents(target))
            if (name.find('/') == std::string::npos || name.rfind("lnk/", 0) == 0)
                top.push_back(name);
        EXPECT_EQ(c.inside, top);
        // Whatever has been written under this name, a file or a folder, it must not be a link.
        EXPECT_FALSE(IsLink(target + wxT("/lnk")));
        std::string logged = c.logged;
        if (logged == "{abs}")
            logged = outsideAbs(root.Path()).substr(1);    // as the toolkit names it
        if (!logged.empty())
        {
            EXPECT_NE(wxString::npos, log.Text().find(wxString::FromUTF8(logged))) << log.Text();
        }
    }
}

TEST(ArchiveExtraction, LinksAlreadyInTheTargetFolderAreNeverWrittenThrough)
{
    qsTempDir root;
    wxString target = root.File(wxT("target")), outside = root.File(wxT("outside"));
    ASSERT_TRUE(wxMkdir(target) && wxMkdir(outside));
    ASSERT_TRUE(qsWriteBytes(outside + wxT("/f.txt"), "keep"));
    // Two kinds of link are prepared: one to a folder, which a path could pass through, and one to
    // a file, which opening for writing would follow.
    ASSERT_EQ(0, symlink(Str(outside).c_str(), Str(target + wxT("/dirlink")).c_str()));
    ASSERT_EQ(0, symlink(Str(outside + wxT("/f.txt")).c_str(), Str(target + wxT("/f.txt")).c_str()));

    wxString zip = root.File(wxT("a.zip")), tar = root.File(wxT("a.tar"));
    // The first entry goes through the folder link, the second lands on the file link, and the
    // third is ordinary and must still arrive.
    ASSERT_TRUE(MakeZip(zip, {{"dirlink/new.txt", "x"}, {"f.txt", "x"}, {"good.txt", "ok"}}));
    ASSERT_TRUE(MakeTar(tar, {{"dirlink/new.txt", "x", wxTAR_REGTYPE, 0644, ""},
                              {"f.txt", "x", wxTAR_REGTYPE, 0644, ""},
                              {"good.txt", "ok", wxTAR_REGTYPE, 0644, ""}}));
    // Both rounds use the same target folder, so the links have to outlast the zip round for the
    // tar round to meet them.
    for (bool isTar : {false, true})
    {
        SCOPED_TRACE(isTar ? "tar" : "zip");
        qsLogCapture log;
        bool answer = isTar ? ArchiveUtilities::UntarTo(tar, target, nullptr)
                            : ArchiveUtilities::UnzipTo(zip, target, nullptr);
        EXPECT_FALSE(answer);
        // A write through the folder link would show up here as new.txt, and one through the file
        // link as changed content in the next check.
        EXPECT_EQ(std::vector<std::string>{"f.txt"}, Contents(outside));
        EXPECT_EQ("keep", qsReadBytes(outside + wxT("/f.txt")));
        EXPECT_EQ("ok", qsReadBytes(target + wxT("/good.txt")));
        EXPECT_NE(wxString::npos, log.Text().find(wxT("dirlink/new.txt")));
        EXPECT_NE(wxString::npos, log.Text().find(wxT("symbolic link")));
    }
}

TEST(ArchiveExtraction, TarKeepsPermissionBitsButNeverSetuidOrSetgid)
{
    qsTempDir root;
    wxString tar = root.File(wxT("modes.tar")), target = root.File(wxT("out"));
    // Two files carry a special bit: 04755 must come out as 0755 and 02750 as 0750, with the
    // ordinary bits intact. The pipe entry is passed over and does not make the call fail.
    ASSERT_TRUE(MakeTar(tar, {{"bin/", "", wxTAR_DIRTYPE, 0755, ""},
                              {"bin/run.sh", "#!/bin/sh\n", wxTAR_REGTYPE, 0755, ""},
                              {"bin/suid", "x", wxTAR_REGTYPE, 04755, ""},
                              {"bin/sgid", "x", wxTAR_REGTYPE, 02750, ""},
                              {"data.txt", "d", wxTAR_REGTYPE, 0640, ""},
                              {"fifo", "", wxTAR_FIFOTYPE, 0644, ""}}));
    ASSERT_TRUE(wxMkdir(target));
    EXPECT_TRUE(ArchiveUtilities::UntarTo(tar, target, nullptr));
    EXPECT_EQ(0755, Mode(target + wxT("/bin/run.sh")));
    EXPECT_EQ(0755, Mode(target + wxT("/bin/suid")));
    EXPECT_EQ(0750, Mode(target + wxT("/bin/sgid")));
    EXPECT_EQ(0640, Mode(target + wxT("/data.txt")));
    EXPECT_EQ("#!/bin/sh\n", qsReadBytes(target + wxT("/bin/run.sh")));
    // Unlike wxFileExists, this call sees any kind of file system object, so a pipe would be
    // noticed too.
    EXPECT_FALSE(wxFileName::Exists(target + wxT("/fifo")));
}

TEST(ArchiveRoundTrip, CreatedZipPassesUnzipTestListsAndExtracts)
{
    qsTempDir root;
    wxString src = root.File(wxT("src"));
    ASSERT_TRUE(wxMkdir(src) && wxMkdir(src + wxT("/sub")));
    std::string big(70000, '\0');
    // Gives a pattern that repeats after 251 bytes, so lost or shifted data would show. Byte 10 is
    // 70, and byte 36 is 252 % 251 = 1. Values above 127 occur as well.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7 % 251);
    ASSERT_TRUE(qsWriteBytes(src + wxT("/a.txt"), "alpha"));
    ASSERT_TRUE(qsWriteBytes(src + wxT("/sub/big.bin"), big));
    ASSERT_TRUE(qsWriteBytes(src + wxT("/empty"), ""));
    ASSERT_TRUE(qsWriteBytes(src + wxT("/u.txt"), "\xc3\xbc"));

    wxArrayString files, names;
    // The third file is never written. CreateZipArchive is expected to pass over it and still
    // succeed, which leaves four entries out of five names.
    for (const char* f : {"a.txt", "sub/big.bin", "missing.txt", "empty", "u.txt"})
    {
        files.Add(src + wxT("/") + wxString::FromUTF8(f));
        names.Add(wxString::FromUTF8(f));
    }
    // Files and names are paired by index, so u.txt is stored under this other name. Its non-ASCII
    // letter also tests the encoding of entry names.
    names[4] = wxString::FromUTF8("n\xc3\xa4me.txt");
    wxString zip = root.File(wxT("book.zip"));
    // Something already stands at the archive's path. Remains of it would disturb the entry count
    // or the test by unzip.
    ASSERT_TRUE(qsWriteBytes(zip, "old content is replaced"));
    ASSERT_TRUE(ArchiveUtilities::CreateZipArchive(zip, files, names));

    std::string out;
    // An independent program checks the structure and checksums, and its output is shown if it
    // objects.
    EXPECT_EQ(0, qsRunProgram({"unzip", "-t", Str(zip)}, &out)) << out;
    EXPECT_EQ(4, ArchiveUtilities::GetZipEntryCount(zip));

    {
        // Listing: find one entry by name and read it as text and as a file.
        wxFFileInputStream in(zip, wxT("rb"));
        wxZipInputStream stream(in, wxConvUTF8);
        // FindEntry reads forward through the stream and returns an entry the caller owns. It
        // leaves the stream at that entry's data, so the copy must follow before the next search.
        std::unique_ptr<wxZipEntry> entry(ArchiveUtilities::FindEntry(stream, wxT("sub/big.bin")));
        ASSERT_TRUE(entry);
        EXPECT_TRUE(ArchiveUtilities::CopyEntryToFile(stream, root.File(wxT("big.copy")), *entry));
        EXPECT_EQ(big, qsReadBytes(root.File(wxT("big.copy"))));
        // This entry comes after sub/big.bin in the archive, which is why a search that only moves
        // forward still reaches it.
        std::unique_ptr<wxZipEntry> name(ArchiveUtilities::FindEntry(stream, wxString::FromUTF8("n\xc3\xa4me.txt")));
        ASSERT_TRUE(name);
        // The text is not empty beforehand, to show that the entry's content is appended and does
        // not replace it.
        wxString text = wxT("before:");
        EXPECT_TRUE(ArchiveUtilities::CopyEntryToText(stream, text, *name));
        EXPECT_EQ(wxString::FromUTF8("before:\xc3\xbc"), text);
        // Entries before the position are not found again; the end gives null.
        EXPECT_EQ(nullptr, ArchiveUtilities::FindEntry(stream, wxT("a.txt")));
    }

    wxString target = root.File(wxT("out"));
    ASSERT_TRUE(wxMkdir(target));
    EXPECT_TRUE(ArchiveUtilities::UnzipTo(zip, target, nullptr));
    // The archive has four file entries and none for a folder, so "sub" appears because extraction
    // creates missing parent folders.
    EXPECT_EQ((std::vector<std::string>{"a.txt", "empty", "n\xc3\xa4me.txt", "sub", "sub/big.bin"}),
              Contents(target));
    EXPECT_EQ("alpha", qsReadBytes(target + wxT("/a.txt")));
    EXPECT_EQ(big, qsReadBytes(target + wxT("/sub/big.bin")));
}

TEST(ArchiveRoundTrip, ArchivesOfTheZipAndTarProgramsExtract)
{
    qsTempDir root;
    wxString stage = root.File(wxT("stage"));
    ASSERT_TRUE(wxMkdir(stage) && wxMkdir(stage + wxT("/docs")) && wxMkdir(stage + wxT("/docs/deep")));
    ASSERT_TRUE(qsWriteBytes(stage + wxT("/docs/deep/page.htm"), "<p>x</p>"));
    ASSERT_TRUE(qsWriteBytes(stage + wxT("/tool.sh"), "#!/bin/sh\n"));
    ASSERT_EQ(0, chmod(Str(stage + wxT("/tool.sh")).c_str(), 0755));
    // The link goes into the tar file alone. Extraction leaves it out and still succeeds, so
    // "alias" is absent from the list further down.
    ASSERT_EQ(0, symlink("tool.sh", Str(stage + wxT("/alias")).c_str()));
    wxString zip = root.File(wxT("p.zip")), tar = root.File(wxT("p.tar"));
    // The && chain makes the shell return a failure if the folder change, zip or tar fails, so one
    // check covers all three.
    ASSERT_EQ(0, qsRunProgram({"sh", "-c", "cd '" + Str(stage) + "' && zip -qr '" + Str(zip) +
                                               "' docs tool.sh && tar -cf '" + Str(tar) + "' docs tool.sh alias"}));

    // docs/, docs/deep/, the page and the script: folders count as entries.
    EXPECT_EQ(4, ArchiveUtilities::GetZipEntryCount(zip));
    wxString fromZip = root.File(wxT("z")), fromTar = root.File(wxT("t"));
    ASSERT_TRUE(wxMkdir(fromZip) && wxMkdir(fromTar));
    EXPECT_TRUE(ArchiveUtilities::UnzipTo(zip, fromZip, nullptr));
    EXPECT_TRUE(ArchiveUtilities::UntarTo(tar, fromTar, nullptr));
    for (const wxString& dir : {fromZip, fromTar})
        EXPECT_EQ("<p>x</p>", qsReadBytes(dir + wxT("/docs/deep/page.htm")));
    EXPECT_EQ((std::vector<std::string>{"docs", "docs/deep", "docs/deep/page.htm", "tool.sh"}),
              Contents(fromTar));
    // The mode set with chmod has passed through the tar program and back, so the script stays
    // executable.
    EXPECT_EQ(0755, Mode(fromTar + wxT("/tool.sh")));
}

TEST(ArchiveFailures, DamagedOrUnwritableExtractionIsReportedAsFailure)
{
    qsTempDir root;
    // Silences log messages until the end of the test, since the failures below are intended.
    wxLogNull quiet;
    wxString zip = root.File(wxT("stored.zip"));
    // Level 0 leaves the payloads readable in the file. Compressed, they could not be found by
    // Patch.
    ASSERT_TRUE(MakeZip(zip, {{"a.txt", "payload-one"}, {"b.txt", "payload-two"}}, 0));

    // A file where a folder must go stops the extraction.
    wxString blocked = root.File(wxT("blocked"));
    ASSERT_TRUE(wxMkdir(blocked) && wxMkdir(blocked + wxT("/a.txt")));
    EXPECT_FALSE(ArchiveUtilities::UnzipTo(zip, blocked, nullptr));
    // A file that cannot be written ends the extraction, so b.txt, which comes later, is not
    // reached. This differs from a refused name, after which the remaining entries are still
    // extracted.
    EXPECT_FALSE(wxFileExists(blocked + wxT("/b.txt")));

    // A changed byte fails the checksum.
    wxString damaged = root.File(wxT("damaged.zip"));
    ASSERT_TRUE(wxCopyFile(zip, damaged));
    // Changes the last letter to a digit of the same width. The stored checksum stays as it was,
    // so the structure is intact and just the content no longer matches.
    ASSERT_TRUE(Patch(damaged, "payload-two", "payload-tw0"));
    wxString target = root.File(wxT("out"));
    ASSERT_TRUE(wxMkdir(target));
    EXPECT_FALSE(ArchiveUtilities::UnzipTo(damaged, target, nullptr));
    {
        wxFFileInputStream in(damaged, wxT("rb"));
        wxZipInputStream stream(in, wxConvUTF8);
        // Finding the entry still works, because its header is unharmed. The mismatch comes to
        // light when the data is read, so CopyEntryToText has to report it.
        std::unique_ptr<wxZipEntry> entry(ArchiveUtilities::FindEntry(stream, wxT("b.txt")));
        ASSERT_TRUE(entry);
        wxString text;
        EXPECT_FALSE(ArchiveUtilities::CopyEntryToText(stream, text, *entry));
    }

    // Missing archives extract nothing and say so.
    EXPECT_FALSE(ArchiveUtilities::UnzipTo(root.File(wxT("none.zip")), target, nullptr));
    EXPECT_FALSE(ArchiveUtilities::UntarTo(root.File(wxT("none.tar")), target, nullptr));
    // A missing archive is not told apart from one without entries: both count as 0.
    EXPECT_EQ(0, ArchiveUtilities::GetZipEntryCount(root.File(wxT("none.zip"))));

    // An archive that cannot be created.
    wxArrayString files, names;
    // The input is a file that does exist, so the missing target folder is the reason for the
    // failure.
    files.Add(zip);
    names.Add(wxT("x.zip"));
    EXPECT_FALSE(ArchiveUtilities::CreateZipArchive(root.File(wxT("no/such/dir.zip")), files, names));
}

TEST(ArchiveGUnzip, GzipAndZlibFilesDecompressAndFailuresAreReported)
{
    qsTempDir root;
    std::string data(5000, 'q');
    // The different ending shows that the last bytes arrive too. A run of one letter could hide a
    // shift.
    data += "end";
    // The same function must recognise both formats by itself, since it is given no flag. Both
    // rounds write the same two file names, so afterwards data.gz holds the zlib form.
    for (int flags : {wxZLIB_GZIP, wxZLIB_ZLIB})
    {
        SCOPED_TRACE(flags);
        wxString packed = root.File(wxT("data.gz")), unpacked = root.File(wxT("data.out"));
        {
            wxFFileOutputStream file(packed, wxT("wb"));
            wxZlibOutputStream z(file, -1, flags);
            z.Write(data.data(), data.size());
            // Closing writes the remaining compressed data and the trailing checksum, so it must
            // happen before the file is read.
            ASSERT_TRUE(z.Close());
        }
        EXPECT_TRUE(ArchiveUtilities::GUnzipTo(packed, unpacked));
        EXPECT_EQ(data, qsReadBytes(unpacked));
    }

    wxLogNull quiet;
    std::string gz = qsReadBytes(root.File(wxT("data.gz")));
    // Half of the file lacks the end of the compressed data and the checksum. The part that can
    // still be unpacked must not pass as success.
    ASSERT_TRUE(qsWriteBytes(root.File(wxT("cut.gz")), gz.substr(0, gz.size() / 2)));
    EXPECT_FALSE(ArchiveUtilities::GUnzipTo(root.File(wxT("cut.gz")), root.File(wxT("cut.out"))));
    EXPECT_FALSE(ArchiveUtilities::GUnzipTo(root.File(wxT("none.gz")), root.File(wxT("x.out"))));
    // The input is complete here, so it is the missing output folder that makes the call fail.
    EXPECT_FALSE(ArchiveUtilities::GUnzipTo(root.File(wxT("data.gz")), root.File(wxT("no/dir/x.out"))));
}

TEST(ArchiveFiles, CopyToKeepsPathsRelativeToTheBase)
{
    qsTempDir root;
    wxString base = root.File(wxT("base"));
    ASSERT_TRUE(wxMkdir(base) && wxMkdir(base + wxT("/img")));
    ASSERT_TRUE(qsWriteBytes(base + wxT("/index.htm"), "i"));
    ASSERT_TRUE(qsWriteBytes(base + wxT("/img/a.png"), "p"));
    wxArrayString files;
    files.Add(base + wxT("/index.htm"));
    files.Add(base + wxT("/img/a.png"));
    wxString target = root.File(wxT("copy"));
    ASSERT_TRUE(wxMkdir(target));
    // The base is taken off the front of each path: base/img/a.png becomes img/a.png below the
    // target. The img folder is not there yet and has to be created on the way.
    EXPECT_TRUE(ArchiveUtilities::CopyTo(base, files, target, nullptr));
    EXPECT_EQ((std::vector<std::string>{"img", "img/a.png", "index.htm"}), Contents(target));
    EXPECT_EQ("p", qsReadBytes(target + wxT("/img/a.png")));

    // A folder in the file's place: the copy fails and says so.
    wxLogNull quiet;
    wxString blocked = root.File(wxT("blocked"));
    // A folder called index.htm stands where the first file should go, so that file cannot be
    // written.
    ASSERT_TRUE(wxMkdir(blocked) && wxMkdir(blocked + wxT("/index.htm")));
    EXPECT_FALSE(ArchiveUtilities::CopyTo(base, files, blocked, nullptr));
}

TEST(ArchiveFiles, ExtractImageReadsPlainFilesAndArchiveLocations)
{
    // Locations with "#zip:" need the archive handler. The handler list is shared by the process
    // and owns its members, so one is added just when no handler accepts such a path yet.
    if (!wxFileSystem::HasHandlerForPath(wxT("x.zip#zip:y")))
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
    qsTempDir root;
    wxImage picture(7, 5);
    // One marked pixel in a picture that is wider than it is high shows that the content is right,
    // and that width and height are not swapped.
    picture.SetRGB(3, 2, 200, 10, 20);
    wxString bmp = root.File(wxT("p.bmp"));
    ASSERT_TRUE(picture.SaveFile(bmp, wxBITMAP_TYPE_BMP));
    wxArrayString files, names;
    files.Add(bmp);
    names.Add(wxT("pics/p.bmp"));
    wxString zip = root.File(wxT("pics.zip"));
    ASSERT_TRUE(ArchiveUtilities::CreateZipArchive(zip, files, names));

    // The same picture is read twice, once by its plain path and once as an archive entry, and
    // both must give the same result.
    for (const wxString& location : {bmp, zip + wxT("#zip:pics/p.bmp")})
    {
        SCOPED_TRACE(Str(location));
        wxImage image;
        ASSERT_TRUE(ArchiveUtilities::ExtractImage(location, image, wxBITMAP_TYPE_BMP));
        EXPECT_EQ(wxSize(7, 5), image.GetSize());
        EXPECT_EQ(200, image.GetRed(3, 2));
    }
    wxLogNull quiet;
    wxImage image;
    // The archive exists and just the entry is missing, while the next check has no file at all.
    // Both must return false.
    EXPECT_FALSE(ArchiveUtilities::ExtractImage(zip + wxT("#zip:pics/none.bmp"), image,
                                                wxBITMAP_TYPE_BMP));
    EXPECT_FALSE(ArchiveUtilities::ExtractImage(root.File(wxT("none.bmp")), image,
                                                wxBITMAP_TYPE_BMP));
}
