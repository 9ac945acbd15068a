// Batch runs that keep what they learned in the program's cache: after each
// change between runs, what "-w" leaves and says is what a rebuild from
// scratch of a copy leaves and says, whatever became of the cache.

#include "app/batchfixture.h"
#include "generate/heledger.h"
#include "support/envguard.h"
#include "support/zipentries.h"

#include <wx/filename.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
const char* const kProjectFolder = "Hilfe Über";

// What a generation leaves that a rebuild from scratch must leave the same.
std::map<std::string, std::string> Made(const fs::path& folder)
{
    std::map<std::string, std::string> made;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        const std::string ext = entry.path().extension().string();
        if (entry.is_symlink() || !entry.is_regular_file())
            continue;
        const std::string relative = fs::relative(entry.path(), folder).string();
        if (ext == ".htb")
        {
            for (const auto& zipped : qsZipEntryBytes(wxString::FromUTF8(entry.path().string())))
                made["book:" + zipped.first] = zipped.second;
            made[relative] = qsReadBytes(wxString::FromUTF8(entry.path().string()));
        }
        else if (ext == ".htm" || ext == ".hhc" || ext == ".hhp" || ext == ".hhk" ||
                 name.find("_alias.h") != std::string::npos || name.find("_ids.h") != std::string::npos)
            made[relative] = qsReadBytes(wxString::FromUTF8(entry.path().string()));
    }
    return made;
}

void Replace(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

void AppendTo(const fs::path& file, const std::string& text)
{
    ASSERT_TRUE(qsWriteBytes(wxString::FromUTF8(file.string()), qsReadBytes(wxString::FromUTF8(file.string())) + text));
}
} // namespace

