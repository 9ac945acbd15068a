/*
 * Lets a writer pick an HTML element or macro, set its attributes in a grid and put the result
 * into the page being edited. The combo's selection is the shared state: it is turned back into a
 * definition by name whenever needed, and a copy of that takes the grid's values before insertion.
 * Free functions scan the page source up to the caret, find the element there and read or rewrite
 * its start tag. They serve both directions: following the caret fills the grid from the page,
 * while inserting with the caret inside a matching element updates that element instead.
 */
#include "pages/attributecontainer.h"

#include "utils/checkedcast.h"
#include "framework/pmdocview.h"
#include "framework/pmprojman.h"
#include "help/heproject.h"
#include "help/heprojman.h"
#include "help/heutils.h"
#include "help/macrodb.h"
#include "help/texteditor.h"
#include "pages/attributegrid.h"
#include "pages/heimages.h"
#include "pages/imagedialog.h"
#include "pages/pagehost.h"
#include "pages/tagdb.h"
#include "pages/texteditorctrl.h"
#include "pages/texteditorview.h"
#include "pages/urlselector.h"
#include "utils/prompt.h"
#include "workspace/pmcontain.h"
#include "workspace/pmframe.h"
#include "pages/hepageids.h"

#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/html/htmlwin.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// How far left of the caret a typed name is read.
const int kMaxWordLength = 21;

// Set as the combo's text after filling, not added to its list.
const wxChar* const kChooseText = wxT("<Choose an element or macro>");

heTagDb* TagDb()
{
    return heGetPageHost().GetTagDb();
}

// Picking a page link needs a project, so without a selected one the details button stays disabled
// for URL attributes.
bool IsSelectedProjectWanted()
{
    pmProjectManager* manager = pmGetProjectManager();
    return manager && manager->GetSelectedProject();
}

// The folder of the page shown in the frame that parent belongs to; empty
// when it shows no page.
wxString PageFolderOf(wxWindow* parent)
{
    // The nearest frame above parent decides. If it shows another kind of document the answer is
    // empty, and frames further out are not tried.
    for (wxWindow* w = parent; w; w = w->GetParent())
    {
        if (pmFrame* frame = pmCheckedCast<pmFrame>(w))
        {
            pmDocument* doc = heGetPageHost().GetFrameDocument(frame);
            if (doc && doc->GetClassInfo() == wxCLASSINFO(heTextEditorDocument))
                return wxFileName(doc->GetFullPath()).GetPath();
            return wxString();
        }
    }
    return wxString();
}
} // namespace

// Reads backwards from the caret to a blank, a line end, ">" or "<". For "see <ta" the word is
// "ta", from is 4 (the "<" itself, so replacing the word removes it too) and typingElement is
// true. An "&" stays part of the word: "&nb" counts as being typed, "&nbsp;" as finished.
heAutoCompleteWord heFindAutoCompleteWord(const wxString& text)
{
    heAutoCompleteWord result;
    size_t end = text.length();
    // Blanks between the word and the caret are passed over, so a word followed by a space is
    // still found.
    while (end > 0 && text[end - 1] == wxT(' '))
        end--;
    size_t start = end;
    bool atLessThan = false;
    // A longer word is cut to its last 21 characters, and a "<" beyond that reach is not noticed.
    for (int read = 0; start > 0 && read < kMaxWordLength; read++)
    {
        const wxUniChar c = text[start - 1];
        if (c == wxT('\n') || c == wxT('\r') || c == wxT(' ') || c == wxT('>'))
            break;
        if (c == wxT('<'))
        {
            atLessThan = true;
            break;
        }
        start--;
    }
    result.word = text.Mid(start, end - start);
    result.from = long(atLessThan ? start - 1 : start);
    result.typingElement =
        atLessThan || (result.word.StartsWith(wxT("&")) && !result.word.EndsWith(wxT(";")));
    return result;
}

// Undoes MakeTagString. The last ">" ends the name, and an entity may come with or without its
// semicolon: "&nbsp" and "&nbsp;" both give "nbsp". A macro entry such as "Note()" gives an empty
// name, which is how the callers tell it from a tag.
wxString heTagNameFromComboEntry(const wxString& entry)
{
    if (entry.StartsWith(wxT("<")))
    {
        const int close = entry.Find(wxT('>'), true);
        return close == wxNOT_FOUND ? entry.Mid(1) : entry.Mid(1, size_t(close) - 1);
    }
    if (entry.StartsWith(wxT("&")))
    {
        wxString name = entry.Mid(1);
        if (name.EndsWith(wxT(";")))
            name.RemoveLast();
        return name;
    }
    return wxString();
}

wxString heLinkMarkup(const wxString& href, const wxString& selection, const wxString& title)
{
    // The selection is page source already; a title is plain text.
    const wxString text = selection.empty() ? pmEscapeHTMLText(title) : selection;
    return wxT("<a href=\"") + pmEscapeHTMLText(href) + wxT("\">") + text + wxT("</a>");
}

wxString heImageMarkup(const wxString& src)
{
    return wxT("<img src=\"") + pmEscapeHTMLText(src) + wxT("\" alt=\"\">");
}

namespace
{
// Plain ASCII ranges, independent of the locale; a byte of a multi-byte UTF-8 character ends the
// name.
bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == ':' || c == '.';
}

// Leaves bytes outside A to Z alone, so UTF-8 sequences pass through whole.
char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

// Where the tag that begins at from ends (its ">"), quoted values skipped;
// npos when the text ends first.
size_t FindTagEnd(std::string_view text, size_t from)
{
    // A ">" inside quotes does not end the tag, as in title="x>y". A quote that is never closed
    // therefore runs to the end of the text and gives npos, and ScanToCaret then treats the "<" as
    // plain text.
    char quote = 0;
    for (size_t i = from + 1; i < text.size(); i++)
    {
        const char c = text[i];
        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '>')
            return i;
    }
    return std::string_view::npos;
}

// The element name after "<" or "</" at pos; empty when none starts there.
std::string_view ReadTagName(std::string_view text, size_t pos)
{
    size_t end = pos;
    while (end < text.size() && IsNameChar(text[end]))
        end++;
    // The test for pos is needed when "<" is among the last characters: substr throws for a start
    // beyond the end.
    return pos < text.size() ? text.substr(pos, end - pos) : std::string_view();
}

