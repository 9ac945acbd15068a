/*
 * Carries one search hit as plain strings plus a raw pointer to the object they describe. Copy
 * construction and assignment both go through Copy, which hands the values to Assign, so a copy
 * points at the same object as its source. Nothing here deletes that object or learns of its end,
 * so the pointer must not be used once its owner has destroyed it.
 */
#ifndef QS_FRAMEWORK_PMSEARCHDATA_H
#define QS_FRAMEWORK_PMSEARCHDATA_H

// One search hit: what the search list shows for it and the object found
// (not owned).

#include <wx/object.h>
#include <wx/string.h>

class pmSearchData : public wxObject
{
    wxDECLARE_CLASS(pmSearchData);

public:
    pmSearchData(const wxString& title = wxEmptyString, const wxString& created = wxEmptyString,
                 const wxString& parentPath = wxEmptyString,
                 const wxString& iconName = wxEmptyString, wxObject* object = nullptr)
        : m_title(title), m_created(created), m_parentPath(parentPath), m_iconName(iconName),
          m_object(object)
    {
    }
    // The base starts afresh with wxObject(), and m_object has no value until Copy sets it.
    pmSearchData(const pmSearchData& other) : wxObject() { Copy(other); }
    pmSearchData& operator=(const pmSearchData& other)
    {
        Copy(other);
        return *this;
    }

    // A field added to the class must be set here as well as in the first constructor, which fills
    // the members on its own; otherwise copies would lose it.
    void Assign(const wxString& title, const wxString& created, const wxString& parentPath,
                const wxString& iconName, wxObject* object)
    {
        m_title = title;
        m_created = created;
        m_parentPath = parentPath;
        m_iconName = iconName;
        m_object = object;
    }
    void Copy(const pmSearchData& other)
    {
        Assign(other.m_title, other.m_created, other.m_parentPath, other.m_iconName,
               other.m_object);
    }

    const wxString& GetTitle() const { return m_title; }
    const wxString& GetCreated() const { return m_created; }
    const wxString& GetParentPath() const { return m_parentPath; }
    const wxString& GetIconName() const { return m_iconName; }
    wxObject* GetObject() const { return m_object; }
    void SetObject(wxObject* object) { m_object = object; }

private:
    wxString m_title;
    wxString m_created;
    wxString m_parentPath;
    wxString m_iconName;
    wxObject* m_object;
};

#endif
