// The generation cache folder holds what batch runs learned; only a folder
// of the user's own, 0700 and no link, is used, and its files are the
// user's alone. A folder someone else could have changed is neither read
// nor written: the run makes everything afresh, as right as ever, and says
// once why.

#include "app/batchfixture.h"
#include "generate/heledger.h"
#include "generate/hestamp.h"
#include "support/envguard.h"
#include "support/zipentries.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace
{
const uid_t kOtherUser = 4242;

fs::path Path(const wxString& path)
{
    return fs::path(Utf8(path));
}

// Everything the program's cache folder holds, or a link there leads to,
// as it stands: kind, owner, mode, time and bytes.
std::map<std::string, std::string> Snapshot(const fs::path& cache)
{
    std::map<std::string, std::string> found;
    if (!fs::exists(fs::symlink_status(cache)))
        return found;
    for (const auto& entry : fs::recursive_directory_iterator(cache))
    {
        const std::string top = fs::relative(entry.path(), cache).begin()->string();
        if (top != "quillstack" && top != "anderswo")
            continue;
        struct stat st {};
        lstat(entry.path().c_str(), &st);
        std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_uid) + " " +
                           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
        if (S_ISREG(st.st_mode))
            what += " " + qsReadBytes(wxString::FromUTF8(entry.path().string()));
        found[entry.path().string()] = what;
    }
    return found;
}

// Page outputs, the contents and every entry of the book.
std::map<std::string, std::string> Outputs(const fs::path& folder)
{
    std::map<std::string, std::string> made;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        const std::string ext = entry.path().extension().string();
        if (ext == ".htb")
            for (const auto& zipped : qsZipEntryBytes(wxString::FromUTF8(entry.path().string())))
                made["book:" + zipped.first] = zipped.second;
        else if (ext == ".htm" || ext == ".hhc")
            made[entry.path().filename().string()] = qsReadBytes(wxString::FromUTF8(entry.path().string()));
    }
    return made;
}

// What another user who can write the folder does to the ledger: every file
// made to hold, by its stamp now, what the entries say was read or written,
// the checksum made anew. The ledger then vouches for the files as they are.
bool ForgeRecord(const fs::path& record)
{
    heLedger ledger;
    if (!ledger.Decode(qsReadBytes(wxString::FromUTF8(record.string()))))
        return false;
    const timespec later{time(nullptr) + 3600, 0};
    ledger.ForEach([&](const std::string&, const heLedgerEntry& entry) {
        for (const heLedgerUse& use : entry.uses)
        {
            heFileStamp now;
            if (use.kind != heLedgerUse::Missing && use.kind != heLedgerUse::Present &&
                heFileStampAt(ledger.PathOf(use.file).c_str(), true, now))
                ledger.Read(use.file, now, use.hash, later);
        }
    });
    return qsWriteBytes(wxString::FromUTF8(record.string()), ledger.Encode());
}
} // namespace

class GenerationCache : public BatchRun
{
protected:
    void SetUp() override
    {
        BatchRun::SetUp();
        fixedTime.reset(new qsEnvGuard(wxT("SOURCE_DATE_EPOCH"), &epoch));
        folder = Path(wxPathOnly(projectFile));
        cache = Path(home.Path()) / ".cache";
        program = cache / "quillstack";
        generation = program / "generation";
    }

    void TearDown() override
    {
        fixedTime.reset();
        BatchRun::TearDown();
    }

    ProgramRun Run(const std::vector<std::string>& args)
    {
        std::vector<std::string> all = args;
        all.push_back(Utf8(projectFile));
        return RunProgram(all, dir.Path(), home.Path(), false, true);
    }

    // The project's ledger.
    fs::path Record() const
    {
        if (fs::is_directory(generation))
            for (const auto& entry : fs::directory_iterator(generation))
                if (entry.path().extension() == ".ledger")
                    return entry.path();
        return fs::path();
    }

