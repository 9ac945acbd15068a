// The application folder and its resources: paths inside the folder, text
// resources from the archive with plain files as stand-ins, and the
// document types a help project needs to open.

#include "app/heabout.h"
#include "app/htmleditor.h"
#include "support/testenv.h"

#include "framework/pmdoctemplate.h"
#include "workspace/pmhtmlfolder.h"
#include "workspace/pmhtmlview.h"
#include "workspace/pmimageview.h"
#include "workspace/pmtextnoteview.h"
#include "workspace/pmurlview.h"
#include "framework/pmmodule.h"
#include "help/heprojman.h"
#include "utils/checkedcast.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
// Writes a zip archive with the given entry names and contents, in the map's sorted order. An
// ASSERT that fails here marks the test as failed but leaves only this function, so the calling
// test runs on.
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
    // Close writes the archive's central directory, without which a reader finds no entries. The
    // file stream is declared first and therefore outlives the zip stream that writes through it.
    ASSERT_TRUE(zip.Close());
}

// Gives each test an empty temporary folder as its application folder. The folder is set before
// the manager is created, and tests that need an archive or plain files put them there themselves.
class AppFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetUp runs before every test while the handler list lasts for the whole process, so the
        // static flag lets this fixture add its handler once.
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

    // Members are destroyed in reverse order, so the folder outlives the core that was pointed at
    // it.
    qsTempDir dir;
    heAppCore core;
};
} // namespace

// One slash joins the parts whether the folder ends with it, the name begins with it or neither
// has one. The archive and template paths are then checked against the same folder.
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
    // both.htm gets one text in the archive and another as a plain file, so the text loaded tells
    // which source won. In latin.htm the byte E9 is followed by a blank, which is not valid UTF-8,
    // while utf8.htm holds the same letters properly encoded.
    WriteZip(dir.File(wxT("quillstack.bin")),
             {{"both.htm", "from the archive"},
              {"latin.htm", std::string("caf\xe9 \xa9", 6)},
              {"utf8.htm", "caf\xc3\xa9 \xc2\xa9 Quillstack"}});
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
        {"latin.htm", true, wxString(L"caf\u00e9 \u00a9")}, // no UTF-8: byte by byte
        {"utf8.htm", true, wxString(L"caf\u00e9 \u00a9 Quillstack")},
        {"missing.htm", false, wxT("unchanged")},
    };
    for (const auto& c : cases)
    {
        // Starts with a known text, so the missing.htm row also shows that a failed load leaves
        // the caller's string alone.
        wxString text = wxT("unchanged");
        EXPECT_EQ(core.LoadTextResource(text, c.name, false), c.found) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
}

