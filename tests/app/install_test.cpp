// `cmake --install` into a temporary prefix: the program, its application
// folder, the desktop entry, the AppStream data, icons, the project files'
// MIME type, the manual page and the shell completion land where the desktop
// and the system look for them, the install manifest lists them all, and the
// installed program, with no Resources folder beside it, runs from there
// without a display, also through a link in another folder. And the build's
// archives come out the same, byte for byte, from two builds.

#include "batchfixture.h"

#include "app/htmleditor.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// The outcome of the read is not handed on, so a caller has to notice a missing file by its
// content: the icon test asks for 24 bytes before it indexes.
std::string ReadText(const wxString& path)
{
    std::string bytes;
    qsReadBytes(path, bytes);
    return bytes;
}

// One install, made before the first test, serves the whole suite, and the tests share its prefix
// and temporary folder. What one test adds there stays for the later ones: the MIME test builds
// its database inside the prefix, and those files are in no manifest. The test that looks up each
// installed file in the manifest therefore has to run before it, as it does in the order of
// definition.
class Install : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = new qsTempDir;
        // The words after the script become $0 to $3: the cmake program, the build folder, the
        // prefix and the place for the copy. The script quotes them, so spaces in a path do no
        // harm. The copy is taken while flock still holds the lock, and only after an install that
        // succeeded, because && stops at the first failure and hands its status on.
        ProgramRun run;
        // Every install writes the build's one install_manifest.txt: tests
        // running side by side take turns, each keeping a copy of its own.
        run.status = qsRunProgram(
            {"flock", QS_BINARY_DIR "/install_test.lock", "sh", "-c",
             "\"$0\" --install \"$1\" --prefix \"$2\" && cp \"$1/install_manifest.txt\" \"$3\"",
             QS_CMAKE_COMMAND, QS_BINARY_DIR, Utf8(dir->File(wxT("prefix"))),
             Utf8(dir->File(wxT("install_manifest.txt")))},
            &run.out, &run.err);
        installStatus = run.status;
        installOutput = run.All();
    }

    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }

    // A fatal failure here keeps gtest from running the test body, so no test looks for files of
    // an install that failed, and each one reports what the install printed.
    void SetUp() override { ASSERT_EQ(installStatus, 0) << installOutput; }

    static wxString Installed(const char* relative)
    {
        return dir->File(wxT("prefix/") + wxString::FromUTF8(relative));
    }

    // The installed program (or a link to it), run with a fresh home in cwd.
    static ProgramRun RunInstalled(const std::vector<std::string>& args, const wxString& cwd,
                                   const wxString& program = Installed("bin/quillstack"))
    {
        // env reads its own options first, then the assignments, then the program with its
        // arguments, so this order has to stay. -u takes a variable away altogether, which an
        // empty value would not do, and -C changes the folder before the program starts, so a
        // relative file name in args is looked up in cwd.
        std::vector<std::string> argv = {"env",
                                         "-u",
                                         "QUILLSTACKDIR",
                                         "-u",
                                         "DISPLAY",
                                         "-u",
                                         "WAYLAND_DISPLAY",
                                         "-C",
                                         Utf8(cwd),
                                         "HOME=" + Utf8(dir->File(wxT("home"))),
                                         "XDG_CONFIG_HOME=" + Utf8(dir->File(wxT("home/.config"))),
                                         "XDG_DATA_HOME=" + Utf8(dir->File(wxT("home/.local/share"))),
                                         Utf8(program)};
        argv.insert(argv.end(), args.begin(), args.end());
        ProgramRun run;
        run.status = qsRunProgram(argv, &run.out, &run.err);
        return run;
    }

    static qsTempDir* dir;
    static int installStatus;
    static std::string installOutput;
};

qsTempDir* Install::dir = nullptr;
// Not 0 to begin with, so SetUp cannot take a suite whose install never ran for a successful one.
int Install::installStatus = -1;
std::string Install::installOutput;
} // namespace

