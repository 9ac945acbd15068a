// The files a project touches: documents' file names from an index never lead
// outside the project folder, the index file's kind is told from its first
// bytes, and saving keeps the index's permissions and asks for names through
// the prompt seam.

#include "indexbytes.h"
#include "indexfixture.h"

#include "support/logcapture.h"
#include "utils/checkedcast.h"

#include <wx/dir.h>
#include <wx/fileconf.h>
#include <wx/filename.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using namespace indexbytes;

// Keeps the permission bits together with set-uid, set-gid and sticky. A failed stat gives 0,
// which differs from each mode expected below.
mode_t ModeOf(const wxString& path)
{
    struct stat st;
    return stat(path.utf8_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Every file below a folder with its bytes, to tell that nothing changed.
std::string Snapshot(const wxString& folder)
{
    wxArrayString files;
    // Hidden files count and subfolders are entered, so a dotfile left behind changes the result
    // too. A new empty folder does not, since only files are listed.
    wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    // The order of a folder listing is not fixed; unsorted, two snapshots of an unchanged folder
    // could differ.
    files.Sort();
    std::string out;
    for (const wxString& file : files)
        out += std::string(file.utf8_str()) + "=" + qsReadBytes(file) + "\n";
    return out;
}

// A view with no windows: only its title handling is used.
class TitleView : public pmView
{
public:
    TitleView() : pmView(wxT("title")) {}
    bool Activate() override { return true; }
    bool Deactivate(bool) override { return true; }
    bool CreateWindows(pmContainerWindow*) override { return true; }
    bool DestroyWindows(pmContainerWindow*) override { return true; }
    bool SetFocus() override { return true; }
};

// Goes depth first and tests a node before its children, so among equal titles the first in tree
// order is returned, and null when there is none.
pmDocument* FindTitled(pmDocument* doc, const wxString& title)
{
    if (doc->GetName() == title)
        return doc;
    for (wxList::compatibility_iterator node = doc->GetChildren().GetFirst(); node;
         node = node->GetNext())
        if (pmDocument* found = FindTitled(static_cast<pmDocument*>(node->GetData()), title))
            return found;
    return nullptr;
}
} // namespace

class ProjectFiles : public IndexFixture
{
};

// The plain manager, whose file questions go through the prompt seam.
class ProjectSaveQuestions : public DocFixture
{
};

TEST(ProjectNames, OnlyRelativeNamesThatStayInsideTheFolderPass)
{
    // A ".." part is refused even where the path would end inside again, as in sub/../a.txt. The
    // test is on whole parts, so "..." and "..b" pass. A backslash separates parts as a slash does
    // when looking for dots, hence sub\..\a.txt fails while a\b.txt passes. Names that come down
    // to the folder itself, such as "." or "././/", are refused, and so are control characters, a
    // leading slash or backslash and a leading tilde.
    const struct
    {
        std::string name;
        bool safe;
    } cases[] = {
        {"doc-0001.txt", true},
        {"sub/page.htd", true},
        {"./a.txt", true},
        {"sub/../a.txt", false},
        {"../up.txt", false},
        {"a/../../up.txt", false},
        {"..", false},
        {"/etc/passwd", false},
        {"\\\\server\\x", false},
        {"~/notes.txt", false},
        {"~x", false},
        {".", false},
        {"./", false},
        {"", false},
        {std::string("a\0b.txt", 7), false},
        {"tab\there.txt", false},
        {"line\nfeed.txt", false},
        {"del\x7f.txt", false},
        {"caf\xc3\xa9.txt", true},
        {"sub\\..\\a.txt", false},
        {"a/..", false},
        {"a\\b.txt", true},
        {"a//b.txt", true},
        {".\\.", false},
        {"././/", false},
        {"...", true},
        {"..b/c.txt", true},
        {"a/.b", true},
        {"\xe6\x97\xa5\xe6\x9c\xac/\xe2\x80\x9eGr\xc3\xbc\xc3\x9f\xe2\x80\x9c.htd", true},
    };
    for (const auto& c : cases)
    {
        // The length is passed so that an embedded nul stays in the name; without it the
        // seven-character entry would arrive as plain "a".
        const wxString name(c.name.data(), wxConvUTF8, c.name.size());
        EXPECT_EQ(pmProject::IsSafeRelativeName(name), c.safe) << c.name;
    }
}

TEST(ProjectNames, AJoinedPathResolvesDotsAndDoubledSlashesAndKeepsAPlainOne)
{
    // JoinPath resolves names but does not confine them: /p/x with ../a.txt gives /p/a.txt, and an
    // absolute name replaces the folder altogether. Keeping inside the folder is the rule of
    // IsSafeRelativeName. An empty name gives an empty path, not the folder, and a tilde is an
    // ordinary character that is not expanded.
    const struct
    {
        const char* folder;
        const char* name;
        const char* path;
    } cases[] = {
        {"/p/Hilfe „neu“", "seite.htd", "/p/Hilfe „neu“/seite.htd"},
        {"/p/x", "Bilder/中文 bild.png", "/p/x/Bilder/中文 bild.png"},
        {"/p/x", "~notes.txt", "/p/x/~notes.txt"},
        {"/p/x", "...", "/p/x/..."},
        {"/p/x", "..b/.c", "/p/x/..b/.c"},
        {"/p/x", "./a.txt", "/p/x/a.txt"},
        {"/p/x", "sub/./a.txt", "/p/x/sub/a.txt"},
        {"/p/x", "sub//a.txt", "/p/x/sub/a.txt"},
        {"/p/x/", "a.txt", "/p/x/a.txt"},
        {"/p/x", "sub/", "/p/x/sub"},
        {"/p/x", "sub/../a.txt", "/p/x/a.txt"},
        {"/p/x", "../a.txt", "/p/a.txt"},
        {"/p/./x", "a.txt", "/p/x/a.txt"},
        {"p", "a.txt", "p/a.txt"},
        {"", "a.txt", "a.txt"},
        {"", "../a.txt", "../a.txt"},
        {"/p/x", "/abs/a.txt", "/abs/a.txt"},
        {"/p/x", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pmProject::JoinPath(wxString::FromUTF8(c.folder), wxString::FromUTF8(c.name)),
                  wxString::FromUTF8(c.path))
            << c.folder << " + " << c.name;
}

TEST_F(ProjectFiles, ADocumentWhoseFileLeadsOutsideOpensWithoutItAndNothingOutsideChanges)
{
    // A watched folder beside the project.
    const wxString watched = dir.File(wxT("watched"));
    ASSERT_TRUE(wxFileName::Mkdir(watched));
    ASSERT_TRUE(qsWriteBytes(watched + wxT("/up.txt"), "outside"));
    ASSERT_TRUE(wxFileName::Mkdir(dir.File(wxT("proj"))));
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("proj/ok.txt")), "inside"));
    const std::string absolute(std::string((watched + wxT("/up.txt")).utf8_str()));
    // The nul entry is 24 bytes long: 6 for ok.txt, one for the nul and 17 for the rest. Cut off
    // at the nul, it would pass for the plain name ok.txt.
    const struct
    {
        const char* title;
        std::string file;
    } notes[] = {
        {"climbs", "../watched/up.txt"},
        {"absolute", absolute},
        {"home", "~/up.txt"},
        {"nul", std::string("ok.txt\0../watched/up.txt", 24)},
        {"newline", "ok.txt\n../watched/up.txt"},
        {"fine", "ok.txt"},
    };
    // The count covers the two root documents and the six notes. The roots come before the notes,
    // which name document 2 as their parent and take the ids 3 to 8.
    std::string bytes = Str("guide-utf8") + LongRec("doc_count", 2 + 6) + End() + Roots();
    long id = 3;
    for (const auto& n : notes)
        bytes += StrRec("title", n.title) + StrRec("type", "text-document") +
                 StrRec("filename", n.file) + LongRec("parent", 2) + LongRec("id", id++) + End();
    const wxString path = dir.File(wxT("proj/hostile.qsx"));
    ASSERT_TRUE(qsWriteBytes(path, bytes));
    // Taken before the project is opened and compared after it is closed, so a write at any stage
    // in between would show.
    const std::string before = Snapshot(watched);

    // Must exist before Open, because the refusals are logged while the index is loaded.
    qsLogCapture log;
    pmProject* project = manager->Open(path, false);
    ASSERT_TRUE(project);
    for (const auto& n : notes)
    {
        SCOPED_TRACE(n.title);
        pmDocument* doc = FindTitled(project->GetProjectRootNode(), wxString::FromUTF8(n.title));
        ASSERT_TRUE(doc);
        if (std::string(n.title) == "fine")
        {
            EXPECT_EQ(doc->GetFilename(), wxT("ok.txt"));
            EXPECT_EQ(doc->GetFullPath(), dir.File(wxT("proj/ok.txt")));
            continue;
        }
        // The document itself stays in the tree. Only its file name is emptied, and the refused
        // name is kept separately.
        EXPECT_TRUE(doc->GetFilename().empty());
        EXPECT_TRUE(doc->GetFullPath().empty());
        EXPECT_FALSE(doc->GetRefusedFilename().empty());
        EXPECT_TRUE(log.Contains(wxT("The document ") + wxString::FromUTF8(n.title) +
                                 wxT(" names the file ")))
            << log.Text();
        // Edited and saved, it writes nowhere.
        pmTextNoteDocument* note = pmCheckedCast<pmTextNoteDocument>(doc);
        ASSERT_TRUE(note);
        note->SetLoaded(true);
        note->SetText(wxT("written?"));
        note->SetModified(true);
        note->Save();
        // This asks for the file to be deleted along with the note. With no file name left,
        // nothing in the watched folder may go.
        note->DeleteDocument(pmDELETE_FILES | pmDELETE_OBJECTS);
    }
    // The file names with control characters are shown with "?".
    EXPECT_TRUE(log.Contains(wxT("ok.txt?../watched/up.txt"))) << log.Text();
    project->SetModified(true);
    ASSERT_TRUE(project->SaveIndex(path));
    EXPECT_TRUE(manager->CloseProject());
    EXPECT_EQ(Snapshot(watched), before);
    EXPECT_EQ(qsReadBytes(dir.File(wxT("proj/ok.txt"))), "inside");
}