// In the toolkit's file URLs a # begins the part handled by another handler and a % begins an
// escape, so folder names with these characters must be encoded before the archive can be opened.
// The name with a literal %20 would turn into one with a blank if it were decoded without having
// been encoded.
TEST_F(AppFolder, ResourcesAreFoundInFoldersWithBlanksHashesAndPercents)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_XPM))
        wxImage::AddHandler(new wxXPMHandler);
    // The header reads as 2 pixels wide, 1 high, 2 colours, 1 character per pixel. The only row is
    // "ab", so the left pixel is red and the right one blue, as checked below.
    const std::string xpm = "/* XPM */\nstatic const char* const d_xpm[] = {\n\"2 1 2 1\",\n"
                            "\"a c #FF0000\",\n\"b c #0000FF\",\n\"ab\"};\n";
    for (const wxChar* folder : {wxT("My Apps #1/Resources"), wxT("100% sure/Resources"),
                                 wxT("a#b%20c d/Resources")})
    {
        const wxString appDir = dir.File(folder);
        ASSERT_TRUE(wxFileName::Mkdir(appDir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        WriteZip(appDir + wxT("/quillstack.bin"), {{"page.htm", "in the archive"}, {"dot.xpm", xpm}});
        // A plain file of the same name would be loaded if the archive could not be opened, and
        // its different text would give that away.
        ASSERT_TRUE(qsWriteBytes(appDir + wxT("/page.htm"), "plain file"));
        core.SetAppDir(appDir);

        wxString text;
        EXPECT_TRUE(core.LoadTextResource(text, wxT("page.htm"), false)) << folder;
        EXPECT_EQ(text, wxT("in the archive")) << folder;
        wxImage image;
        ASSERT_TRUE(core.LoadImageResource(image, wxT("dot.xpm"), wxBITMAP_TYPE_XPM, false)) << folder;
        EXPECT_EQ(image.GetRed(0, 0), 0xFF);
        EXPECT_EQ(image.GetBlue(1, 0), 0xFF);
        EXPECT_TRUE(core.CopyTextResourceToFile(wxT("page.htm"), appDir + wxT("/copy.htm")));
        EXPECT_EQ(qsReadBytes(appDir + wxT("/copy.htm")), "in the archive");
    }
}

TEST_F(AppFolder, TheAboutPageShowsTheVersion)
{
    // No archive has been written at this point, so the page is the fallback warning.
    EXPECT_EQ(heGetAboutPageText(core),
              wxT("<html><head><title>Warning</title></head><body><P>Sorry, could not find "
                  "resource for About dialog<P></body></html>"));
    WriteZip(dir.File(wxT("quillstack.bin")),
             {{"about.htm", "<p>$VERSION$ and $VERSION$ \xc2\xa9 Quillstack</p>"}});
    EXPECT_EQ(heGetAboutPageText(core),
              wxString(L"<p>1.25.0 (64-bit) and 1.25.0 (64-bit) \u00a9 Quillstack</p>"));
    // The location is the archive's file URL followed by #zip: and the entry name, a form that
    // wxFileSystem can open through the archive handler.
    EXPECT_EQ(core.GetResourceLocation(wxT("about.htm")),
              wxFileSystem::FileNameToURL(wxFileName(dir.File(wxT("quillstack.bin")))) +
                  wxT("#zip:about.htm"));
}

// Copying differs from LoadTextResource in having no fallback: plain.htm exists as a file, yet the
// copy reports false. It also reports false when the target's folder does not exist.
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
    // Each entry has a short text of its own, so the checks at the end can tell which page each
    // folder template received.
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
        // The document belongs to the caller here, so each one is deleted before the next type is
        // tried.
        pmDocument* doc = temp->CreateDocument();
        EXPECT_NE(doc, nullptr) << type;
        delete doc;
    }
    // The note types show in views of their own.
    const struct
    {
        const wxChar* type;
        wxClassInfo* view;
    } views[] = {
        {wxT("text-document"), wxCLASSINFO(pmTextNoteView)},
        {wxT("url-document"), wxCLASSINFO(pmURLView)},
        {wxT("image-document"), wxCLASSINFO(pmImageNoteView)},
        {wxT("html-document"), wxCLASSINFO(pmHTMLView)},
    };
    // wxWidgets keeps a single class info object per class, so comparing the pointers is enough to
    // compare the view classes.
    for (const auto& v : views)
        EXPECT_EQ(manager->FindTemplateByType(v.type)->GetViewClassInfo(), v.view) << v.type;
    EXPECT_NE(pmCheckedCast<pmHTMLTemplate>(manager->FindTemplateByType(wxT("html-document"))),
              nullptr);
    // The first of the three folder types is the one found by type name.
    EXPECT_EQ(manager->FindTemplateByType(wxT("html-folder-document"))->GetDisplayName(0),
              wxT("Folder"));

    // Templates that share a type name can be told apart only by display name, so this table uses
    // it. The plain Folder type is expected to have an empty page text, and all four take the
    // application folder as their working folder.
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
        auto* temp = pmCheckedCast<pmHTMLFolderTemplate>(
            manager->FindTemplateByDisplayName(p.display));
        ASSERT_NE(temp, nullptr) << p.display;
        EXPECT_EQ(temp->GetHTMLText(), p.page) << p.display;
        EXPECT_EQ(temp->GetCwd(), dir.Path()) << p.display;
        EXPECT_EQ(temp->GetVerticalAlignment(), 1) << p.display;
    }
    // An image keeps the title the writer gave it; its file's name is not forced on it.
    EXPECT_FALSE(manager->FindTemplateByType(wxT("image-document"))->GetUseFileNameAsTitle());
}

// Each setting is given the opposite value of the default passed with its key, so an answer that
// merely returned the default would fail. A key without a setting does return the default. The
// last two checks show that the fixture's core is the one heGetAppServices hands out.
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

namespace
{
// The start-up steps that make pictures, without the rest of start-up.
class PictureCore : public heAppCore
{
public:
    // The flag is set on construction, before CreateManager and AddResources are called, so both
    // run as they would with a user interface.
    PictureCore() { m_gui = true; }
};
} // namespace

