#include "help/texteditor.h"

#include "framework/pmencoding.h"
#include "framework/pmprojman.h"
#include "framework/pmproject.h"
#include "framework/pmsafesave.h"
#include "help/heimport_page.h"
#include "help/heproject.h"
#include "help/heservices.h"
#include "help/heutils.h"
#include "utils/fileutils.h"
#include "utils/checkedcast.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/txtstrm.h>
#include <wx/wfstream.h>

#include <cstring>

wxIMPLEMENT_DYNAMIC_CLASS(heTextEditorDocument, pmDocument);

namespace
{
// The toolkit converts UTF-8 through iconv in two passes, a tenth of a
// second and more for a page of megabytes; pages in UTF-8 take this path,
// which refuses what the conversion refuses.
bool IsUtf8Name(const wxString& encoding)
{
    return encoding.IsSameAs(wxT("utf-8"), false) || encoding.IsSameAs(wxT("utf8"), false);
}

} // namespace

bool heEncodeUtf8(const wxString& text, std::string& bytes, bool replaceUnheld)
{
    const wxStringCharType* chars = text.wx_str();
    const size_t count = text.length();
    // Counted first, so that a page of megabytes takes only the room it needs.
    size_t size = 0;
    for (size_t i = 0; i < count; i++)
    {
        const wxUint32 c = wxUint32(chars[i]);
        size += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    }
    bytes.assign(size, '\0');
    size_t o = 0;
    for (size_t i = 0; i < count; i++)
    {
        wxUint32 c = wxUint32(chars[i]);
        if (c < 0x80)
        {
            bytes[o++] = char(c);
            continue;
        }
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        {
            if (!replaceUnheld)
            {
                bytes.clear();
                return false;
            }
            c = 0xFFFD; // no longer than what was counted for it
        }
        if (c < 0x800)
            bytes[o++] = char(0xC0 | (c >> 6));
        else if (c < 0x10000)
        {
            bytes[o++] = char(0xE0 | (c >> 12));
            bytes[o++] = char(0x80 | ((c >> 6) & 0x3F));
        }
        else
        {
            bytes[o++] = char(0xF0 | (c >> 18));
            bytes[o++] = char(0x80 | ((c >> 12) & 0x3F));
            bytes[o++] = char(0x80 | ((c >> 6) & 0x3F));
        }
        bytes[o++] = char(0x80 | (c & 0x3F));
    }
    bytes.resize(o);
    return true;
}

