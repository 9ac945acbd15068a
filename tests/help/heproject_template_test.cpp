// New projects made from project templates: the round trip through a
// template, crafted archives that try to write elsewhere, and the failures.

#include "framework/pmlistof.h"
#include "help/heids.h"
#include "helpfixture.h"
#include "support/logcapture.h"

#include "workspace/pmhtmldoc.h"
#include "utils/checkedcast.h"

#include <wx/filename.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
std::string Str(const wxString& s)
{
    return std::string(s.utf8_str());
}

struct ZipItem
{
    std::string name;
    std::string data;
    int mode = 0;   // unix mode bits to record, 0 for none
};

bool MakeZip(const wxString& path, const std::vector<ZipItem>& items)
{
    wxFFileOutputStream out(path, wxT("wb"));
    wxZipOutputStream zip(out, -1, wxConvUTF8);
    for (const ZipItem& item : items)
    {
        auto* entry = new wxZipEntry(wxString::FromUTF8(item.name));
        if (item.mode)
        {
            entry->SetSystemMadeBy(wxZIP_SYSTEM_UNIX);
            entry->SetExternalAttributes(wxUint32(item.mode) << 16);
        }
        zip.PutNextEntry(entry);
        zip.Write(item.data.data(), item.data.size());
    }
    return zip.Close() && out.Close();
}

// Rewrites bytes of a file in place, for names no well-behaved writer makes.
bool Patch(const wxString& path, const std::string& from, const std::string& to)
{
    std::string bytes = qsReadBytes(path);
    size_t at, count = 0;
    while ((at = bytes.find(from)) != std::string::npos)
    {
        bytes.replace(at, from.size(), to);
        ++count;
    }
    return count > 0 && qsWriteBytes(path, bytes);
}

// Everything under a folder (links listed, never followed), sorted.
std::vector<std::string> Contents(const wxString& folder)
{
    std::string out;
    qsRunProgram({"find", Str(folder), "-mindepth", "1", "-printf", "%P\n"}, &out);
    std::vector<std::string> names;
    size_t start = 0, end;
    while ((end = out.find('\n', start)) != std::string::npos)
    {
        names.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    std::sort(names.begin(), names.end());
    return names;
}

// One line per document below doc, depth first: depth, type, name, file.
void Describe(pmDocument* doc, int depth, std::vector<std::string>& out)
{
    for (wxList::compatibility_iterator node = doc->GetChildren().GetFirst(); node;
         node = node->GetNext())
    {
        pmDocument* child = static_cast<pmDocument*>(node->GetData());
        wxString line = wxString::Format(wxT("%d %s %s [%s]"), depth, child->GetTypeName(),
                                         child->GetName(), child->GetFilename());
        if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(child))
            line << wxString::Format(wxT(" topic=%s default=%d visible=%d"),
                                     page->GetTopicName(), int(page->IsDefaultPage()),
                                     int(page->IsVisibleInContents()));
        out.push_back(Str(line));
        Describe(child, depth + 1, out);
    }
}

// The document files below doc, relative to the project folder.
void DocumentFiles(pmDocument* doc, wxArrayString& out)
{
    for (wxList::compatibility_iterator node = doc->GetChildren().GetFirst(); node;
         node = node->GetNext())
    {
        pmDocument* child = static_cast<pmDocument*>(node->GetData());
        if (!child->GetFilename().empty())
            out.Add(child->GetFilename());
        if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(child))
            out.Add(page->GetRelativeOutputHtmlFilename(true));
        DocumentFiles(child, out);
    }
}
} // namespace

