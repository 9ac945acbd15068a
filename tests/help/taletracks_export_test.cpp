// The sample project exported as a small web site: every link of the site
// leads to a file of the export, every page is HTML that xmllint accepts,
// the pictures are there, titles are escaped, a file that cannot be written
// fails the export, and a folder with other files is not overwritten unasked.

#include "samplefixture.h"

#include "utils/checkedcast.h"

#include "framework/pmroot.h"
#include "workspace/pmhtmldoc.h"
#include "workspace/pmimage.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/regex.h>

#include <set>

namespace
{
// Every file under the folder, by its path relative to it.
std::vector<wxString> FilesIn(const wxString& folder)
{
    wxArrayString found;
    if (wxDirExists(folder))
        wxDir::GetAllFiles(folder, &found, wxEmptyString, wxDIR_FILES | wxDIR_DIRS);
    std::vector<wxString> names;
    for (const wxString& path : found)
        names.push_back(path.Mid(folder.length() + 1));
    return names;
}

// Every HREF and SRC of a page that is not a web address or in-page anchor;
// addresses of the toolkit's kind are not links to the export.
std::vector<wxString> LocalLinks(const std::string& page)
{
    std::vector<wxString> links;
    wxRegEx link(wxT("(href|src|background)[ \t\n]*=[ \t\n]*\"([^\"]*)\""), wxRE_ICASE | wxRE_ADVANCED);
    wxString rest = wxString::FromUTF8(page);
    size_t start = 0;
    size_t length = 0;
    while (link.Matches(rest))
    {
        wxString target = link.GetMatch(rest, 2);
        if (!target.StartsWith(wxT("http:")) && !target.StartsWith(wxT("https:")) &&
            !target.StartsWith(wxT("#")) && !target.StartsWith(wxT("data:")))
            links.push_back(target.BeforeFirst(wxT('#')));
        link.GetMatch(&start, &length, 0);
        rest = rest.Mid(start + length);
    }
    return links;
}
// What the user was told, for failure output.
std::string Told(const qsScriptedPrompter& prompter)
{
    std::string text;
    for (const auto& asked : prompter.Asked())
        text += std::string((asked.caption + wxT(": ") + asked.message).utf8_str()) + "\n";
    return text;
}
} // namespace

class SampleExport : public SampleFixture
{
protected:
    void SetUp() override
    {
        SampleFixture::SetUp();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxInitAllImageHandlers();
        manager->SetAppURL(wxT("https://quillstack.org/?a=1&b=2"));
        out = dir.File(wxT("site"));
    }

    // The documents in the order the export numbers their pages.
    static void PreOrder(pmDocument* doc, std::vector<pmDocument*>& order)
    {
        if (!pmCheckedCast<pmProjectRootNode>(doc))
            order.push_back(doc);
        for (wxList::compatibility_iterator node = doc->GetChildren().GetFirst(); node;
             node = node->GetNext())
            PreOrder(static_cast<pmDocument*>(node->GetData()), order);
    }

    wxString out;
    qsRecordingLauncher launcher;
};

