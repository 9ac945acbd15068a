// Projects built to hurt, given to the batch command line ("-r -w -c"):
// document file names that lead outside the project or hide a NUL, links in
// the places of generated files, outputs that cannot be made, page sources
// named like outputs or working files, a damaged macro database, and a disk
// that fills up. Each run must leave a watched folder beside the project as
// it was, never pass a failed output for a made one, name each page it could
// not make with the reason, and end without crashing.

#include "app/batchfixture.h"
#include "framework/indexbytes.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace indexbytes;

struct Doc
{
    std::string title;
    std::string file;
    std::string type = "text-editor-document";
};

std::string BinaryIndex(const std::vector<Doc>& docs, const std::string& title = "",
                        const std::string& options = "")
{
    std::string text = Str("guide-utf8") + LongRec("doc_count", long(docs.size()) + 2) +
                       (title.empty() ? std::string() : StrRec("title", title)) +
                       (options.empty() ? std::string() : StrRec("custom-preprocessor-options", options)) + End() +
                       Roots();
    long id = 3;
    for (const Doc& d : docs)
        text += StrRec("title", d.title) + StrRec("type", d.type) + StrRec("filename", d.file) +
                LongRec("parent", 2) + LongRec("id", id++) + End();
    return text;
}

std::string XmlText(const std::string& text)
{
    std::string out;
    for (unsigned char c : text)
    {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else if (c < 0x20)
            out += "&#" + std::to_string(int(c)) + ";";
        else
            out += char(c);
    }
    return out;
}

std::string XmlIndex(const std::vector<Doc>& docs, const std::string& title = "", const std::string& options = "")
{
    std::string text = XmlHead();
    if (!title.empty())
        text.replace(text.find("\"T\""), 3, "\"" + XmlText(title) + "\"");
    if (!options.empty())
        text.insert(text.find("</header>"),
                    "<string name=\"custom-preprocessor-options\">\"" + XmlText(options) + "\"</string>");
    for (const Doc& d : docs)
        text += "<document><string name=\"type\">\"" + d.type + "\"</string><string name=\"title\">\"" +
                XmlText(d.title) + "\"</string><string name=\"filename\">\"" + XmlText(d.file) +
                "\"</string></document>\n";
    return text + XmlTail();
}

// Every entry below a folder with what it holds: a file's bytes, a link's
// target, a folder's mark.
std::map<std::string, std::string> Contents(const wxString& folder)
{
    std::map<std::string, std::string> found;
    namespace fs = std::filesystem;
    for (const auto& entry : fs::recursive_directory_iterator(std::string(folder.utf8_str())))
    {
        const std::string path = entry.path().string();
        if (entry.is_symlink())
            found[path] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            found[path] = "(folder)";
        else
            found[path] = qsReadBytes(wxString::FromUTF8(path));
    }
    return found;
}

bool Link(const wxString& target, const wxString& at)
{
    return symlink(target.utf8_str(), at.utf8_str()) == 0;
}

// The bytes of every entry of a zip archive (a help book), one after the other.
std::string ArchiveBytes(const wxString& path)
{
    std::string all;
    if (!wxFileExists(path))
        return all;
    wxFileInputStream file(path);
    if (!file.IsOk())
        return all;
    wxZipInputStream zip(file);
    std::vector<char> buffer(64 * 1024);
    for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry()))
    {
        all += "\n[" + std::string(entry->GetName().utf8_str()) + "]\n";
        while (zip.Read(buffer.data(), buffer.size()).LastRead() > 0)
            all.append(buffer.data(), zip.LastRead());
    }
    return all;
}

