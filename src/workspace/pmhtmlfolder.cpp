#include "workspace/pmhtmlfolder.h"

#include "framework/pmproject.h"
#include "framework/pmprojman.h"
#include "framework/pmroot.h"
#include "framework/pmcast.h"

#include <wx/settings.h>
#include <wx/txtstrm.h>

wxIMPLEMENT_DYNAMIC_CLASS(pmHTMLFolderDocument, pmFolderDocument);
wxIMPLEMENT_CLASS(pmHTMLFolderTemplate, pmDocumentTemplate);
wxIMPLEMENT_DYNAMIC_CLASS(pmHTMLFolderView, pmView);

long pmHTMLFolderTemplate::sm_htmlBorderStyle = wxBORDER_NONE;

pmHTMLFolderDocument::pmHTMLFolderDocument(const wxString& title) : pmFolderDocument(title)
{
    SetIconName(wxT("folder"));
    SetTypeName(wxT("html-folder-document"));
    SetTransient(true);
}

bool pmHTMLFolderDocument::CreateNewDocument()
{
    SetCreationDate(wxDateTime::Now());
    if (GetProject())
        GetProject()->SetModified(true);
    SetModified(true);
    SetLoaded(true);
    CopyOriginalFile();
    return true;
}

bool pmHTMLFolderDocument::Save()
{
    if (GetView())
        GetView()->TransferDataToDocument(this);
    if (IsLoaded())
    {
        m_htmlText.clear();
        SetModified(false);
        SetLoaded(false);
    }
    return true;
}

bool pmHTMLFolderDocument::Load()
{
    SetModified(false);
    SetLoaded(true);
    return true;
}

pmDocument* pmHTMLFolderDocument::Clone()
{
    pmHTMLFolderDocument* doc = new pmHTMLFolderDocument(GetName());
    doc->CopyObject(*this);
    pmProjectManager* manager = pmGetProjectManager();
    if (manager && manager->GetPasteInDrag())
        doc->m_filename = m_filename;
    return doc;
}

void pmHTMLFolderDocument::CopyObject(const pmHTMLFolderDocument& other)
{
    pmDocument::CopyObject(other);
    m_htmlText = other.m_htmlText;
    m_cwd = other.m_cwd;
}

long pmHTMLFolderDocument::SearchContent(const wxString&, long, int)
{
    return -1;
}

bool pmHTMLFolderDocument::GenerateHTMLBody(wxTextOutputStream& stream, bool)
{
    return pmFolderDocument::GenerateHTMLHeading(stream);
}

wxString pmHTMLFolderDocument::GetSmallHTMLIconName() const
{
    return GetHTMLIconName(wxT("ArtFolder"));
}

namespace
{
pmHTMLFolderTemplate* FindFolderTemplate(const pmDocument* doc)
{
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager)
        return nullptr;
    return pmCheckedCast<pmHTMLFolderTemplate>(manager->FindTemplateByInfo(doc->GetClassInfo()));
}
} // namespace

wxString pmHTMLFolderDocument::GetContent(bool full)
{
    pmHTMLFolderTemplate* temp = FindFolderTemplate(this);
    if (temp && !temp->GetHTMLText().empty())
    {
        wxString page = temp->GetHTMLText();
        page.Replace(wxT("$DOCNAME$"), pmEscapeHTMLText(GetEffectiveName()));
        page.Replace(wxT("$CHILDREN$"), GetChildContent(full));
        return page;
    }
    wxString page = wxT("<html>");
    page << wxT("<body bgcolor=\"#FFFFFF\" TEXT=\"#000000\" VLINK=\"#000000\" LINK=\"#000000\" "
                "ALINK=\"#000000\">\n");
    page << GetTitleContent() << wxT("<P>\n") << GetChildContent(full) << wxT("</body></html>");
    return page;
}

wxString pmHTMLFolderDocument::GetTitleContent()
{
    return wxT("<H3>") + pmEscapeHTMLText(GetEffectiveName()) + wxT("</H3>");
}

