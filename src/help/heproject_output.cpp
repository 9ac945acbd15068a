// Output driver: brings the page outputs up to date, numbers the topics,
// writes the alias and id headers and has the format writers do the rest.

#include "framework/pmattributes.h"
#include "framework/pmlistof.h"
#include "help/hefilelooks.h"
#include "help/heids.h"
#include "help/heimport_page.h"
#include "help/heproject.h"

#include "framework/pmprojman.h"
#include "framework/pmencoding.h"
#include "framework/pmsafesave.h"
#include "help/heoutputkeeper.h"
#include "help/hepagerun.h"
#include "help/heprogress.h"
#include "help/hereport.h"
#include "help/heservices.h"
#include "help/hewalk.h"
#include "help/hezipbook.h"
#include "help/heutils.h"
#include "help/texteditor.h"
#include "utils/busy.h"
#include "utils/encodings.h"
#include "utils/fileutils.h"
#include "utils/prompt.h"
#include "utils/checkedcast.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/hashmap.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/log.h>
#include <wx/mimetype.h>

#include <sys/stat.h>

#include <algorithm>
#include <typeinfo>
#include <cstring>
#include <set>
#include <unordered_set>
#include <string>

namespace
{
wxWindow* TopWindow()
{
    // dynamic_cast: a console run has an application object that is no wxApp.
    wxApp* app = dynamic_cast<wxApp*>(wxAppConsole::GetInstance());
    return app ? app->GetTopWindow() : nullptr;
}

// Every way out of the driver leaves the project in the book format, which
// is what the page definitions expect between generations.
class heFormatReset
{
public:
    explicit heFormatReset(heProject* project) : m_project(project) {}
    ~heFormatReset() { m_project->SetCurrentHelpFormat(heFORMAT_WXHTML); }
    heFormatReset(const heFormatReset&) = delete;
    heFormatReset& operator=(const heFormatReset&) = delete;

private:
    heProject* m_project;
};

// Page outputs are noted for the book only while one generation of it runs.
class heBookOutputsScope
{
public:
    heBookOutputsScope(heProject* project, bool collect) : m_project(project)
    {
        if (collect)
            m_project->SetCollectBookOutputs(true);
    }
    ~heBookOutputsScope() { m_project->SetCollectBookOutputs(false); }
    heBookOutputsScope(const heBookOutputsScope&) = delete;
    heBookOutputsScope& operator=(const heBookOutputsScope&) = delete;

private:
    heProject* m_project;
};

// Puts the process's working folder back however the book step ends.
class heWorkingDirectoryKeeper
{
public:
    heWorkingDirectoryKeeper() : m_saved(wxGetCwd()) {}
    ~heWorkingDirectoryKeeper()
    {
        if (!m_saved.empty())
            wxSetWorkingDirectory(m_saved);
    }
    heWorkingDirectoryKeeper(const heWorkingDirectoryKeeper&) = delete;
    heWorkingDirectoryKeeper& operator=(const heWorkingDirectoryKeeper&) = delete;

private:
    wxString m_saved;
};
} // namespace

namespace
{
// Whether path is a plain file that holds exactly these bytes.
bool HoldsAlready(const wxString& path, const char* data, size_t length)
{
    struct stat st;
    if (lstat(path.fn_str(), &st) != 0 || !S_ISREG(st.st_mode) || size_t(st.st_size) != length)
        return false;
    std::string bytes;
    return pmReadFileBytes(path, bytes) && bytes.size() == length &&
           (length == 0 || std::memcmp(bytes.data(), data, length) == 0);
}
} // namespace

bool heProject::WriteOutputFile(const wxString& path, const char* data, size_t length)
{
    if (!CheckWritePath(path))
        return false;
    // A file that holds these bytes already keeps its time: whoever looks
    // at it (the book, a build script) sees that nothing changed.
    if (HoldsAlready(path, data, length))
        return true;
    heKeepPreviousOutput(path);
    switch (heWriteGeneratedFile(path, data, length))
    {
        case heWRITE_DONE:
            return true;
        case heWRITE_NOT_CREATED:
            qsAsk(wxString::Format(_("Sorry, could not open %s"), path), _("File Export Problem"),
                  wxOK | wxICON_EXCLAMATION, TopWindow());
            return false;
        case heWRITE_FAILED:
            break;
    }
    return false;
}

wxString heProject::GetOutputBaseName() const
{
    wxString base = wxFileNameFromPath(GetFilename());
    FileUtilities::StripExtension(base, wxEmptyString);
    return base;
}

wxString heProject::GetMSHelpBaseName() const
{
    const wxString base = GetOutputBaseName();
    std::string bytes;
    if (base.IsAscii() || heHeldEncoder(heDecodingCharsetName(GetHelpCodePage())).EncodeWhole(base, bytes))
        return base;
    return heBookBaseName(base);
}

