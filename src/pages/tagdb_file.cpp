// The catalog file "tags.db": attribute lists after a magic string and a
// version, and where the application keeps it.

#include "pages/tagdb.h"

#include "framework/pmattributes.h"
#include "framework/pmsafesave.h"
#include "utils/busy.h"
#include "utils/bytestream.h"
#include "utils/prompt.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>
#include <wx/wfstream.h>

#include <cstdlib>

namespace
{
// DoSaveFile writes this string whichever head the catalog was loaded with. Loading hands both
// strings to pmReadListFileHead, and the utf8 flag it fills is passed on to every list read that
// follows.
const wxChar kMagic[] = wxT("tagdb-utf8");
const wxChar kOldMagic[] = wxT("tagdb");
const wxChar kAppName[] = wxT("Quillstack");
const wxChar kFolderName[] = wxT("quillstack");
const wxChar kFileName[] = wxT("tags.db");

void ShowCatalogError(const wxString& message)
{
    // The null parent leaves the box without an owner window, as the catalog code knows none.
    qsAsk(message, kAppName, wxOK | wxICON_EXCLAMATION, nullptr);
}

// Records of the wrong type count as missing.
void Take(const wxVariant& value, wxString& field)
{
    // wxVariant's getters convert between types, so a number would come back as text here. The
    // type test prevents that, and a record that fails it leaves field at the value the caller
    // gave it.
    if (value.GetType() == wxT("string"))
        field = value.GetString();
}

// Without the test GetBool would also accept a number. A "tag-msie" record stored as a string
// therefore leaves the caller's default of true in place.
void Take(const wxVariant& value, bool& field)
{
    if (value.GetType() == wxT("bool"))
        field = value.GetBool();
}

// A count of the wrong type stays at the caller's 0, so the loop it controls does not run.
void Take(const wxVariant& value, long& field)
{
    if (value.GetType() == wxT("long"))
        field = value.GetLong();
}

// The overload chosen by the C++ type of value fixes the type of the variant, and Take checks that
// type on loading. A field must therefore be written and read with the same type, or its value is
// ignored on the next load.
bool Write(wxDataOutputStream& stream, const wxString& name, const wxString& value)
{
    return pmWriteAttributeValue(wxVariant(value, name), stream);
}

// Pass a wxString, not a bare literal, when text is meant: a pointer converts to bool before it
// converts to wxString, so a literal would end up in this overload.
bool Write(wxDataOutputStream& stream, const wxString& name, bool value)
{
    return pmWriteAttributeValue(wxVariant(value, name), stream);
}

// Callers cast their size_t counts to long, because an unsigned count fits bool and long equally
// well and the call would be ambiguous.
bool Write(wxDataOutputStream& stream, const wxString& name, long value)
{
    return pmWriteAttributeValue(wxVariant(value, name), stream);
}

// Nothing is created here; a folder that does not exist counts as not writable.
bool IsWritableFolder(const wxString& folder)
{
    return wxFileName::DirExists(folder) && wxFileName::IsDirWritable(folder);
}
} // namespace

// ---------------------------------------------------------------------------
// One attribute

bool heTagAttribute::Load(pmDataInputStream& stream, bool utf8)
{
    // The list is read first and applied afterwards, even when the read reports failure. The
    // result tells the caller whether the object may be kept; DoLoadFile deletes it on false.
    pmVariantArray list;
    const bool complete = pmReadAttributeList(list, stream, utf8);
    for (size_t i = 0; i < list.GetCount(); i++)
    {
        const wxVariant& value = list[i];
        const wxString& key = value.GetName();
        // Records are matched by name, so their order in the list does not matter and unknown
        // names are skipped. A missing record leaves the member as it was, and of two with the
        // same name and the right type the later one wins.
        if (key == wxT("attribute-name"))
            Take(value, m_name);
        else if (key == wxT("attribute-value"))
            Take(value, m_value);
        else if (key == wxT("attribute-type"))
            Take(value, m_type);
        else if (key == wxT("attribute-description"))
            Take(value, m_description);
        else if (key == wxT("attribute-constraints"))
            Take(value, m_constraints);
        else if (key == wxT("attribute-use"))
            Take(value, m_use);
        else if (key == wxT("attribute-msie"))
            Take(value, m_supportedByIE);
        else if (key == wxT("attribute-wxhtml"))
            Take(value, m_supportedByWxHTML);
    }
    return complete;
}