class BatchState : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        heProject* project = NewProject(wxString::FromUTF8(kProjectFolder) + wxT("/projekt.qsx"));
        ASSERT_NE(project, nullptr);
        folder = fs::path(std::string(wxPathOnly(project->GetFilename()).utf8_str()));
        fs::create_directories(folder / "bilder");
        ASSERT_TRUE(qsWriteBytes(wxString::FromUTF8((folder / "bilder" / "bild.png").string()), "PNG one"));
        // A folder link inside the project: pictures are reached through it.
        fs::create_directory_symlink("bilder", folder / "abbild");

        pmDocument* root = project->GetHelpRootNode();
        heTextEditorDocument* contents = AddPage(
            root, wxT("Inhalt"),
            wxString::FromUTF8("<P>„Grüße“ aus der Küche</P>\n<A HREF=\"_HELP_NEXT_FILE\">weiter</A>\n"));
        heTextEditorDocument* chapter =
            AddPage(root, wxString::FromUTF8("Kapitel „Eins“"), wxString::FromUTF8("<P>Kapitel: _HELP_TITLE</P>\n"));
        ASSERT_TRUE(contents && chapter);
        heTextEditorDocument* chinese = AddPage(
            chapter, wxString::FromUTF8("章节"),
            wxString::FromUTF8("<P>你好，世界</P>\n<IMG SRC=\"abbild/bild.png\">\n<A HREF=\"weg.htm\">weg</A>\n"
                               "<IMG SRC=\"bilder/draußen.png\">\n"
                               "<DIV STYLE=\"background: url(bilder/später.png)\">Muster</DIV>\n"));
        // A picture that is a link to a file outside the project is left out.
        const fs::path outside = fs::path(std::string(scratch.Path().utf8_str())) / "draußen.png";
        ASSERT_TRUE(qsWriteBytes(wxString::FromUTF8(outside.string()), "PNG outside"));
        fs::create_symlink(outside, folder / "bilder" / "draußen.png");
        heTextEditorDocument* open =
            AddPage(chapter, wxT("Offen"), wxT("<P>offen</P>\n#ifdef NIE\n<P>nie</P>\n"));
        ASSERT_TRUE(chinese && open);
        contents->SetDefaultPage(true);
        chapter->SetFolder(true);
        ASSERT_TRUE(project->Save());
        for (heTextEditorDocument* page : {contents, chapter, chinese, open})
        {
            sources.push_back(fs::path(std::string(page->GetFullPath().utf8_str())));
            pageOutputs.push_back(fs::path(std::string(page->GetOutputHtmlFilename().utf8_str())));
        }
        projectFile = fs::path(std::string(project->GetFilename().utf8_str()));
        manager.reset();
        pmModule::CleanUpModules();
    }

    // The run in the project, and a rebuild from scratch of a copy of it
    // (its own home, so no cache): what each leaves and says.
    // Without a state to trust (stateLost), a page output found current by
    // its time cannot tell again what the preprocessor said when it was
    // made: then only what the run says must be said by the rebuild too, and
    // the reference check's findings all of it.
    // quick: only pages changed, so the run remakes them without loading the
    // project: it leaves the state as it was and amends it. failing: a page
    // cannot be made, and the run says so and fails. ownLine: what the one
    // line the run says besides (of its cache) holds.
    void ExpectSameAsFromScratch(const std::string& what, const std::function<void()>& change, bool stateLost,
                                 bool quick = false, bool failing = false, const char* ownLine = nullptr)
    {
        change();
        const wxString project = wxString::FromUTF8(projectFile.string());
        // With the run's reasons, which are then taken out of what it says.
        ProgramRun run =
            RunProgram({"-w", Utf8(project)}, dir.Path(), home.Path(), false, true, {"WXTRACE=generate"});
        const bool ranOnLedger =
            run.err.find("(generate) the project as the last run read it: current") != std::string::npos;
        run.err = WithoutReasons(run.err);
        EXPECT_EQ(run.status != 0, failing) << what << "\n" << run.All();
        if (ownLine)
        {
            const size_t at = run.err.find(ownLine);
            ASSERT_NE(at, std::string::npos) << what << "\n" << run.err;
            EXPECT_EQ(run.err.find(ownLine, at + 1), std::string::npos) << what << ": said once\n" << run.err;
            const size_t start = run.err.rfind('\n', at);
            const size_t from = start == std::string::npos ? 0 : start + 1;
            run.err.erase(from, run.err.find('\n', at) + 1 - from);
        }
        if (failing)
        {
            // Nothing is generated: the previous outputs stay.
            EXPECT_NE(run.err.find("could not make"), std::string::npos) << what << "\n" << run.All();
            return;
        }
        if (quick)
        {
            EXPECT_TRUE(ranOnLedger) << what << ": the pages alone were remade, without the project";
        }

        const fs::path copy = fs::path(std::string(scratch.Path().utf8_str())) / ("run " + std::to_string(++copies)) /
                              kProjectFolder;
        fs::create_directories(copy.parent_path());
        fs::copy(folder, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        for (const auto& entry : fs::recursive_directory_iterator(copy))
        {
            const std::string ext = entry.path().extension().string();
            const std::string name = entry.path().filename().string();
            if (!entry.is_symlink() && (ext == ".htm" || ext == ".htb" || ext == ".hhc" || ext == ".hhp" ||
                                        name.find("_alias.h") != std::string::npos ||
                                        name.find("_ids.h") != std::string::npos))
                fs::remove(entry.path());
        }
        qsTempDir freshHome;
        ProgramRun fresh = RunProgram({"-r", "-w", (copy / projectFile.filename()).string()}, dir.Path(),
                                      freshHome.Path(), false, true);
        EXPECT_EQ(fresh.status, 0) << what << "\n" << fresh.All();

        EXPECT_EQ(Made(folder), Made(copy)) << what;
        std::string said = fresh.err;
        Replace(said, copy.string(), folder.string());
        if (!stateLost)
        {
            EXPECT_EQ(run.err, said) << what;
            return;
        }
        std::istringstream runLines(run.err), saidLines(said);
        for (std::string line; std::getline(runLines, line);)
            EXPECT_NE(said.find(line + "\n"), std::string::npos) << what << ": " << line;
        for (std::string line; std::getline(saidLines, line);)
        {
            if (line.find("leads nowhere") != std::string::npos || line.find("is missing") != std::string::npos)
            {
                EXPECT_NE(run.err.find(line + "\n"), std::string::npos) << what << ": " << line;
            }
        }
    }

    // The project's ledger in the program's cache.
    fs::path StateFile() const
    {
        const fs::path cache = fs::path(std::string(home.Path().utf8_str())) / ".cache/quillstack/generation";
        if (!fs::is_directory(cache))
            return fs::path();
        for (const auto& entry : fs::directory_iterator(cache))
            if (entry.is_regular_file() && entry.path().extension() == ".ledger")
                return entry.path();
        return fs::path();
    }

    // What a run said without the lines of its reasons.
    static std::string WithoutReasons(const std::string& said)
    {
        std::istringstream lines(said);
        std::string kept;
        for (std::string line; std::getline(lines, line);)
            if (line.find("(generate) ") == std::string::npos)
                kept += line + "\n";
        return kept;
    }

    // What a run's trace said of each output it judged ("current" or why
    // it was made again), the last verdict counting, by the trace's names.
    static std::map<std::string, std::string> Reasons(const std::string& said)
    {
        std::map<std::string, std::string> reasons;
        std::istringstream lines(said);
        const std::string mask = "(generate) ";
        for (std::string line; std::getline(lines, line);)
        {
            const size_t at = line.find(mask);
            const size_t colon = at == std::string::npos ? at : line.find(": ", at);
            if (colon != std::string::npos)
                reasons[line.substr(at + mask.size(), colon - at - mask.size())] = line.substr(colon + 2);
        }
        return reasons;
    }

    fs::path folder, projectFile;
    std::vector<fs::path> sources, pageOutputs;
    qsTempDir home, scratch;
    int copies = 0;
};