bool heProject::IsProjectOwnFile(const wxString& name) const
{
    if (pmProject::IsProjectOwnFile(name))
        return true;
    const wxString base = GetMSHelpBaseName();
    for (const wxChar* made : {wxT(".hhc"), wxT(".hhk"), wxT(".chm"), wxT("_alias.h"), wxT("_ids.h")})
        if (name.IsSameAs(base + made, false))
            return true;
    return false;
}

void heEnsureTopicValid(wxString& topic)
{
    topic.Replace(wxT(" "), wxT("_"));
    topic.Replace(wxT("\""), wxEmptyString);
    topic.Replace(wxT("-"), wxT("_"));
    topic.Replace(wxT("'"), wxEmptyString);
    static const wxChar* const removed[] = {wxT("?"), wxT("!"), wxT("+"), wxT("<"), wxT(">"),
                                            wxT("/"), wxT("\\"), wxT(":"), wxT(";"), wxT("."),
                                            wxT(",")};
    for (const wxChar* text : removed)
        topic.Replace(text, wxEmptyString);
}

void heProject::GenerateTopicMapping(pmDocument* doc, wxArrayString& topics, wxArrayString& files,
                                     wxArrayInt& ids, int& nextId)
{
    if (!doc)
        return;
    if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc))
    {
        if (!page->GetTopicName().empty())
        {
            wxString topic = page->GetTopicName();
            heEnsureTopicValid(topic);
            topics.Add(topic);
            files.Add(page->GetRelativeOutputHtmlFilename(true));
            // A page with an id of its own (kept from an imported map) keeps it.
            if (page->GetContextId() > 0)
                ids.Add(int(page->GetContextId()));
            else
                ids.Add(nextId++);
        }
    }
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
        GenerateTopicMapping(child, topics, files, ids, nextId);
}

bool heProject::GenerateAliasAndMap(const wxArrayString& topics, const wxArrayString& files,
                                    const wxArrayInt& ids)
{
    const wxString folder = GetProjectFolder();
    const wxString base = GetMSHelpBaseName();

    wxString aliasText, idText;
    for (size_t i = 0; i < topics.GetCount(); i++)
    {
        aliasText << topics[i] << wxT("=") << (i < files.GetCount() ? files[i] : wxString())
                  << wxT("\n");
        idText << wxT("#define ") << topics[i] << wxT(" ")
               << wxString::Format(wxT("%d"), i < ids.GetCount() ? ids[i] : 0) << wxT("\n");
    }

    const wxString paths[2] = {folder + wxT("/") + base + wxT("_alias.h"),
                               folder + wxT("/") + base + wxT("_ids.h")};
    const wxString* texts[2] = {&aliasText, &idText};
    // The MS compiler reads the alias header with the project file, in the
    // same code page; a name it cannot hold is told, not a failed generation.
    for (int i = 0; i < 2; i++)
    {
        const std::string bytes = HelpCodePageBytes(*texts[i], wxFileName(paths[i]).GetFullName());
        if (!WriteOutputFile(paths[i], bytes.data(), bytes.length()))
            return false;
    }
    return true;
}

bool heProject::SaveKeywordIndex()
{
    // A read-only project keeps its keyword index in memory only.
    if (IsReadOnly())
        return true;
    if (!CheckWritePath(GetKeywordIndexFilename()))
        return false;
    return KeywordIndex().SaveFile(GetKeywordIndexFilename(), GetHelpCodePage(), m_chmContentsEncoding);
}

bool heProject::UpdateKeywordIndexCodePage()
{
    // An index written before it declared its charset, or for another
    // language, is written again as it is read: the MS tools take it in the
    // code page of the help language.
    const wxString path = GetKeywordIndexFilename();
    const wxString declared = FileUtilities::FindHtmlEncoding(path);
    if (IsReadOnly() || !wxFileExists(path) ||
        declared.CmpNoCase(wxEncodingEnumerator::GetDeclaredCodePageName(GetHelpCodePage())) == 0)
        return true;
    heIndexFile index;
    index.LoadFile(path, GetKeywordIndexEncoding());
    if (index.GetLoadFailed())
        return true;
    if (!CheckWritePath(path))
        return false;
    heKeepPreviousOutput(path);
    return index.SaveFile(path, GetHelpCodePage(), m_chmContentsEncoding);
}