bool heTagAttribute::Save(wxDataOutputStream& stream) const
{
    // In the lines below the Write call stands to the left of "&& ok", so each record is still
    // attempted after an earlier one failed, while ok remembers the failure.
    bool ok = Write(stream, wxT("attribute-name"), m_name);
    ok = Write(stream, wxT("attribute-description"), m_description) && ok;
    ok = Write(stream, wxT("attribute-type"), m_type) && ok;
    ok = Write(stream, wxT("attribute-value"), m_value) && ok;
    ok = Write(stream, wxT("attribute-constraints"), m_constraints) && ok;
    ok = Write(stream, wxT("attribute-use"), m_use) && ok;
    ok = Write(stream, wxT("attribute-msie"), m_supportedByIE) && ok;
    ok = Write(stream, wxT("attribute-wxhtml"), m_supportedByWxHTML) && ok;
    // The end record closes the list. Without it the loader would run on into the next attribute
    // or element.
    return pmWriteAttributeEnd(stream) && ok;
}

// ---------------------------------------------------------------------------
// The whole catalog

bool heTagDb::DoLoadFile(pmDataInputStream& stream)
{
    // Neither flag is a result of this method: utf8 steers the reads below, while known is tested
    // by LoadFileQuietly on its probe of the same head.
    bool utf8 = false;
    bool known = false;
    if (!pmReadListFileHead(stream, kMagic, kOldMagic, utf8, known))
        return false;

    pmVariantArray header;
    if (!pmReadAttributeList(header, stream, utf8))
        return false;
    // Both counts start at 0, so a header that names neither gives an empty catalog and a
    // successful load.
    long tagCount = 0;
    long groupCount = 0;
    for (size_t i = 0; i < header.GetCount(); i++)
    {
        if (header[i].GetName() == wxT("tag-count"))
            Take(header[i], tagCount);
        else if (header[i].GetName() == wxT("group-count"))
            Take(header[i], groupCount);
    }
    if (tagCount < 0 || groupCount < 0)
        return false;

    // The counts come from the file. Every entry is at least an END record
    // and a short read ends the loop, so the data bounds the work and the
    // memory as surely as the counts do.
    for (long n = 0; n < tagCount; n++)
    {
        pmVariantArray list;
        if (!pmReadAttributeList(list, stream, utf8))
            return false;
        // These values hold for records the list lacks. An element with nothing but a "tag-name"
        // is supported by both viewers, needs a terminator, stays off the toolbar and has no
        // attributes.
        wxString name, realName, body, parameters, description, group, shortcut;
        bool msie = true, wxhtml = true, needsTerminator = true, showOnToolbar = false;
        long attributeCount = 0;
        for (size_t i = 0; i < list.GetCount(); i++)
        {
            const wxVariant& value = list[i];
            const wxString& key = value.GetName();
            if (key == wxT("tag-name"))
                Take(value, name);
            else if (key == wxT("tag-real-name"))
                Take(value, realName);
            else if (key == wxT("tag-body"))
                Take(value, body);
            else if (key == wxT("tag-parameters"))
                Take(value, parameters);
            else if (key == wxT("tag-description"))
                Take(value, description);
            else if (key == wxT("tag-msie"))
                Take(value, msie);
            else if (key == wxT("tag-wxhtml"))
                Take(value, wxhtml);
            else if (key == wxT("tag-group"))
                Take(value, group);
            else if (key == wxT("tag-need-terminator"))
                Take(value, needsTerminator);
            else if (key == wxT("tag-show-on-toolbar"))
                Take(value, showOnToolbar);
            else if (key == wxT("tag-shortcut"))
                Take(value, shortcut);
            else if (key == wxT("tag-attribute-count"))
                Take(value, attributeCount);
        }
        // Tested before the element is allocated, so there is nothing to free on this way out.
        if (attributeCount < 0)
            return false;

        heTagDef* def = new heTagDef(name, description, body, parameters);
        def->SetSupportedByIE(msie);
        def->SetSupportedByWxHTML(wxhtml);
        def->SetGroup(group);
        def->SetNeedsTerminator(needsTerminator);
        // An empty real name falls back to the catalog name: a list with "tag-name" set to "b" and
        // no "tag-real-name" passes "b" here.
        def->SetRealName(realName.empty() ? name : realName);
        def->SetShowOnToolbar(showOnToolbar);
        def->SetShortcut(shortcut);
        for (long a = 0; a < attributeCount; a++)
        {
            heTagAttribute* attr = new heTagAttribute();
            // The element is not in the catalog yet, so both objects belong to this method and
            // must be deleted here. Elements added in earlier rounds stay.
            if (!attr->Load(stream, utf8))
            {
                delete attr;
                delete def;
                return false;
            }
            // Lookups by name find only the first, so a second one would
            // be shown and saved but never used.
            if (def->GetAttributes().FindAttribute(attr->GetName()))
            {
                wxLogWarning(_("The element \"%s\" names the attribute \"%s\" twice; the second is left out."),
                             name, attr->GetName());
                delete attr;
                // The duplicate was read to its end before it was dropped, so the stream stands at
                // the next attribute. With id, class, id and a count of 3, all three are read and
                // two are kept.
                continue;
            }
            def->GetAttributes().AddAttribute(attr);
        }
        // An element without a name is dropped only now, after its attributes were read. Skipping
        // it earlier would leave them in the stream to be taken for the next element.
        if (name.empty())
            delete def;
        else
            AddTag(def);
    }

    // The group lists follow all elements and their attributes in the file, the order in which
    // DoSaveFile writes them.
    for (long n = 0; n < groupCount; n++)
    {
        pmVariantArray list;
        if (!pmReadAttributeList(list, stream, utf8))
            return false;
        wxString name, description;
        for (size_t i = 0; i < list.GetCount(); i++)
        {
            if (list[i].GetName() == wxT("group-name"))
                Take(list[i], name);
            else if (list[i].GetName() == wxT("group-description"))
                Take(list[i], description);
        }
        AddGroup(name, description);
    }
    return true;
}

