// A new help project made from an MS HTML Help project: the contents tree
// becomes pages, the listed files their sources, the keyword index and the
// pictures of the project's folder come along, and links follow renamed
// pages.

#include "help/heproject.h"

#include "framework/pmprojman.h"
#include "help/texteditor.h"
#include "utils/fileutils.h"
#include "utils/htmlparser.h"
#include "utils/prompt.h"
#include "framework/pmcast.h"

#include <wx/convauto.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/textfile.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

struct heHHPImportState
{
    wxString folder;                        // the HHP's folder
    std::vector<std::pair<pmDocument*, wxString>> sources;  // page, its source file
    std::map<wxString, wxString> locals;    // contents name -> page file name
    std::set<wxString> pageFiles;           // page file names given so far
    int depth = 0;
};

namespace
{
// Deeper lists than this are read as one level: the nesting of a hostile
// contents file must not exhaust the stack.
const int kMaxListDepth = 256;

void ShowImportMessage(const wxString& message)
{
    pmProjectManager* manager = pmGetProjectManager();
    if (manager)
        manager->MsgBox(message, _("Import from HHP"), wxOK | wxICON_EXCLAMATION, nullptr, -1, -1);
    else
        qsAsk(message, _("Import from HHP"), wxOK | wxICON_EXCLAMATION, nullptr);
}

bool CopyOneFile(const wxString& source, const wxString& target)
{
    bool copied;
    {
        wxLogNull quiet;
        copied = FileUtilities::CopyFile(source, target, FileUtilities::CopyFile_Overwrite |
                                                             FileUtilities::CopyFile_IgnorePermissions);
    }
    if (!copied)
        wxLogError(_("Could not copy %s to %s"), source, target);
    return copied;
}

bool IsSectionLine(const wxString& line)
{
    return !line.empty() && line[0] == wxT('[') && line.Last() == wxT(']');
}

// Finds the line after the section's header; false when there is none.
bool FindSection(wxTextFile& file, const wxString& section, size_t& first)
{
    for (size_t i = 0; i < file.GetLineCount(); ++i)
    {
        const wxString& line = file.GetLine(i);
        if (IsSectionLine(line) && line.Mid(1, line.length() - 2).CmpNoCase(section) == 0)
        {
            first = i + 1;
            return true;
        }
    }
    return false;
}

bool HasHtmlExtension(const wxString& name)
{
    wxString ext = wxFileName(name).GetExt();
    return ext.CmpNoCase(wxT("htm")) == 0 || ext.CmpNoCase(wxT("html")) == 0;
}

// The name without its extension (the part after the last dot of the last
// component).
wxString WithoutExtension(const wxString& name)
{
    wxString stem = name;
    FileUtilities::StripExtension(stem, wxEmptyString);
    return stem;
}

void CollectPageFiles(pmDocument* doc, wxArrayString& names)
{
    if (!doc)
        return;
    if (!doc->GetFilename().empty() && names.Index(doc->GetFilename(), true) == wxNOT_FOUND)
        names.Add(doc->GetFilename());
    for (wxList::compatibility_iterator node = doc->GetChildren().GetFirst(); node;
         node = node->GetNext())
        CollectPageFiles(static_cast<pmDocument*>(node->GetData()), names);
}

bool IsNameChar(wxChar c)
{
    // Characters that continue a file name or address in a link; anything
    // else ends the name.
    static const wxString ends = wxT("\"'=()<>#?&;, \t\r\n");
    return ends.Find(c) == wxNOT_FOUND;
}

// Replaces whole occurrences of the old names, in one pass so that a name
// just written is never renamed again; at one place the first name of the
// list that fits wins.
wxString ReplaceWholeNames(const wxString& text, const wxArrayString& oldNames,
                           const wxArrayString& newNames)
{
    struct Hit
    {
        size_t pos;
        size_t index;
    };
    std::vector<Hit> hits;
    for (size_t i = 0; i < oldNames.GetCount() && i < newNames.GetCount(); ++i)
    {
        const wxString& name = oldNames[i];
        if (name.empty())
            continue;
        for (size_t pos = text.find(name); pos != wxString::npos; pos = text.find(name, pos + 1))
        {
            size_t end = pos + name.length();
            // "a.html" is not a part of "data.html" nor of "sub/a.html".
            if (pos > 0 && IsNameChar(text[pos - 1]))
                continue;
            if (end < text.length() && IsNameChar(text[end]))
                continue;
            hits.push_back({pos, i});
        }
    }
    if (hits.empty())
        return text;
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.pos < b.pos || (a.pos == b.pos && a.index < b.index);
    });
    wxString result;
    size_t at = 0;
    for (const Hit& hit : hits)
    {
        if (hit.pos < at)
            continue;
        result.append(text, at, hit.pos - at);
        result += newNames[hit.index];
        at = hit.pos + oldNames[hit.index].length();
    }
    result.append(text, at, wxString::npos);
    return result;
}
} // namespace