TEST_F(SampleExport, SiteLinksResolvePagesParseAndPicturesAreCopied)
{
    // A picture note whose file sits in a subfolder of the project.
    auto* picture = new pmImageNoteDocument(wxT("Logo"));
    picture->SetProject(project);
    picture->SetFilename(wxT("images/taletracks.png"));
    project->GetProjectRootNode()->AddChild(picture, nullptr);
    picture->SetParent(project->GetProjectRootNode());

    prompter->AnswerFile(out);
    ASSERT_TRUE(project->ExportHTML()) << Told(*prompter);
    // Only the folder was asked for, starting in the project's folder.
    ASSERT_EQ(prompter->Asked().size(), 1u) << Told(*prompter);
    EXPECT_EQ(prompter->Asked()[0].caption, wxT("Please choose an HTML output folder"));
    EXPECT_EQ(prompter->Asked()[0].message, folder);
    EXPECT_EQ(project->GetHTMLPath(), out);
    EXPECT_TRUE(project->IsModified());
    ASSERT_EQ(launcher.urls.size(), 1u);
    EXPECT_TRUE(launcher.urls[0].EndsWith(wxT("/site/index.htm")));

    std::vector<wxString> files = FilesIn(out);
    std::set<wxString> names(files.begin(), files.end());
    size_t notes = 0;
    for (const wxString& name : names)
        notes += name.StartsWith(wxT("note")) ? 1 : 0;
    EXPECT_EQ(qsReadBytes(out + wxT("/images/taletracks.png")),
              qsReadBytes(folder + wxT("/images/taletracks.png")));
    std::vector<pmDocument*> documents;
    PreOrder(project->GetProjectRootNode(), documents);
    EXPECT_EQ(notes, documents.size());
    EXPECT_GT(notes, 10u);
    EXPECT_TRUE(names.count(wxT("note0001.htm")));

    // The site's own pages and those of text pages parse without a word; a
    // note's own HTML (a whole page in an HTML note, a picture centred inside
    // the page's font) draws the parser's warnings, but is accepted.
    std::set<wxString> tolerant;
    for (size_t i = 0; i < documents.size(); i++)
        if (!pmCheckedCast<heTextEditorDocument>(documents[i]))
            tolerant.insert(wxString::Format(wxT("note%04d.htm"), int(i + 1)));

    std::set<wxString> linked;
    for (const wxString& name : names)
    {
        if (!name.EndsWith(wxT(".htm")))
            continue;
        const wxString path = out + wxT("/") + name;
        std::string page = qsReadBytes(path);
        EXPECT_EQ(page.find('\r'), std::string::npos) << name;
        EXPECT_NE(page.compare(0, 3, "\xEF\xBB\xBF"), 0) << name << " starts with a BOM";
        std::string err;
        EXPECT_EQ(qsRunProgram({"xmllint", "--html", "--noout", std::string(path.utf8_str())},
                               nullptr, &err),
                  0)
            << name;
        if (!tolerant.count(name))
        {
            EXPECT_EQ(err, "") << name;
        }
        const wxString base = name.Contains(wxT("/")) ? name.BeforeLast(wxT('/')) + wxT("/")
                                                     : wxString();
        for (const wxString& target : LocalLinks(page))
        {
            EXPECT_TRUE(names.count(base + target)) << name << " links to missing " << target;
            linked.insert(base + target);
        }
    }
    // The navigation page reaches every page, and every picture is one.
    for (const wxString& name : names)
    {
        if (name != wxT("index.htm"))
        {
            EXPECT_TRUE(linked.count(name)) << name << " is not linked";
        }
        if (name.EndsWith(wxT(".gif")) || name.EndsWith(wxT(".jpg")) || name.EndsWith(wxT(".png")))
        {
            wxImage image;
            wxLogNull quiet;
            EXPECT_TRUE(image.LoadFile(out + wxT("/") + name)) << name;
        }
    }
    for (const wxChar* picture : {wxT("tbbkgrnd.gif"), wxT("project.gif"), wxT("logo.jpg")})
        EXPECT_TRUE(names.count(picture)) << picture;

    const std::string front = qsReadBytes(out + wxT("/front.htm"));
    EXPECT_NE(front.find("<H3>Taletracks Help</H3>"), std::string::npos);
    EXPECT_NE(front.find("https://quillstack.org/?a=1&amp;b=2"), std::string::npos);
    const std::string toolbar = qsReadBytes(out + wxT("/toolbar.htm"));
    EXPECT_NE(toolbar.find("<a href=\"note0001.htm\" target=\"mainwindow\"  "
                           "STYLE=\"text-decoration:none;\" TITLE=\""),
              std::string::npos);
}

