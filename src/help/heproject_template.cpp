// A new project filled from a project template: a zip archive holding a
// project index, the documents' files, the macros and the help files.
//
// A template may come from anyone, so its entries are outside input: nothing
// it names is written outside the new project's folder, no file mode it
// carries is applied, and documents whose files would lie outside the folder
// are left out of the project.

#include "help/heproject.h"

#include "framework/pmattributes.h"
#include "framework/pmprojman.h"
#include "help/heutils.h"
#include "utils/archiveutils.h"
#include "utils/fileutils.h"
#include "utils/heldfolder.h"
#include "utils/prompt.h"
#include "workspace/pmhtmldoc.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <memory>
#include <vector>

namespace
{
typedef std::unique_ptr<wxZipEntry> EntryPtr;

// What one template may unpack. Pages, pictures and an index of 100,000
// documents all stay well below these; a small archive that inflates past
// them is no template.
const wxFileOffset kMaxEntryBytes = wxFileOffset(64) * 1024 * 1024;
const wxFileOffset kMaxTemplateBytes = wxFileOffset(512) * 1024 * 1024;

// Why an entry could not be taken.
enum EntryResult
{
    kEntryDone,
    kEntryUnopened,       // could not be opened
    kEntryDamaged,        // its data is damaged
    kEntryUnwritable,     // its file could not be written
    kEntryTooLarge        // inflates past kMaxEntryBytes
};

// Copies the open entry's bytes, counting what actually arrives (the sizes
// an archive states can lie). total is the running count of the template.
EntryResult CopyCapped(wxInputStream& in, wxOutputStream& out, wxFileOffset& total)
{
    std::vector<char> buffer(64 * 1024);
    wxFileOffset copied = 0;
    for (;;)
    {
        in.Read(buffer.data(), buffer.size());
        const size_t got = in.LastRead();
        copied += wxFileOffset(got);
        total += wxFileOffset(got);
        if (copied > kMaxEntryBytes || total > kMaxTemplateBytes)
            return kEntryTooLarge;
        if (got > 0 && !out.Write(buffer.data(), got).IsOk())
            return kEntryUnwritable;
        if (in.Eof())
            return kEntryDone;
        if (got == 0)
            return in.GetLastError() == wxSTREAM_READ_ERROR || !in.IsOk() ? kEntryDamaged
                                                                          : kEntryDone;
    }
}

void ShowTemplateMessage(const wxString& message)
{
    qsAsk(message, _("Create from template"), wxOK | wxICON_EXCLAMATION, nullptr);
}

// Copies the entry into a new file at path. The file gets the default mode,
// whatever the archive says (a link entry becomes a plain file holding the
// link's text), and a symbolic link at path is not followed. A file that
// could not be written whole is removed again.
EntryResult CopyEntry(wxZipInputStream& zip, wxZipEntry& entry, const wxString& path,
                      wxFileOffset& total)
{
    if (!zip.OpenEntry(entry))
        return kEntryUnopened;
    const int fd = heCreateNoFollow(path);
    if (fd < 0)
        return kEntryUnwritable;
    EntryResult result;
    {
        wxFile file(fd);
        wxFileOutputStream out(file);
        result = CopyCapped(zip, out, total);
        if (!file.Close() && result == kEntryDone)
            result = kEntryUnwritable;
    }
    if (result != kEntryDone)
        qsRemoveFile(path);
    return result;
}

// Reads the whole entry into memory.
EntryResult ReadEntry(wxZipInputStream& zip, wxZipEntry& entry, wxMemoryOutputStream& out,
                      wxFileOffset& total)
{
    if (!zip.OpenEntry(entry))
        return kEntryUnopened;
    return CopyCapped(zip, out, total);
}

wxString TooLargeMessage(const wxString& name)
{
    return wxString::Format(_("%s unpacks to more than %d MB."), name, int(kMaxEntryBytes >> 20));
}

bool IsBinaryIndexMagic(const wxString& magic)
{
    return magic == wxT("guide-utf8") || magic == wxT("guide") || magic == wxT("projtree");
}

// The index in either form the program writes: XML, or binary.
bool ReadTemplateIndex(pmProject& project, const void* bytes, size_t size)
{
    const char* text = static_cast<const char*>(bytes);
    if (size >= 2 && text[0] == '<' && text[1] == '?')
    {
        wxMemoryInputStream xml(bytes, size);
        return project.OpenIndexXML(xml);
    }
    {
        wxMemoryInputStream probe(bytes, size);
        pmDataInputStream data(probe, wxConvUTF8);
        wxString magic;
        if (!data.ReadStringEx(magic, true) || !IsBinaryIndexMagic(magic))
            return false;
    }
    wxMemoryInputStream binary(bytes, size);
    pmDataInputStream data(binary, wxConvUTF8);
    return project.OpenIndex(binary, data);
}

// Documents whose file would lie outside the project folder are left out.
void DropOutsideDocuments(pmDocument* parent, const wxString& templatePath)
{
    wxList::compatibility_iterator node = parent->GetChildren().GetFirst();
    while (node)
    {
        pmDocument* doc = static_cast<pmDocument*>(node->GetData());
        node = node->GetNext();
        DropOutsideDocuments(doc, templatePath);
        const wxString name =
            doc->GetRefusedFilename().empty() ? doc->GetFilename() : doc->GetRefusedFilename();
        if (name.empty() || pmProject::IsSafeRelativeName(name))
            continue;
        wxLogWarning(_("Left out the document %s of %s: its file %s lies outside the project folder."),
                     doc->GetName(), templatePath, name);
        // Its children stay, in its place.
        while (wxList::compatibility_iterator child = doc->GetChildren().GetFirst())
        {
            pmDocument* moved = static_cast<pmDocument*>(child->GetData());
            doc->RemoveChild(moved);
            parent->AddChild(moved, doc);
        }
        parent->RemoveChild(doc);
        delete doc;
    }
}
} // namespace

