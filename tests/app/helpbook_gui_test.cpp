// The application's own help book "quillstack" as the build assembles it:
// it loads in the toolkit's help viewer data (which needs the GUI's font
// mapper for the book's character set), holds every section the dialogs ask
// for, and its pages link only to pages it has.

#include "app/appwindowfixture.h"
#include "app/heartprovider.h"
#include "app/settingsdlg.h"
#include "app/encodingsdlg.h"
#include "app/henewprojwizard.h"
#include "app/hetemplatedlg.h"
#include "app/hewelcome.h"
#include "help/hewalk.h"
#include "help/texteditor.h"
#include "pages/imagedialog.h"
#include "pages/pageproperties.h"
#include "pages/urlselector.h"
#include "support/testenv.h"
#include "workspace/pmimageprops.h"
#include "workspace/pmnewdocdlg.h"

#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpdata.h>
#include <wx/regex.h>
#include <wx/sysopt.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>

namespace
{
// Fixture for the tests that need no application window. SetUp works out where the built book lies
// and in which form wxFileSystem can address its pages; Exists and Read then open pages by their
// name inside the book. The tests load their own wxHtmlHelpData or help controller from the same
// path, so what the viewer's data says can be checked against the bytes in the archive.
class HelpBook : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetUp runs again for each test, but the handler list of wxFileSystem belongs to the
        // whole process and takes ownership of what is added. The static flag keeps a second test
        // from adding a second handler.
        static bool added = false;
        if (!added)
        {
            wxFileSystem::AddHandler(new wxArchiveFSHandler);
            added = true;
        }
        wxString build;
        // A fatal failure in SetUp keeps the test body from running, so no test works with a path
        // built from an unset variable.
        ASSERT_TRUE(wxGetEnv(wxT("QS_BUILD_DIR"), &build));
        book = build + wxT("/Resources/quillstack.htb");
        // The .htb book is a zip archive, so a page is addressed as the file's URL, "#zip:" and
        // the name inside, for example "file:...quillstack.htb#zip:index.htm". The prefix ends at
        // the colon so that a page name can simply be appended.
        location = wxFileSystem::FileNameToURL(wxFileName(book)) + wxT("#zip:");
    }

    // Takes a name relative to the book. OpenFile gives null when nothing can be opened there; the
    // content is not read, so this serves for pictures as well as for pages.
    bool Exists(const wxString& page)
    {
        wxFileSystem fs;
        std::unique_ptr<wxFSFile> file(fs.OpenFile(location + page));
        return file != nullptr;
    }

    // Gives the page's text decoded from UTF-8. The result is empty when the page cannot be
    // opened, when it holds nothing and when its bytes are not valid UTF-8, so one empty() check
    // by the caller covers all three.
    wxString Read(const wxString& page)
    {
        wxFileSystem fs;
        // A page of the book by its name in the book or by its full location.
        std::unique_ptr<wxFSFile> file(
            fs.OpenFile(page.Contains(wxT("#zip:")) ? page : location + page));
        if (!file)
            return wxString();
        std::string bytes;
        char buffer[4096];
        wxInputStream* in = file->GetStream();
        // LastRead holds the count of the latest Read, and just that many bytes are taken, because
        // the last block is usually short: with full reads, 10000 bytes arrive as 4096, 4096 and
        // 1808. A count of 0 ends the loop.
        while (in->Read(buffer, sizeof buffer).LastRead() > 0)
            bytes.append(buffer, in->LastRead());
        return wxString::FromUTF8(bytes.data(), bytes.size());
    }

    // Path of the book on disk, for wxHtmlHelpData and the help controller, which take a file
    // name; location below is the same book as a prefix for wxFileSystem.
    wxString book;
    wxString location;
};
} // namespace

