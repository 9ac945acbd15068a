// Making a page's output file: framing, entity conversion, the page
// definitions and the preprocessor run.

#include "help/heids.h"
#include "help/texteditor.h"

#include "framework/pmproject.h"

#include "framework/pmprojman.h"
#include "framework/pmsafesave.h"
#include "help/hegenstate.h"
#include "help/heimport_page.h"
#include "help/heoutputkeeper.h"
#include "help/hepagerun.h"
#include "help/hepreprocess.h"
#include "help/heproject.h"
#include "help/hewalk.h"
#include "help/macrodb.h"
#include "utils/checkedcast.h"
#include "utils/fileutils.h"

#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <unordered_map>

namespace
{
bool IsSingleFileFormat(int format)
{
    return format == heFORMAT_SINGLE_HTML || format == heFORMAT_PEGHELP;
}

heTextEditorDocument* AsPage(pmDocument* doc)
{
    return pmCheckedCast<heTextEditorDocument>(doc);
}

// FNV-1a over the characters of text, continued from h.
size_t HashMore(size_t h, const wxString& text)
{
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        h ^= size_t(wxUint32(*it));
        h *= size_t(1099511628211ull);
    }
    // A separator, so that "ab"+"c" differs from "a"+"bc".
    h ^= 0x1f;
    h *= size_t(1099511628211ull);
    return h;
}
} // namespace

namespace
{
// Tells which page output could not be made and why; a batch run shows it on
// standard error, a window in the report it collects (else in the log).
bool OutputFailed(const heTextEditorDocument& page, const wxString& reason)
{
    wxString name = page.GetRelativeOutputHtmlFilename(true);
    if (page.GetFilename().empty())
        name = page.GetName();
    const wxString text = wxString::Format(_("could not make %s: %s"), name, reason);
    if (heIsReportCollected())
        heReportError(page.GetFullPath(), 0, text);
    else
        wxLogError("%s", text);
    return false;
}

void Tell(const heReportItem& item)
{
    if (item.level == heReportLevel::Error)
        heReportError(item.page, item.line, item.text);
    else
        heReportWarning(item.page, item.line, item.text);
}

} // namespace

namespace
{
bool EndsTagName(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '>' || c == '/';
}

// Where a tag of that lower-case name starts, comments passed over; npos
// when the text has none.
size_t FindTag(const std::string& text, const char* name)
{
    const size_t length = std::strlen(name);
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1))
    {
        if (text.compare(at, 4, "<!--") == 0)
        {
            const size_t end = text.find("-->", at + 4);
            if (end == std::string::npos)
                return std::string::npos;
            at = end + 2;
            continue;
        }
        size_t k = 0;
        while (k < length && at + 1 + k < text.size() &&
               std::tolower(static_cast<unsigned char>(text[at + 1 + k])) == name[k])
            ++k;
        if (k == length && (at + 1 + k == text.size() || EndsTagName(text[at + 1 + k])))
            return at;
    }
    return std::string::npos;
}

// The length of what must stay before an added <html>: a byte order mark
// and a DOCTYPE declaration with the line end after it.
size_t LeadLength(const std::string& text)
{
    size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const size_t mark = at;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    static const char doctype[] = "<!doctype";
    for (size_t k = 0; doctype[k]; ++k)
        if (at + k >= text.size() || std::tolower(static_cast<unsigned char>(text[at + k])) != doctype[k])
            return mark;
    const size_t end = text.find('>', at);
    if (end == std::string::npos)
        return mark;
    size_t lead = end + 1;
    if (lead < text.size() && text[lead] == '\r')
        ++lead;
    if (lead < text.size() && text[lead] == '\n')
        ++lead;
    return lead;
}
} // namespace

std::string heWholeHtmlDocument(const std::string& output, const wxString& title,
                                const wxString& encoding)
{
    if (FindTag(output, "html") != std::string::npos || FindTag(output, "head") != std::string::npos)
        return output;
    // Tags are looked for as single bytes; an encoding that writes "<"
    // otherwise (UTF-16) is left alone.
    if (heEncodeWithReferences(wxT("<"), encoding) != "<")
        return output;
    wxString charset;
    for (wxUniChar c : encoding)
        if (wxIsalnum(c) || c == wxT('-') || c == wxT('_') || c == wxT('.') || c == wxT(':'))
            charset << c;
    wxString name(title);
    name.Replace(wxT("&"), wxT("&amp;"));
    name.Replace(wxT("<"), wxT("&lt;"));
    name.Replace(wxT(">"), wxT("&gt;"));
    wxString head = wxT("<html>\n<head>\n");
    if (!charset.empty())
        head << wxT("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=") << charset
             << wxT("\">\n");
    head << wxT("<title>") << name << wxT("</title>\n</head>\n");
    const bool hasBody = FindTag(output, "body") != std::string::npos;
    if (!hasBody)
        head << wxT("<body>\n");

    const size_t lead = LeadLength(output);
    std::string whole = output.substr(0, lead);
    whole += heEncodeWithReferences(head, encoding);
    whole.append(output, lead, std::string::npos);
    if (!whole.empty() && whole.back() != '\n')
        whole += '\n';
    if (!hasBody)
        whole += "</body>\n";
    whole += "</html>\n";
    return whole;
}