bool heTagDb::DoSaveFile(wxDataOutputStream& stream) const
{
    pmWriteListFileHead(stream, kMagic);
    // The loader reads exactly as many lists as these counts promise, so they must match the loops
    // below. With 2 elements and 1 group the file holds two element lists, each followed by its
    // attributes, and then one group list.
    bool ok = Write(stream, wxT("tag-count"), long(m_tags.GetCount()));
    ok = Write(stream, wxT("group-count"), long(m_groups.GetCount())) && ok;
    ok = pmWriteAttributeEnd(stream) && ok;
    for (const heTagDef* def : m_tags)
    {
        ok = Write(stream, wxT("tag-name"), def->GetName()) && ok;
        ok = Write(stream, wxT("tag-real-name"), def->GetRealName()) && ok;
        ok = Write(stream, wxT("tag-body"), def->GetBody()) && ok;
        ok = Write(stream, wxT("tag-parameters"), def->GetParameters()) && ok;
        ok = Write(stream, wxT("tag-description"), def->GetDescription()) && ok;
        ok = Write(stream, wxT("tag-msie"), def->GetSupportedByIE()) && ok;
        ok = Write(stream, wxT("tag-wxhtml"), def->GetSupportedByWxHTML()) && ok;
        ok = Write(stream, wxT("tag-group"), def->GetGroup()) && ok;
        ok = Write(stream, wxT("tag-need-terminator"), def->GetNeedsTerminator()) && ok;
        ok = Write(stream, wxT("tag-show-on-toolbar"), def->GetShowOnToolbar()) && ok;
        ok = Write(stream, wxT("tag-shortcut"), def->GetShortcut()) && ok;
        // The count belongs in the element's own list, since the loader needs it before it meets
        // the attribute lists that follow the end record.
        ok = Write(stream, wxT("tag-attribute-count"), long(def->GetAttributes().GetCount())) && ok;
        ok = pmWriteAttributeEnd(stream) && ok;
        for (const heTagAttribute* attr : def->GetAttributes().GetList())
            ok = attr->Save(stream) && ok;
    }
    // m_groups and m_groupDescriptions run in parallel: the same index must mean the same group in
    // both.
    for (size_t i = 0; i < m_groups.GetCount(); i++)
    {
        ok = Write(stream, wxT("group-name"), m_groups[i]) && ok;
        ok = Write(stream, wxT("group-description"), m_groupDescriptions[i]) && ok;
        ok = pmWriteAttributeEnd(stream) && ok;
    }
    return ok && stream.IsOk();
}