// Looks every section up by name through the viewer's own data, then reads the page found and
// checks its heading. The names must match the book's spelling exactly.
TEST_F(HelpBook, EverySectionTheDialogsNameIsInTheBook)
{
    ASSERT_TRUE(wxFileExists(book));
    wxHtmlHelpData data;
    ASSERT_TRUE(data.AddBook(book));
    ASSERT_EQ(data.GetBookRecArray().GetCount(), 1u);
    EXPECT_EQ(data.GetBookRecArray()[0].GetTitle(), wxT("Quillstack Help"));

    const char* sections[] = {
        "HTML page properties dialog",  "URL selector dialog",
        "Image selector dialog",        "General settings dialog",
        "Project settings dialog",      "Page settings dialog",
        "Macro settings dialog",        "Element settings dialog",
        "Keyword index settings dialog", "Template selector dialog",
        "New Project Wizard Start Page", "New Project Wizard Finish Page",
        "Encodings dialog",             "New document",
        "Image document properties dialog",
    };
    for (const char* section : sections)
    {
        const wxString page = data.FindPageByName(section);
        // Fatal, since without a page name there is nothing sensible to read for the heading check
        // that follows.
        ASSERT_FALSE(page.empty()) << section;
        const wxString text = Read(page);
        // A name lookup can also be answered by an index entry that points to some other page. The
        // heading shows that the page found is the one about this section.
        EXPECT_TRUE(text.Contains(wxString(wxT("<h2>")) + section + wxT("</h2>"))) << section;
    }
    // The counterpart of the loop above: an unknown name must give an empty result, or a non-empty
    // one would prove nothing.
    EXPECT_TRUE(data.FindPageByName(wxT("No such section")).empty());
}

// Goes in two passes: the first reads each contents entry and gathers the page names, the second
// follows the links of those pages. The set makes a page that several entries share be scanned
// once.
TEST_F(HelpBook, EveryContentsEntryAndEveryLinkLeadsToAPageOfTheBook)
{
    wxHtmlHelpData data;
    ASSERT_TRUE(data.AddBook(book));
    std::set<wxString> pages;
    const wxHtmlHelpDataItems& contents = data.GetContentsArray();
    // The lower bounds here and on the index keep the test from passing on a book whose contents
    // or index came out nearly empty, where the loops would have little to check.
    ASSERT_GT(contents.GetCount(), 25u);
    for (size_t i = 0; i < contents.GetCount(); i++)
    {
        const wxString page = contents[i].page;
        EXPECT_FALSE(Read(page).empty()) << page;
        pages.insert(page);
    }
    EXPECT_GT(data.GetIndexArray().GetCount(), 20u);

    // Group 1 is the attribute and group 2 its target, so pictures are checked along with links.
    // Targets are recognised in double quotes, in either letter case.
    wxRegEx href(wxT("(href|src)=\"([^\"]*)\""), wxRE_ADVANCED | wxRE_ICASE);
    ASSERT_TRUE(href.IsValid());
    for (const wxString& page : pages)
    {
        wxString text = Read(page);
        EXPECT_TRUE(text.Contains(wxT("<title>"))) << page;
        while (href.Matches(text))
        {
            const wxString target = href.GetMatch(text, 2);
            // Links to the web lead out of the book and are not followed; any other target has to
            // be a file in the archive.
            if (!target.StartsWith(wxT("https:")))
            {
                // A target may carry an anchor, which is no part of the file name: "keys.htm#menu"
                // is looked up as "keys.htm". Without a '#', BeforeFirst returns the whole target.
                EXPECT_TRUE(Exists(target.BeforeFirst(wxT('#')))) << page << " links to " << target;
            }
            size_t start, length;
            // Group 0 is the whole match. Cutting the text just behind it makes the next round
            // find the next link, and as a match is never empty the loop comes to an end.
            href.GetMatch(&start, &length, 0);
            text = text.Mid(start + length);
        }
    }
    EXPECT_TRUE(Read(wxT("index.htm")).Contains(wxT("Quillstack")));
}