class ProjectTemplate : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        manager->AddTemplate(new pmDocumentTemplate(wxCLASSINFO(pmHTMLDocument), nullptr,
                                                    wxT("HTML note"), wxT("html-document"),
                                                    wxT("htn"), true));
        services.resources[wxT("helpfiles.htm")] = wxT("<P>help root text</P>");
        services.resources[wxT("resources.htm")] = wxT("<P>resources text</P>");
    }

    // A small project with its index saved in the given form.
    heProject* MakeSource(const wxString& file, int form)
    {
        heProject* project = NewProject(file);
        if (!project)
            return nullptr;
        project->SetFileFormat(form);
        AddPage(project->GetHelpRootNode(), wxT("Intro"), wxT("<P>Hello</P>\n"));
        if (!project->SaveIndex(project->GetFilename()))
            return nullptr;
        return project;
    }

    // A project as the new-project wizard hands it over: registered, named,
    // with the typed title, author and description, and no folder yet.
    heProject* MakeTarget(const wxString& file)
    {
        heProject* project = new heProject(false);
        manager->AddProject(project);
        project->SetTitle(wxT("Typed title"));
        project->SetAuthor(wxT("Typed author"));
        project->SetDescription(wxT("Typed description"));
        project->SetFilename(file);
        return project;
    }

    // The template export of the help book output.
    bool ExportTemplate(heProject* project, const wxString& path)
    {
        return project->GenerateHelpFile(heFORMAT_WXHTML, false, true, path);
    }
};

// ---------------------------------------------------------------------------
// Round trip

class ProjectTemplateRoundTrip : public ProjectTemplate,
                                 public ::testing::WithParamInterface<int>
{
};