// What a run keeps holds for the environment it ran in. Started elsewhere,
// the next run trusts none of it; another entry time of the book
// (SOURCE_DATE_EPOCH) remakes the book alone, which carries the time.
TEST_F(BatchState, AnotherEnvironmentTrustsNothingKeptAndAnotherBookTimeRemakesTheBookAlone)
{
    const wxString epoch = wxT("1700000000");
    qsEnvGuard fixedTime(wxT("SOURCE_DATE_EPOCH"), &epoch);
    const std::string project = projectFile.string();
    const std::string book = (folder / "projekt.htb").string();
    // A picture that leads outside leaves the book short of it: one the next
    // run makes again whatever changed.
    const fs::path picture = folder / "bilder" / "draußen.png";
    fs::remove(picture);
    ASSERT_TRUE(qsWriteBytes(wxString::FromUTF8(picture.string()), "PNG inside"));
    ASSERT_EQ(RunProgram({"-w", project}, dir.Path(), home.Path(), false, true).status, 0);
    enum Judged
    {
        Nothing,     // every output current
        BookAlone,   // the book made again, every other output current
        Everything   // no output's record trusted
    };
    const struct
    {
        const char* what;
        const wxString& cwd;
        std::vector<std::string> env;
        Judged judged;
    } cases[] = {
        {"the same environment", dir.Path(), {}, Nothing},
        {"a later entry time", dir.Path(), {"SOURCE_DATE_EPOCH=1710000000"}, BookAlone},
        {"the entry time back", dir.Path(), {}, BookAlone},
        {"another working folder", scratch.Path(), {}, Everything},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::string> env = c.env;
        env.push_back("WXTRACE=generate");
        const ProgramRun run = RunProgram({"-w", project}, c.cwd, home.Path(), false, true, env);
        ASSERT_EQ(run.status, 0) << run.All();
        const std::map<std::string, std::string> reasons = Reasons(run.err);
        ASSERT_EQ(reasons.count(book), 1u) << run.err;
        for (const fs::path& output : pageOutputs)
        {
            const std::string page = fs::relative(output, folder).string();
            ASSERT_EQ(reasons.count(page), 1u) << page << "\n" << run.err;
            EXPECT_EQ(reasons.at(page), c.judged == Everything ? "no earlier generation recorded" : "current")
                << page;
        }
        switch (c.judged)
        {
            case Nothing:
                EXPECT_EQ(reasons.at(book), "current");
                break;
            case BookAlone:
                EXPECT_EQ(reasons.at(book), "its list of files, their names, the encodings or the entry time changed");
                EXPECT_EQ(reasons.at("the contents and project files"), "current");
                EXPECT_EQ(reasons.at("the reference check"), "current");
                break;
            case Everything:
                EXPECT_EQ(reasons.at("the project as the last run read it"),
                          "the working folder, the environment or the book's entry time changed");
                EXPECT_EQ(reasons.at(book), "no earlier generation recorded");
                break;
        }
    }
}