TEST_F(HelpBook, TheViewerOpensASectionWithOurArt)
{
    // As start-up sets it: pages are told apart by their extension alone.
    wxSystemOptions::SetOption(wxT("filesys.no-mimetypesmanager"), 1);
    // The provider stack owns the pushed object, and Pop at the end deletes it. The block in
    // between makes sure the help controller is destroyed while the art is still in place.
    wxArtProvider::Push(new heArtProvider);
    {
        wxHtmlHelpController help(wxHF_DEFAULT_STYLE, nullptr);
        // As start-up names it: without the extension.
        ASSERT_TRUE(help.Initialize(book.BeforeLast(wxT('.'))));
        ASSERT_TRUE(help.DisplaySection(wxT("Element settings dialog")));
        wxFrame* frame = help.GetFrame();
        ASSERT_NE(frame, nullptr);
        // The opened page is reported with its full location in the archive, so only its ending
        // can be compared.
        EXPECT_TRUE(help.GetHelpWindow()->GetHtmlWindow()->GetOpenedPage().EndsWith(
            wxT("elementsettings.htm")));
        frame->SetSize(900, 600);
        // Thirty rounds of 10 ms give the window about 300 ms to handle its size and paint events;
        // a copy of the screen taken at once could show an unfinished frame.
        for (int i = 0; i < 30; i++)
        {
            wxYield();
            wxMilliSleep(10);
        }
        wxString build;
        wxGetEnv(wxT("QS_BUILD_DIR"), &build);
        // With wxPATH_MKDIR_FULL the missing parents are made too, and a directory that is already
        // there is no error.
        wxFileName::Mkdir(build + wxT("/screenshots"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        const wxSize size = frame->GetClientSize();
        wxBitmap picture(size);
        {
            // The inner block ends both device contexts before the bitmap is saved: a bitmap
            // should not be used elsewhere while it is still selected into a wxMemoryDC.
            wxClientDC screen(frame);
            wxMemoryDC memory(picture);
            memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
        }
        EXPECT_TRUE(picture.SaveFile(build + wxT("/screenshots/helpbook.png"), wxBITMAP_TYPE_PNG));
        // The forced close cannot be vetoed. The yield lets the events it leaves behind be handled
        // while the controller still exists.
        frame->Close(true);
        wxYield();
    }
    EXPECT_TRUE(wxArtProvider::Pop());
}

namespace
{
// The built book's pages as the reader sees their words: tags dropped,
// the common entities read.
class BuiltManual : public AppWindowFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, because the tests of this class use its main window, manager and
        // sample project besides the book's text.
        AppWindowFixture::SetUp();
        book = wxString::FromUTF8(std::getenv("QS_BUILD_DIR")) + wxT("/Resources/quillstack.htb");
        ASSERT_TRUE(data.AddBook(book));
        const wxHtmlHelpDataItems& contents = data.GetContentsArray();
        wxRegEx tag(wxT("<[^>]*>"));
        wxRegEx space(wxT("[[:space:]]+"));
        for (size_t i = 0; i < contents.GetCount(); i++)
        {
            wxFileSystem fs;
            // GetFullPath already includes the book's location, so no prefix is added here.
            std::unique_ptr<wxFSFile> file(fs.OpenFile(contents[i].GetFullPath()));
            ASSERT_TRUE(file) << contents[i].GetFullPath();
            std::string bytes;
            char buffer[4096];
            while (file->GetStream()->Read(buffer, sizeof buffer).LastRead() > 0)
                bytes.append(buffer, file->GetStream()->LastRead());
            wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
            // A tag becomes a blank, not nothing, so that words in neighbouring table cells do not
            // run together. Runs of white space, line breaks included, then shrink to one blank:
            // "Save (<kbd>Ctrl+S</kbd>)" ends as "Save ( Ctrl+S )". The key test below relies on
            // exactly this form.
            tag.ReplaceAll(&text, wxT(" "));
            space.ReplaceAll(&text, wxT(" "));
            // Entities are read after the tags are gone, or a decoded "<" could be taken for the
            // start of a tag. The ampersand comes last, so that "&amp;lt;" ends as the "&lt;" a
            // reader sees and is not decoded twice.
            text.Replace(wxT("&gt;"), wxT(">"));
            text.Replace(wxT("&lt;"), wxT("<"));
            text.Replace(wxT("&amp;"), wxT("&"));
            // The key is the title in the contents, not the file name. Were two entries to share a
            // title, the later one would replace the earlier.
            words[contents[i].name] = text;
        }
    }

    // True when at least one page holds the words. The match is a plain substring search that
    // minds letter case.
    bool Named(const wxString& what) const
    {
        for (const auto& page : words)
            if (page.second.Contains(what))
                return true;
        return false;
    }

    wxString book;
    // Kept loaded beside the extracted words, for lookups by section name and for the book's
    // title.
    wxHtmlHelpData data;
    std::map<wxString, wxString> words; // page title -> text
};

// The help topics the sources name: the literal topic of every ShowHelp and
// OnHelp call (the dialogs' "document" term filled in), and the sections
// of the settings dialog's pages.
std::set<wxString> TopicsTheCodeAsksFor(const wxString& term, size_t& settingsSections)
{
    std::set<wxString> topics;
    // Group 4 is the literal topic; group 5 is filled when the call appends Term(false). With the
    // term "document", a literal "%s settings" would give "document settings", and "New " followed
    // by + Term(false) gives "New document". Topics passed as a variable do not match and are not
    // collected.
    wxRegEx call(wxT("(ShowHelp|OnHelp)\\(\\s*(wxString::Format\\(\\s*)?(_|wxT)\\(\"([^\"]*)\"\\)"
                     "(\\s*\\+\\s*Term\\(false\\))?"),
                 wxRE_ADVANCED);
    EXPECT_TRUE(call.IsValid());
    // The two literals are joined at compile time, so QS_SOURCE_DIR has to be a string literal
    // macro.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QS_SOURCE_DIR "/src"))
    {
        if (entry.path().extension() != ".cpp")
            continue;
        wxString text = wxString::FromUTF8(qsReadBytes(wxString::FromUTF8(entry.path().string())));
        while (call.Matches(text))
        {
            wxString topic = call.GetMatch(text, 4);
            topic.Replace(wxT("%s"), term);
            if (!call.GetMatch(text, 5).empty())
                topic += term;
            topics.insert(topic);
            size_t start, length;
            call.GetMatch(&start, &length, 0);
            text = text.Mid(start + length);
        }
    }
    // The settings dialog maps its page titles to sections in a table.
    wxString settings = wxString::FromUTF8(qsReadBytes(wxT(QS_SOURCE_DIR "/src/app/settingsdlg.cpp")));
    // The table is found by the source text around it, from the function's signature to the first
    // "return wxString();" after it. Whoever rewords either line must change these searches as
    // well.
    settings = settings.Mid(settings.Find(wxT("GetHelpSection(const wxString& pageTitle)")));
    settings = settings.Left(settings.Find(wxT("return wxString();")));
    wxRegEx pair(wxT("\\{wxT\\(\"([^\"]+)\"\\), wxT\\(\"([^\"]+)\"\\)\\}"), wxRE_ADVANCED);
    settingsSections = 0;
    while (pair.Matches(settings))
    {
        // The title and section read from the source are compared with what the compiled function
        // returns, which shows that the pattern took the right pairs from the table.
        EXPECT_EQ(heSettingsDialog::GetHelpSection(pair.GetMatch(settings, 1)), pair.GetMatch(settings, 2));
        topics.insert(pair.GetMatch(settings, 2));
        // Counts rows of the table, while topics holds distinct names, so two rows with one
        // section raise this by two and the set by one.
        ++settingsSections;
        size_t start, length;
        pair.GetMatch(&start, &length, 0);
        settings = settings.Mid(start + length);
    }
    return topics;
}
} // namespace