TEST_P(ProjectTemplateRoundTrip, KeepsPagesFoldersImagesMacrosAndKeywords)
{
    heProject* source = NewProject(wxT("src/manual.qsx"));
    ASSERT_NE(source, nullptr);
    source->SetFileFormat(GetParam());
    source->SetTitle(wxT("Source title"));
    source->SetAuthor(wxT("Source author"));
    source->m_quoteSymbol = wxT("`");
    pmDocument* help = source->GetHelpRootNode();
    heTextEditorDocument* intro =
        AddPage(help, wxT("Intro"), wxT("<P>Hi <IMG SRC=\"pic.png\"> _GREETING</P>\n"));
    heTextEditorDocument* chapter = AddPage(help, wxT("Chapter"), wxT("<P>Chapter</P>\n"));
    heTextEditorDocument* section = AddPage(chapter, wxT("Section"), wxT("<P>Section</P>\n"));
    heTextEditorDocument* deep = AddPage(chapter, wxT("Deep"), wxT("<P>Deep page</P>\n"));
    heTextEditorDocument* note = AddPage(source->GetResourceRootNode(), wxT("Note"), wxT("n"));
    ASSERT_TRUE(intro && chapter && section && deep && note);
    intro->SetDefaultPage(true);
    chapter->SetFolder(true);
    section->SetVisibleInContents(false);
    section->SetTopicName(wxT("sec_topic"));
    // A page kept in a sub-folder of the project folder.
    ASSERT_TRUE(wxMkdir(dir.File(wxT("src/chapter"))));
    ASSERT_TRUE(wxRenameFile(deep->GetFullPath(), dir.File(wxT("src/chapter/deep.htd"))));
    deep->SetFilename(wxT("chapter/deep.htd"));
    ASSERT_TRUE(qsWriteBytes(dir.File(wxT("src/pic.png")), std::string("\x89PNG\r\n\x1a\n\0\1", 10)));

    source->GetMacroDb().AddMacro(new heMacroDef(wxT("_GREETING"), wxT("Hello `there`")));
    source->GetMacroDb().AddMacro(new heMacroDef(wxT("_TWO"), wxT("2")));
    ASSERT_TRUE(source->SaveMacros());
    heIndexFile& keywords = source->GetKeywordIndex();
    auto* keyword = new heKeywordDef(wxT("greeting"));
    keyword->AddURL(wxT("Intro"), intro->GetRelativeOutputHtmlFilename(true));
    keywords.AddKeyword(keyword);
    ASSERT_TRUE(keywords.SaveFile(source->GetKeywordIndexFilename(),
                                  source->GetKeywordIndexEncoding(), 0));
    ASSERT_TRUE(source->SaveIndex(source->GetFilename()));

    wxString templatePath = dir.File(wxT("manual.htb"));
    ASSERT_TRUE(ExportTemplate(source, templatePath));

    heProject* made = MakeTarget(dir.File(wxT("new/fresh.qsx")));
    qsLogCapture log;
    ASSERT_TRUE(made->LoadFromTemplate(templatePath));
    EXPECT_TRUE(log.Text().empty()) << log.Text();
    EXPECT_TRUE(prompter->Asked().empty());
    // What the wizard does next.
    made->SetProjectNamed(true);
    ASSERT_TRUE(made->SaveMacros());

    EXPECT_EQ(made->GetTitle(), wxT("Typed title"));
    EXPECT_EQ(made->GetAuthor(), wxT("Typed author"));
    EXPECT_EQ(made->GetDescription(), wxT("Typed description"));
    EXPECT_TRUE(made->IsModified());
    EXPECT_EQ(made->GetQuoteSymbol(), wxT("`"));

    std::vector<std::string> before, after;
    Describe(source->GetProjectRootNode(), 0, before);
    Describe(made->GetProjectRootNode(), 0, after);
    EXPECT_EQ(before, after);

    ASSERT_NE(made->GetHelpRootNode(), made->GetProjectRootNode());
    EXPECT_EQ(made->GetHelpRootNode()->GetName(), wxT("Help Files"));
    EXPECT_EQ(made->GetResourceRootNode()->GetName(), wxT("Resources"));
    pmHTMLDocument* helpRoot = pmCheckedCast<pmHTMLDocument>(made->GetHelpRootNode());
    ASSERT_NE(helpRoot, nullptr);
    EXPECT_EQ(helpRoot->GetText(), wxT("<P>help root text</P>"));

    // Every file the documents own, every page output and the picture, byte for byte.
    wxArrayString files;
    DocumentFiles(source->GetProjectRootNode(), files);
    files.Add(wxT("pic.png"));
    files.Add(wxT("macros.db"));
    files.Add(wxT("macros.h"));
    for (const wxString& name : files)
    {
        SCOPED_TRACE(Str(name));
        // Pages outside the help tree have no output.
        std::string original;
        if (qsReadBytes(dir.File(wxT("src/") + name), original))
            EXPECT_EQ(qsReadBytes(dir.File(wxT("new/") + name)), original);
        else
            EXPECT_FALSE(wxFileExists(dir.File(wxT("new/") + name)));
    }
    EXPECT_TRUE(wxFileExists(dir.File(wxT("new/chapter/deep.htd"))));

    EXPECT_EQ(made->GetMacroDb().GetMacroCount(), 2u);
    ASSERT_NE(made->GetMacroDb().FindMacro(wxT("_GREETING")), nullptr);
    EXPECT_TRUE(made->GetMacroDb() == source->GetMacroDb());

    // The keyword index comes along under the new project's name.
    ASSERT_EQ(made->GetKeywordIndex().GetKeywordCount(), 1u);
    EXPECT_TRUE(made->GetKeywordIndex() == source->GetKeywordIndex());
    EXPECT_EQ(qsReadBytes(made->GetKeywordIndexFilename()),
              qsReadBytes(source->GetKeywordIndexFilename()));

    // Neither the template's index nor its help project files are copied.
    for (const char* name : {"manual.qsx", "manual.hhp", "manual.hhc", "manual.hhk"})
        EXPECT_FALSE(wxFileExists(dir.File(wxT("new/") + wxString(name)))) << name;

    // The new project saves and opens again with the same tree.
    ASSERT_TRUE(made->SaveIndex(made->GetFilename()));
    heProject* reopened = new heProject(false);
    manager->AddProject(reopened);
    reopened->SetFilename(dir.File(wxT("new/fresh.qsx")));
    // The first project is closed by the user before the file is opened again.
    ASSERT_TRUE(reopened->OpenIndex(made->GetFilename()));
    std::vector<std::string> again;
    Describe(reopened->GetProjectRootNode(), 0, again);
    EXPECT_EQ(after, again);
    EXPECT_EQ(reopened->GetMacroDb().GetMacroCount(), 2u);
    EXPECT_EQ(reopened->GetKeywordIndex().GetKeywordCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(IndexForms, ProjectTemplateRoundTrip, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 1 ? "Binary" : "XML");
                         });

