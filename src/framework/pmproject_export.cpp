// A project as a small framed web site: frameset, navigation page, front
// page, one page per document and the pictures the pages show.

#include "framework/pmproject.h"

#include "framework/pmdocview.h"
#include "framework/pmprojman.h"
#include "framework/pmroot.h"
#include "framework/pmsafesave.h"
#include "utils/busy.h"
#include "framework/pmcast.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imaggif.h>
#include <wx/imagjpeg.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/regex.h>
#include <wx/txtstrm.h>
#include <wx/wfstream.h>

#include <functional>
#include <set>
#include <vector>

namespace
{

const wxChar* const kFontFace = wxT("<FONT FACE=\"Arial, Lucida Sans, Helvetica\"");

void ReportWriteFailure(const wxString& path)
{
    if (pmProjectManager* manager = pmGetProjectManager())
        manager->MsgBox(wxString::Format(_("Sorry, could not write %s."), path),
                        _("HTML Export Problem"), wxOK | wxICON_EXCLAMATION, nullptr, -1, -1);
}

// UTF-8 without a byte-order mark, LF line ends. A file counts as written
// only when it opened, every byte went out and it closed cleanly; otherwise
// the user hears which file failed.
bool WriteTextFile(const wxString& path, const std::function<bool(wxTextOutputStream&)>& body)
{
    // Made in memory and put in place whole, so a failure keeps the file of
    // an earlier export and a link where the file goes is not written through.
    wxMemoryOutputStream memory;
    bool ok;
    {
        wxTextOutputStream stream(memory, wxEOL_UNIX, wxConvAuto());
        ok = body(stream);
        stream.Flush();
    }
    if (ok)
    {
        std::vector<char> bytes(memory.GetLength());
        if (!bytes.empty())
            memory.CopyTo(bytes.data(), bytes.size());
        wxLogNull quiet;
        ok = pmWriteFileThroughTemp(path, bytes.data(), bytes.size(), false) == pmWRITE_DONE;
    }
    if (!ok)
        ReportWriteFailure(path);
    return ok;
}

void WriteCommonHead(wxTextOutputStream& stream, const wxString& projectName)
{
    stream << wxT("<HTML>\n") << wxT("<HEAD>\n");
    stream << wxT("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=") << wxT("utf-8")
           << wxT("\">\n");
    stream << wxT("<TITLE>") << pmEscapeHTMLText(projectName) << wxT("</TITLE></HEAD>\n");
}

const wxChar* const kBackgroundPicture = wxT("tbbkgrnd.gif");
const wxChar* const kProjectPicture = wxT("project.gif");
const wxChar* const kLogoPicture = wxT("logo.jpg");

// The names an export writes; a folder holding only these (and a frameset
// titled with this project) holds an earlier export of the project.
bool IsExportFileName(const wxString& name, const std::set<wxString>& pictures)
{
    static const wxRegEx notePage(wxT("^note[0-9]{4,}\\.htm$"));
    if (name == wxT("index.htm") || name == wxT("toolbar.htm") || name == wxT("front.htm"))
        return true;
    if (name == kBackgroundPicture || name == kProjectPicture || name == kLogoPicture)
        return true;
    return pictures.count(name) > 0 || notePage.Matches(name);
}

void CollectIconNames(pmDocument* doc, std::set<wxString>& names)
{
    if (!pmCheckedCast<pmProjectRootNode>(doc))
        names.insert(doc->GetSmallHTMLIconName());
    for (wxList::compatibility_iterator node = doc->GetChildren().GetFirst(); node;
         node = node->GetNext())
        CollectIconNames(static_cast<pmDocument*>(node->GetData()), names);
}

bool HoldsOnlyAnEarlierExport(const wxString& folder, const wxString& projectName,
                              const std::set<wxString>& pictures)
{
    wxDir dir(folder);
    if (!dir.IsOpened())
        return true;
    bool empty = true;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
         more; more = dir.GetNext(&name))
    {
        empty = false;
        if (!IsExportFileName(name, pictures))
            return false;
    }
    if (empty)
        return true;
    wxFFile index(folder + wxT("/index.htm"), wxT("rb"));
    wxString text;
    if (!index.IsOpened() || !index.ReadAll(&text, wxConvUTF8))
        return false;
    return text.Contains(wxT("<TITLE>") + pmEscapeHTMLText(projectName) + wxT("</TITLE>"));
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
    return PlainPicture(16, 16, 64 + hash % 128, 64 + (hash / 128) % 128, 64 + (hash / 16384) % 128);
}

