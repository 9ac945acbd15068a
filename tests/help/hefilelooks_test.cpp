// The window's kept looks at files answer as lstat and stat would after
// whatever was done to the files between two rounds, by this process or
// another; where the kernel's word cannot be trusted they look every time.

#include "generate/hefilelooks.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
// What a look says that a caller uses.
struct Seen
{
    int error = 0;
    mode_t mode = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{}, changed{};
    bool operator==(const Seen& o) const
    {
        return error == o.error && (error || (mode == o.mode && inode == o.inode && size == o.size &&
                                              modified.tv_sec == o.modified.tv_sec &&
                                              modified.tv_nsec == o.modified.tv_nsec &&
                                              changed.tv_sec == o.changed.tv_sec &&
                                              changed.tv_nsec == o.changed.tv_nsec));
    }
};

Seen SeenOf(int got, const struct stat& st)
{
    Seen seen;
    seen.error = got == 0 ? 0 : errno;
    if (got == 0)
    {
        seen.mode = st.st_mode;
        seen.inode = st.st_ino;
        seen.size = st.st_size;
        seen.modified = st.st_mtim;
        seen.changed = st.st_ctim;
    }
    return seen;
}

Seen Kept(heFileLooks& looks, const std::string& path, bool follow)
{
    struct stat st;
    const int got = looks.Look(path.c_str(), follow, st);
    return SeenOf(got, st);
}

Seen Fresh(const std::string& path, bool follow)
{
    struct stat st;
    const int got = follow ? stat(path.c_str(), &st) : lstat(path.c_str(), &st);
    return SeenOf(got, st);
}

// Another process does it, as a writer's editor or a script would.
void Shell(const std::string& command)
{
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::string Quoted(const std::string& path)
{
    return "'" + path + "'";
}
} // namespace

class FileLooks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = std::string(dir.File(wxT("Ordner „Hilfe“ 帮助")).fn_str());
        ASSERT_EQ(mkdir(root.c_str(), 0755), 0);
        for (const char* folder : {"/Seiten äöü", "/Andere ’Seiten’", "/Kapitel 章"})
            ASSERT_EQ(mkdir((root + folder).c_str(), 0755), 0);
        for (const char* folder : {"/Seiten äöü", "/Andere ’Seiten’"})
            for (const char* name : {"/Grüße „eins“.txt", "/二.htm", "/drei drei.htm"})
                Write(root + folder + name, std::string("Inhalt ") + folder + name);
        Write(root + "/Kapitel 章/Buch „Hilfe“.htb", "PK book");
        // Pages reached through a link to a folder, as a project may hold them.
        ASSERT_EQ(symlink("Seiten äöü", (root + "/verlinkt").c_str()), 0);
        looks = heFileLooks::Create();
        ASSERT_NE(looks, nullptr);
    }

    void TearDown() override { heFileLooks::SetTrustAll(true); }

    static void Write(const std::string& path, const std::string& bytes)
    {
        ASSERT_TRUE(qsWriteBytes(wxString(path.c_str(), wxConvFile), bytes)) << path;
    }

    // Every name looked at, with and without links followed, and some not there.
    std::vector<std::string> Paths() const
    {
        std::vector<std::string> paths;
        for (const char* folder : {"/Seiten äöü", "/Andere ’Seiten’", "/verlinkt"})
            for (const char* name : {"/Grüße „eins“.txt", "/二.htm", "/drei drei.htm", "/fehlt.htm"})
                paths.push_back(root + folder + name);
        paths.push_back(root + "/Kapitel 章/Buch „Hilfe“.htb");
        paths.push_back(root + "/verlinkt");
        paths.push_back(root + "/Seiten äöü");
        return paths;
    }

    void LookAtAll()
    {
        for (const std::string& path : Paths())
            for (bool follow : {false, true})
                Kept(*looks, path, follow);
    }

    void ExpectAsFresh(const std::string& what)
    {
        for (const std::string& path : Paths())
            for (bool follow : {false, true})
                EXPECT_TRUE(Kept(*looks, path, follow) == Fresh(path, follow))
                    << what << ": " << path << (follow ? " (followed)" : "");
    }

    qsTempDir dir;
    std::string root;
    std::unique_ptr<heFileLooks> looks;
};

