// The settings record: defaults, the configuration store round trip, the
// unclean-exit marker and the list of open projects.
#include "app/appsettings.h"

#include "framework/pmprojman.h"
#include "help/heutils.h"
#include "pages/tagdb.h"
#include "support/envguard.h"
#include "support/testenv.h"
#include "utils/checkedcast.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/filename.h>

#include <sys/stat.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Stands in for the program around the settings. Application paths resolve below one fixed folder,
// and each image type handed over is noted. The list of open projects comes from the base class,
// so tests fill and read it through GetProjectFiles() on this object.
class RecordingHost : public heSettingsHost
{
public:
    // Plain joining: the name must be relative and the prefix must keep its trailing slash. The
    // path tests spell out /opt/qs/Resources/ themselves, so a change here has to be made there
    // too.
    wxString GetFullAppPath(const wxString& name) override { return wxT("/opt/qs/Resources/") + name; }
    void SetDefaultImageType(int type) override { imageTypes.push_back(type); }
    // One entry per call, in call order. Tests check for exactly one entry after a load, so a load
    // that reported the type twice would fail them.
    std::vector<int> imageTypes;
};

// Every field of the record as "key=value", so two records compare field by field.
std::map<wxString, wxString> Fields(const heSettings& s)
{
    // Booleans become 1 and 0, the same text the store uses for them.
    auto b = [](bool v) { return wxString(v ? wxT("1") : wxT("0")); };
    auto i = [](int v) { return wxString::Format(wxT("%d"), v); };
    // The keys are the store's own group and entry names, so the clean exit test can look each one
    // up in the file. A new setting needs a line here, a value in ChangeEveryField and a row in
    // the defaults table. The colour has its alpha appended: 8CACB3 with alpha 255 gives
    // 8CACB3255, a form found only in this map and not in the store.
    return {
        {wxT("Files/DocumentDir"), s.m_documentDir},
        {wxT("Misc/LastDocument"), s.m_lastDocument},
        {wxT("Windows/ShowToolBar"), b(s.m_showToolBar)},
        {wxT("Windows/ShowFormattingToolBar"), b(s.m_showFormattingToolBar)},
        {wxT("Windows/SmallToolbar"), b(s.m_smallToolbar)},
        {wxT("Windows/WindowX"), i(s.m_frameRect.x)},
        {wxT("Windows/WindowY"), i(s.m_frameRect.y)},
        {wxT("Windows/WindowWidth"), i(s.m_frameRect.width)},
        {wxT("Windows/WindowHeight"), i(s.m_frameRect.height)},
        {wxT("Style/BackgroundStyle"), s.m_backgroundStyle},
        {wxT("Style/BackgroundColour"), heColourToHexString(s.m_backgroundColour) + i(s.m_backgroundColour.Alpha())},
        {wxT("Style/BackgroundBitmap"), s.m_backgroundBitmap},
        {wxT("Windows/ShowSplashScreen"), b(s.m_showSplashScreen)},
        {wxT("Files/LastFile"), s.m_lastFile},
        {wxT("Misc/LoadLastDocument"), b(s.m_loadLastDocument)},
        {wxT("Misc/ShowToolTips"), b(s.m_showToolTips)},
        {wxT("Misc/BrowserFilterIndex"), i(s.m_browserFilterIndex)},
        {wxT("Misc/ExportFilterIndex"), i(s.m_exportFilterIndex)},
        {wxT("Misc/FrameStatus"), i(s.m_frameStatus)},
        {wxT("Files/ExportDir"), s.m_exportDir},
        {wxT("Misc/ShowWelcomeDialog"), b(s.m_showWelcomeDialog)},
        {wxT("Windows/MainSashSize"), i(s.m_mainSashSize)},
        {wxT("Windows/ToolWindowSashSize"), i(s.m_toolWindowSashSize)},
        {wxT("Misc/ShowTrayIcon"), b(s.m_showTrayIcon)},
        {wxT("Search/IgnoreCase"), b(s.m_searchIgnoreCase)},
        {wxT("Search/MatchWholeWord"), b(s.m_searchMatchWholeWord)},
        {wxT("Search/TitlesOnly"), b(s.m_searchTitlesOnly)},
        {wxT("Search/UnderSelection"), b(s.m_searchUnderSelection)},
        {wxT("Search/ShowList"), b(s.m_searchShowList)},
        {wxT("Misc/ShowFancyTitles"), b(s.m_showFancyTitles)},
        {wxT("Windows/ShowDocToolBar"), b(s.m_showDocToolBar)},
        {wxT("Misc/ViewAfterGenerating"), b(s.m_viewAfterGenerating)},
        {wxT("Misc/HelpWorkshopDir"), s.m_helpWorkshopDir},
        {wxT("Files/CustomTemplateFolder"), s.m_customTemplateFolder},
        {wxT("Files/PageTemplate"), s.m_pageTemplate},
        {wxT("Misc/UsePageTemplate"), b(s.m_usePageTemplate)},
        {wxT("Misc/MultipleProjectsOpen"), b(s.m_multipleProjectsOpen)},
        {wxT("Windows/ShowStatusBar"), b(s.m_showStatusBar)},
        {wxT("Windows/ShowAttributeDescription"), b(s.m_showAttributeDescription)},
        {wxT("Windows/ShowAttributeEditor"), b(s.m_showAttributeEditor)},
        {wxT("Windows/ShowDocumentsInTabs"), b(s.m_showDocumentsInTabs)},
        {wxT("Style/EditWindowFont"), heFontToString(s.EditWindowFont())},
        {wxT("Style/HtmlPreviewSize"), i(s.m_htmlPreviewSize)},
        {wxT("Misc/WordWrap"), b(s.m_wordWrap)},
        {wxT("Misc/SaveAsXML"), b(s.m_saveAsXML)},
        {wxT("Misc/ShowDocumentCreationDialog"), b(s.m_showDocumentCreationDialog)},
        {wxT("Misc/DefaultImageFormat"), s.m_defaultImageFormat},
        {wxT("Files/ImageDir"), s.m_imageDir},
    };
}