// The batch program under a file size limit: writes past it fail as on a
// full disk (the signal the kernel sends then is ignored).
ProgramRun RunWithFileSizeLimit(int blocks, const std::vector<std::string>& args,
                                const wxString& cwd, const wxString& home)
{
    std::vector<std::string> argv = {"sh", "-c",
                                     "trap '' XFSZ; ulimit -f " + std::to_string(blocks) +
                                         " && exec \"$@\"",
                                     "sh", "env", "-u", "QUILLSTACKDIR", "-u", "DISPLAY", "-u",
                                     "WAYLAND_DISPLAY", "-C", Utf8(cwd), "HOME=" + Utf8(home),
                                     "XDG_CONFIG_HOME=" + Utf8(home) + "/.config", ProgramPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    ProgramRun run;
    run.status = qsRunProgram(argv, &run.out, &run.err);
    return run;
}

// A small file system of its own, mounted where the machine allows it.
class SmallDisk
{
public:
    SmallDisk(const wxString& at, const std::string& size) : m_at(at)
    {
        std::string quiet;
        m_mounted = wxFileName::Mkdir(at) &&
                    qsRunProgram({"mount", "-t", "tmpfs", "-o", "size=" + size, "tmpfs", Utf8(at)},
                                 &quiet, &quiet) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            qsRunProgram({"umount", Utf8(m_at)});
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool IsMounted() const { return m_mounted; }

    // Takes every byte that is left.
    void Fill()
    {
        std::string quiet;
        qsRunProgram({"dd", "if=/dev/zero", "of=" + Utf8(m_at) + "/filler", "bs=4096"}, &quiet,
                     &quiet);
    }

private:
    wxString m_at;
    bool m_mounted = false;
};
} // namespace

class HostileProjects : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        watched = dir.File(wxT("watched"));
        ASSERT_TRUE(wxMkdir(watched));
        for (const char* name : {"evil.htd", "evil.htm", "a.txt", "b.txt", "c.txt", "d.txt",
                                 "e.txt", "f.txt", "up.txt"})
            ASSERT_TRUE(qsWriteBytes(watched + wxT("/") + name,
                                     std::string("outside: ") + name + "\n"));
    }

    wxString watched;
    qsTempDir home;
};