TEST_F(ProjectFiles, RenamingNeverMovesAFileOutOfTheProjectFolder)
{
    pmProject* project = NewProject(wxT("proj/rename.qsx"));
    ASSERT_TRUE(project);
    // With this on, a title change through the view renames the note's file. The switch sits on
    // the template and not on the note, so it is turned off again at the end.
    noteTemplate->SetUseFileNameAsTitle(true);
    pmTextNoteDocument* note = AddNote(project->GetProjectRootNode(), wxT("n"), wxT("text"));
    ASSERT_TRUE(note);
    ASSERT_TRUE(project->Save());
    const wxString file = note->GetFullPath();
    TitleView view;
    view.SetDocument(note);
    for (const wxChar* title : {wxT("../moved.txt"), wxT("/tmp/moved.txt"), wxT("~moved.txt")})
    {
        // The count is taken first so that each refused title can be shown to bring exactly one
        // message.
        const size_t asked = prompter->Asked().size();
        EXPECT_FALSE(view.OnChangeTitle(title)) << title;
        ASSERT_EQ(prompter->Asked().size(), asked + 1);
        EXPECT_EQ(prompter->Asked().back().message, wxT("Sorry, could not rename file."));
        EXPECT_EQ(qsReadBytes(file), "text");
    }
    // From proj/, the title ../moved.txt would have led to this path.
    EXPECT_FALSE(wxFileExists(dir.File(wxT("moved.txt"))));
    // The new name is accepted at once, but the file on disk moves only with the next project
    // save: until then the old path, fetched before the rename, still holds the text.
    EXPECT_TRUE(view.OnChangeTitle(wxT("renamed.txt")));
    // The saved project keeps the old name until it is saved again.
    EXPECT_EQ(qsReadBytes(file), "text");
    ASSERT_TRUE(project->Save());
    EXPECT_EQ(qsReadBytes(dir.File(wxT("proj/renamed.txt"))), "text");
    EXPECT_FALSE(wxFileExists(file));
    // The view lives on the stack, so it lets go of the note before it is destroyed.
    view.SetDocument(nullptr);
    noteTemplate->SetUseFileNameAsTitle(false);
}

