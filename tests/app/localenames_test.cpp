// The batch run of the real program under the C locale, as build machines
// and cron start it: a project below a path with spaces, umlauts and CJK is
// opened, rebuilt and generated, its outputs get their right names, and the
// text of its pages comes out as it does under a UTF-8 locale.

#include "app/batchfixture.h"
#include "support/charrefs.h"
#include "support/envguard.h"

#include <filesystem>
#include <memory>
#include <set>
#include <vector>

namespace
{
const wxChar* const kOutputs[] = {wxT("t\u00e4le tracks.htb"), wxT("t\u00e4le tracks.hhp"),
                                  wxT("t\u00e4le tracks.hhc"), wxT("t\u00e4le tracks.hhk")};

// The names directly in a folder, as bytes.
std::set<std::string> Names(const wxString& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Utf8(folder)))
        names.insert(entry.path().filename().string());
    return names;
}

// The locale variables as one case sets them; null leaves one unset.
struct LocaleCase
{
    const char* label;
    const wxChar* lcAll;
    const wxChar* lcCtype;
    const wxChar* lang;
};

class LocaleGuard
{
public:
    explicit LocaleGuard(const LocaleCase& c)
    {
        const wxChar* values[] = {c.lcAll, c.lcCtype, c.lang};
        const wxChar* names[] = {wxT("LC_ALL"), wxT("LC_CTYPE"), wxT("LANG")};
        for (int i = 0; i < 3; i++)
        {
            const wxString value = values[i] ? values[i] : wxT("");
            m_guards.emplace_back(new qsEnvGuard(names[i], values[i] ? &value : nullptr));
        }
    }

private:
    std::vector<std::unique_ptr<qsEnvGuard>> m_guards;
};
} // namespace

class CLocaleBatch : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        // Made by this process, under a UTF-8 locale.
        heProject* project = NewProject(wxT("made/t\u00e4le tracks.qsx"));
        ASSERT_NE(project, nullptr);
        pmDocument* root = project->GetHelpRootNode();
        heTextEditorDocument* first = AddPage(root, wxT("Gr\u00fc\u00dfe"), body);
        heTextEditorDocument* second = AddPage(root, wxT("\u5E2E\u52A9"), wxT("<p>_HELP_TITLE</p>\n"));
        ASSERT_TRUE(first && second);
        first->SetDefaultPage(true);
        ASSERT_TRUE(project->Save());
        for (heTextEditorDocument* page : {first, second})
            pages.push_back(page->GetRelativeOutputHtmlFilename(true));
        manager.reset();
        pmModule::CleanUpModules();
    }

    // A copy of the project below folder, run with args; the run's status.
    ProgramRun RunCopy(const wxString& folder, const std::vector<std::string>& args)
    {
        std::filesystem::create_directories(Utf8(folder));
        std::filesystem::copy(Utf8(dir.File(wxT("made"))), Utf8(folder),
                              std::filesystem::copy_options::recursive);
        std::vector<std::string> all = args;
        all.push_back(Utf8(folder + wxT("/t\u00e4le tracks.qsx")));
        return RunProgram(all, dir.Path(), home.Path());
    }

    const wxString body = wxT("<p>\u201EGr\u00fc\u00dfe\u201C aus K\u00f6ln, \u4E2D\u6587 \U0001F600</p>\n");
    std::vector<wxString> pages;
    qsTempDir home;
};

TEST_F(CLocaleBatch, NamesAndTextAreUtf8WhateverTheLocale)
{
    // What a UTF-8 locale makes, to compare with.
    const LocaleCase utf8 = {"C.UTF-8", nullptr, nullptr, wxT("C.UTF-8")};
    const wxString reference = dir.File(wxT("reference \u00e4 \u4E2D/project"));
    {
        LocaleGuard locale(utf8);
        const ProgramRun run = RunCopy(reference, {"-r", "-w", "-c"});
        ASSERT_EQ(run.status, 0) << run.All();
    }
    const LocaleCase cases[] = {
        {"LC_ALL=C", wxT("C"), nullptr, wxT("C.UTF-8")},
        {"LANG=C", nullptr, nullptr, wxT("C")},
        {"LC_CTYPE=POSIX", nullptr, wxT("POSIX"), nullptr},
        {"nothing set", nullptr, nullptr, nullptr},
    };
    for (const LocaleCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        const wxString folder = dir.File(wxString::FromUTF8(c.label) + wxT(" T\u00e4le tracks \u4E2D\u6587/project"));
        LocaleGuard locale(c);
        const ProgramRun run = RunCopy(folder, {"-r", "-w", "-c"});
        EXPECT_EQ(run.status, 0) << run.All();
        // The outputs are there under their own names, and nothing else
        // was made beside the project's folder.
        for (const wxChar* output : kOutputs)
            EXPECT_TRUE(wxFileExists(folder + wxT("/") + output)) << Utf8(output);
        EXPECT_EQ(Names(wxPathOnly(folder)), std::set<std::string>{"project"});
        EXPECT_EQ(Names(folder), Names(reference));
        // Every file made reads the same as under the UTF-8 locale.
        for (const wxString& page : pages)
            EXPECT_EQ(qsReadBytes(folder + wxT("/") + page), qsReadBytes(reference + wxT("/") + page))
                << Utf8(page);
        for (const wxChar* output : kOutputs)
        {
            if (wxString(output).EndsWith(wxT(".htb")))
                continue;
            EXPECT_EQ(qsReadBytes(folder + wxT("/") + output), qsReadBytes(reference + wxT("/") + output))
                << Utf8(output);
        }
        const std::string first = qsReadBytes(folder + wxT("/") + pages[0]);
        EXPECT_NE(qsShownText(first, wxT("utf-8")).Find(body), wxNOT_FOUND) << first;
    }
}

TEST_F(CLocaleBatch, ARelativeNameFromTheCommandLineIsTakenAsUtf8)
{
    const LocaleCase c = {"LC_ALL=C", wxT("C"), nullptr, nullptr};
    LocaleGuard locale(c);
    const wxString folder = dir.File(wxT("Caf\u00e9 \u00fcber/\u5E2E\u52A9"));
    std::filesystem::create_directories(Utf8(folder));
    std::filesystem::copy(Utf8(dir.File(wxT("made"))), Utf8(folder), std::filesystem::copy_options::recursive);
    const ProgramRun run = RunProgram({"-w", "\u5E2E\u52A9/t\u00e4le tracks.qsx"}, wxPathOnly(folder), home.Path());
    EXPECT_EQ(run.status, 0) << run.All();
    EXPECT_TRUE(wxFileExists(folder + wxT("/t\u00e4le tracks.htb")));
}