heProject::TemplateIndexResult heProject::ReadTemplateIndexOnly(const wxString& templatePath,
                                                                pmProject& project)
{
    if (!wxFileName::FileExists(templatePath))
        return TemplateIndexMissing;
    wxLogNull quiet;
    wxFFileInputStream file(templatePath, wxT("rb"));
    if (!file.IsOk())
        return TemplateIndexMissing;
    wxZipInputStream zip(file, wxConvUTF8);
    std::vector<EntryPtr> entries;
    wxZipEntry* indexEntry = nullptr;
    while (zip.IsOk())
    {
        wxZipEntry* entry = zip.GetNextEntry();
        if (!entry)
            break;
        entries.emplace_back(entry);
        if (!entry->IsDir() && heHasExtension(entry->GetInternalName(), wxT("qsx")))
            indexEntry = entry;
    }
    if (!indexEntry)
        return TemplateIndexMissing;
    wxMemoryOutputStream index;
    wxFileOffset unpacked = 0;
    const EntryResult read = ReadEntry(zip, *indexEntry, index, unpacked);
    if (read == kEntryUnopened)
        return TemplateIndexMissing;
    wxStreamBuffer* buffer = index.GetOutputStreamBuffer();
    if (read != kEntryDone ||
        !ReadTemplateIndex(project, buffer->GetBufferStart(), buffer->GetIntPosition()))
        return TemplateIndexUnreadable;
    return TemplateIndexRead;
}

