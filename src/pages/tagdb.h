#ifndef QS_PAGES_TAGDB_H
#define QS_PAGES_TAGDB_H

// The element catalog: the HTML elements and entities the writer inserts
// into pages, in named groups, each with its attributes. Value classes: copies
// are deep and the lists own what they hold. The fields are public so that
// the settings page can bind its validators straight to them.

#include <wx/arrstr.h>
#include <wx/list.h>
#include <wx/object.h>
#include <wx/string.h>

class pmDataInputStream;
class wxDataOutputStream;

class heTagAttribute : public wxObject
{
    wxDECLARE_CLASS(heTagAttribute);

public:
    heTagAttribute(const wxString& name = wxEmptyString, const wxString& value = wxEmptyString,
                   const wxString& description = wxEmptyString,
                   const wxString& type = wxEmptyString, bool use = true);
    heTagAttribute(const heTagAttribute& attr);
    heTagAttribute& operator=(const heTagAttribute& attr);

    void Copy(const heTagAttribute& attr);
    bool operator==(const heTagAttribute& attr) const;
    bool operator!=(const heTagAttribute& attr) const { return !(*this == attr); }

    const wxString& GetName() const { return m_name; }
    void SetName(const wxString& name) { m_name = name; }
    const wxString& GetValue() const { return m_value; }
    void SetValue(const wxString& value) { m_value = value; }
    const wxString& GetConstraints() const { return m_constraints; }
    void SetConstraints(const wxString& constraints) { m_constraints = constraints; }
    const wxString& GetType() const { return m_type; }
    void SetType(const wxString& type) { m_type = type; }
    const wxString& GetDescription() const { return m_description; }
    void SetDescription(const wxString& description) { m_description = description; }
    bool GetUseAttribute() const { return m_use; }
    void SetUseAttribute(bool use) { m_use = use; }
    bool GetSupportedByIE() const { return m_supportedByIE; }
    void SetSupportedByIE(bool supported) { m_supportedByIE = supported; }
    bool GetSupportedByWxHTML() const { return m_supportedByWxHTML; }
    void SetSupportedByWxHTML(bool supported) { m_supportedByWxHTML = supported; }

    // One attribute list; Load is false when the list is damaged or cut
    // short (the fields read so far are kept).
    bool Load(pmDataInputStream& stream, bool utf8);
    bool Save(wxDataOutputStream& stream) const;

    wxString m_name;
    wxString m_value;
    wxString m_constraints;
    wxString m_type;
    wxString m_description;
    bool m_use;
    bool m_supportedByIE;
    bool m_supportedByWxHTML;
};

WX_DECLARE_LIST(heTagAttribute, heTagAttributeList);

class heTagAttributes : public wxObject
{
    wxDECLARE_CLASS(heTagAttributes);

public:
    heTagAttributes();
    heTagAttributes(const heTagAttributes& attrs);
    ~heTagAttributes() override;
    heTagAttributes& operator=(const heTagAttributes& attrs);

    // Appends copies; keeps what is there.
    void Copy(const heTagAttributes& attrs);
    bool operator==(const heTagAttributes& attrs) const;
    bool operator!=(const heTagAttributes& attrs) const { return !(*this == attrs); }

    heTagAttributeList& GetList() { return m_attributes; }
    const heTagAttributeList& GetList() const { return m_attributes; }
    size_t GetCount() const { return m_attributes.GetCount(); }

    // Takes ownership.
    void AddAttribute(heTagAttribute* attr);
    // Unlinks only; the caller deletes.
    void RemoveAttribute(heTagAttribute* attr);
    void Clear();

    // Exact name comparison; null when none.
    heTagAttribute* FindAttribute(const wxString& name) const;
    wxString FindAttributeValue(const wxString& name) const;
    heTagAttribute* FindOrCreateAttribute(const wxString& name);
    void SetAttribute(const wxString& name, const wxString& value);

    void MoveAttributeUpOrDown(int index, bool up);

private:
    heTagAttributeList m_attributes;
};

class heTagDef : public wxObject
{
    wxDECLARE_CLASS(heTagDef);

public:
    heTagDef(const wxString& name = wxEmptyString, const wxString& description = wxEmptyString,
             const wxString& body = wxEmptyString, const wxString& parameters = wxEmptyString);
    heTagDef(const heTagDef& def);
    heTagDef& operator=(const heTagDef& def);

    void Copy(const heTagDef& def);
    bool operator==(const heTagDef& def) const;
    bool operator!=(const heTagDef& def) const { return !(*this == def); }

