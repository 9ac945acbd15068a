// The older configuration form of the project index: read, never written.

#include "framework/pmlistof.h"
#include "framework/pmproject.h"
#include "framework/pmproject_index.h"

#include "framework/pmdocview.h"
#include "framework/pmxmlconfig.h"

#include <wx/app.h>
#include <wx/config.h>

// Reads a project index from a configuration in which each subgroup of /projtree describes one
// document. The one-argument OpenIndex applies the attributes found there to the project, then
// hands each subgroup to the three-argument overload, which calls itself for nested subgroups.
// That walk only fills a list in reading order and a table by id. Parents are set afterwards, by
// pmLinkIndexDocuments, so a failed read can still discard its documents unlinked. Both overloads
// depend on the config's current path, which is put back after each subgroup.
wxConfigBase* pmProject::CreatProjectConfig(const wxString& filename)
{
    wxString app = wxAppConsole::GetInstance() ? wxAppConsole::GetInstance()->GetAppName() : wxString();
    wxString vendor = wxAppConsole::GetInstance() ? wxAppConsole::GetInstance()->GetVendorName() : wxString();
    return new pmXMLConfig(app, vendor, filename, wxEmptyString);
}

namespace
{
// Gathers the names before any is entered, since the enumeration follows the config's current path
// and the callers change that path for each subgroup.
wxArrayString SubgroupNames(wxConfigBase& config)
{
    wxArrayString names;
    wxString name;
    long cookie = 0;
    for (bool more = config.GetFirstGroup(name, cookie); more;
         more = config.GetNextGroup(name, cookie))
        names.Add(name);
    return names;
}

std::vector<std::pair<pmDocument*, long>> Records(pmProject* project, const wxList& documents)
{
    std::vector<std::pair<pmDocument*, long>> records;
    for (pmDocument* doc : pmListOf<pmDocument>(documents))
    {
        bool root = doc == project->GetProjectRootNode() || doc == project->GetDataRootNode();
        records.emplace_back(doc, root ? 0 : doc->GetParentId());
    }
    return records;
}
} // namespace

bool pmProject::OpenIndex(wxConfigBase& config)
{
    config.SetPath(wxT("/projtree"));
    pmVariantArray attributes;
    // Attributes read before an entry of unknown type still count here.
    pmLoadAttributeValues(attributes, config);
    for (size_t i = 0; i < attributes.GetCount(); i++)
        RecogniseAttribute(attributes[i]);

    wxList documents;
    std::map<long, pmDocument*> table;
    const wxArrayString groups = SubgroupNames(config);
    for (size_t i = 0; i < groups.GetCount(); i++)
    {
        config.SetPath(groups[i]);
        bool ok = OpenIndex(documents, table, config);
        config.SetPath(wxT("/projtree"));
        if (!ok)
        {
            // Nothing is linked yet, so the documents read so far are reachable only through this
            // list; the project's two roots survive the discard.
            pmDiscardIndexDocuments(this, Records(this, documents));
            config.SetPath(wxT("/"));
            return false;
        }
    }
    std::unordered_map<long, pmDocument*> links(table.begin(), table.end());
    const std::vector<std::pair<pmDocument*, long>> records = Records(this, documents);
    const bool linked = pmLinkIndexDocuments(this, records, links);
    if (!linked)
        pmDiscardIndexDocuments(this, records);
    config.SetPath(wxT("/"));
    return linked;
}

// False only when attributes fail to load, here or in a nested subgroup. An unknown type gives no
// document, yet its subgroups are still read.
bool pmProject::OpenIndex(wxList& documents, std::map<long, pmDocument*>& table,
                          wxConfigBase& config)
{
    pmVariantArray values;
    if (!pmLoadAttributeValues(values, config))
        return false;
    wxString title, type;
    long id = 0, parent = 0;
    for (size_t i = 0; i < values.GetCount(); i++)
    {
        const wxString& name = values[i].GetName();
        if (name == wxT("title"))
            title = values[i].GetString();
        else if (name == wxT("type"))
            type = values[i].GetString();
        else if (name == wxT("id"))
            id = values[i].GetLong();
        else if (name == wxT("parent"))
            parent = values[i].GetLong();
    }
    pmDocument* doc = nullptr;
    // Parent 0 marks a root record: it renames a root the project already has instead of making a
    // document.
    if (parent != 0)
        doc = pmMakeIndexDocument(this, values, wxT("text-folder-document"));
    else
    {
        doc = type == wxT("data-document") ? m_dataRoot : m_projectRoot;
        if (doc)
            doc->SetName(title, false);
    }
    if (doc)
    {
        documents.Append(doc);
        // With a repeated id the later document takes the table entry, so children naming that id
        // go to it, while both documents stay in the list.
        table[id] = doc;
    }

    const wxString here = config.GetPath();
    const wxArrayString groups = SubgroupNames(config);
    for (size_t i = 0; i < groups.GetCount(); i++)
    {
        config.SetPath(groups[i]);
        bool ok = OpenIndex(documents, table, config);
        config.SetPath(here);
        if (!ok)
            return false;
    }
    return true;
}