bool WritePicture(wxImage image, const wxString& path, wxBitmapType type)
{
    if (!wxImage::FindHandler(type))
    {
        if (type == wxBITMAP_TYPE_GIF)
            wxImage::AddHandler(new wxGIFHandler);
        else if (type == wxBITMAP_TYPE_JPEG)
            wxImage::AddHandler(new wxJPEGHandler);
    }
    bool ok = false;
    if (image.IsOk())
    {
        wxLogNull quiet;
        if (type == wxBITMAP_TYPE_GIF)
        {
            // GIF knows one transparent colour at most and 256 colours.
            if (image.HasAlpha())
                image.ConvertAlphaToMask();
        }
        else if (image.HasAlpha())
            image.ClearAlpha();
        ok = image.SaveFile(path, type) && wxFileName::FileExists(path);
    }
    if (!ok)
        ReportWriteFailure(path);
    return ok;
}

} // namespace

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
    wxString folder = manager->AskFolder(_("Please choose an HTML output folder"), GetHTMLPath());
    if (folder.empty())
        return false;
    if (folder != GetHTMLPath())
    {
        SetHTMLPath(folder);
        SetModified(true);
    }
    if (!wxDirExists(folder) && !wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
    {
        manager->MsgBox(_("Sorry, could not create this folder."), _("HTML Export Problem"),
                        wxOK | wxICON_EXCLAMATION, nullptr, -1, -1);
        return false;
    }

    std::set<wxString> icons;
    CollectIconNames(m_projectRoot, icons);
    if (!HoldsOnlyAnEarlierExport(folder, GetProjectName(), icons))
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
        SaveDocuments(false);
        if (!ExportHTMLOutputIndex(folder + wxT("/index.htm")))
            return false;
        if (!ExportHTMLOutputFrontPage(folder + wxT("/front.htm")))
            return false;
        bool ok = WriteTextFile(folder + wxT("/toolbar.htm"), [&](wxTextOutputStream& stream) {
            return ExportHTMLOutputToolbarHeader(stream) &&
                   ExportHTMLGenerateNotes(m_projectRoot, stream, folder) &&
                   ExportHTMLOutputToolbarFooter(stream);
        });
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
        background.SetRGB(wxRect(0, 0, 4, 8), 0xc8, 0xc8, 0xb4);
        icons.insert(kProjectPicture);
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
    manager->ViewHTMLFile(folder + wxT("/index.htm"));
    return true;
}

bool pmProject::ExportHTMLOutputIndex(const wxString& filename)
{
    return WriteTextFile(filename, [this](wxTextOutputStream& stream) {
        WriteCommonHead(stream, GetProjectName());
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

bool pmProject::ExportHTMLOutputToolbarHeader(wxTextOutputStream& stream)
{
    WriteCommonHead(stream, GetProjectName());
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
    stream << wxT("</FONT>\n") << wxT("</TD>\n") << wxT("</TR>\n") << wxT("</TABLE>\n")
           << wxT("</BODY>\n") << wxT("</HTML>\n");
    return true;
}

bool pmProject::ExportHTMLOutputFrontPage(const wxString& filename)
{
    pmProjectManager* manager = pmGetProjectManager();
    const wxString appTitle = manager ? manager->GetAppTitle() : wxString();
    const wxString appURL = manager ? manager->GetAppURL() : wxString();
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

bool pmProject::ExportHTMLGenerateNotes(pmDocument* doc, wxTextOutputStream& stream,
                                        const wxString& folder)
{
    if (!doc)
        return false;
    if (!pmCheckedCast<pmProjectRootNode>(doc))
    {
        const wxString name = GenerateHTMLFilename(wxT("note"), wxT("htm"));
        const wxString path = folder + wxT("/") + name;
        SetCurrentHTMLFilename(path);
        if (!WriteTextFile(path, [doc](wxTextOutputStream& page) {
                return doc->GenerateHTMLHeader(page) && (doc->GenerateHTMLBody(page, false), true) &&
                       doc->GenerateHTMLFooter(page);
            }))
            return false;
        const wxString title = pmEscapeHTMLText(doc->GetName());
        stream << wxT("<a href=\"") << pmEscapeHTMLText(name);
        stream << wxT("\" target=\"mainwindow\"  STYLE=\"text-decoration:none;\" ");
        stream << wxT("TITLE=\"") << title << wxT("\">");
        stream << wxT("<img src=\"") << pmEscapeHTMLText(doc->GetSmallHTMLIconName())
               << wxT("\" border=0> ");
        stream << title << wxT("</a><BR>\n");
    }
    if (doc->GetChildren().IsEmpty())
        return true;
    stream << wxT("<dl>\n");
    for (wxList::compatibility_iterator node = doc->GetChildren().GetFirst(); node;
         node = node->GetNext())
    {
        if (!ExportHTMLGenerateNotes(static_cast<pmDocument*>(node->GetData()), stream, folder))
            return false;
    }
    stream << wxT("</dl>\n");
    return true;
}
