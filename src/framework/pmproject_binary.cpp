// Opening a project index in any of its forms, and the binary form's reader.

#include "framework/pmproject.h"
#include "framework/pmsavecommit.h"
#include "framework/pmproject_index.h"

#include "framework/pmattributes.h"
#include "framework/pmdoctemplate.h"
#include "framework/pmdocview.h"
#include "framework/pmencoding.h"
#include "framework/pmmodule.h"
#include "framework/pmprojman.h"
#include "framework/pmrecovery.h"
#include "framework/pmroot.h"
#include "framework/pmxmlconfig.h"
#include "utils/busy.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

// Opens a project index in whichever form it is stored and turns its records into a document tree.
// The path is checked first, then the detected kind picks a reader: a recovery copy held in
// memory, the binary stream, or one of two XML forms. The binary reader works in two passes,
// making a document per record and noting its parent id, then linking once the last record is in,
// so a child may come before its parent. A reader that fails may leave a reason in the project's
// index problem, which the general failure message adds to its text.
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
// With no project manager the answer is wxCANCEL, so a question compared with wxYES counts as
// refused when nobody could be asked.
int ShowOpenMessage(const wxString& format, long style = wxOK | wxICON_EXCLAMATION)
{
    return pmShowIndexMessage(format, style);
}

// The general failure, with the reader's reason when it gave one.
void ShowLoadFailure(const pmProject& project)
{
    wxString message = _("An error occurred loading the %s file.");
    wxString problem = project.GetIndexProblem();
    if (!problem.empty())
    {
        // The joined text still goes through wxString::Format, so a percent sign in the reason
        // must be doubled: "50% read" is passed on as "50%% read" and shown as "50% read".
        problem.Replace(wxT("%"), wxT("%%"));
        message += wxT(" ") + problem;
    }
    ShowOpenMessage(message);
}
} // namespace

// Looks at what stands at the path, then at how its contents begin, without building any
// documents. Both out parameters may be null. The invalid flag becomes true only where a binary or
// XML file was recognised and turned out to be no index; a missing, unreadable, empty or
// unrecognised file leaves it false, which selects the "cannot open" wording in ShowOpenFailure.
bool pmProject::CheckIndexFile(const wxString& filename, wxString* reason, bool* invalid)
{
    if (invalid)
        *invalid = false;
    auto fail = [reason](const wxString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    auto notAnIndex = [&](const wxString& why) {
        if (invalid)
            *invalid = true;
        return fail(why);
    };
    // What stands there is named: a pipe or a device is never opened, since
    // reading it would wait or never end.
    struct stat st;
    // stat follows symbolic links, so a link is judged by its target and a dangling one counts as
    // missing. ENOTDIR means that a parent in the path is a plain file, so nothing can stand there
    // either.
    if (stat(filename.fn_str(), &st) != 0)
        return fail(errno == ENOENT || errno == ENOTDIR
                        ? _("It does not exist.")
                        : wxString::Format(_("It cannot be read (%s)."), wxSysErrorMsgStr()));
    if (S_ISDIR(st.st_mode))
        return fail(_("It is a folder."));
    if (!S_ISREG(st.st_mode))
        return fail(wxString::Format(_("It is %s, not a file."), pmDescribeFileKind(st.st_mode)));
    int subKind = 0;
    // Kind 1 is the binary form, kind 2 is XML and kind 4 a file that could not be read. Any other
    // kind falls through to the checks after the switch.
    switch (DetectFileType(filename, &subKind))
    {
        case 1:
        {
            wxLogNull quiet;
            wxFileInputStream probe(filename);
            if (!probe.IsOk())
                return fail(wxString::Format(_("It cannot be read (%s)."), wxSysErrorMsgStr()));
            pmDataInputStream data(probe, wxConvUTF8);
            const wxString magic = data.ReadString();
            // All three markers are accepted as a binary index. The difference matters later, when
            // the reader sets its UTF-8 flag for "guide-utf8" alone.
            if (magic != wxT("guide-utf8") && magic != wxT("guide") && magic != wxT("projtree"))
                return notAnIndex(_("It is not a project file: it does not begin as a project index does."));
            return true;
        }
        case 2:
        {
            // This XML form is accepted on its detected kind alone; OpenIndexXML does the real
            // parsing and its failure is reported then.
            if (subKind == 2)
                return true;
            // The older form is known by its header only once it is parsed.
            wxLogNull quiet;
            pmXMLConfig config(wxEmptyString, wxEmptyString, filename, wxEmptyString);
            config.SetExpandEnvVars(false);
            // A config that could not be parsed to its end is let through here on purpose of the
            // later message: OpenIndex tests IsIncomplete again and can name the limit that was
            // hit, where this check could only say that it is no index.
            if (config.IsIncomplete() || !config.Read(wxT("/Header/AppName"), wxEmptyString).empty())
                return true;
            return notAnIndex(_("It is an XML file, but not a project index."));
        }
        case 4:
            return fail(wxString::Format(_("It cannot be read (%s)."), wxSysErrorMsgStr()));
        default:
            break;
    }
    if (wxFileName::GetSize(filename) == 0)
        return fail(_("It is empty."));
    return fail(_("It is not a project file: it holds neither the binary nor the XML form of a "
                  "project index."));
}

void pmProject::ShowOpenFailure(const wxString& filename, const wxString& reason, bool invalid)
{
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager)
        return;
    // Path and reason are appended after the formatting, so a percent sign in either is not taken
    // for a conversion and needs no doubling here.
    const wxString message =
        wxString::Format(invalid ? _("Sorry, this is not a valid %s file.") : _("Sorry, cannot open this %s file."),
                         manager->GetStandardTerminology(6, false)) +
        wxT("\n\n") + filename + wxT("\n") + reason;
    manager->MsgBox(message, manager->GetAppTitle(), wxOK | wxICON_EXCLAMATION,
                    manager->GetMainFrame(), -1, -1);
}

