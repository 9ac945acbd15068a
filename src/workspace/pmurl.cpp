/*
 * Stores a web link as a note, turns what the user typed into something a browser may be given,
 * and makes new notes from clipboard text. The address stays in memory, while the description
 * comes in through Load and is dropped again by ReleaseText. Searching and HTML output therefore
 * read the description when needed and release it only if they read it themselves.
 * SerializeContent and the reader inside Load must agree on record names and on the encoding
 * record coming first. BrowserAddress decides which addresses OpenInBrowser passes to the
 * launcher.
 */
#include "workspace/pmurl.h"

#include "framework/pmattributes.h"
#include "utils/checkedcast.h"
#include "framework/pmencoding.h"
#include "framework/pmproject.h"
#include "framework/pmprojman.h"
#include "workspace/pmtextnote.h"
#include "utils/launcher.h"

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/mstream.h>
#include <wx/txtstrm.h>
#include <wx/wfstream.h>

#include <memory>
#include <vector>

// Creating the class by name needs a default constructor, which the defaults on both constructor
// arguments provide.
wxIMPLEMENT_DYNAMIC_CLASS(pmURLDocument, pmDocument);
// The template has no default constructor, so it gets run-time class information without creation
// by name.
wxIMPLEMENT_CLASS(pmURLNoteTemplate, pmDocumentTemplate);

namespace
{
// The address goes inside a quoted attribute and as link text.
wxString EscapeForAttribute(const wxString& text)
{
    wxString out;
    // One pass over the input, so the ampersand of an inserted entity is never escaped a second
    // time.
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        switch (wxChar(*it))
        {
        case wxT('&'): out << wxT("&amp;"); break;
        case wxT('<'): out << wxT("&lt;"); break;
        case wxT('>'): out << wxT("&gt;"); break;
        case wxT('"'): out << wxT("&quot;"); break;
        default: out << *it; break;
        }
    }
    return out;
}
} // namespace

pmURLDocument::pmURLDocument(const wxString& title, const wxString& text)
    : pmDocument(title), m_text(text), m_pointSize(10), m_family(74)
{
    SetTypeName(wxT("url-document"));
    SetIconName(wxT("url"));
}

bool pmURLDocument::CreateNewDocument()
{
    return CreateNoteFile(wxT("url"), wxT("prl"), false);
}

bool pmURLDocument::RemoveFile()
{
    // The file is queued for deletion here, and the result is true whatever becomes of the queue.
    QueueOwnFileForDeletion();
    return true;
}

void pmURLDocument::ReleaseText()
{
    // Text and loaded flag change together: SerializeContent refuses an unloaded note, so the
    // emptied description cannot be written out as if it were the real one. The address and font
    // settings stay.
    m_text.clear();
    SetLoaded(false);
}

bool pmURLDocument::Save()
{
    // The record reaches the note's file when the project is saved; the
    // address stays in memory.
    return SaveToProject(true, [this] { m_text.clear(); });
}

bool pmURLDocument::SerializeContent(std::string& bytes)
{
    // An unloaded note may have an empty m_text although its file holds a description, so no bytes
    // are made from it.
    if (!IsLoaded() || m_filename.empty())
        return false;
    pmVariantArray values;
    // This record has to come first: Load decodes strings in the older form until it has read it,
    // which would garble non-ASCII text placed before it.
    values.Add(wxVariant(wxString(wxT("utf8")), wxT("encoding")));
    values.Add(wxVariant(m_text, wxT("text")));
    values.Add(wxVariant(GetTypeName(), wxT("type")));
    values.Add(wxVariant(m_facename, wxT("facename")));
    values.Add(wxVariant(long(m_pointSize), wxT("pointsize")));
    values.Add(wxVariant(long(m_family), wxT("family")));
    values.Add(wxVariant(m_url, wxT("url")));
    return pmAttributeListBytes(values, bytes);
}