// Gives every field a value that differs from its default.
void ChangeEveryField(heSettings& s)
{
    // The round trip test compares each of these with the default and fails on an equal value,
    // because a field that was never saved would then look right. The paths lie outside the host's
    // application folder, so they are stored whole.
    s.m_documentDir = wxT("/docs");
    s.m_lastDocument = wxT("last doc");
    s.m_showToolBar = false;
    s.m_showFormattingToolBar = false;
    s.m_smallToolbar = false;
    // The negative y shows that the sign survives, as windows may lie above or left of the main
    // screen.
    s.m_frameRect = wxRect(12, -34, 800, 456);
    s.m_backgroundStyle = wxT("Bitmap");
    s.m_backgroundColour = wxColour(1, 2, 254);
    // The blank inside the name must come back unchanged.
    s.m_backgroundBitmap = wxT("/pics/back ground.jpg");
    s.m_showSplashScreen = true;
    s.m_lastFile = wxT("/projects/a.qsx");
    s.m_loadLastDocument = false;
    s.m_showToolTips = false;
    s.m_browserFilterIndex = 3;
    // A negative index, so that the sign is covered for a plain number as well.
    s.m_exportFilterIndex = -2;
    s.m_frameStatus = 3;
    s.m_exportDir = wxT("/export");
    s.m_showWelcomeDialog = false;
    s.m_mainSashSize = 321;
    s.m_toolWindowSashSize = 99;
    s.m_showTrayIcon = false;
    s.m_searchIgnoreCase = false;
    s.m_searchMatchWholeWord = true;
    s.m_searchTitlesOnly = true;
    s.m_searchUnderSelection = true;
    s.m_searchShowList = false;
    s.m_showFancyTitles = false;
    s.m_showDocToolBar = false;
    s.m_viewAfterGenerating = false;
    // wxFileConfig uses the backslash as its escape character, so these must be escaped on writing
    // and restored on reading.
    s.m_helpWorkshopDir = wxT("C:\\Program Files\\HTML Help Workshop");
    s.m_customTemplateFolder = wxT("/templates");
    // Quotation marks inside a value have a meaning for wxFileConfig too, so they are part of the
    // round trip.
    s.m_pageTemplate = wxT("/templates/page \"one\".htd");
    s.m_usePageTemplate = true;
    s.m_multipleProjectsOpen = true;
    s.m_showStatusBar = false;
    s.m_showAttributeDescription = false;
    s.m_showAttributeEditor = false;
    s.m_showDocumentsInTabs = true;
    s.EditWindowFont() = heStringToFont(wxT("14,74,93,92,1,Serif"));
    s.m_htmlPreviewSize = 4;
    s.m_wordWrap = false;
    s.m_saveAsXML = true;
    s.m_showDocumentCreationDialog = true;
    s.m_defaultImageFormat = wxT("jpg");
    // Letters outside ASCII fail here if the writer and the reader of the store disagree on the
    // encoding.
    s.m_imageDir = wxT("/images/ünïcode");
}

// Gives each test an empty place for the store and a host of its own. GoogleTest builds a new
// fixture object for each test, so the project list and the recorded image types start afresh,
// while the store is a file on disk and has to be removed by hand.
class AppSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings code keeps a pointer to a member of this fixture, so TearDown must withdraw
        // it before the fixture is destroyed.
        heSetSettingsHost(&host);
        // Done before and after each test: a store left by an aborted run would otherwise be taken
        // for the user's settings, and its marker for an unclean exit.
        RemoveStore();
    }
    void TearDown() override
    {
        heSetSettingsHost(nullptr);
        RemoveStore();
    }

    // Asked anew on each call and never cached, because one test changes XDG_CONFIG_HOME and
    // expects the path to follow.
    static wxString StorePath() { return heGetSettingsFilePath(); }
    static void RemoveStore()
    {
        if (wxFileExists(StorePath()))
            wxRemoveFile(StorePath());
    }
    static void WriteStore(const std::string& text)
    {
        // Creates missing parent folders as well, since a test may run before anything has made
        // the settings folder.
        wxFileName::Mkdir(wxPathOnly(StorePath()), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        // ASSERT_TRUE leaves only this helper. A failed write marks the test as failed, but the
        // caller goes on. The macro also needs a function returning void.
        ASSERT_TRUE(qsWriteBytes(StorePath(), text));
    }

    // The store as another program would read it.
    static std::unique_ptr<wxFileConfig> OpenStore()
    {
        // A separate wxFileConfig on the same file, so a test sees what really reached the disk
        // and not what the record still holds in memory. Each call parses the file again; an
        // object kept from before a save would show the older content.
        auto config = std::make_unique<wxFileConfig>(wxT("quillstack"), wxT("Corvantic Software"),
                                                     StorePath());
        // wxFileConfig replaces $NAME on reading by default. Without this line a stored $HOME
        // would be reported as the folder it stands for.
        config->SetExpandEnvVars(false);
        return config;
    }
    static wxString StoredText(const wxString& key)
    {
        wxString value;
        // A missing entry leaves the value empty, so absent and empty look the same here. Where
        // the difference matters, use HasEntry or HasGroup.
        OpenStore()->Read(key, &value);
        return value;
    }

    // Must outlive each use of the settings code within the test, which is why it belongs to the
    // fixture and is not a local of SetUp.
    RecordingHost host;
};
} // namespace

