// Opening a project index in any of its forms, and the binary form's reader.

#include "framework/pmproject.h"
#include "framework/pmproject_index.h"

#include "framework/pmattributes.h"
#include "framework/pmdoctemplate.h"
#include "framework/pmdocview.h"
#include "framework/pmencoding.h"
#include "framework/pmmodule.h"
#include "framework/pmprojman.h"
#include "framework/pmroot.h"
#include "utils/busy.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/config.h>
#include <wx/wfstream.h>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

int pmShowIndexMessage(const wxString& format, long style)
{
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager)
        return wxCANCEL;
    return manager->MsgBox(wxString::Format(format, manager->GetStandardTerminology(6, false)),
                           manager->GetAppTitle(), style,
                           manager->GetMainFrame(), -1, -1);
}

namespace
{
int ShowOpenMessage(const wxString& format, long style = wxOK | wxICON_EXCLAMATION)
{
    return pmShowIndexMessage(format, style);
}

bool IsAncestorOrSelf(pmDocument* candidate, pmDocument* doc)
{
    for (pmDocument* p = doc; p; p = p->GetParent())
        if (p == candidate)
            return true;
    return false;
}
} // namespace

bool pmProject::OpenIndex(const wxString& filename)
{
    pmForEachModuleWhileTrue([this](pmModule* m) {
        m->OnProjectCreate(this);
        return true;
    });
    if (!pmForEachModuleWhileTrue(
            [&](pmModule* m) { return m->OnProjectOpenPre(this, filename); }))
        return false;

    qsBusyCursor busy;
    if (!wxFileExists(filename))
    {
        ShowOpenMessage(_("Sorry, cannot open this %s file."));
        return false;
    }
    if (pmIsReadOnly(filename) &&
        ShowOpenMessage(_("This %s file is read-only. Do you still want to open it?"),
                        wxYES_NO | wxICON_QUESTION) != wxYES)
        return false;

    int subKind = 0;
    int kind = GetFileType(filename, &subKind);
    SetFileFormat(kind);
    if (kind == 1)
    {
        {
            wxFileInputStream probe(filename);
            if (!probe.IsOk())
            {
                ShowOpenMessage(_("Sorry, cannot open this %s file."));
                return false;
            }
            pmDataInputStream data(probe, wxConvUTF8);
            wxString magic = data.ReadString();
            if (magic != wxT("guide-utf8") && magic != wxT("guide") && magic != wxT("projtree"))
            {
                ShowOpenMessage(_("Sorry, this is not a valid %s file."));
                return false;
            }
        }
        wxFileInputStream file(filename);
        wxBufferedInputStream buffered(file);
        pmDataInputStream data(buffered, wxConvUTF8);
        if (!file.IsOk() || !OpenIndex(buffered, data))
        {
            // A damaged file: nothing was added to the project.
            ShowOpenMessage(_("An error occurred loading the %s file."));
            return false;
        }
    }
    else if (kind == 2 && subKind == 2)
    {
        if (!OpenIndexXML(filename))
        {
            ShowOpenMessage(_("An error occurred loading the %s file."));
            return false;
        }
    }
    else if (kind == 2)
    {
        std::unique_ptr<wxConfigBase> config(CreatProjectConfig(filename));
        if (!config)
        {
            ShowOpenMessage(_("Sorry, don't know how to handle this %s file."));
            return false;
        }
        config->SetExpandEnvVars(false);
        if (config->Read(wxT("/Header/AppName"), wxEmptyString).empty())
        {
            ShowOpenMessage(_("Sorry, this is not a valid %s file."));
            return false;
        }
        if (!OpenIndex(*config))
        {
            ShowOpenMessage(_("An error occurred loading the %s file."));
            return false;
        }
    }
    else
    {
        ShowOpenMessage(_("Sorry, cannot open this %s file."));
        return false;
    }

    SetProjectNamed(true);
    SetFilename(filename);
    if (!pmForEachModuleWhileTrue(
            [&](pmModule* m) { return m->OnProjectOpenPost(this, filename); }))
        return false;
    DisplayProject();
    return pmForEachModuleWhileTrue(
        [&](pmModule* m) { return m->OnProjectOpenPostDisplay(this, filename); });
}