bool heProject::MakeGeneratedFiles(int code, const wxString& indexFile, bool& whole)
{
    wxArrayString topics, files;
    wxArrayInt ids;
    int nextId = m_topicIdStart;
    // Reserved: past a few thousand entries the toolkit's arrays grow by a
    // fixed step, copying every string each time.
    const size_t pageCount = CountPages(GetProjectRootNode());
    topics.Alloc(pageCount);
    files.Alloc(pageCount);
    ids.Alloc(pageCount);
    GenerateTopicMapping(GetProjectRootNode(), topics, files, ids, nextId);
    whole = GenerateAliasAndMap(topics, files, ids);

    // Keywords edited and not yet saved are never replaced by the titles.
    if (!wxFileExists(indexFile) && !m_keywordIndexChanged)
    {
        KeywordIndex().Clear();
        wxArrayString titles, urls;
        GetProjectURLs(titles, urls);
        KeywordIndex().AddAllTitles(titles, urls);
        heKeepPreviousOutput(indexFile);
        // Made by the generation, read-only or not, as its other files are.
        if (!KeywordIndex().SaveFile(indexFile, GetHelpCodePage(), m_chmContentsEncoding))
            whole = false;
    }
    // An index that is a link to a file elsewhere is left out of the project
    // file (silently there) and of the book.
    const bool indexInside = qsFolderBounds(wxPathOnly(GetFilename())).AllowsRead(indexFile);
    if (!indexInside)
        heReportWarning(indexFile, 0, _("It lies outside the project folder and is left out."));
    else if (code == heFORMAT_MSHTML && !UpdateKeywordIndexCodePage())
        whole = false;
    // The MS tools find the index by the name the project file gives it.
    const wxString named = GetProjectFolder() + wxT("/") + GetMSHelpBaseName() + wxT(".hhk");
    if (code == heFORMAT_MSHTML && indexInside && named != indexFile && wxFileExists(indexFile))
    {
        std::string bytes;
        if (!heReadFileBytes(indexFile, bytes) || !WriteOutputFile(named, bytes.data(), bytes.size()))
            whole = false;
    }

    return GenerateHHPFile(code) && GenerateHHCFile(code, topics, ids);
}

bool heProject::FilesAsLeft(const std::vector<std::pair<wxString, heFileStamp>>& files)
{
    if (files.empty())
        return false;
    for (const auto& file : files)
    {
        heFileStamp stamp;
        if (!heFileStampOf(file.first, false, stamp) || stamp != file.second)
            return false;
    }
    return true;
}

namespace
{
// A text as the characters held, without converting it: the key is only
// ever compared with keys made by this program on this system.
size_t HashText(size_t h, const wxString& text)
{
    h = heHashMore(h, text.wx_str(), text.length() * sizeof(wxChar));
    const char end = '\x1f';
    return heHashMore(h, &end, 1);
}

const std::type_info& TypeOf(const wxVariant& value)
{
    const wxVariantData* data = value.GetData();
    return typeid(*data);
}

// Folds in attribute values by name, type and value, as the project file
// tells them apart.
void HashValues(const pmVariantArray& values, size_t& h)
{
    // The kinds of value told by their class, not by the names of their
    // types, which are made as strings for every value asked.
    static const std::type_info& longType = TypeOf(wxVariant(0L));
    static const std::type_info& stringType = TypeOf(wxVariant(wxString()));
    for (size_t i = 0; i < values.GetCount(); i++)
    {
        const wxVariant& value = values[i];
        h = HashText(h, value.GetName());
        const wxVariantData* data = value.GetData();
        if (data && typeid(*data) == longType)
        {
            const long number = value.GetLong();
            h = heHashMore(h, &number, sizeof number);
        }
        else if (data && typeid(*data) == stringType)
            h = HashText(h, value.GetString());
        else
            h = HashText(h, value.GetType() + wxT(":") + value.MakeString());
    }
}

// The documents under doc in the order the project file holds them, each
// followed by a null where its children end, so that a move between levels
// tells.
void ListDocuments(pmDocument* doc, std::vector<pmDocument*>& list)
{
    list.push_back(doc);
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
        ListDocuments(child, list);
    list.push_back(nullptr);
}
} // namespace