bool heDecodeUtf8(const char* bytes, size_t length, wxString& text, bool replaceBad)
{
    const unsigned char* in = reinterpret_cast<const unsigned char*>(bytes);
    text.clear();
    if (length == 0)
        return true;
    // No more characters than bytes: the room is taken once, and filled a
    // piece at a time, so that no second copy of a page of megabytes is made.
    text.reserve(length);
    wchar_t piece[4096];
    size_t o = 0;
    for (size_t i = 0; i < length;)
    {
        if (o == WXSIZEOF(piece))
        {
            text.append(piece, o);
            o = 0;
        }
        const wxUint32 lead = in[i];
        if (lead < 0x80)
        {
            piece[o++] = wchar_t(lead);
            i++;
            continue;
        }
        size_t more = 0;
        wxUint32 c = 0, least = 0;
        if ((lead & 0xE0) == 0xC0)
            more = 1, c = lead & 0x1F, least = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            more = 2, c = lead & 0x0F, least = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            more = 3, c = lead & 0x07, least = 0x10000;
        bool ok = more > 0;
        for (size_t k = 1; ok && k <= more; k++)
        {
            if (i + k >= length || (in[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                c = (c << 6) | (in[i + k] & 0x3F);
        }
        ok = ok && c >= least && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        if (!ok && !replaceBad)
        {
            text.clear();
            return false;
        }
        piece[o++] = ok ? wchar_t(c) : wchar_t(0xFFFD);
        i += ok ? more + 1 : 1;
    }
    text.append(piece, o);
    return true;
}

bool heEncodePageSource(const wxString& text, const wxString& encoding, std::string& bytes,
                        wxUint32* firstUnheld)
{
    if (firstUnheld)
        *firstUnheld = 0;
    if (IsUtf8Name(encoding))
        return heEncodeUtf8(text, bytes, false);
    // An encoding the toolkit does not know is written as ASCII, which it
    // surely holds, rather than in bytes its reader would take otherwise.
    wxString writable = encoding;
    {
        wxLogNull quiet;
        if (!wxCSConv(encoding).IsOk())
            writable = wxT("us-ascii");
    }
    bytes = heEncodeWithReferences(text, writable, firstUnheld);
    return true;
}

bool heDecodePageSource(const std::string& bytes, const wxString& encoding, wxString& text)
{
    text.clear();
    const char* data = bytes.data();
    size_t length = bytes.size();
    const void* nul = length ? std::memchr(data, 0, length) : nullptr;
    if (nul)
        length = size_t(static_cast<const char*>(nul) - data);
    if (!length)
        return true;
    if (IsUtf8Name(encoding))
        heDecodeUtf8(data, length, text, false);
    else
    {
        wxCSConv conv(encoding);
        if (conv.IsOk())
            text = wxString(data, conv, length);
    }
    return !text.empty();
}

heTextEditorDocument::heTextEditorDocument(const wxString& title)
    : pmDocument(title), m_isFolder(false), m_linkIconToPage(true), m_visibleInContents(true),
      m_defaultPage(false), m_useHeaderFooter(true), m_pageBreak(true)
{
    SetIconName(wxT("htmldoc"));
    SetTypeName(wxT("text-editor-document"));
}

heTextEditorDocument::~heTextEditorDocument() = default;

heProject* heTextEditorDocument::GetHelpProject() const
{
    return pmCheckedCast<heProject>(GetProject());
}

wxString heTextEditorDocument::GetEncoding() const
{
    heProject* project = GetHelpProject();
    return project ? project->GetEffectiveHTMLEncoding() : wxLocale::GetSystemEncodingName();
}

void heTextEditorDocument::SetFolder(bool folder)
{
    m_isFolder = folder;
    SetIconName(folder ? wxT("htmlfolder") : wxT("htmldoc"));
}

bool heTextEditorDocument::CreateNewDocument()
{
    heProject* help = GetHelpProject();
    wxString base = help ? help->GetDocumentBaseName() : wxString();
    if (base.empty())
        base = wxT("doc");
    if (base.Last() != wxT('-'))
        base += wxT('-');
    // The page's file and its output are new; neither was queued for deletion.
    if (!StartNewFile(base, wxT("htd"), false))
        return false;
    GetProject()->AppendToAddList(GetOutputHtmlFilename());
    SetModified(true);
    SetLoaded(true);
    Save();
    return true;
}

bool heTextEditorDocument::RemoveFile()
{
    if (GetProject())
    {
        GetProject()->AppendToDeleteList(GetFullPath());
        GetProject()->AppendToDeleteList(GetOutputHtmlFilename());
    }
    return true;
}

bool heTextEditorDocument::SerializeContent(std::string& bytes)
{
    bytes.clear();
    if (!IsLoaded())
        return false;
    if (m_text.empty())
        return true;
    wxUint32 unheld = 0;
    if (!heEncodePageSource(m_text, GetEncoding(), bytes, &unheld))
        return false;
    // Only a save asks; a recovery copy takes the references silently.
    heProject* project = GetHelpProject();
    if (unheld && m_askIfUnheld && project && project->AskSwitchToUtf8(*this, unheld))
        return heEncodePageSource(m_text, GetEncoding(), bytes, nullptr);
    return true;
}

bool heTextEditorDocument::Save()
{
    // A body that was never read has nothing to hand over, and handing it
    // over would replace the file with what was never in it. The text goes
    // to the project, which writes the page's file when it is saved; a
    // failure then keeps it unsaved there. The body stays loaded.
    m_askIfUnheld = true;
    const bool saved = SaveToProject(false, nullptr, [this] {
        wxLogError(_("Could not save %s: its text cannot be written in the encoding %s."),
                   GetFullPath(), GetEncoding());
    });
    m_askIfUnheld = false;
    return saved;
}

bool heTextEditorDocument::Load()
{
    LoadSteps steps;
    // Only a page that has no file yet starts empty.
    steps.missingFileLoads = true;
    steps.clear = [this] { m_text.clear(); };
    steps.take = [this](const std::string& bytes) {
        wxString text;
        if (!heDecodePageSource(bytes, GetEncoding(), text))
            return false;
        m_text.swap(text);
        return true;
    };
    // An unreadable source (a folder in its place) is not shown as an empty
    // page that a later save would write back over the file.
    steps.failed = [this](bool decoding) {
        m_text.clear();
        SetLoaded(false);
        if (decoding)
            wxLogError(_("%s could not be loaded using the specified encoding, %s."),
                       GetFullPath(), GetEncoding());
        else
            wxLogError(_("The page \"%s\" cannot be shown: its file %s cannot be read (%s). It is not opened as "
                         "an empty page, and nothing is saved over its file."),
                       GetName(), GetFullPath(), GetUnreadableReason());
    };
    return LoadFromProject(steps);
}

pmDocument* heTextEditorDocument::Clone()
{
    if (!IsLoaded())
        Load();
    heTextEditorDocument* doc = new heTextEditorDocument(GetName());
    doc->pmDocument::CopyObject(*this);
    doc->m_text = m_text;
    doc->m_topicName = m_topicName;
    doc->m_isFolder = m_isFolder;
    doc->m_linkIconToPage = m_linkIconToPage;
    doc->m_visibleInContents = m_visibleInContents;
    doc->m_defaultPage = m_defaultPage;
    doc->m_useHeaderFooter = m_useHeaderFooter;
    doc->m_pageBreak = m_pageBreak;
    // The copy is a topic of its own: the context id stays with the original.
    doc->m_contentsAnchor = m_contentsAnchor;
    pmProjectManager* manager = pmGetProjectManager();
    if (manager && manager->GetPasteInDrag())
        doc->m_filename = m_filename;
    return doc;
}

bool heTextEditorDocument::EnumerateAttributes(pmVariantArray& values)
{
    pmDocument::EnumerateAttributes(values);
    values.Add(wxVariant(long(m_isFolder), wxT("is-folder")));
    values.Add(wxVariant(long(m_linkIconToPage), wxT("link-icon-to-page")));
    values.Add(wxVariant(long(m_visibleInContents), wxT("is-visible-in-contents")));
    values.Add(wxVariant(long(m_defaultPage), wxT("is-default-page")));
    values.Add(wxVariant(m_topicName, wxT("topic-name")));
    values.Add(wxVariant(long(m_useHeaderFooter), wxT("use-header-footer")));
    values.Add(wxVariant(long(m_pageBreak), wxT("page-break")));
    // Stored only when set, so the indexes of other pages stay as they were.
    if (!m_contentsAnchor.empty())
        values.Add(wxVariant(m_contentsAnchor, wxT("contents-anchor")));
    if (m_contextId != 0)
        values.Add(wxVariant(m_contextId, wxT("context-id")));
    return true;
}

void heTextEditorDocument::HashAttributes(pmAttributeHash& hash) const
{
    pmDocument::HashAttributes(hash);
    hash.Add(m_isFolder);
    hash.Add(m_linkIconToPage);
    hash.Add(m_visibleInContents);
    hash.Add(m_defaultPage);
    hash.Add(m_topicName);
    hash.Add(m_useHeaderFooter);
    hash.Add(m_pageBreak);
    hash.Add(m_contentsAnchor);
    hash.Add(m_contextId);
}

namespace
{
// Attribute names are told apart by length first: every value of a large
// project index passes these tests when it opens.
template <size_t N>
bool IsName(const wxString& name, const wchar_t (&literal)[N])
{
    return name.length() == N - 1 && name.compare(literal) == 0;
}
} // namespace

bool heTextEditorDocument::RecogniseAttribute(const wxVariant& value)
{
    const wxString& name = value.GetName();
    if (pmDocument::RecogniseAttribute(value))
    {
        m_iconRead = m_iconRead || IsName(name, wxT("icon-name"));
        return true;
    }
    if (IsName(name, wxT("topic-name")))
    {
        m_topicName = pmIndexText(value.MakeString());
        return true;
    }
    if (IsName(name, wxT("contents-anchor")))
    {
        m_contentsAnchor = value.MakeString();
        return true;
    }
    if (IsName(name, wxT("context-id")))
    {
        if (!value.Convert(&m_contextId))
            m_contextId = 0;
        return true;
    }
    bool* flag = nullptr;
    if (IsName(name, wxT("is-folder")))
        flag = &m_isFolder;
    else if (IsName(name, wxT("link-icon-to-page")))
        flag = &m_linkIconToPage;
    else if (IsName(name, wxT("is-visible-in-contents")))
        flag = &m_visibleInContents;
    else if (IsName(name, wxT("is-default-page")))
        flag = &m_defaultPage;
    else if (IsName(name, wxT("use-header-footer")))
        flag = &m_useHeaderFooter;
    else if (IsName(name, wxT("page-break")))
        flag = &m_pageBreak;
    if (!flag)
        return false;
    long number = 0;
    *flag = value.Convert(&number) && number != 0;
    if (flag == &m_isFolder && !m_iconRead)
        SetFolder(m_isFolder);
    return true;
}

void heTextEditorDocument::Release(bool wasLoaded)
{
    if (!GetView() && !wasLoaded && IsLoaded())
    {
        wxString().swap(m_text); // clear() would keep the storage
        SetLoaded(false);
    }
}

long heTextEditorDocument::SearchContent(const wxString& text, long, int flags)
{
    bool wasLoaded = IsLoaded();
    if (!wasLoaded)
        Load();
    wxString haystack = m_text;
    wxString needle = text;
    if (flags & 1)
    {
        haystack.MakeLower();
        needle.MakeLower();
    }
    int pos = haystack.Find(needle);
    Release(wasLoaded);
    return pos == wxNOT_FOUND ? -1 : long(pos);
}

pmView* heTextEditorDocument::CreateViewObject() const
{
    return heGetAppServices().CreatePageView();
}

bool heTextEditorDocument::GenerateHTMLBody(wxTextOutputStream& stream, bool)
{
    GenerateHTMLHeading(stream);
    bool wasLoaded = IsLoaded();
    if (!wasLoaded)
        Load();
    pmOutputTextAsHTML(stream, m_text);
    Release(wasLoaded);
    return true;
}

wxString heTextEditorDocument::GetContent()
{
    if (IsModified() && GetView())
        GetView()->TransferDataToDocument(this);
    if (!IsLoaded())
        Load();
    return m_text;
}

wxString heTextEditorDocument::GetOutputHtmlFilename() const
{
    wxString name = GetFullPath();
    if (name.empty())
        return name;
    FileUtilities::StripExtension(name, wxEmptyString);
    return name + wxT(".htm");
}

wxString heTextEditorDocument::GetRelativeOutputHtmlFilename(bool forwardSlashes) const
{
    wxString name = GetFilename();
    FileUtilities::StripExtension(name, wxEmptyString);
    name += wxT(".htm");
    if (forwardSlashes)
        name.Replace(wxT("\\"), wxT("/"));
    return name;
}

wxString heTextEditorDocument::GetEffectiveTopicName() const
{
    if (!m_topicName.empty())
        return m_topicName;
    wxString name = GetRelativeOutputHtmlFilename(true);
    name.Replace(wxT("/"), wxT("-"));
    FileUtilities::StripExtension(name, wxEmptyString);
    return name;
}