    // Runs "-w" until the ledger holds the record of a run a next run may
    // pass over.
    void RunUntilRecorded()
    {
        const auto recorded = [this] {
            heLedger ledger;
            return !Record().empty() && ledger.Decode(qsReadBytes(wxString::FromUTF8(Record().string()))) &&
                   ledger.Find("run");
        };
        for (int run = 0; run < 3 && !recorded(); ++run)
        {
            ProgramRun made = Run({"-w"});
            ASSERT_EQ(made.status, 0) << made.All();
        }
        ASSERT_TRUE(recorded());
    }

    // What a run from scratch of a fresh copy of the project makes.
    std::map<std::string, std::string> FromScratch()
    {
        const fs::path copy = Path(scratch.Path()) / ("copy " + std::to_string(++copies)) / "proj";
        fs::create_directories(copy.parent_path());
        fs::copy(folder, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        for (const auto& entry : fs::directory_iterator(copy))
        {
            const std::string ext = entry.path().extension().string();
            if (ext == ".htm" || ext == ".htb" || ext == ".hhc")
                fs::remove(entry.path());
        }
        qsTempDir freshHome;
        ProgramRun fresh =
            RunProgram({"-r", "-w", (copy / "help.qsx").string()}, dir.Path(), freshHome.Path(), false, true);
        EXPECT_EQ(fresh.status, 0) << fresh.All();
        return Outputs(copy);
    }

    // Adds text to the source of the contents page.
    void Edit(const std::string& text)
    {
        for (const auto& entry : fs::directory_iterator(folder))
        {
            const wxString source = wxString::FromUTF8(entry.path().string());
            const std::string bytes = entry.is_regular_file() ? qsReadBytes(source) : std::string();
            if (bytes.compare(0, 15, "<P>Welcome</P>\n") == 0 && entry.path().extension() != ".htm")
            {
                ASSERT_TRUE(qsWriteBytes(source, bytes + text));
                return;
            }
        }
        FAIL() << "no source of the contents page";
    }

    const wxString epoch = wxT("1700000000");
    std::unique_ptr<qsEnvGuard> fixedTime;
    fs::path folder, cache, program, generation;
    qsTempDir scratch;
    int copies = 0;
};

TEST_F(GenerationCache, ItsFilesAreTheUsersAloneWhateverTheyWereBefore)
{
    // The extensions of the files in the generation folder, each checked
    // to be private.
    const auto privateFiles = [&](const char* when) {
        std::string extensions;
        for (const fs::path& made : {program, generation})
        {
            struct stat st {};
            EXPECT_EQ(lstat(made.c_str(), &st), 0) << when << ": " << made;
            EXPECT_EQ(st.st_mode & 07777, 0700u) << when << ": " << made;
        }
        if (!fs::is_directory(generation))
            return extensions;
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(generation))
        {
            struct stat st {};
            EXPECT_EQ(lstat(entry.path().c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode)) << when << ": " << entry.path();
            EXPECT_EQ(st.st_mode & 07777, 0600u) << when << ": " << entry.path();
            found.insert(entry.path().extension().string());
        }
        for (const std::string& extension : found)
            extensions += "[" + extension + "]";
        return extensions;
    };
    // A creation mask that would let everyone read what is made.
    const mode_t mask = umask(022);
    RunUntilRecorded();
    // The ledger alone.
    EXPECT_EQ(privateFiles("after the first run"), "[.ledger]");

    // Files that others could read are rewritten private.
    for (const auto& entry : fs::directory_iterator(generation))
        fs::permissions(entry.path(), fs::perms(0644));
    ProgramRun rebuilt = Run({"-r", "-w"});
    ASSERT_EQ(rebuilt.status, 0) << rebuilt.All();
    EXPECT_EQ(privateFiles("after a rebuild"), "[.ledger]");

    // One page changed: the run over the ledger writes it again.
    Edit("<P>Noch ein Absatz</P>\n");
    ProgramRun quick = Run({"-w"});
    ASSERT_EQ(quick.status, 0) << quick.All();
    EXPECT_EQ(privateFiles("after a run that remade one page"), "[.ledger]");
    umask(mask);
    EXPECT_EQ(quick.err.find("generation cache"), std::string::npos) << quick.err;
}