TEST_F(FileLooks, EveryChangeBetweenTwoRoundsIsSeen)
{
    const std::string pages = root + "/Seiten äöü";
    const std::string others = root + "/Andere ’Seiten’";
    const struct
    {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a file written in place, its size kept and its time set back",
         [&] {
             const std::string file = pages + "/Grüße „eins“.txt";
             struct stat st;
             ASSERT_EQ(lstat(file.c_str(), &st), 0);
             char when[64];
             std::snprintf(when, sizeof when, "@%lld.%09ld", static_cast<long long>(st.st_mtim.tv_sec),
                           st.st_mtim.tv_nsec);
             Shell("printf INHALT | dd of=" + Quoted(file) + " conv=notrunc status=none && touch -d " +
                   std::string(when) + " " + Quoted(file));
         }},
        {"a file deleted", [&] { Shell("rm " + Quoted(pages + "/二.htm")); }},
        {"a file made where there was none", [&] { Shell("echo neu >" + Quoted(pages + "/fehlt.htm")); }},
        {"a file replaced by a folder", [&] {
             Shell("rm " + Quoted(pages + "/fehlt.htm") + " && mkdir " + Quoted(pages + "/fehlt.htm"));
         }},
        {"a file replaced by another renamed over it", [&] {
             Shell("printf 'Inhalt /Seiten äöü/drei drei.htX' >" + Quoted(pages + "/neu") + " && mv " +
                   Quoted(pages + "/neu") + " " + Quoted(pages + "/drei drei.htm"));
         }},
        {"a file's mode changed", [&] { Shell("chmod 600 " + Quoted(others + "/二.htm")); }},
        {"the link to a folder re-pointed", [&] { Shell("ln -sfn " + Quoted("Andere ’Seiten’") + " " +
                                                        Quoted(root + "/verlinkt")); }},
        {"a folder renamed away, changed and renamed back", [&] {
             Shell("mv " + Quoted(others) + " " + Quoted(root + "/weg") + " && echo anders >" +
                   Quoted(root + "/weg/drei drei.htm") + " && mv " + Quoted(root + "/weg") + " " + Quoted(others));
         }},
        {"a folder replaced by a copy", [&] {
             Shell("cp -a " + Quoted(others) + " " + Quoted(root + "/Kopie") + " && echo kopiert >" +
                   Quoted(root + "/Kopie/二.htm") + " && rm -r " + Quoted(others) + " && mv " +
                   Quoted(root + "/Kopie") + " " + Quoted(others));
         }},
        {"the book replaced", [&] {
             Write(root + "/neues Buch", "PK neues");
             ASSERT_EQ(rename((root + "/neues Buch").c_str(), (root + "/Kapitel 章/Buch „Hilfe“.htb").c_str()), 0);
         }},
        {"a folder above the files renamed and another put in its place", [&] {
             Shell("mv " + Quoted(root + "/Kapitel 章") + " " + Quoted(root + "/alt") + " && mkdir " +
                   Quoted(root + "/Kapitel 章") + " && echo zweites >" + Quoted(root + "/Kapitel 章/Buch „Hilfe“.htb"));
         }},
        {"a file changed in this process", [&] { Write(pages + "/drei drei.htm", "eigene Änderung, länger"); }},
    };
    looks->Catch();
    LookAtAll();
    ExpectAsFresh("first look");
    EXPECT_GT(looks->Kept(), 0u);
    for (const auto& c : cases)
    {
        LookAtAll();
        c.change();
        looks->Catch();
        ExpectAsFresh(c.what);
    }
}

TEST_F(FileLooks, AreKeptUntilToldAndNotWhereTheyCannotBe)
{
    const std::string file = root + "/Seiten äöü/二.htm";
    looks->Catch();
    Kept(*looks, file, true);
    const size_t kept = looks->Kept();
    ASSERT_GT(kept, 0u);
    // Nothing told: the same look, no new one kept.
    looks->Catch();
    EXPECT_TRUE(Kept(*looks, file, true) == Fresh(file, true));
    EXPECT_EQ(looks->Kept(), kept);

    // A file with a second name may change through a folder nobody
    // watches: never kept.
    const std::string linked = root + "/Andere ’Seiten’/drei drei.htm";
    const std::string other = std::string(dir.File(wxT("anderswo.htm")).fn_str());
    ASSERT_EQ(link(linked.c_str(), other.c_str()), 0);
    looks->Catch();
    Kept(*looks, linked, false);
    // In place, as the same file.
    std::FILE* through = std::fopen(other.c_str(), "w");
    ASSERT_NE(through, nullptr);
    std::fputs("durch den anderen Namen geändert", through);
    std::fclose(through);
    EXPECT_TRUE(Kept(*looks, linked, false) == Fresh(linked, false));

    // Lost events lose every look.
    ASSERT_EQ(unlink(other.c_str()), 0);
    looks->Catch();
    Kept(*looks, file, false);
    EXPECT_GT(looks->Kept(), 0u);
    looks->LoseEvents();
    looks->Catch();
    EXPECT_EQ(looks->Kept(), 0u);
}