TEST_F(SampleExport, TitlesAreEscapedInEveryPlaceTheyGo)
{
    project->SetTitle(wxT("Tales \"<&> Tracks"));
    pmDocument* first =
        static_cast<pmDocument*>(project->GetProjectRootNode()->GetChildren().GetFirst()->GetData());
    first->SetName(wxT("A \"quoted\" <b>bold</b> & page"), true);
    prompter->AnswerFile(out);
    ASSERT_TRUE(project->ExportHTML()) << Told(*prompter);
    for (const wxChar* name : {wxT("index.htm"), wxT("front.htm"), wxT("toolbar.htm")})
    {
        const std::string page = qsReadBytes(out + wxT("/") + name);
        EXPECT_NE(page.find("<TITLE>Tales &quot;&lt;&amp;&gt; Tracks</TITLE>"), std::string::npos)
            << name;
        EXPECT_EQ(page.find("\"<&>"), std::string::npos) << name;
    }
    const std::string toolbar = qsReadBytes(out + wxT("/toolbar.htm"));
    const std::string escaped = "A &quot;quoted&quot; &lt;b&gt;bold&lt;/b&gt; &amp; page";
    EXPECT_NE(toolbar.find("TITLE=\"" + escaped + "\">"), std::string::npos);
    EXPECT_NE(toolbar.find("border=0> " + escaped + "</a>"), std::string::npos);
    EXPECT_EQ(toolbar.find("<b>bold"), std::string::npos);
    std::string err;
    EXPECT_EQ(qsRunProgram({"xmllint", "--html", "--noout",
                            std::string((out + wxT("/toolbar.htm")).utf8_str())},
                           nullptr, &err),
              0);
    EXPECT_EQ(err, "");
}