// A project named beyond ASCII: its book names the index file in ASCII, and
// a template made by earlier versions under the project's own name is read
// too. A keyword with two pages comes along as it was written.
TEST_F(ProjectTemplate, ATemplateOfAProjectNamedBeyondAsciiCarriesItsKeywords)
{
    const struct
    {
        const char* project;
        bool renamed; // the index entry under the project's own name
    } cases[] = {
        {"Brauhaus-Gr\xc3\xb6\xc3\x9f" "en", false},
        {"\xe5\xb8\xae\xe5\x8a\xa9\xe6\x89\x8b\xe5\x86\x8c", false},
        {"Brauhaus-Gr\xc3\xb6\xc3\x9f" "en", true},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.project) + (c.renamed ? " (earlier template)" : ""));
        const wxString name = wxString::FromUTF8(c.project);
        const wxString folder = wxString::Format(wxT("case%d/"), n++);
        heProject* source = MakeSource(folder + wxT("src/") + name + wxT(".qsx"), 1);
        ASSERT_NE(source, nullptr);
        heTextEditorDocument* other = AddPage(source->GetHelpRootNode(), wxT("Hopfen"), wxT("<P>Hopfen</P>\n"));
        ASSERT_NE(other, nullptr);
        auto* keyword = new heKeywordDef(wxT("Gr\u00f6\u00dfe \u201eBier\u201c"));
        for (pmDocument* doc : pmListOf<pmDocument>(source->GetHelpRootNode()->GetChildren()))
        {
            heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc);
            keyword->AddURL(page->GetName(), page->GetRelativeOutputHtmlFilename(true));
        }
        source->GetKeywordIndex().AddKeyword(keyword);
        ASSERT_TRUE(source->SaveKeywordIndex());
        ASSERT_TRUE(source->SaveIndex(source->GetFilename()));

        wxString templatePath = dir.File(folder + wxT("manual.htb"));
        {
            qsLogCapture exportLog;
            ASSERT_TRUE(ExportTemplate(source, templatePath)) << exportLog.Text();
        }
        if (c.renamed)
        {
            // Entries copied as they are, the index under the project's name.
            const wxString renamed = dir.File(folder + wxT("earlier.htb"));
            {
                wxFFileInputStream in(templatePath);
                wxZipInputStream zip(in);
                wxFFileOutputStream out(renamed, wxT("wb"));
                wxZipOutputStream copy(out, -1, wxConvUTF8);
                while (wxZipEntry* entry = zip.GetNextEntry())
                {
                    if (entry->GetName() == source->GetBookBaseName() + wxT(".hhk"))
                        entry->SetName(name + wxT(".hhk"));
                    ASSERT_TRUE(copy.CopyEntry(entry, zip));
                }
                ASSERT_TRUE(copy.Close() && out.Close());
            }
            templatePath = renamed;
        }

        heProject* made = MakeTarget(dir.File(folder + wxT("new/fresh.qsx")));
        qsLogCapture log;
        ASSERT_TRUE(made->LoadFromTemplate(templatePath));
        EXPECT_TRUE(log.Text().empty()) << log.Text();
        ASSERT_EQ(1u, made->GetKeywordIndex().GetKeywordCount());
        EXPECT_TRUE(made->GetKeywordIndex() == source->GetKeywordIndex());
        EXPECT_EQ(qsReadBytes(made->GetKeywordIndexFilename()), qsReadBytes(source->GetKeywordIndexFilename()));
    }
}

// ---------------------------------------------------------------------------
// Crafted archives