TEST_F(Install, EverythingLandsWhereTheDesktopLooksAndTheManifestListsIt)
{
    const char* files[] = {
        "bin/quillstack",
        "share/quillstack/quillstack.bin",
        "share/quillstack/quillstack.htb",
        "share/quillstack/tags.db",
        "share/quillstack/Templates/Topic Page.htd",
        "share/quillstack/Samples/Taletracks/taletracks.qsx",
        "share/applications/quillstack.desktop",
        "share/metainfo/org.example.quillstack.metainfo.xml",
        "share/mime/packages/quillstack.xml",
        "share/icons/hicolor/scalable/apps/quillstack.svg",
        "share/man/man1/quillstack.1",
        "share/bash-completion/completions/quillstack",
    };
    for (const char* file : files)
        EXPECT_TRUE(wxFileExists(Installed(file))) << file;
    EXPECT_FALSE(wxDirExists(Installed("Resources")));
    // The build's own copy of the sample may hold generated files; those
    // stay behind.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             Utf8(Installed("share/quillstack/Samples"))))
    {
        const std::string ext = entry.path().extension().string();
        EXPECT_TRUE(ext != ".htm" && ext != ".htb" && ext != ".hhp" && ext != ".chm")
            << entry.path();
    }
    // What an install wrote, for taking it away again: every file.
    // One name a line, the last without its line end.
    const std::string manifest = ReadText(dir->File(wxT("install_manifest.txt"))) + "\n";
    size_t count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Utf8(Installed(""))))
    {
        if (entry.is_directory())
            continue;
        ++count;
        // The line end behind the path makes it match a whole entry: without it,
        // "man1/quillstack.1" would also be found in a line for "man1/quillstack.1.gz".
        EXPECT_NE(manifest.find(entry.path().string() + "\n"), std::string::npos) << entry.path();
    }
    // A walk that found nothing would pass the loop above. The table has 12 names, so at least 13
    // files are asked for.
    EXPECT_GT(count, std::size(files));
}

TEST_F(Install, EveryIconHasTheSizeOfItsFolder)
{
    for (int size : {16, 32, 48, 64, 128, 256})
    {
        const wxString icon =
            Installed("share/icons/hicolor/") + wxString::Format(wxT("%dx%d"), size, size) +
            wxT("/apps/quillstack.png");
        // A PNG starts with 8 bytes of signature, then 4 of chunk length and 4 of chunk type, so
        // the width stands at 16 to 19 and the height at 20 to 23. The reads below index up to 23
        // unchecked, so the size check has to be fatal.
        const std::string png = ReadText(icon);
        ASSERT_GE(png.size(), 24u) << size;
        EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n") << size;
        // Four bytes, highest first: 00 00 01 00 gives 256. The step through uint8_t is needed
        // where char is signed, as a byte of 0x80 would otherwise widen with all upper bits set
        // and spoil the number.
        auto number = [&](size_t at) {
            return (unsigned(uint8_t(png[at])) << 24) | (unsigned(uint8_t(png[at + 1])) << 16) |
                   (unsigned(uint8_t(png[at + 2])) << 8) | unsigned(uint8_t(png[at + 3]));
        };
        EXPECT_EQ(number(16), unsigned(size)) << "width of " << Utf8(icon);
        EXPECT_EQ(number(20), unsigned(size)) << "height of " << Utf8(icon);
    }
    const wxString svg = Installed("share/icons/hicolor/scalable/apps/quillstack.svg");
    ProgramRun root;
    root.status = qsRunProgram({"xmllint", "--xpath", "name(/*)", Utf8(svg)}, &root.out, &root.err);
    EXPECT_EQ(root.status, 0) << root.All();
    EXPECT_EQ(root.out.substr(0, root.out.find('\n')), "svg");
}

TEST_F(Install, TheDesktopEntryAndTheAppStreamDataAreValid)
{
    const wxString entry = Installed("share/applications/quillstack.desktop");
    ProgramRun check;
    check.status = qsRunProgram({"desktop-file-validate", Utf8(entry)}, &check.out, &check.err);
    EXPECT_EQ(check.status, 0) << check.All();
    // The validator can print warnings and hints and still end with 0, so its silence is asked for
    // as well.
    EXPECT_EQ(check.All(), "");
    const std::string text = ReadText(entry);
    // Found along PATH, wherever the package put it.
    EXPECT_NE(text.find("\nExec=quillstack %f\n"), std::string::npos) << text;
    // The line ends on both sides tie each search to a whole line, so a longer value, or a key
    // that only ends in the same word as TryExec does for Exec, is not accepted.
    EXPECT_NE(text.find("\nIcon=quillstack\n"), std::string::npos);
    EXPECT_NE(text.find("\nMimeType=application/x-quillstack-project;\n"), std::string::npos);

    const wxString metainfo = Installed("share/metainfo/org.example.quillstack.metainfo.xml");
    std::string found;
    // command -v ends with a status other than 0 when the shell finds no such program. The skip
    // leaves the test at this point, after the desktop entry has been checked.
    if (qsRunProgram({"sh", "-c", "command -v appstreamcli"}, &found) != 0)
        GTEST_SKIP() << "appstreamcli is not installed (scripts/setup installs appstream)";
    ProgramRun validate;
    validate.status = qsRunProgram({"appstreamcli", "validate", "--no-net", Utf8(metainfo)},
                                   &validate.out, &validate.err);
    EXPECT_EQ(validate.status, 0) << validate.All();
    const std::string data = ReadText(metainfo);
    EXPECT_NE(data.find("<launchable type=\"desktop-id\">quillstack.desktop</launchable>"),
              std::string::npos);
    EXPECT_NE(data.find("/docs/main-window.png</image>"), std::string::npos)
        << "the README's picture";
}