// What the export does with the folder it is given: a fresh or earlier
// export folder is written without a question; a folder with other files
// (an earlier export included) asks first, and No leaves it untouched; a
// folder in the place of a page fails the export with a message naming it.
TEST_F(SampleExport, FolderContentDecidesQuestionsAndWriteFailuresFailTheExport)
{
    struct Case
    {
        const char* what;
        std::function<wxString()> prepare; // gives the folder
        int answer;                         // to the overwrite question, 0: none asked
        bool result;
        const char* message;                // part of the last message, "" for none
    };
    const Case cases[] = {
        {"project folder, No", [&] { return folder; }, wxNO, false, ""},
        {"earlier export", [&] {
             prompter->AnswerFile(out);
             EXPECT_TRUE(project->ExportHTML());
             return out;
         },
         0, true, ""},
        {"earlier export, chosen with a trailing slash", [&] { return out + wxT("/"); }, 0, true,
         ""},
        {"earlier export with a file of the user's, No", [&] {
             qsWriteBytes(out + wxT("/mine.htm"), "mine");
             return out;
         },
         wxNO, false, ""},
        {"earlier export of another project, No", [&] {
             const wxString other = dir.File(wxT("another"));
             wxFileName::Mkdir(other, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
             std::string index = qsReadBytes(out + wxT("/index.htm"));
             index.replace(index.find("Taletracks Help"), 15, "Other Help");
             qsWriteBytes(other + wxT("/index.htm"), index);
             return other;
         },
         wxNO, false, ""},
        {"other file, Yes", [&] {
             const wxString other = dir.File(wxT("other"));
             wxFileName::Mkdir(other, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
             qsWriteBytes(other + wxT("/notes.txt"), "mine");
             return other;
         },
         wxYES, true, ""},
        {"folder in the way", [&] {
             const wxString blocked = dir.File(wxT("blocked"));
             wxFileName::Mkdir(blocked + wxT("/toolbar.htm"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
             return blocked;
         },
         0, false, "/blocked/toolbar.htm"},
        {"parent is a file", [&] {
             qsWriteBytes(dir.File(wxT("plain")), "x");
             return dir.File(wxT("plain/site"));
         },
         0, false, "Sorry, could not create this folder."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const wxString target = c.prepare();
        const size_t before = FilesIn(target).size();
        const size_t asked = prompter->Asked().size();
        const size_t launched = launcher.urls.size();
        prompter->AnswerFile(target);
        if (c.answer)
            prompter->Answer(c.answer);
        EXPECT_EQ(project->ExportHTML(), c.result);
        EXPECT_EQ(prompter->Pending(), 0u);
        const size_t questions = c.answer ? 2 : 1; // the folder, then overwriting
        const size_t messages = *c.message ? 1 : 0;
        ASSERT_EQ(prompter->Asked().size(), asked + questions + messages) << Told(*prompter);
        if (c.answer)
        {
            EXPECT_TRUE(prompter->Asked()[asked + 1].message.Contains(target));
        }
        if (messages)
        {
            EXPECT_TRUE(prompter->Asked().back().message.Contains(c.message))
                << prompter->Asked().back().message;
        }
        EXPECT_EQ(launcher.urls.size(), launched + (c.result ? 1 : 0));
        if (c.answer == wxNO)
        {
            EXPECT_EQ(FilesIn(target).size(), before);
        }
        if (c.result)
        {
            EXPECT_TRUE(wxFileExists(target + wxT("/note0001.htm")));
        }
    }
}

// The navigation page of a small project: nothing but the project link when
// it has no documents, a nested page's entry inside a list opened after its
// parent's; a second export into the same folder numbers the pages from
// note0001.htm again and leaves the project unmodified.
TEST_F(HelpFixture, NavigationPageNestsChildrenAndNumbersPagesAfresh)
{
    qsRecordingLauncher launcher;
    heProject* small = NewProject(wxT("small.qsx"));
    ASSERT_NE(small, nullptr);
    // Without the notes a help project starts with.
    ASSERT_TRUE(small->GetProjectRootNode()->DeleteChildren(0));
    ASSERT_TRUE(small->GetProjectRootNode()->GetChildren().IsEmpty());
    const wxString out = dir.File(wxT("small-site"));
    prompter->AnswerFile(out);
    ASSERT_TRUE(small->ExportHTML()) << Told(*prompter);
    std::string toolbar = qsReadBytes(out + wxT("/toolbar.htm"));
    EXPECT_NE(toolbar.find("small</A></B>\n"), std::string::npos) << toolbar;
    EXPECT_EQ(toolbar.find("<dl>"), std::string::npos);
    EXPECT_EQ(toolbar.find("note0001"), std::string::npos);
    EXPECT_FALSE(wxFileExists(out + wxT("/note0001.htm")));

    heTextEditorDocument* parent = AddPage(small->GetProjectRootNode(), wxT("Parent"), wxT("p"));
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(AddPage(parent, wxT("Child"), wxT("c")), nullptr);
    ASSERT_NE(AddPage(small->GetProjectRootNode(), wxT("Sibling"), wxT("s")), nullptr);
    for (int round = 0; round < 2; round++)
    {
        SCOPED_TRACE(round);
        small->SetModified(false);
        prompter->AnswerFile(out);
        ASSERT_TRUE(small->ExportHTML()) << Told(*prompter);
        EXPECT_FALSE(small->IsModified());
        toolbar = qsReadBytes(out + wxT("/toolbar.htm"));
        const size_t parentEntry = toolbar.find("<a href=\"note0001.htm\"");
        const size_t childEntry = toolbar.find("<a href=\"note0002.htm\"");
        const size_t siblingEntry = toolbar.find("<a href=\"note0003.htm\"");
        ASSERT_NE(parentEntry, std::string::npos);
        ASSERT_NE(childEntry, std::string::npos);
        ASSERT_NE(siblingEntry, std::string::npos);
        EXPECT_EQ(toolbar.substr(toolbar.find("</a><BR>\n", parentEntry), 16),
                  "</a><BR>\n<dl>\n<a");
        EXPECT_EQ(toolbar.substr(toolbar.find("</a><BR>\n", childEntry), 15),
                  "</a><BR>\n</dl>\n");
        EXPECT_NE(qsReadBytes(out + wxT("/note0002.htm")).find("Child"), std::string::npos);
        EXPECT_FALSE(wxFileExists(out + wxT("/note0004.htm")));
    }
}