bool heTextEditorDocument::MakeHtmlOutputFile(bool force)
{
    heProject* project = GetHelpProject();
    if (!project)
        return false;
    const hePageRunSettings settings(*project);
    hePageJob job;
    PrepareOutputJob(settings, force, job);
    hePageResult result = heMakePageOutput(settings, job, project->GetIncludeCache());
    return ApplyOutputResult(job, result, false);
}

void heTextEditorDocument::PrepareOutputJob(const hePageRunSettings& run, bool force, hePageJob& job)
{
    heProject* project = GetHelpProject();
    job.source = GetFullPath();
    if (!project || job.source.empty())
    {
        job.failure = _("the page has no source file in the project folder");
        return;
    }
    job.output = GetOutputHtmlFilename();
    job.title = GetName();
    // Text not saved yet is the source as the project has it: newer than
    // any output, and maybe without a file.
    const std::string* stored = project->FindStoredContent(GetFilename());
    job.unsaved = stored != nullptr;
    job.mayBeCurrent = !force && !IsModified();
    job.wantLinks = !m_outputLinksKnown;
    job.fromFile = !job.unsaved && !IsModified();
    job.projectKeyKnown = run.projectKeyKnown;
    job.projectKey = run.projectKey;
    job.stampsKnown = m_outputStampsKnown && job.fromFile;
    job.sourceStamp = m_sourceStamp;
    job.sourceHashKnown = m_sourceHashKnown;
    job.sourceHash = m_sourceHash;
    if (heOutputKeeper* keeper = heCurrentOutputKeeper())
        job.keep = keeper->Wants(job.output);
    job.inputsKnown = m_outputInputsKnown;
    job.inputsKeyMade = m_outputInputsKey;
    if (!run.usePreprocessor)
    {
        job.inputsKey = hePlainOutputKey;
        if (stored)
        {
            job.hasBytes = true;
            job.bytes = *stored;
        }
        return;
    }
    if (IsLoaded())
    {
        if (IsModified() && GetView())
            GetView()->TransferDataToDocument(this);
        job.hasText = true;
        job.text = m_text;
    }
    else if (stored)
    {
        job.hasBytes = true;
        job.bytes = *stored;
    }
    job.sourceEncoding = GetEncoding();
    job.frame = project->GetUsePageHeaderFooter() && m_useHeaderFooter;
    wxArrayString defines;
    job.inputsKey = OutputInputsKey(run, defines);
    job.defines.reserve(defines.size());
    for (const wxString& define : defines)
        job.defines.push_back(hePreprocessSetup::DefineArg(define));
    job.engineName = hePreprocessSetup::EngineFileName(job.output);
}

bool heTextEditorDocument::ApplyOutputResult(const hePageJob& job, hePageResult& result, bool stopped)
{
    if (job.keep && result.written)
    {
        if (heOutputKeeper* keeper = heCurrentOutputKeeper())
            keeper->NoteWritten(job.output, std::move(result.kept));
    }
    // A page passed over as known current keeps what it knew.
    const bool passedOver = job.source.empty() && result.outcome == hePageResult::Current;
    if (!passedOver)
    {
        m_outputStampsKnown = false;
        if (heProject* project = GetHelpProject())
            project->SetGenerationStateChanged();
    }
    if (stopped)
        return false;
    if (!passedOver && result.stampsKnown && job.fromFile && job.projectKeyKnown &&
        result.outcome != hePageResult::Failed)
    {
        m_outputStampsKnown = true;
        m_outputProjectKey = job.projectKey;
        m_sourceStamp = result.sourceStamp;
        m_outputStamp = result.outputStamp;
        m_sourceHashKnown = result.sourceHashKnown;
        m_sourceHash = result.sourceHash;
    }
    for (const wxString& error : result.errors)
        wxLogError("%s", error);
    if (result.outcome == hePageResult::Current)
    {
        if (result.adoptKey)
        {
            m_outputInputsKey = job.inputsKey;
            m_outputInputsKnown = true;
        }
        if (result.linksKnown)
            SetOutputLinks(std::move(result.links), std::move(result.pageLinks));
        // Still true of the output, so still worth telling.
        RepeatOutputReport();
        return true;
    }
    if (result.reportKnown)
    {
        m_outputReport = std::move(result.report);
        m_outputReport.shrink_to_fit();
        m_outputReportKnown = true;
        for (const heReportItem& item : m_outputReport)
            Tell(item);
    }
    if (result.outcome == hePageResult::Failed)
        return OutputFailed(*this, result.reason);
    if (result.linksKnown)
        SetOutputLinks(std::move(result.links), std::move(result.pageLinks));
    // An output made without the preprocessor carries the key that says so.
    m_outputInputsKey = job.inputsKey;
    m_outputInputsKnown = true;
    return true;
}