TEST_F(AppSettings, TheStoreIsQuillstackConfInTheUsersConfigFolder)
{
    wxString config;
    ASSERT_TRUE(wxGetEnv(wxT("XDG_CONFIG_HOME"), &config));
    EXPECT_EQ(StorePath(), config + wxT("/quillstack/quillstack.conf"));
    // A relative XDG_CONFIG_HOME is no folder to go by.
    {
        // The fallback is .config in the home folder, the same place as when the variable is not
        // set at all.
        const wxString relative = wxT("not/absolute");
        qsEnvGuard env(wxT("XDG_CONFIG_HOME"), &relative);
        EXPECT_EQ(StorePath(), wxGetHomeDir() + wxT("/.config/quillstack/quillstack.conf"));
    }
    // The folder is made on the first write.
    wxFileName::Rmdir(wxPathOnly(StorePath()), wxPATH_RMDIR_RECURSIVE);
    // The folder has just been removed with all it held, so this save has to create the folder
    // before the file.
    heSettings settings;
    settings.SaveConfig();
    EXPECT_TRUE(wxFileExists(StorePath()));
}

TEST_F(AppSettings, ANewRecordHoldsTheDefaults)
{
    const heSettings settings;
    const std::map<wxString, wxString> fields = Fields(settings);
    // The values are written as Fields() gives them, not as the store does. The font has no row,
    // because it is checked by its properties further down.
    const struct
    {
        const wxChar* key;
        const wxChar* value;
    } defaults[] = {
        {wxT("Files/DocumentDir"), wxT("")},
        {wxT("Misc/LastDocument"), wxT("")},
        {wxT("Windows/ShowToolBar"), wxT("1")},
        {wxT("Windows/ShowFormattingToolBar"), wxT("1")},
        {wxT("Windows/SmallToolbar"), wxT("1")},
        {wxT("Windows/WindowX"), wxT("-1")},
        {wxT("Windows/WindowY"), wxT("-1")},
        {wxT("Windows/WindowWidth"), wxT("1200")},
        {wxT("Windows/WindowHeight"), wxT("800")},
        {wxT("Style/BackgroundStyle"), wxT("Colour")},
        {wxT("Style/BackgroundColour"), wxT("8CACB3255")},
        {wxT("Style/BackgroundBitmap"), wxT("Backgrounds/brushedalum.jpg")},
        {wxT("Windows/ShowSplashScreen"), wxT("0")},
        {wxT("Files/LastFile"), wxT("")},
        {wxT("Misc/LoadLastDocument"), wxT("1")},
        {wxT("Misc/ShowToolTips"), wxT("1")},
        {wxT("Misc/BrowserFilterIndex"), wxT("0")},
        {wxT("Misc/ExportFilterIndex"), wxT("0")},
        {wxT("Misc/FrameStatus"), wxT("1")},
        {wxT("Files/ExportDir"), wxT("")},
        {wxT("Misc/ShowWelcomeDialog"), wxT("1")},
        {wxT("Windows/MainSashSize"), wxT("200")},
        {wxT("Windows/ToolWindowSashSize"), wxT("420")},
        {wxT("Misc/ShowTrayIcon"), wxT("1")},
        {wxT("Search/IgnoreCase"), wxT("1")},
        {wxT("Search/MatchWholeWord"), wxT("0")},
        {wxT("Search/TitlesOnly"), wxT("0")},
        {wxT("Search/UnderSelection"), wxT("0")},
        {wxT("Search/ShowList"), wxT("1")},
        {wxT("Misc/ShowFancyTitles"), wxT("1")},
        {wxT("Windows/ShowDocToolBar"), wxT("1")},
        {wxT("Misc/ViewAfterGenerating"), wxT("1")},
        {wxT("Misc/HelpWorkshopDir"), wxT("")},
        {wxT("Files/CustomTemplateFolder"), wxT("")},
        {wxT("Files/PageTemplate"), wxT("")},
        {wxT("Misc/UsePageTemplate"), wxT("0")},
        {wxT("Misc/MultipleProjectsOpen"), wxT("0")},
        {wxT("Windows/ShowStatusBar"), wxT("1")},
        {wxT("Windows/ShowAttributeDescription"), wxT("1")},
        {wxT("Windows/ShowAttributeEditor"), wxT("1")},
        {wxT("Windows/ShowDocumentsInTabs"), wxT("0")},
        {wxT("Style/HtmlPreviewSize"), wxT("1")},
        {wxT("Misc/WordWrap"), wxT("1")},
        {wxT("Misc/SaveAsXML"), wxT("0")},
        {wxT("Misc/ShowDocumentCreationDialog"), wxT("0")},
        {wxT("Misc/DefaultImageFormat"), wxT("PNG")},
        {wxT("Files/ImageDir"), wxT("")},
    };
    // at() throws on a key that Fields() does not have, so a misspelled row fails instead of
    // passing unnoticed.
    for (const auto& d : defaults)
        EXPECT_EQ(fields.at(d.key), d.value) << d.key;
    // The count ties the two lists together: a setting added to Fields() without a row here makes
    // the sizes differ.
    EXPECT_EQ(fields.size(), std::size(defaults) + 1); // and the font:

    // The face name depends on the fonts installed, so the font is judged by its size and style
    // and not by its text form.
    const wxFont& font = settings.EditWindowFont();
    EXPECT_EQ(font.GetPointSize(), 10);
    EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_NORMAL);
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_NORMAL);
    EXPECT_FALSE(font.GetUnderlined());
    // Platforms report a fixed-width font in different ways. Any one of the three signs is enough.
    EXPECT_TRUE(font.IsFixedWidth() || font.GetFamily() == wxFONTFAMILY_MODERN ||
                font.GetFamily() == wxFONTFAMILY_TELETYPE);

    EXPECT_EQ(settings.GetAppName(), wxT("Quillstack"));
    EXPECT_EQ(settings.GetShortAppName(), wxT("Quillstack"));
    EXPECT_EQ(settings.FindHtmlHelpDir(), wxT(""));
    EXPECT_EQ(settings.GetDefaultImageFormat(), wxBITMAP_TYPE_PNG);
}

TEST_F(AppSettings, TheRecordCanBeMadeByClassName)
{
    // wxWidgets looks the class up by name among its registered runtime classes and gives null for
    // an unknown one. The test fails if the record loses its class information or can no longer be
    // built without arguments.
    wxObject* object = wxCreateDynamicObject(wxT("heSettings"));
    ASSERT_NE(object, nullptr);
    EXPECT_NE(pmCheckedCast<heSettings>(object), nullptr);
    // The caller owns an object made this way.
    delete object;
}

