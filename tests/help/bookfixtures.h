#ifndef QS_TESTS_HELP_BOOKFIXTURES_H
#define QS_TESTS_HELP_BOOKFIXTURES_H

// The small MS HTML Help books of tests/data/import, each shaped like a
// real project that lost something in an import: copied (nothing is
// written beside the sources), imported into a new project and generated.

#include "generatedbook.h"

#include "support/logcapture.h"
#include "workspace/pmurl.h"

#include <wx/dir.h>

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