// The name is a view into the scanned text and is valid only as long as that text is unchanged.
// The range is in bytes and half open: from is at "<", to is one past ">".
struct OpenTag
{
    std::string_view name;
    size_t from, to;
};

// The elements open at the caret (outermost first), and the one whose tag
// the caret stands inside or right after (for an end tag, the element it
// ends). Comments are passed over.
struct CaretPlace
{
    std::vector<OpenTag> open;
    bool atTag = false;
    OpenTag at{};
};

// One pass from the start of the text with a stack of open elements. Only tags that begin before
// the caret are looked at, though the last of them may end behind it. Since a tag that touches the
// caret is the last one visited, atTag never has to be reset.
CaretPlace ScanToCaret(std::string_view text, size_t caret, const heHasEndTag& hasEndTag)
{
    CaretPlace place;
    size_t i = 0;
    while (i < caret && i < text.size())
    {
        if (text[i] != '<')
        {
            i++;
            continue;
        }
        if (text.compare(i, 4, "<!--") == 0)
        {
            const size_t end = text.find("-->", i + 4);
            // In an unclosed comment the scan stops with the elements opened so far. A closed
            // comment around the caret moves i past the caret, which ends the loop with the same
            // result.
            if (end == std::string_view::npos)
                break;
            i = end + 3;
            continue;
        }
        const bool closing = i + 1 < text.size() && text[i + 1] == '/';
        const std::string_view name = ReadTagName(text, i + (closing ? 2 : 1));
        const size_t end = name.empty() ? std::string_view::npos : FindTagEnd(text, i);
        // A "<" with no name after it, as in "a < b" or a DOCTYPE, or with no closing ">" is
        // stepped over as one ordinary character, and the scan goes on behind it.
        if (name.empty() || end == std::string_view::npos)
        {
            i++;
            continue;
        }
        // For a three-byte tag at 0, end is 2: carets 1 and 2 are inside, 3 is right after, and 4
        // is past it.
        const bool inside = caret <= end;
        const bool rightAfter = caret == end + 1;
        if (!closing)
        {
            const OpenTag tag{name, i, end + 1};
            if (inside || rightAfter)
            {
                place.atTag = true;
                place.at = tag;
            }
            // An element is not open yet while the caret is still in its start tag; place.at
            // reports it instead. Self-closed tags and elements without an end tag are kept off
            // the stack, since nothing would take them off again.
            if (!inside && text[end - 1] != '/' && hasEndTag(name))
                place.open.push_back(tag);
        }
        else
        {
            // An end tag ends the innermost element of its name and any
            // left open inside it.
            auto match = std::find_if(place.open.rbegin(), place.open.rend(),
                                      [&](const OpenTag& tag) { return SameName(tag.name, name); });
            if (match != place.open.rend())
            {
                if (inside || rightAfter)
                {
                    place.atTag = true;
                    place.at = *match;
                }
                // std::next(match).base() is the forward iterator to the matched element. With
                // table, tr and td open, an end tag for tr removes tr and td and leaves table. An
                // end tag that matches nothing open changes nothing, and one the caret is inside
                // has not closed its element yet.
                if (!inside)
                    place.open.erase(std::next(match).base(), place.open.end());
            }
        }
        if (inside)
            break;
        i = end + 1;
    }
    return place;
}

// Copies the name out of the view, so the result can outlive the scanned text. The positions stay
// byte offsets.
heStartTag MakeStartTag(const OpenTag& tag)
{
    heStartTag found;
    found.name = wxString::FromUTF8(tag.name.data(), tag.name.size());
    found.from = long(tag.from);
    found.to = long(tag.to);
    return found;
}

// The span runs from the first character of the name to just past the value's closing quote. It
// counts characters of the start tag's string, unlike the byte offsets of OpenTag.
struct AttributeSpan
{
    wxString name;
    wxString value;
    size_t from, to;
};

// The attributes of a start tag with their places, and where a new one
// goes: before ">" or "/>", after the last one.
std::vector<AttributeSpan> ReadAttributes(const wxString& startTag, size_t& insertAt)
{
    std::vector<AttributeSpan> spans;
    const size_t length = startTag.length();
    // Starts at 1 to pass the "<", then skips the element name so that it is not read as an
    // attribute.
    size_t i = 1;
    while (i < length && !wxIsspace(startTag[i]) && startTag[i] != wxT('>') && startTag[i] != wxT('/'))
        i++;
    // For a six-character "<br />" this gives first 5, the place of ">", then 4, the place of "/".
    // Reading stops there too, so the slash does not become an attribute.
    insertAt = length > 0 && startTag[length - 1] == wxT('>') ? length - 1 : length;
    if (insertAt > 0 && startTag[insertAt - 1] == wxT('/'))
        insertAt--;
    while (i < insertAt)
    {
        if (wxIsspace(startTag[i]))
        {
            i++;
            continue;
        }
        const size_t start = i;
        while (i < insertAt && !wxIsspace(startTag[i]) && startTag[i] != wxT('='))
            i++;
        const wxString attrName = startTag.Mid(start, i - start);
        wxString value;
        size_t j = i;
        // Blanks may stand around "=". They are tried with j, so that for an attribute without a
        // value i stays at the end of its name and the span leaves the blanks out.
        while (j < insertAt && wxIsspace(startTag[j]))
            j++;
        if (j < insertAt && startTag[j] == wxT('='))
        {
            j++;
            while (j < insertAt && wxIsspace(startTag[j]))
                j++;
            if (j < insertAt && (startTag[j] == wxT('"') || startTag[j] == wxT('\'')))
            {
                const size_t close = startTag.find(startTag[j], j + 1);
                // A value whose closing quote is missing runs up to insertAt, which keeps the span
                // inside the tag.
                const size_t valueEnd = close == wxString::npos || close >= insertAt ? insertAt : close;
                value = startTag.Mid(j + 1, valueEnd - j - 1);
                j = valueEnd < insertAt ? valueEnd + 1 : insertAt;
            }
            else
            {
                const size_t valueStart = j;
                while (j < insertAt && !wxIsspace(startTag[j]))
                    j++;
                value = startTag.Mid(valueStart, j - valueStart);
            }
            i = j;
        }
        // A stray "=" has no name in front. It is consumed with its value, so the loop moves on,
        // but it is not recorded.
        if (!attrName.empty())
            spans.push_back({attrName, value, start, i});
    }
    return spans;
}
} // namespace

