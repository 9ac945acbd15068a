// The HTML export of a project that may come from someone else: files of
// the project folder that are links to files elsewhere (a picture, a linked
// document, a note's own file) are not copied or read into the site, and the
// log names the document and the file left out.

#include "help/helpfixture.h"

#include "support/logcapture.h"
#include "utils/checkedcast.h"
#include "workspace/pmhtmldoc.h"
#include "workspace/pmimage.h"
#include "workspace/pmtextnote.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/image.h>

#include <unistd.h>

namespace
{
const std::string kSecret = "SECRET-of-the-writer-7f3a";

bool Link(const wxString& target, const wxString& at)
{
    return symlink(target.utf8_str(), at.utf8_str()) == 0;
}

template <class T>
T* AddNote(heProject* project, T* note, const wxString& file)
{
    note->SetProject(project);
    if (!file.empty())
        note->SetFilename(file);
    project->GetProjectRootNode()->AddChild(note, nullptr);
    note->SetParent(project->GetProjectRootNode());
    return note;
}
} // namespace

class OutsideFilesExport : public HelpFixture
{
};

TEST_F(OutsideFilesExport, LinksToFilesOutsideTheProjectAreLeftOutAndNamed)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    heProject* project = NewProject(wxT("proj/help.qsx"));
    ASSERT_NE(project, nullptr);
    const wxString folder = project->GetProjectFolder();
    const wxString outside = dir.File(wxT("outside"));
    const wxString secret = outside + wxT("/secret.txt");
    ASSERT_TRUE(wxMkdir(outside) && wxMkdir(folder + wxT("/images")) && wxMkdir(folder + wxT("/docs")));
    ASSERT_TRUE(qsWriteBytes(secret, kSecret + "\n"));
    ASSERT_TRUE(qsWriteBytes(folder + wxT("/images/own.gif"), "own picture\n"));
    for (const wxChar* name : {wxT("images/linked.gif"), wxT("docs/manual.pdf"), wxT("note.txt"),
                               wxT("images/note.png")})
        ASSERT_TRUE(Link(secret, folder + wxT("/") + name)) << name;

    auto* links = AddNote(project, new pmHTMLDocument(wxT("Links")), wxString());
    links->SetText(wxT("<img src=\"images/linked.gif\"><a href=\"docs/manual.pdf\">manual</a>"
                       "<img src=\"images/own.gif\">"));
    AddNote(project, new pmTextNoteDocument(wxT("Note")), wxT("note.txt"));
    AddNote(project, new pmImageNoteDocument(wxT("Picture")), wxT("images/note.png"));

    const wxString out = dir.File(wxT("site"));
    prompter->AnswerFile(out);
    qsLogCapture log;
    ASSERT_TRUE(project->ExportHTML()) << log.Text();

    // What lies inside is copied as before; nothing of the secret arrives.
    EXPECT_EQ(qsReadBytes(out + wxT("/images/own.gif")), "own picture\n");
    EXPECT_FALSE(wxFileName::Exists(out + wxT("/images/linked.gif")));
    EXPECT_FALSE(wxFileName::Exists(out + wxT("/docs/manual.pdf")));
    wxArrayString files;
    wxDir::GetAllFiles(out, &files);
    EXPECT_FALSE(files.empty());
    for (const wxString& file : files)
        EXPECT_EQ(qsReadBytes(file).find(kSecret), std::string::npos) << file;
    for (const wxChar* told : {wxT("Links: images/linked.gif lies outside the project folder and is left out."),
                               wxT("Links: docs/manual.pdf lies outside the project folder and is left out."),
                               wxT("Note: note.txt lies outside the project folder and is left out."),
                               wxT("Picture: images/note.png lies outside the project folder and is left out.")})
        EXPECT_TRUE(log.Contains(told)) << told << "\n" << log.Text();
    EXPECT_FALSE(log.Contains(wxT("own.gif")));
}

// A page written in a charset that lacks a name's characters holds them as
// references ("au&#223;en.png"): the picture is copied all the same.
TEST_F(HelpFixture, PicturesNamedBeyondAsciiAreCopiedHoweverTheLinkWritesThem)
{
    heProject* project = NewProject(wxT("proj/help.qsx"));
    ASSERT_NE(project, nullptr);
    const wxString folder = project->GetProjectFolder();
    ASSERT_TRUE(wxMkdir(folder + wxT("/bilder")));
    const wxString referenced = wxString::FromUTF8("bilder/außen „groß“.png");
    const wxString written = wxString::FromUTF8("bilder/帮助.png");
    ASSERT_TRUE(qsWriteBytes(folder + wxT("/") + referenced, "first\n"));
    ASSERT_TRUE(qsWriteBytes(folder + wxT("/") + written, "second\n"));
    auto* page = AddNote(project, new pmHTMLDocument(wxT("Bilder")), wxString());
    page->SetText(wxT("<img src=\"bilder/au&#223;en &#x201E;gro&#223;&#8220;.png#x\"><img src=\"") + written +
                  wxT("\">"));

    const wxString out = dir.File(wxT("site"));
    prompter->AnswerFile(out);
    qsLogCapture log;
    ASSERT_TRUE(project->ExportHTML()) << log.Text();
    EXPECT_EQ(qsReadBytes(out + wxT("/") + referenced), "first\n") << log.Text();
    EXPECT_EQ(qsReadBytes(out + wxT("/") + written), "second\n") << log.Text();
}