TEST_F(HostileProjects, EveryRowKeepsTheWatchedFolderAndNamesWhatFailed)
{
    const std::string absolute = Utf8(watched) + "/evil.htd";
    struct Row
    {
        const char* what;
        std::vector<Doc> docs;
        bool binaryOnly;
        // Files of the project folder before the run (beside macros.h and the index).
        std::function<void(const wxString& folder)> prepare;
        int status;
        std::vector<std::string> said; // on standard error
        // Files of the project folder that must be as they were.
        std::vector<std::string> kept;
        std::function<void(const wxString& folder)> check;
        std::string projectTitle = "";
    };
    const Doc fine{"Fine", "fine.htd"};
    auto source = [](const char* name, const char* body) {
        return [=](const wxString& folder) {
            ASSERT_TRUE(qsWriteBytes(folder + wxT("/") + name, body));
        };
    };
    const std::vector<Row> rows = {
        {"a page whose file climbs out of the project",
         {fine, {"Evil", "../watched/evil.htd"}},
         false, nullptr, 1,
         {"The document Evil names the file ../watched/evil.htd",
          "quillstack: could not make Evil: the page has no source file in the project folder"},
         {}, nullptr},
        {"a page whose file is an absolute path",
         {fine, {"Evil", absolute}},
         false, nullptr, 1,
         {"The document Evil names the file " + absolute, "quillstack: could not make Evil: "},
         {}, nullptr},
        {"a page whose file name hides a NUL before a climb",
         {fine, {"Victim", std::string("victim.htd\0../watched/evil.htd", 30)}},
         true, source("victim.htd", "<P>victim</P>\n"), 1,
         {"names the file victim.htd?../watched/evil.htd", "quillstack: could not make Victim: "},
         {"victim.htd"}, nullptr},
        {"a page whose file name holds a line feed",
         {fine, {"Victim", "victim.htd\n../watched/evil.htd"}},
         false, source("victim.htd", "<P>victim</P>\n"), 1,
         {"names the file victim.htd?../watched/evil.htd"},
         {"victim.htd"}, nullptr},
        {"links where the generated files go",
         {fine},
         false,
         [&](const wxString& folder) {
             ASSERT_TRUE(Link(watched + wxT("/a.txt"), folder + wxT("/fine.htm")));
             ASSERT_TRUE(Link(watched + wxT("/b.txt"), folder + wxT("/help.hhp")));
             ASSERT_TRUE(Link(watched + wxT("/c.txt"), folder + wxT("/help.hhc")));
             ASSERT_TRUE(Link(watched + wxT("/d.txt"), folder + wxT("/help_alias.h")));
             ASSERT_TRUE(Link(watched + wxT("/e.txt"), folder + wxT("/help_ids.h")));
             ASSERT_TRUE(Link(watched + wxT("/f.txt"), folder + wxT("/fine.tmp")));
             ASSERT_TRUE(Link(watched + wxT("/up.txt"), folder + wxT("/help.htb")));
         },
         // Followed, each leads outside: the first refused stops the run,
         // and no link is written through or replaced.
         1,
         {"quillstack: could not make fine.htm: its output ",
          "fine.htm lies outside the project folder once links are followed",
          "quillstack: rebuilding the HTML files failed"},
         {},
         [](const wxString& folder) {
             for (const char* name : {"fine.htm", "help.hhp", "help.hhc", "help_alias.h",
                                      "help_ids.h", "help.htb"})
                 EXPECT_TRUE(wxFileName::Exists(folder + wxT("/") + name,
                                                wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW))
                     << name << " is still the link it was";
         }},
        {"an output path taken by a folder",
         {fine},
         false, [](const wxString& folder) { ASSERT_TRUE(wxMkdir(folder + wxT("/fine.htm"))); }, 1,
         {"quillstack: could not make fine.htm: " + std::string(wxSysErrorMsgStr(EISDIR).utf8_str()),
          "quillstack: rebuilding the HTML files failed",
          "quillstack: generating the wxHTML help book failed"},
         {}, nullptr},
        {"a page that includes a file that is not there",
         {fine, {"Inc", "inc.htd"}},
         false, source("inc.htd", "#include \"nowhere.h\"\n"), 1,
         {"quillstack: could not make inc.htm: Requested include file not found"},
         {}, [](const wxString& folder) { EXPECT_FALSE(wxFileExists(folder + wxT("/inc.htm"))); }},
        {"a page whose macro calls itself",
         {fine, {"Loop", "loop.htd"}},
         false, source("loop.htd", "#define R R\nR\n"), 1,
         {"quillstack: could not make loop.htm: Too many"},
         {}, nullptr},
        {"a page source named like its output",
         {fine, {"Own", "own.htm"}},
         false, source("own.htm", "<P>own</P>\n"), 1,
         {"quillstack: could not make own.htm: the output would replace the page's own source"},
         {"own.htm"}, nullptr},
        {"a page source named like another page's working file",
         {fine, {"Stem", "stem.htd"}, {"Work", "stem.tmp"}},
         false,
         [](const wxString& folder) {
             ASSERT_TRUE(qsWriteBytes(folder + wxT("/stem.htd"), "<P>stem</P>\n"));
             ASSERT_TRUE(qsWriteBytes(folder + wxT("/stem.tmp"), "<P>work</P>\n"));
         },
         0, {}, {"stem.tmp", "stem.htd"}, nullptr},
        // Titles are text inside the help files' lines and quotes, never
        // lines or entries of their own.
        {"a project title with line feeds and a page title with quotes",
         {fine, {"Q\" ><param name=\"Local\" value=\"../watched/evil.htm", "q.htd"}},
         false, source("q.htd", "<P>q</P>\n"), 0, {}, {},
         [](const wxString& folder) {
             const std::string hhp = qsReadBytes(folder + wxT("/help.hhp"));
             EXPECT_EQ(Count(hhp, "\nCompiled file="), 1u) << hhp;
             EXPECT_EQ(Count(hhp, "evil.chm"), 1u) << hhp;
             EXPECT_EQ(Count(hhp, "\n[OPTIONS]"), 0u) << hhp;
             const std::string hhc = qsReadBytes(folder + wxT("/help.hhc"));
             EXPECT_EQ(Count(hhc, "<param name=\"Local\""), 2u) << hhc;
             EXPECT_EQ(Count(hhc, "value=\"../watched/evil.htm\""), 0u) << hhc;
         },
         "T\nCompiled file=..\\..\\x\\evil.chm\r\n[OPTIONS]"},
    };

    int n = 0;
    for (const Row& row : rows)
    {
        for (int form = 0; form < 2; form++)
        {
            if (form == 1 && row.binaryOnly)
                continue;
            SCOPED_TRACE(std::string(row.what) + (form ? " (XML)" : " (binary)"));
            const wxString folder = dir.File(wxString::Format(wxT("project%d"), n++));
            ASSERT_TRUE(wxMkdir(folder));
            ASSERT_TRUE(qsWriteBytes(folder + wxT("/macros.h"), "#define NOTHING\n"));
            ASSERT_TRUE(qsWriteBytes(folder + wxT("/fine.htd"), "<P>fine</P>\n"));
            if (row.prepare)
                row.prepare(folder);
            const wxString index = folder + wxT("/help.qsx");
            ASSERT_TRUE(qsWriteBytes(index, form ? XmlIndex(row.docs, row.projectTitle)
                                                 : BinaryIndex(row.docs, row.projectTitle)));
            const auto watchedBefore = Contents(watched);
            const auto before = Contents(folder);

            ProgramRun run = RunProgram({"-r", "-w", "-c", Utf8(index)}, dir.Path(), home.Path());
            EXPECT_EQ(run.status, row.status) << run.err;
            for (const std::string& said : row.said)
                EXPECT_NE(run.err.find(said), std::string::npos) << said << "\n" << run.err;
            EXPECT_EQ(Contents(watched), watchedBefore);
            const auto after = Contents(folder);
            for (const std::string& name : row.kept)
            {
                const std::string path = Utf8(folder) + "/" + name;
                EXPECT_EQ(after.count(path), 1u) << name;
                if (after.count(path))
                {
                    EXPECT_EQ(after.at(path), before.at(path)) << name;
                }
            }
            for (const auto& entry : after)
                EXPECT_EQ(entry.first.find(".tmp-"), std::string::npos) << "left behind: " << entry.first;
            if (row.check)
                row.check(folder);
        }
    }
}

