// Outside readers take what the writers produce: the MS help compiler
// workalike compiles the project, a CHM reader finds every part in the
// result, and the zip tester accepts the book.

#include "help/heids.h"
#include "outputfixture.h"

#include <wx/dir.h>
#include <wx/filefn.h>

namespace
{
// The shell's "command -v" exits with 0 only when it can resolve the name, so the program itself
// is not started. The name goes into the script unquoted, so pass a plain command name without
// spaces or shell characters.
bool HaveProgram(const char* name)
{
    return qsRunProgram({"sh", "-c", std::string("command -v ") + name + " >/dev/null"}) == 0;
}

// Every file under a folder, relative to it, with "/" separators.
std::vector<std::string> FilesUnder(const wxString& folder)
{
    std::vector<std::string> names;
    wxArrayString paths;
    wxDir::GetAllFiles(folder, &paths);
    for (wxString path : paths)
    {
        // Cuts the folder and the separator after it: with folder "/t/unpacked", the path
        // "/t/unpacked/img/a.png" becomes "img/a.png". A folder passed with a trailing separator
        // would cost each name its first character.
        path.Remove(0, folder.length() + 1);
        names.push_back(std::string(path.utf8_str()));
    }
    return names;
}

bool Has(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}
} // namespace

// Adds nothing to the fixture, but gives these tests a suite name to filter by.
class HelpReaders : public OutputFixture
{
};

TEST_F(HelpReaders, CompiledHelpHoldsEveryPageTheContentsAndTheIndex)
{
    if (!HaveProgram("chmcmd") || !HaveProgram("extract_chmLib"))
        GTEST_SKIP() << "chmcmd or extract_chmLib is not installed (Debian fp-utils, libchm-bin)";
    ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_MSHTML, false, false, wxEmptyString));

    std::string out, err;
    // The second "sh" fills $0 and the folder arrives as $1, so spaces or quotes in its path are
    // not parsed as script. The cd lets the bare name guide.hhp resolve, and && keeps the compiler
    // from running if it fails.
    const int status = qsRunProgram({"sh", "-c", "cd \"$1\" && exec chmcmd guide.hhp", "sh",
                                     std::string(dir.Path().utf8_str())},
                                    &out, &err);
    ASSERT_EQ(0, status) << out << err;
    EXPECT_EQ(std::string::npos, out.find("Error")) << out;
    ASSERT_TRUE(wxFileExists(dir.File(wxT("guide.chm"))));

    // Unpacking into a separate subfolder leaves the generated files in place, so the comparisons
    // below have two copies to read.
    const wxString unpacked = dir.File(wxT("unpacked"));
    ASSERT_EQ(0, qsRunProgram({"extract_chmLib", std::string(dir.File(wxT("guide.chm")).utf8_str()),
                               std::string(unpacked.utf8_str())},
                              &out, &err))
        << out << err;
    const std::vector<std::string> files = FilesUnder(unpacked);
    for (heTextEditorDocument* page : {welcome, chapter, child, hidden, grand})
    {
        // Stops the test at a missing page, before the byte comparison tries to read it.
        ASSERT_TRUE(Has(files, Rel(page))) << Rel(page);
        EXPECT_EQ(qsReadBytes(page->GetOutputHtmlFilename()),
                  qsReadBytes(unpacked + wxT("/") + page->GetRelativeOutputHtmlFilename(true)));
    }
    EXPECT_TRUE(Has(files, "guide.hhc"));
    EXPECT_TRUE(Has(files, "guide.hhk"));
    // The compiler keeps the contents and index as we wrote them.
    EXPECT_EQ(Read("guide.hhc"), qsReadBytes(unpacked + wxT("/guide.hhc")));
    EXPECT_EQ(Read("guide.hhk"), qsReadBytes(unpacked + wxT("/guide.hhk")));
}

TEST_F(HelpReaders, ZipToolAcceptsTheBookAndTheTemplate)
{
    if (!HaveProgram("unzip"))
        GTEST_SKIP() << "unzip is not installed";
    ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, false, wxEmptyString));
    std::string out, err;
    // With -t, unzip checks each entry against its stored CRC and writes no files.
    EXPECT_EQ(0, qsRunProgram({"unzip", "-t", std::string(dir.File(wxT("guide.htb")).utf8_str())},
                              &out, &err))
        << out << err;
    EXPECT_NE(std::string::npos, out.find("No errors detected")) << out;

    ASSERT_TRUE(project->SaveIndex(project->GetFilename()));
    // A name different from guide.htb keeps the template from replacing the book tested above.
    const wxString templ = dir.File(wxT("guide-template.htb"));
    ASSERT_TRUE(project->GenerateHelpFile(heFORMAT_WXHTML, false, true, templ));
    EXPECT_EQ(0, qsRunProgram({"unzip", "-t", std::string(templ.utf8_str())}, &out, &err))
        << out << err;
}
