/*
 * Implements a project node whose whole HTML output is its name, escaped and set as a level-two
 * heading. The body generator ignores its flag argument and just runs the heading generator, so a
 * change to the heading shows in both.
 */
#include "framework/pmfolder.h"

#include "framework/pmencoding.h"
#include "framework/pmproject.h"
#include "framework/pmprojman.h"

#include <wx/txtstrm.h>

wxIMPLEMENT_DYNAMIC_CLASS(pmFolderDocument, pmDocument);

pmFolderDocument::pmFolderDocument(const wxString& title) : pmDocument(title)
{
    SetTypeName(wxT("folder-document"));
    SetIconName(wxT("folder"));
}

bool pmFolderDocument::CreateNewDocument()
{
    SetCreationDate(wxDateTime::Now());
    if (GetProject())
        GetProject()->SetModified(true);
    SetModified(true);
    SetLoaded(true);
    return true;
}

pmDocument* pmFolderDocument::Clone()
{
    // The caller gets a new heap object, already named before CopyObject runs.
    pmFolderDocument* doc = new pmFolderDocument(GetName());
    doc->CopyObject(*this);
    return doc;
}

bool pmFolderDocument::GenerateHTMLHeading(wxTextOutputStream& stream)
{
    stream << wxT("<H2>");
    pmOutputTextAsHTML(stream, GetName());
    stream << wxT("</H2>\n");
    return true;
}

bool pmFolderDocument::GenerateHTMLBody(wxTextOutputStream& stream, bool)
{
    GenerateHTMLHeading(stream);
    return true;
}

wxString pmFolderDocument::GetSmallHTMLIconName() const
{
    return GetHTMLIconName(wxT("ArtFolder"));
}