// A tag that the caret touches wins over the innermost open element, so a caret in an end tag
// gives the element which that tag closes. When the result is false, found is left as it was.
bool heFindElementAt(std::string_view text, long caret, const heHasEndTag& hasEndTag,
                     heStartTag& found)
{
    if (caret < 0)
        return false;
    const CaretPlace place = ScanToCaret(text, size_t(caret), hasEndTag);
    if (place.atTag)
        found = MakeStartTag(place.at);
    else if (!place.open.empty())
        found = MakeStartTag(place.open.back());
    else
        return false;
    return true;
}

bool heFindStartTagAt(std::string_view text, long caret, const wxString& name, bool hasEndTag,
                      heStartTag& found)
{
    if (caret < 0 || name.empty())
        return false;
    const std::string wanted = name.utf8_string();
    // Only the end-tag rule for the wanted name is known here. Treating every other name as
    // needing one does no harm: a br left on the stack is removed when an element around it
    // closes, and the search below passes over foreign names.
    const CaretPlace place = ScanToCaret(text, size_t(caret), [&](std::string_view tag) {
        return SameName(tag, wanted) ? hasEndTag : true;
    });
    if (place.atTag && SameName(place.at.name, wanted))
    {
        found = MakeStartTag(place.at);
        return true;
    }
    // Goes from the innermost outwards, so in nested tables the one directly around the caret is
    // taken.
    for (auto it = place.open.rbegin(); it != place.open.rend(); ++it)
        if (SameName(it->name, wanted))
        {
            found = MakeStartTag(*it);
            return true;
        }
    return false;
}

// Keeps the written order and any repeated names; callers that look up a name take the first.
std::vector<std::pair<wxString, wxString>> heStartTagAttributes(const wxString& startTag)
{
    size_t insertAt = 0;
    std::vector<std::pair<wxString, wxString>> attributes;
    for (const AttributeSpan& span : ReadAttributes(startTag, insertAt))
        attributes.emplace_back(span.name, span.value);
    return attributes;
}

// Makes a definition that mirrors the page: an attribute is ticked exactly when it is written,
// names compared without case. One that is not written keeps the catalog's value but is unticked,
// and written attributes the catalog does not list are left out.
heTagDef heTagAsWritten(const heTagDef& tag, const wxString& startTag)
{
    heTagDef written(tag);
    const auto attributes = heStartTagAttributes(startTag);
    for (heTagAttribute* attr : written.GetAttributes().GetList())
    {
        auto found = std::find_if(attributes.begin(), attributes.end(), [&](const auto& a) {
            return a.first.IsSameAs(attr->GetName(), false);
        });
        attr->SetUseAttribute(found != attributes.end());
        if (found != attributes.end())
            attr->SetValue(found->second);
    }
    return written;
}

// Changes as little of the written tag as it can. Unticked attributes and those the definition
// does not know stay as they are, so clearing a tick does not remove an attribute. With src
// "a.gif" written, and src "b.gif" and width "10" ticked, src is replaced and width is added
// before the tag's end.
wxString heUpdateStartTag(const wxString& startTag, const heTagDef& tag)
{
    size_t insertAt = 0;
    const std::vector<AttributeSpan> spans = ReadAttributes(startTag, insertAt);
    wxString result = startTag;
    wxString added;
    // Replaced from the end, so the earlier spans keep their places.
    std::vector<std::pair<AttributeSpan, wxString>> replacements;
    for (const heTagAttribute* attr : tag.GetAttributes().GetList())
    {
        if (!attr->GetUseAttribute())
            continue;
        const wxString text = attr->GetName() + wxT("=\"") + attr->GetValue() + wxT("\"");
        auto found = std::find_if(spans.begin(), spans.end(), [&](const AttributeSpan& span) {
            return span.name.IsSameAs(attr->GetName(), false);
        });
        // An equal value keeps its written form, including single quotes or none. UpdateTagAtCaret
        // relies on this to see that nothing changed.
        if (found == spans.end())
            added << wxT(" ") << text;
        else if (found->value != attr->GetValue())
            replacements.emplace_back(*found, text);
    }
    // Goes in before the replacements because insertAt lies behind every span: their positions
    // still hold, while a replacement done first could move insertAt.
    result.insert(insertAt, added);
    std::sort(replacements.begin(), replacements.end(),
              [](const auto& a, const auto& b) { return a.first.from > b.first.from; });
    for (const auto& r : replacements)
        result.replace(r.first.from, r.first.to - r.first.from, r.second);
    return result;
}

wxIMPLEMENT_CLASS(heAttributeEditorContainer, wxPanel);

wxBEGIN_EVENT_TABLE(heAttributeEditorContainer, wxPanel)
    EVT_COMBOBOX(heID_TAG_COMBO, heAttributeEditorContainer::OnTagComboSelect)
    EVT_BUTTON(heID_INSERT_TAG, heAttributeEditorContainer::OnInsertTag)
    EVT_BUTTON(heID_EDIT_DETAILS, heAttributeEditorContainer::OnEditDetails)
    EVT_GRID_SELECT_CELL(heAttributeEditorContainer::OnSelectCell)
    EVT_UPDATE_UI(heID_EDIT_DETAILS, heAttributeEditorContainer::OnUpdateEditDetails)
    EVT_UPDATE_UI(heID_INSERT_TAG, heAttributeEditorContainer::OnUpdateInsertTag)
wxEND_EVENT_TABLE()

heAttributeEditorContainer::heAttributeEditorContainer(wxWindow* parent, wxWindowID id,
                                                       const wxPoint& pos, const wxSize& size,
                                                       long style)
    : wxPanel(parent, id, pos, size, style, wxT("panel")),
      m_grid(nullptr),
      m_combo(nullptr),
      m_description(nullptr),
      m_autoCompleteMenu(nullptr)
{
    CreateControls(this);
}

heAttributeEditorContainer::~heAttributeEditorContainer()
{
    // The popup menu belongs to this panel and is not a child window, so it needs its own delete;
    // the controls are destroyed with their parent.
    delete m_autoCompleteMenu;
}

