/*
 * Implements a folder document that also holds a text of its own, with a font face, size and
 * family stored as attributes. The text is loaded from the project when it is needed: searching
 * and HTML output load it for the moment and release it again if the document is neither displayed
 * nor loaded before. The font settings travel separately, through the enumerate, hash and
 * recognise methods, which must agree on the same three fields.
 */
#include "workspace/pmtextfolder.h"

#include "framework/pmencoding.h"
#include "framework/pmproject.h"
#include "framework/pmprojman.h"
#include "workspace/pmtextnote.h"

#include <wx/filename.h>
#include <wx/txtstrm.h>

wxIMPLEMENT_DYNAMIC_CLASS(pmTextFolderDocument, pmFolderDocument);
wxIMPLEMENT_CLASS(pmTextFolderTemplate, pmDocumentTemplate);

pmTextFolderDocument::pmTextFolderDocument(const wxString& title)
    : pmFolderDocument(title), m_facename(wxT("Arial")), m_pointSize(10), m_family(74)
{
    SetTypeName(wxT("text-folder-document"));
    SetIconName(wxT("folder"));
}

bool pmTextFolderDocument::CreateNewDocument()
{
    return CreateNoteFile(wxT("doc-"), wxT("fol"), false);
}

bool pmTextFolderDocument::RemoveFile()
{
    QueueOwnFileForDeletion();
    return true;
}

bool pmTextFolderDocument::Save()
{
    // The text reaches the folder's file when the project is saved.
    return SaveToProject(false, [this] { m_text.clear(); });
}

bool pmTextFolderDocument::SerializeContent(std::string& bytes)
{
    // While the document is not loaded, m_text does not stand for its content, so failing here
    // keeps an empty text from being taken for it.
    if (!IsLoaded())
        return false;
    bytes = pmNoteTextBytes(m_text);
    return true;
}

bool pmTextFolderDocument::Load()
{
    // Unlike a text note, a folder whose file cannot be read keeps its flags.
    LoadSteps steps;
    steps.clear = [this] { m_text.clear(); };
    steps.take = [this](const std::string& bytes) {
        // Decoding goes into a local first, so a failure leaves m_text as it was.
        wxString text;
        if (!pmDecodeNoteText(bytes, GetFullPath(), text))
            return false;
        m_text = text;
        return true;
    };
    return LoadFromProject(steps);
}

pmDocument* pmTextFolderDocument::Clone()
{
    // The text must be in memory before it can be copied. The caller receives a new document.
    if (!IsLoaded())
        Load();
    pmTextFolderDocument* doc = new pmTextFolderDocument(GetName());
    doc->CopyObject(*this);
    doc->m_text = m_text;
    doc->m_facename = m_facename;
    doc->m_pointSize = m_pointSize;
    doc->m_family = m_family;
    pmProjectManager* manager = pmGetProjectManager();
    // The copy is pointed at the same file here only during a paste that belongs to a drag.
    if (manager && manager->GetPasteInDrag())
        doc->m_filename = m_filename;
    return doc;
}

bool pmTextFolderDocument::EnumerateAttributes(pmVariantArray& values)
{
    pmFolderDocument::EnumerateAttributes(values);
    // These names are the keys that RecogniseAttribute looks for; a name changed in one place
    // alone would no longer be read back.
    values.Add(wxVariant(m_facename, wxT("facename")));
    values.Add(wxVariant(long(m_pointSize), wxT("pointsize")));
    values.Add(wxVariant(long(m_family), wxT("family")));
    return true;
}

void pmTextFolderDocument::HashAttributes(pmAttributeHash& hash) const
{
    pmFolderDocument::HashAttributes(hash);
    hash.Add(m_facename);
    hash.Add(long(m_pointSize));
    hash.Add(long(m_family));
}

bool pmTextFolderDocument::RecogniseAttribute(const wxVariant& value)
{
    // The base class gets the first try, so the names here are reached only if it does not claim
    // them. An unknown name answers false.
    if (pmFolderDocument::RecogniseAttribute(value))
        return true;
    const wxString& name = value.GetName();
    if (name == wxT("facename"))
        m_facename = value.GetString();
    else if (name == wxT("pointsize"))
        m_pointSize = int(value.GetLong());
    else if (name == wxT("family"))
        m_family = int(value.GetLong());
    else
        return false;
    return true;
}

long pmTextFolderDocument::SearchContent(const wxString& text, long, int flags)
{
    bool wasLoaded = IsLoaded();
    if (!wasLoaded)
        Load();
    wxString haystack = m_text;
    wxString needle = text;
    // Bit 1 of flags ignores case by lowering copies of both strings, which leaves m_text
    // untouched.
    if (flags & 1)
    {
        haystack.MakeLower();
        needle.MakeLower();
    }
    int pos = haystack.Find(needle);
    // Releases the text if this search was what loaded it. IsLoaded is asked again because Load
    // may have failed.
    if (!IsDisplayed() && !wasLoaded && IsLoaded())
    {
        m_text.clear();
        SetLoaded(false);
    }
    // The result is the zero-based position of the first match, or -1.
    return pos == wxNOT_FOUND ? -1 : long(pos);
}

bool pmTextFolderDocument::GenerateHTMLBody(wxTextOutputStream& stream, bool)
{
    GenerateHTMLHeading(stream);
    bool wasLoaded = IsLoaded();
    if (!wasLoaded)
        Load();
    pmOutputTextAsHTML(stream, m_text);
    // The same temporary loading as in SearchContent: a displayed or already loaded document keeps
    // its text.
    if (!IsDisplayed() && !wasLoaded && IsLoaded())
    {
        m_text.clear();
        SetLoaded(false);
    }
    return true;
}

wxString pmTextFolderDocument::GetSmallHTMLIconName() const
{
    return GetHTMLIconName(wxT("ArtFolder"));
}

wxString pmTextFolderDocument::GetContent()
{
    // Edits still in the view are moved into the document first, so that the returned text
    // includes them.
    if (IsModified() && GetView())
        GetView()->TransferDataToDocument(this);
    if (!IsLoaded())
        Load();
    return m_text;
}