size_t heTextEditorDocument::OutputInputsKey(const hePageRunSettings& run, wxArrayString& defines)
{
    heProject* project = GetHelpProject();
    wxArrayString names, values;
    MakeDefines(names, values);
    for (size_t i = 0; i < names.size(); ++i)
        defines.Add(names[i] + wxT("=") + values[i]);
    size_t h = size_t(14695981039346656037ull);
    for (const wxString& define : defines)
        h = HashMore(h, define);
    if (!project)
        return h;
    const bool frame = project->GetUsePageHeaderFooter() && m_useHeaderFooter;
    for (const wxString& part : run.inputsKeyTail[frame ? 1 : 0])
        h = HashMore(h, part);
    return h;
}

void heTextEditorDocument::KnowWalkNames(const heWalkFolder& folder)
{
    // Runs for every page of every walk on many threads at once: the file
    // name is compared where it stands rather than copied.
    if (m_walkNames.folderKey == folder.key && m_walkNames.filename == m_filename)
        return;
    WalkNames names;
    names.folderKey = folder.key;
    names.filename = m_filename;
    const wxString source = GetFullPath();
    const wxString output = GetOutputHtmlFilename();
    const wxCharBuffer sourceBytes = source.fn_str();
    const wxCharBuffer outputBytes = output.fn_str();
    const wxScopedCharBuffer utf8 = output.utf8_str();
    // The output's name in bytes is the source's up to its extension, and
    // is made from it when looked for; a name the conversions cannot hold
    // leaves none, and the page is looked at in full.
    const size_t stem = outputBytes.length() >= 4 ? outputBytes.length() - 4 : 0;
    if (!source.empty() && sourceBytes.length() > 0 && stem > 0 && utf8.length() > 0 &&
        sourceBytes.length() >= stem && std::memcmp(sourceBytes.data(), outputBytes.data(), stem) == 0)
    {
        names.source.assign(sourceBytes.data(), sourceBytes.length());
        names.stem = stem;
        names.output.assign(utf8.data(), utf8.length());
        const std::string& prefix = folder.prefix;
        if (prefix.length() > 1 && prefix.length() < stem && names.source.compare(0, prefix.length(), prefix) == 0)
            names.inFolder = prefix.length();
    }
    m_walkNames = std::move(names);
}

bool heTextEditorDocument::OutputUnchangedSince(const hePageRunSettings& run, const heWalkFolder& folder) const
{
    if (!m_outputStampsKnown || !run.projectKeyKnown || m_outputProjectKey != run.projectKey || IsModified() ||
        !m_outputLinksKnown || (run.usePreprocessor && !m_outputInputsKnown))
        return false;
    heProject* project = GetHelpProject();
    if (!project || project->FindStoredContent(m_filename))
        return false;
    if (m_walkNames.source.empty() || m_walkNames.folderKey != folder.key || m_walkNames.filename != m_filename)
        return false;
    const int fd = folder.fd;
    const size_t from = fd >= 0 ? m_walkNames.inFolder : 0;
    heFileLooks* looks = folder.looks;
    const auto stampOf = [fd, from, looks](const char* name, bool followLinks, heFileStamp& stamp) {
        if (looks)
            return heFileStampLooked(*looks, name, followLinks, stamp);
        return from ? heFileStampIn(fd, name + from, followLinks, stamp) : heFileStampAt(name, followLinks, stamp);
    };
    heFileStamp source, output;
    if (!stampOf(m_walkNames.source.c_str(), true, source) || source != m_sourceStamp)
        return false;
    // The output's name is put together on the stack: fresh memory for each
    // of thousands of pages costs more than the look itself.
    static const char extension[] = ".htm";
    const size_t stem = m_walkNames.stem;
    char shortName[256];
    std::string longName;
    const char* outputName = shortName;
    if (stem + sizeof extension <= sizeof shortName)
    {
        std::memcpy(shortName, m_walkNames.source.data(), stem);
        std::memcpy(shortName + stem, extension, sizeof extension);
    }
    else
    {
        longName.assign(m_walkNames.source, 0, stem);
        longName += extension;
        outputName = longName.c_str();
    }
    return stampOf(outputName, false, output) && output == m_outputStamp;
}