void heAttributeEditorContainer::CreateControls(wxWindow* parent)
{
    // The list is sorted, so an item's index says nothing about its place in the catalog.
    // Selections are therefore resolved through the entry's text.
    m_combo = new wxComboBox(parent, heID_TAG_COMBO, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                             nullptr, wxCB_DROPDOWN | wxCB_SORT, wxDefaultValidator,
                             wxT("comboBox"));
    m_grid = new heAttributeEditorGrid(parent, heID_ATTRIBUTE_GRID, wxDefaultPosition, wxDefaultSize,
                                       wxSUNKEN_BORDER | wxWANTS_CHARS);
    m_description = new wxHtmlWindow(parent, heID_ATTRIBUTE_DESCRIPTION, wxDefaultPosition, wxSize(200, 60),
                                      wxSUNKEN_BORDER, wxT("htmlWindow"));
    m_description->SetBorders(2);
    wxBitmapButton* details = new wxBitmapButton(parent, heID_EDIT_DETAILS, heGetBuiltInBitmap(wxT("dots")),
                                                 wxDefaultPosition, wxDefaultSize,
                                                 wxBU_AUTODRAW, wxDefaultValidator, wxT("button"));
    wxBitmapButton* insert = new wxBitmapButton(parent, heID_INSERT_TAG, heGetBuiltInBitmap(wxT("insert_tag")),
                                                wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW,
                                                wxDefaultValidator, wxT("button"));

    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_combo, 1, wxEXPAND | wxALL, 5);
    row->Add(details, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxRIGHT, 5);
    row->Add(insert, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxRIGHT, 5);
    column->Add(row, 0, wxEXPAND);
    column->Add(m_grid, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    column->Add(m_description, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    parent->SetSizer(column);
    parent->SetAutoLayout(true);

    m_combo->SetHelpText(_("Select an HTML element or macro to insert into the current page."));
    details->SetHelpText(
        _("Click to use an appropriate editor for the selected attribute (if any)."));
    const wxString insertHelp =
        _("Click to insert the selected element or macro into the current page. With the caret "
          "inside an element of the selected kind, its attributes are updated instead.");
    insert->SetHelpText(insertHelp);
    m_grid->SetHelpText(_("Shows the attributes (if any) of the selected HTML element or macro."));
    m_description->SetHelpText(
        _("Shows a description of the selected HTML element or macro, or of a selected attribute."));

    const hePageHost& host = heGetPageHost();
    if (host.UsingTooltips())
        insert->SetToolTip(insertHelp);
    // Has to come after SetSizer, as ShowDescriptionWindow returns at once when the panel has no
    // sizer.
    if (!host.GetShowAttributeDescription())
        ShowDescriptionWindow(false);

    // Starts without rows; Populate fills them for the shown tag or macro. Column 2 is the value
    // column that OnEditDetails writes to.
    m_grid->CreateGrid(0, 3, wxGrid::wxGridSelectRows);
    m_grid->SetRowLabelSize(0);
    m_grid->SetColLabelSize(18);
    wxArrayString labels;
    labels.Add(wxT("Use"));
    labels.Add(wxT("Name"));
    labels.Add(wxT("Value"));
    m_grid->SetColumnsToDisplay(labels);
    m_grid->DisplayLabels();
    m_grid->SetColSize(0, 40);
    m_grid->SetColSize(1, 90);
    m_grid->SetColSize(2, 80);
    m_grid->SetStretchableColumn(2);
    m_grid->SetDefaultCellBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));

    FillTagComboBox();
}