// True when a recovery copy is held and neither a file nor a folder stands at the path, so that
// copy is the only source for the index. The file checks, the read-only question and the format
// detection are then skipped.
bool pmProject::OpensFromRecoveryAlone(const wxString& filename) const
{
    return m_recovered && !wxFileExists(filename) && !wxDirExists(filename);
}

bool pmProject::OpenIndex(const wxString& filename)
{
    pmForEachModuleWhileTrue([this](pmModule* m) {
        m->OnProjectCreate(this);
        return true;
    });
    // Each module may refuse the open by returning false, before the index is checked or read. The
    // loop above returns true throughout, so there no module can stop the others from hearing of
    // the project.
    if (!pmForEachModuleWhileTrue(
            [&](pmModule* m) { return m->OnProjectOpenPre(this, filename); }))
        return false;

    qsBusyCursor busy;
    // Cleared first, or ShowLoadFailure could add the reason left by an earlier attempt to a
    // failure that gave none.
    SetIndexProblem(wxEmptyString);
    // A project never saved keeps the form new projects are saved in.
    const bool fileless = OpensFromRecoveryAlone(filename);
    wxString reason;
    bool invalid = false;
    if (!fileless && !CheckIndexFile(filename, &reason, &invalid))
    {
        ShowOpenFailure(filename, reason, invalid);
        return false;
    }
    // What is read now is what a save must find there still.
    RememberIndexOnDisk(filename);
    if (!fileless && !m_readOnly && pmIsReadOnly(filename) &&
        ShowOpenMessage(_("This %s file is read-only. Do you still want to open it?"),
                        wxYES_NO | wxICON_QUESTION) != wxYES)
        return false;

    int subKind = 0;
    // Kind 0 is only a placeholder. Without a file there is a recovery copy, so the first branch
    // below is taken before kind is looked at.
    int kind = fileless ? 0 : GetFileType(filename, &subKind);
    if (!fileless)
        SetFileFormat(kind);
    if (m_recovered)
    {
        // The structure of the recovery copy, in the binary form whatever
        // form the file has; the file keeps its form at the next save.
        wxMemoryInputStream memory(m_recovered->index.data(), m_recovered->index.size());
        pmDataInputStream data(memory, wxConvUTF8);
        if (!OpenIndex(memory, data))
        {
            ShowLoadFailure(*this);
            return false;
        }
        // The folder is worked out from the path passed in, because SetFilename runs only near the
        // end of this method. The recovered lists hold names that are joined to it again to give
        // paths.
        const wxString folder = GetProjectFolderFor(filename);
        m_storedContent = std::move(m_recovered->content);
        m_addList.Clear();
        for (const wxString& name : m_recovered->added)
            m_addList.Add(JoinPath(folder, name));
        m_deleteList.Clear();
        for (const wxString& name : m_recovered->deleted)
            m_deleteList.Add(JoinPath(folder, name));
        // The recovered state is not in the project's file yet, so the project counts as modified
        // until it is saved.
        SetModified(true);
    }
    else if (kind == 1)
    {
        {
            // Reading the marker uses up the start of the stream, and the reader below expects to
            // read it itself. The probe therefore lives in its own scope and a second stream
            // starts again from the first byte.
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
        wxBufferedInputStream buffered(file, 64 * 1024);
        pmDataInputStream data(buffered, wxConvUTF8);
        // This limit is what IsValueTooLong reports on after a failed read, so that the message
        // can name an overlong value as the reason.
        data.SetMaxStringBytes(pmMaxValueBytes);
        if (!file.IsOk() || !OpenIndex(buffered, data))
        {
            if (data.IsValueTooLong())
                SetIndexProblem(pmValueTooLongMessage());
            // A damaged file: nothing was added to the project.
            ShowLoadFailure(*this);
            return false;
        }
    }
    else if (kind == 2 && subKind == 2)
    {
        if (!OpenIndexXML(filename))
        {
            ShowLoadFailure(*this);
            return false;
        }
    }
    else if (kind == 2)
    {
        // The pointer owns the config, so each early return below frees it.
        std::unique_ptr<wxConfigBase> config(CreatProjectConfig(filename));
        if (!config)
        {
            ShowOpenMessage(_("Sorry, don't know how to handle this %s file."));
            return false;
        }
        // wxConfigBase can replace environment variable references in the values it reads. With
        // that off, a stored value containing such a reference arrives as it was written.
        config->SetExpandEnvVars(false);
        const pmXMLConfig* store = dynamic_cast<const pmXMLConfig*>(config.get());
        // Only a pmXMLConfig can tell that its parsing stopped early; for another kind of config
        // the cast gives null and the test is passed over.
        if (store && store->IsIncomplete())
        {
            // Reading on would lose whatever lies below the parser's limit.
            SetIndexProblem(store->IsValueTooLong() ? pmValueTooLongMessage()
                                                    : wxString::Format(_("It nests more than %d levels deep."),
                                                                       pmSimpleHtmlParser::sm_maxDepth));
            ShowLoadFailure(*this);
            return false;
        }
        if (config->Read(wxT("/Header/AppName"), wxEmptyString).empty())
        {
            ShowOpenMessage(_("Sorry, this is not a valid %s file."));
            return false;
        }
        if (!OpenIndex(*config))
        {
            ShowLoadFailure(*this);
            return false;
        }
    }
    else
    {
        ShowOpenMessage(_("Sorry, cannot open this %s file."));
        return false;
    }

    // A save of this index that was killed is finished or undone before
    // any file it names is read, so the index and those files belong
    // together; what the index names is known now, and never removed.
    HandleCommitRecord(filename, !m_readOnly && m_lock.HoldsFor(filename));
    SetProjectNamed(true);
    SetFilename(filename);
    m_hold.Hold(wxPathOnly(filename));
    RemoveLeftovers(filename);
    // The modules see the loaded project twice, here before it is displayed and once more
    // afterwards. A false here skips the display, and the answer of the second round is the result
    // of the whole open.
    if (!pmForEachModuleWhileTrue(
            [&](pmModule* m) { return m->OnProjectOpenPost(this, filename); }))
        return false;
    DisplayProject();
    return pmForEachModuleWhileTrue(
        [&](pmModule* m) { return m->OnProjectOpenPostDisplay(this, filename); });
}

// Finds the template for the record's type and lets it create the document. The result is null
// when there is no manager, no type or no matching template, and the caller then skips the record.
// The document has no parent yet, so until it is linked the caller must delete it if the read
// fails.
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
            // The array entry is rewritten as well as the local type, since all values are handed
            // to the document below and it would otherwise be given the old folder type.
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

// Deletes what was read except the two roots, which the project keeps. It must run before any
// linking: pmLinkIndexDocuments fails only ahead of its first AddChild, so no document here is yet
// the child of another.
void pmDiscardIndexDocuments(pmProject* project,
                             const std::vector<std::pair<pmDocument*, long>>& records)
{
    for (const auto& record : records)
        if (record.first != project->GetProjectRootNode() &&
            record.first != project->GetDataRootNode())
            delete record.first;
}

wxString pmIndexTooDeepMessage()
{
    return wxString::Format(_("Its documents are nested more than %d levels deep."),
                            pmMaxIndexDepth);
}

// Works in three steps: each parent id becomes a record number, loops are broken while depths are
// counted, and only then is the tree changed. A false result therefore leaves all documents
// unlinked, as pmDiscardIndexDocuments needs. An id found in no record puts its document under the
// project root.
bool pmLinkIndexDocuments(pmProject* project,
                          const std::vector<std::pair<pmDocument*, long>>& records,
                          const std::unordered_map<long, pmDocument*>& table)
{
    pmDocument* const projectRoot = project->GetProjectRootNode();
    pmDocument* const dataRoot = project->GetDataRootNode();
    const size_t count = records.size();
    const long kRoot = -1;      // one of the two roots: no parent in the tree
    const long kUnder = -2;     // goes under the project root

    std::unordered_map<const pmDocument*, size_t> position;
    position.reserve(count);
    for (size_t i = 0; i < count; i++)
        position[records[i].first] = i;
    std::vector<long> parentOf(count, kUnder);
    for (size_t i = 0; i < count; i++)
    {
        pmDocument* doc = records[i].first;
        if (doc == projectRoot || doc == dataRoot)
        {
            parentOf[i] = kRoot;
            continue;
        }
        auto found = table.find(records[i].second);
        if (found == table.end())
            continue;
        auto at = position.find(found->second);
        if (at != position.end())
            parentOf[i] = long(at->second);
    }

    // Every record has one parent, so the links form chains that end at a
    // root or close a loop. Linking in reading order, the loop is closed by
    // the member read last: that one goes under the project root instead.
    // Each record is walked once, which keeps deep chains linear.
    std::vector<int> depth(count, -1);
    std::vector<char> state(count, 0);  // 0 new, 1 on the current walk, 2 done
    std::vector<size_t> walk;
    auto parentDepth = [&](long parent) { return parent >= 0 ? depth[size_t(parent)] : 0; };
    for (size_t start = 0; start < count; start++)
    {
        if (state[start] == 2)
            continue;
        walk.clear();
        size_t at = start;
        for (;;)
        {
            state[at] = 1;
            walk.push_back(at);
            const long parent = parentOf[at];
            if (parent < 0 || state[size_t(parent)] == 2)
                break;
            if (state[size_t(parent)] == 1)
            {
                // Say record 0 has parent 2, record 2 has parent 1 and record 1 has parent 0. The
                // walk is 0, 2, 1 and meets 0 again; the highest number in the loop is 2, so
                // record 2 moves under the project root.
                size_t last = size_t(parent);
                for (size_t k = walk.size(); k-- > 0 && walk[k] != size_t(parent);)
                    last = std::max(last, walk[k]);
                parentOf[last] = kUnder;
                // The loop's members above the broken link wait for their own walk.
                while (walk.back() != last)
                {
                    // In that example record 1 is taken off the walk and marked new, because its
                    // chain now runs through 0 to 2. Its own walk later finds 0 done and gives it
                    // depth 3, after 1 for record 2 and 2 for record 0.
                    state[walk.back()] = 0;
                    walk.pop_back();
                }
                break;
            }
            at = size_t(parent);
        }
        // Unwound from the end nearest the root, so the parent's depth is known before its child's
        // is worked out from it.
        for (size_t k = walk.size(); k-- > 0;)
        {
            const size_t i = walk[k];
            const long parent = parentOf[i];
            depth[i] = parent == kRoot ? 0 : parent == kUnder ? 1 : parentDepth(parent) + 1;
            state[i] = 2;
        }
    }
    // Tested for all records before the first link is made; a depth equal to pmMaxIndexDepth still
    // passes.
    for (size_t i = 0; i < count; i++)
        if (depth[i] > pmMaxIndexDepth)
        {
            project->SetIndexProblem(pmIndexTooDeepMessage());
            return false;
        }

    pmProjectManager* manager = pmGetProjectManager();
    for (size_t i = 0; i < count; i++)
    {
        pmDocument* doc = records[i].first;
        const long parent = parentOf[i];
        if (parent == kRoot)
        {
            if (manager)
                doc->SetParent(manager->GetRootNode());
            continue;
        }
        pmDocument* parentDoc = parent >= 0 ? records[size_t(parent)].first : projectRoot;
        if (!parentDoc)
        {
            delete doc;
            continue;
        }
        parentDoc->AddChild(doc, nullptr);
    }
    return true;
}

// Reads the marker, one attribute list for the project, then as many lists as doc_count gives. The
// same reader serves files and the recovery copy.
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
    // An index without doc_count keeps the 0 and opens with no documents; a negative count fails
    // before any attribute reaches the project.
    for (size_t i = 0; i < attributes.GetCount(); i++)
        if (attributes[i].GetName() == wxT("doc_count"))
            docCount = attributes[i].GetLong();
    if (docCount < 0)
        return false;
    for (size_t i = 0; i < attributes.GetCount(); i++)
        RecogniseAttribute(attributes[i]);

    std::unordered_map<long, pmDocument*> table;
    // A fixed starting size rather than docCount, since that number comes from the data and would
    // decide the allocation unchecked.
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
        // Title and type are only wanted of the roots; the pages take theirs
        // from the values themselves.
        const wxVariant* title = nullptr;
        const wxVariant* type = nullptr;
        long id = 0, parent = 0;
        for (size_t i = 0; i < values.GetCount(); i++)
        {
            const wxString& name = values[i].GetName();
            if (name == wxT("title"))
                title = &values[i];
            else if (name == wxT("type"))
                type = &values[i];
            else if (name == wxT("id"))
                id = values[i].GetLong();
            else if (name == wxT("parent"))
                parent = values[i].GetLong();
        }
        pmDocument* doc;
        // A parent of 0 marks a root. Such a record creates no document but fills in the data root
        // or the project root that the project already has.
        if (parent != 0)
        {
            // A record whose type has no template is skipped and its id stays out of the table, so
            // children naming it end up under the project root rather than being lost.
            doc = pmMakeIndexDocument(this, values, wxT("html-folder-document"));
            if (!doc)
                continue;
        }
        else
        {
            const bool dataRoot = type && type->GetString() == wxT("data-document");
            doc = dataRoot ? m_dataRoot : m_projectRoot;
            if (!doc)
                continue;
            doc->SetName(title ? title->GetString() : wxString(), false);
        }
        records.emplace_back(doc, parent);
        // When an id occurs twice the later record takes it. A record without an id lands on 0,
        // which is never looked up, because a parent of 0 means a root.
        table[id] = doc;
    }
    if (!pmLinkIndexDocuments(this, records, table))
        return discard();
    return true;
}