TEST_F(BuiltManual, EveryHelpTopicTheCodeAsksForOpensAPageOfTheBook)
{
    size_t settingsSections = 0;
    const std::set<wxString> topics =
        TopicsTheCodeAsksFor(manager()->GetStandardTerminology(8, false), settingsSections);
    EXPECT_GT(settingsSections, 3u);
    // Demands more topics than the settings table alone can give. If the call pattern stopped
    // matching, the loop below would otherwise pass with most topics unchecked.
    EXPECT_GT(topics.size(), settingsSections + 5);
    for (const wxString& topic : topics)
    {
        // As the help controller's DisplaySection looks a section up.
        const wxString page = data.FindPageByName(topic);
        EXPECT_FALSE(page.empty()) << topic;
        // The topic must also be a title in the contents, since words is keyed by title. For an
        // unknown title operator[] adds an empty text, so the check fails with a message and the
        // loop goes on.
        EXPECT_TRUE(words[topic].Contains(topic)) << topic;
    }
}

// Walks the live menu bar of the main window, submenus included, and asks for each label somewhere
// in the book. A command added to a menu therefore needs a mention in the manual.
TEST_F(BuiltManual, EveryMenuCommandOfTheMainWindowIsNamedOnAPage)
{
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_TRUE(bar);
    std::vector<wxMenu*> menus;
    for (size_t i = 0; i < bar->GetMenuCount(); i++)
    {
        EXPECT_TRUE(Named(bar->GetMenuLabelText(i) + wxT(" menu"))) << bar->GetMenuLabelText(i);
        menus.push_back(bar->GetMenu(i));
    }
    size_t commands = 0;
    // The vector serves as a stack in place of recursion: submenus met on the way are pushed and
    // handled in a later round.
    while (!menus.empty())
    {
        wxMenu* menu = menus.back();
        menus.pop_back();
        for (wxMenuItem* item : menu->GetMenuItems())
        {
            if (item->IsSeparator())
                continue;
            // The recent projects are the user's, not commands.
            if (item->GetId() >= wxID_FILE1 && item->GetId() <= wxID_FILE9)
                continue;
            if (item->IsSubMenu())
                menus.push_back(item->GetSubMenu());
            // GetItemLabelText drops the mnemonic and the key but keeps an ellipsis:
            // "&Open...\tCtrl+O" is looked for as "Open...", so the manual has to write the dots
            // too. An item that opens a submenu is checked by its own label as well.
            EXPECT_TRUE(Named(item->GetItemLabelText())) << item->GetItemLabelText();
            ++commands;
        }
    }
    // The catalog's elements are in the Insert menu too.
    EXPECT_GT(commands, 100u);
}

