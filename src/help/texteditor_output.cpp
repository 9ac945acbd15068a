// Making a page's output file: framing, entity conversion, the page
// definitions and the preprocessor run.

#include "help/heids.h"
#include "help/texteditor.h"

#include "framework/pmproject.h"

#include "framework/pmprojman.h"
#include "framework/pmsafesave.h"
#include "help/heimport_page.h"
#include "help/heoutputkeeper.h"
#include "help/hepreprocess.h"
#include "help/heproject.h"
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

// The modification time of a regular file (links followed); false when
// there is none. One call per file: the up-to-date test runs for every page.
bool FileTime(const wxString& path, timespec& when)
{
    struct stat st;
    if (stat(path.fn_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    when = st.st_mtim;
    return true;
}

bool IsEarlier(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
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

int CountLineFeeds(const wxString& text)
{
    return int(std::count(text.begin(), text.end(), wxUniChar('\n')));
}

// Line number line (from 1) of text, without its line feed.
wxString LineOf(const wxString& text, int line)
{
    size_t start = 0;
    for (int i = 1; i < line && start != wxString::npos; ++i)
    {
        start = text.find(wxT('\n'), start);
        if (start != wxString::npos)
            ++start;
    }
    if (start == wxString::npos)
        return wxString();
    const size_t end = text.find(wxT('\n'), start);
    return text.substr(start, end == wxString::npos ? wxString::npos : end - start);
}

// The engine's words for a missing include, with the name the line gives.
wxString MissingIncludeText(const wxString& line, const wxString& engineText)
{
    const int at = line.Find(wxT("#include"));
    if (at == wxNOT_FOUND)
        return engineText;
    wxString name = line.Mid(size_t(at) + 8);
    name.Trim(true).Trim(false);
    if (name.empty())
        return engineText;
    return wxString::Format(_("#include %s: the file was not found"), name);
}

wxString SystemReason(int error)
{
    return wxSysErrorMsgStr(error ? error : EIO);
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
    const wxString source = GetFullPath();
    if (source.empty())
        return OutputFailed(*this, _("the page has no source file in the project folder"));
    // The source and the output are each looked at once: this runs for every
    // page of a project, and again when the book brings them up to date.
    // Text not saved yet is the source as the project has it: newer than
    // any output, and maybe without a file.
    const bool unsaved = project->FindStoredContent(GetFilename()) != nullptr;
    struct stat sourceStat, outputStat, outputLink;
    const bool sourceThere = stat(source.fn_str(), &sourceStat) == 0 && S_ISREG(sourceStat.st_mode);
    if (!sourceThere && !unsaved)
        return OutputFailed(*this, wxString::Format(_("its source %s is missing"), source));
    // A page source that is a link to a file elsewhere is not read: the
    // project may come from someone else, the file beside it from the writer.
    if (sourceThere && !qsFolderBounds(project->GetProjectFolder()).Holds(source))
        return OutputFailed(*this, wxString::Format(_("its source %s lies outside the project folder"), source));
    const wxString output = GetOutputHtmlFilename();
    // Nor is an output written through a link to a folder elsewhere.
    if (project->ResolveWritePath(output, this, nullptr, project->GetProjectFolder()).empty())
        return OutputFailed(*this, wxString::Format(_("its output %s lies outside the project folder once links "
                                                      "are followed"),
                                                    output));
    const bool outputThere = stat(output.fn_str(), &outputStat) == 0;
    // An output that is a link is never up to date: it is made again, which
    // puts a file of its own in the link's place.
    const bool outputLinked = lstat(output.fn_str(), &outputLink) == 0 && S_ISLNK(outputLink.st_mode);
    // The same file under two names (a link, "./" in the name) is the same file.
    if (source == output || (outputThere && sourceThere && outputStat.st_dev == sourceStat.st_dev &&
                             outputStat.st_ino == sourceStat.st_ino))
        return OutputFailed(*this, _("the output would replace the page's own source"));

    timespec headerTime;
    if (!force && !unsaved && !IsModified() && outputThere && !outputLinked &&
        S_ISREG(outputStat.st_mode) && !IsEarlier(outputStat.st_mtim, sourceStat.st_mtim))
    {
        if ((!FileTime(project->GetMacroHeaderFilename(), headerTime) ||
             !IsEarlier(outputStat.st_mtim, headerTime)) &&
            OutputMadeFromCurrentInputs(outputStat.st_mtim))
        {
            // Still true of the output, so still worth telling.
            RepeatOutputReport();
            return true;
        }
    }

    // The pages of a single file are parts of one document; every other
    // output page must be a document of its own for the help readers.
    const bool single = IsSingleFileFormat(project->GetCurrentHelpFormat());
    const wxString encoding = project->GetEffectiveHTMLEncoding();
    const wxString charset = wxCSConv(encoding).IsOk() ? encoding : wxString(wxT("utf-8"));

    if (!project->GetUsePreprocessor())
    {
        // The source as the project has it, put in place in one step.
        std::string copy;
        if (ReadContent(copy) != pmCONTENT_READ)
            return OutputFailed(*this, wxString::Format(_("its source %s cannot be read"), source));
        if (!single)
            copy = heWholeHtmlDocument(copy, GetName(), charset);
        if (heWriteKeptOutput(output, copy.data(), copy.size()) != pmWRITE_DONE)
            return OutputFailed(*this, SystemReason(errno));
        NoteOutputLinks(copy);
        m_outputReport.clear();
        m_outputReportKnown = true;
        return true;
    }

    const bool wasLoaded = IsLoaded();
    if (!wasLoaded)
    {
        // Without the body the old output is better than an empty one, but
        // the page was not made.
        if (!Load())
            return OutputFailed(*this, wxString::Format(_("its source %s cannot be read"), source));
    }
    else if (IsModified() && GetView())
        GetView()->TransferDataToDocument(this);

    const bool frame = project->GetUsePageHeaderFooter() && m_useHeaderFooter;
    wxString text = wxT("#include \"macros.h\"\n");
    if (frame)
        text += heConvertEntities(single ? project->GetPageHeaderSinglePage() : project->GetPageHeader(),
                                  false);
    // Where the body lies among the preprocessor's lines, so that what it
    // says is told in the lines of the page source.
    const int linesBefore = CountLineFeeds(text);
    const int bodyFirst = 1 + linesBefore;
    const int bodyFeeds = CountLineFeeds(m_text);
    const bool bodyEndsLine = !m_text.empty() && m_text.Last() == wxT('\n');
    const int bodyLast = bodyFirst + bodyFeeds - (bodyEndsLine ? 1 : 0);
    const int footerFirst = bodyEndsLine ? bodyLast + 1 : bodyLast;
    text += heConvertEntities(m_text, false);
    const int pageLines = int(m_text.Freq(wxT('\n'))) + 1;
    if (frame)
        text += heConvertEntities(single ? project->GetPageFooterSinglePage() : project->GetPageFooter(),
                                  false);
    // A body read only for this gives its memory back: a run over every
    // page of a large project would otherwise hold them all.
    Release(wasLoaded);

    // What the encoding cannot hold (the entities leave little) becomes a
    // character reference; an encoding the toolkit does not know, UTF-8.
    const std::string bytes = heEncodeWithReferences(text, encoding);

    wxArrayString defines;
    const size_t inputsKey = OutputInputsKey(defines);

    // The text goes to the engine in memory, read as if it were the output
    // file (so includes are looked for beside it), and the result is put in
    // place whole: the previous output stays until the new one is complete.
    wxString reason;
    std::string result;
    std::vector<hePreprocessMessage> messages;
    int line = 0;
    bool made;
    {
        hePreprocessMessages collect(messages);
        made = hePreprocessText(project->GetProjectFolder(), bytes, output, result,
                                defines, project->GetUsablePreprocessorOptions(), project->GetQuoteSymbol(),
                                project->GetUseCStyleComments(), &reason, project->GetIncludeCache(), &line);
    }
    NoteOutputReport(messages, text, output, bodyFirst, bodyLast, footerFirst);
    if (!made)
    {
        // A fault on a line of the page itself is told with that line.
        const int pageLine = line - linesBefore;
        if (pageLine > 0 && pageLine <= pageLines)
            reason = wxString::Format(_("line %d: %s"), pageLine, reason);
        return OutputFailed(*this, reason);
    }
    if (!single)
        result = heWholeHtmlDocument(result, GetName(), charset);
    if (heWriteKeptOutput(output, result.data(), result.size()) != pmWRITE_DONE)
        return OutputFailed(*this, SystemReason(errno));
    NoteOutputLinks(result);
    m_outputInputsKey = inputsKey;
    m_outputInputsKnown = true;
    return true;
}

size_t heTextEditorDocument::OutputInputsKey(wxArrayString& defines)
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
    const int format = project->GetCurrentHelpFormat();
    const bool single = IsSingleFileFormat(format);
    const bool frame = project->GetUsePageHeaderFooter() && m_useHeaderFooter;
    h = HashMore(h, wxString::Format(wxT("%d %d %d"), single, frame, project->GetUseCStyleComments()));
    if (frame)
    {
        h = HashMore(h, single ? project->GetPageHeaderSinglePage() : project->GetPageHeader());
        h = HashMore(h, single ? project->GetPageFooterSinglePage() : project->GetPageFooter());
    }
    h = HashMore(h, project->GetCustomPreprocessorOptions());
    h = HashMore(h, project->GetQuoteSymbol());
    return HashMore(h, project->GetEffectiveHTMLEncoding());
}

bool heTextEditorDocument::OutputMadeFromCurrentInputs(const timespec& outputTime)
{
    heProject* project = GetHelpProject();
    // Without the preprocessor the output is the source as it stands.
    if (!project || !project->GetUsePreprocessor())
        return true;
    wxArrayString defines;
    const size_t key = OutputInputsKey(defines);
    if (m_outputInputsKnown)
        return key == m_outputInputsKey;
    // Not made in this session: an output older than the project file may
    // predate a move, a rename or new page settings, which every page's
    // neighbours, titles and frame come from.
    timespec projectTime;
    if (FileTime(project->GetFilename(), projectTime) && IsEarlier(outputTime, projectTime))
        return false;
    m_outputInputsKey = key;
    m_outputInputsKnown = true;
    return true;
}

void heTextEditorDocument::NoteOutputReport(const std::vector<hePreprocessMessage>& messages, const wxString& input,
                                            const wxString& inputName, int bodyFirst, int bodyLast,
                                            int footerFirst)
{
    m_outputReport.clear();
    m_outputReportKnown = true;
    const wxString source = GetFullPath();
    heProject* project = GetHelpProject();
    const wxString folder = project ? project->GetProjectFolder() + wxT("/") : wxString();
    for (const hePreprocessMessage& m : messages)
    {
        heReportItem item;
        item.level = m.error ? heReportLevel::Error : heReportLevel::Warning;
        item.page = source;
        wxString text = m.text;
        if (m.file == inputName)
        {
            if (m.text == wxT("Requested include file not found"))
                text = MissingIncludeText(LineOf(input, m.line), m.text);
            if (m.line >= bodyFirst && m.line <= bodyLast)
                item.line = m.line - bodyFirst + 1;
            else if (m.line <= 1)
                text = wxString::Format(_("the line that includes macros.h: %s"), text);
            else if (m.line < bodyFirst)
                text = wxString::Format(_("page header, line %d: %s"), m.line - 1, text);
            else
                text = wxString::Format(_("page footer, line %d: %s"), m.line - footerFirst + 1, text);
        }
        else
        {
            // In a file the page includes (the macro header, most often).
            wxString file = m.file;
            if (!folder.empty() && file.StartsWith(folder))
                file = file.Mid(folder.length());
            text = wxString::Format(wxT("%s:%d: %s"), file, m.line, text);
        }
        item.text = text;
        m_outputReport.push_back(item);
    }
    m_outputReport.shrink_to_fit();
    for (const heReportItem& item : m_outputReport)
        Tell(item);
}

void heTextEditorDocument::RepeatOutputReport() const
{
    if (!m_outputReportKnown || !heIsReportCollected())
        return;
    for (const heReportItem& item : m_outputReport)
        Tell(item);
}

void heTextEditorDocument::ForgetOutput()
{
    m_outputLinks.clear();
    m_outputPageLinks.clear();
    m_outputLinksKnown = false;
    m_outputReport.clear();
    m_outputReportKnown = false;
    m_outputInputsKnown = false;
}

void heTextEditorDocument::NoteOutputLinks(const std::string& bytes)
{
    // Read as the book would read the file, which passes over huge ones.
    m_outputLinks.clear();
    m_outputPageLinks.clear();
    if (bytes.size() <= heMaxScannedFileBytes)
        heFindPageLinks(heDecodeHtmlBytes(bytes, FileUtilities::FindHtmlEncodingInBytes(bytes), wxString()),
                        m_outputLinks, m_outputPageLinks);
    m_outputLinks.shrink_to_fit();
    m_outputPageLinks.shrink_to_fit();
    m_outputLinksKnown = true;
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
