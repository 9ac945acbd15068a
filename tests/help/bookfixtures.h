#ifndef QS_TESTS_HELP_BOOKFIXTURES_H
#define QS_TESTS_HELP_BOOKFIXTURES_H

// The small MS HTML Help books of tests/data/import, each shaped like a
// real project that lost something in an import: copied (nothing is
// written beside the sources), imported into a new project and generated.

#include "generatedbook.h"

#include "help/heimport_page.h"
#include "support/logcapture.h"
#include "utils/fileutils.h"
#include "workspace/pmhtmlfolder.h"
#include "workspace/pmurl.h"

#include <wx/dir.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <regex>
#include <set>

class ImportedBookFixture : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        manager->AddTemplate(new pmDocumentTemplate(wxCLASSINFO(pmURLDocument), nullptr, wxT("URL document"),
                                                    wxT("url-document"), wxT("qsu"), true));
        manager->AddTemplate(new pmDocumentTemplate(wxCLASSINFO(pmHTMLFolderDocument), nullptr, wxT("Folder"),
                                                    wxT("html-folder-document"), wxEmptyString, true));
        project = NewProject(wxT("project/help.qsx"));
        ASSERT_NE(project, nullptr);
    }

    // Copies the book of tests/data/import/<name> and imports its project
    // file; the import's log is kept.
    bool Import(const wxString& name, const wxString& hhp) { return CopyBook(name, name) && ImportCopied(hhp); }

    // Copies the book of tests/data/import/<name> to the folder copy.
    bool CopyBook(const wxString& name, const wxString& copy)
    {
        book = dir.File(copy);
        return qsRunProgram({"cp", "-r", (wxT(QS_SOURCE_DIR "/tests/data/import/") + name).utf8_string(),
                             book.utf8_string()}) == 0;
    }

    // Imports the project file of the copied book.
    bool ImportCopied(const wxString& hhp)
    {
        qsLogCapture log;
        const bool imported = project->ImportFromHHP(book + wxT("/") + hhp);
        importLog = log.Text();
        return imported;
    }

    // The page outputs and the files of the given help format; what the
    // generation reports is kept (a window test would otherwise show it).
    bool Generate(int code)
    {
        qsLogCapture log;
        const bool made = project->UpdateHTML(true) && project->GenerateHelpFile(code, false, false, wxString());
        generateLog = log.Text();
        return made;
    }

    wxString ProjectFile(const wxString& name) const { return project->GetProjectFolder() + wxT("/") + name; }
    std::string Project(const wxString& name) const { return qsReadBytes(ProjectFile(name)); }
    std::string Book(const wxString& name) const { return qsReadBytes(book + wxT("/") + name); }

    wxString book;
    heProject* project = nullptr;
    wxString importLog;
    wxString generateLog;
};

// Generated file numbers depend on the project's counter.
inline std::string MaskedNumbers(const wxString& text)
{
    std::string s = text.utf8_string();
    s = std::regex_replace(s, std::regex("-[0-9]{4,}\\.htd"), "-####.htd");
    s = std::regex_replace(s, std::regex("url[0-9]+\\.prl"), "url#.prl");
    return s;
}

// The lines of a section of a project file's text (line ends made "\n").
inline std::vector<std::string> SectionLines(std::string hhp, const std::string& section)
{
    hhp = std::regex_replace(hhp, std::regex("\r\n"), "\n");
    std::vector<std::string> lines;
    const size_t at = hhp.find("[" + section + "]\n");
    if (at == std::string::npos)
        return lines;
    std::istringstream text(hhp.substr(at + section.size() + 3));
    for (std::string line; std::getline(text, line) && !line.empty() && line[0] != '[';)
        lines.push_back(line);
    return lines;
}

// The entries of a help book (a zip archive) and how often each is in it.
inline std::map<std::string, int> ZipEntryCounts(const wxString& path)
{
    std::map<std::string, int> entries;
    wxFFileInputStream file(path);
    wxZipInputStream zip(file, wxConvUTF8);
    while (wxZipEntry* entry = zip.GetNextEntry())
    {
        entries[entry->GetName(wxPATH_UNIX).utf8_string()]++;
        delete entry;
    }
    return entries;
}

// The structure of a contents file as its readers take it: one line per
// object, indented by its list depth, with its type and its parameters
// (values decoded, in name order: the order means nothing to a reader).
inline std::string ContentsStructure(const std::string& bytes)
{
    const std::string text =
        heDecodeHtmlBytes(bytes, FileUtilities::FindHtmlEncodingInBytes(bytes), wxT("utf-8")).utf8_string();
    static const std::regex tag("<(/?)(ul|object|param)\\b([^>]*)>", std::regex::icase);
    static const std::regex type("type=\"([^\"]*)\"", std::regex::icase);
    static const std::regex param("name=\"([^\"]*)\"\\s+value=\"([^\"]*)\"", std::regex::icase);
    std::string structure;
    std::vector<std::string> params;
    int depth = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), tag), end; it != end; ++it)
    {
        const bool close = !(*it)[1].str().empty();
        const std::string name = wxString::FromUTF8((*it)[2].str()).Lower().utf8_string();
        const std::string attributes = (*it)[3].str();
        std::smatch m;
        if (name == "ul")
            depth += close ? -1 : 1;
        else if (name == "object" && !close)
        {
            structure += std::string(size_t(2 * std::max(depth, 0)), ' ');
            structure += std::regex_search(attributes, m, type) ? m[1].str() : std::string("?");
            params.clear();
        }
        else if (name == "object")
        {
            std::sort(params.begin(), params.end());
            for (const std::string& p : params)
                structure += " [" + p + "]";
            structure += "\n";
        }
        else if (std::regex_search(attributes, m, param))
            params.push_back(m[1].str() + "=" + heUnescapeSitemapValue(wxString::FromUTF8(m[2].str())).utf8_string());
    }
    return structure;
}

// The user files of a compiled book unpacked into folder, relative names.
inline std::set<std::string> UnpackedFiles(const wxString& folder)
{
    std::set<std::string> names;
    wxArrayString paths;
    if (wxDir::Exists(folder))
        wxDir::GetAllFiles(folder, &paths, wxEmptyString, wxDIR_FILES | wxDIR_DIRS);
    for (const wxString& path : paths)
        names.insert(path.Mid(folder.length() + 1).utf8_string());
    return names;
}

#endif