// The version comes from the running code and the text from the built book, so a book left over
// from another version fails here.
TEST_F(BuiltManual, TheBookNamesTheProgramAndItsVersion)
{
    EXPECT_EQ(data.GetBookRecArray()[0].GetTitle(), wxT("Quillstack Help"));
    const wxString version = wxT("Quillstack ") + heGetVersion();
    EXPECT_TRUE(words[wxT("Quillstack Help")].Contains(version)) << words[wxT("Quillstack Help")];
    // Every macro the pages use is expanded.
    for (const auto& page : words)
        for (const wxChar* macro : {wxT("PRODUCT"), wxT("VERSION"), wxT("MENU("), wxT("KEY("),
                                    wxT("_HREF(")})
            EXPECT_FALSE(page.second.Contains(macro)) << page.first << ": " << macro;
}

TEST_F(HelpBook, TheViewerShowsTheManualsFirstPage)
{
    wxSystemOptions::SetOption(wxT("filesys.no-mimetypesmanager"), 1);
    wxArtProvider::Push(new heArtProvider);
    {
        wxHtmlHelpController help(wxHF_DEFAULT_STYLE, nullptr);
        ASSERT_TRUE(help.Initialize(book.BeforeLast(wxT('.'))));
        // Opens the viewer without naming a section, so the page shown is the viewer's own choice
        // for the book and not the result of a lookup.
        ASSERT_TRUE(help.DisplayContents());
        wxFrame* frame = help.GetFrame();
        ASSERT_NE(frame, nullptr);
        frame->SetSize(1000, 700);
        qsLetWindowsSettle(30);
        const wxString opened = help.GetHelpWindow()->GetHtmlWindow()->GetOpenedPage();
        EXPECT_TRUE(opened.EndsWith(wxT("index.htm"))) << opened;
        EXPECT_FALSE(qsSaveScreenshot(frame, wxT("manual_in_help_viewer")).empty());
        frame->Close(true);
        wxYield();
    }
    EXPECT_TRUE(wxArtProvider::Pop());
}