size_t heTextEditorDocument::ProjectOutputKey(heProject& project, const hePageRunSettings& run)
{
    size_t h = size_t(14695981039346656037ull);
    h = HashMore(h, wxString::Format(wxT("%d %d %d %d %d"), project.GetCurrentHelpFormat(), run.usePreprocessor,
                                     run.single, project.GetUsePageHeaderFooter(),
                                     project.GetUseCStyleComments()));
    h = HashMore(h, project.GetTargetFilename());
    h = HashMore(h, project.GetPageHeader());
    h = HashMore(h, project.GetPageFooter());
    h = HashMore(h, project.GetPageHeaderSinglePage());
    h = HashMore(h, project.GetPageFooterSinglePage());
    h = HashMore(h, project.GetCustomPreprocessorOptions());
    h = HashMore(h, project.GetQuoteSymbol());
    h = HashMore(h, project.GetEffectiveHTMLEncoding());
    h = HashMore(h, project.GetMacroHeaderFilename());
    h = HashMore(h, run.folderPrefix);
    h = HashMore(h, wxString::Format(wxT("%d %lld %ld"), run.macroHeaderKnown,
                                     static_cast<long long>(run.macroHeaderTime.tv_sec),
                                     static_cast<long>(run.macroHeaderTime.tv_nsec)));
    // The tree by the places of its documents in the walk, not by their
    // addresses: the key is kept between runs of the program. Numbers and
    // flags are folded in as they are held: formatting them as text cost
    // more than the rest for each of thousands of documents.
    // Only the places asked for again are remembered: those of parents and
    // of the two roots, a few among thousands of pages.
    const pmDocument* helpRoot = project.GetHelpRootNode();
    const pmDocument* projectRoot = project.GetProjectRootNode();
    std::unordered_map<const pmDocument*, size_t> place;
    const auto placeOf = [&place](const pmDocument* doc) -> long long {
        const auto found = place.find(doc);
        return found == place.end() ? -1 : static_cast<long long>(found->second);
    };
    size_t next = 0;
    heWalkDocuments(project.GetProjectRootNode(), [&](pmDocument* doc) {
        const size_t at = next++;
        if (!doc->GetChildren().IsEmpty() || doc == helpRoot || doc == projectRoot)
            place.emplace(doc, at);
        const long long places[2] = {static_cast<long long>(at), placeOf(doc->GetParent())};
        h = heHashMore(h, places, sizeof places);
        // A page's output name is made from its file name and the folder,
        // both in the key already. A page's name is read where it stands:
        // a copy for each of thousands of pages costs more than its hash.
        heTextEditorDocument* page = AsPage(doc);
        h = HashMore(HashMore(h, doc->GetName()), page ? page->m_filename : doc->GetFilename());
        if (page)
        {
            h = HashMore(h, page->m_topicName);
            const char flags[5] = {char(page->m_isFolder), char(page->m_linkIconToPage), char(page->m_defaultPage),
                                   char(page->m_useHeaderFooter), char(page->m_pageBreak)};
            h = heHashMore(h, flags, sizeof flags);
        }
        else
            h = heHashMore(h, "\x1", 1);
    });
    h = HashMore(h, wxString::Format(wxT("%lld %lld"), placeOf(helpRoot), placeOf(projectRoot)));
    return h;
}

bool heTextEditorDocument::GetOutputStamps(heFileStamp& source, heFileStamp& output) const
{
    if (!m_outputStampsKnown || IsModified())
        return false;
    source = m_sourceStamp;
    output = m_outputStamp;
    return true;
}