pmDocument* pmMakeIndexDocument(pmProject* project, pmVariantArray& values,
                                const wxString& legacyFolderType)
{
    wxString type;
    for (size_t i = 0; i < values.GetCount(); i++)
    {
        if (values[i].GetName() != wxT("type"))
            continue;
        type = values[i].GetString();
        if (type == wxT("folder-document"))
        {
            type = legacyFolderType;
            values[i] = wxVariant(type, wxT("type"));
        }
    }
    pmProjectManager* manager = pmGetProjectManager();
    pmDocumentTemplate* temp = manager && !type.empty() ? manager->FindTemplateByType(type) : nullptr;
    pmDocument* doc = temp ? temp->CreateDocument() : nullptr;
    if (!doc)
        return nullptr;
    doc->SetProject(project);
    for (size_t i = 0; i < values.GetCount(); i++)
        doc->RecogniseAttribute(values[i]);
    return doc;
}

void pmDiscardIndexDocuments(pmProject* project,
                             const std::vector<std::pair<pmDocument*, long>>& records)
{
    for (const auto& record : records)
        if (record.first != project->GetProjectRootNode() &&
            record.first != project->GetDataRootNode())
            delete record.first;
}

void pmLinkIndexDocuments(pmProject* project,
                          const std::vector<std::pair<pmDocument*, long>>& records,
                          const std::unordered_map<long, pmDocument*>& table)
{
    pmProjectManager* manager = pmGetProjectManager();
    pmDocument* const projectRoot = project->GetProjectRootNode();
    pmDocument* const dataRoot = project->GetDataRootNode();
    for (const auto& record : records)
    {
        pmDocument* doc = record.first;
        if (doc == projectRoot || doc == dataRoot)
        {
            if (manager)
                doc->SetParent(manager->GetRootNode());
            continue;
        }
        auto found = table.find(record.second);
        pmDocument* parent = found != table.end() ? found->second : nullptr;
        // A record whose parent is missing, or that would close a loop, stays
        // in the project under its root so that its file is still owned.
        if (!parent || IsAncestorOrSelf(doc, parent))
            parent = projectRoot;
        if (!parent)
        {
            delete doc;
            continue;
        }
        doc->SetParent(parent);
        parent->AddChild(doc, nullptr);
    }
}

bool pmProject::OpenIndex(wxInputStream&, pmDataInputStream& data)
{
    wxString magic;
    if (!data.ReadStringEx(magic, true))
        return false;
    const bool utf8 = magic == wxT("guide-utf8");

    pmVariantArray attributes;
    if (!pmReadAttributeList(attributes, data, utf8))
        return false;
    long docCount = 0;
    for (size_t i = 0; i < attributes.GetCount(); i++)
        if (attributes[i].GetName() == wxT("doc_count"))
            docCount = attributes[i].GetLong();
    if (docCount < 0)
        return false;
    for (size_t i = 0; i < attributes.GetCount(); i++)
        RecogniseAttribute(attributes[i]);

    std::unordered_map<long, pmDocument*> table;
    table.reserve(1000);
    std::vector<std::pair<pmDocument*, long>> records;
    auto discard = [&]() {
        pmDiscardIndexDocuments(this, records);
        return false;
    };

    for (long n = 0; n < docCount; n++)
    {
        pmVariantArray values;
        if (!pmReadAttributeList(values, data, utf8))
            return discard();
        wxString title, type;
        long id = 0, parent = 0;
        for (size_t i = 0; i < values.GetCount(); i++)
        {
            const wxString name = values[i].GetName();
            if (name == wxT("title"))
                title = values[i].GetString();
            else if (name == wxT("type"))
                type = values[i].GetString();
            else if (name == wxT("id"))
                id = values[i].GetLong();
            else if (name == wxT("parent"))
                parent = values[i].GetLong();
        }
        pmDocument* doc;
        if (parent != 0)
        {
            doc = pmMakeIndexDocument(this, values, wxT("html-folder-document"));
            if (!doc)
                continue;
        }
        else
        {
            doc = type == wxT("data-document") ? m_dataRoot : m_projectRoot;
            if (!doc)
                continue;
            doc->SetName(title, false);
        }
        records.emplace_back(doc, parent);
        table[id] = doc;
    }
    pmLinkIndexDocuments(this, records, table);
    return true;
}
