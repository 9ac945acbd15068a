// A project as a small framed web site: frameset, navigation page, front
// page, one page per document and the pictures the pages show.

#include "framework/pmlistof.h"
#include "framework/pmproject.h"

#include "framework/pmdocview.h"
#include "framework/pmprojman.h"
#include "framework/pmroot.h"
#include "framework/pmsafesave.h"
#include "utils/busy.h"
#include "utils/checkedcast.h"
#include "utils/fileutils.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imaggif.h>
#include <wx/imagjpeg.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/palette.h>
#include <wx/quantize.h>
#include <wx/regex.h>
#include <wx/txtstrm.h>
#include <wx/wfstream.h>

#include <functional>
#include <set>
#include <vector>

namespace
{

// Exports the document tree as linked pages. ExportHTML settles the folder, writes the frameset
// and front page, then walks the tree: each document's page goes to disk on its own while the
// navigation text grows in memory and is written after the last of them. Text and pictures are
// built in memory and reach the disk through PutFile, so a failed build leaves an earlier file
// alone. A step that cannot write tells the user itself and returns false, which callers just pass
// up. A later export recognises its own output by following the links from index.htm.
const wxChar* const kFontFace = wxT("<FONT FACE=\"Arial, Lucida Sans, Helvetica\"");

void ReportWriteFailure(const wxString& path)
{
    if (pmProjectManager* manager = pmGetProjectManager())
        manager->MsgBox(wxString::Format(_("Sorry, could not write %s."), path),
                        _("HTML Export Problem"), wxOK | wxICON_EXCLAMATION, nullptr, -1, -1);
}

// Put in place whole through a temporary file beside it, so a failure keeps
// the file of an earlier export and a link where the file goes is not
// written through. The user hears which file failed.
bool PutFile(const wxString& path, const std::string& bytes)
{
    bool ok;
    {
        // Silences the library's own log messages, so that the user gets just the one report
        // below.
        wxLogNull quiet;
        ok = pmWriteFileThroughTemp(path, bytes.data(), bytes.size(), false) == pmWRITE_DONE;
    }
    if (!ok)
        ReportWriteFailure(path);
    return ok;
}

// Copies the stream's contents out; an empty stream skips CopyTo and gives an empty string.
std::string TakeBytes(const wxMemoryOutputStream& memory)
{
    std::string bytes(memory.GetLength(), '\0');
    if (!bytes.empty())
        memory.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

// Runs body over a text stream that gives UTF-8 without a byte-order mark
// and LF line ends.
bool MakeText(const std::function<bool(wxTextOutputStream&)>& body, std::string& bytes)
{
    wxMemoryOutputStream memory;
    bool ok;
    {
        wxTextOutputStream stream(memory, wxEOL_UNIX, wxConvAuto());
        ok = body(stream);
        // Flushed and destroyed before TakeBytes looks at the memory, so no text is still on its
        // way when the bytes are taken.
        stream.Flush();
    }
    bytes = TakeBytes(memory);
    return ok;
}

// When the body returns false nothing is put on disk and the failure is reported here. The
// optional last parameter receives the finished page as text, which lets the caller search it for
// links without reading the file back.
bool WriteTextFile(const wxString& path, const std::function<bool(wxTextOutputStream&)>& body,
                   wxString* written = nullptr)
{
    std::string bytes;
    if (!MakeText(body, bytes))
    {
        ReportWriteFailure(path);
        return false;
    }
    if (written)
        *written = wxString::FromUTF8(bytes.data(), bytes.size());
    return PutFile(path, bytes);
}

void WriteCommonHead(wxTextOutputStream& stream, const wxString& projectName)
{
    stream << wxT("<HTML>\n") << wxT("<HEAD>\n");
    stream << wxT("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=") << wxT("utf-8")
           << wxT("\">\n");
    // HoldsOnlyAnEarlierExport searches index.htm for this TITLE element with the same escaping. A
    // change to the markup here has to be made there too, or earlier exports are no longer
    // recognised.
    stream << wxT("<TITLE>") << pmEscapeHTMLText(projectName) << wxT("</TITLE></HEAD>\n");
}

// The toolbar and front pages refer to these three names, and that is how a later export finds the
// files to be its own. A picture written without any page naming it would count as someone else's
// file.
const wxChar* const kBackgroundPicture = wxT("tbbkgrnd.gif");
const wxChar* const kProjectPicture = wxT("project.gif");
const wxChar* const kLogoPicture = wxT("logo.jpg");

// The files a page needs beside it: the relative targets of its links,
// pictures and backgrounds. Web addresses, anchors, absolute paths, data
// and anything leading out of the folder are not.
std::vector<wxString> LocalTargets(const wxString& page)
{
    // Group 3 holds a value in double quotes, group 4 one in single quotes and group 5 a bare one.
    // For SRC='a.gif' groups 3 and 5 are empty, and the loop below takes a.gif from group 4.
    static const wxRegEx attribute(
        wxT("(href|src|background)[ \t\r\n]*=[ \t\r\n]*(\"([^\"]*)\"|'([^']*)'|([^ \t\r\n>]+))"),
        wxRE_ICASE | wxRE_ADVANCED);
    static const wxRegEx scheme(wxT("^[A-Za-z][A-Za-z0-9+.-]*:"), wxRE_ADVANCED);
    std::vector<wxString> targets;
    wxString rest = page;
    size_t start = 0;
    size_t length = 0;
    while (attribute.Matches(rest))
    {
        wxString target;
        for (int group = 3; group <= 5 && target.empty(); group++)
            target = attribute.GetMatch(rest, group);
        attribute.GetMatch(&start, &length, 0);
        // The search goes on behind the whole match, which is never empty, so each round shortens
        // the text and the loop ends.
        rest = rest.Mid(start + length);
        // "au&#223;en.png" names "außen.png"; its "#" opens no anchor.
        target = FileUtilities::DecodeCharacterReferences(target.Left(FileUtilities::FindLinkPathEnd(target)));
        // Done before the tests below, so that a path written with backslashes is judged like one
        // with slashes: "..\x.png" becomes "../x.png" and is refused.
        target.Replace(wxT("\\"), wxT("/"));
        // The test looks at the text alone and refuses any step upwards, even one that would stay
        // inside the folder, such as "a/../b.png".
        if (target.empty() || target.StartsWith(wxT("/")) || scheme.Matches(target) ||
            target == wxT("..") || target.StartsWith(wxT("../")) || target.Contains(wxT("/../")) ||
            target.EndsWith(wxT("/..")))
            continue;
        while (target.StartsWith(wxT("./")))
            target.Remove(0, 2);
        targets.push_back(target);
    }
    return targets;
}

bool ReadText(const wxString& path, wxString& text)
{
    wxLogNull quiet;
    wxFFile file(path, wxT("rb"));
    return file.IsOpened() && file.ReadAll(&text, wxConvUTF8);
}

// True when the folder is empty or holds only what an earlier export of this
// project left: its frameset, titled with the project, and the files its
// pages lead to. Anything else belongs to someone and is not overwritten
// unasked.
bool HoldsOnlyAnEarlierExport(const wxString& folder, const wxString& projectName)
{
    wxArrayString found;
    {
        wxLogNull quiet;
        // GetAllFiles descends into subfolders and lists files, hidden ones included, but not the
        // folders themselves. A folder holding nothing but empty subfolders therefore counts as
        // empty.
        wxDir::GetAllFiles(folder, &found, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    }
    if (found.empty())
        return true;
    wxString index;
    // The title and the toolbar frame must match what WriteCommonHead and ExportHTMLOutputIndex
    // write, letter for letter. After the project is renamed the old title no longer fits, and the
    // user is asked before files are replaced.
    if (!ReadText(folder + wxT("/index.htm"), index) ||
        !index.Contains(wxT("<TITLE>") + pmEscapeHTMLText(projectName) + wxT("</TITLE>")) ||
        !index.Contains(wxT("<FRAME SRC=\"toolbar.htm\" NAME=\"toolbar\">")))
        return false;
    // Starts from the frameset and works through a list of pages still to be read: index.htm leads
    // to the toolbar and front pages, and the toolbar to the document pages and their icons.
    std::set<wxString> known{wxT("index.htm")};
    std::vector<wxString> pages{wxT("index.htm")};
    while (!pages.empty())
    {
        const wxString page = pages.back();
        pages.pop_back();
        wxString text;
        if (!ReadText(folder + wxT("/") + page, text))
            continue;
        // Links are relative to the page that holds them: "b.gif" in "sub/a.htm" is recorded as
        // "sub/b.gif", while a page at the top adds no prefix.
        const wxString base = page.Contains(wxT("/")) ? page.BeforeLast(wxT('/')) + wxT("/")
                                                     : wxString();
        for (const wxString& target : LocalTargets(text))
        {
            const wxString name = base + target;
            // A name is queued only when it is new, so pages that link to each other are read
            // once. Files other than .htm are noted as known but not searched for links.
            if (known.insert(name).second && name.Lower().EndsWith(wxT(".htm")))
                pages.push_back(name);
        }
    }
    // One more than the folder's length, for the slash: with "/out" the prefix is 5 and
    // "/out/pics/a.gif" becomes "pics/a.gif". This needs a folder without a trailing slash, which
    // ExportHTML sees to.
    const size_t prefix = folder.length() + 1;
    for (const wxString& path : found)
    {
        if (!known.count(path.Mid(prefix)))
            return false;
    }
    return true;
}

// Tells that a file of the document was not read for the export: once
// links are followed it lies outside the project folder.
void TellLeftOut(const pmDocument* doc, const wxString& name)
{
    wxLogWarning(_("%s: %s lies outside the project folder and is left out."), doc->GetName(), name);
}

// Copies the pictures and other files a document's page refers to from the
// project folder into the same places under the export folder, so the page
// shows them there too; only files that lie inside it, links followed.
bool CopyReferencedFiles(const pmDocument* doc, const wxString& page, const qsFolderBounds& project,
                         const wxString& folder)
{
    const wxString& projectFolder = project.GetFolder();
    // When the export goes into the project folder itself, the files already stand where the pages
    // look for them.
    if (wxFileName(projectFolder).SameAs(wxFileName(folder)))
        return true;
    for (const wxString& target : LocalTargets(page))
    {
        const wxString source = projectFolder + wxT("/") + target;
        const wxString destination = folder + wxT("/") + target;
        // A file that is refused is logged and passed over; the page is kept and the export goes
        // on, unlike after a failed copy, which ends it.
        if (!project.AllowsRead(source))
        {
            TellLeftOut(doc, target);
            continue;
        }
        // A target that does not exist in the project is skipped without a word, so a link already
        // broken in the document does not stop the export. A file is also never copied onto
        // itself.
        if (!wxFileName::FileExists(source) ||
            (wxFileName::FileExists(destination) &&
             wxFileName(source).SameAs(wxFileName(destination))))
            continue;
        const wxString parent = wxFileName(destination).GetPath();
        bool ok;
        {
            wxLogNull quiet;
            // Missing folders are made along the whole path, so "pics/small/a.png" gets both of
            // its levels before the copy.
            ok = (wxDirExists(parent) ||
                  wxFileName::Mkdir(parent, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) &&
                 pmCopyFileIntoPlace(source, destination);
        }
        if (!ok)
        {
            ReportWriteFailure(destination);
            return false;
        }
    }
    return true;
}

// Walks the whole tree, and the set keeps one entry per name however many documents share an icon.
// The root is left out because it gets no entry of its own in the navigation list.
void CollectIconNames(pmDocument* doc, std::set<wxString>& names)
{
    if (!pmCheckedCast<pmProjectRootNode>(doc))
        names.insert(doc->GetSmallHTMLIconName());
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
        CollectIconNames(child, names);
}

// The pictures the pages refer to. The manager's logo and tree icons are
// used where the program has them; otherwise a small plain picture stands
// in so that no page shows a broken image.
wxImage PlainPicture(int width, int height, unsigned char r, unsigned char g, unsigned char b)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), r, g, b);
    return image;
}

wxImage IconPicture(pmProjectManager* manager, const wxString& fileName)
{
    // Pairs the file names used in the pages with the names under which the manager knows its tree
    // icons.
    static const struct
    {
        const wxChar* file;
        const wxChar* art;
    } table[] = {
        {wxT("folder.gif"), wxT("ArtFolder")},   {wxT("image.gif"), wxT("ArtImage")},
        {wxT("text.gif"), wxT("ArtText")},       {wxT("url.gif"), wxT("ArtURL")},
        {wxT("project.gif"), wxT("ArtProject")}, {wxT("shortcut.gif"), wxT("ArtShortcut")},
    };
    if (manager)
    {
        for (const auto& entry : table)
        {
            if (fileName != entry.file)
                continue;
            int index = manager->FindIconIndex(entry.art);
            // An icon the manager does not have, or one that gives no usable image, falls through
            // to the plain picture below.
            if (index >= 0 && index < manager->GetImageList().GetImageCount())
            {
                wxImage image = manager->GetImageList().GetBitmap(index).ConvertToImage();
                if (image.IsOk())
                    return image;
            }
        }
    }
    // A distinct shade per name, so different kinds still look different.
    unsigned long hash = 0;
    for (wxUniChar c : fileName)
        hash = hash * 31 + c.GetValue();
    // Each channel takes seven bits of the hash and lies between 64 and 191. For the name "ab" the
    // hash is 97 * 31 + 98 = 3105, which gives red 64 + 33 = 97, green 64 + 24 = 88 and blue 64.
    // The same name gets the same shade in each export.
    return PlainPicture(16, 16, 64 + hash % 128, 64 + (hash / 128) % 128, 64 + (hash / 16384) % 128);
}

// Takes the image by value, because the steps below change it to fit the format.
bool WritePicture(wxImage image, const wxString& path, wxBitmapType type)
{
    // A handler is registered only if the program has none for this type yet. wxImage owns it from
    // then on, so it is not deleted here.
    if (!wxImage::FindHandler(type))
    {
        if (type == wxBITMAP_TYPE_GIF)
            wxImage::AddHandler(new wxGIFHandler);
        else if (type == wxBITMAP_TYPE_JPEG)
            wxImage::AddHandler(new wxJPEGHandler);
    }
    wxMemoryOutputStream memory;
    bool ok = false;
    if (image.IsOk())
    {
        wxLogNull quiet;
        if (type == wxBITMAP_TYPE_GIF)
        {
            // GIF knows one transparent colour and a palette of 256 at most.
            if (image.HasAlpha())
                image.ConvertAlphaToMask();
            wxImage reduced;
            wxPalette* palette = nullptr;
            // Quantize allocates the palette and leaves it to the caller, hence the delete below,
            // which does nothing if the pointer is still null. Should the reduction fail, the
            // image goes to SaveFile as it is.
            if (wxQuantize::Quantize(image, reduced, &palette, 256, nullptr,
                                     wxQUANTIZE_FILL_DESTINATION_IMAGE))
            {
                // The reduced picture is a new image, so the palette and the mask colour have to
                // be set on it before it takes the original's place.
                reduced.SetPalette(*palette);
                if (image.HasMask())
                    reduced.SetMaskColour(image.GetMaskRed(), image.GetMaskGreen(),
                                          image.GetMaskBlue());
                image = reduced;
            }
            delete palette;
        }
        else if (image.HasAlpha())
            image.ClearAlpha();
        // JPEG has no transparency, so any alpha has been cleared by now. Encoding into memory
        // means that a failure here never touches the file on disk.
        ok = image.SaveFile(memory, type);
    }
    if (!ok)
    {
        ReportWriteFailure(path);
        return false;
    }
    return PutFile(path, TakeBytes(memory));
}

} // namespace