    const wxString& GetName() const { return m_name; }
    void SetName(const wxString& name) { m_name = name; }
    const wxString& GetRealName() const { return m_realName; }
    void SetRealName(const wxString& name) { m_realName = name; }
    const wxString& GetDescription() const { return m_description; }
    void SetDescription(const wxString& description) { m_description = description; }
    heTagAttributes& GetAttributes() { return m_attributes; }
    const heTagAttributes& GetAttributes() const { return m_attributes; }
    bool GetSupportedByIE() const { return m_supportedByIE; }
    void SetSupportedByIE(bool supported) { m_supportedByIE = supported; }
    bool GetSupportedByWxHTML() const { return m_supportedByWxHTML; }
    void SetSupportedByWxHTML(bool supported) { m_supportedByWxHTML = supported; }
    const wxString& GetGroup() const { return m_group; }
    void SetGroup(const wxString& group) { m_group = group; }
    bool GetNeedsTerminator() const { return m_needsTerminator; }
    void SetNeedsTerminator(bool needs) { m_needsTerminator = needs; }
    const wxString& GetBody() const { return m_body; }
    void SetBody(const wxString& body) { m_body = body; }
    const wxString& GetParameters() const { return m_parameters; }
    void SetParameters(const wxString& parameters) { m_parameters = parameters; }
    bool GetShowOnToolbar() const { return m_showOnToolbar; }
    void SetShowOnToolbar(bool show) { m_showOnToolbar = show; }
    const wxString& GetShortcut() const { return m_shortcut; }
    void SetShortcut(const wxString& shortcut) { m_shortcut = shortcut; }

    // The inserted name begins with "&".
    bool IsEntity() const;
    // The name of the element's toolbar picture among the resources.
    wxString GetIconName() const;
    // The first line of the description, shortened to about maxLength.
    wxString GetToolTipHelp(int maxLength) const;
    // The text inserted before and after the selection.
    wxString GetTagStart() const;
    wxString GetTagEnd() const;

    wxString m_name;
    wxString m_realName;
    wxString m_description;
    heTagAttributes m_attributes;
    bool m_supportedByIE;
    bool m_supportedByWxHTML;
    wxString m_group;
    bool m_needsTerminator;
    wxString m_body;
    wxString m_parameters;
    bool m_showOnToolbar;
    wxString m_shortcut;
};

WX_DECLARE_LIST(heTagDef, heTagDefList);

enum class heTagDbLoad
{
    Loaded,
    CannotOpen,
    Damaged
};

class heTagDb : public wxObject
{
    wxDECLARE_CLASS(heTagDb);

public:
    heTagDb();
    heTagDb(const heTagDb& db);
    ~heTagDb() override;
    heTagDb& operator=(const heTagDb& db);

    // The modified flag is neither copied nor compared.
    void Copy(const heTagDb& db);
    bool operator==(const heTagDb& db) const;
    bool operator!=(const heTagDb& db) const { return !(*this == db); }

    heTagDefList& GetTags() { return m_tags; }
    const heTagDefList& GetTags() const { return m_tags; }
    size_t GetTagCount() const { return m_tags.GetCount(); }
    const wxArrayString& GetGroups() const { return m_groups; }
    const wxArrayString& GetGroupDescriptions() const { return m_groupDescriptions; }

    // Takes ownership.
    void AddTag(heTagDef* def);
    // Unlinks only; the caller deletes.
    void RemoveTag(heTagDef* def);
    void Clear();

    // Display names compare without regard to case; null when none.
    heTagDef* FindTag(const wxString& name) const;
    bool FindTagsByRealName(const wxString& realName, wxArrayString& names) const;
    void MoveTagUpOrDown(const wxString& name, bool up);

    bool GroupExists(const wxString& name) const;
    void AddGroup(const wxString& name, const wxString& description);
    void RenameGroup(const wxString& oldName, const wxString& newName);
    // Deletes the group's elements too.
    void RemoveGroup(const wxString& name);
    void MoveGroupUpOrDown(const wxString& name, bool up);
    wxString FindGroupDescription(const wxString& name) const;
    void SetGroupDescription(const wxString& name, const wxString& description);

    // The catalog file "tags.db". LoadFile tells the user of a file it cannot
    // use; of a damaged file the entries before the damage stay loaded.
    // SaveFile writes through a temporary file and keeps the previous file as
    // a backup; a failure is logged and leaves the old file in place.
    bool LoadFile(const wxString& path);
    // The same without a word to the user.
    heTagDbLoad LoadFileQuietly(const wxString& path);
    bool SaveFile(const wxString& path);
    // False when the data ends early or is damaged.
    bool DoLoadFile(pmDataInputStream& stream);
    bool DoSaveFile(wxDataOutputStream& stream) const;

    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

private:
    int FindGroupIndex(const wxString& name) const;

    heTagDefList m_tags;
    wxArrayString m_groups;
    wxArrayString m_groupDescriptions;
    bool m_modified;
};

// Where the application keeps its catalog: "tags.db" in the application
// folder, or, when that folder cannot be written, in the user's settings
// folder, which is then read first.
wxString heGetUserSettingsFolder();
wxString heGetUserTagDbPath();
// The file start-up reads: the user's copy when there is one, else the
// application folder's; empty when neither exists.
wxString heFindTagDbFile(const wxString& appDir);
// Saves into the application folder when it can be written, else into the
// user's settings folder (made when missing); false when neither worked.
bool heSaveAppTagDb(heTagDb& db, const wxString& appDir);
// Loads the catalog start-up reads, asking nothing; what the writer needs
// to be told (which file, what is missing, what to do) is returned, empty
// when the catalog loaded whole.
wxString heLoadAppTagDb(heTagDb& db, const wxString& appDir);

#endif