namespace
{
// The names a window shows a person on its controls, mnemonics dropped:
// titles of boxes and tabs, static texts, check boxes, radio buttons and
// buttons. The dialog's own OK, Cancel and Help are every dialog's; a
// sentence the window says (a full stop, a line break or more than six
// words: it may tell what is selected) and a lone sign name nothing.
void CollectLabels(wxWindow* window, std::set<wxString>& labels)
{
    // Brings a label to the form the manual uses: "&Browse..." becomes "Browse" and "Title:"
    // becomes "Title". The ellipsis has to go before the sentence test, which would otherwise take
    // its last dot for a full stop.
    auto add = [&labels](wxString label) {
        label = wxStripMenuCodes(label).Strip(wxString::both);
        if (label.EndsWith(wxT(":")))
            label.RemoveLast();
        if (label.EndsWith(wxT("...")))
            label.RemoveLast(3);
        // The 0 turns off wxSplit's escape character. Six words still pass as a label; seven make
        // a sentence.
        const bool sentence = label.EndsWith(wxT(".")) || label.Contains(wxT("\n")) ||
                              wxSplit(label, wxT(' '), 0).size() > 6;
        if (label.length() > 1 && !sentence)
            labels.insert(label);
    };
    const int id = window->GetId();
    if (wxButton* button = wxDynamicCast(window, wxButton))
    {
        // The test for the standard ids sits inside the button branch, so a skipped OK or Cancel
        // does not fall through to the other control types.
        if (id != wxID_OK && id != wxID_CANCEL && id != wxID_HELP && id != wxID_CONTEXT_HELP)
            add(button->GetLabel());
    }
    else if (wxDynamicCast(window, wxStaticText) || wxDynamicCast(window, wxCheckBox) ||
             wxDynamicCast(window, wxRadioButton) || wxDynamicCast(window, wxStaticBox))
        add(window->GetLabel());
    // Not part of the chain above: tab titles belong to the book control and are not windows of
    // their own, so the walk over the children would miss them.
    if (wxBookCtrlBase* book = wxDynamicCast(window, wxBookCtrlBase))
        for (size_t i = 0; i < book->GetPageCount(); i++)
            add(book->GetPageText(i));
    // A dialog's children can include other top-level windows, whose labels do not belong on this
    // window's page. Visibility is not asked, so controls on tabs that are not in front are
    // collected too.
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel())
            CollectLabels(child, labels);
}
} // namespace

// Every label a window shows stands on the manual's page its Help button
// opens, so the page cannot describe controls the window has not got while
// leaving out those it has.
TEST_F(BuiltManual, EveryWindowsPageNamesTheLabelsOfItsControls)
{
    heProject* project = OpenSample();
    ASSERT_NE(project, nullptr);
    heTextEditorDocument* page = nullptr;
    // The walk visits further documents after a match; the guard keeps the first text document
    // found.
    heWalkDocuments(project->GetHelpRootNode(), [&page](pmDocument* doc) {
        if (!page)
            page = pmCheckedCast<heTextEditorDocument>(doc);
    });
    ASSERT_NE(page, nullptr);

    std::map<wxString, std::set<wxString>> shown; // section -> labels
    {
        heSettingsDialog* dialog = new heSettingsDialog(frame);
        wxBookCtrlBase* book = dialog->GetBookCtrl();
        for (size_t i = 0; i < book->GetPageCount(); i++)
        {
            const wxString section = heSettingsDialog::GetHelpSection(book->GetPageText(i));
            ASSERT_FALSE(section.empty()) << book->GetPageText(i);
            // Gives the tab's page, not the whole book control, to CollectLabels, so that each
            // tab's labels are filed under its own section.
            CollectLabels(book->GetPage(i), shown[section]);
        }
        // Has to stand before the other dialogs are collected, because they add their sections to
        // the same map.
        EXPECT_EQ(shown.size(), 6u);
        dialog->Destroy();
    }
    // Holds functions rather than dialogs, so that the loop below builds one dialog, reads it and
    // destroys it before the next is made. The references they capture stay valid, as they are
    // called within this test.
    const std::vector<std::pair<wxString, std::function<wxDialog*()>>> dialogs = {
        {wxT("New document"), [this] { return new pmNewDocumentDialog(frame); }},
        {wxT("HTML page properties dialog"),
         [&] {
             return new heTextEditorPropertiesDialog(heGetPageProperties(page), frame, wxID_ANY,
                                                     wxT("HTML page properties"));
         }},
        {wxT("Image document properties dialog"),
         [this] {
             pmImageData data;
             data.m_title = data.m_filename = wxT("map.png");
             data.m_type = wxBITMAP_TYPE_PNG;
             data.m_width = 40;
             data.m_height = 30;
             return new pmImagePropertiesDialog(data, frame, wxID_ANY, wxT("Image properties"));
         }},
        {wxT("Image selector dialog"),
         [&] {
             return new heImportImageDialog(wxEmptyString, project, heIMAGE_BROWSER_CHOOSE, false,
                                            wxT("Please choose an image to embed."), frame,
                                            wxT("Image Chooser"));
         }},
        {wxT("Image selector dialog"),
         [&] {
             // The same dialog class in its import mode. Both entries name one section, so their
             // labels join in one set and the page must cover both modes.
             return new heImportImageDialog(wxEmptyString, project, heIMAGE_BROWSER_IMPORT, true,
                                            wxT("Choose pictures to import."), frame,
                                            wxT("Import Images"));
         }},
        {wxT("URL selector dialog"),
         [&] { return new heURLSelectorDialog(project, wxEmptyString, frame); }},
        {wxT("Template selector dialog"),
         [this] {
             return new heTemplateDialog(wxEmptyString, heTEMPLATE_PROJECT | heTEMPLATE_PAGE, frame);
         }},
        {wxT("Encodings dialog"), [&] { return new heEncodingsDialog(project, frame); }},
        {wxT("The welcome dialog"),
         [this] { return new heWelcomeDialog(frame, wxID_ANY, wxT("Welcome")); }},
    };
    for (const auto& entry : dialogs)
    {
        wxDialog* dialog = entry.second();
        // A dialog fills its controls when it is shown, and these are not shown; the call does it
        // by hand, so labels that depend on the data are in place.
        dialog->TransferDataToWindow();
        CollectLabels(dialog, shown[entry.first]);
        dialog->Destroy();
    }
    // The wizard's two steps, each its own page.
    wxCommandEvent command(wxEVT_MENU, wxID_NEW);
    // The wizard is created inside OnNew and runs modally, so the test reaches it through the hook
    // for modal dialogs. The function reads the labels while the wizard exists and answers with
    // Cancel.
    wxTEST_DIALOG(frame->OnNew(command),
                  qsExpectDriven<heNewProjectWizardDialog>([&](heNewProjectWizardDialog* wizard) {
                      for (wxWindow* child : wizard->GetChildren())
                      {
                          if (dynamic_cast<heNewProjectWizardStartPage*>(child))
                              CollectLabels(child, shown[wxT("New Project Wizard Start Page")]);
                          else if (dynamic_cast<heNewProjectWizardTemplatePage*>(child))
                              CollectLabels(child, shown[wxT("New Project Wizard Finish Page")]);
                      }
                      return wxID_CANCEL;
                  }));
    // Without this a step that was not found among the wizard's children would go unnoticed, since
    // an empty set gives the loop below nothing to check.
    EXPECT_FALSE(shown[wxT("New Project Wizard Finish Page")].empty());

    for (const auto& window : shown)
    {
        // Asked with count before operator[] is used, as the latter would add an empty page for a
        // missing title and then report every label instead of the missing page.
        ASSERT_TRUE(words.count(window.first)) << window.first;
        const wxString& text = words[window.first];
        for (const wxString& label : window.second)
            EXPECT_TRUE(text.Contains(label)) << window.first << ": \"" << label << "\"";
    }
}

