/*
 * Gives each test its own project environment and short helpers to build and inspect a document
 * tree. SetUp creates the prompter, the manager and both templates; NewProject then starts a
 * project under the temporary folder, AddFolder and AddNote hang documents beneath a parent, and
 * Child and Titles read the tree back. The building helpers go through the manager, so they work
 * only between SetUp and TearDown.
 */
#ifndef QS_TESTS_FRAMEWORK_DOCFIXTURE_H
#define QS_TESTS_FRAMEWORK_DOCFIXTURE_H

// A project manager with a folder type and a text note type registered,
// a temporary folder for projects and a prompter that answers No unless a
// test scripts otherwise.

#include "framework/pmdoctemplate.h"
#include "framework/pmfolder.h"
#include "framework/pmmodule.h"
#include "framework/pmproject.h"
#include "framework/pmprojman.h"
#include "framework/pmroot.h"
#include "support/testenv.h"
#include "workspace/pmtextnote.h"
#include "utils/checkedcast.h"

#include <gtest/gtest.h>

#include <memory>

class DocFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prompter.reset(new qsScriptedPrompter);
        prompter->SetDefaultAnswer(wxNO);
        manager.reset(new pmProjectManager);
        manager->SetAppTitle(wxT("Quillstack"));
        manager->SetProjectExtension(wxT("qsx"));
        manager->SetIOMethod(0); // binary index
        folderTemplate = new pmDocumentTemplate(wxCLASSINFO(pmFolderDocument), nullptr,
                                                wxT("Folder"), wxT("folder-document"),
                                                wxEmptyString, true);
        noteTemplate = new pmTextNoteTemplate(wxCLASSINFO(pmTextNoteDocument), nullptr,
                                              wxT("Text document"), wxT("text-document"), wxT("txt"));
        manager->AddTemplate(noteTemplate);
        manager->AddTemplate(folderTemplate);
    }

    void TearDown() override
    {
        // The manager goes first, while the modules and the prompter still exist for whatever its
        // destruction sets off.
        manager.reset();
        pmModule::CleanUpModules();
        prompter.reset();
    }

    pmProject* NewProject(const wxString& name)
    {
        return manager->New(dir.File(name), false);
    }

    pmDocument* AddFolder(pmDocument* parent, const wxString& title)
    {
        return manager->CreateNewDocument(title, folderTemplate, parent, nullptr, wxEmptyString);
    }

    pmTextNoteDocument* AddNote(pmDocument* parent, const wxString& title, const wxString& text)
    {
        pmTextNoteDocument* note = pmCheckedCast<pmTextNoteDocument>(
            manager->CreateNewDocument(title, noteTemplate, parent, nullptr, wxEmptyString));
        if (note)
        {
            // The text is marked as modified before Save, so the returned note has been through a
            // save already. A failed creation skips all this and returns null.
            note->Load();
            note->SetText(text);
            note->SetModified(true);
            note->Save();
        }
        return note;
    }

    // Counts from 0 among the direct children; null when the list gives no node for that index.
    static pmDocument* Child(pmDocument* doc, size_t index)
    {
        wxList::compatibility_iterator node = doc->GetChildren().Item(index);
        return node ? static_cast<pmDocument*>(node->GetData()) : nullptr;
    }

    // Joins the names of the direct children in list order, with a comma and no space: children a
    // and b give "a,b", no children an empty string. Deeper levels are left out.
    static wxString Titles(pmDocument* doc)
    {
        wxString out;
        for (wxList::compatibility_iterator node = doc->GetChildren().GetFirst(); node;
             node = node->GetNext())
        {
            if (!out.empty())
                out << wxT(",");
            out << static_cast<pmDocument*>(node->GetData())->GetName();
        }
        return out;
    }

    // Declared before the manager, hence destroyed after it, so the folder outlasts the projects
    // opened in it.
    qsTempDir dir;
    std::unique_ptr<qsScriptedPrompter> prompter;
    std::unique_ptr<pmProjectManager> manager;
    pmDocumentTemplate* folderTemplate = nullptr;
    pmTextNoteTemplate* noteTemplate = nullptr;
};

#endif