bool heTextEditorDocument::GetOutputLinksKey(size_t& key) const
{
    // The links are those of the output file, whether it was made from the
    // page's file or from its unsaved text.
    if (!m_outputLinksKnown)
        return false;
    if (!m_outputLinksKeyKnown)
    {
        if (m_outputLinksPackedOnly)
            m_outputLinksKey = heHashMore(heHashStart, m_outputLinksPacked.data(), m_outputLinksPacked.size());
        else
        {
            const std::string packed = heEncodeOutputLinks(m_outputLinks, m_outputPageLinks);
            m_outputLinksKey = heHashMore(heHashStart, packed.data(), packed.size());
        }
        m_outputLinksKeyKnown = true;
    }
    key = m_outputLinksKey;
    return true;
}

bool heTextEditorDocument::GetOutputMemory(heOutputMemory& memory) const
{
    if (!m_outputStampsKnown || !m_outputLinksKnown || IsModified())
        return false;
    memory.projectKey = m_outputProjectKey;
    memory.sourceStamp = m_sourceStamp;
    memory.outputStamp = m_outputStamp;
    memory.sourceHashKnown = m_sourceHashKnown;
    memory.sourceHash = m_sourceHash;
    memory.inputsKnown = m_outputInputsKnown;
    memory.inputsKey = m_outputInputsKey;
    memory.packedLinks = m_outputLinksPackedOnly ? m_outputLinksPacked
                                                 : heEncodeOutputLinks(m_outputLinks, m_outputPageLinks);
    memory.reportKnown = m_outputReportKnown;
    memory.report = m_outputReport;
    return true;
}

void heTextEditorDocument::SetOutputMemory(heOutputMemory&& memory)
{
    m_outputStampsKnown = true;
    m_outputProjectKey = memory.projectKey;
    m_sourceStamp = memory.sourceStamp;
    m_outputStamp = memory.outputStamp;
    m_sourceHashKnown = memory.sourceHashKnown;
    m_sourceHash = memory.sourceHash;
    m_outputInputsKnown = memory.inputsKnown;
    m_outputInputsKey = memory.inputsKey;
    m_outputLinks.clear();
    m_outputPageLinks.clear();
    m_outputLinksPacked = std::move(memory.packedLinks);
    m_outputLinksPackedOnly = true;
    m_outputLinksKnown = true;
    m_outputLinksKeyKnown = false;
    m_outputReportKnown = memory.reportKnown;
    m_outputReport = std::move(memory.report);
}

const std::vector<heUsedLink>* heTextEditorDocument::GetOutputLinks() const
{
    if (!m_outputLinksKnown)
        return nullptr;
    UnpackOutputLinks();
    return &m_outputLinks;
}

const std::vector<wxString>* heTextEditorDocument::GetOutputPageLinks() const
{
    if (!m_outputLinksKnown)
        return nullptr;
    UnpackOutputLinks();
    return &m_outputPageLinks;
}

void heTextEditorDocument::UnpackOutputLinks() const
{
    if (!m_outputLinksPackedOnly)
        return;
    // The state they came from was checked whole: they unpack.
    heDecodeOutputLinks(m_outputLinksPacked, m_outputLinks, m_outputPageLinks);
    std::string().swap(m_outputLinksPacked);
    m_outputLinksPackedOnly = false;
}

void heTextEditorDocument::SetOutputLinks(std::vector<heUsedLink>&& links, std::vector<wxString>&& pageLinks)
{
    m_outputLinks = std::move(links);
    m_outputPageLinks = std::move(pageLinks);
    std::string().swap(m_outputLinksPacked);
    m_outputLinksPackedOnly = false;
    m_outputLinksKnown = true;
    m_outputLinksKeyKnown = false;
}

void heTextEditorDocument::RepeatOutputReport() const
{
    heProject* project = GetHelpProject();
    if (!m_outputReportKnown || (!heIsReportCollected() && !(project && project->GetRepeatOutputReports())))
        return;
    for (const heReportItem& item : m_outputReport)
        Tell(item);
}

void heTextEditorDocument::ForgetOutput()
{
    m_outputLinks.clear();
    m_outputPageLinks.clear();
    std::string().swap(m_outputLinksPacked);
    m_outputLinksPackedOnly = false;
    m_outputLinksKnown = false;
    m_outputLinksKeyKnown = false;
    m_outputReport.clear();
    m_outputReportKnown = false;
    m_outputInputsKnown = false;
    m_outputStampsKnown = false;
}

wxString heTextEditorDocument::GetSingleFileTopicName() const
{
    heProject* project = GetHelpProject();
    return GetSingleFileTopicName(project ? project->GetIndexDocument() : nullptr);
}

