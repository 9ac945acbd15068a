// What a page's output is made from besides its body: the page definitions,
// its anchor in the single-file outputs, and the document its output text is
// put into.

#include "help/heids.h"
#include "help/texteditor.h"

#include "framework/pmprojman.h"
#include "help/heimport_page.h"
#include "help/heproject.h"
#include "help/macrodb.h"
#include "utils/checkedcast.h"

#include <wx/filename.h>

#include <cctype>
#include <cstring>

namespace
{
// MakeDefines asks this to decide whether other pages are reached by an anchor in one target file
// or by an output file of their own.
bool IsSingleFileFormat(int format)
{
    return format == heFORMAT_SINGLE_HTML || format == heFORMAT_PEGHELP;
}

heTextEditorDocument* AsPage(pmDocument* doc)
{
    return pmCheckedCast<heTextEditorDocument>(doc);
}

} // namespace

namespace
{
// The character after a matched name has to be one of these. Without the test "header" would be
// taken for "head", and the page would wrongly count as a whole document.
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
        // Continuing at end + 2, the ">" of the comment's end, makes the loop's next search start
        // just behind the comment. A comment that is not closed hides the rest of the text, so
        // nothing after it can match.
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
        // A name that the text ends right after still counts as found, though its ">" is missing.
        if (k == length && (at + 1 + k == text.size() || EndsTagName(text[at + 1 + k])))
            return at;
    }
    return std::string::npos;
}

