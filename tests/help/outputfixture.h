#ifndef QS_TESTS_HELP_OUTPUTFIXTURE_H
#define QS_TESTS_HELP_OUTPUTFIXTURE_H

// A small help project for the output writers: a contents page with an
// image, a heading folder with a hidden page whose child is visible, and
// topic names that need cleaning, one of them given twice.

#include "helpfixture.h"
#include "support/logcapture.h"

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <string>
#include <vector>

class OutputFixture : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        project = NewProject(wxT("guide.qsx"));
        ASSERT_NE(project, nullptr);
        project->SetTitle(wxT("Guide"));
        project->m_topicIdStart = 500;
        // Pages framed by the default header, with title and navigation, as
        // a new project makes them.
        project->m_usePageHeaderFooter = true;
        pmDocument* root = project->GetHelpRootNode();
        ASSERT_NE(root, nullptr);
        welcome = AddPage(root, wxT("Welcome"),
                          wxT("<P>Hello</P>\n<IMG SRC=\"pic.png\"><img src=\"pic.png\">\n"));
        chapter = AddPage(root, wxT("Chapter"), wxT("<P>Chapter</P>\n<img src=\"\"><img alt=\"x\">\n"));
        child = AddPage(chapter, wxT("Child & one"),
                        wxT("<img src=\"pic.png\"><img src=\"Pic.png\"><img src=\"sub/missing.png\">\n"));
        hidden = AddPage(chapter, wxT("Hidden"), wxT("<P>Hidden</P>\n"));
        grand = AddPage(hidden, wxT("Grand"), wxT("<P>Grand</P>\n"));
        ASSERT_TRUE(welcome && chapter && child && hidden && grand);
        welcome->SetTopicName(wxT("Main Topic-1: Intro (ver 2.0)"));
        welcome->SetDefaultPage(true);
        chapter->SetTopicName(wxT("A b"));
        chapter->SetIconLinkedToPage(false);
        child->SetTopicName(wxT("A b"));
        hidden->SetVisibleInContents(false);
        grand->SetTopicName(wxT("Grand"));
        ASSERT_TRUE(qsWriteBytes(dir.File(wxT("pic.png")), "pic"));
        ASSERT_TRUE(qsWriteBytes(dir.File(wxT("Pic.png")), "Pic"));
    }

    std::string Rel(heTextEditorDocument* page) const
    {
        return std::string(page->GetRelativeOutputHtmlFilename(true).utf8_str());
    }

    std::string Read(const char* name) const { return qsReadBytes(dir.File(wxString::FromUTF8(name))); }

    // Entry names of a zip archive, in order; empty when it cannot be read.
    static std::vector<std::string> ZipEntries(const wxString& path)
    {
        std::vector<std::string> names;
        wxFFileInputStream file(path);
        if (!file.IsOk())
            return names;
        wxZipInputStream zip(file, wxConvUTF8);
        while (wxZipEntry* entry = zip.GetNextEntry())
        {
            names.push_back(std::string(entry->GetName(wxPATH_UNIX).utf8_str()));
            delete entry;
        }
        return names;
    }

    heProject* project = nullptr;
    heTextEditorDocument* welcome = nullptr;
    heTextEditorDocument* chapter = nullptr;
    heTextEditorDocument* child = nullptr;
    heTextEditorDocument* hidden = nullptr;
    heTextEditorDocument* grand = nullptr;
};

#endif