// A key a menu command has stands beside that command in the manual's table
// of keys and on its menu's page, so that a key moved in the code shows here.
TEST_F(BuiltManual, EveryMenuKeyStandsBesideItsCommand)
{
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_TRUE(bar);
    size_t keys = 0;
    for (size_t i = 0; i < bar->GetMenuCount(); i++)
    {
        const wxString menuPage = bar->GetMenuLabelText(i) + wxT(" menu");
        // The Insert menu's keys are the catalog's, which the writer edits.
        if (bar->GetMenuLabelText(i) == wxT("Insert"))
            continue;
        // The stack starts anew for each top-level menu, so a key inside a submenu is looked for
        // on the page of the menu it hangs under.
        std::vector<wxMenu*> menus{bar->GetMenu(i)};
        while (!menus.empty())
        {
            wxMenu* menu = menus.back();
            menus.pop_back();
            for (wxMenuItem* item : menu->GetMenuItems())
            {
                if (item->IsSubMenu())
                    menus.push_back(item->GetSubMenu());
                // GetAccel returns a new object that the caller must delete, or null for an item
                // without a key. Separators and most submenu items drop out here.
                std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
                if (!accel)
                    continue;
                // Written as the manual writes keys: Ctrl, then Alt, then Shift.
                wxString name = accel->ToString();
                // Strips the modifiers so that they can be put back in the manual's order from the
                // flags. "Ctrl+Shift+S" shrinks to "Shift+S", then to "S", and is rebuilt as
                // "Ctrl+" + "Shift+" + "S". The length test keeps the name from becoming empty.
                for (const wxChar* modifier : {wxT("Alt+"), wxT("Ctrl+"), wxT("Shift+")})
                    if (name.length() > wxStrlen(modifier))
                        name.Replace(modifier, wxEmptyString, false);
                const int flags = accel->GetFlags();
                const wxString key = wxString(flags & wxACCEL_CTRL ? wxT("Ctrl+") : wxT("")) +
                                     (flags & wxACCEL_ALT ? wxT("Alt+") : wxT("")) +
                                     (flags & wxACCEL_SHIFT ? wxT("Shift+") : wxT("")) + name;
                const wxString label = item->GetItemLabelText();
                // In the table the key's cell comes before the command's, and the tags between
                // them have shrunk to one blank, hence "Ctrl+S Save".
                EXPECT_TRUE(words[wxT("Keyboard shortcuts")].Contains(key + wxT(" ") + label))
                    << key << " " << label;
                // The page's "Label (Key)" with the tags' room around the key.
                EXPECT_TRUE(words[menuPage].Contains(label + wxT(" ( ") + key + wxT(" )")))
                    << menuPage << ": " << label << " (" << key << ")";
                ++keys;
            }
        }
    }
    EXPECT_GT(keys, 15u);
}