bool heProject::LoadFromTemplate(const wxString& templatePath)
{
    const wxString folder = GetProjectFolder();
    const wxString title = GetTitle();
    const wxString author = GetAuthor();
    const wxString description = GetDescription();

    // The entries in the archive's order; the last index entry is the one.
    std::vector<EntryPtr> entries;
    wxZipEntry* indexEntry = nullptr;
    std::unique_ptr<wxFFileInputStream> file;
    std::unique_ptr<wxZipInputStream> zip;
    // A read error sticks to the zip stream and would refuse every later
    // entry, so the archive is opened afresh after an entry fails.
    auto openArchive = [&]() {
        zip.reset();
        file.reset();
        if (!wxFileName::FileExists(templatePath))
            return;
        wxLogNull quiet;
        file.reset(new wxFFileInputStream(templatePath, wxT("rb")));
        if (file->IsOk())
            zip.reset(new wxZipInputStream(*file, wxConvUTF8));
    };
    openArchive();
    if (zip && zip->IsOk())
    {
        wxLogNull quiet;
        while (wxZipEntry* entry = zip->GetNextEntry())
        {
            entries.emplace_back(entry);
            if (!entry->IsDir() && heHasExtension(entry->GetInternalName(), wxT("qsx")))
                indexEntry = entry;
        }
    }
    if (!indexEntry)
    {
        ShowTemplateMessage(_("Sorry, could not find the template index."));
        return false;
    }

    wxMemoryOutputStream index;
    wxFileOffset unpacked = 0;
    EntryResult read;
    {
        wxLogNull quiet;
        read = ReadEntry(*zip, *indexEntry, index, unpacked);
    }
    if (read == kEntryUnopened)
    {
        ShowTemplateMessage(_("Sorry, could not open the template index."));
        return false;
    }
    SetIndexProblem(wxEmptyString);
    wxStreamBuffer* buffer = index.GetOutputStreamBuffer();
    if (read != kEntryDone ||
        !ReadTemplateIndex(*this, buffer->GetBufferStart(), buffer->GetIntPosition()))
    {
        // Damaged, too large, or no index at all: the project stays empty.
        wxString message = _("Sorry, could not read the template index.");
        const wxString problem = read == kEntryTooLarge ? TooLargeMessage(indexEntry->GetInternalName())
                                                        : GetIndexProblem();
        if (!problem.empty())
            message += wxT(" ") + problem;
        ShowTemplateMessage(message);
        return false;
    }
    DropOutsideDocuments(GetProjectRootNode(), templatePath);
    if (GetDataRootNode())
        DropOutsideDocuments(GetDataRootNode(), templatePath);

    // The wizard names the project without making its folder.
    if (!folder.empty() && !wxFileName::DirExists(folder))
        FileUtilities::MkDirRecursively(folder);

    // The keyword index travels under the template project's name, as the
    // book names its own files (earlier templates: the name as it is).
    wxString keywordStem = indexEntry->GetInternalName();
    FileUtilities::StripExtension(keywordStem, wxEmptyString);
    const wxString keywordEntry = keywordStem + wxT(".hhk");
    const wxString bookKeywordEntry = heBookBaseName(keywordStem) + wxT(".hhk");

    const wxString macroName = wxFileNameFromPath(GetMacroFilename());
    bool macrosCopied = false;
    bool keywordsCopied = false;
    for (const EntryPtr& entry : entries)
    {
        const wxString name = entry->GetInternalName();
        // A lock file packed with the project names an instance long gone.
        if (entry.get() == indexEntry || entry->IsDir() || heHasExtension(name, wxT("qsx")) ||
            heHasExtension(name, wxT("hhc")) || heHasExtension(name, wxT("hhp")) ||
            pmProjectLock::IsLockFileName(wxFileNameFromPath(name)))
            continue;
        wxString target;
        if (heHasExtension(name, wxT("hhk")))
        {
            if (name != keywordEntry && name != bookKeywordEntry)
                continue;
            target = GetKeywordIndexFilename();
            if (!CheckWritePath(target))
                continue;
        }
        else
        {
            target = folder + wxT("/") + name;
            // A folder link in the chosen project folder is never written
            // through: said with the document the file belongs to.
            if (IsSafeRelativeName(name) && !CheckWritePath(target, FindDocumentForFilename(name)))
                continue;
            if (!ArchiveUtilities::AcceptZipEntry(templatePath, *entry, folder))
                continue;
        }
        // Pages may sit in sub-folders of the project folder.
        const wxString path = wxPathOnly(target);
        if (!wxFileName::DirExists(path) && !qsMakeFolders(path))
        {
            wxLogWarning(_("Could not extract %s from %s."), name, templatePath);
            continue;
        }
        EntryResult copied = kEntryUnopened;
        {
            wxLogNull quiet;
            if (zip)
                copied = CopyEntry(*zip, *entry, target, unpacked);
            if (copied != kEntryDone)
                openArchive();
        }
        if (unpacked > kMaxTemplateBytes)
        {
            ShowTemplateMessage(wxString::Format(_("Sorry, %s unpacks to more than %d MB."),
                                                 templatePath, int(kMaxTemplateBytes >> 20)));
            return false;
        }
        if (copied == kEntryTooLarge)
        {
            wxLogWarning(_("Could not extract %s from %s: %s"), name, templatePath,
                         TooLargeMessage(name));
            continue;
        }
        if (copied != kEntryDone)
        {
            wxLogWarning(_("Could not extract %s from %s."), name, templatePath);
            continue;
        }
        if (name == macroName)
            macrosCopied = true;
        else if (name == keywordEntry || name == bookKeywordEntry)
            keywordsCopied = true;
    }

    // The template's macros become the project's, so that saving them
    // afterwards keeps them.
    if (macrosCopied)
        m_macroDb.LoadFile(GetMacroFilename());
    if (keywordsCopied)
        KeywordIndex().LoadFile(GetKeywordIndexFilename(), GetKeywordIndexEncoding());

    SetTitle(title);
    SetAuthor(author);
    SetDescription(description);

    FindSpecialDocuments(false);

    SetModified(true);
    return true;
}
