#ifndef QS_TESTS_FRAMEWORK_INDEXFIXTURE_H
#define QS_TESTS_FRAMEWORK_INDEXFIXTURE_H

// Projects with folders of both kinds the index readers know, fixed
// creation dates so that written files compare byte for byte, and a manager
// whose list choices come from the test.

#include "docfixture.h"

#include "workspace/pmhtmlfolder.h"
#include "workspace/pmtextfolder.h"

#include <wx/datstrm.h>
#include <wx/mstream.h>

class pmScriptedManager : public pmProjectManager
{
public:
    bool AskMultipleChoice(const wxString& message, const wxString&, const wxArrayString& choices,
                           wxArrayInt& selections, wxWindow*) override
    {
        lastChoiceMessage = message;
        lastChoices = choices;
        if (!acceptChoice)
            return false;
        if (pick.size())
            selections = pick;
        return true;
    }

    wxString AskSaveProjectFilename(const wxString&, const wxString&) override { return savePath; }

    wxString savePath;
    bool acceptChoice = true;
    wxArrayInt pick;
    wxString lastChoiceMessage;
    wxArrayString lastChoices;
};

class IndexFixture : public DocFixture
{
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        manager.reset();
        scripted = new pmScriptedManager;
        manager.reset(scripted);
        manager->SetAppTitle(wxT("Quillstack"));
        manager->SetProjectExtension(wxT("qsx"));
        noteTemplate = new pmTextNoteTemplate(wxCLASSINFO(pmTextNoteDocument), nullptr,
                                              wxT("Text document"), wxT("text-document"), wxT("txt"));
        folderTemplate = new pmDocumentTemplate(wxCLASSINFO(pmTextFolderDocument), nullptr,
                                                wxT("Folder"), wxT("text-folder-document"),
                                                wxEmptyString, true);
        manager->AddTemplate(noteTemplate);
        manager->AddTemplate(folderTemplate);
        manager->AddTemplate(new pmDocumentTemplate(wxCLASSINFO(pmHTMLFolderDocument), nullptr,
                                                    wxT("HTML folder"), wxT("html-folder-document"),
                                                    wxEmptyString, true));
    }

    static void FixDates(pmDocument* doc)
    {
        doc->SetCreationDate(wxDateTime(14, wxDateTime::Dec, 2026));
        for (wxList::compatibility_iterator node = doc->GetChildren().GetFirst(); node;
             node = node->GetNext())
            FixDates(static_cast<pmDocument*>(node->GetData()));
    }

    // The roots keep no date in the index (only their titles are read), so
    // they get none here.
    static void FixDates(pmProject* project)
    {
        FixDates(project->GetProjectRootNode());
        FixDates(project->GetDataRootNode());
        project->GetProjectRootNode()->SetCreationDate(wxDateTime());
        project->GetDataRootNode()->SetCreationDate(wxDateTime());
    }

    // A project with nested folders and notes and non-ASCII titles, saved.
    pmProject* MakeSample(const wxString& name)
    {
        pmProject* project = NewProject(name);
        if (!project)
            return nullptr;
        project->SetFileFormat(1);
        project->SetTitle(wxString::FromUTF8("Guide \xc3\xa9t\xc3\xa9 \xe2\x82\xac"));
        project->SetAuthor(wxT("A. Writer"));
        pmDocument* root = project->GetProjectRootNode();
        pmDocument* chapter = AddFolder(root, wxString::FromUTF8("Cap\xc3\xadtulo 1"));
        AddNote(chapter, wxString::FromUTF8("Gr\xc3\xbc\xc3\x9f" "e"), wxT("hello"));
        pmDocument* inner = AddFolder(chapter, wxT("Inner"));
        AddNote(inner, wxString::FromUTF8("\xe6\x97\xa5\xe6\x9c\xac"), wxT("deep"));
        AddNote(root, wxT("Last \"quoted\" & <tagged>"), wxT("text"));
        FixDates(project);
        return project;
    }

    // Titles of a subtree in pre-order with their depth.
    static wxString Outline(pmDocument* doc, int depth = 0)
    {
        wxString out = wxString(wxT(' '), depth) + doc->GetName() + wxT("|") + doc->GetTypeName() +
                       wxT("|") + doc->GetFilename() + wxT("\n");
        for (wxList::compatibility_iterator node = doc->GetChildren().GetFirst(); node;
             node = node->GetNext())
            out += Outline(static_cast<pmDocument*>(node->GetData()), depth + 1);
        return out;
    }

    pmScriptedManager* scripted = nullptr;
};

#endif