// Returns true once all files are written. False stands for a cancelled dialog or a refused
// question as well as for a failure, so a caller cannot tell these apart.
bool pmProject::ExportHTML()
{
    pmProjectManager* manager = pmGetProjectManager();
    if (!manager || !m_projectRoot)
        return false;
    ResetHTMLId();
    if (GetHTMLPath().empty())
    {
        SetHTMLPath(GetProjectFolder());
        SetModified(true);
    }
    // An empty answer passes the trimming below untouched and ends the export. "/srv/site//"
    // becomes "/srv/site", while a bare "/" is kept.
    wxString folder = manager->AskFolder(_("Please choose an HTML output folder"), GetHTMLPath());
    // Names inside it are made by appending "/" and a name.
    while (folder.length() > 1 && folder.EndsWith(wxT("/")))
        folder.RemoveLast();
    if (folder.empty())
        return false;
    // Compared after the trimming, so a trailing slash alone does not mark the project as
    // modified.
    if (folder != GetHTMLPath())
    {
        SetHTMLPath(folder);
        SetModified(true);
    }
    bool made = wxDirExists(folder);
    if (!made)
    {
        wxLogNull quiet; // the message below says it
        made = wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }
    if (!made)
    {
        manager->MsgBox(_("Sorry, could not create this folder."), _("HTML Export Problem"),
                        wxOK | wxICON_EXCLAMATION, nullptr, -1, -1);
        return false;
    }

    // A folder made just now is empty and passes without a question.
    if (!HoldsOnlyAnEarlierExport(folder, GetProjectName()))
    {
        int answer = manager->MsgBox(
            wxString::Format(_("The folder %s already holds other files.\nWrite the HTML pages "
                               "into it, replacing files of the same names?"),
                             folder),
            _("HTML Export"), wxYES_NO | wxICON_QUESTION, nullptr, -1, -1);
        if (answer != wxYES)
            return false;
    }

    {
        qsBusyCursor busy;
        // Comes before any page is made, since the files that pages refer to are copied from the
        // project folder on disk and not from open editors.
        SaveDocuments(false);
        if (!ExportHTMLOutputIndex(folder + wxT("/index.htm")))
            return false;
        if (!ExportHTMLOutputFrontPage(folder + wxT("/front.htm")))
            return false;
        // A page that failed has told the user already.
        std::string toolbar;
        // The header, the entries and the footer are joined in one chain that stops at the first
        // failure. The toolbar file is put in place after all document pages, so an export that
        // breaks off never leaves a new navigation page pointing at pages it did not write.
        bool ok = MakeText(
                      [&](wxTextOutputStream& stream) {
                          return ExportHTMLOutputToolbarHeader(stream) &&
                                 ExportHTMLGenerateNotes(m_projectRoot, stream, folder) &&
                                 ExportHTMLOutputToolbarFooter(stream);
                      },
                      toolbar) &&
                  PutFile(folder + wxT("/toolbar.htm"), toolbar);
        // Cleared whether or not the walk succeeded, so the project does not go on naming the last
        // page as the current one.
        SetCurrentHTMLFilename(wxEmptyString);
        if (!ok)
            return false;

        wxImage logo;
        if (manager->GetLogoBitmap().IsOk())
            logo = manager->GetLogoBitmap().ConvertToImage();
        if (!logo.IsOk())
            logo = PlainPicture(64, 64, 0x40, 0x60, 0xa0);
        // A soft vertical band the navigation text stays readable on.
        wxImage background = PlainPicture(300, 8, 0xf4, 0xf4, 0xec);
        // The picture is as wide as the 300 pixel navigation column set in ExportHTMLOutputIndex,
        // so repeated downwards its darker 4 pixel strip runs along the left edge.
        background.SetRGB(wxRect(0, 0, 4, 8), 0xc8, 0xc8, 0xb4);
        // The project picture is put in by hand: the toolbar header always shows it, yet
        // CollectIconNames passes over the root.
        std::set<wxString> icons{kProjectPicture};
        CollectIconNames(m_projectRoot, icons);
        if (!WritePicture(background, folder + wxT("/") + kBackgroundPicture, wxBITMAP_TYPE_GIF) ||
            !WritePicture(logo, folder + wxT("/") + kLogoPicture, wxBITMAP_TYPE_JPEG))
            return false;
        for (const wxString& icon : icons)
        {
            if (!WritePicture(IconPicture(manager, icon), folder + wxT("/") + icon,
                              wxBITMAP_TYPE_GIF))
                return false;
        }
    }
    // The browser may take a while to come up, or not come at all.
    manager->SetStatusMessage(
        wxString::Format(_("Wrote the project listing to %s."), folder + wxT("/index.htm")));
    manager->ViewHTMLFile(folder + wxT("/index.htm"));
    return true;
}

