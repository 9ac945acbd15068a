// The application's own help book "quillstack" as the build assembles it:
// it loads in the toolkit's help viewer data (which needs the GUI's font
// mapper for the book's character set), holds every section the dialogs ask
// for, and its pages link only to pages it has.

#include "app/heartprovider.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpdata.h>
#include <wx/regex.h>
#include <wx/sysopt.h>
#include <wx/utils.h>

#include <memory>
#include <set>

namespace
{
class HelpBook : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static bool added = false;
        if (!added)
        {
            wxFileSystem::AddHandler(new wxArchiveFSHandler);
            added = true;
        }
        wxString build;
        ASSERT_TRUE(wxGetEnv(wxT("QS_BUILD_DIR"), &build));
        book = build + wxT("/Resources/quillstack.htb");
        location = wxFileSystem::FileNameToURL(wxFileName(book)) + wxT("#zip:");
    }

    bool Exists(const wxString& page)
    {
        wxFileSystem fs;
        std::unique_ptr<wxFSFile> file(fs.OpenFile(location + page));
        return file != nullptr;
    }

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
        while (in->Read(buffer, sizeof buffer).LastRead() > 0)
            bytes.append(buffer, in->LastRead());
        return wxString::FromUTF8(bytes.data(), bytes.size());
    }

    wxString book;
    wxString location;
};
} // namespace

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
        ASSERT_FALSE(page.empty()) << section;
        const wxString text = Read(page);
        EXPECT_TRUE(text.Contains(wxString(wxT("<h2>")) + section + wxT("</h2>"))) << section;
    }
    EXPECT_TRUE(data.FindPageByName(wxT("No such section")).empty());
}

TEST_F(HelpBook, EveryContentsEntryAndEveryLinkLeadsToAPageOfTheBook)
{
    wxHtmlHelpData data;
    ASSERT_TRUE(data.AddBook(book));
    std::set<wxString> pages;
    const wxHtmlHelpDataItems& contents = data.GetContentsArray();
    ASSERT_GT(contents.GetCount(), 25u);
    for (size_t i = 0; i < contents.GetCount(); i++)
    {
        const wxString page = contents[i].page;
        EXPECT_FALSE(Read(page).empty()) << page;
        pages.insert(page);
    }
    EXPECT_GT(data.GetIndexArray().GetCount(), 20u);

    wxRegEx href(wxT("(href|src)=\"([^\"]*)\""), wxRE_ADVANCED | wxRE_ICASE);
    ASSERT_TRUE(href.IsValid());
    for (const wxString& page : pages)
    {
        wxString text = Read(page);
        EXPECT_TRUE(text.Contains(wxT("<title>"))) << page;
        while (href.Matches(text))
        {
            const wxString target = href.GetMatch(text, 2);
            if (!target.StartsWith(wxT("https:")))
            {
                EXPECT_TRUE(Exists(target.BeforeFirst(wxT('#')))) << page << " links to " << target;
            }
            size_t start, length;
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
    wxArtProvider::Push(new heArtProvider);
    {
        wxHtmlHelpController help(wxHF_DEFAULT_STYLE, nullptr);
        // As start-up names it: without the extension.
        ASSERT_TRUE(help.Initialize(book.BeforeLast(wxT('.'))));
        ASSERT_TRUE(help.DisplaySection(wxT("Element settings dialog")));
        wxFrame* frame = help.GetFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(help.GetHelpWindow()->GetHtmlWindow()->GetOpenedPage().EndsWith(
            wxT("elementsettings.htm")));
        frame->SetSize(900, 600);
        for (int i = 0; i < 30; i++)
        {
            wxYield();
            wxMilliSleep(10);
        }
        wxString build;
        wxGetEnv(wxT("QS_BUILD_DIR"), &build);
        wxFileName::Mkdir(build + wxT("/screenshots"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        const wxSize size = frame->GetClientSize();
        wxBitmap picture(size);
        {
            wxClientDC screen(frame);
            wxMemoryDC memory(picture);
            memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
        }
        EXPECT_TRUE(picture.SaveFile(build + wxT("/screenshots/helpbook.png"), wxBITMAP_TYPE_PNG));
        frame->Close(true);
        wxYield();
    }
    EXPECT_TRUE(wxArtProvider::Pop());
}