heHHPImportState& heProject::GetHHPImportState()
{
    if (!m_hhpImport)
        m_hhpImport = std::make_shared<heHHPImportState>();
    return *m_hhpImport;
}

bool heProject::GetHHPValue(wxTextFile& file, const wxString& section, const wxString& key,
                            wxString& value)
{
    size_t i = 0;
    if (!FindSection(file, section, i))
        return false;
    for (; i < file.GetLineCount(); ++i)
    {
        const wxString& line = file.GetLine(i);
        if (!line.empty() && line[0] == wxT('['))
            break;
        int eq = line.Find(wxT('='));
        if (eq == wxNOT_FOUND)
            continue;
        if (line.Left(size_t(eq)).CmpNoCase(key) == 0)
        {
            value = line.Mid(size_t(eq) + 1);
            return true;
        }
    }
    return false;
}

bool heProject::GetHHPEntries(wxTextFile& file, const wxString& section, wxArrayString& entries)
{
    size_t i = 0;
    if (!FindSection(file, section, i))
        return false;
    for (; i < file.GetLineCount(); ++i)
    {
        const wxString& line = file.GetLine(i);
        if (!line.empty() && line[0] == wxT('['))
            break;
        if (!line.empty())
            entries.Add(line);
    }
    return true;
}

void heProject::NormalizeLocalFilename(wxString& name)
{
    int hash = name.Find(wxT('#'), true);
    if (hash != wxNOT_FOUND)
        name = name.Left(size_t(hash));
    int colon = name.Find(wxT(':'), true);
    if (colon != wxNOT_FOUND)
        name = name.Mid(size_t(colon) + 1);
    if (name.StartsWith(wxT("/")))
        name.Remove(0, 1);
}

bool heProject::IsSafeLocalName(const wxString& name)
{
    wxString normal = name;
    NormalizeLocalFilename(normal);
    if (normal.empty() || name.StartsWith(wxT("/")) || normal.StartsWith(wxT("/")))
        return false;
    if (name.Find(wxT('\\')) != wxNOT_FOUND)
        return false;
    // A drive letter ("C:") anywhere a path could start.
    if (name.length() >= 2 && wxIsalpha(name[0]) && name[1] == wxT(':'))
        return false;
    if (normal.length() >= 2 && wxIsalpha(normal[0]) && normal[1] == wxT(':'))
        return false;
    return pmProject::IsSafeRelativeName(normal);
}