// A project may come from someone else, with a folder of the writer's own
// beside it. Nothing from outside the project folder reaches a page, the
// book or the MS HTML Help files: each way in is refused, and the message
// names the page (or the project) and what was left out.
TEST_F(HostileProjects, NothingFromOutsideTheProjectFolderReachesAnOutput)
{
    const std::string kSecret = "SECRET-of-the-writer-7f3a";
    ASSERT_TRUE(qsWriteBytes(watched + wxT("/secret.txt"), kSecret + "\n"));
    const std::string secret = Utf8(watched) + "/secret.txt";
    const std::string big((16 << 20) + 1, 'A');
    struct Row
    {
        const char* what;
        std::vector<Doc> docs;
        std::function<void(const wxString& folder)> prepare;
        std::string options;   // custom preprocessor options of the index
        int status;
        std::vector<std::string> said;   // on standard error
        bool hugeIndexValue = false;     // the index holds a value longer than 16 MB
    };
    const Doc fine{"Fine", "fine.htd"};
    auto source = [](const char* name, const std::string& body) {
        return [=](const wxString& folder) { ASSERT_TRUE(qsWriteBytes(folder + wxT("/") + name, body)); };
    };
    auto linkTo = [&](const char* name) {
        return [=](const wxString& folder) {
            ASSERT_TRUE(Link(watched + wxT("/secret.txt"), folder + wxT("/") + name));
        };
    };
    const std::vector<Row> rows = {
        // Its output, left there as a link too, is not taken for the page's.
        {"a page source that is a link to a file outside",
         {fine, {"Evil", "evil.htd"}},
         [&](const wxString& folder) {
             linkTo("evil.htd")(folder);
             linkTo("evil.htm")(folder);
         },
         "", 1,
         {"quillstack: could not make evil.htm: its source ", "evil.htd lies outside the project folder"}},
        {"an include of an absolute path outside",
         {fine, {"Inc", "inc.htd"}}, source("inc.htd", "<P>x</P>\n#include \"" + secret + "\"\n"), "", 1,
         {"quillstack: could not make inc.htm: line 2: Requested include file " + secret +
          " lies outside the project folder"}},
        {"an include that climbs out of the project",
         {fine, {"Inc", "inc.htd"}}, source("inc.htd", "#include \"../watched/secret.txt\"\n"), "", 1,
         {"quillstack: could not make inc.htm: line 1: Requested include file ../watched/secret.txt lies "
          "outside the project folder"}},
        {"a macro header that is a link to a file outside",
         {fine}, [&](const wxString& folder) {
             ASSERT_TRUE(wxRemoveFile(folder + wxT("/macros.h")));
             ASSERT_TRUE(Link(watched + wxT("/secret.txt"), folder + wxT("/macros.h")));
         }, "", 1,
         {"quillstack: could not make fine.htm: Requested include file macros.h lies outside the project folder"}},
        {"a picture that is a link to a file outside",
         {fine, {"Pic", "pic.htd"}},
         [&](const wxString& folder) {
             ASSERT_TRUE(wxMkdir(folder + wxT("/images")));
             ASSERT_TRUE(Link(watched + wxT("/secret.txt"), folder + wxT("/images/linked.gif")));
             ASSERT_TRUE(qsWriteBytes(folder + wxT("/pic.htd"), "<P><img src=\"images/linked.gif\"></P>\n"));
         },
         "", 0, {"quillstack: warning: ", "pic.htd: images/linked.gif lies outside the project folder and is left out."}},
        {"a stylesheet that is a link to a file outside",
         {fine, {"Css", "css.htd"}},
         [&](const wxString& folder) {
             ASSERT_TRUE(Link(watched + wxT("/secret.txt"), folder + wxT("/style.css")));
             ASSERT_TRUE(qsWriteBytes(folder + wxT("/css.htd"),
                                      "<link rel=\"stylesheet\" href=\"style.css\"><P>css</P>\n"));
         },
         "", 0, {"css.htd: style.css lies outside the project folder and is left out."}},
        {"a script that is a link to a file outside",
         {fine, {"Js", "js.htd"}},
         [&](const wxString& folder) {
             ASSERT_TRUE(wxMkdir(folder + wxT("/js")));
             ASSERT_TRUE(Link(watched + wxT("/secret.txt"), folder + wxT("/js/app.js")));
             ASSERT_TRUE(qsWriteBytes(folder + wxT("/js.htd"), "<script src=\"js/app.js\"></script><P>js</P>\n"));
         },
         "", 0, {"js.htd: js/app.js lies outside the project folder and is left out."}},
        // A page a link leads to is not copied into the book, so nothing of
        // it is read there.
        {"a link target that is a link to a file outside",
         {fine, {"Doc", "doc.htd"}},
         [&](const wxString& folder) {
             ASSERT_TRUE(wxMkdir(folder + wxT("/docs")));
             ASSERT_TRUE(Link(watched + wxT("/secret.txt"), folder + wxT("/docs/manual.pdf")));
             ASSERT_TRUE(qsWriteBytes(folder + wxT("/doc.htd"), "<P><a href=\"docs/manual.pdf\">manual</a></P>\n"));
         },
         "", 0, {}},
        {"a keyword index that is a link to a file outside",
         {fine}, linkTo("help.hhk"), "", 0,
         {"help.hhk: It lies outside the project folder and is not read.",
          "help.hhk: It lies outside the project folder and is left out."}},
        {"an include folder outside, from the project file",
         {fine, {"Inc", "inc.htd"}}, source("inc.htd", "#include \"secret.txt\"\n"), "-I " + Utf8(watched), 1,
         {"help.qsx: The preprocessor option -I " + Utf8(watched) + " cannot be used: the include folder " +
              Utf8(watched) + " lies outside the project folder. It is left out.",
          "quillstack: could not make inc.htm: Requested include file not found"}},
        {"an include folder of the project that is a link to one outside, from the project file",
         {fine, {"Inc", "inc.htd"}},
         [&](const wxString& folder) {
             ASSERT_TRUE(Link(watched, folder + wxT("/inc")));
             ASSERT_TRUE(qsWriteBytes(folder + wxT("/inc.htd"), "#include \"secret.txt\"\n"));
         },
         "-D X=1 -I inc", 1,
         {"help.qsx: The preprocessor option -I inc cannot be used",
          "quillstack: could not make inc.htm: Requested include file not found"}},
        {"an output file outside, from the project file",
         {fine}, nullptr, "-o ../watched/out.htm", 0,
         {"help.qsx: The preprocessor option -o ../watched/out.htm cannot be used: the output file cannot be "
          "changed. It is left out."}},
        {"a command to run in a page",
         {fine, {"Exec", "exec.htd"}}, source("exec.htd", "<P>a</P>\n#exec cat ../watched/secret.txt\n<P>b</P>\n"),
         "-x", 1,
         {"quillstack: could not make exec.htm: line 2: running commands from pages is not supported"}},
        // The macros are not read; the pages are made with the header the
        // project folder holds, and the run says it failed.
        {"a macro body longer than 16 MB",
         {fine}, source("macros.db", MacroDatabase(big)), "", 1,
         {"is damaged", "It holds a value longer than 16 MB.",
          "/macros.db could not be read completely"}},
        {"an index value longer than 16 MB",
         {fine}, nullptr, "", 1, {"It holds a value longer than 16 MB."}, true},
    };

    int n = 0;
    for (const Row& row : rows)
    {
        for (int form = 0; form < 2; form++)
        {
            SCOPED_TRACE(std::string(row.what) + (form ? " (XML)" : " (binary)"));
            const wxString folder = dir.File(wxString::Format(wxT("outside%d"), n++));
            ASSERT_TRUE(wxMkdir(folder));
            ASSERT_TRUE(qsWriteBytes(folder + wxT("/macros.h"), "#define NOTHING\n"));
            ASSERT_TRUE(qsWriteBytes(folder + wxT("/fine.htd"), "<P>fine</P>\n"));
            if (row.prepare)
                row.prepare(folder);
            std::string index = form ? XmlIndex(row.docs, "", row.options) : BinaryIndex(row.docs, "", row.options);
            if (row.hugeIndexValue)
            {
                if (form)
                    index.insert(index.find("</header>"), "<string name=\"" + big + "\">\"x\"</string>");
                else
                    index = BinaryIndex(row.docs, big);
            }
            const wxString indexFile = folder + wxT("/help.qsx");
            ASSERT_TRUE(qsWriteBytes(indexFile, index));
            const auto watchedBefore = Contents(watched);

            ProgramRun run = RunProgram({"-r", "-w", "-c", Utf8(indexFile)}, dir.Path(), home.Path());
            EXPECT_EQ(run.status, row.status) << run.err;
            for (const std::string& said : row.said)
                EXPECT_NE(run.err.find(said), std::string::npos) << said << "\n" << run.err;
            EXPECT_EQ(Contents(watched), watchedBefore);
            for (const auto& entry : Contents(folder))
                EXPECT_EQ(entry.second.find(kSecret), std::string::npos) << entry.first << " holds the secret";
            EXPECT_EQ(ArchiveBytes(folder + wxT("/help.htb")).find(kSecret), std::string::npos) << "the book";
        }
    }
}