TEST_F(Install, TheMimeDatabaseKnowsProjectFilesByNameRootElementAndSignature)
{
    // The desktop's own tool builds the database from the installed package.
    const wxString mime = Installed("share/mime");
    // The tool reads packages/ below the folder and writes its tables beside it, inside the shared
    // prefix.
    ProgramRun update;
    update.status = qsRunProgram({"env", "XDG_DATA_DIRS=" + Utf8(Installed("share")),
                                  "update-mime-database", Utf8(mime)},
                                 &update.out, &update.err);
    ASSERT_EQ(update.status, 0) << update.All();
    EXPECT_EQ(update.err, "");
    const std::string globs = ReadText(mime + wxT("/globs2"));
    EXPECT_NE(globs.find(":application/x-quillstack-project:*.qsx"), std::string::npos) << globs;
    const std::string icons = ReadText(mime + wxT("/icons"));
    EXPECT_NE(icons.find("application/x-quillstack-project:quillstack"), std::string::npos)
        << icons;
    const std::string roots = ReadText(mime + wxT("/XMLnamespaces"));
    EXPECT_NE(roots.find("https://quillstack.org/xml/project corvantic-project "
                         "application/x-quillstack-project\n"),
              std::string::npos)
        << roots;
    EXPECT_NE(roots.find(" corvantic-project application/x-quillstack-project\n"),
              std::string::npos)
        << roots;

    // A file of either form under a name that says nothing, as the desktop's
    // file managers ask about it.
    std::string gio;
    if (qsRunProgram({"sh", "-c", "command -v gio"}, &gio) != 0)
        GTEST_SKIP() << "gio is not installed (scripts/setup installs libglib2.0-bin)";
    const wxString binary = dir->File(wxT("sniff/Projekt Sicherung"));
    wxFileName::Mkdir(wxPathOnly(binary), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    // The length 18 is given because the text holds zero bytes: 4 bytes, the 10 characters of
    // "guide-utf8" and 4 more. Without it the string would end at the first zero and hold one
    // byte.
    ASSERT_TRUE(qsWriteBytes(binary, std::string("\x0a\0\0\0guide-utf8\x05\0\0\0", 18) +
                                         std::string(64, '\0')));
    ProgramRun sniff;
    // The prefix is the only system folder named, and the user folder is one this test does not
    // create, so types installed on the machine cannot answer in place of the package's.
    sniff.status = qsRunProgram({"env", "XDG_DATA_DIRS=" + Utf8(Installed("share")),
                                 "XDG_DATA_HOME=" + Utf8(dir->File(wxT("nodata"))), "gio", "info",
                                 "-a", "standard::content-type", Utf8(binary)},
                                &sniff.out, &sniff.err);
    EXPECT_EQ(sniff.status, 0) << sniff.All();
    EXPECT_NE(sniff.out.find("standard::content-type: application/x-quillstack-project"),
              std::string::npos)
        << sniff.All();
}

TEST_F(Install, AnXmlProjectUnderAnotherNameIsAProjectBesideTheSystemsTypesNotHtml)
{
    // Installed for one user, as a desktop does it, beside the system's own
    // types: HTML's magic knows "<head", which the XML form's "<header"
    // element starts with.
    std::string gio;
    if (qsRunProgram({"sh", "-c", "command -v gio && test -d /usr/share/mime/packages"}, &gio) != 0)
        GTEST_SKIP() << "gio or the system's MIME database is not installed";
    const wxString data = dir->File(wxT("user data"));
    // copy_file throws when its target exists, so the folder starts empty; remove_all is content
    // when there is nothing to remove.
    std::filesystem::remove_all(Utf8(data));
    ASSERT_TRUE(wxFileName::Mkdir(data + wxT("/mime/packages"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    std::filesystem::copy_file(Utf8(Installed("share/mime/packages/quillstack.xml")),
                               Utf8(data + wxT("/mime/packages/quillstack.xml")));
    const std::string system = "XDG_DATA_DIRS=/usr/local/share:/usr/share";
    ProgramRun update;
    update.status = qsRunProgram({"env", "XDG_DATA_HOME=" + Utf8(data), system, "update-mime-database",
                                  Utf8(data + wxT("/mime"))},
                                 &update.out, &update.err);
    ASSERT_EQ(update.status, 0) << update.All();

    const wxString folder = dir->File(wxT("typed/Hilfe Grüße 手册"));
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const std::string project = ReadText(Installed("share/quillstack/Samples/Taletracks/taletracks.qsx"));
    ASSERT_EQ(project.compare(0, 5, "<?xml"), 0) << "the sample is saved in the XML form";
    // The first two names end in no known extension, so their type has to come from the content.
    // In the HTML case the literal is split before the "e" because a hex escape takes as many hex
    // digits as follow: \x9fe would be one value too large for a char.
    const struct
    {
        const char* name;
        std::string bytes;
        const char* type;
    } cases[] = {
        {"Projekt Sicherung", project, "application/x-quillstack-project"},
        {"taletracks (Kopie vom 3. März)", project, "application/x-quillstack-project"},
        // HTML stays HTML.
        {"Seite ohne Endung", "<html>\n<head><title>Gr\xc3\xbc\xc3\x9f" "e</title></head>\n<body></body></html>\n",
         "text/html"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString file = folder + wxT("/") + wxString::FromUTF8(c.name);
        ASSERT_TRUE(qsWriteBytes(file, c.bytes));
        ProgramRun sniff;
        sniff.status = qsRunProgram({"env", "XDG_DATA_HOME=" + Utf8(data), system, "gio", "info", "-a",
                                     "standard::content-type", Utf8(file)},
                                    &sniff.out, &sniff.err);
        EXPECT_EQ(sniff.status, 0) << sniff.All();
        // With the line end the type must match to its last letter; "text/html" would otherwise
        // also be found at the start of a longer type name.
        EXPECT_NE(sniff.out.find(std::string("standard::content-type: ") + c.type + "\n"), std::string::npos)
            << sniff.All();
    }
}

TEST_F(Install, TheInstalledProgramRunsFromItsPrefixAlsoThroughALink)
{
    ASSERT_TRUE(wxFileName::Mkdir(dir->File(wxT("home")), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    // A link in a folder of its own, as /usr/local/bin or an alternatives
    // link would be.
    const wxString link = dir->File(wxT("Verknüpfungen mit Leerzeichen/quillstack"));
    ASSERT_TRUE(wxFileName::Mkdir(wxPathOnly(link), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    // The target is the full path of the installed file, so the link holds wherever it stands.
    // There is no share/ folder next to the link's own folder, so the program has to follow the
    // link to find its data.
    std::filesystem::create_symlink(Utf8(Installed("bin/quillstack")), Utf8(link));
    for (const wxString& program : {Installed("bin/quillstack"), link})
    {
        SCOPED_TRACE(Utf8(program));
        const ProgramRun version = RunInstalled({"--version"}, dir->Path(), program);
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, Utf8(heVersionText())) << version.All();

        // The installed sample, generated by the installed program.
        const wxString work = dir->File(wxT("work"));
        // The loop runs twice over the same folder. Without the removal the second copy would fail
        // on files that exist, and outputs of the first pass could satisfy the checks of the
        // second.
        std::filesystem::remove_all(Utf8(work));
        std::filesystem::copy(Utf8(Installed("share/quillstack/Samples/Taletracks")), Utf8(work),
                              std::filesystem::copy_options::recursive);
        const ProgramRun batch = RunInstalled({"-r", "-w", "-c", "taletracks.qsx"}, work, program);
        EXPECT_EQ(batch.status, 0) << batch.All();
        EXPECT_EQ(batch.err, "");
        for (const char* made : {"taletracks.htb", "taletracks.hhp", "taletracks.hhc",
                                 "taletracks.hhk", "welcome.htm"})
            EXPECT_TRUE(wxFileExists(work + wxT("/") + wxString::FromUTF8(made))) << made;
    }
}

namespace
{
// A copy of a folder whose files carry the given time, as a checkout made at
// another moment has them.
wxString CopyWithTime(const std::string& from, const wxString& to, const char* when)
{
    std::filesystem::copy(from, Utf8(to), std::filesystem::copy_options::recursive);
    // Has to run after the copy, which gives the files the current time. -h sets a link's own time
    // instead of its target's.
    qsRunProgram({"find", Utf8(to), "-exec", "touch", "-h", "-d", when, "{}", "+"});
    return to;
}
} // namespace

TEST(ReproducibleBuild, TheResourceArchiveAndTheManualComeOutTheSameFromTwoBuilds)
{
    qsTempDir dir;
    // The builds differ in file times, zone and, through "build 0" and "build 1", in path. Zip
    // entries hold local time without a zone, so the zone alone could change the bytes.
    const struct
    {
        const char* when;
        const char* zone;
    } builds[] = {{"2021-03-04 05:06:07", "UTC"}, {"2024-11-12 13:14:15", "Asia/Shanghai"}};
    std::string archives[2];
    std::string books[2];
    for (int i = 0; i < 2; ++i)
    {
        const wxString build = dir.File(wxString::Format(wxT("build %d"), i));
        ASSERT_TRUE(wxFileName::Mkdir(build, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        const wxString resources =
            CopyWithTime(QS_SOURCE_DIR "/resources", build + wxT("/resources"), builds[i].when);
        ProgramRun assemble;
        // SOURCE_DATE_EPOCH is taken away so that a value from the caller cannot make the outputs
        // equal. The -D values have to stand before -P, or the script would not see them.
        assemble.status = qsRunProgram(
            {"env", "-u", "SOURCE_DATE_EPOCH", std::string("TZ=") + builds[i].zone,
             QS_CMAKE_COMMAND, "-DSRC=" + Utf8(resources), "-DDST=" + Utf8(build) + "/Resources",
             "-DSTAMP=" + Utf8(build) + "/stamp", "-DTAGDB_TOOL=" QS_TAGDB_TOOL, "-P",
             QS_SOURCE_DIR "/cmake/QsResources.cmake"},
            &assemble.out, &assemble.err);
        ASSERT_EQ(assemble.status, 0) << assemble.All();
        archives[i] = ReadText(build + wxT("/Resources/quillstack.bin"));

        ProgramRun manual;
        manual.status = qsRunProgram(
            {"env", "-u", "SOURCE_DATE_EPOCH", std::string("TZ=") + builds[i].zone,
             QS_CMAKE_COMMAND, "-DSRC=" + Utf8(resources) + "/helpbook",
             "-DWORK=" + Utf8(build) + "/helpbook", "-DPROJECT=quillstack.qsx",
             "-DPROGRAM=" + ProgramPath(), "-DBOOK=" + Utf8(build) + "/quillstack.htb", "-P",
             QS_SOURCE_DIR "/cmake/QsManual.cmake"},
            &manual.out, &manual.err);
        ASSERT_EQ(manual.status, 0) << manual.All();
        books[i] = ReadText(build + wxT("/quillstack.htb"));
    }
    // Two files that could not be read would compare equal. Checking the first of each pair is
    // enough, as the second has to equal it.
    ASSERT_GT(archives[0].size(), 1000u);
    ASSERT_GT(books[0].size(), 1000u);
    // Compared inside EXPECT_TRUE so that a difference does not print both archives in full.
    EXPECT_TRUE(archives[0] == archives[1]) << "quillstack.bin differs";
    EXPECT_TRUE(books[0] == books[1]) << "quillstack.htb differs";
    // The entries carry the fixed time, not the moment of the build.
    ProgramRun list;
    // One book stands for both, as they are compared above. TZ is fixed so that the listing does
    // not depend on the zone of the machine.
    qsRunProgram({"env", "TZ=UTC", "unzip", "-l", Utf8(dir.File(wxT("build 0/quillstack.htb")))},
                 &list.out, &list.err);
    EXPECT_NE(list.out.find("2000-01-01 00:00"), std::string::npos) << list.out;
}