TEST_F(AppSettings, InitMakesTheFolderDependentDefaultsFullPaths)
{
    heSettings settings;
    // Init() clears this value even though it was set, unlike the bitmap and the last file, which
    // it fills in only when they still have their defaults.
    settings.m_documentDir = wxT("/somewhere");
    EXPECT_TRUE(settings.Init());
    EXPECT_EQ(settings.m_documentDir, wxT(""));
    EXPECT_EQ(settings.m_backgroundBitmap, wxT("/opt/qs/Resources/Backgrounds/brushedalum.jpg"));
    EXPECT_EQ(settings.m_lastFile, wxT("/opt/qs/Resources/Samples/Taletracks/taletracks.qsx"));

    // Paths the user has chosen differ from the defaults, so Init() must leave them as they are.
    heSettings chosen;
    chosen.m_backgroundBitmap = wxT("/pics/mine.jpg");
    chosen.m_lastFile = wxT("/projects/mine.qsx");
    chosen.Init();
    EXPECT_EQ(chosen.m_backgroundBitmap, wxT("/pics/mine.jpg"));
    EXPECT_EQ(chosen.m_lastFile, wxT("/projects/mine.qsx"));
}

TEST_F(AppSettings, AFirstRunKeepsTheDefaultsAndMarksTheProgramRunningAtOnce)
{
    heSettings settings;
    EXPECT_TRUE(settings.LoadConfig());
    // With no store to read, the last file stays empty here. Putting the sample project in its
    // place is the work of Init(), not of LoadConfig().
    EXPECT_EQ(Fields(settings), Fields(heSettings()));
    EXPECT_TRUE(host.GetProjectFiles().empty());
    // The marker is on disk straight after the load, before any save. If it were written later, a
    // crash in between would go unnoticed by the next start.
    EXPECT_EQ(StoredText(wxT("Misc/RunningProgram")), wxT("1"));
    ASSERT_EQ(host.imageTypes.size(), 1u);
    EXPECT_EQ(host.imageTypes[0], wxBITMAP_TYPE_PNG);
}

TEST_F(AppSettings, EveryFieldSurvivesSaveAndLoad)
{
    heSettings saved;
    ChangeEveryField(saved);
    host.GetProjectFiles() = wxArrayString();
    host.GetProjectFiles().Add(wxT("/projects/one.qsx"));
    // The variable name must be stored and read as plain text, not replaced by the home folder.
    host.GetProjectFiles().Add(wxT("/projects/two $HOME.qsx"));
    EXPECT_TRUE(saved.SaveConfig());

    host.GetProjectFiles().Clear();
    // Loading has to replace the list. If it appended, this entry would make the size 3 instead of
    // 2.
    host.GetProjectFiles().Add(wxT("stale"));
    // A fresh record, so each value checked below can only have come from the file or from the
    // defaults.
    heSettings loaded;
    EXPECT_TRUE(loaded.LoadConfig());

    const auto want = Fields(saved);
    const auto got = Fields(loaded);
    for (const auto& field : want)
        EXPECT_EQ(got.at(field.first), field.second) << field.first;
    // Every field differs from its default, so none came through by chance.
    const auto defaults = Fields(heSettings());
    for (const auto& field : want)
        EXPECT_NE(defaults.at(field.first), field.second) << field.first;

    ASSERT_EQ(host.GetProjectFiles().size(), 2u);
    EXPECT_EQ(host.GetProjectFiles()[0], wxT("/projects/one.qsx"));
    EXPECT_EQ(host.GetProjectFiles()[1], wxT("/projects/two $HOME.qsx"));
    ASSERT_EQ(host.imageTypes.size(), 1u);
    // The stored format jpg is passed on to the host as a bitmap type, once per load.
    EXPECT_EQ(host.imageTypes[0], wxBITMAP_TYPE_JPEG);
}

TEST_F(AppSettings, ACleanExitStoresEveryKeyInItsTextForm)
{
    heSettings settings;
    host.GetProjectFiles().Add(wxT("/p/a.qsx"));
    // Saving is what counts as a clean exit: it puts RunningProgram back to 0.
    settings.SaveConfig();

    // Opened after the save, because the object reads the file when it is made.
    auto config = OpenStore();
    for (const auto& field : Fields(settings))
        EXPECT_TRUE(config->HasEntry(field.first)) << field.first;
    const struct
    {
        const wxChar* key;
        const wxChar* text;
    } texts[] = {
        {wxT("Misc/RunningProgram"), wxT("0")},
        {wxT("Style/BackgroundColour"), wxT("8CACB3")},
        {wxT("Windows/ShowToolBar"), wxT("1")},
        {wxT("Misc/SaveAsXML"), wxT("0")},
        {wxT("Windows/WindowX"), wxT("-1")},
        {wxT("Windows/WindowWidth"), wxT("1200")},
        {wxT("Misc/DefaultImageFormat"), wxT("PNG")},
        {wxT("ProjectFileHistory/noProjects"), wxT("1")},
        {wxT("ProjectFileHistory/project0"), wxT("/p/a.qsx")},
    };
    for (const auto& t : texts)
        EXPECT_EQ(StoredText(t.key), t.text) << t.key;
    // The default font has 10 points, and the size comes first in the text form.
    EXPECT_TRUE(StoredText(wxT("Style/EditWindowFont")).StartsWith(wxT("10,"))) << StoredText(wxT("Style/EditWindowFont"));
    EXPECT_TRUE(StoredText(wxT("Style/EditWindowFont")).Contains(wxT(",90,90,0,")));
    // A save creates no group of this name, though one already in a store is left in place.
    EXPECT_FALSE(config->HasGroup(wxT("FileHistory")));
}