// A folder beside the new project's folder stands for "anywhere else on the
// disk": after each crafted template it must hold exactly what it held.
TEST_F(ProjectTemplate, CraftedEntriesNeverWriteOutsideTheProjectFolder)
{
    heProject* source = MakeSource(wxT("base/base.qsx"), 1);
    ASSERT_NE(source, nullptr);
    const std::string index = qsReadBytes(source->GetFilename());
    const wxString root = dir.Path();
    const wxString outside = dir.File(wxT("outside"));
    const wxString target = dir.File(wxT("target"));
    const std::string abs = Str(outside) + "/abs.txt";

    struct Case
    {
        const char* what;
        // Builds the template; may also prepare the target folder.
        std::function<void(const wxString& archive)> make;
        std::vector<std::string> inside;   // what the target folder holds afterwards
        std::string logged;                // part of the warning
    };
    const std::vector<Case> cases = {
        {"../ component", [&](const wxString& a) {
             MakeZip(a, {{"base.qsx", index}, {"../outside/up.txt", "x"}, {"good.txt", "ok"}});
         }, {"good.txt"}, "../outside/up.txt"},
        {"../ inside the name", [&](const wxString& a) {
             MakeZip(a, {{"base.qsx", index}, {"a/../../outside/up.txt", "x"}, {"good.txt", "ok"}});
         }, {"good.txt"}, "a/../../outside/up.txt"},
        {"backslashes", [&](const wxString& a) {
             MakeZip(a, {{"base.qsx", index}, {"..\\outside\\bs.txt", "x"}, {"good.txt", "ok"}});
         }, {"good.txt"}, "..\\outside\\bs.txt"},
        {"drive colon", [&](const wxString& a) {
             MakeZip(a, {{"base.qsx", index}, {"C:evil.txt", "x"}, {"good.txt", "ok"}});
         }, {"good.txt"}, "C:evil.txt"},
        // The toolkit reads a leading "/" away; the archive's header keeps it.
        {"absolute name", [&](const wxString& a) {
             MakeZip(a, {{"base.qsx", index}, {"@" + abs.substr(1), "x"}, {"good.txt", "ok"}});
             Patch(a, "@" + abs.substr(1), abs);
         }, {"good.txt"}, abs.substr(1)},
        {"// name", [&](const wxString& a) {
             MakeZip(a, {{"base.qsx", index}, {"@@" + abs.substr(1), "x"}, {"good.txt", "ok"}});
             Patch(a, "@@" + abs.substr(1), "/" + abs);
         }, {"good.txt"}, abs.substr(1)},
        // A link entry becomes a plain file holding the link's text, so
        // nothing can be written through it.
        {"symbolic link entry, then a file through it", [&](const wxString& a) {
             MakeZip(a, {{"base.qsx", index},
                         {"lnk", Str(outside), 0120777},
                         {"lnk/evil.txt", "x"},
                         {"good.txt", "ok"}});
         }, {"good.txt", "lnk"}, "lnk/evil.txt"},
        {"zip -y symbolic link", [&](const wxString& a) {
             wxString stage = root + wxT("/stage");
             wxMkdir(stage);
             qsWriteBytes(stage + wxT("/base.qsx"), index);
             qsWriteBytes(stage + wxT("/good.txt"), "ok");
             symlink(Str(outside + wxT("/keep.txt")).c_str(), Str(stage + wxT("/macros.db")).c_str());
             qsRunProgram({"sh", "-c", "cd '" + Str(stage) + "' && zip -qy '" + Str(a) +
                                           "' base.qsx macros.db good.txt"});
         }, {"good.txt", "macros.db"}, ""},
        {"links already in the project folder", [&](const wxString& a) {
             wxMkdir(target);
             symlink(Str(outside).c_str(), Str(target + wxT("/dirlink")).c_str());
             symlink(Str(outside + wxT("/keep.txt")).c_str(), Str(target + wxT("/f.txt")).c_str());
             MakeZip(a, {{"base.qsx", index},
                         {"dirlink/keep.txt", "x"},
                         {"f.txt", "x"},
                         {"good.txt", "ok"}});
         }, {"dirlink", "f.txt", "good.txt"}, "dirlink/keep.txt"},
        {"setuid and setgid modes", [&](const wxString& a) {
             MakeZip(a, {{"base.qsx", index},
                         {"suid.sh", "#!/bin/sh\n", 0104755},
                         {"sgid.sh", "#!/bin/sh\n", 0102755},
                         {"good.txt", "ok"}});
         }, {"good.txt", "sgid.sh", "suid.sh"}, ""},
        // A small archive that inflates into a huge file is cut off at the
        // limit, and no piece of it stays.
        {"entry that inflates past the limit", [&](const wxString& a) {
             MakeZip(a, {{"base.qsx", index},
                         {"big.bin", std::string(65 * 1024 * 1024, '\0')},
                         {"good.txt", "ok"}});
         }, {"good.txt"}, "big.bin unpacks to more than 64 MB."},
        {"entry whose data is damaged", [&](const wxString& a) {
             MakeZip(a, {{"base.qsx", index}, {"bad.txt", std::string(5000, 'b')}, {"good.txt", "ok"}});
             std::string bytes = qsReadBytes(a);
             for (size_t at = 0; (at = bytes.find("bad.txt", at)) != std::string::npos; at += 7)
             {
                 size_t header = bytes.rfind("PK", at);
                 bytes[header + (bytes[header + 2] == 1 ? 16 : 14)] ^= 0x55;
             }
             qsWriteBytes(a, bytes);
         }, {"good.txt"}, "Could not extract bad.txt"},
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        wxFileName::Rmdir(target, wxPATH_RMDIR_RECURSIVE);
        wxFileName::Rmdir(outside, wxPATH_RMDIR_RECURSIVE);
        wxFileName::Rmdir(root + wxT("/stage"), wxPATH_RMDIR_RECURSIVE);
        ASSERT_TRUE(wxMkdir(outside));
        ASSERT_TRUE(qsWriteBytes(outside + wxT("/keep.txt"), "keep"));
        wxString archive = dir.File(wxT("crafted.htb"));
        if (wxFileExists(archive))
            wxRemoveFile(archive);
        c.make(archive);
        ASSERT_TRUE(wxFileExists(archive));

        heProject* made = MakeTarget(target + wxT("/new.qsx"));
        qsLogCapture log;
        EXPECT_TRUE(made->LoadFromTemplate(archive));
        EXPECT_EQ(std::vector<std::string>{"keep.txt"}, Contents(outside));
        EXPECT_EQ("keep", qsReadBytes(outside + wxT("/keep.txt")));
        EXPECT_EQ(c.inside, Contents(target));
        if (!c.logged.empty())
        {
            EXPECT_NE(wxString::npos, log.Text().find(wxString::FromUTF8(c.logged))) << log.Text();
        }
        for (const std::string& name : Contents(target))
        {
            struct stat st;
            if (lstat(Str(target + wxT("/") + wxString::FromUTF8(name)).c_str(), &st) == 0 &&
                S_ISREG(st.st_mode))
            {
                EXPECT_EQ(0, st.st_mode & (S_ISUID | S_ISGID)) << name;
            }
        }
        EXPECT_EQ("ok", qsReadBytes(target + wxT("/good.txt")));
        manager->RemoveProject(made);
        delete made;
    }
}