wxString pmHTMLFolderDocument::GetChildContent(bool full)
{
    pmProjectManager* manager = pmGetProjectManager();
    wxString prefix = manager ? manager->GetResourcePrefix() : wxString();
    bool usePreviews = true;
    if (manager)
    {
        wxVariant value(true);
        if (manager->GetConfigValue(wxT("General/UseImagePreviews"), value) &&
            value.GetType() == wxT("bool"))
            usePreviews = value.GetBool();
    }

    wxString html;
    bool anyPreview = false;
    int i = 0;
    for (wxList::compatibility_iterator node = GetChildren().GetFirst(); node;
         node = node->GetNext(), i++)
    {
        pmDocument* child = static_cast<pmDocument*>(node->GetData());
        html << wxT("<img src=\"") << prefix << child->GetSmallHTMLIconName()
             << wxT("\"> &nbsp;&nbsp;") << wxT("<a href=\"$") << i << wxT("\">")
             << pmEscapeHTMLText(child->GetEffectiveName()) << wxT("</a><br>\n");
        if (child->ProvidesPreview() && usePreviews)
            anyPreview = true;
    }

    if (anyPreview && full)
    {
        html << wxT("<p>") << wxT("<center><hr><table border=0 align=center>\n");
        int cells = 0;
        int j = 0;
        for (wxList::compatibility_iterator node = GetChildren().GetFirst(); node;
             node = node->GetNext(), j++)
        {
            pmDocument* child = static_cast<pmDocument*>(node->GetData());
            if (!child->ProvidesPreview())
                continue;
            wxString link = wxString::Format(wxT("$%d"), j);
            if (cells % 2 == 0)
                html << wxT("<tr>\n");
            html << wxT("<td width=200 align=center>\n") << child->GetPreviewHTML(link)
                 << wxT("<p>") << wxT("<a href=\"") << link << wxT("\">")
                 << pmEscapeHTMLText(child->GetEffectiveName()) << wxT("</a>\n")
                 << wxT("</td>\n");
            cells++;
            if (cells % 2 == 0)
                html << wxT("</tr>\n");
        }
        if (cells % 2 == 1)
            html << wxT("</tr>");
        html << wxT("</table></center>\n");
    }
    return html;
}

pmHTMLFolderTemplate::pmHTMLFolderTemplate(wxClassInfo* documentClass, wxClassInfo* viewClass,
                                           const wxString& displayName,
                                           const wxString& typeName,
                                           const wxString& defaultExtension, bool visible)
    : pmDocumentTemplate(documentClass, viewClass, displayName, typeName, defaultExtension,
                         visible),
      m_maxHtmlSize(10000, 10000),
      m_minHtmlBorder(0),
      m_useBackgroundBitmap(false),
      m_verticalAlignment(2)
{
}

wxColour pmHTMLFolderTemplate::GetBackgroundColour() const
{
    // Asked lazily: the system colours need the GUI to be up.
    if (m_backgroundColour.IsOk())
        return m_backgroundColour;
    return wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
}

pmHTMLFolderView::pmHTMLFolderView() : pmView(wxT("HTML Folder View")), m_displayFull(true)
{
}

bool pmHTMLFolderView::Activate()
{
    pmDocument* doc = GetDocument();
    if (!doc)
        return false;
    if (!doc->IsLoaded())
    {
        doc->Load();
        doc->SetModified(false);
    }
    UpdateDisplay(false);
    return true;
}

bool pmHTMLFolderView::Deactivate(bool)
{
    pmDocument* doc = GetDocument();
    if (doc && doc->IsModified() && doc->IsLoaded())
    {
        doc->Save();
        doc->SetModified(false);
    }
    m_displayFull = true;
    return true;
}

bool pmHTMLFolderView::TransferDataToDocument(pmDocument* doc)
{
    if (doc)
        doc->SetLoaded(true);
    return true;
}

bool pmHTMLFolderView::TransferDataToView(pmDocument*)
{
    return true;
}

bool pmHTMLFolderView::CreateWindows(pmContainerWindow*)
{
    // The folder page window belongs to the workspace windows.
    return false;
}

bool pmHTMLFolderView::DestroyWindows(pmContainerWindow*)
{
    m_window = nullptr;
    return true;
}

bool pmHTMLFolderView::SetFocus()
{
    return m_window != nullptr;
}

bool pmHTMLFolderView::OnChangeTitle(const wxString& title)
{
    bool ok = pmView::OnChangeTitle(title);
    UpdateDisplay(true);
    return ok;
}

void pmHTMLFolderView::RefreshAppearance()
{
    pmView::RefreshAppearance();
}

void pmHTMLFolderView::UpdateDisplay(bool full)
{
    if (!GetDocument())
        return;
    m_displayFull = full;
}