TEST_F(HostileProjects, ADamagedMacroDatabaseIsNeverRewrittenByABatchRun)
{
    heProject* project = NewProject(wxT("macros/help.qsx"));
    ASSERT_NE(project, nullptr);
    for (const char* name : {"ONE", "TWO", "THREE"})
        project->GetMacroDb().AddMacro(new heMacroDef(name, wxT("body")));
    ASSERT_TRUE(project->SaveMacros());
    ASSERT_NE(AddPage(project->GetHelpRootNode(), wxT("Page"), wxT("<P>ONE</P>\n")), nullptr);
    ASSERT_TRUE(project->Save());
    const wxString index = project->GetFilename();
    const wxString db = project->GetMacroFilename();
    const wxString header = project->GetMacroHeaderFilename();
    manager.reset();
    pmModule::CleanUpModules();

    // One byte cut off, and no header: the run may not write either.
    std::string bytes = qsReadBytes(db);
    bytes.pop_back();
    ASSERT_TRUE(qsWriteBytes(db, bytes));
    ASSERT_TRUE(wxRemoveFile(header));
    ProgramRun run = RunProgram({"-r", Utf8(index)}, dir.Path(), home.Path());
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("is damaged"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("could not make"), std::string::npos) << run.err;
    EXPECT_EQ(qsReadBytes(db), bytes);
    EXPECT_FALSE(wxFileExists(header));
}