size_t heProject::SettingsAndTreeKey()
{
    pmVariantArray values;
    EnumerateAttributes(values);
    size_t h = heHashStart;
    HashValues(values, h);
    std::vector<pmDocument*> lists[2];
    pmDocument* roots[2] = {GetDataRootNode(), GetProjectRootNode()};
    for (int r = 0; r < 2; ++r)
        if (roots[r])
            ListDocuments(roots[r], lists[r]);
    // Listing a document's values numbers the tree when a parent has no
    // number yet: done here, before the workers read the documents.
    bool numbered = true;
    for (const std::vector<pmDocument*>& list : lists)
        for (pmDocument* doc : list)
            if (doc && doc != roots[0] && doc != roots[1] && doc->GetParent() &&
                doc->GetParent()->GetLinkKey() == 0)
                numbered = false;
    if (!numbered)
        AssignLinkKeys();
    // What the project file would hold of each document, every attribute
    // but the parent's number, which the nesting says instead. Each document
    // is hashed on its own, on every core (thousands of names each time),
    // and the hashes are folded in in the tree's order.
    std::vector<const pmDocument*> all;
    // For each entry that is no document: 2 where a list starts, 1 where a
    // document's children end.
    std::vector<long> marks;
    for (const std::vector<pmDocument*>& list : lists)
    {
        all.push_back(nullptr);
        marks.push_back(2L);
        for (const pmDocument* doc : list)
        {
            all.push_back(doc);
            marks.push_back(doc ? 0L : 1L);
        }
    }
    std::vector<size_t> keys(all.size());
    heRunInShares(all.size(), heGenerationJobs(), [&](size_t i) {
        if (!all[i])
            return;
        pmAttributeHash one;
        all[i]->HashAttributes(one);
        keys[i] = one.Value();
    });
    pmAttributeHash tree;
    for (size_t i = 0; i < all.size(); ++i)
    {
        if (marks[i])
            tree.Add(marks[i]);
        else
            tree.Add(static_cast<long long>(keys[i]));
    }
    const size_t treeKey = tree.Value();
    h = heHashMore(h, &treeKey, sizeof treeKey);
    return h ? h : 1;
}

size_t heProject::GeneratedFilesKey(int code)
{
    // Keywords changed in memory and not saved are not in the index file.
    if (m_keywordIndexChanged)
        return 0;
    heFileStamp indexStamp;
    if (!heFileStampOf(GetKeywordIndexFilename(), true, indexStamp))
        return 0;
    // The settings and documents as they are in memory, saved or not
    // (settings are changed in many places, not all of them mark the
    // project changed); what is read from the system (the encodings) and
    // the index besides. A page's text is in none of it.
    // A run that only reads its project (the command line) changes none of
    // them: the saved file, whose hash is kept anyway, holds them all and is
    // far quicker to key than the documents at ten thousand pages.
    pmProjectManager* manager = pmGetProjectManager();
    size_t treeKey = 0;
    wxChar kind = wxT('f');
    if (!(manager && manager->GetOpenReadOnly() && !IsModified() && GetProjectFileHash(treeKey)))
    {
        treeKey = SettingsAndTreeKey();
        kind = wxT('m');
    }
    if (!treeKey)
        return 0;
    size_t h = heHashMore(heHashStart, wxString::Format(wxT("%d %c%zu"), code, kind, treeKey));
    h = heHashMore(h, indexStamp);
    h = heHashMore(h, GetFilename());
    h = heHashMore(h, GetProjectFolder());
    h = heHashMore(h, GetKeywordIndexFilename());
    h = heHashMore(h, GetEffectiveHTMLEncoding());
    h = heHashMore(h, GetKeywordIndexEncoding());
    return heHashMore(h, GetHelpCodePage());
}

size_t heProject::FilesState(size_t filesKey, const std::vector<std::pair<wxString, heFileStamp>>& files)
{
    size_t h = filesKey;
    for (const auto& file : files)
        h = h ? heHashMore(heHashMore(h, file.first), file.second) : 0;
    return h;
}

size_t heProject::BookKey(size_t filesKey, const wxString& bookPath, bool withIndex, const wxArrayString& pageFiles,
                          heBookLooks* looks)
{
    size_t h = heHashMore(filesKey, bookPath);
    h = heHashMore(h, wxString::Format(wxT("%d"), withIndex));
    const wxString folder = GetProjectFolder();
    const wxString prefix = folder + wxT("/");
    const size_t count = pageFiles.size();
    // The paths and the keys of the names change only with the list or the
    // folder: the window makes them once, not for each of thousands of files
    // in every generation. A run that asks once (the command line) makes
    // them as it goes and holds none.
    const bool keep = KeepsForNextRun();
    BookKeyMemo& memo = m_bookKeyMemo;
    if (!keep)
        memo = BookKeyMemo();
    else if (memo.paths.size() != count || memo.folder != folder || memo.names != pageFiles)
    {
        memo.folder = folder;
        memo.names = pageFiles;
        memo.paths.resize(count);
        memo.nameKeys.resize(count);
        for (size_t i = 0; i < count; ++i)
        {
            const wxCharBuffer bytes = (prefix + pageFiles[i]).fn_str();
            memo.paths[i].assign(bytes.data() ? bytes.data() : "", bytes.data() ? bytes.length() : 0);
            memo.nameKeys[i] = HashText(heHashStart, pageFiles[i]);
        }
    }
    // A look at the disk for each of thousands of files, and what it adds
    // to the key: taken on every core, in runs of neighbouring files, then
    // folded in in their order.
    std::vector<heFileLook> seenAlone;
    std::vector<heFileLook>& seen = looks ? looks->files : seenAlone;
    seen.resize(count);
    memo.keys.resize(count);
    // The window's kept looks answer for files nothing was told of since.
    heFileLooks* kept = FileLooks();
    if (kept)
        kept->Catch();
    // Once kept, the looks cost less on one thread than handed round.
    const unsigned jobs = kept && kept->Kept() >= count ? 1 : heGenerationJobs();
    heRunInShares(count, jobs, [&](size_t i) {
        seen[i] = keep ? heLookAt(memo.paths[i].c_str(), kept) : heLookAt(prefix + pageFiles[i], kept);
        const size_t nameKey = keep ? memo.nameKeys[i] : HashText(heHashStart, pageFiles[i]);
        // A file not there is a file not there, whatever its stamp was.
        memo.keys[i] = heHashMore(nameKey, seen[i].found ? seen[i].stamp : heFileStamp());
    });
    for (const size_t key : memo.keys)
        h = heHashMore(h, &key, sizeof key);
    if (!keep)
        std::vector<size_t>().swap(memo.keys);
    return h;
}