bool pmProject::ExportHTMLOutputIndex(const wxString& filename)
{
    return WriteTextFile(filename, [this](wxTextOutputStream& stream) {
        WriteCommonHead(stream, GetProjectName());
        // The frame name "mainwindow" is the target of the navigation links. If the two differed,
        // a browser would open the pages in another window instead of the right-hand frame.
        stream << wxT("<FRAMESET COLS=\"300,*\">\n")
               << wxT("<FRAME SRC=\"toolbar.htm\" NAME=\"toolbar\">\n")
               << wxT("<FRAME SRC=\"front.htm\" NAME=\"mainwindow\">\n") << wxT("</FRAMESET>\n")
               << wxT("<NOFRAMES>\n") << wxT("<BODY>\n")
               << _("Sorry, you need a browser that supports frames.") << wxT("<P>\n")
               << wxT("Please click <a href=\"toolbar.htm\">here</a> to view the project index.\n")
               << wxT("</BODY>\n") << wxT("</NOFRAMES>\n") << wxT("</HTML>\n");
        return true;
    });
}

// Leaves the table, its row, its cell and a font element open for the entries that
// ExportHTMLGenerateNotes writes next. ExportHTMLOutputToolbarFooter closes them, so the two must
// be changed together.
bool pmProject::ExportHTMLOutputToolbarHeader(wxTextOutputStream& stream)
{
    WriteCommonHead(stream, GetProjectName());
    // kFontFace has no closing bracket, so whoever writes it must add the remaining attributes or
    // at least the ">".
    stream << wxT("<BODY BACKGROUND=\"") << kBackgroundPicture
           << wxT("\" LINK=\"#000000\" VLINK=\"#000000\" ALINK=\"#000000\">\n")
           << wxT("<TABLE>\n") << kFontFace << wxT(" SIZE=+1>\n")
           << wxT("<B><A HREF=\"front.htm\" TARGET=\"mainwindow\" "
                  "STYLE=\"text-decoration:none;\">")
           << wxT("<img src=\"") << kProjectPicture << wxT("\" border=0> ")
           << pmEscapeHTMLText(GetProjectName()) << wxT("</A></B>\n")
           << wxT("<HR NOSHADE COLOR=\"#000000\">\n") << wxT("</FONT>\n") << wxT("<TR>\n")
           << wxT("<TD NOWRAP>\n") << kFontFace << wxT(" SIZE=-2>\n");
    return true;
}