TEST_F(ProjectFiles, TheIndexKindIsToldFromItsFirstBytes)
{
    // Kind 1 needs at least three bytes, with those at index 1 and 2 both zero; the first byte is
    // not decisive. So 05 00 00 is already enough, while "a", 0 is too short and "a", 0, "b" fails
    // at index 2.
    const struct
    {
        const char* what;
        std::string bytes;
        int kind;
    } cases[] = {
        {"two bytes, the second zero", std::string("a\0", 2), 0},
        {"bytes 1 and 2 not both zero", std::string("a\0b\0\0\0", 6), 0},
        {"bytes 1 and 2 not both zero, the other way", std::string("ab\0\0\0", 5), 0},
        {"a binary index", Str("guide-utf8"), 1},
        {"three bytes", std::string("\x05\0\0", 3), 1},
    };
    pmProject* probe = manager->CreateProject();
    for (const auto& c : cases)
    {
        const wxString path = dir.File(wxT("kind.qsx"));
        ASSERT_TRUE(qsWriteBytes(path, c.bytes));
        // Starts at -1 so that the check for 0 proves GetFileType really wrote to it.
        int sub = -1;
        EXPECT_EQ(probe->GetFileType(path, &sub), c.kind) << c.what;
        EXPECT_EQ(sub, 0) << c.what;
    }
    // A missing file has a kind of its own, 4, and the second argument may be null.
    EXPECT_EQ(probe->GetFileType(dir.File(wxT("missing.qsx")), nullptr), 4);
    // The probe was only created, not opened, and the test deletes it itself.
    delete probe;

    // Each accepted magic opens a file written with it.
    for (const char* magic : {"guide-utf8", "guide", "projtree"})
    {
        SCOPED_TRACE(magic);
        // Three documents are announced: the two roots and the one note with id 3.
        const std::string bytes = Str(magic) + StrRec("title", "Old") + LongRec("doc_count", 3) +
                                  End() + Roots() + StrRec("title", "Note") +
                                  StrRec("type", "text-document") + LongRec("parent", 2) +
                                  LongRec("id", 3) + End();
        const wxString path = dir.File(wxString(wxT("magic-")) + magic + wxT(".qsx"));
        ASSERT_TRUE(qsWriteBytes(path, bytes));
        pmProject* project = manager->Open(path, false);
        ASSERT_TRUE(project);
        EXPECT_EQ(project->GetTitle(), wxT("Old"));
        EXPECT_EQ(DocFixture::Titles(project->GetProjectRootNode()), wxT("Note"));
        EXPECT_TRUE(manager->CloseProject());
    }
    // Any other magic is no index.
    const wxString other = dir.File(wxT("other.qsx"));
    // "guidance" shares its first four letters with two of the accepted words, which is not
    // enough.
    ASSERT_TRUE(qsWriteBytes(other, Str("guidance") + End()));
    EXPECT_EQ(manager->Open(other, false), nullptr);
    const wxString message = prompter->Asked().back().message;
    EXPECT_TRUE(message.StartsWith(wxT("Sorry, this is not a valid project file.\n"))) << message;
    EXPECT_TRUE(message.Contains(other)) << message;
}