size_t heProject::UsedFilesKey(size_t filesKey, const wxArrayString& pageFiles)
{
    if (!filesKey)
        return 0;
    size_t h = filesKey;
    UsedFilesMemo& memo = m_usedFiles;
    bool known = true;
    bool sameOutputs = true;
    size_t at = 0;
    // The names as held, not converted, for each of thousands of pages.
    pmAttributeHash pages;
    heWalkDocuments(m_helpRootNode, [&](pmDocument* doc) {
        heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc);
        size_t links = 0;
        if (!page || !known)
            return;
        known = page->GetOutputLinksKey(links);
        wxString output = page->GetRelativeOutputHtmlFilename(true);
        pages.Add(output);
        pages.Add(static_cast<long long>(links));
        if (sameOutputs && at < memo.outputs.size() && memo.outputs[at] == output)
        {
            ++at;
            return;
        }
        sameOutputs = false;
        memo.outputs.resize(at);
        memo.outputs.push_back(std::move(output));
        ++at;
    });
    if (!known)
    {
        memo = UsedFilesMemo();
        return 0;
    }
    if (memo.outputs.size() != at)
    {
        sameOutputs = false;
        memo.outputs.resize(at);
    }
    const size_t pagesKey = pages.Value();
    h = heHashMore(h, &pagesKey, sizeof pagesKey);
    // Which of the used files are no page output: sorted out again only
    // when the outputs or the list changed.
    if (!sameOutputs || memo.pageFiles != pageFiles)
    {
        // Looked up once for every name of the list: a hash of names, not a tree.
        std::unordered_set<wxString, wxStringHash, wxStringEqual> outputs(memo.outputs.begin(),
                                                                          memo.outputs.end());
        memo.pageFiles = pageFiles;
        memo.others.clear();
        for (size_t i = 0; i < pageFiles.size(); ++i)
            if (!outputs.count(pageFiles[i]))
                memo.others.push_back(i);
    }
    // Stylesheets are read for what they use, and a used file that appears
    // or goes changes the list; files an imported project listed count
    // while they are there.
    const wxString folder = GetProjectFolder() + wxT("/");
    const auto stampOf = [&](const wxString& name) {
        heFileStamp stamp;
        if (!heFileStampOf(folder + name, true, stamp))
            stamp = heFileStamp();
        h = heHashMore(heHashMore(h, name), stamp);
    };
    for (const size_t i : memo.others)
        stampOf(memo.pageFiles[i]);
    h = heHashMore(h, wxT("\x2"));
    for (const wxString& name : m_chmFiles)
        stampOf(name);
    // A run that asks once (the command line) holds no names for a next time.
    if (!KeepsForNextRun())
        memo = UsedFilesMemo();
    return h ? h : 1;
}

size_t heProject::CheckKey(size_t bookKey)
{
    // The check reads the pages' links (their outputs are in the book's
    // key) and, for what it tells, the page sources.
    size_t h = bookKey;
    for (const wxString& deleted : GetDeleteList())
        h = heHashMore(h, deleted);
    // The page run just now checked every source it passed over or made
    // from its file.
    bool known = true;
    pmAttributeHash sources;
    heWalkDocuments(m_helpRootNode ? m_helpRootNode : GetProjectRootNode(), [&](pmDocument* doc) {
        heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc);
        if (!page || !known)
            return;
        heFileStamp source, output;
        known = page->GetOutputStamps(source, output);
        // Field by field: the stamp's padding is no part of it.
        const long long fields[7] = {static_cast<long long>(source.device),
                                     static_cast<long long>(source.inode),
                                     static_cast<long long>(source.size),
                                     static_cast<long long>(source.modified.tv_sec),
                                     static_cast<long long>(source.modified.tv_nsec),
                                     static_cast<long long>(source.changed.tv_sec),
                                     static_cast<long long>(source.changed.tv_nsec)};
        sources.Add(fields, sizeof fields);
    });
    const size_t sourcesKey = sources.Value();
    h = heHashMore(h, &sourcesKey, sizeof sourcesKey);
    return known ? h : 0;
}