bool pmProject::ExportHTMLOutputToolbarFooter(wxTextOutputStream& stream)
{
    // Closes in reverse order what the header left open, starting with the small font; the larger
    // one was already closed there.
    stream << wxT("</FONT>\n") << wxT("</TD>\n") << wxT("</TR>\n") << wxT("</TABLE>\n")
           << wxT("</BODY>\n") << wxT("</HTML>\n");
    return true;
}

bool pmProject::ExportHTMLOutputFrontPage(const wxString& filename)
{
    pmProjectManager* manager = pmGetProjectManager();
    const wxString appTitle = manager ? manager->GetAppTitle() : wxString();
    const wxString appURL = manager ? manager->GetAppURL() : wxString();
    // The body runs before WriteTextFile returns, so capturing the local title and address by
    // reference is sound.
    return WriteTextFile(filename, [&](wxTextOutputStream& stream) {
        WriteCommonHead(stream, GetProjectName());
        stream << wxT("<BODY>\n") << kFontFace << wxT(">\n") << wxT("<IMG SRC=\"") << kLogoPicture
               << wxT("\" ALIGN=RIGHT>\n") << wxT("<H3>") << pmEscapeHTMLText(GetProjectName())
               << wxT("</H3>\n\n");
        stream << _("Generated by ") << pmEscapeHTMLText(appTitle) << wxT(", ")
               << pmEscapeHTMLText(wxNow()) << wxT("<p>\n");
        stream << wxT("<a href=\"") << pmEscapeHTMLText(appURL) << wxT("\" target=_new>")
               << pmEscapeHTMLText(appURL) << wxT("</a><P>\n\n");
        stream << wxT("</FONT></BODY></HTML>\n");
        return true;
    });
}