bool pmURLDocument::Load()
{
    // Without a file the note counts as loaded, its modified flag as it is.
    LoadSteps steps;
    steps.loadedWithoutFile = true;
    steps.clear = [this] { m_text.clear(); };
    // Reads name and value pairs until a read fails. Unknown names, such as the "type" record, are
    // skipped, and a field without a record keeps the value it had.
    steps.take = [this](const std::string& bytes) {
        wxMemoryInputStream file(bytes.data(), bytes.size());
        pmDataInputStream data(file, wxConvUTF8);
        // Strings before the "encoding" record are in the older single-byte form.
        bool utf8 = false;
        wxVariant value;
        while (pmReadAttributeValue(value, data, utf8))
        {
            const wxString name = value.GetName();
            if (name == wxT("encoding"))
                utf8 = value.GetString() == wxT("utf8");
            else if (name == wxT("text"))
                m_text = value.GetString();
            else if (name == wxT("url"))
                m_url = value.GetString();
            else if (name == wxT("facename"))
                m_facename = value.GetString();
            else if (name == wxT("pointsize"))
                m_pointSize = int(value.GetLong());
            else if (name == wxT("family"))
                m_family = int(value.GetLong());
        }
        return true;
    };
    return LoadFromProject(steps);
}

pmDocument* pmURLDocument::Clone()
{
    // The description must be in memory before it is copied, otherwise the clone would get an
    // empty one.
    if (!IsLoaded())
        Load();
    pmURLDocument* doc = new pmURLDocument(GetName());
    doc->CopyObject(*this);
    doc->m_text = m_text;
    doc->m_url = m_url;
    doc->m_facename = m_facename;
    doc->m_pointSize = m_pointSize;
    doc->m_family = m_family;
    pmProjectManager* manager = pmGetProjectManager();
    // During a drag paste the clone keeps the original's file name, so both objects name the same
    // file. In other cases the name is not copied here.
    if (manager && manager->GetPasteInDrag())
        doc->m_filename = m_filename;
    return doc;
}

// Looks in the address first and then in the description. The result is an offset into whichever
// matched, or -1, and does not tell which one it was. The start position is ignored. Bit 1 of the
// flags makes the search ignore case by lowering copies of both sides.
long pmURLDocument::SearchContent(const wxString& text, long, int flags)
{
    wxString needle = text;
    wxString url = m_url;
    if (flags & 1)
    {
        needle.MakeLower();
        url.MakeLower();
    }
    int pos = url.Find(needle);
    // A hit in the address returns before the note's file has to be read.
    if (pos != wxNOT_FOUND)
        return pos;

    // Only a description read for this search is released afterwards: one
    // already in memory may hold edits that are not saved yet.
    bool readHere = !m_filename.empty() && !IsLoaded();
    if (readHere)
        Load();
    wxString description = m_text;
    if (flags & 1)
        description.MakeLower();
    pos = description.Find(needle);
    if (readHere && !IsDisplayed())
        ReleaseText();
    return pos == wxNOT_FOUND ? -1 : long(pos);
}

bool pmURLDocument::GenerateHTMLBody(wxTextOutputStream& stream, bool)
{
    // Remembered before loading, because afterwards a note read just for this output looks the
    // same as one that was already in memory.
    bool readHere = !m_filename.empty() && !IsLoaded();
    if (readHere)
        Load();
    GenerateHTMLHeading(stream);
    wxString url = EscapeForAttribute(m_url);
    stream << wxT("<a href=\"") << url << wxT("\" target=\"_new\">") << url << wxT("</a>\n");
    if (!m_text.empty())
    {
        stream << wxT("<br>\n");
        pmOutputTextAsHTML(stream, m_text);
    }
    stream << wxT("<P>\n");
    // A displayed note keeps its description even if it was read here.
    if (readHere && !IsDisplayed())
        ReleaseText();
    return true;
}

wxString pmURLDocument::GetSmallHTMLIconName() const
{
    return GetHTMLIconName(wxT("ArtURL"));
}