bool heProject::GetProjectFileHash(size_t& hash)
{
    heFileStamp stamp;
    if (!heFileStampOf(GetFilename(), true, stamp))
        return false;
    if (stamp != m_projectFileStamp || !m_projectFileHash)
    {
        size_t fileHash = 0;
        if (!heHashFile(GetFilename(), fileHash))
            return false;
        // Read again when it changed while it was read.
        heFileStamp after;
        if (!heFileStampOf(GetFilename(), true, after) || after != stamp)
            return false;
        m_projectFileHash = fileHash;
        m_projectFileStamp = stamp;
    }
    hash = m_projectFileHash;
    return true;
}

void heProject::SetTailMemory(int code, heTailMemory&& memory)
{
    m_tails[code] = std::move(memory);
}

void heRetell(const std::vector<heReportItem>& items)
{
    for (const heReportItem& item : items)
    {
        if (item.level == heReportLevel::Error)
            heReportError(item.page, item.line, item.text);
        else
            heReportWarning(item.page, item.line, item.text);
    }
}

wxString heProject::GetBookPath() const
{
    return GetProjectFolder() + wxT("/") + GetOutputBaseName() + wxT(".htb");
}

bool heProject::GenerateHelpFile(int code, bool show, bool includeProjectFiles,
                                 const wxString& bookName)
{
    qsBusyCursor busy;
    heFormatReset reset(this);
    // A book of the outputs (not a template) takes the pages this run makes
    // from memory; those an earlier -r step of this run made are noted already.
    heBookOutputsScope bookOutputs(this, code == heFORMAT_WXHTML && !includeProjectFiles);

    const wxString folder = GetProjectFolder();
    const wxString base = GetOutputBaseName();
    m_currentHelpFormat = code;

    if (code == heFORMAT_SINGLE_HTML || code == heFORMAT_PEGHELP)
    {
        wxString target = m_singlePageFilename;
        if (target.empty())
            target = folder + wxT("/") + base +
                     (code == heFORMAT_PEGHELP ? wxT("_peghelp.htm") : wxT("_monolithic.html"));
        SetTargetFilename(target);
        // A page that could not be made stops the generation: the single
        // file would hold an old or no version of it.
        const bool pagesMade = UpdateHTML(true);
        // A single file that could not be written is no generated file.
        const bool written = pagesMade && heProgressStep(0, 0, wxString::Format(_("Writing %s"), target)) &&
                             GenerateMonolithicHtmlFile(code, target);
        if (written)
            CheckReferences(code, nullptr);
        if (heProgressCancelled())
            return false;
        // Back to multi-file form, so the page outputs serve the other formats.
        m_currentHelpFormat = heFORMAT_WXHTML;
        const bool restored = UpdateHTML(true);
        return written && restored;
    }
    if (code != heFORMAT_WXHTML && code != heFORMAT_MSHTML)
        return false;

    // The pages come first: files that list them are not written when one
    // of them could not be made.
    if (!UpdateHTML(false) || !heProgressStep(0, 0, _("Writing the contents and the project files")))
        return false;
    // Every page output of this run is written by now.
    timespec pagesWritten{};
    clock_gettime(CLOCK_REALTIME_COARSE, &pagesWritten);
    // What the project-wide steps were made from last time: a step whose
    // inputs and files are as it left them is not done again, and what it
    // said is said again. A template is always written afresh.
    const bool remember = !includeProjectFiles;
    heTailMemory last;
    if (remember)
    {
        auto found = m_tails.find(code);
        if (found != m_tails.end())
            last = std::move(found->second);
        // Known again only once every step succeeded.
        m_tails.erase(code);
    }
    heTailMemory now;

    const wxString indexFile = GetKeywordIndexFilename();
    bool filesWhole = true;
    const size_t filesKey = remember ? GeneratedFilesKey(code) : 0;
    // The project file lists the files the pages' styles use, found through
    // the outputs' links and the stylesheets: it stands only while they are
    // as the last book found them (MS HTML Help keeps no book: always made).
    // A page whose text changed but whose links did not leaves it as it is.
    const bool filesStand = filesKey && filesKey == last.filesKey && FilesAsLeft(last.files);
    const size_t usedKey = filesStand && last.usedKey && last.bookKey && !last.pageFiles.IsEmpty()
                               ? UsedFilesKey(filesKey, last.pageFiles)
                               : 0;
    const bool filesKept = usedKey && usedKey == last.usedKey;
    if (filesKept)
    {
        now.usedKey = usedKey;
        now.files = std::move(last.files);
        now.filesSaid = std::move(last.filesSaid);
        heRetell(now.filesSaid);
    }
    else
    {
        SetGenerationStateChanged();
        heReport said;
        bool written;
        {
            heReportScope collect(said);
            written = MakeGeneratedFiles(code, indexFile, filesWhole);
        }
        now.filesSaid = said.GetItems();
        heRetell(now.filesSaid);
        if (!written)
            return false;
        const wxString stem = GetProjectFolder() + wxT("/") + GetOutputBaseName();
        const wxString msStem = GetProjectFolder() + wxT("/") + GetMSHelpBaseName();
        for (const wxString& made : {msStem + wxT("_alias.h"), msStem + wxT("_ids.h"), stem + wxT(".hhp"),
                                     (code == heFORMAT_MSHTML ? msStem : stem) + wxT(".hhc")})
        {
            heFileStamp stamp;
            if (heFileStampOf(made, false, stamp))
                now.files.emplace_back(made, stamp);
        }
    }
    bool ok = filesWhole;
    // Taken after the files were made: making them may rewrite the index.
    now.filesKey = !remember || !ok ? 0 : filesKept ? filesKey : GeneratedFilesKey(code);
    const bool indexInside = qsFolderBounds(wxPathOnly(GetFilename())).AllowsRead(indexFile);
    if (code == heFORMAT_MSHTML)
    {
        CheckReferences(code, nullptr);
        if (remember && ok)
            m_tails[code] = std::move(now);
        return ok;
    }

    qsBusyCursor busyBook;
    heWorkingDirectoryKeeper keeper;
    wxSetWorkingDirectory(folder);

    wxString bookPath = GetBookPath();
    if (includeProjectFiles && !bookName.empty())
    {
        // A relative name means the project folder, as it always has.
        wxFileName name(bookName);
        if (name.IsRelative())
            name.MakeAbsolute(folder);
        bookPath = name.GetFullPath();
    }
    const bool withIndex = wxFileExists(indexFile) && indexInside;

    // The book is left as it is, without making its entries, when its page
    // outputs and the files they use are those it was made from: their
    // names follow from the project file and the pages' links, which are
    // those of the outputs, whose stamps the key holds with the others.
    // The contents and project files go in as they were left.
    const size_t filesState = FilesState(now.filesKey, now.files);
    heFileStamp bookStamp;
    // The book as the last generation left it, by its stamp.
    const bool bookAsLeft = last.bookStamp != heFileStamp() && heFileStampOf(bookPath, false, bookStamp) &&
                            bookStamp == last.bookStamp;
    bool archived = false;
    // The looks the key is made of serve the book that follows: taken once
    // the outputs this run made are older than the time the book carries,
    // so that the next generation copies them from the book by their times.
    // A few made in the clock's last tick are read and compared by the next
    // one instead, which costs less than waiting up to a tick (4 ms) here;
    // a change after the looks is newer than the book either way.
    heBookLooks& looks = m_bookLooks;
    looks.files.clear();
    const bool outputsMade = m_bookOutputs.outputs.MadeCount() > 8;
    const auto lookedBookKey = [&](const wxArrayString& pageFiles) {
        looks.taken = heTimeAfterWrites(outputsMade, &pagesWritten);
        return BookKey(filesState, bookPath, withIndex, pageFiles, &looks);
    };
    // With the used files kept, the list is the last book's: its key now
    // is the book's key of this run too.
    const size_t keptBookKey = filesState && last.bookKey && bookAsLeft ? lookedBookKey(last.pageFiles) : 0;
    if (keptBookKey && keptBookKey == last.bookKey)
    {
        archived = true;
        now.bookKey = last.bookKey;
        now.bookStamp = bookStamp;
        now.pageFiles = std::move(last.pageFiles);
        now.bookNames = std::move(last.bookNames);
        now.bookSaid = std::move(last.bookSaid);
        heRetell(now.bookSaid);
    }
    else
    {
        SetGenerationStateChanged();
        // A file left out for leading outside the folder is in no list the
        // key could look at again: such a book is always made afresh.
        bool leftOut = false;
        // The used files were found as the last book found them: the same list.
        if (filesKept)
            now.pageFiles = std::move(last.pageFiles);
        else
            GetHTMLFiles(m_helpRootNode, now.pageFiles, true, &leftOut);
        now.bookKey = !filesState || leftOut ? 0
                      : filesKept && keptBookKey ? keptBookKey
                                                 : lookedBookKey(now.pageFiles);
        heReport said;
        {
            heReportScope collect(said);
            // The window fills the last book's entries and names again
            // where they stand.
            std::vector<heArchiveEntry> alone;
            const bool refill = !includeProjectFiles && KeepsForNextRun();
            std::vector<heArchiveEntry>& entries = refill ? m_bookEntries : alone;
            MakeBookEntries(includeProjectFiles, withIndex, &now.pageFiles, entries);
            if (refill && last.bookNames.GetCount() == entries.size())
            {
                now.bookNames = std::move(last.bookNames);
                for (size_t i = 0; i < entries.size(); i++)
                    if (now.bookNames[i] != entries[i].name)
                        now.bookNames[i] = entries[i].name;
            }
            else
            {
                now.bookNames.Alloc(entries.size());
                for (const heArchiveEntry& entry : entries)
                    now.bookNames.Add(entry.name);
            }

            // Files that only the project folder holds go in; a link there to a file
            // elsewhere does not.
            const qsFolderBounds bounds(folder);
            // The book is the project's output; a template the writer saves goes
            // where they chose.
            if (!includeProjectFiles && !CheckWritePath(bookPath))
                archived = false;
            else
                archived = includeProjectFiles ? CreateZipArchive(bookPath, entries, &bounds)
                                               : heWriteBook(bookPath, entries, bounds, &m_bookOutputs,
                                                             heGenerationJobs(), bookAsLeft,
                                                             now.bookKey ? &looks : nullptr, KeptBook());
            // What was made for this book only is not held until the next.
            for (heArchiveEntry& entry : entries)
                if (entry.made)
                {
                    entry.bytes = std::string();
                    entry.zipped.reset();
                    entry.shared.reset();
                }
        }
        now.bookSaid = said.GetItems();
        heRetell(now.bookSaid);
        if (!archived || !heFileStampOf(bookPath, false, now.bookStamp))
            now.bookKey = 0;
    }
    // What the book was made of is let go before the reference check: for
    // a large project it is most of what is held.
    ForgetBookOutputs();
    if (!KeepsForNextRun())
        std::vector<heFileLook>().swap(m_bookLooks.files);
    if (archived && now.bookKey && !now.usedKey)
        now.usedKey = UsedFilesKey(now.filesKey, now.pageFiles);
    if (archived)
    {
        now.checkKey = now.bookKey ? CheckKey(now.bookKey) : 0;
        if (now.checkKey && now.checkKey == last.checkKey)
            now.checkSaid = std::move(last.checkSaid);
        else
        {
            SetGenerationStateChanged();
            heReport said;
            {
                heReportScope collect(said);
                CheckReferences(code, &now.bookNames);
            }
            now.checkSaid = said.GetItems();
            if (!now.bookKey)
                now.checkKey = 0;
        }
        heRetell(now.checkSaid);
    }
    ok = archived && ok;
    if (remember && ok)
        m_tails[code] = std::move(now);
    if (ok && show)
        ShowHelpFile(bookPath, true, false);
    return ok;
}