TEST_F(AppSettings, AnUncleanExitTurnsOffReopeningTheLastProjects)
{
    // Any marker other than 0 counts as an unclean exit, so 7 turns the option off although the
    // option is missing and would default to on. A missing marker counts as a clean exit. The last
    // row shows that a clean exit does not switch the option on for a user who turned it off.
    const struct
    {
        std::string store;
        bool loadLast;
    } cases[] = {
        {"[Misc]\nRunningProgram=1\nLoadLastDocument=1\n", false},
        {"[Misc]\nRunningProgram=7\n", false},
        {"[Misc]\nRunningProgram=0\nLoadLastDocument=1\n", true},
        {"[Misc]\nLoadLastDocument=1\n", true},
        {"[Misc]\nRunningProgram=0\nLoadLastDocument=0\n", false},
    };
    for (const auto& c : cases)
    {
        WriteStore(c.store);
        heSettings settings;
        settings.LoadConfig();
        EXPECT_EQ(settings.m_loadLastDocument, c.loadLast) << c.store;
        // Whatever the store said before, the program is now marked as running.
        EXPECT_EQ(StoredText(wxT("Misc/RunningProgram")), wxT("1")) << c.store;
    }
}

TEST_F(AppSettings, ARunWithoutCleanExitIsNoticedByTheNextStartAndStoredAsOff)
{
    {
        // This record leaves scope without saving, and its destructor must not reset the marker,
        // or the second load would see a clean exit.
        heSettings first; // crashes: loads, never saves
        first.LoadConfig();
        EXPECT_TRUE(first.m_loadLastDocument);
    }
    heSettings second;
    second.LoadConfig();
    EXPECT_FALSE(second.m_loadLastDocument);
    // Writes the marker as 0 but also the option as it now stands, which is off.
    second.SaveConfig();
    EXPECT_EQ(StoredText(wxT("Misc/RunningProgram")), wxT("0"));
    EXPECT_EQ(StoredText(wxT("Misc/LoadLastDocument")), wxT("0"));

    // The marker is 0 this time, so the option is off only because it was stored that way.
    heSettings third;
    third.LoadConfig();
    EXPECT_FALSE(third.m_loadLastDocument); // the option stays off until changed
}

TEST_F(AppSettings, TheProjectListIsBoundedByItsCount)
{
    // The count decides, not the entries. With a count of 2 and only project1 present, the gap
    // becomes an empty name and project1 keeps its place. A count of 1 hides project1 and
    // project2. A count that is missing, negative or not a number gives an empty list.
    const struct
    {
        std::string store;
        std::vector<wxString> projects;
    } cases[] = {
        {"[ProjectFileHistory]\nnoProjects=2\nproject1=/b.qsx\n", {wxT(""), wxT("/b.qsx")}},
        {"[ProjectFileHistory]\nnoProjects=1\nproject0=/a.qsx\nproject1=/b.qsx\nproject2=/c.qsx\n",
         {wxT("/a.qsx")}},
        {"[ProjectFileHistory]\nproject0=/a.qsx\n", {}},
        {"[ProjectFileHistory]\nnoProjects=-4\nproject0=/a.qsx\n", {}},
        {"[ProjectFileHistory]\nnoProjects=many\nproject0=/a.qsx\n", {}},
        // A damaged count reads no further than the entries there are.
        {"[ProjectFileHistory]\nnoProjects=2000000000\nproject0=/a.qsx\n", {wxT("/a.qsx")}},
    };
    for (const auto& c : cases)
    {
        WriteStore(c.store);
        host.GetProjectFiles().Clear();
        // Must disappear in each case, also where the stored list turns out empty.
        host.GetProjectFiles().Add(wxT("left over"));
        heSettings settings;
        settings.LoadConfig();
        const wxArrayString& got = host.GetProjectFiles();
        EXPECT_EQ(std::vector<wxString>(got.begin(), got.end()), c.projects) << c.store;
    }
}

// A save writes the count and the entries below it and removes nothing. After three projects and
// then one, the store holds noProjects=1, a new project0 and the old project1 and project2. A
// reader must therefore go by the count and not by which entries exist.
TEST_F(AppSettings, SavingAShorterProjectListLeavesOldEntriesThatTheCountHides)
{
    heSettings settings;
    host.GetProjectFiles().Clear();
    for (const wxChar* p : {wxT("/a.qsx"), wxT("/b.qsx"), wxT("/c.qsx")})
        host.GetProjectFiles().Add(p);
    settings.SaveConfig();

    host.GetProjectFiles().Clear();
    host.GetProjectFiles().Add(wxT("/only.qsx"));
    settings.SaveConfig();
    EXPECT_EQ(StoredText(wxT("ProjectFileHistory/noProjects")), wxT("1"));
    EXPECT_EQ(StoredText(wxT("ProjectFileHistory/project0")), wxT("/only.qsx"));
    EXPECT_EQ(StoredText(wxT("ProjectFileHistory/project1")), wxT("/b.qsx"));
    EXPECT_EQ(StoredText(wxT("ProjectFileHistory/project2")), wxT("/c.qsx"));

    // Reads project0 only, as the count is 1.
    settings.LoadConfig();
    ASSERT_EQ(host.GetProjectFiles().size(), 1u);
    EXPECT_EQ(host.GetProjectFiles()[0], wxT("/only.qsx"));
}

TEST_F(AppSettings, AbsentEmptyOrUnreadableValuesKeepTheDefaults)
{
    // One row of each kind: an empty text, a word where a number belongs, digits followed by
    // letters, a word that is not 0 or 1 for a switch, and a number too large for a 32-bit int.
    // None may be taken in part, so 12abc must not become 12.
    WriteStore("[Style]\nEditWindowFont=\nHtmlPreviewSize=large\n"
               "[Windows]\nWindowWidth=12abc\nShowToolBar=yes\nWindowX=99999999999\n"
               "[Misc]\nFrameStatus=\n");
    heSettings settings;
    settings.LoadConfig();
    const auto got = Fields(settings);
    const auto defaults = Fields(heSettings());
    // The background colour is not in the store at all and covers the absent case.
    for (const wxChar* key :
         {wxT("Style/BackgroundColour"), wxT("Style/EditWindowFont"), wxT("Style/HtmlPreviewSize"),
          wxT("Windows/WindowWidth"), wxT("Windows/ShowToolBar"), wxT("Windows/WindowX"),
          wxT("Misc/FrameStatus")})
        EXPECT_EQ(got.at(key), defaults.at(key)) << key;
}

