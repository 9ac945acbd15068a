#ifndef QS_FRAMEWORK_PMXMLCONFIG_H
#define QS_FRAMEWORK_PMXMLCONFIG_H

// A configuration store kept in one XML file: groups are "path" elements,
// entries "value" elements with "name" and "type" attributes and their value
// as text.

#include "framework/pmhtmlparser.h"

#include <wx/confbase.h>

class wxInputStream;

// Only "path" and "value" own content up to their closing tags.
class pmXMLHelperParser : public pmSimpleHtmlParser
{
public:
    bool IsCloseTagNeeded(const wxString& name) const override;
};

class pmXMLConfig : public wxConfigBase
{
public:
    pmXMLConfig(const wxString& appName = wxEmptyString,
                const wxString& vendorName = wxEmptyString,
                const wxString& localFilename = wxEmptyString,
                const wxString& globalFilename = wxEmptyString);
    explicit pmXMLConfig(wxInputStream& stream);
    ~pmXMLConfig() override;

    void SetPath(const wxString& path) override;
    const wxString& GetPath() const override { return m_path; }

    bool GetFirstGroup(wxString& name, long& index) const override;
    bool GetNextGroup(wxString& name, long& index) const override;
    bool GetFirstEntry(wxString& name, long& index) const override;
    bool GetNextEntry(wxString& name, long& index) const override;

    size_t GetNumberOfEntries(bool recursive = false) const override;
    size_t GetNumberOfGroups(bool recursive = false) const override;

    bool HasGroup(const wxString& name) const override;
    bool HasEntry(const wxString& name) const override;
    EntryType GetEntryType(const wxString& name) const override;

    bool Flush(bool currentOnly = false) override;

    bool RenameEntry(const wxString& oldName, const wxString& newName) override;
    bool RenameGroup(const wxString& oldName, const wxString& newName) override;

    bool DeleteEntry(const wxString& key, bool deleteGroupIfEmpty = true) override;
    bool DeleteGroup(const wxString& key) override;
    bool DeleteAll() override;

    const wxString& GetFileName() const { return m_fileName; }

    // True when the file nests deeper than the parser goes, or holds a value
    // longer than it reads: the store holds only part of it, or nothing, and
    // is never written back over it.
    bool IsIncomplete() const { return m_parser.IsTooDeep() || m_valueTooLong; }
    // True when the file was not read for a value longer than pmMaxValueBytes.
    bool IsValueTooLong() const { return m_valueTooLong; }

    static pmSimpleHtmlTag* FindChildTagWithName(pmSimpleHtmlTag* parent, const wxString& tagName,
                                                 const wxString& name);

protected:
    bool DoReadString(const wxString& key, wxString* value) const override;
    bool DoReadLong(const wxString& key, long* value) const override;
    bool DoReadDouble(const wxString& key, double* value) const override;
    bool DoReadBool(const wxString& key, bool* value) const override;
    bool DoReadBinary(const wxString& key, wxMemoryBuffer* buf) const override;

    bool DoWriteString(const wxString& key, const wxString& value) override;
    bool DoWriteLong(const wxString& key, long value) override;
    bool DoWriteDouble(const wxString& key, double value) override;
    bool DoWriteBool(const wxString& key, bool value) override;
    bool DoWriteBinary(const wxString& key, const wxMemoryBuffer& buf) override;

public:
    virtual bool DoReadInt(const wxString& key, int* value) const;
    virtual bool DoWriteInt(const wxString& key, int value);

private:
    void Init();
    void SetRootPath();
    bool DoRead(const wxString& key, wxString& value, EntryType& type) const;
    bool DoWrite(const wxString& key, const wxString& value, EntryType type);
    bool DoDelete(const wxString& key, const wxString& tagName);
    size_t CountChildren(const pmSimpleHtmlTag* group, const wxString& tagName,
                         bool recursive) const;
    bool GetNextChild(const wxString& tagName, wxString& name, long& index) const;
    bool Rename(const wxString& tagName, const wxString& oldName, const wxString& newName);

    wxString m_fileName;
    wxString m_path;
    pmSimpleHtmlTag* m_groupTag;
    pmXMLHelperParser m_parser;
    bool m_changed;
    bool m_valueTooLong = false;
};

#endif