TEST(AppPictures, TheProjectTreeIconsAreRegisteredByName)
{
    qsTempDir dir;
    PictureCore core;
    core.SetAppDir(dir.Path());
    core.CreateManager();
    ASSERT_TRUE(core.AddResources());
    heProjectManager* manager = core.GetProjectManager();
    EXPECT_TRUE(manager->GetAppIcon().IsOk());

    const char* names[] = {"project", "clock", "folder", "htmlfolder", "text", "htmldoc",
                           "toplevel", "search", "pushpin", "image", "url", "helproot",
                           "edit_html", "preview_html", "raw_html", "seekbundles", "tag",
                           "journal"};
    // The position in the list is the expected index: project is 0 and journal, the last of 18, is
    // 17. Registering an icon in another place shifts those after it and fails here, so a new name
    // must go into this list at the same position.
    for (size_t i = 0; i < sizeof names / sizeof names[0]; i++)
        EXPECT_EQ(manager->FindIconIndex(names[i]), int(i)) << names[i];
    // An equal count shows that no further picture was registered beyond the names above.
    EXPECT_EQ(manager->GetImageList().GetImageCount(), int(sizeof names / sizeof names[0]));
    core.Release();
}

// Works on the application folder that the build made, not on a temporary one, so it fails if that
// folder is absent or out of step with its catalog.
TEST(AppPictures, TheAssembledFolderHoldsEveryPictureItNames)
{
    static bool handlerAdded = false;
    if (!handlerAdded)
    {
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
        handlerAdded = true;
    }
    // Image handlers are kept in one list for the whole process, so each is added only when no
    // earlier code has done it.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_XPM))
        wxImage::AddHandler(new wxXPMHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    heAppCore core;
    core.SetAppDir(wxT(QS_BINARY_DIR "/Resources"));
    core.CreateManager();

    // One picture per element on the formatting toolbar, in the archive.
    heTagDb db;
    ASSERT_TRUE(db.LoadFile(core.GetFullAppPath(wxT("tags.db"))));
    int tools = 0;
    for (const heTagDef* def : db.GetTags())
    {
        // A tag that is not shown on the toolbar needs no picture and is passed over.
        if (!def->GetShowOnToolbar())
            continue;
        wxImage image;
        ASSERT_TRUE(core.LoadImageResource(image, def->GetIconName(), wxBITMAP_TYPE_XPM, false))
            << def->GetIconName();
        EXPECT_EQ(image.GetSize(), wxSize(16, 16)) << def->GetIconName();
        // LoadTextResource is shown above to fall back on plain files, so a picture lying beside
        // the archive could hide that its entry is missing.
        EXPECT_FALSE(wxFileExists(core.GetFullAppPath(def->GetIconName())))
            << "only in the archive: " << def->GetIconName();
        tools++;
    }
    // At least 21 toolbar tags must have been checked; with an empty or much reduced catalog the
    // loop would otherwise pass without testing anything.
    EXPECT_GT(tools, 20);

    for (const wxChar* png : {wxT("splash.png"), wxT("newprojwizard.png")})
    {
        wxImage image;
        EXPECT_TRUE(core.LoadImageResource(image, png, wxBITMAP_TYPE_PNG, false)) << png;
    }
    for (const wxChar* page : {wxT("about.htm"), wxT("welcome.htm"), wxT("root.htm"),
                               wxT("project.htm"), wxT("folder.htm"), wxT("helpfiles.htm"),
                               wxT("helpfiles2.htm"), wxT("resources.htm"), wxT("resources2.htm")})
    {
        wxString text;
        EXPECT_TRUE(core.LoadTextResource(text, page, false)) << page;
        // Finding the opening tag in either case shows that a real page was loaded and not some
        // other text.
        EXPECT_TRUE(text.Contains(wxT("<html>")) || text.Contains(wxT("<HTML>"))) << page;
    }
    core.Release();
}

namespace
{
// The build's assembly of the application folder run on a resources tree
// of the test's own: the catalog and the archive pictures are the real ones.
struct AssembledFolder
{
    // Must stay the first member, because src and dst are worked out from it in declaration order.
    // Those two names differ only in the case of one letter and need a file system that tells them
    // apart.
    qsTempDir dir;
    wxString src = dir.File(wxT("resources"));
    wxString dst = dir.File(wxT("Resources"));

    // Links the real catalog and archive folders into the source tree and fills a sample folder
    // with 15 small files. The first seven names are sources, the other eight are what a batch run
    // writes. All hold just "x", since the tests look only at which names are copied.
    AssembledFolder()
    {
        wxFileName::Mkdir(src + wxT("/Samples/Demo/images"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        for (const wxChar* folder : {wxT("catalog"), wxT("archive")})
            symlink((wxT(QS_SOURCE_DIR) + wxString(wxT("/resources/")) + folder).utf8_str(),
                    (src + wxT("/") + folder).utf8_str());
        // The sample's sources, and what a batch run wrote beside them.
        for (const wxChar* name : {wxT("demo.qsx"), wxT("page.htd"), wxT("note.htn"), wxT("macros.db"),
                                   wxT("macros.h"), wxT("demo.hhk"), wxT("images/logo.png"), wxT("page.htm"),
                                   wxT("demo.htb"), wxT("demo.hhp"), wxT("demo.hhc"), wxT("demo.chm"),
                                   wxT("demo_alias.h"), wxT("demo_ids.h"), wxT("demo_monolithic.html")})
            qsWriteBytes(src + wxT("/Samples/Demo/") + name, "x");
    }

    // Runs the build's CMake script in a process of its own and returns the exit code, 0 for
    // success. The catalog tool is a parameter so that a test can pass one that fails.
    int Run(const std::string& tagDbTool)
    {
        std::string out, err;
        return qsRunProgram({"cmake", "-DSRC=" + Utf8(src), "-DDST=" + Utf8(dst),
                             "-DSTAMP=" + Utf8(dir.File(wxT("stamp"))), "-DTAGDB_TOOL=" + tagDbTool, "-P",
                             QS_SOURCE_DIR "/cmake/QsResources.cmake"},
                            &out, &err);
    }

    static std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }
};
} // namespace

// The earlier folder holds a stale file, so the run must replace the folder as a whole and not
// copy over it. No .new or .old folder may remain beside it after success.
TEST(AppFolderAssembly, TheFolderComesWholeWithItsCatalogAndOnlyTheSamplesSources)
{
    AssembledFolder folder;
    // An earlier application folder with a file that is no longer a resource.
    ASSERT_TRUE(wxFileName::Mkdir(folder.dst));
    ASSERT_TRUE(qsWriteBytes(folder.dst + wxT("/stale.txt"), "old"));
    ASSERT_EQ(folder.Run(QS_BINARY_DIR "/tools/make_tagdb"), 0);

    EXPECT_GT(wxFileName::GetSize(folder.dst + wxT("/tags.db")), 100u);
    EXPECT_TRUE(wxFileExists(folder.dst + wxT("/quillstack.bin")));
    EXPECT_FALSE(wxFileExists(folder.dst + wxT("/stale.txt")));
    EXPECT_FALSE(wxDirExists(folder.dst + wxT(".new")));
    EXPECT_FALSE(wxDirExists(folder.dst + wxT(".old")));
    wxArrayString sample;
    wxDir::GetAllFiles(folder.dst + wxT("/Samples/Demo"), &sample);
    // Cuts each path down to the part below the sample folder. Sorting follows because a directory
    // is listed in no fixed order.
    for (wxString& name : sample)
        name = name.Mid(folder.dst.length() + wxString(wxT("/Samples/Demo/")).length());
    sample.Sort();
    // macros.h is kept while demo_alias.h and demo_ids.h are dropped, so the script cannot decide
    // by the extension alone. A new kind of source or output file has to be added both here and in
    // the sample's list.
    EXPECT_EQ(wxJoin(sample, '|'), wxT("demo.hhk|demo.qsx|images/logo.png|macros.db|macros.h|note.htn|page.htd"));
}

// A first good run makes the folder, then two runs fail: one with a tool that exits with an error,
// one with no tool named. The catalog must have the same bytes after both.
TEST(AppFolderAssembly, ACatalogThatCannotBeMadeLeavesTheEarlierFolderInPlace)
{
    AssembledFolder folder;
    ASSERT_EQ(folder.Run(QS_BINARY_DIR "/tools/make_tagdb"), 0);
    const std::string catalog = qsReadBytes(folder.dst + wxT("/tags.db"));
    // Were the catalog empty here, the comparison at the end could also hold for a file that had
    // been lost.
    ASSERT_FALSE(catalog.empty());
    EXPECT_NE(folder.Run("/bin/false"), 0);
    EXPECT_NE(folder.Run(""), 0);
    EXPECT_EQ(qsReadBytes(folder.dst + wxT("/tags.db")), catalog);
}