TEST_F(AppSettings, ValuesAreReadAsWrittenWithoutExpandingVariables)
{
    // The colour is given in lower case to show that both cases are read; it comes back in upper
    // case as 00FF80.
    WriteStore("[Files]\nExportDir=/data/$HOME/out\nImageDir=/data/${USER}/img\n"
               "[Style]\nBackgroundColour=00ff80\nEditWindowFont=9,74,90,92,1,Courier\n");
    heSettings settings;
    settings.LoadConfig();
    EXPECT_EQ(settings.m_exportDir, wxT("/data/$HOME/out"));
    EXPECT_EQ(settings.m_imageDir, wxT("/data/${USER}/img"));
    EXPECT_EQ(heColourToHexString(settings.m_backgroundColour), wxT("00FF80"));
    // The store says 9, yet 10 is expected: the font size is not taken over exactly as written.
    EXPECT_EQ(settings.EditWindowFont().GetPointSize(), 10);
    EXPECT_EQ(settings.EditWindowFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_TRUE(settings.EditWindowFont().GetUnderlined());
}

TEST_F(AppSettings, TheDefaultImageFormatNamesABitmapTypeByExtension)
{
    // The name is matched without regard to case, so jpg and JPG give the same type. An unknown or
    // empty name gives -1, which callers must expect.
    const struct
    {
        const wxChar* format;
        int type;
    } cases[] = {
        {wxT("PNG"), wxBITMAP_TYPE_PNG}, {wxT("jpg"), wxBITMAP_TYPE_JPEG},
        {wxT("JPG"), wxBITMAP_TYPE_JPEG}, {wxT("gif"), wxBITMAP_TYPE_GIF},
        {wxT("XYZ"), -1},                {wxT(""), -1},
    };
    for (const auto& c : cases)
    {
        heSettings settings;
        settings.m_defaultImageFormat = c.format;
        EXPECT_EQ(settings.GetDefaultImageFormat(), c.type) << c.format;
    }
}

TEST_F(AppSettings, CopiesTakeEveryFieldButTheFixedNames)
{
    heSettings source;
    ChangeEveryField(source);

    heSettings assigned;
    assigned = source;
    EXPECT_EQ(Fields(assigned), Fields(source));
    EXPECT_EQ(assigned.GetAppName(), wxT("Quillstack"));

    const heSettings copied(source);
    EXPECT_EQ(Fields(copied), Fields(source));
    EXPECT_EQ(copied.GetShortAppName(), source.GetShortAppName());

    // The reference makes this a self-assignment that compilers do not warn about. An operator
    // that cleared its target before copying would lose the values here.
    const heSettings& same = assigned;
    assigned = same; // assigning a record to itself keeps it
    EXPECT_EQ(Fields(assigned), Fields(source));
}

TEST_F(AppSettings, TheDefaultHostKeepsTheProjectManagersList)
{
    // Null brings back the built-in host. The manager below is not handed to it, so that host has
    // to find the project manager by itself.
    heSetSettingsHost(nullptr);
    pmProjectManager manager;
    manager.GetProjectFiles().Add(wxT("/projects/open.qsx"));
    heSettings settings;
    settings.SaveConfig();
    EXPECT_EQ(StoredText(wxT("ProjectFileHistory/project0")), wxT("/projects/open.qsx"));

    // Emptied so that the entry checked below can only come from the store.
    manager.GetProjectFiles().Clear();
    settings.LoadConfig();
    ASSERT_EQ(manager.GetProjectFiles().size(), 1u);
    EXPECT_EQ(manager.GetProjectFiles()[0], wxT("/projects/open.qsx"));
}

TEST_F(AppSettings, PathsIntoTheApplicationFolderAreStoredBelowItAndReadBackWhole)
{
    // Storing paths relative to the application folder keeps them valid when that folder moves.
    // The comparison is made on the resolved path: ./Templates/../Templates becomes Templates,
    // while ../elsewhere leads out of the folder and is stored exactly as given. ResourcesOld
    // shows that the match must end at a folder name, not in the middle of one.
    const struct
    {
        const wxChar* path;
        const wxChar* stored;
    } cases[] = {
        {wxT("/opt/qs/Resources/Samples/Taletracks/taletracks.qsx"),
         wxT("Samples/Taletracks/taletracks.qsx")},
        {wxT("/opt/qs/Resources/./Templates/../Templates/Topic Page.htd"),
         wxT("Templates/Topic Page.htd")},
        // Beside the folder, or its name as the start of another.
        {wxT("/opt/qs/Resources/../elsewhere/a.qsx"), wxT("/opt/qs/Resources/../elsewhere/a.qsx")},
        {wxT("/opt/qs/ResourcesOld/a.qsx"), wxT("/opt/qs/ResourcesOld/a.qsx")},
        {wxT("/home/jörg/Hilfe „neu“/帮助.qsx"), wxT("/home/jörg/Hilfe „neu“/帮助.qsx")},
        {wxT(""), wxT("")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(heStoreAppPath(c.path), c.stored) << c.path;
    // Loading is the reverse: a relative path is put below the application folder, and an absolute
    // one is returned unchanged.
    EXPECT_EQ(heLoadAppPath(wxT("Samples/Taletracks/taletracks.qsx")),
              wxT("/opt/qs/Resources/Samples/Taletracks/taletracks.qsx"));
    EXPECT_EQ(heLoadAppPath(wxT("/home/a.qsx")), wxT("/home/a.qsx"));

    // Through the store: every path setting and the list of open projects.
    heSettings saved;
    // Turns the default bitmap and last file into full paths below the application folder, which
    // the save then has to shorten.
    saved.Init();
    saved.m_pageTemplate = wxT("/opt/qs/Resources/Templates/Topic Page.htd");
    host.GetProjectFiles().Add(wxT("/opt/qs/Resources/Samples/Taletracks/taletracks.qsx"));
    host.GetProjectFiles().Add(wxT("/projects/mine.qsx"));
    saved.SaveConfig();
    EXPECT_EQ(StoredText(wxT("Files/LastFile")), wxT("Samples/Taletracks/taletracks.qsx"));
    EXPECT_EQ(StoredText(wxT("Style/BackgroundBitmap")), wxT("Backgrounds/brushedalum.jpg"));
    EXPECT_EQ(StoredText(wxT("Files/PageTemplate")), wxT("Templates/Topic Page.htd"));
    EXPECT_EQ(StoredText(wxT("ProjectFileHistory/project0")),
              wxT("Samples/Taletracks/taletracks.qsx"));
    EXPECT_EQ(StoredText(wxT("ProjectFileHistory/project1")), wxT("/projects/mine.qsx"));
    // Searches the whole file, so a path setting that skips the shortening is caught even without
    // a check of its own.
    const std::string store = qsReadBytes(StorePath());
    EXPECT_EQ(store.find("/opt/qs"), std::string::npos) << store;

    host.GetProjectFiles().Clear();
    heSettings loaded;
    loaded.LoadConfig(false);
    // The full paths are back in the record, so the rest of the program never sees the shortened
    // form.
    EXPECT_EQ(Fields(loaded), Fields(saved));
    ASSERT_EQ(host.GetProjectFiles().size(), 2u);
    EXPECT_EQ(host.GetProjectFiles()[0], wxT("/opt/qs/Resources/Samples/Taletracks/taletracks.qsx"));
}

// Earlier versions kept the settings in ~/.Quillstack and the user's catalog
// in $XDG_CONFIG_HOME/Quillstack.
class OldSettings : public AppSettings
{
protected:
    void SetUp() override
    {
        // First, since it installs the host and removes the new store. A store left there would
        // keep the old one from being moved.
        AppSettings::SetUp();
        ASSERT_TRUE(wxGetEnv(wxT("XDG_CONFIG_HOME"), &config));
        oldStore = wxGetHomeDir() + wxT("/.Quillstack");
        oldCatalog = config + wxT("/Quillstack/tags.db");
        // Last, because it needs the paths set just above.
        Clean();
    }
    void TearDown() override
    {
        Clean();
        AppSettings::TearDown();
    }
    // Removes the old store, the old folder and the catalog in its new place. The new store is not
    // touched; that is left to RemoveStore().
    void Clean()
    {
        wxRemoveFile(oldStore);
        wxFileName::Rmdir(config + wxT("/Quillstack"), wxPATH_RMDIR_RECURSIVE);
        wxRemoveFile(heGetUserTagDbPath());
    }
    static void WriteOld(const wxString& path, const std::string& bytes)
    {
        ASSERT_TRUE(wxFileName::Mkdir(wxPathOnly(path), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        ASSERT_TRUE(qsWriteBytes(path, bytes));
    }

    // The value of XDG_CONFIG_HOME, from which the old catalog's folder is built.
    wxString config;
    wxString oldStore;
    wxString oldCatalog;
};

TEST_F(OldSettings, TheFirstStartMovesTheStoreAndTheCatalogWithNothingLost)
{
    // Holds names outside ASCII and a FileHistory group that the record has no field for. Both
    // must survive, because the move is checked byte for byte.
    const std::string store =
        "[Files]\nLastFile=/home/jörg/Hilfe „neu“/hilfe.qsx\nDocumentDir=/docs\n"
        "[Misc]\nSaveAsXML=1\nWordWrap=0\nRunningProgram=0\nShowWelcomeDialog=0\n"
        "[Windows]\nWindowX=40\nWindowWidth=900\n"
        "[Style]\nBackgroundColour=102030\n"
        "[ProjectFileHistory]\nnoProjects=2\nproject0=/p/帮助.qsx\nproject1=/p/two.qsx\n"
        "[FileHistory]\nfile1=/p/帮助.qsx\nfile2=/p/older.qsx\nfile3=/p/oldest.qsx\n";
    // The length is given because the text contains a zero byte, where a constructor without a
    // length would stop. The catalog is binary data and must not be moved as text.
    const std::string catalog = std::string("tagdb-utf8\0\x01\x02 catalog bytes", 26);
    WriteOld(oldStore, store);
    WriteOld(oldCatalog, catalog);

    // An empty result means that nothing failed; otherwise the text names the files concerned.
    EXPECT_EQ(heMoveOldSettings(), wxT(""));
    EXPECT_EQ(qsReadBytes(StorePath()), store);
    EXPECT_EQ(qsReadBytes(heGetUserTagDbPath()), catalog);
    EXPECT_FALSE(wxFileExists(oldStore));
    EXPECT_FALSE(wxDirExists(config + wxT("/Quillstack"))) << "the emptied old folder goes";

    heSettings settings;
    // With false the load does not write the running marker. The store is compared with its
    // original bytes again below, which a changed marker would spoil.
    ASSERT_TRUE(settings.LoadConfig(false));
    EXPECT_EQ(settings.m_lastFile, wxT("/home/jörg/Hilfe „neu“/hilfe.qsx"));
    EXPECT_EQ(settings.m_documentDir, wxT("/docs"));
    EXPECT_TRUE(settings.m_saveAsXML);
    EXPECT_FALSE(settings.m_wordWrap);
    EXPECT_FALSE(settings.m_showWelcomeDialog);
    EXPECT_EQ(settings.m_frameRect.x, 40);
    EXPECT_EQ(settings.m_frameRect.width, 900);
    EXPECT_EQ(settings.m_backgroundColour, wxColour(0x10, 0x20, 0x30));
    ASSERT_EQ(host.GetProjectFiles().size(), 2u);
    EXPECT_EQ(host.GetProjectFiles()[0], wxT("/p/帮助.qsx"));
    // Loading leaves entries it does not know in the store.
    EXPECT_EQ(StoredText(wxT("FileHistory/file3")), wxT("/p/oldest.qsx"));

    // A second start finds nothing more to move and changes nothing.
    EXPECT_EQ(heMoveOldSettings(), wxT(""));
    EXPECT_EQ(qsReadBytes(StorePath()), store);
    EXPECT_EQ(qsReadBytes(heGetUserTagDbPath()), catalog);
}

TEST_F(OldSettings, WhatTheNewPlaceHoldsIsNeverReplacedByAnOldFile)
{
    // Old and new files differ in content, so the checks show which one survived.
    WriteStore("[Misc]\nSaveAsXML=1\n");
    WriteOld(heGetUserTagDbPath(), "new catalog");
    WriteOld(oldStore, "[Misc]\nSaveAsXML=0\n");
    WriteOld(oldCatalog, "old catalog");
    // And a catalog of the old folder alone is moved though the store is not.
    EXPECT_EQ(heMoveOldSettings(), wxT(""));
    EXPECT_EQ(qsReadBytes(StorePath()), "[Misc]\nSaveAsXML=1\n");
    EXPECT_EQ(qsReadBytes(heGetUserTagDbPath()), "new catalog");
    // Finding the new place taken is not an error: the result is empty and the old file stays
    // where it was.
    EXPECT_EQ(qsReadBytes(oldStore), "[Misc]\nSaveAsXML=0\n") << "the old file is left alone";
    EXPECT_EQ(qsReadBytes(oldCatalog), "old catalog");

    // Each file is decided by itself. Once the new catalog is gone the old one moves, while the
    // store stays as it is.
    wxRemoveFile(heGetUserTagDbPath());
    EXPECT_EQ(heMoveOldSettings(), wxT(""));
    EXPECT_EQ(qsReadBytes(heGetUserTagDbPath()), "old catalog");
    EXPECT_EQ(qsReadBytes(StorePath()), "[Misc]\nSaveAsXML=1\n");
}

TEST_F(OldSettings, AFileThatCannotBeMovedStaysAndIsNamed)
{
    WriteOld(oldStore, "[Misc]\nSaveAsXML=1\n");
    // A file where the settings folder should be.
    wxFileName::Rmdir(wxPathOnly(StorePath()), wxPATH_RMDIR_RECURSIVE);
    // A plain file with the folder's name makes it impossible to create the folder, so the move
    // has to fail.
    ASSERT_TRUE(qsWriteBytes(wxPathOnly(StorePath()), "in the way"));
    const wxString said = heMoveOldSettings();
    // Removed before the checks, so that later tests can make the folder again.
    wxRemoveFile(wxPathOnly(StorePath()));
    // The message has to name both the source and the destination, so the user can move the file
    // by hand.
    EXPECT_NE(said.Find(oldStore), wxNOT_FOUND) << said;
    EXPECT_NE(said.Find(StorePath()), wxNOT_FOUND) << said;
    EXPECT_EQ(qsReadBytes(oldStore), "[Misc]\nSaveAsXML=1\n");
}

namespace
{
// Returns only the permission bits, without the file type. A file that cannot be examined gives 0,
// which is none of the modes expected below, so a missing file fails the comparison.
unsigned ModeOf(const wxString& path)
{
    struct stat st;
    return stat(path.fn_str(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
}
} // namespace

// Settings may hold what only the writer is to read: the mode they were
// given holds through the move and every write after, and a new store is
// the writer's alone.
TEST_F(OldSettings, TheStoreAndTheCatalogKeepTheirModeThroughTheMoveAndEveryWrite)
{
    // Three modes, because with one alone a move that always set that mode would pass.
    const unsigned modes[] = {0600, 0640, 0644};
    for (unsigned mode : modes)
    {
        // Failure messages show the mode in decimal: 0600 appears as 384, 0640 as 416 and 0644 as
        // 420.
        SCOPED_TRACE(mode);
        // The pass before leaves its store in the new place, where it would stop the next move.
        RemoveStore();
        WriteOld(oldStore, "[Misc]\nSaveAsXML=1\n");
        WriteOld(oldCatalog, "catalog");
        // Set explicitly, as the mode of a newly written file depends on the creation mask.
        ASSERT_EQ(chmod(oldStore.fn_str(), mode), 0);
        ASSERT_EQ(chmod(oldCatalog.fn_str(), mode), 0);
        EXPECT_EQ(heMoveOldSettings(), wxT(""));
        EXPECT_EQ(qsReadBytes(StorePath()), "[Misc]\nSaveAsXML=1\n");
        EXPECT_EQ(ModeOf(StorePath()), mode);
        EXPECT_EQ(ModeOf(heGetUserTagDbPath()), mode);

        // Writes that replace the whole file keep it.
        heSettings settings;
        // This load writes the marker, so the mode has to survive two writes, this one and the
        // save.
        ASSERT_TRUE(settings.LoadConfig(true));
        // Flipped so that the save has something new to write.
        settings.m_wordWrap = !settings.m_wordWrap;
        ASSERT_TRUE(settings.SaveConfig());
        EXPECT_EQ(ModeOf(StorePath()), mode);
        Clean();
    }

    // A store made new is made private, whatever the creation mask.
    RemoveStore();
    // With this mask a file created in the usual way would get 0666 less 022, that is 0644. Only a
    // mode set on purpose gives 0600.
    const mode_t mask = umask(022);
    heSettings settings;
    ASSERT_TRUE(settings.SaveConfig());
    // The mask belongs to the whole process, so it is put back before anything else creates a
    // file.
    umask(mask);
    ASSERT_TRUE(wxFileExists(StorePath()));
    EXPECT_EQ(ModeOf(StorePath()), 0600u);
}