bool heProject::ImportFromHHP(const wxString& path)
{
    wxFileName hhpName(path);
    hhpName.MakeAbsolute();
    const wxString folder = hhpName.GetPath();
    const wxString name = hhpName.GetName();

    wxTextFile file;
    bool opened;
    {
        wxLogNull quiet;
        opened = hhpName.FileExists() && file.Open(hhpName.GetFullPath(), wxConvAuto());
    }
    if (!opened)
    {
        ShowImportMessage(_("Sorry, could not open the HHP file."));
        return false;
    }

    wxString contentsName;
    wxString indexName;
    wxString defaultTopic;
    wxString charset;
    if (!GetHHPValue(file, wxT("OPTIONS"), wxT("Contents file"), contentsName))
        contentsName = name + wxT(".hhc");
    GetHHPValue(file, wxT("OPTIONS"), wxT("Index file"), indexName);
    GetHHPValue(file, wxT("OPTIONS"), wxT("Default topic"), defaultTopic);
    GetHHPValue(file, wxT("OPTIONS"), wxT("Charset"), charset);
    // The compiler takes the pages from the contents when there is no
    // [FILES] section, so a project without one is read with no extra pages.
    wxArrayString entries;
    GetHHPEntries(file, wxT("FILES"), entries);
    file.Close();

    const wxString contentsPath = folder + wxT("/") + contentsName;
    if (!wxFileName::FileExists(contentsPath))
    {
        ShowImportMessage(_("Sorry, could not find the HHC file."));
        return false;
    }

    wxString first = charset;
    if (first.empty())
        first = FileUtilities::FindHtmlEncoding(contentsPath);
    if (first.empty())
        first = wxT("utf-8");
    const wxString encodings[] = {first, wxT("utf-8"), wxT("cp1250"), wxT("ISO-8859-1")};
    wxSimpleHtmlParser parser;
    bool parsed = false;
    {
        wxLogNull quiet;
        for (const wxString& encoding : encodings)
        {
            if (parser.ParseFile(contentsPath, encoding))
            {
                parsed = true;
                break;
            }
        }
    }
    if (!parsed)
    {
        ShowImportMessage(_("Sorry, could not parse the HHC file."));
        return false;
    }

    m_hhpImport.reset();
    heHHPImportState& state = GetHHPImportState();
    state.folder = folder;

    pmDocument* helpRoot = m_helpRootNode ? m_helpRootNode : GetProjectRootNode();
    wxArrayString oldNames;
    wxArrayString newNames;
    wxSimpleHtmlTag* top = parser.GetTopLevelTag();
    wxSimpleHtmlTag* node = top ? top->GetChildren() : nullptr;
    // A contents file may start with its list, without any head.
    wxSimpleHtmlTag* list = nullptr;
    if (node)
        list = node->NameIs(wxT("UL")) ? node : node->FindTag(wxT("UL"), wxEmptyString);
    if (list)
        ParseHHCList(list->GetNext(), helpRoot, oldNames, newNames);

    wxArrayString unlisted;
    CopyHHPFiles(hhpName.GetFullPath(), indexName.empty() ? wxString() : folder + wxT("/") + indexName,
                 entries, unlisted);

    const wxString projectFolder = GetProjectFolder();
    for (const wxString& pageFile : unlisted)
    {
        AddImportedPage(helpRoot, projectFolder + wxT("/") + pageFile, pageFile, false);
    }

    AssignNodeStatus(helpRoot, defaultTopic);
    if (!oldNames.IsEmpty())
    {
        ReplaceHHPStrings(helpRoot, oldNames, newNames);
        // The keyword index is kept, so its links follow the pages too.
        bool changed = false;
        for (heKeywordDefList::compatibility_iterator k = m_keywordIndex.GetKeywords().GetFirst(); k;
             k = k->GetNext())
        {
            wxArrayString& urls = k->GetData()->GetURLs();
            for (wxString& url : urls)
            {
                wxString renamed = ReplaceWholeNames(url, oldNames, newNames);
                if (renamed != url)
                {
                    url = renamed;
                    changed = true;
                }
            }
        }
        if (changed)
            m_keywordIndex.SaveFile(GetKeywordIndexFilename(), GetKeywordIndexEncoding(),
                                    GetCHMContentsEncoding());
    }
    m_hhpImport.reset();
    SetModified(true);
    return true;
}