TEST_F(FileLooks, OnAFileSystemNotTrustedEveryLookIsTaken)
{
    heFileLooks::SetTrustAll(false);
    const std::string file = root + "/Seiten äöü/Grüße „eins“.txt";
    looks->Catch();
    const Seen before = Kept(*looks, file, false);
    EXPECT_EQ(looks->Kept(), 0u);
    // A change the kernel would not tell of on such a file system is seen
    // without any round in between.
    struct stat st;
    ASSERT_EQ(lstat(file.c_str(), &st), 0);
    const timespec times[2] = {st.st_atim, {1500000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    const Seen after = Kept(*looks, file, false);
    EXPECT_FALSE(after == before);
    EXPECT_TRUE(after == Fresh(file, false));
}

// A folder of many pages whose files change a few at a time, as a writer's
// project does over a day: what is kept for each name stays what a fresh
// look says, and no name is kept twice.
TEST_F(FileLooks, ManyFilesOfAFolderStayAsFreshThroughRoundsOfChanges)
{
    const std::string many = root + "/Viele „Seiten“ 多";
    ASSERT_EQ(mkdir(many.c_str(), 0755), 0);
    constexpr int count = 700;
    const auto name = [&](const char* stem, int i) {
        char number[16];
        std::snprintf(number, sizeof number, "%03d", i);
        return many + "/" + stem + " " + number + ".htm";
    };
    for (int i = 0; i < count; ++i)
        Write(name("Seite ä", i), "Seite " + std::to_string(i));
    const auto lookAtAll = [&] {
        for (int i = 0; i < count; ++i)
            for (const char* stem : {"Seite ä", "Neu „n“"})
                for (bool follow : {false, true})
                    Kept(*looks, name(stem, i), follow);
    };
    const auto expectAsFresh = [&](const std::string& what) {
        for (int i = 0; i < count; ++i)
            for (const char* stem : {"Seite ä", "Neu „n“"})
                for (bool follow : {false, true})
                    ASSERT_TRUE(Kept(*looks, name(stem, i), follow) == Fresh(name(stem, i), follow))
                        << what << ": " << name(stem, i) << (follow ? " (followed)" : "");
    };
    const auto each = [&](int step, const std::function<void(int)>& change) {
        for (int i = 0; i < count; i += step)
            change(i);
    };
    const struct
    {
        const char* what;
        std::function<void()> change;
        size_t notKept = 0;   // names no longer kept: a folder is not
    } cases[] = {
        {"every third file written longer",
         [&] { each(3, [&](int i) { Write(name("Seite ä", i), "Seite " + std::to_string(i) + " länger"); }); }},
        {"every fifth file deleted", [&] { each(5, [&](int i) { ASSERT_EQ(unlink(name("Seite ä", i).c_str()), 0); }); }},
        {"the deleted files made again", [&] { each(5, [&](int i) { Write(name("Seite ä", i), "wieder"); }); }},
        {"every file renamed",
         [&] {
             each(1, [&](int i) { ASSERT_EQ(rename(name("Seite ä", i).c_str(), name("Neu „n“", i).c_str()), 0); });
         }},
        {"every file renamed back, last first",
         [&] {
             for (int i = count - 1; i >= 0; --i)
                 ASSERT_EQ(rename(name("Neu „n“", i).c_str(), name("Seite ä", i).c_str()), 0);
         }},
        {"one file in the middle replaced by a folder",
         [&] {
             ASSERT_EQ(unlink(name("Seite ä", count / 2).c_str()), 0);
             ASSERT_EQ(mkdir(name("Seite ä", count / 2).c_str(), 0755), 0);
         },
         1},
    };
    looks->Catch();
    lookAtAll();
    expectAsFresh("first look");
    const size_t kept = looks->Kept();
    ASSERT_GE(kept, size_t(2 * count));
    for (const auto& c : cases)
    {
        c.change();
        looks->Catch();
        expectAsFresh(c.what);
        lookAtAll();
        EXPECT_EQ(looks->Kept(), kept - c.notKept) << c.what;
    }
}