// Hiding also detaches the pane, so the sizer keeps no room for it. The window itself lives on as
// a child and can be added back.
void heAttributeEditorContainer::ShowDescriptionWindow(bool show)
{
    wxWindow* pane = FindWindow(heID_ATTRIBUTE_DESCRIPTION);
    wxSizer* sizer = GetSizer();
    if (!pane || !sizer)
        return;
    const bool inSizer = sizer->GetItem(pane) != nullptr;
    if (show)
    {
        // Asked twice, the pane would sit in the sizer twice.
        if (!inSizer)
            sizer->Add(pane, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
        pane->Show();
    }
    else
    {
        if (inSizer)
            sizer->Detach(pane);
        pane->Hide();
    }
}

// Rebuilds the list from the tag catalog and then from the macros of the selected project. Either
// source may be missing, and its entries are then left out.
void heAttributeEditorContainer::FillTagComboBox()
{
    if (!m_combo)
        return;
    m_combo->Clear();
    if (heTagDb* db = TagDb())
    {
        for (heTagDef* tag : db->GetTags())
            m_combo->Append(MakeTagString(tag));
    }
    if (heProject* project = heGetSelectedHelpProject())
    {
        for (heMacroDef* macro : project->GetMacroDb().GetMacros())
            m_combo->Append(MakeMacroString(macro));
    }
    m_combo->SetValue(kChooseText);
}

// Together with MakeMacroString this sets the three forms of an entry: angle brackets, a leading
// "&", or trailing "()". FindTagForSelection and FindMacroForSelection take them apart again, so
// both sides must change together.
wxString heAttributeEditorContainer::MakeTagString(const heTagDef* tag)
{
    if (tag->IsEntity())
        return wxT("&") + tag->GetName();
    return wxT("<") + tag->GetName() + wxT(">");
}

wxString heAttributeEditorContainer::MakeMacroString(const heMacroDef* macro)
{
    return macro->GetName() + wxT("()");
}

// An entry that is not in the list leaves the selection alone. Setting the selection from code
// sends no combo event, so OnTagComboSelect does not run and fill the grid a second time.
void heAttributeEditorContainer::SelectComboEntry(const wxString& entry)
{
    const int index = m_combo->FindString(entry, false);
    if (index != wxNOT_FOUND)
        m_combo->SetSelection(index);
}

// The body is inserted as HTML without escaping, so descriptions may carry markup. An empty body
// blanks the pane.
void heAttributeEditorContainer::ShowDescription(const wxString& body)
{
    m_descriptionSource =
        body.empty() ? wxString()
                     : wxT("<HTML><BODY><FONT SIZE=-2>") + body + wxT("</FONT></BODY></HTML>");
    if (m_description)
        m_description->SetPage(m_descriptionSource);
}

// Handlers of the combo's own event pass false for selectInCombo, since the entry is already
// chosen there. A null tag empties the grid and the description but leaves the combo as it is.
void heAttributeEditorContainer::ShowTag(heTagDef* tag, bool selectInCombo)
{
    if (!tag)
    {
        ClearEditor();
        return;
    }
    if (selectInCombo)
        SelectComboEntry(MakeTagString(tag));
    m_grid->Populate(tag, this, true);
    ShowTagDescription(tag);
}

void heAttributeEditorContainer::ShowTagDescription(const heTagDef* tag)
{
    wxString body = tag->GetDescription();
    if (!tag->GetShortcut().empty())
        body += wxT("<P>\nShortcut: ") + tag->GetShortcut();
    ShowDescription(body);
}

void heAttributeEditorContainer::ShowMacro(heMacroDef* macro, bool selectInCombo)
{
    if (!macro)
    {
        ClearEditor();
        return;
    }
    if (selectInCombo)
        SelectComboEntry(MakeMacroString(macro));
    m_grid->Populate(macro, this);
    ShowDescription(macro->GetDescription());
}

void heAttributeEditorContainer::ClearEditor()
{
    if (m_grid && m_grid->GetNumberRows() > 0)
        m_grid->DeleteRows(0, m_grid->GetNumberRows());
    ShowDescription(wxString());
}

// Empty when no list item is selected.
wxString heAttributeEditorContainer::GetComboSelection() const
{
    const int index = m_combo ? m_combo->GetSelection() : wxNOT_FOUND;
    return index == wxNOT_FOUND ? wxString() : m_combo->GetString(index);
}

heTagDef* heAttributeEditorContainer::FindTagForSelection()
{
    const wxString name = heTagNameFromComboEntry(GetComboSelection());
    heTagDb* db = TagDb();
    return name.empty() || !db ? nullptr : db->FindTag(name);
}

// The length test protects the subtraction, which is unsigned and would wrap for a lone ")".
// "Note()" has six characters, and its first four give the macro's name.
heMacroDef* heAttributeEditorContainer::FindMacroForSelection()
{
    heProject* project = heGetSelectedHelpProject();
    const wxString entry = GetComboSelection();
    if (!project || !entry.EndsWith(wxT(")")) || entry.length() < 2)
        return nullptr;
    return project->GetMacroDb().FindMacro(entry.Left(entry.length() - 2));
}

// The grid row serves directly as the index into the attribute list, so the rows have to stay in
// the list's order. A cursor row beyond the list gives null. The combo must hold a tag, as with a
// macro the rows are not tag attributes.
heTagAttribute* heAttributeEditorContainer::FindSelectedTagAttribute(heTagDef* tag, int& row)
{
    if (!tag || !FindTagForSelection() || m_grid->GetGridCursorRow() < 0)
        return nullptr;
    row = m_grid->GetGridCursorRow();
    heTagAttributeList& list = tag->GetAttributes().GetList();
    return size_t(row) < list.GetCount() ? list.Item(size_t(row))->GetData() : nullptr;
}

// The type names here have to match the branches in EditDetails. A type accepted here but not
// handled there would enable a button that does nothing.
bool heAttributeEditorContainer::CanEditDetails(heTagDef*, heTagAttribute* attr)
{
    if (!attr)
        return false;
    const wxString& type = attr->GetType();
    if (type == wxT("Image") || type == wxT("File") || type == wxT("Colour") ||
        type == wxT("Color"))
        return true;
    return type == wxT("URL") && IsSelectedProjectWanted();
}

bool heAttributeEditorContainer::CanEditDetails()
{
    heTagDef* tag = FindTagForSelection();
    int row = -1;
    heTagAttribute* attr = FindSelectedTagAttribute(tag, row);
    return attr && CanEditDetails(tag, attr);
}

bool heAttributeEditorContainer::EditDetails(heTagDef*, heTagAttribute* attr, int row, int col,
                                             wxWindow* parent)
{
    if (!attr)
        return false;
    // An open cell editor is saved and closed first. The dialog then starts from what the writer
    // just typed, and the editor cannot later write its old text over the result.
    if (m_grid->IsCellEditControlShown())
    {
        m_grid->SaveEditControlValue();
        m_grid->HideCellEditControl();
    }
    const wxString current = m_grid->GetCellValue(row, col);
    heProject* project = heGetSelectedHelpProject();
    const wxString& type = attr->GetType();
    wxString result;
    if (type == wxT("Image"))
        result = InsertImage(parent, project, current);
    else if (type == wxT("File"))
        result = InsertFile(parent, project, current);
    else if (type == wxT("Colour") || type == wxT("Color"))
        result = InsertColour(parent, current);
    else if (type == wxT("URL"))
        result = InsertURL(parent, project, current);
    // Empty stands for a cancelled choice as well as an unhandled type, and the cell keeps its
    // value.
    if (result.empty())
        return false;
    m_grid->SetCellValue(row, col, result);
    return true;
}

// Turns the stored value into a path the dialog can start from, then turns the choice back into a
// link. A file outside the project folder is returned as its full path. With the page in "p/a" and
// the file "p/a/img/x.htm" inside project "p", the result is "img/x.htm".
wxString heAttributeEditorContainer::InsertFile(wxWindow* parent, heProject* project,
                                                const wxString& value)
{
    const wxString projectFolder = project ? project->GetProjectFolder() : wxString();
    wxString current = value;
    if (!current.empty() && !wxFileName(current).IsAbsolute() && !projectFolder.empty())
        current = projectFolder + wxT("/") + current;
    wxString start;
    if (current.empty())
        start = projectFolder.empty() ? wxString() : projectFolder + wxT("/");
    else if (wxFileName(current).IsAbsolute())
        start = current;
    else
        start = wxFileName(projectFolder, current).GetFullPath();
    const wxString path =
        qsAskFileName(_("Choose a file"), start,
                      _("HTML files (*.htm, *.html)|*.htm*|All files (*.*)|*.*"), false, parent);
    // A typed name of a file that does not exist counts as no choice.
    if (path.empty() || !wxFileName::FileExists(path))
        return wxString();
    if (!heIsPathInsideFolder(path, projectFolder))
        return path;
    // Relative to the page, so that a file in a sub-folder keeps its folder.
    const wxString pageFolder = PageFolderOf(parent);
    wxFileName relative(path);
    // When no page is shown, or the page lies outside the project, the project folder is the base.
    // The result uses forward slashes on every platform.
    relative.MakeRelativeTo(heIsPathInsideFolder(pageFolder, projectFolder) ? pageFolder
                                                                            : projectFolder);
    return relative.GetFullPath(wxPATH_UNIX);
}

wxString heAttributeEditorContainer::InsertImage(wxWindow* parent, heProject* project,
                                                 const wxString&)
{
    return heChooseImage(parent, project, PageFolderOf(parent));
}

// Only the seven-character form with "#" sets the starting colour; a colour name or short form
// starts the dialog at white.
wxString heAttributeEditorContainer::InsertColour(wxWindow* parent, const wxString& value)
{
    wxColour start = *wxWHITE;
    if (value.length() == 7 && value.StartsWith(wxT("#")))
        start = heHexStringToColour(value.Mid(1).Upper());
    const wxColour chosen = qsAskColour(_("Please choose a colour"), start, parent);
    return chosen.IsOk() ? wxT("#") + heColourToHexString(chosen) : wxString();
}

wxString heAttributeEditorContainer::InsertURL(wxWindow* parent, heProject* project,
                                               const wxString& value)
{
    return PickPageLink(parent, project, value, nullptr);
}

// page, when given, is cleared before any return, so after a cancel or without a project the
// caller sees null and not an old pointer. A relative value is taken from the project folder to
// preselect it in the dialog.
wxString heAttributeEditorContainer::PickPageLink(wxWindow* parent, heProject* project,
                                                  const wxString& value, pmDocument** page)
{
    if (page)
        *page = nullptr;
    if (!project)
        return wxString();
    wxString current = value;
    if (!current.empty() && !wxFileName(current).IsAbsolute())
        current = project->GetProjectFolder() + wxT("/") + current;
    heURLSelectorDialog dialog(project, current, parent, wxID_ANY, _("Choose an identifier"),
                               wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    if (page)
        *page = dialog.GetDocumentSelection();
    return dialog.GetURLSelection();
}

// The editor is checked before the dialog opens, so the writer is not asked for a link that has
// nowhere to go. Selected text becomes the link's text and is replaced by the whole link; without
// a selection the page's name is used, or the URL when no page came back.
bool heAttributeEditorContainer::InsertLink(pmFrame* frame, heProject* project)
{
    heTextEditorView* view = GetPageViewToEdit(frame);
    heTextEditorCtrl* editor = view ? view->GetTextCtrl() : nullptr;
    if (!editor)
        return false;
    pmDocument* page = nullptr;
    const wxString url = PickPageLink(frame, project, wxEmptyString, &page);
    if (url.empty())
        return false;
    return InsertText(heLinkMarkup(url, editor->GetSelectedText(), page ? page->GetName() : url),
                      frame);
}

bool heAttributeEditorContainer::InsertImageElement(pmFrame* frame, heProject* project)
{
    if (!GetPageViewToEdit(frame))
        return false;
    const wxString image = InsertImage(frame, project, wxEmptyString);
    return !image.empty() && InsertText(heImageMarkup(image), frame);
}

namespace
{
// The editor's text in place, as the element searches read it.
std::string_view EditorBytes(heTextEditorCtrl* editor)
{
    // The view points into the editor's own buffer, so it must not be used after the text changes.
    // UpdateTagAtCaret copies the start tag out before it replaces anything.
    const int length = editor->GetLength();
    return length > 0 ? std::string_view(editor->GetCharacterPointer(), size_t(length))
                      : std::string_view();
}

// Whether a name's elements end with an end tag, as the catalog says; a
// name it does not have is taken to.
heHasEndTag CatalogEndTags(const heTagDb& db)
{
    // Built once per call, so a scan does not search the catalog at each tag. The map is shared
    // because the returned function may be copied, and the copies then use the same one. Where
    // several entries insert the same name, the last one's rule holds.
    auto ends = std::make_shared<std::map<std::string, bool>>();
    for (const heTagDef* tag : db.GetTags())
        if (!tag->IsEntity())
            (*ends)[tag->GetRealName().Lower().utf8_string()] = tag->GetNeedsTerminator();
    return [ends](std::string_view name) {
        std::string lower(name);
        std::transform(lower.begin(), lower.end(), lower.begin(), AsciiLower);
        const auto found = ends->find(lower);
        return found == ends->end() || found->second;
    };
}

// Of the catalog elements that insert this name, the one a written start
// tag is most likely: the most of its attributes written, then the one
// shown now, then the first.
heTagDef* CatalogTagFor(const heTagDb& db, const wxString& name, const wxString& startTag,
                        const heTagDef* shown)
{
    // Each written attribute that an entry knows counts two and being shown counts one, so the
    // shown entry wins only ties. Shown with one match scores 3 and loses to another with two
    // matches, which scores 4. Starting at -1 lets an entry with no match be taken, and the strict
    // comparison keeps the first of equals.
    const auto written = heStartTagAttributes(startTag);
    heTagDef* best = nullptr;
    int bestScore = -1;
    for (heTagDef* tag : db.GetTags())
    {
        if (tag->IsEntity() || !tag->GetRealName().IsSameAs(name, false))
            continue;
        int score = 0;
        for (const heTagAttribute* attr : tag->GetAttributes().GetList())
            score += 2 * int(std::count_if(written.begin(), written.end(), [&](const auto& a) {
                         return a.first.IsSameAs(attr->GetName(), false);
                     }));
        if (tag == shown)
            score++;
        if (score > bestScore)
        {
            best = tag;
            bestScore = score;
        }
    }
    return best;
}
} // namespace

// False means that there is no element of the chosen kind at the caret, and OnInsertTag then goes
// on to insert. An element that already matches the grid gives true without touching the text or
// marking it modified.
bool heAttributeEditorContainer::UpdateTagAtCaret(pmFrame* frame)
{
    heTextEditorView* view = GetPageViewToEdit(frame);
    heTextEditorCtrl* editor = view ? view->GetTextCtrl() : nullptr;
    heTagDef* tag = FindTagForSelection();
    if (!editor || !tag || tag->IsEntity())
        return false;
    const std::string_view text = EditorBytes(editor);
    heStartTag found;
    if (!heFindStartTagAt(text, editor->GetCurrentPos(), tag->GetRealName(), tag->GetNeedsTerminator(),
                          found))
        return false;
    // The grid's values go into a copy, so the definition in the catalog is not altered by one
    // page's attributes.
    heTagDef copy(*tag);
    m_grid->TransferToTagDef(&copy);
    const long start = found.from;
    const long end = found.to;
    const wxString startTag = heEditorText(text.data() + start, size_t(end - start));
    const wxString updated = heUpdateStartTag(startTag, copy);
    if (updated == startTag)
        return true;
    const int keep = editor->GetCurrentPos();
    editor->Replace(start, end, updated);
    // The caret stays in the element: after the tag when it was after it.
    const long length = heTextEditorCtrl::TextLength(updated);
    // Take a tag at 10 to 20 that grows to 14 bytes: a caret at 30 moves to 34, and one at 20,
    // right after the tag, to 24. A caret at 19 stays. If the tag shrinks to 6 bytes, 19 becomes
    // 15, just before the ">".
    const long moved = keep >= end ? keep + length - (end - start) : std::min<long>(keep, start + length - 1);
    editor->SetSelection(int(moved), int(moved));
    editor->MarkModified();
    return true;
}

// Shows in the grid the element around the caret, with the attributes as the page has them. With
// no element there, or none the catalog knows, the panel keeps what it shows.
void heAttributeEditorContainer::FollowCaret(heTextEditorCtrl* editor)
{
    heTagDb* db = TagDb();
    if (!editor || !db || !m_grid)
        return;
    const std::string_view text = EditorBytes(editor);
    heStartTag found;
    if (!heFindElementAt(text, editor->GetCurrentPos(), CatalogEndTags(*db), found))
        return;
    const wxString startTag = heEditorText(text.data() + found.from, size_t(found.to - found.from));
    // Moving within one element keeps what the writer set in the grid.
    if (found.from == m_followed.from && found.name == m_followed.name && startTag == m_followedTag)
        return;
    heTagDef* tag = CatalogTagFor(*db, found.name, startTag, FindTagForSelection());
    if (!tag)
        return;
    // Remembered only once a catalog entry was found. The check above compares place, name and
    // text, so an edit to the tag, or one before it that shifts its position, fills the grid
    // again.
    m_followed = found;
    m_followedTag = startTag;
    heTagDef written = heTagAsWritten(*tag, startTag);
    SelectComboEntry(MakeTagString(tag));
    m_grid->Populate(&written, this, true);
    ShowTagDescription(tag);
}

// The class is compared exactly, so a document of a class derived from the page class is not
// accepted.
pmView* heAttributeEditorContainer::GetCurrentTextEditorView(pmFrame* frame)
{
    pmDocument* doc = frame ? heGetPageHost().GetFrameDocument(frame) : nullptr;
    if (!doc || doc->GetClassInfo() != wxCLASSINFO(heTextEditorDocument))
        return nullptr;
    pmContainerWindow* container = frame->GetContainerWindow();
    return container ? container->GetView() : nullptr;
}

// Besides finding the view it brings the edit tab forward, so even a call that only tests for a
// page switches the tab.
heTextEditorView* heAttributeEditorContainer::GetPageViewToEdit(pmFrame* frame)
{
    heTextEditorView* view = pmCheckedCast<heTextEditorView>(GetCurrentTextEditorView(frame));
    if (view)
        view->ShowEditTab();
    return view;
}

bool heAttributeEditorContainer::InsertTag(heTagDef* tag, bool useGrid, pmFrame* frame)
{
    heTextEditorView* view = GetPageViewToEdit(frame);
    if (!view)
        return false;
    heTagDef* selected = FindTagForSelection();
    heTagDef* used = tag ? tag : selected;
    if (!used)
        return false;
    heTagDef copy(*used);
    // The grid holds the attributes of the combo's selection. If another tag was passed in, its
    // rows do not belong to that tag and the definition is inserted with its own values.
    if (useGrid && selected && selected->GetName() == used->GetName())
        m_grid->TransferToTagDef(&copy);
    view->InsertTag(&copy);
    return true;
}

bool heAttributeEditorContainer::InsertMacro(heMacroDef* macro, bool useGrid,
                                             pmFrame* frame)
{
    heTextEditorView* view = GetPageViewToEdit(frame);
    if (!view)
        return false;
    heMacroDef* selected = FindMacroForSelection();
    heMacroDef* used = macro ? macro : selected;
    if (!used)
        return false;
    wxArrayString values;
    // As with tags, the grid is read only when it shows this very macro; otherwise values stays
    // empty.
    if (useGrid && selected && selected->GetName() == used->GetName())
        m_grid->TransferToMacroDef(selected, values);
    heMacroDef copy(*used);
    view->InsertMacro(&copy, values);
    return true;
}

// Replaces the selection in one undo step and leaves the caret at the end with nothing selected,
// so text typed next does not overwrite the insertion.
bool heAttributeEditorContainer::InsertText(const wxString& text, pmFrame* frame)
{
    heTextEditorView* view = GetPageViewToEdit(frame);
    heTextEditorCtrl* editor = view ? view->GetTextCtrl() : nullptr;
    if (!editor)
        return false;
    editor->BeginUndoAction();
    editor->ReplaceSelection(text);
    const int caret = editor->GetCurrentPos();
    editor->SetSelection(caret, caret);
    editor->EndUndoAction();
    editor->MarkModified();
    return true;
}

// Works through its cases in order: a word that names the selected tag or macro is replaced by it;
// an unfinished element name is looked up in the catalog; a macro's name brings up that macro;
// otherwise the selection is inserted at the caret. The result is true in every case, even without
// an editor.
bool heAttributeEditorContainer::AutoComplete(pmFrame* frame)
{
    heTextEditorView* view = GetPageViewToEdit(frame);
    heTextEditorCtrl* editor = view ? view->GetTextCtrl() : nullptr;
    if (!editor)
        return true;
    heTagDef* selectedTag = FindTagForSelection();
    heMacroDef* selectedMacro = FindMacroForSelection();
    const int caret = editor->GetCurrentPos();
    const int lineStart = editor->PositionFromLine(editor->LineFromPosition(caret));
    const wxString before = editor->GetTextRange(lineStart, caret);
    // The place found counts characters of the line. In "é <ta" it is 2, but the "<" lies 3 bytes
    // into the line, hence the conversion that follows.
    const heAutoCompleteWord found = heFindAutoCompleteWord(before);
    const wxString& word = found.word;
    // Editor positions count bytes.
    const int from = lineStart + int(before.Left(size_t(found.from)).utf8_str().length());

    // Deleting the typed word, with its "<" if there was one, and inserting the element form one
    // undo step, so a single undo brings the word back.
    auto replaceWith = [&](const std::function<void()>& insert) {
        editor->BeginUndoAction();
        editor->SetSelection(from, caret);
        editor->ReplaceSelection(wxEmptyString);
        insert();
        editor->EndUndoAction();
    };

    if (!word.empty())
    {
        if (selectedTag && selectedTag->GetRealName().IsSameAs(word, false))
        {
            replaceWith([&] { InsertTag(selectedTag, true, frame); });
            return true;
        }
        if (selectedMacro && selectedMacro->GetName().IsSameAs(word, false))
        {
            replaceWith([&] { InsertMacro(selectedMacro, true, frame); });
            return true;
        }
        wxArrayString names;
        heTagDb* db = TagDb();
        const bool someTags = db && db->FindTagsByRealName(word, names);
        if (someTags && found.typingElement)
        {
            // A single match is only shown, not inserted, so its attributes can be set first. Once
            // the full name stands at the caret, the next call finds the selected tag matching the
            // word and inserts it.
            if (names.GetCount() == 1)
                ShowTag(db->FindTag(names[0]), true);
            else
                ShowAutoCompleteMenu(names, caret, frame);
            return true;
        }
        heProject* project = heGetSelectedHelpProject();
        heMacroDef* macro = project ? project->GetMacroDb().FindMacro(word) : nullptr;
        if (!someTags && macro)
        {
            ShowMacro(macro, true);
            return true;
        }
    }
    // Reached with no word or with ordinary text before the caret, which stays as it is. After an
    // unfinished element name that matched nothing, no insertion is made.
    if (!found.typingElement)
    {
        if (selectedTag)
            InsertTag(selectedTag, true, frame);
        else if (selectedMacro)
            InsertMacro(selectedMacro, true, frame);
    }
    return true;
}

bool heAttributeEditorContainer::ShowAutoCompleteMenu(const wxArrayString& names, long pos,
                                                      pmFrame* frame)
{
    // The menu of the last call is freed here, or in the destructor, and not right after it was
    // shown.
    delete m_autoCompleteMenu;
    m_autoCompleteMenu = new wxMenu;
    // Beyond the last id the frame routes an item would do nothing.
    const size_t shown = std::min(names.GetCount(), size_t(heID_AUTOCOMPLETE_LAST - heID_AUTOCOMPLETE_FIRST + 1));
    for (size_t i = 0; i < shown; i++)
        m_autoCompleteMenu->Append(heID_AUTOCOMPLETE_FIRST + int(i), names[i]);
    heTextEditorView* view = GetPageViewToEdit(frame);
    heTextEditorCtrl* editor = view ? view->GetTextCtrl() : nullptr;
    if (editor)
    {
        // Set before the popup opens, because the chosen item's command can arrive before
        // PopupMenu returns and DoAutoCompleteMenu looks the name up in this list.
        m_candidates = names;
        editor->PopupMenu(m_autoCompleteMenu, editor->PointFromPosition(int(pos)));
    }
    return true;
}

void heAttributeEditorContainer::DoAutoCompleteMenu(int id)
{
    // Item ids follow the order of the names, so the first id plus 2 means the third name. Ids
    // outside the last list are ignored.
    const int index = id - heID_AUTOCOMPLETE_FIRST;
    if (index < 0 || size_t(index) >= m_candidates.GetCount())
        return;
    heTagDb* db = TagDb();
    if (heTagDef* tag = db ? db->FindTag(m_candidates[size_t(index)]) : nullptr)
        ShowTag(tag, true);
}

void heAttributeEditorContainer::OnTagComboSelect(wxCommandEvent&)
{
    if (heTagDef* tag = FindTagForSelection())
        ShowTag(tag, false);
    else if (heMacroDef* macro = FindMacroForSelection())
        ShowMacro(macro, false);
}

void heAttributeEditorContainer::OnInsertTag(wxCommandEvent&)
{
    pmFrame* frame = nullptr;
    // Climbs from the focused window to its frame, so a page in a frame of its own gets the
    // insertion. If the focus is in no frame, the host's top frame is used.
    for (wxWindow* w = wxWindow::FindFocus(); w && !frame; w = w->GetParent())
        frame = pmCheckedCast<pmFrame>(w);
    if (!frame)
        frame = heGetPageHost().GetTopFrame();
    if (FindTagForSelection())
    {
        // Inside an element of the chosen kind the writer means that one.
        if (!UpdateTagAtCaret(frame))
            AutoComplete(frame);
    }
    else if (heMacroDef* macro = FindMacroForSelection())
        InsertMacro(macro, true, frame);
}

// The button's state may be out of date when the click arrives, so the attribute is looked up and
// tested again.
void heAttributeEditorContainer::OnEditDetails(wxCommandEvent&)
{
    heTagDef* tag = FindTagForSelection();
    int row = -1;
    heTagAttribute* attr = FindSelectedTagAttribute(tag, row);
    if (attr && CanEditDetails(tag, attr))
        EditDetails(tag, attr, row, 2, heGetPageHost().GetTopFrame());
}

// Shows the description of the attribute whose row was selected, the row again being the list
// index. With a macro selected the description stays. Skip passes the event on, so the grid can
// still move its cursor.
void heAttributeEditorContainer::OnSelectCell(wxGridEvent& event)
{
    heTagDef* tag = FindTagForSelection();
    if (tag && event.GetRow() >= 0 &&
        size_t(event.GetRow()) < tag->GetAttributes().GetList().GetCount())
        ShowDescription(
            tag->GetAttributes().GetList().Item(size_t(event.GetRow()))->GetData()->GetDescription());
    event.Skip();
}

void heAttributeEditorContainer::OnUpdateEditDetails(wxUpdateUIEvent& event)
{
    event.Enable(CanEditDetails());
}

// Enabled as soon as the combo resolves to a tag or macro; whether a page is open is checked when
// inserting.
void heAttributeEditorContainer::OnUpdateInsertTag(wxUpdateUIEvent& event)
{
    event.Enable(FindTagForSelection() || FindMacroForSelection());
}
