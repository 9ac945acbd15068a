/*
 * Keeps an HTML note's text and working directory in memory and converts them to and from a list
 * of named values stored through the project. The text is loaded on demand: searching and HTML
 * output load it if necessary and call Release to drop it again, whereas GetContent leaves it
 * loaded. The non-persistent variant creates no file and marks itself loaded from the start.
 */
#include "workspace/pmhtmldoc.h"

#include "framework/pmencoding.h"
#include "framework/pmattributes.h"
#include "framework/pmproject.h"
#include "framework/pmprojman.h"

#include <wx/datstrm.h>
#include <wx/mstream.h>
#include <wx/frame.h>
#include <wx/filename.h>
#include <wx/txtstrm.h>
#include <wx/wfstream.h>

wxIMPLEMENT_DYNAMIC_CLASS(pmHTMLDocument, pmDocument);
wxIMPLEMENT_DYNAMIC_CLASS(pmHTMLDocumentNonPersistent, pmHTMLDocument);

pmHTMLDocument::pmHTMLDocument(const wxString& title) : pmDocument(title)
{
    SetIconName(wxT("text"));
    SetTypeName(wxT("html-document"));
    SetTransient(true);
}

void pmHTMLDocument::CopyObject(const pmHTMLDocument& other)
{
    pmDocument::CopyObject(other);
    m_text = other.m_text;
    m_cwd = other.m_cwd;
}

bool pmHTMLDocument::CreateNewDocument()
{
    return CreateNoteFile(wxT("doc-"), wxT("htn"), true);
}

bool pmHTMLDocument::RemoveFile()
{
    // The deletion is queued, so true does not mean that the file is already gone.
    QueueOwnFileForDeletion();
    return true;
}

bool pmHTMLDocument::Save()
{
    // The record reaches the note's file when the project is saved.
    return SaveToProject(true, [this] { m_text.clear(); });
}

bool pmHTMLDocument::SerializeContent(std::string& bytes)
{
    // An unloaded note may have had its text cleared by Release, so it yields no bytes instead of
    // a record with empty text.
    if (!IsLoaded() || GetFilename().empty())
        return false;
    pmVariantArray values;
    // Must come first: Load switches to UTF-8 when it reads this value, and that affects just the
    // values after it.
    values.Add(wxVariant(wxString(wxT("utf8")), wxT("encoding")));
    values.Add(wxVariant(m_text, wxT("text")));
    values.Add(wxVariant(GetTypeName(), wxT("type")));
    values.Add(wxVariant(m_cwd, wxT("cwd")));
    return pmAttributeListBytes(values, bytes);
}

bool pmHTMLDocument::Load()
{
    LoadSteps steps;
    steps.loadedWithoutFile = true;
    steps.unmodifiedWithoutFile = true;
    steps.clear = [this] { m_text.clear(); };
    steps.take = [this](const std::string& bytes) {
        wxMemoryInputStream file(bytes.data(), bytes.size());
        pmDataInputStream data(file, wxConvUTF8);
        bool utf8 = false;
        wxVariant value;
        // The flag is passed anew for each value, so the encoding entry takes effect from the next
        // one. Names without a branch, such as the type, are read and ignored.
        while (pmReadAttributeValue(value, data, utf8))
        {
            const wxString name = value.GetName();
            if (name == wxT("text"))
                m_text = value.MakeString();
            else if (name == wxT("cwd"))
                m_cwd = value.MakeString();
            else if (name == wxT("encoding") && value.MakeString() == wxT("utf8"))
                utf8 = true;
        }
        return true;
    };
    return LoadFromProject(steps);
}

pmDocument* pmHTMLDocument::Clone()
{
    // The caller receives the new object. Outside a drag, the file name is left as CopyObject set
    // it.
    pmHTMLDocument* doc = new pmHTMLDocument(GetName());
    doc->CopyObject(*this);
    pmProjectManager* manager = pmGetProjectManager();
    if (manager && manager->GetPasteInDrag())
    {
        // A drag moves the note: it keeps its file instead of copying it.
        doc->m_filename = m_filename;
        doc->m_copySourcePath.clear();
    }
    return doc;
}

// Callers pass the loaded state from before their own Load, so text that was already in memory, or
// is on display, is kept.
void pmHTMLDocument::Release(bool wasLoaded)
{
    if (!IsDisplayed() && !wasLoaded && IsLoaded())
    {
        m_text.clear();
        SetLoaded(false);
    }
}

long pmHTMLDocument::SearchContent(const wxString& text, long, int flags)
{
    bool wasLoaded = IsLoaded();
    if (!wasLoaded)
        Load();
    wxString haystack = m_text;
    wxString needle = text;
    // Bit 0 ignores case by lowering copies; m_text is unchanged. Searching "Red Fox" for "fox"
    // gives 4 with the bit set and -1 without it.
    if (flags & 1)
    {
        haystack.MakeLower();
        needle.MakeLower();
    }
    int pos = haystack.Find(needle);
    Release(wasLoaded);
    return pos == wxNOT_FOUND ? -1 : long(pos);
}

bool pmHTMLDocument::GenerateHTMLBody(wxTextOutputStream& stream, bool)
{
    GenerateHTMLHeading(stream);
    bool wasLoaded = IsLoaded();
    if (!wasLoaded)
        Load();
    // Must precede Release, which may clear the text.
    stream.WriteString(m_text);
    Release(wasLoaded);
    return true;
}

wxString pmHTMLDocument::GetSmallHTMLIconName() const
{
    return GetHTMLIconName(wxT("ArtFolder"));
}

wxString pmHTMLDocument::GetContent()
{
    // Pulls edits still held by the view into the document first, so the result includes them.
    if (IsModified() && GetView())
        GetView()->TransferDataToDocument(this);
    if (!IsLoaded())
        Load();
    return m_text;
}

bool pmHTMLDocumentNonPersistent::CreateNewDocument()
{
    SetModified(true);
    // Counting as loaded keeps searches and GetContent from calling Load for a note that has no
    // file.
    SetLoaded(true);
    return true;
}

// Overridden so that the copy is non-persistent too; it has no special case for drags, as there is
// no file to carry over.
pmDocument* pmHTMLDocumentNonPersistent::Clone()
{
    pmHTMLDocumentNonPersistent* doc = new pmHTMLDocumentNonPersistent(GetName());
    doc->CopyObject(*this);
    return doc;
}
