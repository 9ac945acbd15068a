// The application folder and its resources: paths inside the folder, text
// resources from the archive with plain files as stand-ins, and the
// document types a help project needs to open.

#include "app/htmleditor.h"
#include "support/testenv.h"

#include "framework/pmdoctemplate.h"
#include "workspace/pmhtmlfolder.h"
#include "framework/pmmodule.h"
#include "help/heprojman.h"

#include <gtest/gtest.h>

#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <map>
#include <string>

namespace
{
void WriteZip(const wxString& path, const std::map<std::string, std::string>& entries)
{
    wxFFileOutputStream file(path, wxT("wb"));
    ASSERT_TRUE(file.IsOk());
    wxZipOutputStream zip(file);
    for (const auto& entry : entries)
    {
        ASSERT_TRUE(zip.PutNextEntry(wxString::FromUTF8(entry.first)));
        zip.Write(entry.second.data(), entry.second.size());
    }
    ASSERT_TRUE(zip.Close());
}

class AppFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static bool handlerAdded = false;
        if (!handlerAdded)
        {
            wxFileSystem::AddHandler(new wxArchiveFSHandler);
            handlerAdded = true;
        }
        core.SetAppDir(dir.Path());
        core.CreateManager();
    }

    void TearDown() override { core.Release(); }

    qsTempDir dir;
    heAppCore core;
};
} // namespace

TEST_F(AppFolder, FullAppPathJoinsWithExactlyOneSeparator)
{
    const struct
    {
        const char* folder;
        const char* name;
        const char* expected;
    } cases[] = {
        {"/app/Resources", "tags.db", "/app/Resources/tags.db"},
        {"/app/Resources/", "tags.db", "/app/Resources/tags.db"},
        {"/app/Resources", "/tags.db", "/app/Resources/tags.db"},
        {"/app/Resources", "Samples/Taletracks/taletracks.qsx",
         "/app/Resources/Samples/Taletracks/taletracks.qsx"},
    };
    for (const auto& c : cases)
    {
        core.SetAppDir(c.folder);
        EXPECT_EQ(core.GetFullAppPath(c.name), c.expected) << c.folder << " + " << c.name;
    }
    core.SetAppDir(wxT("/app/Resources"));
    EXPECT_EQ(core.GetAppResourcesFilename(), wxT("/app/Resources/quillstack.bin"));
    EXPECT_EQ(core.GetTemplateFolder(), wxT("/app/Resources/Templates"));
}

TEST_F(AppFolder, TextResourcesComeFromTheArchiveBeforePlainFiles)
{
    WriteZip(dir.File(wxT("quillstack.bin")),
             {{"both.htm", "from the archive"}, {"latin.htm", std::string("caf\xe9 \xa9", 6)}});
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("both.htm")), "plain file"));
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("plain.htm")), "only plain"));

    const struct
    {
        const char* name;
        bool found;
        wxString text;
    } cases[] = {
        {"both.htm", true, wxT("from the archive")},
        {"plain.htm", true, wxT("only plain")},
        {"latin.htm", true, wxString(L"caf\u00e9 \u00a9")},
        {"missing.htm", false, wxT("unchanged")},
    };
    for (const auto& c : cases)
    {
        wxString text = wxT("unchanged");
        EXPECT_EQ(core.LoadTextResource(text, c.name, false), c.found) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
}

TEST_F(AppFolder, CopyTextResourceWritesTheArchiveEntryOnly)
{
    WriteZip(dir.File(wxT("quillstack.bin")), {{"page.htm", "<p>entry</p>"}});
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("plain.htm")), "plain"));
    EXPECT_TRUE(core.CopyTextResourceToFile(wxT("page.htm"), dir.File(wxT("out.htm"))));
    EXPECT_EQ(qsReadBytes(dir.File(wxT("out.htm"))), "<p>entry</p>");
    EXPECT_FALSE(core.CopyTextResourceToFile(wxT("plain.htm"), dir.File(wxT("out2.htm"))));
    EXPECT_FALSE(core.CopyTextResourceToFile(wxT("page.htm"), dir.File(wxT("no/such/out.htm"))));
}

TEST_F(AppFolder, DocumentTypesOfAHelpProjectAreRegisteredWithTheirPages)
{
    WriteZip(dir.File(wxT("quillstack.bin")),
             {{"root.htm", "ROOT"}, {"helpfiles2.htm", "HELP"}, {"resources2.htm", "RES"}});
    ASSERT_TRUE(core.AddResources());
    ASSERT_TRUE(core.AddTemplates());
    heProjectManager* manager = core.GetProjectManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetProjectExtension(), wxT("qsx"));
    EXPECT_EQ(manager->GetAppTitle(), wxT("Quillstack"));

    // Every type a help project's index names makes its document.
    for (const wxChar* type :
         {wxT("text-document"), wxT("data-document"), wxT("html-folder-document"),
          wxT("root-document"), wxT("project-root-document"), wxT("text-editor-document"),
          wxT("url-document"), wxT("image-document"), wxT("html-document")})
    {
        pmDocumentTemplate* temp = manager->FindTemplateByType(type);
        ASSERT_NE(temp, nullptr) << type;
        pmDocument* doc = temp->CreateDocument();
        EXPECT_NE(doc, nullptr) << type;
        delete doc;
    }
    // The first of the three folder types is the one found by type name.
    EXPECT_EQ(manager->FindTemplateByType(wxT("html-folder-document"))->GetDisplayName(0),
              wxT("Folder"));

    const struct
    {
        const wxChar* display;
        wxString page;
    } pages[] = {
        {wxT("Root node"), wxT("ROOT")},
        {wxT("Help Files Folder"), wxT("HELP")},
        {wxT("Resources Folder"), wxT("RES")},
        {wxT("Folder"), wxString()},
    };
    for (const auto& p : pages)
    {
        auto* temp = wxDynamicCast(manager->FindTemplateByDisplayName(p.display),
                                   pmHTMLFolderTemplate);
        ASSERT_NE(temp, nullptr) << p.display;
        EXPECT_EQ(temp->GetHTMLText(), p.page) << p.display;
        EXPECT_EQ(temp->GetCwd(), dir.Path()) << p.display;
        EXPECT_EQ(temp->GetVerticalAlignment(), 1) << p.display;
    }
    EXPECT_TRUE(manager->FindTemplateByType(wxT("image-document"))->GetUseFileNameAsTitle());
}

TEST_F(AppFolder, HelpProjectQuestionsAreAnsweredFromTheSettingsRecord)
{
    core.GetSettings()->m_searchIgnoreCase = false;
    core.GetSettings()->m_searchTitlesOnly = true;
    EXPECT_FALSE(core.GetSettingBool(wxT("Search/IgnoreCase"), true));
    EXPECT_TRUE(core.GetSettingBool(wxT("Search/TitlesOnly"), false));
    EXPECT_TRUE(core.GetSettingBool(wxT("No/SuchKey"), true));
    EXPECT_EQ(&heGetAppServices(), &core);
    EXPECT_EQ(heGetAppServices().GetAppDir(), dir.Path());
}