// Documents the template's index places outside the project folder would be
// read, saved and deleted there: they are left out, their children stay.
TEST_F(ProjectTemplate, DocumentsWithFilesOutsideTheProjectFolderAreLeftOut)
{
    heProject* source = NewProject(wxT("base/base.qsx"));
    ASSERT_NE(source, nullptr);
    pmDocument* help = source->GetHelpRootNode();
    heTextEditorDocument* up = AddPage(help, wxT("Up"), wxT("u"));
    heTextEditorDocument* under = AddPage(up, wxT("Under"), wxT("child"));
    heTextEditorDocument* absolute = AddPage(help, wxT("Absolute"), wxT("a"));
    heTextEditorDocument* fine = AddPage(help, wxT("Fine"), wxT("f"));
    ASSERT_TRUE(up && under && absolute && fine);
    up->SetFilename(wxT("../outside/keep.txt"));
    absolute->SetFilename(dir.File(wxT("outside/keep.txt")));
    ASSERT_TRUE(source->SaveIndex(source->GetFilename()));
    wxString archive = dir.File(wxT("t.htb"));
    ASSERT_TRUE(MakeZip(archive, {{"base.qsx", qsReadBytes(source->GetFilename())},
                                  {Str(under->GetFilename()), "child"},
                                  {Str(fine->GetFilename()), "f"}}));

    heProject* made = MakeTarget(dir.File(wxT("target/new.qsx")));
    qsLogCapture log;
    ASSERT_TRUE(made->LoadFromTemplate(archive));
    std::vector<std::string> tree;
    Describe(made->GetHelpRootNode(), 0, tree);
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_NE(std::string::npos, tree[0].find("Under")) << tree[0];
    EXPECT_NE(std::string::npos, tree[1].find("Fine")) << tree[1];
    EXPECT_NE(wxString::npos, log.Text().find(wxT("../outside/keep.txt"))) << log.Text();
    EXPECT_NE(wxString::npos, log.Text().find(dir.File(wxT("outside/keep.txt")))) << log.Text();
}