// Wraps LoadFileQuietly for callers that want the user told: each kind of failure gets its own
// message box, and the result shrinks to a bool.
bool heTagDb::LoadFile(const wxString& path)
{
    switch (LoadFileQuietly(path))
    {
        case heTagDbLoad::Loaded:
            return true;
        case heTagDbLoad::CannotOpen:
            ShowCatalogError(_("Sorry, cannot open this catalog file."));
            return false;
        case heTagDbLoad::Damaged:
            ShowCatalogError(_("Sorry, this is not a valid catalog file."));
            return false;
    }
    return false;
}

heTagDbLoad heTagDb::LoadFileQuietly(const wxString& path)
{
    // The old contents go before the file is looked at, so a path that cannot be opened leaves an
    // empty catalog, not the previous one.
    Clear();
    qsBusyCursor busy;

    if (!wxFileName::FileExists(path))
        return heTagDbLoad::CannotOpen;
    {
        // Silences wxWidgets' own messages for the probe only. At the end of the block logging
        // returns and the probe is closed, so the warnings DoLoadFile gives about duplicates still
        // get out.
        wxLogNull quiet;
        wxFileInputStream probe(path);
        if (!probe.IsOk())
            return heTagDbLoad::CannotOpen;
        pmDataInputStream data(probe, wxConvUTF8);
        bool utf8 = false;
        bool known = false;
        // An unknown head is refused before any element is read, so this kind of damage leaves the
        // catalog empty.
        if (!pmReadListFileHead(data, kMagic, kOldMagic, utf8, known) || !known)
            return heTagDbLoad::Damaged;
    }

    // The probe has consumed the head, and DoLoadFile expects to read it itself, so the file is
    // opened afresh from the start.
    wxFileInputStream file(path);
    if (!file.IsOk())
        return heTagDbLoad::CannotOpen;
    pmDataInputStream data(file, wxConvUTF8);
    // What came before the damage stays: a consistent, shorter catalog.
    return DoLoadFile(data) ? heTagDbLoad::Loaded : heTagDbLoad::Damaged;
}

bool heTagDb::SaveFile(const wxString& path)
{
    // The catalog is first built in memory, so a failure while writing the records touches no
    // file. Then the bytes go to a temporary file, and path is handed over for replacement only
    // once that file has been closed successfully.
    qsByteOutputStream bytes;
    {
        wxDataOutputStream data(bytes, wxConvUTF8);
        if (!DoSaveFile(data))
        {
            wxLogError(_("Could not save %s (%s)."), path, _("the catalog could not be written"));
            return false;
        }
    }

    const wxString temp = path + wxT(".tmp");
    // FileExists follows links and answers no for one whose target is gone; the second test finds
    // such a link too. A leftover of either kind is removed before the new file is created.
    if (wxFileName::FileExists(temp) || wxFileName::Exists(temp, wxFILE_EXISTS_SYMLINK))
        wxRemoveFile(temp);
    wxFileOutputStream* out = nullptr;
    if (!pmSafelyCreateFileOutputStream(&out, temp))
        return false;
    out->Write(bytes.GetBytes().data(), bytes.GetBytes().size());
    // Success of the write is judged here, at the close. On failure the temporary file is removed
    // and path has not been touched.
    if (!pmSafelyCloseFileOutputStream(&out))
    {
        wxRemoveFile(temp);
        wxLogError(_("Could not save %s (%s)."), path, _("the catalog could not be written"));
        return false;
    }
    // For "tags.db" the names are "tags.db.tmp" for the new contents and "tags.db.bak" for the
    // backup.
    if (!pmSafelyCopyFile(temp, path, path + wxT(".bak"), true))
    {
        wxRemoveFile(temp);
        wxLogError(_("Could not save %s (%s)."), path, _("the old file could not be replaced"));
        return false;
    }
    // Cleared only after the last step, so a failed save leaves the catalog marked as it was.
    m_modified = false;
    return true;
}

// ---------------------------------------------------------------------------
// Where the application keeps it