wxSimpleHtmlTag* heProject::ParseHHCList(wxSimpleHtmlTag* node, pmDocument* parent,
                                         wxArrayString& oldNames, wxArrayString& newNames)
{
    heHHPImportState& state = GetHHPImportState();
    pmDocument* current = nullptr;
    while (node)
    {
        heIndexFile::EatText(node);
        if (!node)
            break;
        if (node->NameIs(wxT("LI")))
        {
            node = node->GetNext();
            heIndexFile::EatText(node);
            if (node && node->IsOpen() && node->NameIs(wxT("OBJECT")))
            {
                node = node->GetNext();
                heIndexFile::EatText(node);
            }
            wxString local;
            wxString title;
            bool hasLocal = false;
            while (node && node->IsOpen() && node->NameIs(wxT("PARAM")))
            {
                wxString paramName = node->GetAttributeValue(wxT("NAME"));
                if (paramName.CmpNoCase(wxT("LOCAL")) == 0)
                {
                    local = node->GetAttributeValue(wxT("VALUE"));
                    hasLocal = true;
                }
                else if (paramName.CmpNoCase(wxT("NAME")) == 0)
                    title = node->GetAttributeValue(wxT("VALUE"));
                node = node->GetNext();
                heIndexFile::EatText(node);
            }

            heTextEditorDocument* page = new heTextEditorDocument(title);
            if (parent)
                parent->AddChild(page, nullptr);
            page->SetProject(this);
            page->SetLoaded(false);
            page->SetCreationDate(wxDateTime::Now());
            current = page;

            wxString oldName = local.BeforeFirst(wxT('#'));
            // "#anchor" alone names no file.
            if (oldName.empty())
                hasLocal = false;
            if (hasLocal && !IsSafeLocalName(oldName))
            {
                wxLogWarning(_("The contents entry \"%s\" names a file outside the project; "
                               "its page is imported without it."),
                             local);
                hasLocal = false;
            }

            wxString stem = GetDocumentBaseName();
            if (stem.empty())
                stem = wxT("doc");
            if (stem.Last() != wxT('-'))
                stem += wxT('-');
            wxString pageFile;
            if (!hasLocal)
                pageFile = GenerateDocumentFilename(stem, wxT("htd"));
            else
            {
                wxString normal = oldName;
                NormalizeLocalFilename(normal);
                const wxString source = state.folder + wxT("/") + normal;
                wxString base = WithoutExtension(normal);
                pageFile = base + wxT(".htd");
                auto seen = state.locals.find(normal);
                bool sameLocal = seen != state.locals.end();
                if (sameLocal || state.pageFiles.count(pageFile))
                {
                    // Every entry gets a source file of its own, so deleting
                    // one page never takes another's content with it.
                    do
                        pageFile = GenerateDocumentFilename(base + wxT("-"), wxT("htd"));
                    while (state.pageFiles.count(pageFile));
                }
                if (!sameLocal)
                {
                    state.locals[normal] = pageFile;
                    wxString newName = WithoutExtension(pageFile) + wxT(".htm");
                    if (oldName != newName)
                    {
                        oldNames.Add(oldName);
                        newNames.Add(newName);
                    }
                }
                state.sources.emplace_back(page, source);
            }
            state.pageFiles.insert(pageFile);
            page->SetFilename(pageFile);
            continue;
        }
        if (node->NameIs(wxT("UL")))
        {
            if (node->IsClose())
                return node->GetNext();
            if (node->IsOpen())
            {
                node = node->GetNext();
                heIndexFile::EatText(node);
                pmDocument* nestedParent = current ? current : parent;
                if (state.depth >= kMaxListDepth)
                    continue;
                ++state.depth;
                node = ParseHHCList(node, nestedParent, oldNames, newNames);
                --state.depth;
                current = nestedParent;
                continue;
            }
        }
        node = node->GetNext();
    }
    return nullptr;
}