// What a reader meets in the viewer: every index entry leads to pages of the
// book, and no page is too thin to help, unless it is a chapter's page that
// only leads to each of its pages.
TEST_F(HelpBook, EveryIndexEntryLeadsToAPageAndNoPageIsThin)
{
    wxHtmlHelpData data;
    ASSERT_TRUE(data.AddBook(book));
    const wxHtmlHelpDataItems& index = data.GetIndexArray();
    std::set<wxString> keywords;
    for (size_t i = 0; i < index.GetCount(); i++)
    {
        // Taken before the check for an empty page, so that a keyword which merely groups several
        // pages counts as present.
        keywords.insert(index[i].name);
        if (index[i].page.empty())
            continue; // an entry that names several pages holds them as its children
        EXPECT_FALSE(Read(index[i].GetFullPath()).empty()) << index[i].name << " -> " << index[i].page;
    }
    // What a writer looks up finds something.
    for (const wxChar* word : {wxT("undo"), wxT("keyboard shortcuts"), wxT("toolbar"),
                               wxT("XML project form"), wxT("binary project form"), wxT("context ids"),
                               wxT("PegHelp"), wxT("single HTML file"), wxT("anchors"), wxT("recovery"),
                               wxT("encodings"), wxT("UTF-8"), wxT("code page"), wxT("lock"),
                               wxT("command line"), wxT("jobs"), wxT("quote symbol"), wxT("#define")})
        EXPECT_TRUE(keywords.count(word)) << word;

    wxRegEx tag(wxT("<[^>]*>"));
    const wxHtmlHelpDataItems& contents = data.GetContentsArray();
    for (size_t i = 0; i < contents.GetCount(); i++)
    {
        // Contents entries are read by their name in the book and index entries above by their
        // full location; Read accepts either.
        const wxString html = Read(contents[i].page);
        // The words below the navigation bar and the heading.
        wxString text = html.Mid(html.Find(wxT("</h2>")) + 5);
        tag.ReplaceAll(&text, wxT(" "));
        // wxTOKEN_STRTOK yields no empty tokens, so the several blanks left by dropped tags do not
        // count as words.
        const size_t words = wxStringTokenize(text, wxT(" \t\r\n"), wxTOKEN_STRTOK).size();
        if (words >= 40)
            continue;
        // A page of fewer than 40 words passes only as a chapter's page, which means that the next
        // entry in the contents lies deeper.
        bool chapterIndex = i + 1 < contents.GetCount() && contents[i + 1].level > contents[i].level;
        // Runs over the entries below this one until the level comes back up, and stops at the
        // first direct child without a link. With levels 1, 2, 3, 2, 1 the second and fourth
        // entries must be linked, the third is passed over as a grandchild, and the fifth ends the
        // loop.
        for (size_t k = i + 1; chapterIndex && k < contents.GetCount() && contents[k].level > contents[i].level; k++)
            if (contents[k].level == contents[i].level + 1)
                chapterIndex = html.Contains(wxT("href=\"") + contents[k].page + wxT("\""));
        EXPECT_TRUE(chapterIndex) << contents[i].name << " holds " << words << " words";
    }
}
