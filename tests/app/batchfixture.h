#ifndef QS_TESTS_APP_BATCHFIXTURE_H
#define QS_TESTS_APP_BATCHFIXTURE_H

// Running the program as a separate process, and a small help project
// written with the API for it to work on.

#include "help/helpfixture.h"

#include <wx/filename.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

inline std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

inline std::string ProgramPath()
{
    // Set by the test mains.
    const char* build = std::getenv("QS_BUILD_DIR");
    return std::string(build ? build : ".") + "/bin/quillstack";
}

// A copy of the sample project of the application folder as work/Taletracks,
// so that what a test does never reaches the application folder; returns
// the copy's folder.
inline wxString CopySampleProject(const qsTempDir& work)
{
    const std::string sample =
        std::string(std::getenv("QS_BUILD_DIR")) + "/Resources/Samples/Taletracks";
    const wxString folder = work.File(wxT("Taletracks"));
    std::filesystem::copy(sample, Utf8(folder), std::filesystem::copy_options::recursive);
    return folder;
}

struct ProgramRun
{
    int status = -1;
    std::string out;
    std::string err;
    std::string All() const { return out + err; }
};

// Runs the program in folder cwd with HOME at home, without a display
// unless keepDisplay is set; allXdg points every XDG_* home folder of the
// desktop below home too.
inline ProgramRun RunProgram(const std::vector<std::string>& args, const wxString& cwd,
                             const wxString& home, bool keepDisplay = false, bool allXdg = false,
                             const std::vector<std::string>& env = {})
{
    std::vector<std::string> argv = {"env", "-u", "QUILLSTACKDIR", "-C", Utf8(cwd)};
    if (!keepDisplay)
        argv.insert(argv.end(), {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"});
    argv.insert(argv.end(), env.begin(), env.end());
    argv.insert(argv.end(), {"HOME=" + Utf8(home), "XDG_CONFIG_HOME=" + Utf8(home) + "/.config"});
    if (allXdg)
        argv.insert(argv.end(), {"XDG_DATA_HOME=" + Utf8(home) + "/.local/share",
                                 "XDG_CACHE_HOME=" + Utf8(home) + "/.cache",
                                 "XDG_STATE_HOME=" + Utf8(home) + "/.local/state",
                                 "XDG_RUNTIME_DIR=" + Utf8(home) + "/run"});
    argv.push_back(ProgramPath());
    argv.insert(argv.end(), args.begin(), args.end());
    ProgramRun run;
    run.status = qsRunProgram(argv, &run.out, &run.err);
    return run;
}

// A command line and what the program answers to it.
struct CommandLineCase
{
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int status;
};

inline size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Whether path (below home) is the program's generation cache or a folder
// made only to hold it: a batch run keeps what it learned there, which is
// no setting (its own tests look at it).
inline bool IsGenerationCache(const std::filesystem::path& path, const wxString& home)
{
    const std::string cache = std::string(home.utf8_str()) + "/.cache";
    const std::string name = path.string();
    return name == cache || name == cache + "/quillstack" || name.rfind(cache + "/quillstack/", 0) == 0;
}

// The files below a folder, one a line. (Folders are left out: on GTK the
// toolkit's recent-files list makes its data folder when a project opens.)
inline std::string Listing(const wxString& folder)
{
    std::string found;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(folder.utf8_str())))
        if (!entry.is_directory() && !IsGenerationCache(entry.path(), folder))
            found += entry.path().string() + "\n";
    return found;
}

// Every entry below a folder, folders too, one a line.
inline std::string EverythingBelow(const wxString& folder)
{
    std::string found;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(folder.utf8_str())))
        if (!IsGenerationCache(entry.path(), folder))
            found += entry.path().string() + "\n";
    return found;
}

inline std::filesystem::file_time_type Stamp(const wxString& path)
{
    return std::filesystem::last_write_time(std::string(path.utf8_str()));
}

class BatchRun : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        heProject* project = NewProject(wxT("proj/help.qsx"));
        ASSERT_NE(project, nullptr);
        pmDocument* root = project->GetHelpRootNode();
        contents = AddPage(root, wxT("Contents"), wxT("<P>Welcome</P>\n"));
        heTextEditorDocument* folder = AddPage(root, wxT("Chapter"), wxT("<P>Chapter</P>\n"));
        ASSERT_TRUE(contents && folder);
        heTextEditorDocument* child = AddPage(folder, wxT("Section"), wxT("<P>_HELP_TITLE</P>\n"));
        ASSERT_NE(child, nullptr);
        contents->SetDefaultPage(true);
        folder->SetFolder(true);
        ASSERT_TRUE(project->Save());
        projectFile = project->GetFilename();
        for (heTextEditorDocument* page : {contents, folder, child})
            outputs.push_back(page->GetOutputHtmlFilename());
        // The program opens the files itself; this process lets go of them.
        manager.reset();
        pmModule::CleanUpModules();
        for (const wxString& output : outputs)
            ASSERT_FALSE(wxFileExists(output)) << output;
    }

public:
    wxString Book() const { return dir.File(wxT("proj/help.htb")); }
    wxString HelpProject() const { return dir.File(wxT("proj/help.hhp")); }

protected:
    heTextEditorDocument* contents = nullptr;
    wxString projectFile;
    std::vector<wxString> outputs;
    qsTempDir home;
};

#endif
