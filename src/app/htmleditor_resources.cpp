// The application folder, the resource archive with plain files beside it
// as stand-ins, the project manager's names, and the document types.

#include "app/htmleditor.h"
#include "app/htmlframe.h"

#include "app/hehelpviewer.h"

#include "pages/heimages.h"
#include "app/hepagetemplate.h"
#include "pages/texteditorview.h"

#include "framework/pmapppath.h"
#include "framework/pmdoctemplate.h"
#include "framework/pmroot.h"
#include "help/heprojman.h"
#include "help/texteditor.h"
#include "utils/prompt.h"
#include "workspace/pmhtmldoc.h"
#include "workspace/pmhtmlfolder.h"
#include "workspace/pmhtmlview.h"
#include "workspace/pmimage.h"
#include "workspace/pmimageview.h"
#include "workspace/pmtextnote.h"
#include "workspace/pmtextnoteview.h"
#include "workspace/pmurl.h"
#include "workspace/pmurlview.h"

#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_mem.h>
#include <wx/html/helpctrl.h>
#include <wx/wfstream.h>

#include <memory>
#include <string>

namespace
{
const wxChar kAppURL[] = wxT("https://quillstack.example.org/");

// The named icons of the project tree, in the order the manager gets them;
// "journal" is the Projects tab's.
const struct
{
    // The key under which the manager gets the icon.
    const wxChar* name;
    // The built-in picture drawn for that key. The two often differ, and keys may share a picture:
    // "project" and "seekbundles" both show "project".
    const wxChar* image;
} kTreeIcons[] = {
    {wxT("project"), wxT("project")},     {wxT("clock"), wxT("clock")},
    {wxT("folder"), wxT("folder1")},      {wxT("htmlfolder"), wxT("helpbook")},
    {wxT("text"), wxT("helppage")},       {wxT("htmldoc"), wxT("htmldoc")},
    {wxT("toplevel"), wxT("yellowdiamond")}, {wxT("search"), wxT("magnify")},
    {wxT("pushpin"), wxT("pushpin")},     {wxT("image"), wxT("easel")},
    {wxT("url"), wxT("hyperlink")},       {wxT("helproot"), wxT("helproot")},
    {wxT("edit_html"), wxT("edit")},      {wxT("preview_html"), wxT("preview_html")},
    {wxT("raw_html"), wxT("raw_html")},   {wxT("seekbundles"), wxT("project")},
    {wxT("tag"), wxT("tag")},             {wxT("journal"), wxT("journal")},
};

// Reads a whole stream; false when it could not be read completely.
bool ReadAll(wxInputStream& stream, std::string& bytes)
{
    // Callers may pass the same buffer for a second source after a failed first one; clearing it
    // keeps the remains of the first out of the result.
    bytes.clear();
    char buffer[16384];
    // The length need not be known beforehand. A stream of 20000 bytes is typically gathered as
    // 16384 and then 3616.
    while (!stream.Eof())
    {
        stream.Read(buffer, sizeof buffer);
        size_t got = stream.LastRead();
        // A stream that delivers nothing without reporting its end would otherwise keep the loop
        // running for good.
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    // Reaching the end counts as success; after any other error the buffer may hold just the first
    // part of the data.
    return stream.GetLastError() == wxSTREAM_NO_ERROR || stream.GetLastError() == wxSTREAM_EOF;
}

// The text up to the first zero byte, read as UTF-8 (our resources are
// written so); bytes that are no UTF-8 are taken one character per byte.
wxString BytesToText(const std::string& bytes)
{
    std::string::size_type end = bytes.find('\0');
    std::string kept = end == std::string::npos ? bytes : bytes.substr(0, end);
    // Without a destination buffer this converts nothing and just tests the bytes. The test comes
    // first because FromUTF8 answers invalid input with an empty string, which would lose the
    // whole text.
    if (wxConvUTF8.ToWChar(nullptr, 0, kept.data(), kept.size()) != wxCONV_FAILED)
        return wxString::FromUTF8(kept.data(), kept.size());
    // ISO 8859-1 has a character for each byte value, so this cannot fail: a lone byte 0xE9
    // becomes "é".
    return wxString(kept.data(), wxConvISO8859_1, kept.size());
}

// File system handlers are registered for the whole process, and wxFileSystem owns them once
// added. The flag keeps repeated loads from adding another one each time.
void EnsureMemoryHandler()
{
    static bool added = false;
    if (!added)
    {
        wxFileSystem::AddHandler(new wxMemoryFSHandler);
        added = true;
    }
}
} // namespace

// Adds a slash only when neither side brings one: "/opt/q" and "Templates" give
// "/opt/q/Templates", as does "/opt/q/". m_appDir has to be set first, since an empty one would
// make the result start at the root.
wxString heAppCore::GetFullAppPath(const wxString& name)
{
    wxString path = m_appDir;
    if (!path.EndsWith(wxT("/")) && !name.StartsWith(wxT("/")))
        path += wxT("/");
    return path + name;
}

// GetResourceLocation builds on this virtual method, so an override moves the archive for each
// loader below.
wxString heAppCore::GetAppResourcesFilename()
{
    return GetFullAppPath(wxT("quillstack.bin"));
}

// The archive's path is made a URL so that folders with "#", "%" or blanks in
// their names work.
wxString heAppCore::GetResourceLocation(const wxString& name)
{
    // For the folder "/opt/q" and "splash.png" the result ends in
    // "/opt/q/quillstack.bin#zip:splash.png". With an empty name it ends in "#zip:", a prefix to
    // which entry names can be added, as AddTemplates needs. Opening it takes a registered archive
    // handler of wxWidgets.
    return pmNativePathToURL(GetAppResourcesFilename()) + wxT("#zip:") + name;
}

wxString heAppCore::GetTemplateFolder()
{
    return GetFullAppPath(wxT("Templates"));
}

// Tries the archive, then a plain file of that name in the application folder. Pass an empty
// bitmap: one that is already valid would count as loaded when the archive has no such entry.
bool heAppCore::LoadBitmapResource(wxBitmap& bitmap, const wxString& name, wxBitmapType type,
                                   bool addToMemoryFS)
{
    if (m_fileSystem)
    {
        // OpenFile returns null when there is no such entry; otherwise the caller owns the file
        // object. The object owns its stream, so it must live until the picture has been decoded.
        std::unique_ptr<wxFSFile> file(
            m_fileSystem->OpenFile(GetResourceLocation(name)));
        if (file && file->GetStream())
        {
            // A wxBitmap cannot be read from a stream, so the picture goes through a wxImage. The
            // image handler for this type must have been registered.
            wxImage image(*file->GetStream(), type, -1);
            if (image.IsOk())
                bitmap = wxBitmap(image);
        }
    }
    // Asking first avoids the error message wxWidgets logs for a file that cannot be opened.
    if (!bitmap.IsOk() && wxFileName::FileExists(GetFullAppPath(name)))
        bitmap.LoadFile(GetFullAppPath(name), type);
    if (bitmap.IsOk() && addToMemoryFS)
    {
        // The picture can then be reached as "memory:" followed by its name. AddFile refuses a
        // name it already holds, so the first copy stays when a name is loaded again.
        EnsureMemoryHandler();
        wxMemoryFSHandler::AddFile(name, bitmap, type);
    }
    return bitmap.IsOk();
}

// Searches in the same order as LoadBitmapResource and likewise wants an empty image to start
// with. The picture is decoded straight into the caller's image; a wxImage is plain pixel data and
// needs no display.
bool heAppCore::LoadImageResource(wxImage& image, const wxString& name, wxBitmapType type,
                                  bool addToMemoryFS)
{
    if (m_fileSystem)
    {
        std::unique_ptr<wxFSFile> file(
            m_fileSystem->OpenFile(GetResourceLocation(name)));
        if (file && file->GetStream())
            image.LoadFile(*file->GetStream(), type, -1);
    }
    if (!image.IsOk() && wxFileName::FileExists(GetFullAppPath(name)))
        image.LoadFile(GetFullAppPath(name), type, -1);
    if (image.IsOk() && addToMemoryFS)
    {
        EnsureMemoryHandler();
        wxMemoryFSHandler::AddFile(name, image, type);
    }
    return image.IsOk();
}

// Leaves text untouched when neither the archive nor the folder has the resource; AddTemplates
// counts on that.
bool heAppCore::LoadTextResource(wxString& text, const wxString& name, bool addToMemoryFS)
{
    bool found = false;
    std::string bytes;
    if (m_fileSystem)
    {
        std::unique_ptr<wxFSFile> file(
            m_fileSystem->OpenFile(GetResourceLocation(name)));
        // An entry that breaks off halfway counts as not found, so the plain file gets its turn.
        if (file && file->GetStream() && ReadAll(*file->GetStream(), bytes))
            found = true;
    }
    if (!found)
    {
        wxString path = GetFullAppPath(name);
        if (wxFileName::FileExists(path))
        {
            wxFFileInputStream stream(path, wxT("rb"));
            found = stream.IsOk() && ReadAll(stream, bytes);
        }
    }
    if (!found)
        return false;
    text = BytesToText(bytes);
    if (addToMemoryFS)
    {
        EnsureMemoryHandler();
        wxMemoryFSHandler::AddFile(name, text);
    }
    return true;
}

// Copies the entry byte for byte, without the decoding and the cut at a zero byte that
// LoadTextResource does. There is no plain file to fall back on here: without the archive entry
// the result is false.
bool heAppCore::CopyTextResourceToFile(const wxString& name, const wxString& filename)
{
    if (!m_fileSystem)
        return false;
    std::unique_ptr<wxFSFile> file(
        m_fileSystem->OpenFile(GetResourceLocation(name)));
    std::string bytes;
    // The entry is read completely before the target is opened, because opening truncates it: a
    // missing entry leaves an existing file as it was.
    if (!file || !file->GetStream() || !ReadAll(*file->GetStream(), bytes))
        return false;
    wxFileOutputStream out(filename);
    if (!out.IsOk())
        return false;
    out.Write(bytes.data(), bytes.size());
    // Close is part of the test since a full disk may show only then. An empty entry succeeds,
    // with 0 bytes written of 0. After a failure the target may hold part of the text.
    return out.LastWrite() == bytes.size() && out.Close();
}

void heAppCore::SetDefaultImageType(int type)
{
    pmImageNoteDocument::SetDefaultImageType(type);
}

// Resolves ".." and relative folders, so "/opt/q/../share" gives "/opt/share/quillstack.htb".
// LoadManual opens this path and ShowHelp shows it to the user, who thus reads the very path that
// was tried.
wxString heAppCore::GetManualPath()
{
    wxFileName name(GetFullAppPath(wxT("quillstack.htb")));
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return name.GetFullPath();
}

void heAppCore::LoadManual()
{
    m_helpController = std::make_unique<heHelpViewer>();
    // A missing help book is no reason to stop the start: Help says so.
    wxLogNull quiet;
    // The viewer exists even when the book does not load, so the result is kept apart; ShowHelp
    // needs both to tell the cases apart.
    m_manualLoaded = m_helpController->AddBook(wxFileName(GetManualPath()));
}

// Returns false without a word when there is no viewer, and after a message when the viewer has no
// book. Otherwise the result is the viewer's own.
bool heAppCore::ShowHelp(const wxString& topic)
{
    if (!m_helpController)
        return false;
    if (!m_manualLoaded)
    {
        // The viewer would open empty: say what is missing instead.
        qsAsk(wxString::Format(_("Sorry, the manual %s is missing or cannot be read.\n\n"
                                 "Install Quillstack again to restore it."),
                               GetManualPath()),
              m_settings.GetAppName(), wxOK | wxICON_EXCLAMATION, GetMainFrame());
        return false;
    }
    return topic.empty() ? m_helpController->DisplayContents()
                         : m_helpController->DisplaySection(topic);
}

// The flag goes with the viewer it describes; a later LoadManual sets it again.
void heAppCore::ClearHelpController()
{
    m_helpController.reset();
    m_manualLoaded = false;
}

// Each call destroys the viewer of the call before, so a pointer from an earlier call must not be
// used again.
wxHtmlHelpController* heAppCore::GetInternalHelpViewer()
{
    CleanUpInternalHelpViewer();
    if (m_gui)
        m_internalHelpViewer = std::make_unique<heHelpViewer>();
    return m_internalHelpViewer.get();
}

void heAppCore::CleanUpInternalHelpViewer()
{
    m_internalHelpViewer.reset();
}

// Fails only when there is no project manager. A missing logo is no failure: the manager then
// simply gets none.
bool heAppCore::AddResources()
{
    if (!m_projectManager)
        return false;
    m_projectManager->SetAppTitle(m_settings.GetAppName());
    m_projectManager->SetProjectExtension(wxT("qsx"));
    m_projectManager->SetAppURL(kAppURL);
    // Icons and the logo are pictures: only a run with a display has use
    // for them (and can make them).
    if (m_gui)
    {
        m_projectManager->SetAppIcon(heGetBuiltInIcon(wxT("book")));
        for (const auto& icon : kTreeIcons)
            m_projectManager->AddIcon(icon.name, heGetBuiltInIcon(icon.image));
        wxBitmap logo;
        if (LoadBitmapResource(logo, wxT("splash.png"), wxBITMAP_TYPE_PNG, false))
            m_projectManager->SetLogoBitmap(logo);
    }
    return true;
}

// Needs the manager and m_appDir, and the file system if the pages are to come from the archive.
// Call it once per manager, as each call makes and adds a new set of templates.
bool heAppCore::AddTemplates()
{
    if (!m_projectManager)
        return false;
    m_projectManager->SetResourcePrefix(GetResourceLocation());

    m_projectManager->AddTemplate(new pmTextNoteTemplate(
        wxCLASSINFO(pmTextNoteDocument), wxCLASSINFO(pmTextNoteView), wxT("Text document"), wxT("text-document"),
        wxT("txt")));
    m_projectManager->AddTemplate(new pmDocumentTemplate(wxCLASSINFO(pmDataDocument), nullptr,
                                                         wxT("Data document"),
                                                         wxT("data-document"), wxEmptyString,
                                                         false));

    // Creates a folder template, adds it and returns it, because the page text can be set only
    // further down. The five made with it differ in classes, name, type and visibility; only
    // "Folder" is visible.
    auto addFolder = [this](wxClassInfo* doc, wxClassInfo* view, const wxChar* name,
                            const wxChar* type, bool visible) {
        pmHTMLFolderTemplate* temp =
            new pmHTMLFolderTemplate(doc, view, name, type, wxEmptyString, visible);
        m_projectManager->AddTemplate(temp);
        temp->SetVerticalAlignment(1);
        return temp;
    };
    pmHTMLFolderTemplate* folder =
        addFolder(wxCLASSINFO(pmHTMLFolderDocument), wxCLASSINFO(pmHTMLFolderView), wxT("Folder"),
                  wxT("html-folder-document"), true);
    pmHTMLFolderTemplate* root = addFolder(wxCLASSINFO(pmRootDocument), wxCLASSINFO(pmRootView),
                                           wxT("Root node"), wxT("root-document"), false);
    pmHTMLFolderTemplate* projectRoot =
        addFolder(wxCLASSINFO(pmProjectRootNode), wxCLASSINFO(pmRootView),
                  wxT("Project Root node"), wxT("project-root-document"), false);
    // This template and the next share the classes and the type "html-folder-document" with the
    // plain folder, so the type alone cannot tell them apart. They are kept in members to be
    // reachable directly.
    m_helpFilesTemplate =
        addFolder(wxCLASSINFO(pmHTMLFolderDocument), wxCLASSINFO(pmHTMLFolderView),
                  wxT("Help Files Folder"), wxT("html-folder-document"), false);
    m_resourcesTemplate =
        addFolder(wxCLASSINFO(pmHTMLFolderDocument), wxCLASSINFO(pmHTMLFolderView),
                  wxT("Resources Folder"), wxT("html-folder-document"), false);

    m_projectManager->AddTemplate(new heTextEditorTemplate(
        wxCLASSINFO(heTextEditorDocument), wxCLASSINFO(heTextEditorView), wxT("HTML document"),
        wxT("text-editor-document"), wxT("htd"), true));
    m_projectManager->AddTemplate(new pmURLNoteTemplate(wxCLASSINFO(pmURLDocument),
                                                        wxCLASSINFO(pmURLView), wxT("URL document"),
                                                        wxT("url-document"), wxT("qsu")));
    pmImageNoteTemplate* images = new pmImageNoteTemplate(
        wxCLASSINFO(pmImageNoteDocument), wxCLASSINFO(pmImageNoteView), wxT("Image document"),
        wxT("image-document"), wxT("qsi"));
    // The title the writer typed stays; an image made without one takes
    // its file's name when the picture comes in.
    images->SetUseFileNameAsTitle(false);
    m_projectManager->AddTemplate(images);
    m_projectManager->AddTemplate(new pmHTMLTemplate(
        wxCLASSINFO(pmHTMLDocument), wxCLASSINFO(pmHTMLView), wxT("HTML information document"),
        wxT("html-document"), wxT("htn"), false));

    // Must come after the addFolder calls, since it copies the pointers they returned.
    const struct
    {
        pmHTMLFolderTemplate* temp;
        const wxChar* page;
    } pages[] = {
        {root, wxT("root.htm")},
        {projectRoot, wxT("project.htm")},
        {folder, wxT("folder.htm")},
        {m_helpFilesTemplate, wxT("helpfiles2.htm")},
        {m_resourcesTemplate, wxT("resources2.htm")},
    };
    for (const auto& entry : pages)
    {
        // Declared inside the loop so that a page that cannot be loaded leaves its template with
        // empty text, not with the page of the entry before. The result is not tested: a missing
        // page does not stop the start.
        wxString text;
        LoadTextResource(text, entry.page, false);
        entry.temp->SetHTMLText(text);
        // A static setting shared by all folder templates; repeating it in each round changes
        // nothing.
        pmHTMLFolderTemplate::SetHtmlBorderStyle(wxBORDER_NONE);
        entry.temp->SetCwd(m_appDir);
    }
    return true;
}