// ---------------------------------------------------------------------------
// Failures and edge cases

TEST_F(ProjectTemplate, TemplatesWithoutAReadableIndexLeaveTheFolderUntouched)
{
    heProject* source = MakeSource(wxT("base/base.qsx"), 1);
    ASSERT_NE(source, nullptr);
    const std::string index = qsReadBytes(source->GetFilename());
    const std::string notFound = "Sorry, could not find the template index.";
    const std::string notOpened = "Sorry, could not open the template index.";
    const std::string notRead = "Sorry, could not read the template index.";

    struct Case
    {
        const char* what;
        std::function<void(const wxString& archive)> make;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"missing template", [](const wxString&) {}, notFound},
        {"not a zip archive", [](const wxString& a) { qsWriteBytes(a, "just some text\n"); },
         notFound},
        {"empty file", [](const wxString& a) { qsWriteBytes(a, ""); }, notFound},
        {"no index entry", [](const wxString& a) {
             MakeZip(a, {{"page.htd", "x"}, {"macros.db", "y"}, {"base.hhk", "z"}});
         }, notFound},
        {"index whose local header is damaged", [&](const wxString& a) {
             MakeZip(a, {{"page.htd", "x"}, {"base.qsx", index}});
             std::string bytes = qsReadBytes(a);
             size_t header = bytes.rfind("PK\3\4", bytes.find("base.qsx"));
             bytes[header + 3] = 5;
             qsWriteBytes(a, bytes);
         }, notOpened},
        {"index in an unknown compression method", [&](const wxString& a) {
             MakeZip(a, {{"page.htd", "x"}, {"base.qsx", index}});
             // Method 99 in the local and the central header of the index.
             std::string bytes = qsReadBytes(a);
             for (size_t at = 0; (at = bytes.find("base.qsx", at)) != std::string::npos; at += 8)
             {
                 size_t method = bytes.rfind("PK", at);
                 method += bytes[method + 2] == 1 ? 10 : 8;
                 bytes[method] = 99;
                 bytes[method + 1] = 0;
             }
             qsWriteBytes(a, bytes);
         }, notRead},
        {"index with a wrong checksum", [&](const wxString& a) {
             MakeZip(a, {{"page.htd", "x"}, {"base.qsx", index}});
             // The checksum in the local and the central header of the index.
             std::string bytes = qsReadBytes(a);
             for (size_t at = 0; (at = bytes.find("base.qsx", at)) != std::string::npos; at += 8)
             {
                 size_t header = bytes.rfind("PK", at);
                 bytes[header + (bytes[header + 2] == 1 ? 16 : 14)] ^= 0x55;
             }
             qsWriteBytes(a, bytes);
         }, notRead},
        {"index that is no index", [](const wxString& a) {
             MakeZip(a, {{"page.htd", "x"}, {"base.qsx", "plain words, no project"}});
         }, notRead},
        {"index of another XML kind", [](const wxString& a) {
             MakeZip(a, {{"page.htd", "x"}, {"base.qsx", "<?xml version=\"1.0\"?><html/>"}});
         }, notRead},
        {"truncated binary index", [&](const wxString& a) {
             MakeZip(a, {{"page.htd", "x"}, {"base.qsx", index.substr(0, index.size() / 2)}});
         }, notRead},
        {"index that inflates past the entry limit", [](const wxString& a) {
             MakeZip(a, {{"page.htd", "x"}, {"base.qsx", std::string(65 * 1024 * 1024, '<')}});
         }, notRead + " base.qsx unpacks to more than 64 MB."},
        {"index nested deeper than a project may be", [](const wxString& a) {
             std::string xml = "<?xml version=\"1.0\"?>\n<corvantic-project><documents><document>"
                               "<string name=\"type\">root-document</string>";
             for (int n = 0; n < 1001; n++)
                 xml += "<document><string name=\"type\">text-editor-document</string>";
             for (int n = 0; n < 1002; n++)
                 xml += "</document>";
             MakeZip(a, {{"base.qsx", xml + "</documents></corvantic-project>"}});
         }, notRead + " Its documents are nested more than 1000 levels deep."},
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        qsTempDir root;
        wxString archive = root.File(wxT("t.htb"));
        c.make(archive);
        wxString target = root.File(wxT("target"));
        ASSERT_TRUE(wxMkdir(target));
        ASSERT_TRUE(qsWriteBytes(target + wxT("/mine.txt"), "mine"));
        heProject* made = MakeTarget(target + wxT("/new.qsx"));
        qsScriptedPrompter answers;
        answers.SetDefaultAnswer(wxOK);

        EXPECT_FALSE(made->LoadFromTemplate(archive));
        ASSERT_EQ(answers.Asked().size(), 1u);
        EXPECT_EQ(Str(answers.Asked()[0].message), c.message);
        EXPECT_EQ(answers.Asked()[0].caption, wxT("Create from template"));
        EXPECT_EQ(answers.Asked()[0].style, long(wxOK | wxICON_EXCLAMATION));
        EXPECT_EQ(std::vector<std::string>{"mine.txt"}, Contents(target));
        EXPECT_EQ(made->GetTitle(), wxT("Typed title"));
        EXPECT_TRUE(made->GetProjectRootNode()->GetChildren().IsEmpty());
        manager->RemoveProject(made);
        delete made;
    }
}