heTextEditorDocument* heProject::GetDocumentForHtmlFile(const wxString& name, pmDocument* start)
{
    if (!start)
        start = m_helpRootNode;
    if (!start)
        return nullptr;
    heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(start);
    if (page && page->GetRelativeOutputHtmlFilename(true) == name)
        return page;
    for (pmDocument* child : pmListOf<pmDocument>(start->GetChildren()))
    {
        if (heTextEditorDocument* found =
                GetDocumentForHtmlFile(name, child))
            return found;
    }
    return nullptr;
}

namespace
{
// Most of the screen the window is on, up to a size where lines stay short
// enough to read.
wxSize ReadableSize(wxWindow* window)
{
    const int display = wxDisplay::GetFromWindow(window);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    return wxSize(std::min(1000, area.width * 4 / 5), std::min(800, area.height * 17 / 20));
}
} // namespace

bool heProject::ShowHelpFile(const wxString& file, bool isBook, bool forceInternal)
{
    if (!isBook)
        return heInvokeAppForFile(file);

    if (!forceInternal && wxTheMimeTypesManager)
    {
        wxFileType* type = wxTheMimeTypesManager->GetFileTypeFromExtension(wxT("htb"));
        if (type)
        {
            delete type;
            if (heInvokeAppForFile(file))
                return true;
        }
    }

    wxHtmlHelpController* viewer = heGetAppServices().GetInternalHelpViewer();
    if (!viewer)
        return false;
    if (!viewer->AddBook(wxFileName(file), false))
        return false;
    // Titled with the book, not with the archive path of the page shown:
    // the page title goes into the format as an empty string.
    const wxHtmlBookRecArray& books = viewer->GetHelpData()->GetBookRecArray();
    wxString title = books.IsEmpty() ? wxString() : books.Last().GetTitle();
    if (title.empty())
        title = wxFileName(file).GetName();
    title.Replace(wxT("%"), wxT("%%"));
    viewer->SetTitleFormat(title + wxT("%.0s"));
    viewer->DisplayContents();
    if (wxFrame* window = viewer->GetFrame())
    {
        window->SetSize(ReadableSize(window));
        window->CentreOnScreen();
    }
    return true;
}
