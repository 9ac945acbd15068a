/*
 * Makes the documents, views and context menus of one document type. The objects come from
 * wxWidgets run-time class information, so a template holds class descriptors and no factory code;
 * where a descriptor is null, the matching create call gives null. The display names sit in a
 * fixed table whose used length grows with the highest index stored.
 */
#include "framework/pmdoctemplate.h"

#include "framework/pmdocview.h"
#include "framework/pmprojman.h"
#include "utils/checkedcast.h"

#include <wx/window.h>

wxIMPLEMENT_ABSTRACT_CLASS(pmDocumentTemplate, wxObject);

pmDocumentTemplate::pmDocumentTemplate(wxClassInfo* documentClass, wxClassInfo* viewClass,
                                       const wxString& displayName, const wxString& typeName,
                                       const wxString& defaultExtension, bool visible)
    : m_documentClass(documentClass),
      m_viewClass(viewClass),
      m_typeName(typeName),
      m_displayNameCount(1),
      m_defaultExtension(defaultExtension),
      m_visible(visible),
      m_useFileNameAsTitle(false)
{
    m_displayNames[0] = displayName;
}

pmDocumentTemplate::~pmDocumentTemplate() = default;

void pmDocumentTemplate::SetDisplayName(const wxString& name, int index)
{
    if (index < 0 || index >= MaxDisplayNames)
        return;
    m_displayNames[index] = name;
    // Storing beyond the used part takes in the gap as well: with one name present, storing at
    // index 3 makes the count 4, and indices 1 and 2 read as empty names.
    if (index >= m_displayNameCount)
        m_displayNameCount = index + 1;
}

wxString pmDocumentTemplate::GetDisplayName(int index) const
{
    if (index < 0 || index >= m_displayNameCount)
        return wxString();
    return m_displayNames[index];
}

pmDocument* pmDocumentTemplate::CreateDocumentForExtension(const wxString& extension)
{
    // The false argument makes the comparison ignore case, so TXT matches a default extension of
    // txt.
    if (!m_documentClass || !m_defaultExtension.IsSameAs(extension, false))
        return nullptr;
    return pmCheckedCast<pmDocument>(m_documentClass->CreateObject());
}

pmDocument* pmDocumentTemplate::CreateDocument()
{
    if (!m_documentClass)
        return nullptr;
    pmDocument* doc = pmCheckedCast<pmDocument>(m_documentClass->CreateObject());
    // CreateObject gives null for a class that cannot be created dynamically, so the result is
    // tested before the type name is stamped on it. That name later leads the document back to its
    // template.
    if (doc)
        doc->SetTypeName(GetTypeName());
    return doc;
}

pmDocument* pmDocumentTemplate::CreateDocumentForName(const wxString&)
{
    return CreateDocument();
}

bool pmDocumentTemplate::CanCreateAsChild(pmDocument*, pmDocument*, const wxString&,
                                          const wxString&, wxString&)
{
    return true;
}

pmView* pmDocumentTemplate::CreateView()
{
    if (!m_viewClass)
        return nullptr;
    return pmCheckedCast<pmView>(m_viewClass->CreateObject());
}

wxMenu* pmDocumentTemplate::CreateMenu(pmDocument* document)
{
    pmProjectManager* manager = pmGetProjectManager();
    return manager ? manager->CreateDocumentContextMenu(document) : nullptr;
}

void pmDocumentTemplate::OnNewDocument(pmDocument*, pmDocument*)
{
    // The manager gives the new document's view the keys once this is done.
}
