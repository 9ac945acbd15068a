// Project index files built to hurt, given to the batch command line
// ("-r -w -c"): nesting far past what a project may hold, values and files
// too large, entity declarations. Each run must end with status 1 and the
// reason, write nothing (not in the project folder, not in a watched folder
// beside it, not in the home folder), and finish: the depth rows would have
// exhausted the stack, the size rows taken minutes.

#include "app/batchfixture.h"
#include "framework/indexbytes.h"
#include "utils/checkedcast.h"

#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

namespace
{
using namespace indexbytes;

std::string ConfigurationHead()
{
    return "<?xml version=\"1.0\" ?>\n\n<path name=\"Header\">\n<value name=\"AppName\" "
           "type=\"string\">Q</value>\n</path>\n<path name=\"projtree\">\n";
}

std::string ConfigurationNested(int depth)
{
    std::string text = ConfigurationHead();
    for (int n = 0; n < depth; n++)
        text += "<path name=\"g\">";
    for (int n = 0; n <= depth; n++)
        text += "</path>";
    return text;
}

std::string ConfigurationChain(int depth)
{
    std::string text = ConfigurationHead() +
                       "<path name=\"r\"><value name=\"type\" type=\"string\">root-document</value>"
                       "<value name=\"parent\" type=\"Integer\">0</value><value name=\"id\" "
                       "type=\"Integer\">2</value></path>\n";
    for (int n = 1; n <= depth; n++)
        text += "<path name=\"g" + std::to_string(n) +
                "\"><value name=\"type\" type=\"string\">text-editor-document</value><value "
                "name=\"parent\" type=\"Integer\">" +
                std::to_string(n == 1 ? 2 : n + 1) + "</value><value name=\"id\" type=\"Integer\">" +
                std::to_string(n + 2) + "</value></path>\n";
    return text + "</path>\n";
}

// Every entry below a folder, folders included, one a line.
std::string Everything(const wxString& folder)
{
    std::string found;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(folder.utf8_str())))
        found += entry.path().string() + "\n";
    return found;
}
} // namespace

class HostileIndex : public HelpFixture
{
protected:
    qsTempDir home;
};