TEST_F(ProjectTemplate, EntryChoicesFollowTheirExtensions)
{
    heProject* first = MakeSource(wxT("one/one.qsx"), 1);
    heProject* second = MakeSource(wxT("two/two.qsx"), 2);
    ASSERT_TRUE(first && second);
    second->m_quoteSymbol = wxT("`");
    ASSERT_TRUE(second->SaveIndex(second->GetFilename()));
    wxString archive = dir.File(wxT("t.htb"));
    // The last index listed counts; only that project's keyword index comes
    // along; help project files are never copied; names are exact.
    ASSERT_TRUE(MakeZip(archive, {{"one.qsx", qsReadBytes(first->GetFilename())},
                                  {"one.hhk", "<HTML></HTML>"},
                                  {"TWO.QSX", qsReadBytes(second->GetFilename())},
                                  {"two.hhk", "<HTML></HTML>"},
                                  {"TWO.hhk", "<UL><LI><OBJECT type=\"text/sitemap\">"
                                              "<param name=\"Name\" value=\"kw\">"
                                              "<param name=\"Local\" value=\"a.htm\">"
                                              "</OBJECT></UL>"},
                                  {"two.HHC", "c"},
                                  {"two.hhp", "p"},
                                  {"Macros.db", "not the macro file"},
                                  {"sub/dir/page.htd", "deep"},
                                  {"pic.PNG", "png"}}));

    heProject* made = MakeTarget(dir.File(wxT("target/new.qsx")));
    ASSERT_TRUE(made->LoadFromTemplate(archive));
    EXPECT_EQ((std::vector<std::string>{"Macros.db", "new.hhk", "pic.PNG", "sub", "sub/dir",
                                        "sub/dir/page.htd"}),
              Contents(dir.File(wxT("target"))));
    EXPECT_EQ(made->GetQuoteSymbol(), wxT("`"));
    EXPECT_EQ(made->GetKeywordIndex().GetKeywordCount(), 1u);
    EXPECT_EQ(made->GetMacroDb().GetMacroCount(), 0u);
    EXPECT_TRUE(prompter->Asked().empty());
}
