/*
 * Tests the registry of modules: the order it keeps them in, what happens when one fails to start,
 * and how their hooks stop a project from being made or closed or take over an attribute. Each
 * test registers Recorder objects, sets their public flags as needed, then drives pmModule, the
 * manager or a project. Several hooks leave their trace in the global g_calls, which the fixture
 * clears before each test.
 */
#include "docfixture.h"
#include "framework/pmencoding.h"

#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_calls;

// A module that records its hooks and vetoes on request.
class Recorder : public pmModule
{
public:
    Recorder(const std::string& name, int priority) : pmModule(priority), m_name(name) {}

    bool OnInit() override
    {
        g_calls.push_back(m_name + ".init");
        return !failInit;
    }
    bool OnInitUI() override { return true; }
    void OnExit() override { g_calls.push_back(m_name + ".exit"); }
    bool OnProjectClosePre(pmProject*) override { return !vetoClose; }
    bool OnProjectNewPre(pmProject*, const wxString&) override { return !vetoNew; }
    // Records the question before answering it, so refusals show in g_calls too. takes is empty
    // until a test sets it, so by default no named attribute is taken.
    bool ProjectRecogniseAttribute(pmProject*, const wxVariant& v) override
    {
        g_calls.push_back(m_name + ".recognise." + std::string(v.GetName().utf8_str()));
        return takes == v.GetName();
    }
    bool ProjectEnumerateAttributes(pmProject*, pmVariantArray& values) override
    {
        values.Add(wxVariant(wxString(m_name), wxT("module")));
        return true;
    }

    std::string m_name;
    bool failInit = false;
    bool vetoClose = false;
    bool vetoNew = false;
    wxString takes;
};

// Walks the registry in its own order. The cast holds only while every registered module is a
// Recorder.
std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (auto node = pmModule::GetModules().GetFirst(); node; node = node->GetNext())
        names.push_back(static_cast<Recorder*>(node->GetData())->m_name);
    return names;
}
} // namespace

class ModuleRegistry : public DocFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, so that hook calls made during its set-up would be cleared as well.
        DocFixture::SetUp();
        g_calls.clear();
    }
};

TEST_F(ModuleRegistry, HigherPriorityFirstAndLaterEqualsBeforeEarlier)
{
    pmModule::RegisterModule(new Recorder("a50", 50));
    pmModule::RegisterModule(new Recorder("b70", 70));
    pmModule::RegisterModule(new Recorder("c50", 50));
    pmModule::RegisterModule(new Recorder("d10", 10));
    // c50 is registered after a50 but goes in ahead of it: b70 a50 becomes b70 c50 a50, and d10
    // then joins the end.
    std::vector<std::string> expected = {"b70", "c50", "a50", "d10"};
    EXPECT_EQ(Names(), expected);
}

TEST_F(ModuleRegistry, FailedInitUnwindsOnlyTheModulesBeforeIt)
{
    auto* first = new Recorder("first", 90);
    auto* second = new Recorder("second", 80);
    auto* third = new Recorder("third", 70);
    second->failInit = true;
    pmModule::RegisterModule(first);
    pmModule::RegisterModule(second);
    pmModule::RegisterModule(third);
    EXPECT_FALSE(pmModule::InitializeModules());
    // second.init appears because the hook ran before it failed, but second gets no exit, and
    // third is not asked at all.
    std::vector<std::string> expected = {"first.init", "second.init", "first.exit"};
    EXPECT_EQ(g_calls, expected);
    EXPECT_EQ(pmModule::GetModules().GetCount(), 3u) << "all stay registered";

    g_calls.clear();
    // Clean-up calls OnExit on each registered module in list order, whether or not its OnInit ran
    // or succeeded. Here first is ended a second time and third without having started, so an
    // OnExit must bear both.
    pmModule::CleanUpModules();
    expected = {"first.exit", "second.exit", "third.exit"};
    EXPECT_EQ(g_calls, expected);
    EXPECT_TRUE(pmModule::GetModules().IsEmpty());
    EXPECT_TRUE(pmModule::InitializeModules()) << "an empty registry initialises";
    EXPECT_FALSE(pmNotifyReadOnly(nullptr, wxT("x"))) << "nobody takes a read-only file";
}

TEST_F(ModuleRegistry, VetoesKeepAProjectOpenOrUnmade)
{
    auto* guard = new Recorder("guard", 50);
    pmModule::RegisterModule(guard);

    guard->vetoNew = true;
    EXPECT_EQ(NewProject(wxT("vetoed.qsx")), nullptr);
    EXPECT_TRUE(manager->GetProjects().IsEmpty()) << "a vetoed project is discarded";
    guard->vetoNew = false;

    pmProject* project = NewProject(wxT("kept.qsx"));
    ASSERT_NE(project, nullptr);
    guard->vetoClose = true;
    EXPECT_FALSE(manager->Close(false));
    EXPECT_TRUE(manager->ProjectExists(project));
    EXPECT_TRUE(prompter->Asked().empty()) << "the veto comes before any question";
    guard->vetoClose = false;
    EXPECT_TRUE(manager->Close(false));
    EXPECT_FALSE(manager->ProjectExists(project));
}

TEST_F(ModuleRegistry, ProjectAttributesGoToModulesOnlyForUnknownKeys)
{
    auto* high = new Recorder("high", 60);
    auto* low = new Recorder("low", 40);
    high->takes = wxT("theme");
    pmModule::RegisterModule(high);
    pmModule::RegisterModule(low);
    pmProject* project = NewProject(wxT("attrs.qsx"));

    // title is a key the project handles itself, so no module is asked.
    EXPECT_TRUE(project->RecogniseAttribute(wxVariant(wxString(wxT("T")), wxT("title"))));
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(project->RecogniseAttribute(wxVariant(wxString(wxT("x")), wxT("theme"))));
    std::vector<std::string> expected = {"high.recognise.theme"};
    EXPECT_EQ(g_calls, expected) << "the first module that takes it stops the walk";
    EXPECT_FALSE(project->RecogniseAttribute(wxVariant(1L, wxT("unknown"))));

    pmVariantArray values;
    project->EnumerateAttributes(values);
    // Six values of the project's own come first, then one from each module in priority order.
    // Another project attribute would shift the indices below.
    ASSERT_EQ(values.GetCount(), 8u);
    EXPECT_EQ(values[6].GetString(), wxT("high"));
    EXPECT_EQ(values[7].GetString(), wxT("low"));
}