TEST_F(GenerationCache, ARecordAnotherUserRewroteNoLongerMakesTheNextRunDoNothing)
{
    RunUntilRecorded();
    const std::map<std::string, std::string> old = Outputs(folder);

    // Forged in the user's own folder (which only the user could do), the
    // record holds: the forgery is a good one.
    Edit("<P>Erste \u00c4nderung</P>\n");
    ASSERT_TRUE(ForgeRecord(Record()));
    ProgramRun trusted = Run({"-w"});
    EXPECT_EQ(trusted.status, 0) << trusted.All();
    EXPECT_EQ(Outputs(folder), old) << "a record that holds is trusted";

    // The same by another user who owns the folder.
    ASSERT_EQ(chown(generation.c_str(), kOtherUser, kOtherUser), 0);
    Edit("<P>Zweite \u201e\u00c4nderung\u201c</P>\n");
    ASSERT_TRUE(ForgeRecord(Record()));
    ProgramRun run = Run({"-w"});
    EXPECT_EQ(run.status, 0) << run.All();
    const std::map<std::string, std::string> made = Outputs(folder);
    EXPECT_NE(made, old);
    EXPECT_EQ(made, FromScratch());
    EXPECT_EQ(Count(run.err, "It belongs to another user."), 1u) << run.err;
}

TEST_F(GenerationCache, AFolderSomeoneElseCouldHaveChangedIsNeitherReadNorWritten)
{
    const struct
    {
        const char* what;
        std::function<void()> craft;
        fs::path named;   // the folder the message names
        const char* why;
    } cases[] = {
        {"the generation folder is another user's",
         [&] { ASSERT_EQ(chown(generation.c_str(), kOtherUser, kOtherUser), 0); }, generation,
         "It belongs to another user."},
        {"the program's cache folder is another user's",
         [&] { ASSERT_EQ(chown(program.c_str(), kOtherUser, kOtherUser), 0); }, program,
         "It belongs to another user."},
        {"the program's cache folder has mode 0777",
         [&] { fs::permissions(program, fs::perms(0777)); }, program, "Other users can write to it."},
        {"the generation folder has mode 0755",
         [&] { fs::permissions(generation, fs::perms(0755)); }, generation, "Other users can read it."},
        {"the program's cache folder is a link to a folder",
         [&] {
             fs::rename(program, cache / "anderswo");
             fs::create_directory_symlink("anderswo", program);
         },
         program, "It is a link."},
        {"the generation folder is a link to a folder",
         [&] {
             fs::rename(generation, program / "echt");
             fs::create_directory_symlink(program / "echt", generation);
         },
         generation, "It is a link."},
        {"a file in the place of the generation folder",
         [&] {
             fs::rename(generation, program / "weg");
             ASSERT_TRUE(qsWriteBytes(wxString::FromUTF8(generation.string()), "kein Ordner"));
         },
         generation, "It is not a folder."},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(cache);
        RunUntilRecorded();
        // An edit, and a record forged to hold for it: read, it would make
        // the run keep the old outputs.
        Edit("<P>\u00c4nderung \u201e" + std::to_string(++n) + "\u201c 你好</P>\n");
        ASSERT_TRUE(ForgeRecord(Record()));
        c.craft();
        const std::map<std::string, std::string> before = Snapshot(cache);

        for (int again = 0; again < 2; ++again)
        {
            ProgramRun run = Run({"-w"});
            EXPECT_EQ(run.status, 0) << run.All();
            EXPECT_EQ(Count(run.err, "The generation cache folder"), 1u) << run.err;
            EXPECT_NE(run.err.find("quillstack: warning: The generation cache folder " + c.named.string() +
                                   " is not used: " + c.why),
                      std::string::npos)
                << run.err;
            EXPECT_EQ(Outputs(folder), FromScratch());
            EXPECT_EQ(Snapshot(cache), before) << "nothing written to the cache";
        }
    }
}