TEST_F(ProjectFiles, SavingKeepsTheIndexPermissionsInEveryForm)
{
    wxFileConfig* config = new wxFileConfig(wxT("q"), wxT("q"), dir.File(wxT("q.ini")),
                                            wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    manager->SetConfig(config, true);
    // 0640 and 0604 differ both from the 0644 a new file usually gets and from the 0600 that
    // mkstemp gives, so permissions taken from a new file instead of the old index would show.
    const struct
    {
        const char* what;
        int form;
        bool systemTemp;
        mode_t mode;
    } cases[] = {
        {"binary", 1, false, 0600},
        {"XML", 2, false, 0640},
        {"binary through the system temporary folder", 1, true, 0600},
        {"XML through the system temporary folder", 2, true, 0604},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Set in every round, also to false, so that no round inherits the value of the one
        // before. Each round has a folder of its own as well, which keeps the file count below
        // exact.
        manager->SetConfigValue(wxT("General/UseSystemTempDir"), c.systemTemp);
        pmProject* project = MakeSample(wxString::Format(wxT("p%d/perm.qsx"), n++));
        ASSERT_TRUE(project);
        project->SetFileFormat(c.form);
        const wxString path = project->GetFilename();
        ASSERT_TRUE(project->SaveIndex(path));
        // The index must exist before its mode can be changed, hence the save above. Two saves
        // follow: the second replaces a file that was itself written by a save, so the mode has to
        // survive more than one step.
        ASSERT_EQ(chmod(path.utf8_str(), c.mode), 0);
        ASSERT_TRUE(project->SaveIndex(path));
        EXPECT_EQ(ModeOf(path), c.mode);
        ASSERT_TRUE(project->SaveIndex(path));
        EXPECT_EQ(ModeOf(path), c.mode);
        // Nothing is left beside the index but its backup.
        wxArrayString files;
        wxDir::GetAllFiles(wxPathOnly(path), &files, wxT("perm.qsx*"), wxDIR_FILES | wxDIR_HIDDEN);
        // The pattern also matches names with something added after .qsx, so a forgotten temporary
        // file would make three.
        EXPECT_EQ(files.size(), 2u);
        EXPECT_TRUE(manager->CloseProject());
    }
}

TEST_F(ProjectFiles, ASaveRemovesWhatKilledSavesOfTheIndexLeftAndTheOpenProjectHoldsItsFolder)
{
    // Whether some process holds the folder, seen as another instance sees it.
    auto held = [](const wxString& folder) {
        // An flock lock belongs to the open file description, so opening the folder again
        // conflicts with a lock held through another descriptor, even in the same process. LOCK_NB
        // makes the attempt return instead of waiting, and close gives back a lock the probe did
        // get. A folder that cannot be opened also counts as held.
        const int fd = open(folder.utf8_str(), O_RDONLY | O_DIRECTORY);
        const bool free = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (fd >= 0)
            close(fd);
        return !free;
    };
    int n = 0;
    for (int form : {1, 2})
    {
        SCOPED_TRACE(form);
        pmProject* project = MakeSample(wxString::Format(wxT("k%d/killed.qsx"), n++));
        ASSERT_TRUE(project);
        project->SetFileFormat(form);
        const wxString path = project->GetFilename();
        const wxString folder = wxPathOnly(path);
        ASSERT_TRUE(project->SaveIndex(path));
        EXPECT_TRUE(held(folder));
        // A leftover is the index's own path followed by .tmp- and a suffix. The second file has
        // the same ending but belongs to other.qsx, so the save must leave it alone: matching on
        // the ending alone would delete another index's file.
        ASSERT_TRUE(qsWriteBytes(path + wxT(".tmp-Kill9x"), "half an index"));
        ASSERT_TRUE(qsWriteBytes(folder + wxT("/other.qsx.tmp-Kill9x"), "another index's"));
        ASSERT_TRUE(project->SaveIndex(path));
        EXPECT_FALSE(wxFileExists(path + wxT(".tmp-Kill9x")));
        EXPECT_TRUE(wxFileExists(folder + wxT("/other.qsx.tmp-Kill9x")));
        EXPECT_TRUE(manager->CloseProject());
        // Closing the project gives up the folder, so another instance could now take it.
        EXPECT_FALSE(held(folder));
    }
}

TEST_F(ProjectSaveQuestions, SaveAndSaveAsTakeTheNameFromTheFileQuestion)
{
    pmProject* project = NewProject(wxT("first.qsx"));
    ASSERT_TRUE(project);
    pmDocument* folder = AddFolder(project->GetProjectRootNode(), wxT("Inner"));
    ASSERT_TRUE(AddNote(folder, wxT("n"), wxT("deep")));
    // While the project counts as unnamed, Save asks for a file name even though it already has
    // one; that name appears as the question's message.
    project->SetProjectNamed(false);
    // Cancelled: nothing is saved.
    project->SetModified(true);
    // An empty answer stands for cancelling. The project stays modified, so the changes are still
    // known to be unsaved.
    prompter->AnswerFile(wxEmptyString);
    EXPECT_FALSE(manager->Save(true));
    EXPECT_TRUE(project->IsModified());
    EXPECT_EQ(prompter->Asked().back().caption, wxT("Save Project"));
    EXPECT_EQ(prompter->Asked().back().message, project->GetFilename());

    const wxString named = dir.File(wxT("named.qsx"));
    prompter->AnswerFile(named);
    EXPECT_TRUE(manager->Save(true));
    EXPECT_FALSE(project->IsModified());
    EXPECT_TRUE(project->IsProjectNamed());
    EXPECT_EQ(project->GetFilename(), named);
    EXPECT_TRUE(wxFileExists(named));

    const wxString moved = dir.File(wxT("elsewhere/moved.qsx"));
    ASSERT_TRUE(wxFileName::Mkdir(dir.File(wxT("elsewhere"))));
    // A link already where a note's file goes leads outside the new folder:
    // the project is not saved there, and the file it names stays as it is.
    const wxString outside = dir.File(wxT("outside.txt"));
    ASSERT_TRUE(qsWriteBytes(outside, "outside"));
    // Uses the note's own relative file name, so the link lies exactly where SaveAs would write
    // the note, and a plain write would follow it into outside.txt.
    const wxString link = dir.File(wxT("elsewhere/") + Child(folder, 0)->GetFilename());
    ASSERT_EQ(symlink(outside.utf8_str(), link.utf8_str()), 0);
    prompter->AnswerFile(moved);
    // One file that cannot be placed fails the whole operation: the project keeps its old name and
    // no index appears in the new folder.
    EXPECT_FALSE(manager->SaveAs());
    EXPECT_EQ(project->GetFilename(), named);
    EXPECT_FALSE(wxFileExists(moved));
    EXPECT_EQ(qsReadBytes(outside), "outside");
    ASSERT_TRUE(wxRemoveFile(link));

    // The same answer is given once more; with the link gone, nothing else has changed since the
    // failed attempt.
    prompter->AnswerFile(moved);
    EXPECT_TRUE(manager->SaveAs());
    EXPECT_EQ(prompter->Asked().back().caption, wxT("Save As"));
    // The question still offers the earlier name, which shows that the failed attempt did not
    // leave the project half moved.
    EXPECT_EQ(prompter->Asked().back().message, named);
    EXPECT_EQ(project->GetFilename(), moved);
    EXPECT_TRUE(wxFileExists(moved));
    // The notes' files came along.
    EXPECT_EQ(qsReadBytes(Child(folder, 0)->GetFullPath()), "deep");
    EXPECT_TRUE(Child(folder, 0)->GetFullPath().StartsWith(dir.File(wxT("elsewhere/"))));
    EXPECT_EQ(qsReadBytes(outside), "outside");
}