wxString pmURLDocument::BrowserAddress(const wxString& url)
{
    wxString address = url;
    address.Trim(true).Trim(false);
    if (address.empty())
        return wxEmptyString;
    static const wxChar* const allowed[] = {wxT("http:"), wxT("https:"), wxT("ftp:"),
                                             wxT("mailto:"), wxT("file:")};
    for (const wxChar* scheme : allowed)
    {
        if (pmStartsWith(address, scheme))
            return address;
    }
    // Any other scheme ("javascript:", "data:"...) is refused; a colon that
    // starts a port number ("host:8080") is not a scheme.
    size_t colon = address.find(wxT(':'));
    // A scheme starts with a letter, so an address that begins with a digit or a colon skips this
    // test and gets the prefix.
    if (colon != wxString::npos && colon > 0 && wxIsalpha(address[0]))
    {
        bool scheme = true;
        for (size_t i = 1; i < colon && scheme; ++i)
        {
            wxChar c = address[i];
            scheme = wxIsalnum(c) || c == wxT('+') || c == wxT('-') || c == wxT('.');
        }
        // For "host:8080" the character after the colon is a digit, so the prefix is added. For
        // "data:text" it is a letter, and for "host:" nothing follows, so both are refused.
        bool port = colon + 1 < address.length() && wxIsdigit(address[colon + 1]);
        if (scheme && !port)
            return wxEmptyString;
    }
    return wxT("http://") + address;
}

// False covers an empty address, a refused scheme and a launcher that failed; the caller cannot
// tell them apart.
bool pmURLDocument::OpenInBrowser() const
{
    wxString address = BrowserAddress(m_url);
    if (address.empty())
        return false;
    return qsGetLauncher().OpenURL(address);
}

pmURLNoteTemplate::pmURLNoteTemplate(wxClassInfo* documentClass, wxClassInfo* viewClass,
                                     const wxString& displayName, const wxString& typeName,
                                     const wxString& defaultExtension)
    : pmDocumentTemplate(documentClass, viewClass, displayName, typeName, defaultExtension, true)
{
}

int pmCountOccurrences(const wxString& text, wxChar ch)
{
    int count = 0;
    for (wxChar c : text)
    {
        if (c == ch)
            count++;
    }
    return count;
}

bool pmURLNoteTemplate::IsTextURL(const wxString& text) const
{
    // Three line feeds are already too many. Length is measured before trimming, so surrounding
    // spaces count towards the 150.
    if (pmCountOccurrences(text, wxT('\n')) > 2 || text.length() > 150)
        return false;
    wxString copy = text;
    copy.Trim(false);
    const wxString lower = copy.Lower();
    static const wxChar* const starts[] = {wxT("http://"), wxT("https://"), wxT("ftp://"),
                                           wxT("www."), wxT("file://")};
    for (const wxChar* start : starts)
    {
        if (lower.StartsWith(start))
            return true;
    }
    // A backslash anywhere is enough, which lets Windows and network paths through.
    return copy.Find(wxT('\\')) != wxNOT_FOUND;
}

bool pmURLNoteTemplate::CanPasteNewFromClipboard()
{
    // Looks just at whether text is on offer, not at what it says, so PasteNewFromClipboard can
    // still return null after this was true.
    return pmClipboardOffersText();
}

pmDocument* pmURLNoteTemplate::PasteNewFromClipboard()
{
    wxString text;
    if (!pmReadClipboardText(text) || !IsTextURL(text))
        return nullptr;
    wxString address = text;
    address.Trim(true).Trim(false);
    address = address.BeforeFirst(wxT('\n')).BeforeFirst(wxT('\r'));
    pmURLDocument* doc = pmCheckedCast<pmURLDocument>(CreateDocument());
    if (!doc)
        return nullptr;
    doc->SetName(address, true);
    doc->SetURL(address);
    doc->SetText(wxEmptyString);
    return doc;
}