// A disk that fills up while pages are made: no crash, the outputs of the
// previous run stay whole, and each page is named with the reason. On a
// small file system of its own where the machine allows mounting one, else
// under a file size limit.
TEST_F(HostileProjects, AFullDiskFailsThePagesAndKeepsTheOldOutputs)
{
    const wxString folder = dir.File(wxT("disk"));
    SmallDisk disk(folder, "512k");
    const bool mounted = disk.IsMounted();
    if (!mounted)
    {
        ASSERT_TRUE(wxFileName::DirExists(folder) || wxMkdir(folder));
    }

    // Pages that fit the small disk twice, or that pass the file size limit.
    const std::string big((mounted ? 40 : 100) * 1024, 'x');
    std::vector<Doc> docs;
    for (const char* name : {"one", "two", "three"})
    {
        docs.push_back({name, std::string(name) + ".htd"});
        ASSERT_TRUE(qsWriteBytes(folder + wxT("/") + name + wxT(".htd"), "<P>" + big + "</P>\n"));
    }
    ASSERT_TRUE(qsWriteBytes(folder + wxT("/macros.h"), "#define NOTHING\n"));
    const wxString index = folder + wxT("/help.qsx");
    ASSERT_TRUE(qsWriteBytes(index, BinaryIndex(docs)));

    ProgramRun first = RunProgram({"-r", "-w", Utf8(index)}, dir.Path(), home.Path());
    ASSERT_EQ(first.status, 0) << first.err;
    std::map<std::string, std::string> outputs;
    for (const Doc& d : docs)
    {
        const std::string out = Utf8(folder) + "/" + d.title + ".htm";
        outputs[out] = qsReadBytes(wxString::FromUTF8(out));
        ASSERT_GT(outputs[out].size(), big.size());
    }
    const std::string book = qsReadBytes(folder + wxT("/help.htb"));

    ProgramRun run;
    std::string reason;
    if (mounted)
    {
        // A keyword renamed: the book must be written again (a book whose
        // entries all stay as they are is left alone and needs no room).
        std::string keywords = qsReadBytes(folder + wxT("/help.hhk"));
        const size_t at = keywords.find("VALUE=\"two\"");
        ASSERT_NE(at, std::string::npos) << keywords;
        keywords.replace(at, 11, "VALUE=\"zwei\"");
        ASSERT_TRUE(qsWriteBytes(folder + wxT("/help.hhk"), keywords));
        disk.Fill();
        run = RunProgram({"-r", "-w", Utf8(index)}, dir.Path(), home.Path());
        reason = Utf8(wxSysErrorMsgStr(ENOSPC));
    }
    else
    {
        run = RunWithFileSizeLimit(64, {"-r", "-w", Utf8(index)}, dir.Path(), home.Path());
        reason = Utf8(wxSysErrorMsgStr(EFBIG));
    }
    EXPECT_EQ(run.status, 1) << run.err;
    for (const Doc& d : docs)
        EXPECT_NE(run.err.find("quillstack: could not make " + d.title + ".htm: " + reason),
                  std::string::npos)
            << run.err;
    EXPECT_NE(run.err.find("rebuilding the HTML files failed"), std::string::npos);
    for (const auto& output : outputs)
        EXPECT_TRUE(qsReadBytes(wxString::FromUTF8(output.first)) == output.second)
            << output.first << " is whole";
    if (mounted)
    {
        // The book's own files cannot be written either; the old book stays.
        EXPECT_NE(run.err.find("generating the wxHTML help book failed"), std::string::npos);
        EXPECT_TRUE(qsReadBytes(folder + wxT("/help.htb")) == book);
    }
    for (const auto& entry : Contents(folder))
        EXPECT_EQ(entry.first.find(".tmp-"), std::string::npos) << "left behind: " << entry.first;
}