TEST_F(BatchState, EachChangeBetweenRunsGivesWhatARebuildFromScratchGives)
{
    const wxString epoch = wxT("1700000000");
    qsEnvGuard fixedTime(wxT("SOURCE_DATE_EPOCH"), &epoch);
    ProgramRun first = RunProgram({"-r", "-w", projectFile.string()}, dir.Path(), home.Path(), false, true);
    ASSERT_EQ(first.status, 0) << first.All();
    ASSERT_FALSE(StateFile().empty()) << "a run leaves its state in the cache";

    const auto setTime = [](const fs::path& file, time_t when) {
        struct timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    };
    const auto mtime = [](const fs::path& file) {
        struct stat st {};
        stat(file.c_str(), &st);
        return st.st_mtim.tv_sec;
    };
    const struct
    {
        const char* what;
        std::function<void()> change;
        bool stateLost = false;
        bool quick = false;
        bool failing = false;
        const char* ownLine = nullptr;
    } cases[] = {
        {"nothing changed", [] {}},
        {"the keyword index edited by hand",
         [&] {
             std::string text = qsReadBytes(wxString::FromUTF8((folder / "projekt.hhk").string()));
             Replace(text, "Offen", "Offen und zu");
             ASSERT_TRUE(qsWriteBytes(wxString::FromUTF8((folder / "projekt.hhk").string()), text));
         }},
        {"a page's text", [&] { AppendTo(sources[0], "<P>Noch ein „Absatz“.</P>\n"); }},
        // The reference check names this page: its lines may move.
        {"a Chinese page's text",
         [&] { AppendTo(sources[2], "<P>又一段</P>\n"); }},
        {"a page rewritten with its time put back",
         [&] {
             const time_t was = mtime(sources[2]);
             std::string text = qsReadBytes(wxString::FromUTF8(sources[2].string()));
             Replace(text, "世界", "地球");
             ASSERT_TRUE(qsWriteBytes(wxString::FromUTF8(sources[2].string()), text));
             setTime(sources[2], was);
         }},
        {"a title, by another program editing the project file",
         [&] {
             std::string text = qsReadBytes(wxString::FromUTF8(projectFile.string()));
             ASSERT_NE(text.find("Offen"), std::string::npos);
             Replace(text, "Offen", "Geöffnet");
             ASSERT_TRUE(qsWriteBytes(wxString::FromUTF8(projectFile.string()), text));
         }},
        {"the macro header", [&] { AppendTo(folder / "macros.h", "#define NEU 1\n"); }},
        {"a picture a page shows",
         [&] { ASSERT_TRUE(qsWriteBytes(wxString::FromUTF8((folder / "bilder/bild.png").string()), "PNG two")); }},
        {"a page output deleted by hand", [&] { fs::remove(pageOutputs[1]); }},
        {"a page output edited by hand and dated before its source",
         [&] {
             ASSERT_TRUE(qsWriteBytes(wxString::FromUTF8(pageOutputs[3].string()), "von Hand"));
             setTime(pageOutputs[3], mtime(sources[3]) - 60);
         }},
        {"the contents file edited by hand",
         [&] { AppendTo(folder / "projekt.hhc", "<!-- von Hand -->\n"); }},
        {"the book deleted", [&] { fs::remove(folder / "projekt.htb"); }},
        {"a picture only a style names appears",
         [&] { ASSERT_TRUE(qsWriteBytes(wxString::FromUTF8((folder / "bilder/später.png").string()), "PNG later")); }},
        {"a page now styled with a stylesheet",
         [&] {
             ASSERT_TRUE(qsWriteBytes(wxString::FromUTF8((folder / "stil.css").string()),
                                      "p { background: url(bilder/bild.png) }\n"));
             AppendTo(sources[1], "<LINK REL=\"stylesheet\" HREF=\"stil.css\">\n");
         }},
        {"a stylesheet now names another picture",
         [&] {
             ASSERT_TRUE(qsWriteBytes(wxString::FromUTF8((folder / "bilder/rand.png").string()), "PNG edge"));
             AppendTo(folder / "stil.css", "div { border-image: url(bilder/rand.png) }\n");
         }},
        {"a picture that led outside replaced by a file of the project",
         [&] {
             const fs::path picture = folder / "bilder" / "draußen.png";
             fs::remove(picture);
             ASSERT_TRUE(qsWriteBytes(wxString::FromUTF8(picture.string()), "PNG inside"));
         }},
        // No picture leads outside any more, so the book stands and a run that
        // would change nothing can be passed over.
        {"nothing changed again", [] {}},
        // From here the book left nothing out, so a run that changed only
        // pages can remake just them.
        {"a page's text, the book whole", [&] { AppendTo(sources[0], "<P>Noch ein „Absatz“.</P>\n"); }, false,
         true},
        {"Chinese text on a page the check does not name",
         [&] { AppendTo(sources[3], "<P>又一段</P>\n"); }, false, true},
        {"two pages' text",
         [&] {
             AppendTo(sources[1], "<P>Zwei „Seiten“</P>\n");
             AppendTo(sources[3], "<P>两页</P>\n");
         },
         false, true},
        {"a page's text now makes the preprocessor warn",
         [&] { AppendTo(sources[1], "#ifdef NIRGENDS\n<P>nirgends</P>\n"); }, false, true},
        {"the warning taken back",
         [&] {
             std::string text = qsReadBytes(wxString::FromUTF8(sources[1].string()));
             Replace(text, "#ifdef NIRGENDS\n", "");
             ASSERT_TRUE(qsWriteBytes(wxString::FromUTF8(sources[1].string()), text));
         },
         false, true},
        {"a page's text now names a macro file that is not there",
         [&] { AppendTo(sources[0], "#include \"fehlt.h\"\n"); }, false, false, true},
        {"the missing macro file taken back",
         [&] {
             std::string text = qsReadBytes(wxString::FromUTF8(sources[0].string()));
             Replace(text, "#include \"fehlt.h\"\n", "");
             ASSERT_TRUE(qsWriteBytes(wxString::FromUTF8(sources[0].string()), text));
         }},
        {"a page's text now shows a picture that is not there",
         [&] { AppendTo(sources[0], "<IMG SRC=\"bilder/fehlt.png\">\n"); }},
        {"a page's text and the macro header",
         [&] {
             AppendTo(sources[0], "<P>Kopf</P>\n");
             AppendTo(folder / "macros.h", "#define KOPF 1\n");
         }},
        {"a page's text, and its output edited by hand",
         [&] {
             AppendTo(sources[2], "<P>手</P>\n");
             AppendTo(pageOutputs[2], "<!-- von Hand -->\n");
         }},
        {"a page's text, and the keyword index edited by hand",
         [&] {
             AppendTo(sources[3], "<P>Stichwort</P>\n");
             std::string text = qsReadBytes(wxString::FromUTF8((folder / "projekt.hhk").string()));
             Replace(text, "Offen", "Offen, halb");
             ASSERT_TRUE(qsWriteBytes(wxString::FromUTF8((folder / "projekt.hhk").string()), text));
         }},
        {"a page's text twice in a row", [&] { AppendTo(sources[3], "<P>一</P>\n"); }, false, true},
        {"and again", [&] { AppendTo(sources[3], "<P>二</P>\n"); }, false, true},
        {"a page rewritten with the text it had, its time put back, after a quick run",
         [&] {
             const std::string was = qsReadBytes(wxString::FromUTF8(sources[3].string()));
             const time_t when = mtime(sources[3]);
             AppendTo(sources[3], "<P>kurz anders</P>\n");
             const wxString project = wxString::FromUTF8(projectFile.string());
             ASSERT_EQ(RunProgram({"-w", Utf8(project)}, dir.Path(), home.Path(), false, true).status, 0);
             ASSERT_TRUE(qsWriteBytes(wxString::FromUTF8(sources[3].string()), was));
             setTime(sources[3], when);
             // Now a full run that passes over what it knows current, from
             // the state the quick run amended.
             std::string text = qsReadBytes(wxString::FromUTF8((folder / "projekt.hhk").string()));
             Replace(text, "Offen", "Wieder offen");
             ASSERT_TRUE(qsWriteBytes(wxString::FromUTF8((folder / "projekt.hhk").string()), text));
         }},
        {"the ledger cut short, nothing else changed",
         [&] {
             ASSERT_TRUE(fs::exists(StateFile()));
             fs::resize_file(StateFile(), fs::file_size(StateFile()) / 2);
         },
         true},
        {"the state cut short, with a page changed",
         [&] {
             fs::resize_file(StateFile(), fs::file_size(StateFile()) / 2);
             AppendTo(sources[1], "<P>mehr</P>\n");
         },
         true},
        {"the state written over with garbage",
         [&] { ASSERT_TRUE(qsWriteBytes(wxString::FromUTF8(StateFile().string()), std::string(4096, 'x'))); },
         true},
        {"the state of another project in its place",
         [&] {
             // A run of a copy elsewhere leaves a state for that project.
             const fs::path other = fs::path(std::string(scratch.Path().utf8_str())) / "andere" / kProjectFolder;
             fs::create_directories(other.parent_path());
             fs::copy(folder, other, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
             qsTempDir otherHome;
             ASSERT_EQ(RunProgram({"-w", (other / projectFile.filename()).string()}, dir.Path(), otherHome.Path(),
                                  false, true)
                           .status,
                       0);
             const fs::path otherCache = fs::path(std::string(otherHome.Path().utf8_str())) /
                                         ".cache/quillstack/generation";
             const fs::path otherState = fs::directory_iterator(otherCache)->path();
             fs::copy_file(otherState, StateFile(), fs::copy_options::overwrite_existing);
             AppendTo(sources[0], "<P>anders</P>\n");
         },
         true},
        {"a ledger whose page records were made by another program's version",
         [&] {
             std::string bytes = qsReadBytes(wxString::FromUTF8(StateFile().string()));
             // The version follows the magic and its terminator.
             bytes[9] = char(bytes[9] + 1);
             ASSERT_TRUE(qsWriteBytes(wxString::FromUTF8(StateFile().string()), bytes));
             AppendTo(sources[1], "<P>andere Fassung</P>\n");
         },
         true},
        {"a cache folder that cannot be made",
         [&] {
             const fs::path cache = fs::path(std::string(home.Path().utf8_str())) / ".cache/quillstack";
             fs::remove_all(cache);
             ASSERT_TRUE(qsWriteBytes(wxString::FromUTF8(cache.string()), "a file, not a folder"));
             AppendTo(sources[2], "<P>再见</P>\n");
         },
         true, false, false, "quillstack: warning: The generation cache folder"},
    };
    for (const auto& c : cases)
        ExpectSameAsFromScratch(c.what, c.change, c.stateLost, c.quick, c.failing, c.ownLine);
}

// A writer's script that rebuilds in full now and then and runs "-w" in
// between: the run of the book after a rebuild of it takes the quick way,
// and says and writes what a full run would.
class QuickRunAfterRebuild : public BatchState
{
protected:
    void SetUp() override
    {
        BatchState::SetUp();
        fixedTime.reset(new qsEnvGuard(wxT("SOURCE_DATE_EPOCH"), &epoch));
        // A picture that leads outside leaves the book short of it, and a
        // book the next run would make again is never passed over.
        const fs::path picture = folder / "bilder" / "draußen.png";
        fs::remove(picture);
        ASSERT_TRUE(qsWriteBytes(wxString::FromUTF8(picture.string()), "PNG inside"));
        // The first book makes the keyword index, which the runs after it
        // read: the run that wrote it cannot vouch for it.
        ASSERT_EQ(RunProgram({"-w", projectFile.string()}, dir.Path(), home.Path(), false, true).status, 0);
    }

    fs::path Record() const { return StateFile(); }

    // Whether the ledger holds what lets a run of the book end without the
    // project: the record of the run that made it.
    bool HasRunRecord() const
    {
        heLedger ledger;
        return !StateFile().empty() && ledger.Decode(qsReadBytes(wxString::FromUTF8(StateFile().string()))) &&
               ledger.Find("run") != nullptr;
    }

    const wxString epoch = wxT("1700000000");
    std::unique_ptr<qsEnvGuard> fixedTime;
};

TEST_F(QuickRunAfterRebuild, TheRunAfterARebuildOfTheBookIsQuickAndSaysAndWritesWhatAFullRunWould)
{
    enum Way
    {
        Kept,         // the record holds: nothing is done
        PagesAlone,   // the changed pages are remade without loading the project
        Full,         // the change is beyond the record
        NoRecord      // the rebuild left none
    };
    const struct
    {
        const char* what;
        std::vector<std::string> rebuild;       // the rebuild's switches
        std::function<void()> before, change;   // before the rebuild, and between it and "-w"
        Way way;
    } cases[] = {
        {"nothing changed", {"-r", "-w"}, [] {}, [] {}, Kept},
        {"a page's text", {"-r", "-w"}, [] {}, [&] { AppendTo(sources[0], "<P>Noch ein „Absatz“.</P>\n"); },
         PagesAlone},
        {"Chinese text on the page the preprocessor warns of", {"-r", "-w"}, [] {},
         [&] { AppendTo(sources[3], "<P>又一段</P>\n"); }, PagesAlone},
        {"a page's text now makes the preprocessor warn", {"-r", "-w"}, [] {},
         [&] { AppendTo(sources[1], "#ifdef NIRGENDS\n<P>nirgends</P>\n"); }, PagesAlone},
        {"the page whose link leads nowhere", {"-r", "-w"}, [] {}, [&] { AppendTo(sources[2], "<P>手</P>\n"); },
         Full},
        {"a rebuild that failed on a page, the page put right since", {"-r", "-w"},
         [&] { AppendTo(sources[0], "#include \"fehlt.h\"\n"); },
         [&] {
             std::string text = qsReadBytes(wxString::FromUTF8(sources[0].string()));
             Replace(text, "#include \"fehlt.h\"\n", "");
             ASSERT_TRUE(qsWriteBytes(wxString::FromUTF8(sources[0].string()), text));
         },
         NoRecord},
        {"a rebuild of the MS HTML Help files too", {"-r", "-w", "-c"}, [] {}, [] {}, NoRecord},
    };
    const wxString project = wxString::FromUTF8(projectFile.string());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.before();
        // A file changed while a run reads it is not vouched for: the
        // files written just now are older than the rebuild's start.
        usleep(20000);
        std::vector<std::string> args = c.rebuild;
        args.push_back(Utf8(project));
        const ProgramRun rebuild = RunProgram(args, dir.Path(), home.Path(), false, true);
        const bool failed = rebuild.err.find("could not make") != std::string::npos;
        ASSERT_EQ(rebuild.status != 0, failed) << rebuild.All();
        struct stat recorded {};
        stat(Record().c_str(), &recorded);
        ASSERT_EQ(HasRunRecord(), c.way != NoRecord) << "a record for the run after the rebuild";
        // Nothing half written is left beside it, whether the run made a record or not.
        const fs::path cache = fs::path(std::string(home.Path().utf8_str())) / ".cache/quillstack/generation";
        for (const auto& entry : fs::directory_iterator(cache))
        {
            const std::string ext = entry.path().extension().string();
            EXPECT_EQ(ext, ".ledger") << entry.path();
        }

        // The run, and a rebuild from scratch of a copy: the same outputs, the same words.
        ExpectSameAsFromScratch(c.what, c.change, false, c.way == PagesAlone);
        if (c.way == Kept)
        {
            struct stat now {};
            EXPECT_TRUE(stat(Record().c_str(), &now) == 0 && now.st_ino == recorded.st_ino &&
                        now.st_mtim.tv_sec == recorded.st_mtim.tv_sec &&
                        now.st_mtim.tv_nsec == recorded.st_mtim.tv_nsec)
                << "the record held, and the run ended on it";
        }

        // And a full run of the book on the project as the quick one left
        // it, with no record to go by, says the same and changes nothing.
        const std::map<std::string, std::string> made = Made(folder);
        const ProgramRun quick = RunProgram({"-w", Utf8(project)}, dir.Path(), home.Path(), false, true);
        // The ledger kept, without the run's record: the pages judged in the project.
        {
            heLedger ledger;
            ASSERT_TRUE(ledger.Decode(qsReadBytes(wxString::FromUTF8(Record().string()))));
            ledger.Remove("run");
            ASSERT_TRUE(qsWriteBytes(wxString::FromUTF8(Record().string()), ledger.Encode()));
        }
        const ProgramRun full = RunProgram({"-w", Utf8(project)}, dir.Path(), home.Path(), false, true);
        EXPECT_EQ(quick.status, 0) << quick.All();
        EXPECT_EQ(full.status, 0) << full.All();
        EXPECT_EQ(quick.err, full.err);
        EXPECT_EQ(Made(folder), made);
    }
}
