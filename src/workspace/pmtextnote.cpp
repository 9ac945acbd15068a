/*
 * Keeps a note's text in memory, moves it between the project and the views, and makes new notes
 * from clipboard text. Load decodes the file's bytes into m_text, and SerializeContent turns
 * m_text back into UTF-8 when the project asks for it. Searching and HTML output load the text for
 * a moment and drop it again if nothing else needs it. The loaded flag tells whether m_text can be
 * taken as the note's content, so code that fills or clears the text has to keep that flag in
 * step.
 */
#include "workspace/pmtextnote.h"

#include "framework/pmencoding.h"
#include "framework/pmproject.h"
#include "framework/pmprojman.h"
#include "utils/checkedcast.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/txtstrm.h>

#include <climits>
#include <string>
#include <vector>

wxIMPLEMENT_DYNAMIC_CLASS(pmTextNoteDocument, pmDocument);
wxIMPLEMENT_CLASS(pmTextNoteTemplate, pmDocumentTemplate);

std::string pmNoteTextBytes(const wxString& text)
{
    // The explicit length keeps zero characters inside the text, where a plain C string would end
    // at the first one.
    const wxScopedCharBuffer bytes = text.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

bool pmDecodeNoteText(const std::string& bytes, const wxString& path, wxString& text)
{
    // The decoder wants a buffer it may write to, ended by a zero byte.
    std::vector<char> buffer(bytes.begin(), bytes.end());
    buffer.push_back('\0');
    // The size is checked before the cast because the converter takes an int. The length passed
    // leaves out the added zero: 3 bytes give a buffer of 4 and a length of 3.
    return bytes.size() < size_t(INT_MAX) &&
           pmDoEncodingConversion(buffer.data(), int(bytes.size()), wxEmptyString, text, path, 1);
}

pmTextNoteDocument::pmTextNoteDocument(const wxString& title)
    : pmDocument(title), m_facename(wxT("Arial")), m_pointSize(10), m_family(74),
      m_insertionPoint(0)
{
    SetTypeName(wxT("text-document"));
    SetIconName(wxT("text"));
}

bool pmTextNoteDocument::CreateNewDocument()
{
    return CreateNoteFile(wxT("doc-"), wxT("txt"), true);
}

bool pmTextNoteDocument::RemoveFile()
{
    QueueOwnFileForDeletion();
    return true;
}

bool pmTextNoteDocument::Save()
{
    // The text reaches the note's file when the project is saved.
    return SaveToProject(false, [this] { m_text.clear(); });
}

bool pmTextNoteDocument::SerializeContent(std::string& bytes)
{
    // Without this test an unloaded note would hand out its empty m_text as if that were its
    // content.
    if (!IsLoaded())
        return false;
    bytes = pmNoteTextBytes(m_text);
    return true;
}

bool pmTextNoteDocument::Load()
{
    // A detached note keeps what it holds in memory.
    LoadSteps steps;
    steps.clear = [this] { m_text.clear(); };
    steps.take = [this](const std::string& bytes) {
        wxString text;
        // Decoding goes into a local string, so bytes that cannot be decoded leave m_text as it
        // was.
        if (!pmDecodeNoteText(bytes, GetFullPath(), text))
            return false;
        m_text = text;
        return true;
    };
    // A note whose file cannot be read is not shown as an unchanged one.
    steps.failed = [this](bool) {
        // With the loaded flag off, SerializeContent refuses the note, and the next GetContent
        // tries to load it again.
        SetModified(false);
        SetLoaded(false);
    };
    return LoadFromProject(steps);
}

void pmTextNoteDocument::CopyTextFields(const pmTextNoteDocument& other)
{
    m_text = other.m_text;
    m_facename = other.m_facename;
    m_pointSize = other.m_pointSize;
    m_family = other.m_family;
    m_insertionPoint = other.m_insertionPoint;
}

pmDocument* pmTextNoteDocument::Clone()
{
    // CopyTextFields copies from memory, not from the file, so the text has to be there first.
    if (!IsLoaded())
        Load();
    pmTextNoteDocument* doc = new pmTextNoteDocument(GetName());
    doc->CopyObject(*this);
    doc->CopyTextFields(*this);
    pmProjectManager* manager = pmGetProjectManager();
    // Only a paste that is part of a drag hands the file name on, since the moved note goes on
    // using the same file.
    if (manager && manager->GetPasteInDrag())
        doc->m_filename = m_filename;
    return doc;
}

bool pmTextNoteDocument::EnumerateAttributes(pmVariantArray& values)
{
    // The names added here must match those in RecogniseAttribute, or a stored value is not found
    // again on reading.
    pmDocument::EnumerateAttributes(values);
    values.Add(wxVariant(m_facename, wxT("facename")));
    values.Add(wxVariant(long(m_pointSize), wxT("pointsize")));
    values.Add(wxVariant(long(m_family), wxT("family")));
    values.Add(wxVariant(m_insertionPoint, wxT("insertionpoint")));
    return true;
}

void pmTextNoteDocument::HashAttributes(pmAttributeHash& hash) const
{
    // Covers the same four fields as EnumerateAttributes. A new stored field belongs in both, and
    // in CopyTextFields and RecogniseAttribute too.
    pmDocument::HashAttributes(hash);
    hash.Add(m_facename);
    hash.Add(long(m_pointSize));
    hash.Add(long(m_family));
    hash.Add(m_insertionPoint);
}

bool pmTextNoteDocument::RecogniseAttribute(const wxVariant& value)
{
    // The base class gets the first try; false means that neither class knows the name.
    if (pmDocument::RecogniseAttribute(value))
        return true;
    const wxString& name = value.GetName();
    if (name == wxT("facename"))
        m_facename = value.GetString();
    else if (name == wxT("pointsize"))
        m_pointSize = int(value.GetLong());
    else if (name == wxT("family"))
        m_family = int(value.GetLong());
    else if (name == wxT("insertionpoint"))
        m_insertionPoint = value.GetLong();
    else
        return false;
    return true;
}

long pmTextNoteDocument::SearchContent(const wxString& text, long, int flags)
{
    bool wasLoaded = IsLoaded();
    if (!wasLoaded)
        Load();
    wxString haystack = m_text;
    wxString needle = text;
    // The lowest bit of flags asks for a search that ignores case. Both copies are lowered, not
    // m_text: "Tea" in "Green TEA" is found at 6.
    if (flags & 1)
    {
        haystack.MakeLower();
        needle.MakeLower();
    }
    int pos = haystack.Find(needle);
    // Unloads only what this call loaded. A text that was already in memory may hold unsaved
    // changes, and a displayed one is still in use.
    if (!IsDisplayed() && !wasLoaded && IsLoaded())
    {
        m_text.clear();
        SetLoaded(false);
    }
    return pos == wxNOT_FOUND ? -1 : long(pos);
}

bool pmTextNoteDocument::GenerateHTMLBody(wxTextOutputStream& stream, bool)
{
    pmDocument::GenerateHTMLHeading(stream);
    bool wasLoaded = IsLoaded();
    if (!wasLoaded)
        Load();
    pmOutputTextAsHTML(stream, m_text);
    // Same rule as in SearchContent: the note goes back to being unloaded only if it was so
    // before.
    if (!IsDisplayed() && !wasLoaded && IsLoaded())
    {
        m_text.clear();
        SetLoaded(false);
    }
    return true;
}

wxString pmTextNoteDocument::GetSmallHTMLIconName() const
{
    return GetHTMLIconName(wxT("ArtText"));
}

wxString pmTextNoteDocument::GetContent()
{
    // Typing sits in the view's control until it is transferred. The transfer also sets the loaded
    // flag, so the Load below does not replace fresh text with the file's.
    if (IsModified() && GetView())
        GetView()->TransferDataToDocument(this);
    if (!IsLoaded())
        Load();
    return m_text;
}

pmTextNoteTemplate::pmTextNoteTemplate(wxClassInfo* documentClass, wxClassInfo* viewClass,
                                       const wxString& displayName, const wxString& typeName,
                                       const wxString& defaultExtension)
    : pmDocumentTemplate(documentClass, viewClass, displayName, typeName, defaultExtension, true)
{
}

bool pmClipboardOffersText()
{
    // If this program already has the clipboard open, it is left alone, as closing it here would
    // end the other user's access.
    if (!wxTheClipboard || wxTheClipboard->IsOpened() || !wxTheClipboard->Open())
        return false;
    bool ok = wxTheClipboard->IsSupported(wxDF_UNICODETEXT) ||
              wxTheClipboard->IsSupported(wxDF_TEXT);
    wxTheClipboard->Close();
    return ok;
}

bool pmReadClipboardText(wxString& text)
{
    if (!wxTheClipboard || wxTheClipboard->IsOpened() || !wxTheClipboard->Open())
        return false;
    wxTextDataObject data;
    bool ok = (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) ||
               wxTheClipboard->IsSupported(wxDF_TEXT)) &&
              wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    // The caller's string changes only on success.
    if (ok)
        text = data.GetText();
    return ok;
}

bool pmTextNoteTemplate::CanPasteNewFromClipboard()
{
    return pmClipboardOffersText();
}

wxString pmTextNoteTemplate::TitleFromText(const wxString& text)
{
    wxString title = text;
    // Trimming comes before the cut at the line end, so leading blank lines do not give an empty
    // title. "\n  Milk\r\nEggs" becomes "Milk\r\nEggs", then "Milk\r", then "Milk".
    title.Trim(true).Trim(false);
    title = title.BeforeFirst(wxT('\n'));
    title = title.BeforeFirst(wxT('\r'));
    // A line of exactly 40 characters stays whole; one of 41 becomes its first 40 and three dots,
    // 43 in all.
    if (title.length() > 40)
        title = title.Left(40) + wxT("...");
    return title;
}

pmDocument* pmTextNoteTemplate::PasteNewFromClipboard()
{
    wxString text;
    // The clipboard is read first, so a failed read leaves no half-made document behind.
    if (!pmReadClipboardText(text))
        return nullptr;
    pmTextNoteDocument* doc = pmCheckedCast<pmTextNoteDocument>(CreateDocument());
    if (doc)
    {
        doc->SetName(TitleFromText(text), false);
        doc->SetText(text);
    }
    return doc;
}