// Handles a document before its children, so the navigation list follows the order of the tree.
// The root gets neither page nor entry, only its children are visited. The first failure ends the
// walk at all levels.
bool pmProject::ExportHTMLGenerateNotes(pmDocument* doc, wxTextOutputStream& stream,
                                        const wxString& folder)
{
    if (!doc)
        return false;
    if (!pmCheckedCast<pmProjectRootNode>(doc))
    {
        const wxString name = GenerateHTMLFilename(wxT("note"), wxT("htm"));
        const wxString path = folder + wxT("/") + name;
        // Set before the page is generated, so that whatever asks the project for the current page
        // meanwhile gets this one.
        SetCurrentHTMLFilename(path);
        // A document whose file in the project is a link to a file elsewhere
        // gets a page without its content.
        const qsFolderBounds project(GetProjectFolder());
        // A document without a file in the project has nothing to check and counts as readable.
        const bool readable = !doc->HasFileInProject() || project.AllowsRead(doc->GetFullPath());
        if (!readable)
            TellLeftOut(doc, doc->GetFilename());
        wxString page;
        if (!WriteTextFile(
                path,
                [doc, readable](wxTextOutputStream& out) {
                    // The comma expression drops the body's own result, so a body that reports
                    // failure still gets its footer and the page is written. Only the header and
                    // footer can make this step fail.
                    return doc->GenerateHTMLHeader(out) &&
                           (!readable || (doc->GenerateHTMLBody(out, false), true)) &&
                           doc->GenerateHTMLFooter(out);
                },
                &page) ||
            !CopyReferencedFiles(doc, page, project, folder))
            return false;
        const wxString title = pmEscapeHTMLText(doc->GetName());
        // The entry is added only once the page and the files it refers to are in place.
        stream << wxT("<a href=\"") << pmEscapeHTMLText(name);
        stream << wxT("\" target=\"mainwindow\"  STYLE=\"text-decoration:none;\" ");
        stream << wxT("TITLE=\"") << title << wxT("\">");
        stream << wxT("<img src=\"") << pmEscapeHTMLText(doc->GetSmallHTMLIconName())
               << wxT("\" border=0> ");
        stream << title << wxT("</a><BR>\n");
    }
    // A document without children returns here, before the list is opened, so no empty list is
    // written.
    if (doc->GetChildren().IsEmpty())
        return true;
    stream << wxT("<dl>\n");
    for (pmDocument* child : pmListOf<pmDocument>(doc->GetChildren()))
    {
        if (!ExportHTMLGenerateNotes(child, stream, folder))
            return false;
    }
    stream << wxT("</dl>\n");
    return true;
}