TEST_F(HostileIndex, DepthAndSizeRowsFailWithTheirReasonAndTouchNothing)
{
    const std::string tooDeep = "Its documents are nested more than 1000 levels deep.";
    const struct
    {
        const char* row;
        std::function<void(const wxString& path)> make;
        std::string reason;
    } rows[] = {
        {"binary, 1,001 deep", [](const wxString& p) { qsWriteBytes(p, BinaryChain(1001, "text-editor-document", true, true)); }, tooDeep},
        {"binary, 100,000 deep", [](const wxString& p) { qsWriteBytes(p, BinaryChain(100000, "text-editor-document", true, true)); },
         tooDeep},
        {"XML, 1,001 deep", [](const wxString& p) { qsWriteBytes(p, XmlChain(1001, "text-editor-document")); }, tooDeep},
        {"XML, 100,000 deep", [](const wxString& p) { qsWriteBytes(p, XmlChain(100000, "text-editor-document")); }, tooDeep},
        {"configuration, a chain 1,001 deep",
         [](const wxString& p) { qsWriteBytes(p, ConfigurationChain(1001)); }, tooDeep},
        {"configuration, groups 100,000 deep",
         [](const wxString& p) { qsWriteBytes(p, ConfigurationNested(100000)); },
         "It nests more than 1000 levels deep."},
        {"XML, a 200 MB value",
         [](const wxString& p) {
             qsWriteBytes(p, XmlHead() + "<string name=\"title\">\"" +
                                 std::string(200 * 1024 * 1024, 'v') + "\"</string>" + XmlTail());
         },
         "It holds a value longer than 16 MB."},
        {"XML, a 200 MB name of a value",
         [](const wxString& p) {
             qsWriteBytes(p, XmlHead() + "<string name=\"" + std::string(200 * 1024 * 1024, 'n') +
                                 "\">\"x\"</string>" + XmlTail());
         },
         "It holds a value longer than 16 MB."},
        {"XML, a 200 MB attribute of a document",
         [](const wxString& p) {
             qsWriteBytes(p, XmlHead() + "<document note='" + std::string(200 * 1024 * 1024, 'a') + "'>" +
                                 "</document>" + XmlTail());
         },
         "It holds a value longer than 16 MB."},
        {"XML, a 300 MB file (sparse)",
         [](const wxString& p) {
             qsWriteBytes(p, XmlHead());
             ASSERT_EQ(truncate(p.fn_str(), off_t(300) * 1024 * 1024), 0);
         },
         "It is larger than 256 MB."},
        {"XML, entity declarations",
         [](const wxString& p) {
             qsWriteBytes(p, "<?xml version=\"1.0\"?><!--<corvantic-project-->\n<!DOCTYPE x ["
                             "<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;\">]>\n"
                             "<corvantic-project><header><string name=\"title\">&b;</string>"
                             "</header></corvantic-project>\n");
         },
         "It declares entities."},
    };
    const wxString watched = dir.File(wxT("watched"));
    ASSERT_TRUE(wxMkdir(watched));
    ASSERT_TRUE(qsWriteBytes(watched + wxT("/keep.htd"), "keep"));
    const std::string watchedBefore = Everything(watched);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.row);
        const wxString folder = dir.File(wxT("project"));
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
        ASSERT_TRUE(wxMkdir(folder));
        // With a macro header in place the project writes no macros before
        // it reads its index, so any file that appears is the run's fault.
        ASSERT_TRUE(qsWriteBytes(folder + wxT("/macros.h"), "// no macros\n"));
        const wxString index = folder + wxT("/help.qsx");
        row.make(index);
        const std::string before = Everything(folder);

        ProgramRun run = RunProgram({"-r", "-w", "-c", Utf8(index)}, dir.Path(), home.Path());
        EXPECT_EQ(run.status, 1) << run.All();
        EXPECT_NE(run.err.find("An error occurred loading the project file. " + row.reason),
                  std::string::npos)
            << run.err.substr(0, 2000);
        EXPECT_EQ(Everything(folder), before);
        EXPECT_EQ(Everything(watched), watchedBefore);
        EXPECT_EQ(Everything(home.Path()), "") << "nothing in the home folder";
    }
}

// The deepest tree a project may hold goes through every step of the run,
// and leaves the home folder (the desktop's recent-files list) alone.
TEST_F(HostileIndex, TheDeepestAcceptedProjectIsRebuiltAndGenerated)
{
    heProject* project = NewProject(wxT("deep/help.qsx"));
    ASSERT_NE(project, nullptr);
    pmDocument* parent = project->GetHelpRootNode();
    ASSERT_NE(parent, nullptr);
    // The help root sits at depth 1.
    // One project save at the end: saving the index after every page would
    // write the deepening tree a thousand times over.
    for (int depth = 2; depth <= 1000; depth++)
    {
        auto* page = pmCheckedCast<heTextEditorDocument>(manager->CreateNewDocument(
            wxString::Format(wxT("Level %d"), depth), pageTemplate, parent, nullptr, wxEmptyString));
        ASSERT_NE(page, nullptr);
        page->SetText(wxT("<P>_HELP_TITLE</P>\n"));
        page->SetModified(true);
        page->Save();
        page->SetFolder(true);
        parent = page;
    }
    ASSERT_TRUE(project->Save());
    const wxString index = project->GetFilename();
    const wxString deepest = pmCheckedCast<heTextEditorDocument>(parent)->GetOutputHtmlFilename();
    manager.reset();
    pmModule::CleanUpModules();

    ProgramRun run = RunProgram({"-r", "-w", "-c", Utf8(index)}, dir.Path(), home.Path());
    EXPECT_EQ(run.status, 0) << run.All().substr(0, 2000);
    EXPECT_TRUE(wxFileExists(deepest)) << deepest;
    EXPECT_TRUE(wxFileExists(dir.File(wxT("deep/help.htb"))));
    EXPECT_TRUE(wxFileExists(dir.File(wxT("deep/help.hhc"))));
    EXPECT_EQ(EverythingBelow(home.Path()), "") << "nothing in the home folder but the generation cache";
}