// The length of what must stay before an added <html>: a byte order mark
// and a DOCTYPE declaration with the line end after it.
size_t LeadLength(const std::string& text)
{
    // Without a DOCTYPE the result is mark: 0, or 3 after a byte order mark, so blanks at the
    // start stay with the body. With one, the blanks before it belong to the lead. A 15-character
    // declaration followed by "\r\n" at the start of the text gives 17.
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
    // Either tag means the page brings a document frame of its own, and a second one around it
    // would nest documents.
    if (FindTag(output, "html") != std::string::npos || FindTag(output, "head") != std::string::npos)
        return output;
    // Tags are looked for as single bytes; an encoding that writes "<"
    // otherwise (UTF-16) is left alone.
    if (heEncodeWithReferences(wxT("<"), encoding) != "<")
        return output;
    wxString charset;
    // The name goes inside a quoted attribute, so characters that could end the quotes or the tag
    // are dropped. If none are left, the meta line is omitted.
    for (wxUniChar c : encoding)
        if (wxIsalnum(c) || c == wxT('-') || c == wxT('_') || c == wxT('.') || c == wxT(':'))
            charset << c;
    wxString name(title);
    // The ampersand must be replaced first. Done last, it would escape the ampersands of the other
    // two replacements as well, turning "&lt;" into "&amp;lt;".
    name.Replace(wxT("&"), wxT("&amp;"));
    name.Replace(wxT("<"), wxT("&lt;"));
    name.Replace(wxT(">"), wxT("&gt;"));
    wxString head = wxT("<html>\n<head>\n");
    if (!charset.empty())
        head << wxT("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=") << charset
             << wxT("\">\n");
    head << wxT("<title>") << name << wxT("</title>\n</head>\n");
    // Looked up once in the original output and used twice: the opening and the closing body tag
    // are added together or not at all.
    const bool hasBody = FindTag(output, "body") != std::string::npos;
    if (!hasBody)
        head << wxT("<body>\n");

    const size_t lead = LeadLength(output);
    // The lead is copied as raw bytes in front of the encoded head, then the output is appended
    // from the same offset, so no byte is lost or repeated.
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

wxString heTextEditorDocument::GetSingleFileTopicName() const
{
    heProject* project = GetHelpProject();
    return GetSingleFileTopicName(project ? project->GetIndexDocument() : nullptr);
}

wxString heTextEditorDocument::GetSingleFileTopicName(const heTextEditorDocument* index) const
{
    // A null index never equals this, so without a known contents page the name comes from the
    // file. "guide/Getting Started.htd" gives "Getting_Started".
    if (index == this)
        return wxT("Main_Contents");
    wxString topic = wxFileName(GetFilename()).GetName();
    topic.Replace(wxT(" "), wxT("_"));
    return topic;
}

// Walks forward and backward from the page and takes the first document of the page class each
// way, passing over other kinds. Without a project, manager or root both results stay null.
heTextEditorDocument::Neighbours heTextEditorDocument::FindNeighbours() const
{
    Neighbours found;
    heProject* project = GetHelpProject();
    pmProjectManager* manager = pmGetProjectManager();
    if (!project || !manager)
        return found;
    pmDocument* helpRoot =
        project->GetHelpRootNode() ? project->GetHelpRootNode() : project->GetProjectRootNode();
    if (!helpRoot)
        return found;
    // The manager's searches take a non-const document; the page itself is not changed here.
    pmDocument* self = const_cast<heTextEditorDocument*>(this);
    for (pmDocument* doc = manager->FindNextDocument(self, helpRoot); doc && !found.next;
         doc = manager->FindNextDocument(doc, helpRoot))
        found.next = AsPage(doc);
    // Reaching the root ends the backward walk before the root is tested, so the root itself is
    // not offered as the previous page.
    for (pmDocument* doc = manager->FindPreviousDocument(self); doc && doc != helpRoot && !found.previous;
         doc = manager->FindPreviousDocument(doc))
        found.previous = AsPage(doc);
    return found;
}

void heTextEditorDocument::MakeDefines(wxArrayString& names, wxArrayString& values)
{
    MakeDefines(names, values, FindNeighbours());
}

// Adds nothing when the page has no project. Names and values are appended through one helper,
// which keeps the two arrays the same length and in step; new definitions should go through it
// too.
void heTextEditorDocument::MakeDefines(wxArrayString& names, wxArrayString& values, const Neighbours& neighbours)
{
    heProject* project = GetHelpProject();
    if (!project)
        return;
    const wxString quote = project->GetQuoteSymbol();
    const int format = project->GetCurrentHelpFormat();
    const bool single = IsSingleFileFormat(format);
    // The name without its folder, because it is used as a link within the output.
    wxString target = wxFileName(project->GetTargetFilename()).GetFullName();
    heTextEditorDocument* index = project->GetIndexDocument();
    pmDocument* helpRoot =
        project->GetHelpRootNode() ? project->GetHelpRootNode() : project->GetProjectRootNode();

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

    // The contents page gets no page break, even when its flag is set.
    if (m_pageBreak && index != this)
        add(wxT("_PAGE_BREAK"), wxT("1"));
    add(wxT("_HELP_TITLE"), entities(GetName()));
    // In a single-file output this is empty, while the definitions for other pages carry the
    // target file's name. The page's own anchor is passed separately as _TOPIC_NAME.
    add(wxT("_HELP_FILE"), single ? wxString() : GetRelativeOutputHtmlFilename(true));
    add(wxT("_HELP_TOPIC"), GetEffectiveTopicName());
    if (index)
    {
        add(wxT("_HELP_INDEX_FILE"), fileOf(index));
        add(wxT("_HELP_INDEX_TITLE"), entities(index->GetName()));
        add(wxT("_HELP_INDEX_TOPIC"), topicOf(index));
    }

    heTextEditorDocument* next = neighbours.next;
    heTextEditorDocument* previous = neighbours.previous;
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
    // A page directly below the help root has no parent definitions, and neither has one whose
    // parent is not a page.
    heTextEditorDocument* parent = GetParent() != helpRoot ? AsPage(GetParent()) : nullptr;
    if (parent)
    {
        add(wxT("_HELP_PARENT_FILE"), fileOf(parent));
        add(wxT("_HELP_PARENT_TITLE"), entities(parent->GetName()));
        add(wxT("_HELP_PARENT_TOPIC"), topicOf(parent));
    }

    // Formats outside these two groups get no _FORMAT_ definition at all.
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

bool heTextEditorDocument::MakeHtmlOutputFile(bool force)
{
    // The service's function may be unset; the result is then false and nothing is called.
    const heGenerationService& service = heGetGenerationService();
    return service.makePage && service.makePage(*this, force);
}
