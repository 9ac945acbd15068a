#ifndef QS_TESTS_HELP_HELPFIXTURE_H
#define QS_TESTS_HELP_HELPFIXTURE_H

// A help project manager with the page type registered, scripted prompts
// (No unless a test says otherwise) and application services that hand out
// text resources from a table and record what the manager asks of them.

#include "framework/pmdoctemplate.h"
#include "framework/pmmodule.h"
#include "generate/heworkers.h"
#include "generate/hegenrun.h"
#include "generate/hepagerun.h"
#include "help/heprojman.h"
#include "help/heproject.h"
#include "help/hereport.h"
#include "help/heservices.h"
#include "help/texteditor.h"
#include "support/testenv.h"
#include "utils/checkedcast.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

class RecordingServices : public heAppServices
{
public:
    wxString GetAppDir() const override { return appDir; }
    bool LoadTextResource(wxString& text, const wxString& name, bool) override
    {
        auto it = resources.find(name);
        if (it == resources.end())
            return false;
        text = it->second;
        return true;
    }
    bool GetSettingBool(const wxString& key, bool defaultValue) const override
    {
        auto it = settings.find(key);
        return it == settings.end() ? defaultValue : it->second;
    }
    void ShowHelp(const wxString& topic, wxWindow*) override { calls.Add(wxT("help:") + topic); }
    bool ShowSettingsDialog(const wxString& page, wxWindow*) override
    {
        calls.Add(wxT("settings:") + page);
        return true;
    }
    void RefreshMacrosGroup(heMacroDb*) override { calls.Add(wxT("refresh-macros")); }
    void DeleteMacrosGroup() override { calls.Add(wxT("delete-macros")); }
    void FillTagComboBox() override { calls.Add(wxT("fill-tags")); }
    void ClearAttributeEditor() override { calls.Add(wxT("clear-editor")); }
    void ForgetFindDocument(pmDocument*) override { calls.Add(wxT("forget-find")); }

    wxString appDir;
    std::map<wxString, wxString> resources;
    std::map<wxString, bool> settings;
    wxArrayString calls;
};

// Puts the number of generation workers back however a test ends.
class JobsGuard
{
public:
    JobsGuard() : m_jobs(heGenerationJobs()) {}
    ~JobsGuard() { heSetGenerationJobs(m_jobs); }

private:
    unsigned m_jobs;
};

// A run that the help project's writers write through in a test, telling
// what they say through the report scope in place (else the log), as the
// project's own members that generate do.
class ScopedSink : public heGenerationRun
{
public:
    ScopedSink(heProject& project, int code) : heGenerationRun(project, code)
    {
        SetSink([](const heReportItem& item) {
            heReportSay(item);
        });
    }
};

inline bool GenerateHHP(heProject& project, int code)
{
    ScopedSink sink(project, code);
    return project.GenerateHHPFile(code, sink);
}

inline bool GenerateHHC(heProject& project, int code, const wxArrayString& topics, const wxArrayInt& ids)
{
    ScopedSink sink(project, code);
    return project.GenerateHHCFile(code, topics, ids, sink);
}

inline bool GenerateSingle(heProject& project, int code, const wxString& target)
{
    ScopedSink sink(project, code);
    return project.GenerateMonolithicHtmlFile(code, target, sink);
}

class HelpFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        heSetAppServices(&services);
        prompter.reset(new qsScriptedPrompter);
        prompter->SetDefaultAnswer(wxNO);
        manager.reset(new heProjectManager);
        manager->SetAppTitle(wxT("Quillstack"));
        manager->SetProjectExtension(wxT("qsx"));
        pageTemplate = new pmDocumentTemplate(wxCLASSINFO(heTextEditorDocument), nullptr,
                                              wxT("HTML document"), wxT("text-editor-document"),
                                              wxT("htd"), true);
        manager->AddTemplate(pageTemplate);
    }

    void TearDown() override
    {
        manager.reset();
        pmModule::CleanUpModules();
        prompter.reset();
        heSetAppServices(nullptr);
    }

    heProject* NewProject(const wxString& name = wxT("help.qsx"))
    {
        return pmCheckedCast<heProject>(manager->New(dir.File(name), false));
    }

    // A new page with its body, written to its source file: the project is
    // saved with it.
    heTextEditorDocument* AddPage(pmDocument* parent, const wxString& title, const wxString& body)
    {
        heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(
            manager->CreateNewDocument(title, pageTemplate, parent, nullptr, wxEmptyString));
        if (page)
        {
            page->SetText(body);
            page->SetModified(true);
            page->Save();
            if (page->GetProject())
                page->GetProject()->Save();
        }
        return page;
    }

    RecordingServices services;
    qsTempDir dir;
    std::unique_ptr<qsScriptedPrompter> prompter;
    std::unique_ptr<heProjectManager> manager;
    pmDocumentTemplate* pageTemplate = nullptr;
};

#endif