bool heProject::CopyHHPFiles(const wxString& hhpPath, const wxString& indexPath,
                             const wxArrayString& entries, wxArrayString& unlisted)
{
    heHHPImportState& state = GetHHPImportState();
    const wxString hhpFolder = wxFileName(hhpPath).GetPath();
    const wxString projectFolder = GetProjectFolder();

    wxArrayString used;
    used.Add(wxFileName(GetMacroFilename()).GetFullName());
    used.Add(wxFileName(GetMacroHeaderFilename()).GetFullName());
    used.Add(wxFileName(GetFilename()).GetFullName());
    CollectPageFiles(m_helpRootNode ? m_helpRootNode : GetProjectRootNode(), used);

    // The project's own keyword index, so the keywords stay with it.
    if (!indexPath.empty() && wxFileName::FileExists(indexPath))
    {
        const wxString target = GetKeywordIndexFilename();
        if (CopyOneFile(indexPath, target))
        {
            wxString declared = FileUtilities::FindHtmlEncoding(target);
            const wxString encodings[] = {declared, wxT("utf-8"), wxT("cp1250"), wxT("ISO-8859-1")};
            wxLogNull quiet;
            for (const wxString& encoding : encodings)
            {
                if (encoding.empty())
                    continue;
                m_keywordIndex.LoadFile(target, encoding);
                if (!m_keywordIndex.GetLoadFailed())
                    break;
            }
            m_keywordIndex.SetModified(false);
        }
    }

    // The pages of the contents, each from the file its entry names, in the
    // page's own sub-folder.
    for (const auto& item : state.sources)
    {
        if (!wxFileName::FileExists(item.second))
            continue;
        const wxString target = item.first->GetFullPath();
        wxFileName::Mkdir(wxFileName(target).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        CopyOneFile(item.second, target);
    }

    // Listed files that no contents entry names become hidden pages.
    for (const wxString& entry : entries)
    {
        if (!HasHtmlExtension(entry))
            continue;
        const wxString source = hhpFolder + wxT("/") + entry;
        if (!wxFileName::FileExists(source))
            continue;
        const wxString relative = WithoutExtension(entry) + wxT(".htd");
        wxString flat = wxFileName(relative).GetFullName();
        if (used.Index(relative, true) != wxNOT_FOUND || used.Index(flat, true) != wxNOT_FOUND)
            continue;
        if (unlisted.Index(flat, true) != wxNOT_FOUND)
            flat = GenerateDocumentFilename(WithoutExtension(flat) + wxT("-"), wxT("htd"));
        if (CopyOneFile(source, projectFolder + wxT("/") + flat))
            unlisted.Add(flat);
    }

    // The pictures beside the project file.
    static const wxChar* const patterns[] = {wxT("*.gif"), wxT("*.png"),  wxT("*.ico"), wxT("*.xpm"),
                                             wxT("*.bmp"), wxT("*.jpeg"), wxT("*.jpg")};
    wxArrayString images;
    {
        wxLogNull quiet;
        wxDir dir(hhpFolder);
        if (dir.IsOpened())
        {
            for (const wxChar* pattern : patterns)
            {
                wxArrayString found;
                wxString file;
                for (bool more = dir.GetFirst(&file, pattern, wxDIR_FILES); more;
                     more = dir.GetNext(&file))
                    found.Add(file);
                found.Sort();
                for (const wxString& f : found)
                    if (images.Index(f, true) == wxNOT_FOUND)
                        images.Add(f);
            }
        }
    }
    pmDocument* resourceRoot = m_resourceRootNode ? m_resourceRootNode : GetProjectRootNode();
    for (const wxString& image : images)
    {
        const wxString target = projectFolder + wxT("/") + image;
        if (!CopyOneFile(hhpFolder + wxT("/") + image, target))
            continue;
        AddImageNote(resourceRoot, WithoutExtension(image), image);
        AppendToAddList(target);
    }
    return true;
}

void heProject::AssignNodeStatus(pmDocument* doc, const wxString& defaultTopic)
{
    if (!doc)
        return;
    if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc))
    {
        page->SetFolder(!page->GetChildren().IsEmpty());
        if (!defaultTopic.empty() &&
            WithoutExtension(page->GetRelativeOutputHtmlFilename(true)) == WithoutExtension(defaultTopic))
            page->SetDefaultPage(true);
    }
    for (wxList::compatibility_iterator node = doc->GetChildren().GetFirst(); node;
         node = node->GetNext())
        AssignNodeStatus(static_cast<pmDocument*>(node->GetData()), defaultTopic);
}

void heProject::ReplaceHHPStrings(pmDocument* doc, const wxArrayString& oldNames,
                                  const wxArrayString& newNames)
{
    if (!doc)
        return;
    heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc);
    if (page && !page->IsLoaded() && page->Load())
    {
        wxString text = ReplaceWholeNames(page->GetText(), oldNames, newNames);
        // An unchanged page is not written again.
        if (text != page->GetText())
        {
            page->SetText(text);
            page->SetModified(true);
            page->Save();
        }
    }
    for (wxList::compatibility_iterator node = doc->GetChildren().GetFirst(); node;
         node = node->GetNext())
        ReplaceHHPStrings(static_cast<pmDocument*>(node->GetData()), oldNames, newNames);
}
