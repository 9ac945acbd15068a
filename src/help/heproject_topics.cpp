// The names a help project's outputs are given: topics and their ids, the
// alias and id headers, the keyword index file, the contents page, and where
// an output is shown.

#include "help/heproject.h"

#include "framework/pmattributes.h"
#include "framework/pmencoding.h"
#include "framework/pmlistof.h"
#include "framework/pmprojman.h"
#include "help/heids.h"
#include "help/heimport_page.h"
#include "help/heoutputsink.h"
#include "help/heplainutf8.h"
#include "help/heservices.h"
#include "help/hewalk.h"
#include "help/texteditor.h"
#include "help/heutils.h"
#include "utils/checkedcast.h"
#include "utils/encodings.h"
#include "utils/fileutils.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/html/helpctrl.h>
#include <wx/log.h>
#include <wx/mimetype.h>

#include <algorithm>

namespace
{
// The index page among pages in the order of the tree: the last default
// page, else the first whose icon links to it.
class IndexPagePick
{
public:
    void Consider(heTextEditorDocument* page)
    {
        if (!m_candidate && page->GetIconLinkedToPage())
            m_candidate = page;
        if (page->IsDefaultPage())
            m_candidate = page;
    }
    heTextEditorDocument* Picked() const { return m_candidate; }

private:
    heTextEditorDocument* m_candidate = nullptr;
};
} // namespace

heTextEditorDocument* heProject::GetIndexDocument()

{
    if (m_inPageWalk)
        return m_walkIndexDocument;
    pmProjectManager* manager = pmGetProjectManager();
    pmDocument* root = m_helpRootNode ? m_helpRootNode : GetProjectRootNode();
    if (!manager || !root)
        return nullptr;
    // Walked through the children's lists: a step that searched its parent's
    // list for the current page would cost the tree's size for each page.
    IndexPagePick pick;
    heWalkDocuments(root, [root, &pick](pmDocument* doc) {
        if (doc == root)
            return;
        if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc))
            pick.Consider(page);
    });
    return pick.Picked();
}

size_t heProject::CountPages(pmDocument* doc)
{
    size_t count = 0;
    heWalkDocuments(doc, [&count](pmDocument* current) {
        if (pmCheckedCast<heTextEditorDocument>(current))
            ++count;
    });
    return count;
}

std::shared_ptr<heContentsAhead> heProject::MakeContentsAhead()
{
    // Only reads the tree: a link entry that would load its file is left to
    // the generation itself.
    auto ahead = std::make_shared<heContentsAhead>();
    ahead->code = heFORMAT_WXHTML;
    ahead->root = m_helpRootNode;
    const size_t pageCount = CountPages(GetProjectRootNode());
    ahead->topics.Alloc(pageCount);
    ahead->ids.Alloc(pageCount);
    wxArrayString files;
    files.Alloc(pageCount);
    int nextId = m_topicIdStart;
    GenerateTopicMapping(GetProjectRootNode(), ahead->topics, files, ahead->ids, nextId);
    // Made a piece at a time into UTF-8: a large book's entries as wide
    // characters were megabytes of fresh memory to fill. Entries that hold
    // what UTF-8 does not write as it stands (a zero, a surrogate) are left
    // to the generation, which tells what it cannot convert.
    ahead->entries.reserve(pageCount * 192);
    bool plain = true;
    const auto take = [&ahead, &plain](wxString& piece) {
        wxCharBuffer bytes;
        if (plain && hePlainUtf8(piece, bytes))
            ahead->entries.append(bytes.data(), bytes.length());
        else
            plain = false;
        piece.clear();
    };
    wxString piece;
    if (!GenerateHHCFile(heFORMAT_WXHTML, piece, m_helpRootNode, 1, ahead->topics, ahead->ids, false, nullptr, take))
        return nullptr;
    take(piece);
    if (!plain)
        return nullptr;
    return ahead;
}

void heContentsAhead::TakeEntriesInto(wxString& text, size_t more)
{
    // Widened a run of lines at a time: never held wide twice.
    size_t chars = 0;
    for (const char byte : entries)
        chars += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    text.reserve(text.length() + chars + more);
    const size_t kRun = 64 * 1024;
    size_t from = 0;
    while (from < entries.size())
    {
        size_t to = std::min(entries.size(), from + kRun);
        const size_t line = to < entries.size() ? entries.rfind('\n', to - 1) : std::string::npos;
        if (line != std::string::npos && line >= from)
            to = line + 1;
        else
            while (to < entries.size() && (static_cast<unsigned char>(entries[to]) & 0xC0) == 0x80)
                ++to;
        text << wxString::FromUTF8(entries.data() + from, to - from);
        from = to;
    }
    std::string().swap(entries);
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
                                    const wxArrayInt& ids, heOutputSink& sink)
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
        const std::string bytes = HelpCodePageBytes(*texts[i], wxFileName(paths[i]).GetFullName(), sink);
        if (!sink.WriteOutput(paths[i], bytes.data(), bytes.length()))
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

bool heProject::UpdateKeywordIndexCodePage(heOutputSink& sink)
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
    sink.KeepPrevious(path);
    return index.SaveFile(path, GetHelpCodePage(), m_chmContentsEncoding);
}

wxString heProject::GetBookPath() const
{
    return GetProjectFolder() + wxT("/") + GetOutputBaseName() + wxT(".htb");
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

namespace
{
heGenerationService s_generation;
} // namespace

void heSetGenerationService(const heGenerationService& service)
{
    s_generation = service;
}

const heGenerationService& heGetGenerationService()
{
    return s_generation;
}

bool heProject::KeepsForNextRun()
{
    pmProjectManager* manager = pmGetProjectManager();
    return !manager || !manager->GetOpenReadOnly();
}

bool heProject::GenerateHelpFile(int code, bool show, bool includeProjectFiles, const wxString& bookName)
{
    if (!s_generation.generateHelpFile)
    {
        wxLogError(_("This program cannot generate help: its generation is missing."));
        return false;
    }
    return s_generation.generateHelpFile(*this, code, show, includeProjectFiles, bookName);
}

bool heProject::UpdateHTML(bool force)
{
    return UpdateHTML(nullptr, force);
}

bool heProject::UpdateHTML(pmDocument* doc, bool force)
{
    if (!s_generation.updatePages)
    {
        wxLogError(_("This program cannot generate help: its generation is missing."));
        return false;
    }
    return s_generation.updatePages(*this, doc, force);
}