wxString heTextEditorDocument::GetSingleFileTopicName(const heTextEditorDocument* index) const
{
    if (index == this)
        return wxT("Main_Contents");
    wxString topic = wxFileName(GetFilename()).GetName();
    topic.Replace(wxT(" "), wxT("_"));
    return topic;
}

void heTextEditorDocument::MakeDefines(wxArrayString& names, wxArrayString& values)
{
    heProject* project = GetHelpProject();
    if (!project)
        return;
    const wxString quote = project->GetQuoteSymbol();
    const int format = project->GetCurrentHelpFormat();
    const bool single = IsSingleFileFormat(format);
    wxString target = wxFileName(project->GetTargetFilename()).GetFullName();
    heTextEditorDocument* index = project->GetIndexDocument();
    pmDocument* helpRoot =
        project->GetHelpRootNode() ? project->GetHelpRootNode() : project->GetProjectRootNode();
    pmProjectManager* manager = pmGetProjectManager();

    auto add = [&](const wxChar* name, const wxString& value) {
        names.Add(name);
        values.Add(value);
    };
    auto entities = [&](const wxString& text) { return heConvertEntities(text, true, quote); };
    auto fileOf = [&](heTextEditorDocument* page) {
        return single ? target : page->GetRelativeOutputHtmlFilename(true);
    };
    // In the single file another page is reached at its anchor there.
    auto topicOf = [&](heTextEditorDocument* page) {
        return entities(single ? page->GetSingleFileTopicName(index) : page->GetEffectiveTopicName());
    };

    if (m_pageBreak && index != this)
        add(wxT("_PAGE_BREAK"), wxT("1"));
    add(wxT("_HELP_TITLE"), entities(GetName()));
    add(wxT("_HELP_FILE"), single ? wxString() : GetRelativeOutputHtmlFilename(true));
    add(wxT("_HELP_TOPIC"), GetEffectiveTopicName());
    if (index)
    {
        add(wxT("_HELP_INDEX_FILE"), fileOf(index));
        add(wxT("_HELP_INDEX_TITLE"), entities(index->GetName()));
        add(wxT("_HELP_INDEX_TOPIC"), topicOf(index));
    }

    heTextEditorDocument* next = nullptr;
    heTextEditorDocument* previous = nullptr;
    if (manager && helpRoot)
    {
        for (pmDocument* doc = manager->FindNextDocument(this, helpRoot); doc && !next;
             doc = manager->FindNextDocument(doc, helpRoot))
            next = AsPage(doc);
        for (pmDocument* doc = manager->FindPreviousDocument(this); doc && doc != helpRoot && !previous;
             doc = manager->FindPreviousDocument(doc))
            previous = AsPage(doc);
    }
    if (next)
    {
        add(wxT("_HELP_NEXT_FILE"), fileOf(next));
        add(wxT("_HELP_NEXT_TITLE"), entities(next->GetName()));
        add(wxT("_HELP_NEXT_TOPIC"), topicOf(next));
    }
    if (previous)
    {
        add(wxT("_HELP_PREVIOUS_FILE"), fileOf(previous));
        add(wxT("_HELP_PREVIOUS_TITLE"), entities(previous->GetName()));
        add(wxT("_HELP_PREVIOUS_TOPIC"), topicOf(previous));
    }
    heTextEditorDocument* parent = GetParent() != helpRoot ? AsPage(GetParent()) : nullptr;
    if (parent)
    {
        add(wxT("_HELP_PARENT_FILE"), fileOf(parent));
        add(wxT("_HELP_PARENT_TITLE"), entities(parent->GetName()));
        add(wxT("_HELP_PARENT_TOPIC"), topicOf(parent));
    }

    if (single)
    {
        add(format == heFORMAT_SINGLE_HTML ? wxT("_FORMAT_HTML") : wxT("_FORMAT_PEGHELP"), wxT("1"));
        add(wxT("_FORMAT_SINGLE_FILE"), wxT("1"));
        add(wxT("_TOPIC_NAME"), GetSingleFileTopicName(index));
    }
    else if (format == heFORMAT_WXHTML || format == heFORMAT_MSHTML)
    {
        add(format == heFORMAT_WXHTML ? wxT("_FORMAT_WXHTML") : wxT("_FORMAT_MSHTML"), wxT("1"));
        add(wxT("_FORMAT_MULTI_FILE"), wxT("1"));
    }
    add(wxT("_HTML_ENCODING"), project->GetEffectiveHTMLEncoding());
}