wxString heGetUserSettingsFolder()
{
    // The variable counts only when it holds an absolute path. "/cfg" gives "/cfg/quillstack";
    // unset, empty or "cfg" gives ".config/quillstack" under the home folder. The folder is not
    // created here.
    wxString base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/')
        base = wxString::FromUTF8(xdg);
    else
        base = wxGetHomeDir() + wxT("/.config");
    return base + wxT("/") + kFolderName;
}

wxString heGetUserTagDbPath()
{
    return heGetUserSettingsFolder() + wxT("/") + kFileName;
}

// The user's copy wins over the one in appDir. An empty result means that neither exists, which
// heLoadAppTagDb reports as a missing catalog.
wxString heFindTagDbFile(const wxString& appDir)
{
    const wxString user = heGetUserTagDbPath();
    if (wxFileName::FileExists(user))
        return user;
    const wxString shipped = wxFileName(appDir, kFileName).GetFullPath();
    return wxFileName::FileExists(shipped) ? shipped : wxString();
}

bool heSaveAppTagDb(heTagDb& db, const wxString& appDir)
{
    // The catalog is read from the user's copy first, so once there is one,
    // it is the one to keep up to date.
    const wxString user = heGetUserTagDbPath();
    if (!wxFileName::FileExists(user) && IsWritableFolder(appDir))
    {
        const wxString shipped = wxFileName(appDir, kFileName).GetFullPath();
        // Anything of that name that is not a file, such as a folder, rules this place out and the
        // user's folder is tried instead.
        if (!wxFileName::Exists(shipped) || wxFileName::FileExists(shipped))
        {
            // A failure here is not final, so its messages are suppressed and control falls
            // through to the user's folder. The suppression ends with the block, so errors from
            // there are shown.
            wxLogNull quiet;
            if (db.SaveFile(shipped))
                return true;
        }
    }
    const wxString folder = heGetUserSettingsFolder();
    // wxPATH_MKDIR_FULL also makes missing parents, such as a ".config" that does not exist yet.
    if (!wxFileName::DirExists(folder) &&
        !wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
    {
        wxLogError(_("Could not save %s (%s)."), user, _("the settings folder could not be made"));
        return false;
    }
    return db.SaveFile(user);
}

// Returns an empty string on success and otherwise the complete message for the user; it shows
// nothing itself.
wxString heLoadAppTagDb(heTagDb& db, const wxString& appDir)
{
    // Named as the writer would look for it, without "bin/../".
    wxFileName shippedName(appDir, kFileName);
    shippedName.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    // Used in the messages alone. heFindTagDbFile builds its own path from appDir as given, so the
    // two may be spelled differently; that is why the test further down compares path with user.
    const wxString shipped = shippedName.GetFullPath();
    const wxString user = heGetUserTagDbPath();
    const wxString empty =
        _("The Catalog tab, the element groups of the Insert menu and the formatting toolbar stay "
          "empty until it is mended.");
    const wxString path = heFindTagDbFile(appDir);
    if (path.empty())
    {
        // LoadFileQuietly, which would clear the catalog, is not reached on this way out.
        db.Clear();
        return wxString::Format(_("Sorry, the element catalog %s is missing.\n%s\n\n"
                                  "Install Quillstack again to restore it, or copy a tags.db "
                                  "into %s."),
                                shipped, empty, heGetUserSettingsFolder());
    }
    const heTagDbLoad result = db.LoadFileQuietly(path);
    if (result == heTagDbLoad::Loaded)
        return wxString();
    // The %s stays open in both sentences and is filled with path at the end.
    const wxString what = result == heTagDbLoad::Damaged
                              ? _("Sorry, the element catalog %s is damaged and could not be read whole.")
                              : _("Sorry, the element catalog %s cannot be read.");
    // The user's copy hides the installed one: without it the program
    // falls back to what was installed.
    const wxString remedy =
        path == user ? wxString::Format(_("Remove or rename it to go back to the catalog "
                                          "installed with Quillstack (%s)."),
                                        shipped)
                     : wxString(_("Install Quillstack again to restore it."));
    const wxString partly =
        _("Elements read before the damage are offered; the rest are missing until it is mended.");
    // An empty catalog selects the sentence about empty menus, otherwise the one about a partial
    // list. The second can follow only from Damaged, since CannotOpen returns before any element
    // is read.
    return wxString::Format(what, path) + wxT("\n") +
           (db.GetTags().IsEmpty() ? empty : partly) + wxT("\n\n") + remedy;
}
